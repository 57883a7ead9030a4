#include "game/ui/TargetIconTutoDisable.h"

namespace game {

void TargetIconTutoDisable::OnDisable() {}

}  // namespace game
