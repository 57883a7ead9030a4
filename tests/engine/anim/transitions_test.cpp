/*
 * Checks how the animator moves between states: conditions, triggers, exit times, the order of
 * transitions, rebinding, faulty input and the blended pose. Each test writes a small controller
 * as JSON, sets parameters, steps the engine and asks for the current state. Parameters take
 * effect at the next step, not in the setter, so a step always stands between a change and its
 * check. Step sizes are chosen to land clearly before or after the moment tested.
 */
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "tests/support/AnimTestSupport.h"
#include "tests/support/LogCapture.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <string>

using engine::Animator;
using engine::Engine;
using engine::GameObject;

namespace {

class Transitions : public ::testing::Test {
protected:
    // Gives every animator an object of its own. All of them belong to the fixture's one engine,
    // so a single Step moves every animator a test has made.
    Animator* Make(const std::string& json) {
        auto* a = GameObject::Create("c")->AddComponent<Animator>();
        a->SetController(test::MakeController(json));
        return a;
    }
    Engine engine;
};

// One comparison to try. The value is held as a float and converted to the parameter's own type
// when it is set.
struct ConditionCase {
    const char* type;
    const char* mode;
    float threshold;
    float value;
    bool moves;
};

TEST_F(Transitions, EachConditionModeComparesTheParameterWithItsThreshold) {
    // The equal pairs pin down the limits: 0.5 is neither greater nor less than a threshold of
    // 0.5. The bool modes ignore the threshold, which stays 0 there.
    const ConditionCase cases[] = {
        {"bool", "if", 0, 1, true},       {"bool", "if", 0, 0, false},       {"bool", "ifNot", 0, 0, true},
        {"bool", "ifNot", 0, 1, false},   {"float", "greater", 0.5f, 0.6f, true}, {"float", "greater", 0.5f, 0.5f, false},
        {"float", "less", 0.5f, 0.4f, true}, {"float", "less", 0.5f, 0.5f, false}, {"int", "equals", 3, 3, true},
        {"int", "equals", 3, 2, false},   {"int", "notEqual", 0, 7, true},   {"int", "notEqual", 0, 0, false},
    };
    for (const ConditionCase& c : cases) {
        Animator* a = Make(std::string(R"({"parameters": [{"name": "p", "type": ")") + c.type + R"("}],
            "states": [{"name": "A"}, {"name": "B"}],
            "transitions": [{"from": ["A"], "to": "B", "conditions": [{"parameter": "p", "mode": ")" + c.mode +
                           R"(", "threshold": )" + std::to_string(c.threshold) + "}]}]}");
        // The setter has to match the declared type, because a mismatched call leaves the
        // parameter unchanged and the case would then test only its default.
        if (std::string(c.type) == "bool") a->SetBool("p", c.value != 0);
        else if (std::string(c.type) == "int") a->SetInteger("p", int(c.value));
        else a->SetFloat("p", c.value);
        engine.Step(0.02f);
        EXPECT_EQ(a->IsInState("B"), c.moves) << c.type << " " << c.mode << " " << c.threshold << " with " << c.value;
    }
}

// Exit time counts in clip lengths: 1 on the 0.5 s clip "act" means leaving after 0.5 s. "other"
// appears in no transition, and "speed" and "armed" have defaults unlike zero and false, so a
// reset to the defaults can be told from a plain clearing.
constexpr const char* kTriggered = R"({
  "parameters": [{"name": "go", "type": "trigger"}, {"name": "other", "type": "trigger"},
                 {"name": "speed", "type": "float", "default": 2.5}, {"name": "armed", "type": "bool", "default": true}],
  "clips": [{"name": "act", "length": 0.5}, {"name": "idle", "length": 1, "loop": true}],
  "defaultState": "Idle",
  "states": [{"name": "Idle", "clip": "idle"}, {"name": "Act", "clip": "act"}],
  "transitions": [
    {"from": ["Idle"], "to": "Act", "conditions": [{"parameter": "go"}], "duration": 0},
    {"from": ["Act"], "to": "Idle", "hasExitTime": true, "exitTime": 1, "duration": 0}
  ]
})";

TEST_F(Transitions, ATriggerIsConsumedByTheTransitionItFiresAndOtherwiseStaysSet) {
    Animator* a = Make(kTriggered);
    a->SetTrigger("go");
    // A trigger can be read like a bool while it waits to be used.
    EXPECT_TRUE(a->GetBool("go"));
    engine.Step(0.02f);
    EXPECT_TRUE(a->IsInState("Act"));
    EXPECT_FALSE(a->GetBool("go"));
    // 0.6 s carries Act past its 0.5 s end and back to Idle. Had the trigger survived, Idle would
    // have gone straight into Act again.
    for (int i = 0; i < 30; ++i) engine.Step(0.02f);
    EXPECT_TRUE(a->IsInState("Idle")) << "the one-shot state leaves at its end and does not replay";

    a->SetTrigger("other");
    for (int i = 0; i < 10; ++i) engine.Step(0.02f);
    EXPECT_TRUE(a->GetBool("other")) << "no transition uses it, so nothing consumes it";
    a->ResetTrigger("other");
    EXPECT_FALSE(a->GetBool("other"));
}

TEST_F(Transitions, AnExitTimeLeavesAOneShotAtThatPointAndALoopOnlyAtItsEnd) {
    // This one has no condition: the exit time alone moves it, halfway through its 1 s clip.
    Animator* once = Make(R"({"clips": [{"name": "c", "length": 1}], "states": [{"name": "A", "clip": "c"}, {"name": "B"}],
        "transitions": [{"from": ["A"], "to": "B", "hasExitTime": true, "exitTime": 0.5}]})");
    Animator* loop = Make(R"({"parameters": [{"name": "leave", "type": "bool"}],
        "clips": [{"name": "c", "length": 1, "loop": true}], "states": [{"name": "A", "clip": "c"}, {"name": "B"}],
        "transitions": [{"from": ["A"], "to": "B", "hasExitTime": true, "exitTime": 1, "conditions": [{"parameter": "leave"}]}]})");
    // Both animators advance together. Four steps reach 0.4, before the exit at 0.5, and two more
    // reach 0.6, so rounding at exactly 0.5 cannot decide the result.
    for (int i = 0; i < 4; ++i) engine.Step(0.1f);
    EXPECT_TRUE(once->IsInState("A"));
    engine.Step(0.1f);
    engine.Step(0.1f);
    EXPECT_TRUE(once->IsInState("B"));

    loop->SetBool("leave", true);  // at 0.6 of the first pass
    // Brings the loop to 0.9. The condition already holds, but the exit time does not. The next
    // step of 0.11 goes to 1.01, just over the end, rather than relying on a sum of exactly 1.
    for (int i = 0; i < 3; ++i) engine.Step(0.1f);
    EXPECT_TRUE(loop->IsInState("A")) << "waits for the end of the pass";
    engine.Step(0.11f);
    EXPECT_TRUE(loop->IsInState("B"));
}

TEST_F(Transitions, TheFirstTransitionThatHoldsWinsEvenWhenItKeepsTheCurrentState) {
    // All three states share the tag, so both transitions apply in each of them, X and Y included.
    // Only the order in the list sets them apart.
    Animator* a = Make(R"({"parameters": [{"name": "x", "type": "bool"}, {"name": "y", "type": "bool"}],
        "states": [{"name": "A", "tag": "t"}, {"name": "X", "tag": "t"}, {"name": "Y", "tag": "t"}],
        "transitions": [
          {"fromTag": "t", "to": "X", "conditions": [{"parameter": "x"}]},
          {"fromTag": "t", "to": "Y", "conditions": [{"parameter": "y"}]}]})");
    a->SetBool("y", true);
    engine.Step(0.02f);
    EXPECT_TRUE(a->IsInState("Y"));
    a->SetBool("x", true);
    engine.Step(0.02f);
    EXPECT_TRUE(a->IsInState("X"));
    // In X with both flags set, the first transition points at X itself. It still ends the search;
    // if it were skipped, the second would pull the animator to Y and the two would alternate.
    engine.Step(0.02f);
    EXPECT_TRUE(a->IsInState("X")) << "x outranks y, so X stays while both hold";
}

TEST_F(Transitions, RebindReturnsToTheDefaultStateWithDefaultValuesAndNoTriggers) {
    Animator* a = Make(kTriggered);
    a->SetFloat("speed", 7);
    a->SetBool("armed", false);
    a->SetTrigger("go");
    // Fires "go" and enters Act, so the rebind has a state to leave and a playhead to rewind.
    engine.Step(0.1f);
    // Set after the step, so it is still pending when Rebind is called and must be cleared by it.
    a->SetTrigger("other");
    ASSERT_TRUE(a->IsInState("Act"));

    a->Rebind();
    EXPECT_TRUE(a->IsInState("Idle"));
    EXPECT_EQ(a->StateTime(), 0);
    EXPECT_FALSE(a->InTransition());
    EXPECT_EQ(a->GetFloat("speed"), 2.5f);
    EXPECT_TRUE(a->GetBool("armed"));
    EXPECT_FALSE(a->GetBool("other"));

    // The dump must agree with the getters and show the values after the reset, not those set
    // before.
    const engine::Value dump = a->Describe();
    EXPECT_EQ(*dump.Find("state"), engine::Value("Idle"));
    EXPECT_EQ(*dump.Find("parameters")->Find("speed"), engine::Value(2.5));
    EXPECT_EQ(*dump.Find("parameters")->Find("armed"), engine::Value(true));
}

TEST_F(Transitions, AnUnknownOrMistypedParameterChangesNothingAndSaysSo) {
    test::LogCapture log;
    const std::vector<std::string>& lines = log.lines;
    Animator* a = Make(kTriggered);
    // Three different mistakes, one log line each: a name that does not exist, an integer setter
    // on a float, and a trigger setter on a bool. The checks below count on the lines coming in
    // this order.
    a->SetFloat("sped", 1);
    a->SetInteger("speed", 1);
    a->SetTrigger("armed");
    EXPECT_EQ(a->GetFloat("speed"), 2.5f);
    EXPECT_TRUE(a->GetBool("armed"));
    // Stops the test on a wrong count, since the next line reads the first element.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find("\"sped\""), std::string::npos) << lines[0];
}

TEST_F(Transitions, AnAnimatorWhoseControllerCannotBeLoadedLogsOnceAndDoesNothing) {
    test::LogCapture log;
    const std::vector<std::string>& lines = log.lines;
    GameObject* o = GameObject::Create("broken");
    // Inactive while the path is set, so loading is tried once, on activation.
    o->SetActive(false);
    auto* a = o->AddComponent<Animator>();
    a->controller = "anim/missing.json";
    o->SetActive(true);
    // Neither setting a parameter nor stepping may add to the single line logged for the failed
    // load.
    a->SetBool("Shoot_b", true);
    engine.Step(0.1f);
    EXPECT_EQ(a->Controller(), nullptr);
    EXPECT_EQ(a->CurrentStateName(), "");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("/broken"), std::string::npos) << lines[0];
}

TEST_F(Transitions, ThePoseFollowsTheClipKeysAndCrossFadesOverTheTransitionTime) {
    // "raise" turns the arm from 0 to 90 degrees and lowers the hips by 1 over a second. "hold"
    // has a single key at -90, so its share of a blend is constant and the expected angles can be
    // worked out by hand.
    Animator* a = Make(R"({"parameters": [{"name": "lift", "type": "bool"}],
        "clips": [{"name": "raise", "length": 1, "tracks": [{"part": "UpperArmR", "keys": [[0, 0, 0, 0], [1, 90, 0, 0]]}],
                   "hips": [[0, 0, 0, 0], [1, 0, -1, 0]]},
                  {"name": "hold", "length": 1, "loop": true, "tracks": [{"part": "UpperArmR", "keys": [[0, -90, 0, 0]]}]}],
        "states": [{"name": "Raise", "clip": "raise"}, {"name": "Hold", "clip": "hold"}],
        "transitions": [{"from": ["Raise"], "to": "Hold", "conditions": [{"parameter": "lift"}], "duration": 0.4}]})");
    // A turn by an angle about x has x = sin(angle / 2) and w = cos(angle / 2), so twice their
    // arctangent gives the angle back. This holds only because the clips turn about x alone.
    auto angleX = [&] {
        glm::quat q = a->CurrentPose().Rotation(engine::BodyPart::UpperArmR);
        return glm::degrees(2 * std::atan2(q.x, q.w));
    };
    engine.Step(0.5f);
    EXPECT_NEAR(angleX(), 45, 0.01);
    EXPECT_NEAR(a->CurrentPose().hipsOffset.y, -0.5f, 1e-5);
    EXPECT_EQ(a->CurrentPose().Rotation(engine::BodyPart::Head), glm::quat(1, 0, 0, 0)) << "unkeyed parts keep the bind pose";

    a->SetBool("lift", true);
    // The fade has begun with no weight on the target yet, so the arm still stands at 45 degrees.
    engine.Step(0);  // switches at once; no time has passed
    EXPECT_TRUE(a->InTransition());
    EXPECT_NEAR(angleX(), 45, 0.01);
    // 0.2 of the 0.4 s fade gives equal weights. The source plays on to 0.7, which is 63 degrees,
    // so the blend is (63 - 90) / 2 = -13.5.
    engine.Step(0.2f);  // half way: the source has gone on to 63, the target holds -90
    EXPECT_NEAR(angleX(), (63 + -90) / 2.0, 0.01);
    // Completes the 0.4 s, after which only the target's -90 remains.
    engine.Step(0.2f);
    EXPECT_FALSE(a->InTransition());
    EXPECT_NEAR(angleX(), -90, 0.01);
}

}  // namespace
