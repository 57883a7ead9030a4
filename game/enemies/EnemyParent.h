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

    /// Every other group off, the holder on, then the group of `stage` on: the start of a stage's
    /// fight. A group of `stage` already on stays on: switched off and on again, its movers that
    /// count a kill when switched off would count one before the fight.
    void ShowOnly(int stage) {
        engine::GameObject* current = Group(stage);
        for (const auto& group : enemies)
            if (group && group.Get() != current) group->SetActive(false);
        gameObject().SetActive(true);
        if (current) current->SetActive(true);
    }

    static void Fields(engine::FieldTable<EnemyParent>& t) { t.Add("enemies", &EnemyParent::enemies); }
};

}  // namespace game
