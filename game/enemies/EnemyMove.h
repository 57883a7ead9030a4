#pragma once
// A scripted entrance or pass-through: after a delay the object moves to a local point, then its
// shooting enemy (if any) is switched on; it may count as a kill when it is deactivated.

#include "engine/core/Component.h"
#include "engine/tween/Tween.h"

#include <glm/vec3.hpp>

namespace game {

class EnemyMove : public engine::Component {
public:
    bool addKillCountWithDisable = false;
    glm::vec3 targetPosition{0};
    float duration = 1;
    float startDelay = 0;

    void OnEnable() override;
    void OnDisable() override;

    static void Fields(engine::FieldTable<EnemyMove>& t) {
        t.Add("addKillCountWithDisable", &EnemyMove::addKillCountWithDisable)
            .Add("targetPosition", &EnemyMove::targetPosition)
            .Add("duration", &EnemyMove::duration)
            .Add("startDelay", &EnemyMove::startDelay);
    }

private:
    /// The pending entrance: the wait, then the move it starts.
    engine::Tween entrance_;
};

}  // namespace game
