#pragma once
// Shows a row of objects one after another: `delayTime` seconds of real time after each
// activation the first, then one every `enableTerm` seconds. It never hides them, and a
// deactivation does not call off what is already scheduled.

#include "engine/core/Component.h"

#include <vector>

namespace game {

class DelayedEnable : public engine::Component {
public:
    float delayTime = 0;
    float enableTerm = 0;
    std::vector<engine::Handle<engine::GameObject>> delayObjects;

    static void Fields(engine::FieldTable<DelayedEnable>& t) {
        t.Add("delayTime", &DelayedEnable::delayTime)
            .Add("enableTerm", &DelayedEnable::enableTerm)
            .Add("delayObjects", &DelayedEnable::delayObjects);
    }

    void OnEnable() override;
};

}  // namespace game
