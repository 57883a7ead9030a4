/*
 * Steps an engine by hand with chosen frame times and checks when coroutine routines resume and
 * how many fixed steps run. A fixture supplies the engine, a host component that owns the
 * routines, and a log they write to, so most tests start a routine, run a number of frames and
 * compare the log or a counter. Time scale is changed between frames to tell game time from real
 * time. The last test does the same for FixedUpdate, with a component that counts its steps.
 */
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class Host : public Component {};

class Routines : public ::testing::Test {
protected:
    void Frames(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i) engine.Step(dt);
    }
    // Declared first so that the engine exists when the object and its host are created below.
    Engine engine;
    GameObject* object = GameObject::Create("host");
    Host* host = object->AddComponent<Host>();
    std::vector<std::string> log;
};

// The name is taken by value so that the coroutine frame holds its own copy across the waits; the
// log is a reference and must outlive the routine.
Routine Waiter(std::vector<std::string>& log, std::string name, float game, float real) {
    log.push_back(name + ":start");
    co_await WaitForSeconds{game};
    log.push_back(name + ":game");
    co_await WaitForRealSeconds{real};
    log.push_back(name + ":real");
}

TEST_F(Routines, RunAtOnceToTheFirstWaitAndResumeWhenTheirTimeHasPassed) {
    host->StartRoutine(Waiter(log, "w", 0.3f, 0.2f));
    EXPECT_EQ(log, (std::vector<std::string>{"w:start"}));
    Frames(2);
    EXPECT_EQ(log.size(), 1u);
    Frames(1);  // game time 0.3
    EXPECT_EQ(log.back(), "w:game");
    // The real wait counts from the moment the game wait ended, so it takes two more frames of 0.1
    // s.
    Frames(2);
    EXPECT_EQ(log.back(), "w:real");
    EXPECT_EQ(engine.Routines().Count(), 0u);
}

TEST_F(Routines, GameTimeWaitsStandStillAtTimeScaleZeroWhileRealTimeWaitsGoOn) {
    host->StartRoutine(Waiter(log, "a", 0.1f, 0.1f));
    host->StartRoutine(Waiter(log, "b", 0.0f, 0.2f));
    Frames(1);  // a passes its game wait; b passes its zero wait
    Time::SetTimeScale(0);
    Frames(3);
    // A zero wait still suspends: had b run straight on, b:game would come before a:game. With
    // game time stopped, a then needs one frame of real time and b two.
    EXPECT_EQ(log, (std::vector<std::string>{"a:start", "b:start", "a:game", "b:game", "a:real", "b:real"}));

    log.clear();
    host->StartRoutine(Waiter(log, "c", 0.1f, 0));
    Frames(20);
    EXPECT_EQ(log, (std::vector<std::string>{"c:start"})) << "game time is frozen";
    Time::SetTimeScale(0.5f);
    Frames(1);
    EXPECT_EQ(log.size(), 1u) << "0.05 game seconds so far";
    Frames(1);
    EXPECT_EQ(log.back(), "c:game");
}

Routine Counter(int& n) {
    while (true) {
        ++n;
        co_await NextFrame{};
    }
}

TEST_F(Routines, StopByNameOrHandleAndStopWhenTheObjectIsDeactivatedOrDestroyed) {
    int a = 0, b = 0, c = 0;
    host->StartRoutine(Counter(a), "count");
    RoutineHandle hb = host->StartRoutine(Counter(b));
    Frames(2);
    EXPECT_EQ(a, 3);
    host->StopRoutine("count");
    host->StopRoutine(hb);
    Frames(2);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 3);

    host->StartRoutine(Counter(c));
    object->SetActive(false);
    object->SetActive(true);
    Frames(2);
    EXPECT_EQ(c, 1) << "deactivation stopped it";

    host->StartRoutine(Counter(c));
    Object::Destroy(object);
    Frames(3);
    // The count is 1 from before the deactivation, 1 on starting again and 1 in the frame of the
    // destruction.
    EXPECT_EQ(c, 3) << "resumed once more in the frame that destroyed it, then never";
    EXPECT_EQ(engine.Routines().Count(), 0u);
}

Routine StopsItself(Host& host, int& n) {
    ++n;
    // Called while StartRoutine is still running this body towards its first wait, so the stop
    // must also hold for a routine that has not been suspended yet.
    host.StopAllRoutines();
    co_await NextFrame{};
    ++n;
}

TEST_F(Routines, ARoutineThatStopsItselfNeverResumes) {
    int n = 0;
    host->StartRoutine(StopsItself(*host, n));
    Frames(3);
    EXPECT_EQ(n, 1);
}

TEST_F(Routines, WaitUntilChecksItsConditionFromTheNextFrameOn) {
    bool open = false;
    int passed = 0;
    // The lambda captures nothing and takes references as parameters, because a coroutine frame
    // keeps its parameters but not the captures of the lambda it came from.
    auto gate = [](bool& open, int& passed) -> Routine {
        co_await WaitUntil{[&open] { return open; }};
        ++passed;
    };
    host->StartRoutine(gate(open, passed));
    Frames(3);
    EXPECT_EQ(passed, 0);
    open = true;
    Frames(1);
    EXPECT_EQ(passed, 1);
}

/// Fills `Size` ints with `tag`, waits two frames, and logs whether they all still hold it.
template <size_t Size>
Routine Holder(std::vector<std::string>& log, std::string name, int tag) {
    // The array is needed after the waits, so it lives in the coroutine frame, and Size sets how
    // large that frame is.
    int values[Size];
    for (int& v : values) v = tag;
    co_await NextFrame{};
    co_await NextFrame{};
    bool kept = true;
    for (int v : values) kept = kept && v == tag;
    log.push_back(name + (kept ? ":kept" : ":lost"));
}

// Frames of ended routines are reused for new ones: a new routine gets memory of its own, whatever
// its size (small, large, larger than any reused frame) and whatever ended before it.
TEST_F(Routines, ARoutineStartedWhereOthersEndedKeepsItsOwnLocals) {
    host->StartRoutine(Holder<4>(log, "small", 1), "small");
    host->StartRoutine(Holder<300>(log, "large", 2));
    host->StartRoutine(Holder<2000>(log, "huge", 3));
    // Ends a small routine while the larger ones still wait, just before routines of the same and
    // of a slightly larger size start. Each has its own tag, so any overlap would show as ":lost".
    host->StopRoutine("small");
    host->StartRoutine(Holder<4>(log, "again", 4));
    host->StartRoutine(Holder<6>(log, "beside", 5));
    Frames(3);
    host->StartRoutine(Holder<300>(log, "next", 6));
    host->StartRoutine(Holder<2000>(log, "last", 7));
    Frames(3);
    EXPECT_EQ(log, (std::vector<std::string>{"large:kept", "huge:kept", "again:kept", "beside:kept", "next:kept", "last:kept"}));
    EXPECT_EQ(engine.Routines().Count(), 0u);
}

}  // namespace

namespace {

class Stepper : public engine::Component {
public:
    int steps = 0;
    float fixedDelta = 0, frameDelta = 0;
    void FixedUpdate() override {
        ++steps;
        fixedDelta = engine::Time::DeltaTime();
    }
    void Update() override { frameDelta = engine::Time::DeltaTime(); }
};

TEST(FixedSteps, RunOnGameTimeAtTheFixedStepAndStandStillAtTimeScaleZero) {
    engine::Engine engine;
    auto* s = engine::GameObject::Create("s")->AddComponent<Stepper>();
    engine::Time::SetFixedDeltaTime(0.02f);
    engine.Step(0.04f);  // fixed steps come before Start, so the first frame's pass it by
    EXPECT_EQ(s->steps, 0);
    for (int i = 0; i < 10; ++i) engine.Step(0.05f);  // 0.5 s
    // A frame of 0.05 s is two and a half steps, so the remainder has to carry over: 0.5 / 0.02 =
    // 25, where dropping it would give 20.
    EXPECT_EQ(s->steps, 25);
    engine::Time::SetTimeScale(0);
    for (int i = 0; i < 10; ++i) engine.Step(0.05f);
    EXPECT_EQ(s->steps, 25);
    engine::Time::SetTimeScale(0.5f);
    for (int i = 0; i < 8; ++i) engine.Step(0.05f);  // 0.2 s of game time
    EXPECT_EQ(s->steps, 35);
    EXPECT_EQ(s->fixedDelta, 0.02f) << "a fixed step reads the step";
    EXPECT_EQ(s->frameDelta, 0.025f) << "Update reads the frame's game seconds";
    // At half speed the stall is 5 s of game time, which would be 250 steps without the limit.
    engine.Step(10.0f);  // a long stall runs a bounded number of steps
    EXPECT_EQ(s->steps, 35 + engine.maxFixedStepsPerFrame);
}

}  // namespace
