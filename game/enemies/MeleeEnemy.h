#pragma once
// An enemy that runs up to the player and strikes. Its behaviour is still to come: for now it
// takes hits and stays alive.

#include "game/enemies/Enemy.h"

namespace game {

class MeleeEnemy : public Enemy {
public:
    void BodyDamaga(glm::vec3) override {}
    void HeadShotDamaga(glm::vec3) override {}
    /// Blasts leave melee enemies alone.
    void ExplosionDamage() override {}
    bool IsAlive() const override { return true; }

    static void Fields(engine::FieldTable<MeleeEnemy>&) {}
};

}  // namespace game
