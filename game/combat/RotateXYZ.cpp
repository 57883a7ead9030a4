/*
 * Applies the three angles as one self-space rotation per Update, unscaled by time.
 */
#include "game/combat/RotateXYZ.h"

#include "engine/core/Transform.h"

namespace game {

void RotateXYZ::Update() { transform().Rotate({x, y, z}, engine::Transform::Space::Self); }

}  // namespace game
