#pragma once
// The enemy groups, one per firing position, indexed by the stage. A group's direct children are
// the units of the kill tally.

#include "engine/core/Component.h"

#include <vector>

namespace game {

class EnemyParent : public engine::Component {
public:
    std::vector<engine::Handle<engine::GameObject>> enemies;

    /// The group of `stage`, or null when there is none.
    engine::GameObject* Group(int stage) const {
        return stage >= 0 && size_t(stage) < enemies.size() ? enemies[size_t(stage)].Get() : nullptr;
    }

    static void Fields(engine::FieldTable<EnemyParent>& t) { t.Add("enemies", &EnemyParent::enemies); }
};

}  // namespace game
