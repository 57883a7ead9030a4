#include "game/ui/Tutorial.h"

namespace game {

void Tutorial::TouchDown() {}

void Tutorial::TouchUp() {}

void Tutorial::LockTarget() {}

}  // namespace game
