#pragma once
// Reveals a title on activation: flat at once, then, `delay` seconds of real time later, grown to
// full height over 5 s. Every activation schedules its own reveal; none is cancelled.

#include "engine/core/Component.h"
#include "engine/ui/RectTransform.h"

namespace game {

class ShowTitle : public engine::Component {
public:
    engine::Handle<engine::RectTransform> title;
    /// Seconds of real time before the title grows.
    float delay = 0;

    static constexpr float kGrowSeconds = 5;

    static void Fields(engine::FieldTable<ShowTitle>& t) {
        t.Add("title", &ShowTitle::title).Add("delay", &ShowTitle::delay);
    }

    void OnEnable() override;
};

}  // namespace game
