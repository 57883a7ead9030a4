#include "game/combat/Trajectory3D.h"

namespace game {

void Trajectory3D::OnEnable() {}

}  // namespace game
