#include "game/enemies/HideObjectsWhenEnable.h"

namespace game {

void HideObjectsWhenEnable::OnEnable() {}
void HideObjectsWhenEnable::OnDisable() {}

}  // namespace game
