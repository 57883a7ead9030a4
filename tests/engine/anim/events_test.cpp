/*
 * Checks when animation events are delivered, in what order and to whom. The fixture puts an
 * EventLog and an Animator on one character; each test advances the engine in chosen steps and
 * compares the recorded names and clock readings. Event times are clip times, so the expected
 * lists follow from which of 0, 0.25 and 0.6 a step passes. The last tests change or destroy the
 * animator from inside a delivery.
 */
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "tests/support/AnimTestSupport.h"

#include <gtest/gtest.h>

using engine::Animator;
using engine::Engine;
using engine::GameObject;
using engine::Time;
using test::EventLog;
using Names = std::vector<std::string>;

namespace {

// The loop's events are listed out of time order on purpose, since delivery has to follow their
// times. No default state is named, and the tests rely on play beginning in the first one, Loop.
constexpr const char* kLoopAndOnce = R"({
  "parameters": [{"name": "once", "type": "bool"}],
  "clips": [
    {"name": "loop", "length": 1, "loop": true,
     "events": [{"time": 0.6, "name": "b"}, {"time": 0, "name": "start"}, {"time": 0.25, "name": "a"}]},
    {"name": "once", "length": 0.5, "events": [{"time": 0.5, "name": "end"}]}
  ],
  "states": [{"name": "Loop", "clip": "loop"}, {"name": "Once", "clip": "once"}],
  "transitions": [{"from": ["Loop"], "to": "Once", "conditions": [{"parameter": "once", "mode": "if"}], "duration": 0}]
})";

class AnimationEvents : public ::testing::Test {
protected:
    void SetUp() override {
        character = GameObject::Create("character");
        log = character->AddComponent<EventLog>();
        animator = character->AddComponent<Animator>();
        animator->SetController(test::MakeController(kLoopAndOnce));
    }
    // Steps until the summed frames reach the wanted time. The slack of 1e-4 keeps rounding from
    // adding a frame: 60 steps of 1/60 may sum to slightly under 1, and a bare comparison would
    // then take a 61st.
    void Run(float seconds, float frame) {
        for (float t = 0; t < seconds - 1e-4f; t += frame) engine.Step(frame);
    }
    Engine engine;
    GameObject* character = nullptr;
    EventLog* log = nullptr;
    Animator* animator = nullptr;
};

TEST_F(AnimationEvents, ArriveInTheFrameWhoseStepPassesTheirClipTimeAndRepeatEveryLoop) {
    const float frame = 1.0f / 30;
    // This takes 59 steps and ends near 1.967, past the second "b" at 1.6 but short of the third
    // "start" at 2.
    Run(1.95f, frame);
    ASSERT_EQ(log->Names(), (Names{"start", "a", "b", "start", "a", "b"}));
    // State time runs on across the loop end instead of wrapping, so the second pass has its
    // events at 1.0, 1.25 and 1.6.
    const double at[] = {0, 0.25, 0.6, 1.0, 1.25, 1.6};
    for (size_t i = 0; i < log->received.size(); ++i) {
        // The playhead stands at or past the event, by less than one frame.
        EXPECT_GE(log->received[i].stateTime, at[i] - 1e-6) << i;
        EXPECT_LT(log->received[i].stateTime, at[i] + frame + 1e-6) << i;
    }
}

TEST_F(AnimationEvents, FollowGameTimeSoATenthTimeScaleDeliversThemTenTimesLaterInRealTime) {
    Time::SetTimeScale(0.1f);
    const float frame = 1.0f / 60;
    // Seven real seconds at a tenth of the speed are 0.7 game seconds: past "b" at 0.6 and before
    // the next "start" at 1.
    Run(7.0f, frame);
    ASSERT_EQ(log->Names(), (Names{"start", "a", "b"}));
    const double at[] = {0, 0.25, 0.6};
    for (size_t i = 0; i < 3; ++i) {
        // Game time 0.25 is reached after 0.25 / 0.1 = 2.5 real seconds. The delay allowed on top
        // is one real frame, which is only a tenth of a frame in game time.
        EXPECT_GE(log->received[i].realTime, at[i] / 0.1 - 1e-4) << i;
        EXPECT_LT(log->received[i].realTime, at[i] / 0.1 + frame + 1e-4) << i;
        EXPECT_NEAR(log->received[i].gameTime, at[i], frame * 0.1 + 1e-4) << i;
    }

    log->received.clear();
    // Puts the playhead back to 0, so "start" is due again once time moves.
    animator->Rebind();
    Time::SetTimeScale(0);
    Run(1.0f, frame);
    EXPECT_EQ(log->Names(), Names{}) << "nothing plays while the game clock stands still";
    animator->unscaledTime = true;
    // 0.3 s of real time passes 0 and 0.25 but not 0.6, although the time scale is still 0.
    Run(0.3f, frame);
    EXPECT_EQ(log->Names(), (Names{"start", "a"})) << "an animator on real time plays on";
}

TEST_F(AnimationEvents, GoToEveryEnabledComponentOnTheObjectButNotToChildrenOrDisabledOnes) {
    auto* second = character->AddComponent<EventLog>();
    auto* disabled = character->AddComponent<EventLog>();
    disabled->SetEnabled(false);
    auto* child = GameObject::Create("child", character)->AddComponent<EventLog>();
    engine.Step(0.3f);
    EXPECT_EQ(log->Names(), (Names{"start", "a"}));
    EXPECT_EQ(second->Names(), (Names{"start", "a"}));
    EXPECT_TRUE(disabled->received.empty());
    EXPECT_TRUE(child->received.empty());
}

TEST_F(AnimationEvents, OneLongStepDeliversEverythingItPassesInOrderAcrossTheLoopEnd) {
    engine.Step(0.5f);
    // Drops the "start" and "a" of the first half second, so the list below holds only what the
    // long step delivers.
    log->received.clear();
    engine.Step(0.9f);  // 0.5 -> 1.4
    EXPECT_EQ(log->Names(), (Names{"b", "start", "a"}));
}

TEST_F(AnimationEvents, AnEventAtTheEndOfAOneShotClipArrivesOnce) {
    animator->SetBool("once", true);
    engine.Step(0.01f);  // enters Once, passing "start" of the loop on the way
    ASSERT_TRUE(animator->IsInState("Once"));
    log->received.clear();
    // 1.5 s in all, three times the length of the one-shot clip, so an event that repeated would
    // show up more than once.
    for (int i = 0; i < 30; ++i) engine.Step(0.05f);
    EXPECT_EQ(log->Names(), Names{"end"});
}

TEST_F(AnimationEvents, AReceiverThatRebindsOrDisablesTheAnimatorEndsTheRestOfThatStep) {
    log->onEvent = [&](const std::string& name) {
        if (name == "a") animator->Rebind();
    };
    // Long enough to pass all three events. The rebind at "a" cancels "b" and also the rest of the
    // movement, hence the state time of exactly 0 afterwards.
    engine.Step(0.7f);
    EXPECT_EQ(log->Names(), (Names{"start", "a"})) << "\"b\" belonged to the state before the rebind";
    EXPECT_EQ(animator->StateTime(), 0);

    log->received.clear();
    log->onEvent = [&](const std::string& name) {
        if (name == "start") animator->SetEnabled(false);
    };
    // The rebind rewound the clip, so "start" is the first event again, and the receiver disables
    // the animator there.
    engine.Step(0.7f);
    EXPECT_EQ(log->Names(), Names{"start"});
    engine.Step(0.7f);
    EXPECT_EQ(log->Names(), Names{"start"}) << "a disabled animator stands still";

    log->onEvent = nullptr;
    animator->SetEnabled(true);
    character->SetActive(false);
    engine.Step(0.7f);
    EXPECT_EQ(log->Names(), Names{"start"}) << "so does one on an inactive object";
    character->SetActive(true);
    // The step cut short at "start" had still moved the playhead to 0.7, so "a" and "b" of that
    // pass are lost. From there to 1.3 come "start" at 1 and "a" at 1.25. The log was not cleared,
    // so its first "start" is the old one.
    engine.Step(0.6f);  // 0.7 -> 1.3
    EXPECT_EQ(log->Names(), (Names{"start", "start", "a"})) << "and it resumes where it stopped";
}

TEST_F(AnimationEvents, AReceiverThatDestroysTheCharacterIsSafe) {
    // Kept outside the log, which is destroyed together with the character.
    Names seen;
    log->onEvent = [&](const std::string& name) {
        seen.push_back(name);
        engine::Object::Destroy(character);
    };
    engine.Step(0.7f);
    // Destruction waits for the end of the frame, so the step runs out first.
    EXPECT_EQ(seen, (Names{"start", "a", "b"}));
    // After the frame the system no longer counts the animator. The fixture's pointers are dead
    // from here on, and one more step must run without the character.
    EXPECT_EQ(engine.GetSystem<engine::AnimationSystem>().Count(), 0u);
    engine.Step(0.7f);
}

}  // namespace
