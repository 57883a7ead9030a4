#include "game/combat/BazookaExplosion.h"

namespace game {

void BazookaExplosion::OnTriggerEnter(engine::Collider&) {}

}  // namespace game
