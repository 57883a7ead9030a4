#pragma once
// An enemy's projectile: flies along its forward axis, hurts the player only when it reaches them
// out of cover, stops on cover, and goes back to the pool after its lifetime.

#include "engine/core/Component.h"
#include "engine/physics/Physics.h"
#include "engine/tween/Tween.h"

#include <glm/vec3.hpp>

#include <vector>

namespace game {

class EnemyBullet : public engine::Component {
public:
    float speed = 20;
    /// Seconds of real time before the bullet deactivates itself.
    float disableTimer = 3;
    engine::Tween disableTween;
    bool playerHit = false;
    bool objectHit = false;
    glm::vec3 hitPosition{0};

    /// Room for a query's hits is made with the bullet (in the pool's copying), not at its first hit.
    EnemyBullet() { hits_.reserve(kHitsKept); }

    void OnEnable() override;
    void Update() override;

    static void Fields(engine::FieldTable<EnemyBullet>& t) {
        t.Add("speed", &EnemyBullet::speed)
            .Add("disableTimer", &EnemyBullet::disableTimer)
            .Add("playerHit", &EnemyBullet::playerHit)
            .Add("objectHit", &EnemyBullet::objectHit)
            .Add("hitPosition", &EnemyBullet::hitPosition);
    }

private:
    static constexpr size_t kHitsKept = 8;
    std::vector<engine::RaycastHit> hits_;  // this frame's query, kept to spare an allocation per frame
};

}  // namespace game
