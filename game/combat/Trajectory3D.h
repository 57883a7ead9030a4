#pragma once
// A bazooka shell: flies from the muzzle to its target on a 15° ballistic arc over the line of
// sight, then sets off a blast there.

#include "engine/core/Component.h"

#include <glm/vec3.hpp>

namespace game {

class Trajectory3D : public engine::Component {
public:
    float firingAngle = 45;
    float gravity = 9.8f;
    glm::vec3 targetPosition{0};

    void OnEnable() override;

    static void Fields(engine::FieldTable<Trajectory3D>& t) {
        t.Add("firingAngle", &Trajectory3D::firingAngle)
            .Add("gravity", &Trajectory3D::gravity)
            .Add("targetPosition", &Trajectory3D::targetPosition);
    }
};

}  // namespace game
