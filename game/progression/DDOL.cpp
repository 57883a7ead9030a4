#include "game/progression/DDOL.h"

namespace game {

void DDOL::Awake() {}

}  // namespace game
