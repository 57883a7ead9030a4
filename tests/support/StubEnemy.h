#pragma once
// A stand-in enemy for routing tests: it writes down every call of the enemy protocol it receives,
// so a test sees which enemy a shot or a blast reached, and how.

#include "game/enemies/Enemy.h"

#include <string>
#include <vector>

namespace test {

class StubEnemy : public game::Enemy {
public:
    bool alive = true;
    /// "body", "head" and "blast", in the order they came.
    std::vector<std::string> hits;
    /// The hit point of the last body or head hit.
    glm::vec3 at{0};

    void BodyDamaga(glm::vec3 pos) override { Hit("body", pos); }
    void HeadShotDamaga(glm::vec3 pos) override { Hit("head", pos); }
    void ExplosionDamage() override { hits.emplace_back("blast"); }
    bool IsAlive() const override { return alive; }

    static void Fields(engine::FieldTable<StubEnemy>&) {}

private:
    void Hit(const char* what, glm::vec3 pos) {
        hits.emplace_back(what);
        at = pos;
    }
};

}  // namespace test
