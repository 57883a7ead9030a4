#pragma once
// Runs scene-bound calls when its object is hidden: every list of `disableEvent`, in order.

#include "engine/core/Component.h"
#include "engine/ui/UiEvent.h"

#include <vector>

namespace game {

class DisableEvent : public engine::Component {
public:
    std::vector<engine::UiEvent> disableEvent;

    static void Fields(engine::FieldTable<DisableEvent>& t) { t.Add("disableEvent", &DisableEvent::disableEvent); }

    void OnDisable() override;
};

}  // namespace game
