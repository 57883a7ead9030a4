#include "game/enemies/EnemyMove.h"

namespace game {

void EnemyMove::OnEnable() {}
void EnemyMove::OnDisable() {}

}  // namespace game
