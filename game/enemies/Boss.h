#pragma once
// A strong enemy with a health bar and authored behaviours. Its behaviour is still to come: for
// now it takes hits and stays alive.

#include "game/enemies/Enemy.h"

namespace game {

class Boss : public Enemy {
public:
    /// What a bazooka blast takes from a boss once it has health.
    static constexpr int kBlastDamage = 300;

    void BodyDamaga(glm::vec3) override {}
    void HeadShotDamaga(glm::vec3) override {}
    void ExplosionDamage() override {}
    bool IsAlive() const override { return true; }

    static void Fields(engine::FieldTable<Boss>&) {}
};

}  // namespace game
