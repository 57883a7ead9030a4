#pragma once
// The defeat screen pops in from nothing to a little over its designed size when shown.

#include "engine/core/Component.h"
#include "engine/tween/Tween.h"

namespace game {

class DieScreen : public engine::Component {
public:
    static constexpr float kPopScale = 1.1f, kPopSeconds = 0.5f;

    void OnEnable() override;
    void OnDisable() override;

    static void Fields(engine::FieldTable<DieScreen>&) {}

private:
    engine::Tween pop_;
};

}  // namespace game
