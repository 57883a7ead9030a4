#include "engine/anim/AnimatorController.h"
#include "engine/scene/JsonValue.h"
#include "tests/support/AnimTestSupport.h"

#include <gtest/gtest.h>

using engine::AnimatorController;

namespace {

struct BadController {
    const char* json;
    const char* errorMentions;
};

TEST(AnimatorControllerFile, RejectsAFaultyLayoutAndSaysWhatIsWrong) {
    const BadController cases[] = {
        {R"({"states": []})", "at least one state"},
        {R"({"states": [{"name": "A", "clip": "Missing"}]})", "Missing"},
        {R"({"states": [{"name": "A"}], "defaultState": "B"})", "\"B\""},
        {R"({"parameters": [{"name": "p", "type": "double"}], "states": [{"name": "A"}]})", "double"},
        {R"({"parameters": [{"name": "p"}, {"name": "p"}], "states": [{"name": "A"}]})", "used twice"},
        {R"({"clips": [{"name": "c", "length": 0}], "states": [{"name": "A"}]})", "length"},
        {R"({"clips": [{"name": "c", "length": 1, "events": [{"time": 1.5, "name": "late"}]}], "states": [{"name": "A"}]})", "late"},
        {R"({"clips": [{"name": "c", "tracks": [{"part": "Tail", "keys": []}]}], "states": [{"name": "A"}]})", "Tail"},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": ["*"], "to": "Nowhere", "hasExitTime": true}]})", "Nowhere"},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": ["B"], "to": "A", "hasExitTime": true}]})", "\"B\""},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": ["*"], "to": "A", "conditions": [{"parameter": "x"}]}]})", "\"x\""},
        {R"({"parameters": [{"name": "x", "type": "bool"}], "states": [{"name": "A"}],
             "transitions": [{"from": ["*"], "to": "A", "conditions": [{"parameter": "x", "mode": "bigger"}]}]})", "bigger"},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": ["*"], "to": "A"}]})", "condition or an exit time"},
        {R"({"states": [{"name": "A"}], "transitions": [{"fromTag": "none", "to": "A", "hasExitTime": true}]})", "no state"},
        {R"({"states": [{"name": "A", "colour": "red"}]})", "colour"},
        {R"([1, 2])", "JSON object"},
    };
    for (const BadController& c : cases) {
        std::string error;
        engine::Value doc = engine::ParseJson(c.json, error);
        ASSERT_EQ(error, "") << c.json;
        EXPECT_EQ(AnimatorController::FromValue(doc, "bad", error), nullptr) << c.json;
        EXPECT_NE(error.find(c.errorMentions), std::string::npos) << c.json << " gave: " << error;
    }
}

TEST(AnimatorControllerFile, AMissingFileIsAnErrorNamingThePath) {
    std::string error;
    EXPECT_EQ(AnimatorController::Load("anim/no-such-controller.json", error), nullptr);
    EXPECT_NE(error.find("no-such-controller.json"), std::string::npos) << error;
}

TEST(CharacterController, DefinesEveryParameterOfTheCharacterDriverWithItsKind) {
    std::string error;
    auto c = AnimatorController::Load("anim/character.json", error);
    ASSERT_TRUE(c) << error;
    using T = AnimatorController::ParameterType;
    const std::pair<const char*, T> expected[] = {
        {"WeaponType_int", T::Int}, {"Animation_int", T::Int}, {"Speed_f", T::Float},   {"Shoot_b", T::Bool},
        {"FullAuto_b", T::Bool},    {"Reload_b", T::Bool},     {"Death_b", T::Bool},    {"DeathType_int", T::Int},
        {"Crouch_b", T::Bool},      {"defend", T::Bool},       {"shoot", T::Trigger},   {"reload", T::Trigger},
        {"damage", T::Trigger},     {"meleeAttack1", T::Trigger},
    };
    for (const auto& [name, type] : expected) {
        const int i = c->FindParameter(name);
        ASSERT_GE(i, 0) << name;
        EXPECT_EQ(c->Parameters()[size_t(i)].type, type) << name;
        EXPECT_EQ(c->Parameters()[size_t(i)].defaultValue, 0) << name;
    }
    EXPECT_EQ(AnimatorController::Load("anim/character.json", error), c) << "one shared copy per file";
}

TEST(CharacterController, FiringClipsShootOncePerLoopAndEndAfterTheShotWhileTheStrikeLandsMidSwing) {
    std::string error;
    auto c = AnimatorController::Load("anim/character.json", error);
    ASSERT_TRUE(c) << error;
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
        ASSERT_EQ(shoot.size(), 1u) << clip.name;
        ASSERT_EQ(endShoot.size(), 1u) << clip.name;
        EXPECT_GT(shoot[0], 0.0f) << clip.name;
        EXPECT_LT(shoot[0], endShoot[0]) << clip.name;
        EXPECT_LT(endShoot[0], clip.length) << clip.name;
    }
    EXPECT_GE(firingLoops, 3) << "hand gun, rifle and sub-machine-gun volleys";

    const int strike = c->FindClip("MeleeAttack1");
    ASSERT_GE(strike, 0);
    const auto& clip = c->Clips()[size_t(strike)];
    ASSERT_EQ(clip.events.size(), 1u);
    EXPECT_EQ(clip.events[0].name, "attack");
    EXPECT_GT(clip.events[0].time, 0.25f * clip.length);
    EXPECT_LT(clip.events[0].time, 0.75f * clip.length);
}

}  // namespace
