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

    /// Every group off, the holder on, then the group of `stage` on: the start of a stage's fight.
    void ShowOnly(int stage) {
        for (const auto& group : enemies)
            if (group) group->SetActive(false);
        gameObject().SetActive(true);
        if (engine::GameObject* current = Group(stage)) current->SetActive(true);
    }

    static void Fields(engine::FieldTable<EnemyParent>& t) { t.Add("enemies", &EnemyParent::enemies); }
};

}  // namespace game
