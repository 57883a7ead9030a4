/*
 * Looks buttons up by weapon index, tolerating missing ones, and selects button 0 at the start
 * through the same call as a press, which comes back into DisableAll.
 */
#include "game/combat/WeaponSelectParent.h"

#include "game/combat/WeaponSelect.h"

namespace game {

void WeaponSelectParent::Start() {
    if (WeaponSelect* handGun = Button(0)) handGun->SelectWeapon();
}

void WeaponSelectParent::DisableAll() {
    // The button being selected is reset too, so SelectWeapon must start its animation after this
    // call.
    for (const auto& button : weaponSelects)
        if (button) button->DisableWeapon();
}

WeaponSelect* WeaponSelectParent::Button(int weapon) const {
    if (weapon < 0 || weapon >= int(weaponSelects.size())) return nullptr;
    return weaponSelects[size_t(weapon)].Get();
}

void WeaponSelectParent::RefreshButton(int weapon) const {
    if (WeaponSelect* button = Button(weapon)) button->Refresh();
}

void WeaponSelectParent::Fields(engine::FieldTable<WeaponSelectParent>& t) {
    t.Add("weaponSelects", &WeaponSelectParent::weaponSelects)
        .Add("border", &WeaponSelectParent::border)
        .Method("DisableAll", &WeaponSelectParent::DisableAll);
}

}  // namespace game
