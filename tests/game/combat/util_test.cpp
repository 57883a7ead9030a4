/*
 * Pins down the helpers of Util: circle and angle geometry, small text conversions, cached wait
 * objects and delayed calls. The plain tests use it without an engine or make one themselves,
 * while the UtilScene tests first start a Util in a scene, because a delayed call depends on that
 * object being active. Cached waits outlive any one engine, so the tests compare addresses taken
 * at different times to see whether the same object comes back.
 */
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "game/combat/Util.h"

#include <glm/geometric.hpp>

#include <gtest/gtest.h>

using engine::Engine;
using engine::GameObject;
using game::Qiro::Util;

namespace {

TEST(Util, GeometryMatchesTheGameTable) {
    // Takes the count first and the radius second, the reverse of the random ring below. The
    // points start at +z and turn towards +x, here in steps of 360 / 4 = 90 degrees.
    auto circle = Util::GetCirclePositionAroundPlayer3D(4, 2);
    const glm::vec3 expected[] = {{0, 0, 2}, {2, 0, 0}, {0, 0, -2}, {-2, 0, 0}};
    ASSERT_EQ(circle.size(), 4u);
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(circle[i][k], expected[i][k], 1e-5) << i;
    EXPECT_TRUE(Util::GetCirclePositionAroundPlayer3D(0, 2).empty());

    // This angle is not negative: straight down gives 270, not -90. GetAngle is signed, ignores z
    // and looks from the first point to the second, so an offset of (-1, -1) gives -135.
    EXPECT_NEAR(Util::GetAngleFromDirection2D({0, -1}), 270, 1e-4);
    EXPECT_NEAR(Util::GetAngleFromDirection2D({1, 0}), 0, 1e-4);
    EXPECT_NEAR(Util::GetAngle({0, 0, 5}, {-1, -1, -7}), -135, 1e-4);
    // Turns from +z towards +x, looking from the second point to the first with height ignored:
    // (1, 5, 0) seen from the origin gives 90. Two equal points have no direction and give 0.
    EXPECT_NEAR(Util::GetYAxisRotation3D(glm::vec3(1, 5, 0), glm::vec3(0)), 90, 1e-4);
    EXPECT_NEAR(Util::GetYAxisRotation3D(glm::vec3(0, 0, -1), glm::vec3(0)), 180, 1e-4);
    EXPECT_EQ(Util::GetYAxisRotation3D(glm::vec3(0), glm::vec3(0)), 0);

    auto ring = Util::GetRandomCirclePosition2D(3, 7);
    ASSERT_EQ(ring.size(), 7u);
    for (auto p : ring) EXPECT_NEAR(glm::length(p), 3, 1e-4);
    EXPECT_TRUE(Util::GetRandomCirclePosition2D(3, 0).empty());
}

TEST(Util, TextHelpers) {
    Util util;
    // Seconds come first and minutes second: 125 = 2 * 60 + 5 gives {5, 2}.
    EXPECT_EQ(util.ConvertSecontToSecMin(125), (std::vector<int>{5, 2}));
    EXPECT_EQ(util.ConvertSecontToSecMin(59), (std::vector<int>{59, 0}));
    EXPECT_EQ(util.ConvertSecontToSecMin(60), (std::vector<int>{0, 1}));
    std::string guid = Util::GetGUID(36);
    ASSERT_EQ(guid.size(), 36u);
    for (int i : {8, 13, 18, 23}) EXPECT_EQ(guid[size_t(i)], '-');
    EXPECT_EQ(Util::GetGUID(8).size(), 8u);
    EXPECT_EQ(Util::GetGUID(99).size(), 36u) << "clamped rather than failing";
    std::string day = Util::GetToday();
    ASSERT_EQ(day.size(), 2u);
    EXPECT_GE(std::stoi(day), 1);
    EXPECT_LE(std::stoi(day), 31);
}

class UtilScene : public ::testing::Test {
protected:
    void SetUp() override {
        // Cleared before the new Util starts, so no instance from an earlier test carries over.
        Util::instance.Reset();
        object = GameObject::Create("Util");
        object->AddComponent<Util>();
        engine.Step(0.01f);
    }
    Engine engine;
    GameObject* object;
};

TEST_F(UtilScene, WaitsAreCachedByExactValueAndTheTwoClocksNeverShare) {
    const void* a = &Util::GetWaitForSeconds(0.1f);
    EXPECT_EQ(a, &Util::GetWaitForSeconds(0.1f));
    // This literal is the very next float above 0.1f, so even the smallest possible difference
    // must give a separate wait.
    EXPECT_NE(a, &Util::GetWaitForSeconds(0.10000001f));
    EXPECT_NE(a, static_cast<const void*>(&Util::GetWaitForRealTimeSeconds(0.1f)));
    EXPECT_EQ(&Util::GetWaitForRealTimeSeconds(0.1f), &Util::GetWaitForRealTimeSeconds(0.1f));
}

// Loops on one wait object kept from before its first await.
engine::Routine Tick(const engine::WaitForSeconds& wait, int& ticks) {
    while (true) {
        co_await wait;
        ++ticks;
    }
}

// Hosts the routines on an object of its own, so their life does not hang on any Util.
class Ticker : public engine::Component {};

// Waits live for the whole run: a routine keeps looping on one while more Utils start (each reload
// of the game scene brings one), and a wait asked for before any Util started stays valid.
TEST_F(UtilScene, ARoutineLoopsOnAKeptWaitWhileMoreUtilsStart) {
    int quarters = 0, halves = 0;
    const engine::WaitForSeconds& quarter = Util::GetWaitForSeconds(0.25f);
    auto* ticker = GameObject::Create("Ticker")->AddComponent<Ticker>();
    ticker->StartRoutine(Tick(quarter, quarters));
    ticker->StartRoutine(Tick(Util::GetWaitForSeconds(0.5f), halves));

    for (int reload = 0; reload < 2; ++reload) {
        GameObject::Create("Util again")->AddComponent<Util>();
        engine.Step(0.01f);  // its Start runs
    }
    for (int i = 0; i < 110; ++i) engine.Step(0.01f);  // 1.12 s in all
    // Even if each wait ends a frame late, the fourth quarter is over by about 1.04 s, and a fifth
    // cannot end before 1.25 s.
    EXPECT_EQ(quarters, 4);
    EXPECT_EQ(halves, 2);
    EXPECT_EQ(&quarter, &Util::GetWaitForSeconds(0.25f)) << "the cache was replaced";
}

TEST(Util, AWaitAskedForBeforeAnyUtilStartedStaysValid) {
    const engine::WaitForRealSeconds& wait = Util::GetWaitForRealTimeSeconds(0.75f);
    {
        Engine engine;
        GameObject::Create("Util")->AddComponent<Util>();
        engine.Step(0.01f);
    }
    EXPECT_EQ(wait.seconds, 0.75f);
    EXPECT_EQ(&wait, &Util::GetWaitForRealTimeSeconds(0.75f));
}

TEST_F(UtilScene, DelayedCallRunsOnGameTimeAndDiesWithItsObject) {
    int calls = 0;
    engine::Time::SetTimeScale(0.5f);
    Util::DelayedCall(1, [&] { ++calls; });
    for (int i = 0; i < 19; ++i) engine.Step(0.1f);  // 1.9 s real = 0.95 s game
    EXPECT_EQ(calls, 0);
    engine.Step(0.1f);
    EXPECT_EQ(calls, 1) << "after 2 s of real time at half speed";

    engine::Time::SetTimeScale(0);
    Util::DelayedCall(0.5f, [&] { ++calls; });
    for (int i = 0; i < 50; ++i) engine.Step(0.1f);
    EXPECT_EQ(calls, 1) << "frozen at time scale 0";
    // Deactivation drops the call for good. The object is then active for 1 s of game time, twice
    // the delay, and still nothing fires.
    object->SetActive(false);
    engine::Time::SetTimeScale(1);
    object->SetActive(true);
    for (int i = 0; i < 10; ++i) engine.Step(0.1f);
    EXPECT_EQ(calls, 1) << "deactivation stopped the pending call";
}

}  // namespace
