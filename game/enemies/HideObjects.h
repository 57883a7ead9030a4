#pragma once
// The cover objects, one per firing position, indexed by the stage: 0 to 8 in the first city, 9 on
// in the second.

#include "engine/core/Component.h"
#include "game/enemies/HiddenOBJ.h"

#include <vector>

namespace game {

class HideObjects : public engine::Component {
public:
    std::vector<engine::Handle<HiddenOBJ>> hiddens;

    /// The cover of `stage`, or null when there is none.
    HiddenOBJ* Cover(int stage) const {
        return stage >= 0 && size_t(stage) < hiddens.size() ? hiddens[size_t(stage)].Get() : nullptr;
    }

    static void Fields(engine::FieldTable<HideObjects>& t) { t.Add("hiddens", &HideObjects::hiddens); }
};

}  // namespace game
