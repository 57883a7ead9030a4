#pragma once
// On the enemy-target hint: when the hint is hidden, the player leaves the aiming pose.

#include "engine/core/Component.h"

namespace game {

class TargetIconTutoDisable : public engine::Component {
public:
    void OnDisable() override;
    static void Fields(engine::FieldTable<TargetIconTutoDisable>&) {}
};

}  // namespace game
