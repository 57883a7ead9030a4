/*
 * Checks the character animator controller in the source tree's content folder: the parameters it
 * defines and the timing of the events in its clips. The fixture sets the content folder in SetUp,
 * then each test loads the controller through AnimatorController::Load and reads the loaded data
 * without playing anything. A failed load ends the test with its message, since the rest
 * dereferences the result.
 */
#include "engine/anim/AnimatorController.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "game/enemies/CharacterAni.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using engine::AnimatorController;
using game::CharacterAni;

namespace {

/// The game's own controller file, read from the source tree's content folder by a running engine
/// (which keeps the loaded controllers).
class CharacterController : public ::testing::Test {
protected:
    // Google Test builds the fixture's members first, so the engine already exists here; the
    // folder has to be set before a test body calls Load.
    void SetUp() override { engine::Application::SetContentFolder(std::string(FL_SOURCE_DIR) + "/content"); }

    engine::Engine engine;
};

TEST_F(CharacterController, DefinesEveryParameterOfTheCharacterDriverWithItsKind) {
    auto loaded = AnimatorController::Load(CharacterAni::kController);
    ASSERT_TRUE(loaded) << loaded.Message();
    const auto& c = *loaded;
    using T = AnimatorController::ParameterType;
    const std::pair<const char*, T> expected[] = {
        {"WeaponType_int", T::Int}, {"Animation_int", T::Int}, {"Speed_f", T::Float},   {"Shoot_b", T::Bool},
        {"FullAuto_b", T::Bool},    {"Reload_b", T::Bool},     {"Death_b", T::Bool},    {"DeathType_int", T::Int},
        {"Crouch_b", T::Bool},      {"defend", T::Bool},       {"shoot", T::Trigger},   {"reload", T::Trigger},
        {"damage", T::Trigger},     {"meleeAttack1", T::Trigger},
    };
    for (const auto& [name, type] : expected) {
        // A name that is not found gives a negative index, so the assertion below has to stop the
        // test before the index is cast to size_t and used.
        const int i = c->FindParameter(name);
        ASSERT_GE(i, 0) << name;
        EXPECT_EQ(c->Parameters()[size_t(i)].type, type) << name;
        EXPECT_EQ(c->Parameters()[size_t(i)].defaultValue, 0) << name;
    }
    EXPECT_EQ(AnimatorController::Load(CharacterAni::kController).ValueOr(nullptr), c) << "one shared copy per file";
}

TEST_F(CharacterController, FiringClipsShootOncePerLoopAndEndAfterTheShotWhileTheStrikeLandsMidSwing) {
    auto loaded = AnimatorController::Load(CharacterAni::kController);
    ASSERT_TRUE(loaded) << loaded.Message();
    const auto& c = *loaded;
    int firingLoops = 0;
    for (const auto& clip : c->Clips()) {
        std::vector<float> shoot, endShoot;
        for (const auto& e : clip.events) {
            if (e.name == "Shoot") shoot.push_back(e.time);
            if (e.name == "EndShoot") endShoot.push_back(e.time);
        }
        if (endShoot.empty()) continue;
        ++firingLoops;
        // A volley counts "Shoot" events and ends on the "EndShoot" after the last of them,
        // so each pass of a firing loop has exactly one of each, the shot first.
        EXPECT_TRUE(clip.loop) << clip.name;
        // Assertions rather than expectations, because the lines below read element 0 of both
        // lists.
        ASSERT_EQ(shoot.size(), 1u) << clip.name;
        ASSERT_EQ(endShoot.size(), 1u) << clip.name;
        EXPECT_GT(shoot[0], 0.0f) << clip.name;
        EXPECT_LT(shoot[0], endShoot[0]) << clip.name;
        EXPECT_LT(endShoot[0], clip.length) << clip.name;
    }
    // Without this count the loop would pass on a controller where no clip has an EndShoot event.
    EXPECT_GE(firingLoops, 3) << "hand gun, rifle and sub-machine-gun volleys";

    const int strike = c->FindClip("MeleeAttack1");
    ASSERT_GE(strike, 0);
    const auto& clip = c->Clips()[size_t(strike)];
    ASSERT_EQ(clip.events.size(), 1u);
    EXPECT_EQ(clip.events[0].name, "attack");
    // On a 1 s clip the hit must fall between 0.25 s and 0.75 s, both ends excluded.
    EXPECT_GT(clip.events[0].time, 0.25f * clip.length);
    EXPECT_LT(clip.events[0].time, 0.75f * clip.length);
}

}  // namespace
