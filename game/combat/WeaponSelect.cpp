#include "game/combat/WeaponSelect.h"

#include "game/combat/WeaponSelectParent.h"

namespace game {

void WeaponSelect::Awake() {}
void WeaponSelect::SelectWeapon() {}
void WeaponSelect::Refresh() {}
void WeaponSelect::DisableWeapon() {}

void WeaponSelect::Fields(engine::FieldTable<WeaponSelect>& t) {
    t.Add("weaponType", &WeaponSelect::weaponType)
        .Add("adButton", &WeaponSelect::adButton)
        .Add("textMesh", &WeaponSelect::textMesh)
        .Method("SelectWeapon", &WeaponSelect::SelectWeapon)
        .Method("Refresh", &WeaponSelect::Refresh)
        .Method("DisableWeapon", &WeaponSelect::DisableWeapon);
}

}  // namespace game
