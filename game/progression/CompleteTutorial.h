#pragma once
// Marks the tutorial's target crate; its destruction ends the tutorial, once.

#include "engine/core/Component.h"

namespace game {

class CompleteTutorial : public engine::Component {
public:
    void Complete();
    static void Fields(engine::FieldTable<CompleteTutorial>& t) { t.Method("Complete", &CompleteTutorial::Complete); }
};

}  // namespace game
