#include "game/combat/AdWeapon.h"

namespace game {

void AdWeapon::OnEnable() {}

}  // namespace game
