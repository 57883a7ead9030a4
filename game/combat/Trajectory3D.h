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

    /// The flight under way: launch speeds along the shell's forward and up axes, its length and
    /// the game time flown (zeros before the first flight's launch).
    float Vx() const { return vx_; }
    float Vy() const { return vy_; }
    float FlightDuration() const { return flightDuration_; }
    float ElapsedTime() const { return elapsed_; }

    static void Fields(engine::FieldTable<Trajectory3D>& t) {
        t.Add("firingAngle", &Trajectory3D::firingAngle)
            .Add("gravity", &Trajectory3D::gravity)
            .Add("targetPosition", &Trajectory3D::targetPosition);
    }

private:
    engine::Routine SimulateProjectile();

    float vx_ = 0, vy_ = 0, flightDuration_ = 0, elapsed_ = 0;
};

}  // namespace game
