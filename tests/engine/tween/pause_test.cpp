// The engine's pause: a menu or a window out of focus stops every clock, real time included, and the
// game goes on from where it stood, with the time scale the game had set.
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/tween/Tween.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class Pause : public ::testing::Test {
protected:
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Step(0.1f);
    }
    Engine engine;
    InputSystem& input = InputSystem::Get();
};

// The game's own stops: the finishing shot's slow motion (0.1, tweened back to 1 on real time),
// the warning hint's stop (0, with real-time delayed calls still due).
struct Moment {
    const char* name;
    float scale;
};

TEST_F(Pause, LosingTheFocusStopsGameAndRealTimeAndRegainingItResumesWithTheGamesOwnTimeScale) {
    for (const Moment m : {Moment{"slow motion", 0.1f}, Moment{"warning hint", 0.0f}, Moment{"play", 1.0f}}) {
        SCOPED_TRACE(m.name);
        Time::SetTimeScale(m.scale);
        // A real-time ramp of the scale, as the finishing shot's, and a real-time delayed call.
        float ramp = 0;
        int called = 0;
        Tween t = Tween::To([&] { return ramp; }, [&](float v) { ramp = v; }, 1.0f, 1.0f).SetEase(Ease::Linear).SetRealTime();
        Tween d = Tween::DelayedCall(0.35f, [&] { ++called; }).SetRealTime();
        Frames(2);
        const float rampBefore = ramp;
        const double realBefore = Time::RealTime();

        input.QueueFocus(false);
        Frames(1);  // the frame that hears the loss still runs; the pause counts from the next
        EXPECT_TRUE(engine.Paused());
        const float rampAtPause = ramp;
        const double gameAtPause = Time::GameTime(), realAtPause = Time::RealTime();
        EXPECT_GT(realAtPause, realBefore);
        Frames(20);
        EXPECT_EQ(ramp, rampAtPause);
        EXPECT_EQ(called, 0);
        EXPECT_EQ(Time::GameTime(), gameAtPause);
        EXPECT_EQ(Time::RealTime(), realAtPause);
        EXPECT_EQ(Time::DeltaTime(), 0);
        EXPECT_EQ(Time::TimeScale(), m.scale);  // the game's value, untouched

        input.QueueFocus(true);
        Frames(1);
        EXPECT_FALSE(engine.Paused());
        Frames(1);
        EXPECT_GT(ramp, rampAtPause);
        EXPECT_EQ(called, 1);
        EXPECT_NEAR(Time::GameTime() - gameAtPause, 0.1 * m.scale, 1e-6);
        EXPECT_GE(rampAtPause, rampBefore);
        t.Kill();
        d.Kill();
    }
}

TEST_F(Pause, EachRequesterHoldsThePauseUntilItLetsGo) {
    int menu = 0, settings = 0;
    engine.Pause(&menu, true);
    engine.Pause(&menu, true);  // asking twice counts once
    engine.Pause(&settings, true);
    engine.Pause(&menu, false);
    EXPECT_TRUE(engine.Paused());
    input.QueueFocus(false);
    Frames(1);
    engine.Pause(&settings, false);
    EXPECT_TRUE(engine.Paused());  // the window is still out of focus
    input.QueueFocus(true);
    Frames(1);
    EXPECT_FALSE(engine.Paused());
}

TEST_F(Pause, AFocusLostAndRegainedInOneFrameIsSeenForAFrameAndTheRecorderHearsBoth) {
    struct Heard {
        std::vector<bool> focus;
    } heard;
    input.SetListener(
        [](void* user, const InputSystem::Event& e, std::string_view) {
            if (e.kind == InputSystem::Kind::Focus) static_cast<Heard*>(user)->focus.push_back(e.down);
        },
        &heard);
    input.QueueFocus(false);
    input.QueueFocus(true);
    Frames(1);
    EXPECT_FALSE(input.HasFocus());
    EXPECT_TRUE(engine.Paused());
    Frames(1);
    EXPECT_TRUE(input.HasFocus());
    EXPECT_FALSE(engine.Paused());
    EXPECT_EQ(heard.focus, (std::vector<bool>{false, true}));
    input.SetListener(nullptr, nullptr);
}

}  // namespace
