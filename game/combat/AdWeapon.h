#pragma once
// Slides an ad offer element in from the right each time it is shown.

#include "engine/core/Component.h"
#include "engine/tween/Tween.h"

namespace game {

class AdWeapon : public engine::Component {
public:
    void OnEnable() override;
    void OnDisable() override;

    static void Fields(engine::FieldTable<AdWeapon>&) {}

private:
    /// The slide under way; a new showing starts it again from the right.
    engine::Tween slide;
};

}  // namespace game
