#include "game/combat/TargetCheck.h"

namespace game {

void TargetCheck::Start() {}
void TargetCheck::Update() {}

}  // namespace game
