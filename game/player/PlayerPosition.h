#pragma once
// The firing positions, one scene object per stage.

#include "engine/core/Component.h"

#include <vector>

namespace game {

class PlayerPosition : public engine::Component {
public:
    std::vector<engine::Handle<engine::GameObject>> positions;

    /// The position of `stage`, or null when there is none.
    engine::GameObject* Position(int stage) const {
        return stage >= 0 && size_t(stage) < positions.size() ? positions[size_t(stage)].Get() : nullptr;
    }

    static void Fields(engine::FieldTable<PlayerPosition>& t) { t.Add("positions", &PlayerPosition::positions); }
};

}  // namespace game
