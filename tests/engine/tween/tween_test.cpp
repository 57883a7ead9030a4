/*
 * Runs tweens on a real Engine with frame lengths chosen by the test, then checks the values they
 * write, their callbacks and whether their handles are still active. A test starts its tweens,
 * advances the engine through Frames and reads the results straight afterwards, since the steps
 * run inside that call. Setters and callbacks are chained on the handle before the first frame, so
 * they are in place when the tween is first stepped. The last test runs with no engine at all.
 */
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace engine;

namespace {

class Tweens : public ::testing::Test {
protected:
    // With the default step, ten frames make one second, which is the duration of many tweens
    // here.
    void Frames(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i) engine.Step(dt);
    }
    // Members are initialised in declaration order, so the engine exists by the time
    // GameObject::Create runs for `object`. Keep it first.
    Engine engine;
    GameObject* object = GameObject::Create("o");
};

TEST_F(Tweens, AMoveReachesItsTargetAtTheDurationAndCompletesOnce) {
    int completed = 0, steps = 0;
    Tween t = Tween::Move(object->transform, {10, 0, 0}, 1.0f).SetEase(Ease::Linear).OnUpdate([&] { ++steps; }).OnComplete([&] {
        ++completed;
    });
    Frames(5);
    EXPECT_NEAR(object->transform.Position().x, 5, 1e-4);
    EXPECT_TRUE(t.IsActive());
    Frames(5);
    // Compared exactly because the last step must land on the target itself, whatever rounding ten
    // steps of 0.1 bring.
    EXPECT_EQ(object->transform.Position().x, 10);
    EXPECT_EQ(completed, 1);
    // The update callback runs once per frame, including the frame that completes the tween.
    EXPECT_EQ(steps, 10);
    EXPECT_FALSE(t.IsActive());
    Frames(3);
    EXPECT_EQ(completed, 1);
}

TEST_F(Tweens, TheDefaultEaseIsOutQuad) {
    Tween::LocalMoveY(object->transform, 1, 1.0f);
    Frames(5);
    // OutQuad halfway is 1 - (1 - 0.5)^2 = 0.75; a linear default would give 0.5.
    EXPECT_NEAR(object->transform.LocalPosition().y, 0.75f, 1e-4);
}

TEST_F(Tweens, GameTimeTweensFreezeAtTimeScaleZeroWhileRealTimeOnesAndDelayedCallsGoOn) {
    float game = 0, real = 0;
    int called = 0;
    Tween::Value(0, 1, 1, [&](float v) { game = v; }).SetEase(Ease::Linear);
    Tween::Value(0, 1, 1, [&](float v) { real = v; }).SetEase(Ease::Linear).SetRealTime();
    // No SetRealTime here: a delayed call runs on real time unless told otherwise, so it fires
    // although the time scale is 0.
    Tween::DelayedCall(0.5f, [&] { ++called; });
    Time::SetTimeScale(0);
    Frames(5);
    EXPECT_EQ(game, 0);
    EXPECT_NEAR(real, 0.5f, 1e-4);
    EXPECT_EQ(called, 1);

    int gameCall = 0;
    Tween::DelayedCall(0.1f, [&] { ++gameCall; }).SetRealTime(false);
    Frames(5);
    EXPECT_EQ(gameCall, 0) << "a delayed call on game time waits for the clock";
    Time::SetTimeScale(1);
    Frames(1);
    EXPECT_EQ(gameCall, 1);
}

TEST_F(Tweens, KillingByHandleOrTargetNeverCompletes) {
    int completed = 0;
    // The tweens are created on a transform, yet Tween::Kill below finds them by the GameObject
    // that owns it.
    Tween a = Tween::Scale(object->transform, 2.0f, 1).OnComplete([&] { ++completed; });
    Tween b = Tween::Rotate(object->transform, {0, 90, 0}, 1).OnComplete([&] { ++completed; });
    GameObject* other = GameObject::Create("other");
    Tween c = Tween::MoveX(other->transform, 3, 1).OnComplete([&] { ++completed; });
    Frames(2);
    // Killed through its handle first, so the kill by target that follows must not count it again.
    a.Kill();
    EXPECT_FALSE(a.IsActive());
    EXPECT_EQ(Tween::Kill(object), 1) << "only b is left on the object";
    EXPECT_FALSE(b.IsActive());
    // Two seconds is twice the duration, so a tween that had survived its kill would complete and
    // raise the count.
    Frames(20);
    EXPECT_EQ(completed, 1) << "only the other object's tween completed";
    EXPECT_FALSE(c.IsActive());
    a.Kill();  // killing a dead tween is harmless
}

TEST_F(Tweens, AFinishedTweensHandleLeavesTheTweenThatReusesItsSlotAlone) {
    // Shorter than one 0.1 s frame, so a single step finishes it and leaves `done` stale.
    Tween done = Tween::DelayedCall(0.05f, [] {});
    Frames(1);
    ASSERT_FALSE(done.IsActive());
    float v = 0;
    Tween next = Tween::Value(0, 1, 1, [&](float x) { v = x; });
    // If these calls reached `next`, the 5 s delay would keep v at 0 through the ten frames below
    // and a completion would run FAIL.
    done.SetEase(Ease::Linear).SetDelay(5).OnComplete([] { FAIL() << "set through a stale handle"; });
    done.Kill();
    EXPECT_FALSE(done.IsActive());
    EXPECT_TRUE(next.IsActive());
    Frames(10);
    EXPECT_FLOAT_EQ(v, 1) << "the new tween kept its own ease and no delay";
    EXPECT_FALSE(next.IsActive());
}

TEST_F(Tweens, ATweenWhoseTargetIsDestroyedDiesQuietly) {
    int completed = 0;
    Tween t = Tween::LocalMove(object->transform, {1, 1, 1}, 1).OnComplete([&] { ++completed; });
    Object::Destroy(object);
    // Runs well past the one-second duration, to show that the completion callback is dropped and
    // not merely postponed.
    Frames(20);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(completed, 0);
}

TEST_F(Tweens, YoyoLoopsPlayEverySecondLoopBackwards) {
    float v = -1;
    int completed = 0;
    // Values run 0 to 10, back to 0, then to 10 again. At 1.2 s the second loop is 0.2 s into its
    // way back, hence 10 - 2 = 8.
    Tween::Value(0, 10, 1, [&](float x) { v = x; }).SetEase(Ease::Linear).SetLoops(3, Tween::LoopType::Yoyo).OnComplete([&] {
        ++completed;
    });
    Frames(5);
    EXPECT_NEAR(v, 5, 1e-3);
    Frames(7);  // 1.2 s: on the way back
    EXPECT_NEAR(v, 8, 1e-3);
    Frames(18);  // 3.0 s: the third loop ends forward
    EXPECT_NEAR(v, 10, 1e-3);
    EXPECT_EQ(completed, 1);

    float w = 0;
    // A loop count of -1 never ends: the 100 frames cover 10 s, or 20 loops of half a second, and
    // only Kill stops it.
    Tween endless = Tween::Value(0, 1, 0.5f, [&](float x) { w = x; }).SetLoops(-1, Tween::LoopType::Yoyo);
    Frames(100);
    EXPECT_TRUE(endless.IsActive());
    endless.Kill();
}

TEST_F(Tweens, ADelayHoldsTheStartAndTheStartValueIsReadWhenItStarts) {
    object->transform.SetLocalPosition({0, 0, 0});
    Tween::LocalMoveX(object->transform, 10, 1).SetEase(Ease::Linear).SetDelay(0.5f);
    object->transform.SetLocalPosition({4, 0, 0});  // moved before the tween starts
    Frames(5);
    EXPECT_EQ(object->transform.LocalPosition().x, 4);
    Frames(5);  // 0.5 s of the tween
    // Halfway from 4 to 10 is 7. A start value read at creation would have been 0 and given 5.
    EXPECT_NEAR(object->transform.LocalPosition().x, 7, 1e-3);
}

TEST_F(Tweens, TextRevealsLeftToRightWithDigitsForTheRestAndKeepsTagsWhole) {
    std::string shown = "old";
    auto set = [&](const std::string& s) { shown = s; };
    Random::Seed(7);
    Tween::Text(nullptr, set, "<color=#FF0000>1234</color>", 1, true, Tween::Scramble::Numerals).SetEase(Ease::Linear);
    Frames(5);
    // Halfway, two of the four characters are revealed: 15 bytes of tag, "12" and two random
    // digits make 19. The tag does not count towards the progress, and the closing tag is not
    // there yet.
    ASSERT_EQ(shown.size(), std::string("<color=#FF0000>12").size() + 2);
    EXPECT_EQ(shown.substr(0, 17), "<color=#FF0000>12");
    EXPECT_TRUE(isdigit(shown[17]) && isdigit(shown[18])) << shown;
    Frames(5);
    EXPECT_EQ(shown, "<color=#FF0000>1234</color>");

    shown = "abcd";
    Tween::Text([&] { return shown; }, set, "wxyz", 1).SetEase(Ease::Linear);
    Frames(5);
    EXPECT_EQ(shown, "wxcd") << "without scramble the old text fills the rest";
    Frames(5);  // that tween ends

    shown = "ab다라";
    // Two new syllables replace the first two old characters, "ab". Each syllable takes three
    // bytes, so counting bytes would cut one in the middle.
    Tween::Text([&] { return shown; }, set, "가나cd", 1).SetEase(Ease::Linear);
    Frames(5);
    EXPECT_EQ(shown, "가나다라") << "a character is its whole UTF-8 sequence, in the new text and the old";
}

// A huge step can span more loops than an int can count: 1e30 s at 0.1 s a loop is about 1e31.
// Walking through them one by one would not return, so the position has to be computed directly.
TEST_F(Tweens, ASingleHugeOrInfiniteStepCountsItsLoopsAndReturns) {
    constexpr float kHuge = 1e30f, kInfinite = std::numeric_limits<float>::infinity();
    constexpr int kMostLoops = std::numeric_limits<int>::max();
    struct Case {
        const char* name;
        float duration;
        int loops;
        Tween::LoopType type;
        float step;
        bool completes;
        float value;  // NAN: any finite value the tween can show
    } cases[] = {
        {"endless restart, huge step", 0.1f, -1, Tween::LoopType::Restart, kHuge, false, NAN},
        {"endless yoyo of a microsecond, huge step", 1e-6f, -1, Tween::LoopType::Yoyo, kHuge, false, NAN},
        {"endless incremental, infinite step", 0.5f, -1, Tween::LoopType::Incremental, kInfinite, false, NAN},
        {"endless yoyo, three loops and a quarter: on the way back", 1, -1, Tween::LoopType::Yoyo, 3.25f, false, 7.5f},
        {"the most loops an int holds, huge step", 0.5f, kMostLoops, Tween::LoopType::Restart, kHuge, true, 10},
        {"five yoyo loops, infinite step: ends forward", 0.5f, 5, Tween::LoopType::Yoyo, kInfinite, true, 10},
    };
    // For the 3.25 s yoyo case, three one-second loops are done and the fourth runs backwards, a
    // quarter of the way in: 10 - 2.5 = 7.5. An odd number of yoyo loops, such as five, ends at
    // 10.
    for (const Case& c : cases) {
        float v = NAN;
        int completed = 0;
        Tween t = Tween::Value(0, 10, c.duration, [&](float x) { v = x; })
                      .SetEase(Ease::Linear)
                      .SetLoops(c.loops, c.type)
                      .OnComplete([&] { ++completed; });
        Frames(1, c.step);
        EXPECT_EQ(completed, c.completes ? 1 : 0) << c.name;
        EXPECT_EQ(t.IsActive(), !c.completes) << c.name;
        if (std::isnan(c.value)) {
            EXPECT_TRUE(std::isfinite(v)) << c.name << ": " << v;
        } else {
            EXPECT_NEAR(v, c.value, 1e-3) << c.name;
        }
        Frames(1, 0.01f);  // and it goes on stepping normally
        EXPECT_TRUE(std::isfinite(v)) << c.name;
        // The callbacks hold references to this iteration's `v` and `completed`, so an endless
        // tween left alive would write to dead variables in the next iteration.
        Tween::KillAll();
    }
}

TEST_F(Tweens, CallbacksMayStartAndKillTweensMidStep) {
    int second = 0;
    Tween chained;
    // The callback both adds and removes tweens while the engine is still stepping, so the step
    // must cope with the set changing under it, including the running tween itself.
    Tween::DelayedCall(0.1f, [&] {
        chained = Tween::DelayedCall(0.1f, [&] { ++second; });
        Tween::KillAll();  // kills the new one and this one; neither completes afterwards
    });
    Frames(5);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(Tween::ActiveCount(), 0);
}

// A plain TEST, as the fixture would create an engine. The suite needs its own name because gtest
// does not allow TEST and TEST_F to share one.
TEST(TweensWithoutAnEngine, AreInertAndEachSaysSoInOneLine) {
    test::LogCapture log;
    int called = 0;
    Tween t = Tween::Value(0, 1, 1, [&](float) { ++called; }).SetEase(Ease::Linear).SetLoops(2).OnComplete([&] { ++called; });
    EXPECT_FALSE(t.IsActive());
    t.Kill();
    Tween::DelayedCall(0, [&] { ++called; });
    EXPECT_EQ(Tween::ActiveCount(), 0);
    EXPECT_EQ(called, 0);
    // One line for each of the two creations; the chained setters, Kill and ActiveCount add none.
    EXPECT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(log.Count({"tween: ", "no engine"}), 2);
}

}  // namespace
