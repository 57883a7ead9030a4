#pragma once
// The weapon bar as the record sees it from below: a button per weapon index that shows the rounds
// the record holds for it. The bar (WeaponSelectParent) implements it.

#include "engine/core/Component.h"

namespace game {

class RoundsBar : public engine::Component {
public:
    /// Shows the rounds of weapon index `weapon` again on its button, when the bar has one.
    virtual void RefreshButton(int weapon) const = 0;
};

}  // namespace game
