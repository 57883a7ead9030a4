#pragma once
// Deactivates its own object `delay` seconds of real time after each activation: the pooled
// effects and decals go back to the pool this way. A reactivation does not put off an earlier
// pending call.

#include "engine/core/Component.h"

namespace game {

class DisableTimer : public engine::Component {
public:
    /// Seconds of real time.
    float delay = 1;

    static void Fields(engine::FieldTable<DisableTimer>& t) { t.Add("delay", &DisableTimer::delay); }

    void OnEnable() override;
};

}  // namespace game
