#include "game/combat/Trajectory3D.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/combat/ObjectPooler.h"
#include "game/combat/Shooter.h"
#include "game/combat/Util.h"

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include <cmath>

namespace game {

namespace {
constexpr float kLaunchAngle = 15;
/// The shooter sets the target and the facing in this pause: the shell wakes inside the pool request.
constexpr float kAimPause = 0.1f;
}  // namespace

void Trajectory3D::OnEnable() {
    firingAngle = kLaunchAngle;
    const Shooter* player = Shooter::Current();
    if (const engine::GameObject* muzzle = player ? player->BazookaMuzzle() : nullptr) transform().SetPosition(muzzle->transform.Position());
    StartRoutine(SimulateProjectile(), "SimulateProjectile");
}

engine::Routine Trajectory3D::SimulateProjectile() {
    co_await Qiro::Util::GetWaitForSeconds(kAimPause);

    const float distance = glm::distance(transform().Position(), targetPosition);
    const float angle = glm::radians(firingAngle);
    // The launch speed that carries a projectile `distance` over flat ground at this angle.
    const float speedSquared = distance / (std::sin(2 * angle) / gravity);
    vx_ = std::sqrt(speedSquared) * std::cos(angle);
    vy_ = std::sqrt(speedSquared) * std::sin(angle);
    flightDuration_ = distance / vx_;  // a target at the muzzle makes this NaN: no flight, the blast at once
    transform().LookAt(targetPosition);

    // The arc in the shell's own axes: up and back down onto the line of sight at the target.
    elapsed_ = 0;
    while (elapsed_ < flightDuration_) {
        const float dt = engine::Time::DeltaTime();
        transform().Translate({0, (vy_ - gravity * elapsed_) * dt, vx_ * dt});
        elapsed_ += dt;
        co_await engine::NextFrame{};
    }

    if (ObjectPooler* pool = ObjectPooler::instance.Get()) pool->SpawnFromPool("bazookaExplosion", targetPosition);
    gameObject().SetActive(false);
}

}  // namespace game
