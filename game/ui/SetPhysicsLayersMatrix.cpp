/*
 * Turns off collisions between objects that are both on kLayer.
 */
#include "game/ui/SetPhysicsLayersMatrix.h"

#include "engine/physics/Physics.h"

namespace game {

void SetPhysicsLayersMatrix::Awake() { engine::Physics::IgnoreLayerCollision(kLayer, kLayer); }

}  // namespace game
