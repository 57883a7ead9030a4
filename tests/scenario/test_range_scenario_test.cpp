// The test range played as a player does, through the headless runner: content/scenarios/test_range.json
// leans out with the action icon, aims at the barrier, empties and reloads the hand gun, arms each
// weapon from the bar and fires it, takes three hits and opens and closes the quit panel. The run is
// played once; each test reads its dump against the scene's own figures.

#include "engine/json/JsonValue.h"
#include "game/player/Player.h"
#include "tests/support/ScenarioRun.h"

#include <gtest/gtest.h>

#include <glm/vec3.hpp>

#include <array>
#include <cmath>
#include <memory>
#include <string>

namespace {

using engine::Value;
using Weapon = game::Player::Weapon;

const std::string kScene = test::kContentFolder + "/scenes/test_range.json";
constexpr double kFrameTime = 1.0 / 60;
/// The scenario holds the action icon this long with the M4 and again with the Uzi.
constexpr double kHoldSeconds = 2;

/// The scene's object `name`, searched at any depth; null when there is none.
const Value* SceneObject(const Value& objects, const std::string& name) {
    for (const Value& o : objects.AsArray()) {
        if (o.Find("name")->AsString() == name) return &o;
        if (const Value* children = o.Find("children"))
            if (const Value* found = SceneObject(*children, name)) return found;
    }
    return nullptr;
}

/// The first component of `type` on the scene's object `name`; null when there is none.
const Value* SceneComponent(const Value& objects, const std::string& name, const std::string& type) {
    const Value* o = SceneObject(objects, name);
    if (!o) return nullptr;
    for (const Value& c : o->Find("components")->AsArray())
        if (c.Find("type")->AsString() == type) return &c;
    return nullptr;
}

glm::vec3 Vec3(const Value& v) {
    const auto& a = v.AsArray();
    return {float(a[0].AsNumber()), float(a[1].AsNumber()), float(a[2].AsNumber())};
}

/// Shots an automatic weapon fires while the pointer is held: its countdown starts at the press and
/// runs down by a frame's time each later frame the pointer is held, firing and starting over each
/// time it goes below 0.
int AutomaticShots(double fixedAttackDelay, double holdSeconds) {
    int framesPerShot = 1;
    while (framesPerShot * kFrameTime <= fixedAttackDelay) ++framesPerShot;
    // The press's own frame starts the countdown; the hold lifts on the frame after its last.
    const int countingFrames = int(holdSeconds / kFrameTime + 0.5) - 1;
    return countingFrames / framesPerShot;
}

class TestRangeScenario : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        data = std::make_unique<test::TempFolder>("fl_test_range_scenario");
        run = test::PlayScenario("test_range", {kScene}, *data);
        std::string error;
        EXPECT_TRUE(test::ReadDump(kScene, scene, error)) << error;
    }
    static void TearDownTestSuite() { data.reset(); }
    void SetUp() override {
        ASSERT_TRUE(run.result.ok) << run.result.error;
        ASSERT_NE(run.dump.Find("snapshots"), nullptr);
    }

    static const Value& Snapshot(const std::string& label) { return test::DumpSnapshot(run.dump, label); }
    static const Value& Field(const Value& snapshot, const std::string& path, const std::string& field) {
        return *snapshot.Find("objects")->Find(path)->Find(field);
    }
    static const Value& Player() { return *SceneComponent(*scene.Find("objects"), "Player", "Player"); }
    static int StartingRounds(Weapon w) {
        return int(SceneComponent(*scene.Find("objects"), "SaveManager", "SaveManager")->Find("bullets")->AsArray()[size_t(w)].AsNumber());
    }
    static double FixedAttackDelay(Weapon w) { return Player().Find("fixedAttackDelay")->AsArray()[size_t(w)].AsNumber(); }

    static inline std::unique_ptr<test::TempFolder> data;
    static inline test::PlayedScenario run;
    static inline Value scene;
};

// The M4 and the Uzi fire at their entries of the scene's fixedAttackDelay, the first shot one
// interval after the press: one shot more or fewer over each hold shows here.
TEST_F(TestRangeScenario, EachWeaponEndsWithItsStartingRoundsLessItsShotsOnTheRecordTheBarAndTheHud) {
    // Six hand gun shots empty it, the reload fills its magazine and one tap fires it again; two
    // shotgun shots, one bazooka shell, then the M4 and the Uzi held for two seconds each.
    const std::array<int, game::Player::kWeaponCount> expected = {
        game::Player::BulletAmount[0] - 1,
        StartingRounds(Weapon::ShotGun) - 2,
        StartingRounds(Weapon::M4) - AutomaticShots(FixedAttackDelay(Weapon::M4), kHoldSeconds),
        StartingRounds(Weapon::Uzi) - AutomaticShots(FixedAttackDelay(Weapon::Uzi), kHoldSeconds),
        StartingRounds(Weapon::Bazooka) - 1,
    };
    const Value& end = Snapshot("end");
    const auto& bullets = end.Find("saveRecord")->Find("bullets")->AsArray();
    const auto& buttons = end.Find("hud")->Find("weaponTexts")->AsArray();
    ASSERT_EQ(bullets.size(), expected.size());
    ASSERT_EQ(buttons.size(), expected.size());
    for (size_t w = 0; w < expected.size(); ++w) {
        EXPECT_EQ(bullets[w].AsNumber(), expected[w]) << "weapon " << w;
        if (w == 0) continue;  // the hand gun's button shows no count
        EXPECT_EQ(buttons[w].AsString(), "x " + std::to_string(expected[w])) << "weapon " << w;
    }
    EXPECT_EQ(end.Find("hud")->Find("bulletText")->AsString(), std::to_string(expected[size_t(Weapon::Uzi)]));
    EXPECT_EQ(engine::ToJsonText(*end.Find("player"), -1), R"({"weapon":3,"combo":-1,"isAlive":true})");
}

TEST_F(TestRangeScenario, TheFirstShotHitsTheBarrierInTheCrosshairAndTheAimReturnsToCoverAfterPointThreeSeconds) {
    // Released at 1.0 s; looked at 0.2 and 0.4 s later.
    EXPECT_EQ(Snapshot("shot").Find("saveRecord")->Find("bullets")->AsArray()[0].AsNumber(), game::Player::BulletAmount[0] - 1);
    EXPECT_TRUE(Field(Snapshot("shot"), "/Cameras/AimCam", "activeSelf").AsBool());
    EXPECT_FALSE(Field(Snapshot("backInCover"), "/Cameras/AimCam", "activeSelf").AsBool());

    // The first decal the pool handed out marks the shot, on the barrier's face towards the player.
    const Value& decal = Field(Snapshot("shot"), "/ObjectPooler/Decal", "position");
    ASSERT_TRUE(decal.IsArray()) << "no decal: the shot hit nothing";
    const glm::vec3 at = Vec3(decal);
    const Value& barrier = *SceneObject(*scene.Find("objects"), "Barrier");
    const Value& box = *SceneComponent(*scene.Find("objects"), "Barrier", "BoxCollider");
    const glm::vec3 centre = Vec3(*barrier.Find("position")) + Vec3(*box.Find("center")), half = 0.5f * Vec3(*box.Find("size"));
    EXPECT_NEAR(at.z, centre.z - half.z, 1e-3);
    EXPECT_LE(std::abs(at.x - centre.x), half.x);
    EXPECT_LE(std::abs(at.y - centre.y), half.y);
}

TEST_F(TestRangeScenario, TheEmptyHandGunReloadsOnThePressAndIsFullASecondLater) {
    const Value& empty = Snapshot("handGunEmpty");
    EXPECT_EQ(empty.Find("saveRecord")->Find("bullets")->AsArray()[0].AsNumber(), 0);
    EXPECT_EQ(empty.Find("hud")->Find("bulletText")->AsString(), "0");
    const Value& reloading = Snapshot("reloading");
    EXPECT_TRUE(Field(reloading, "/Player", "Player.reloading").AsBool());
    EXPECT_TRUE(Field(reloading, "/HUD/Reloading", "activeSelf").AsBool());
    EXPECT_FALSE(Field(reloading, "/Cameras/AimCam", "activeSelf").AsBool()) << "the press reloads instead of aiming";
    EXPECT_EQ(reloading.Find("saveRecord")->Find("bullets")->AsArray()[0].AsNumber(), 0);
    const Value& reloaded = Snapshot("reloaded");
    EXPECT_FALSE(Field(reloaded, "/Player", "Player.reloading").AsBool());
    EXPECT_FALSE(Field(reloaded, "/HUD/Reloading", "activeSelf").AsBool());
    EXPECT_EQ(reloaded.Find("saveRecord")->Find("bullets")->AsArray()[0].AsNumber(), game::Player::BulletAmount[0]);
    EXPECT_EQ(reloaded.Find("hud")->Find("bulletText")->AsString(), std::to_string(game::Player::BulletAmount[0]));
}

TEST_F(TestRangeScenario, ThreeHitsLeaveTwoHeartsAndTheHealOfferAndTheBackKeyOpensAndClosesTheQuitPanel) {
    EXPECT_EQ(Snapshot("uzi").Find("hud")->Find("activeHearts")->AsNumber(), 5);
    EXPECT_FALSE(Field(Snapshot("uzi"), "/HUD/HealAd", "activeSelf").AsBool());
    const Value& hurt = Snapshot("hurt");
    EXPECT_EQ(hurt.Find("hud")->Find("activeHearts")->AsNumber(), 2);
    EXPECT_EQ(hurt.Find("saveRecord")->Find("hp")->AsNumber(), 2);
    EXPECT_TRUE(Field(hurt, "/HUD/HealAd", "activeSelf").AsBool());
    EXPECT_TRUE(hurt.Find("player")->Find("isAlive")->AsBool());

    EXPECT_FALSE(Field(hurt, "/QuitCanvas", "activeSelf").AsBool());
    EXPECT_TRUE(Field(Snapshot("quitPanel"), "/QuitCanvas", "activeSelf").AsBool());
    EXPECT_FALSE(Field(Snapshot("quitPanelClosed"), "/QuitCanvas", "activeSelf").AsBool());
}

}  // namespace
