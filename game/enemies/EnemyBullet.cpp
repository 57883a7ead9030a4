#include "game/enemies/EnemyBullet.h"

namespace game {

void EnemyBullet::OnEnable() {}
void EnemyBullet::OnDisable() {}
void EnemyBullet::Update() {}

}  // namespace game
