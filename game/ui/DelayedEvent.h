#pragma once
// A volume that is on for a moment: each activation enables `col` and, `timer` seconds of real
// time later, disables it. A second activation within the time schedules a second disable; the
// first still comes at its own time.

#include "engine/core/Component.h"

namespace engine {
class Collider;
}

namespace game {

class DelayedEvent : public engine::Component {
public:
    float timer = 0;
    engine::Handle<engine::Collider> col;

    static void Fields(engine::FieldTable<DelayedEvent>& t) {
        t.Add("timer", &DelayedEvent::timer).Add("col", &DelayedEvent::col);
    }

    void OnEnable() override;
};

}  // namespace game
