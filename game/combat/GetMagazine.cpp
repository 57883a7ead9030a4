#include "game/combat/GetMagazine.h"

namespace game {

void GetMagazine::OnEnable() { currentHP_ = hp; }

void GetMagazine::Damage() {}

void GetMagazine::GetWeapon() {}

void GetMagazine::OnShatter() { GetWeapon(); }

void GetMagazine::Shatter(engine::GameObject&) {}

}  // namespace game
