#include "game/enemies/EnemyAttackCanvas.h"

namespace game {

void EnemyAttackCanvas::Awake() {}
void EnemyAttackCanvas::OnEnable() {}

}  // namespace game
