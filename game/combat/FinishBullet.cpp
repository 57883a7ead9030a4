#include "game/combat/FinishBullet.h"

namespace game {

void FinishBullet::OnEnable() {}
void FinishBullet::Move() {}

}  // namespace game
