#include "game/enemies/HiddenOBJ.h"

namespace game {

void HiddenOBJ::OnEnable() {}
void HiddenOBJ::ColliderOn() {}
void HiddenOBJ::ColliderOff() {}

}  // namespace game
