#pragma once
// Slides an ad offer element in from the right each time it is shown.

#include "engine/core/Component.h"

namespace game {

class AdWeapon : public engine::Component {
public:
    void OnEnable() override;

    static void Fields(engine::FieldTable<AdWeapon>&) {}
};

}  // namespace game
