#pragma once
// The heads-up display as the fights see it from below: what the record sees of it, its root (the
// HUD's own object, with the canvas), the hearts a health icon flies to and the weapon bar a
// picked-up weapon fills. The HUD implements it; combat reaches the HUD only through it.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/progression/ProgressHud.h"

#include <vector>

namespace game {

class WeaponSelect;

class HudView : public ProgressHud {
public:
    /// The HUD in the scene, or null when there is none.
    static HudView* Current() { return static_cast<HudView*>(ProgressHud::Current()); }

    /// The weapon bar's button of weapon index `weapon`, or null when the bar or the button is missing.
    virtual WeaponSelect* WeaponButton(int weapon) const = 0;
    /// Refreshes that button's rounds, when there is one.
    virtual void RefreshWeaponButton(int weapon) const = 0;
    /// Shows the hint on changing weapons.
    virtual void ShowChangeWeaponDesc() = 0;
};

}  // namespace game
