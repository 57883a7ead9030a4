#pragma once
// The weapon bar: one button per weapon index and the border that frames the chosen one.

#include "game/progression/RoundsBar.h"

#include <vector>

namespace game {

class WeaponSelect;

class WeaponSelectParent : public RoundsBar {
public:
    /// The buttons, by weapon index 0 to 4.
    std::vector<engine::Handle<WeaponSelect>> weaponSelects;
    engine::Handle<engine::GameObject> border;

    void Start() override;
    /// Shows every button as not chosen, in array order.
    void DisableAll();

    /// The button of weapon index `weapon`, or null when the bar has none there.
    WeaponSelect* Button(int weapon) const;
    void RefreshButton(int weapon) const override;

    static void Fields(engine::FieldTable<WeaponSelectParent>& t);
};

}  // namespace game
