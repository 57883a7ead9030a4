// The bazooka shell's flight in a small scene written as text: the player with its bazooka muzzle,
// the routines' shared waits and the pool with the shell and the blast.

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/combat/ObjectPooler.h"
#include "game/combat/Trajectory3D.h"
#include "tests/support/JsonText.h"
#include "tests/support/GameFixtures.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using engine::GameObject;
using game::Trajectory3D;

// A power of two, so sums of frames are exact in binary and the time counts below carry no
// rounding error.
constexpr float kFrame = 1.0f / 64;
// Must equal the Muzzle child's position in the scene text, where the player has no position of
// its own; the tests compare exactly.
const glm::vec3 kMuzzle(0.3f, 1.4f, 0.5f);

// The blast lives for half a second before its timer disables it, long enough for a test to count
// it after the shell lands.
const char* const kScene = R"({"objects": [
  {"name": "Util", "components": [{"type": "Qiro.Util"}]},
  {"name": "Player", "components": [{"type": "Player", "bazookaPosition": "/Player/Muzzle"}],
   "children": [{"name": "Muzzle", "position": [0.3, 1.4, 0.5]}]},
  {"name": "ObjectPooler", "components": [{"type": "ObjectPooler", "pools": [
    {"tag": "bazookaBullet", "objectTemplate": "#BazookaBullet"}, {"tag": "bazookaExplosion", "objectTemplate": "#BazookaExplosion"}]}]}],
 "templates": [
  {"name": "BazookaBullet", "components": [{"type": "Trajectory3D"}]},
  {"name": "BazookaExplosion", "components": [{"type": "DisableTimer", "delay": 0.5}]}]})";

// A fresh engine with the scene loaded and one frame stepped before the first shot. The
// constructor uses EXPECT because gtest's fatal assertions cannot be used in a constructor.
struct Range {
    Range() {
        const engine::Status loaded = test::LoadSceneText(engine.ActiveScene(), kScene);
        EXPECT_TRUE(loaded) << loaded.Message();
        pool = game::ObjectPooler::instance.Get();
        engine.Step(kFrame);
    }

    /// Takes a shell as the shooter does: the target written and the shell turned to it after the
    /// pool request.
    Trajectory3D& Fire(const glm::vec3& target) {
        // The pool is asked for a spot away from the muzzle, so finding the shell at kMuzzle
        // proves that its activation moved it there.
        GameObject* shell = pool->GetSpawnFromPool("bazookaBullet", kMuzzle + glm::vec3(5, 5, 5));
        auto* flight = shell->GetComponent<Trajectory3D>();
        flight->targetPosition = target;
        shell->transform.LookAt(target);
        return *flight;
    }
    std::vector<GameObject*> Blasts() const { return test::PoolInUse(*pool, "bazookaExplosion"); }

    engine::Engine engine;
    game::ObjectPooler* pool = nullptr;
};

TEST(BazookaShell, FliesAFifteenDegreeArcOverTheLineOfSightAndBlastsExactlyAtTheTarget) {
    Range r;
    const glm::vec3 target = kMuzzle + glm::vec3(0, 0, 20);
    Trajectory3D& shell = r.Fire(target);
    GameObject& object = shell.gameObject();
    EXPECT_EQ(object.transform.Position(), kMuzzle) << "placed at the muzzle on activation";
    EXPECT_EQ(shell.firingAngle, 15) << "whatever the template says";

    // The pause: the shell waits at the muzzle for its target.
    float flown = 0;
    // Six frames pass, 0.09375 s, which stays just short of the 0.1 s pause.
    for (; flown < 0.09f; flown += kFrame) r.engine.Step(kFrame);
    EXPECT_EQ(object.transform.Position(), kMuzzle);

    float peak = 0;
    while (object.ActiveSelf() && flown < 3) {
        r.engine.Step(kFrame);
        flown += kFrame;
        if (object.ActiveSelf()) peak = std::max(peak, object.transform.Position().y - kMuzzle.y);
        EXPECT_NEAR(object.transform.Position().x, kMuzzle.x, 1e-4f) << "no sideways drift";
    }
    // Range D = 20 at 15° gives v² = D·g / sin 30° = 392 with g = 9.8, so v = 19.80. Its parts are
    // v·cos 15° = 19.12 and v·sin 15° = 5.12; the flight takes 20 / 19.12 = 1.046 s and peaks at
    // 5.12² / 19.6 = 1.34.
    EXPECT_NEAR(std::hypot(shell.Vx(), shell.Vy()), 19.80f, 0.01f) << "the launch speed: v² = 2·D·g at 15°";
    EXPECT_NEAR(shell.Vx(), 19.12f, 0.01f);
    EXPECT_NEAR(shell.Vy(), 5.12f, 0.01f);
    EXPECT_NEAR(shell.FlightDuration(), 1.046f, 0.001f);
    EXPECT_NEAR(peak, 1.34f, 0.05f);
    EXPECT_NEAR(flown, 0.1f + 1.046f, 2 * kFrame);
    EXPECT_FALSE(object.ActiveSelf()) << "back to the pool";
    const std::vector<GameObject*> blasts = r.Blasts();
    ASSERT_EQ(blasts.size(), 1u);
    // Exact, so the blast sits at the target itself and not at the last step of the flight.
    EXPECT_EQ(blasts[0]->transform.Position(), target);
}

TEST(BazookaShell, HangsInTheAirWhileTimeStandsStill) {
    Range r;
    Trajectory3D& shell = r.Fire(kMuzzle + glm::vec3(10, 0, 10));
    for (int i = 0; i < 20; ++i) r.engine.Step(kFrame);
    const glm::vec3 held = shell.transform().Position();
    // Makes sure the shell has left the muzzle, or standing still would prove nothing.
    ASSERT_GT(glm::distance(held, kMuzzle), 1.0f);
    engine::Time::SetTimeScale(0);
    // 200 frames are over three seconds, longer than the whole flight, so a shell that ignored the
    // time scale would have landed.
    for (int i = 0; i < 200; ++i) r.engine.Step(kFrame);
    EXPECT_EQ(shell.transform().Position(), held);
    EXPECT_TRUE(r.Blasts().empty());
    engine::Time::SetTimeScale(1);
    for (int i = 0; i < 64 && shell.gameObject().ActiveSelf(); ++i) r.engine.Step(kFrame);
    EXPECT_FALSE(shell.gameObject().ActiveSelf());
    EXPECT_EQ(r.Blasts().size(), 1u) << "the flight went on";
}

TEST(BazookaShell, ATargetAtTheMuzzleBlastsRightAfterThePause) {
    Range r;
    Trajectory3D& shell = r.Fire(kMuzzle);
    r.engine.Step(kFrame);
    EXPECT_TRUE(r.Blasts().empty());
    // Eight frames in all, 0.125 s, just past the pause. No distance means no speed either, so the
    // duration is 0 / 0, NaN, and the shell must still blast and return.
    for (int i = 0; i < 7; ++i) r.engine.Step(kFrame);
    EXPECT_TRUE(std::isnan(shell.FlightDuration()));
    ASSERT_EQ(r.Blasts().size(), 1u);
    EXPECT_EQ(r.Blasts()[0]->transform.Position(), kMuzzle);
    EXPECT_FALSE(shell.gameObject().ActiveSelf());
}

TEST(BazookaShell, AShellPutAwayInFlightStartsAfreshWhenHandedOutAgain) {
    Range r;
    Trajectory3D& shell = r.Fire(kMuzzle + glm::vec3(0, 0, 30));
    for (int i = 0; i < 30; ++i) r.engine.Step(kFrame);
    shell.gameObject().SetActive(false);
    // Longer than the whole flight, so a routine that kept running would have set its blast off by
    // now.
    for (int i = 0; i < 200; ++i) r.engine.Step(kFrame);
    EXPECT_TRUE(r.Blasts().empty()) << "a stopped flight sets nothing off";

    // The opposite direction and another distance show that nothing of the first flight is reused.
    Trajectory3D& again = r.Fire(kMuzzle + glm::vec3(0, 0, -20));
    EXPECT_EQ(&again, &shell) << "the pool hands the same shell out";
    EXPECT_EQ(again.transform().Position(), kMuzzle);
    for (int i = 0; i < 128 && again.gameObject().ActiveSelf(); ++i) r.engine.Step(kFrame);
    ASSERT_EQ(r.Blasts().size(), 1u);
    EXPECT_EQ(r.Blasts()[0]->transform.Position(), kMuzzle + glm::vec3(0, 0, -20));
}

}  // namespace
