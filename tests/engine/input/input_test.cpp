/*
 * Drives the input system by queuing raw touch, key, mouse and text events and reading the results
 * through the static Input calls. Queued events take effect only when a frame is stepped, so the
 * tests alternate between queuing, Frame and checking. A press and its release never land in the
 * same frame: the release waits for the next one, and what was queued behind it waits too. That
 * order is also what makes a recorded run replay frame by frame.
 */
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

using namespace engine;

namespace {

// GoogleTest builds a new fixture for each test, so no finger or key carries over. The engine is
// declared before the reference to the input system, because members are initialised in that order
// and Get needs the system to exist.
class InputTest : public ::testing::Test {
protected:
    void Frame() { engine.Step(1.0f / 60); }
    Engine engine;
    InputSystem& input = InputSystem::Get();
};

}  // namespace

TEST_F(InputTest, AFingerGoesThroughBeganMovedStationaryEndedAndIsGoneAfterwards) {
    input.QueueTouchDown(3, {100, 100});
    Frame();
    ASSERT_EQ(Input::TouchCount(), 1);
    // GetTouch takes a place in the list, here 0, while fingerId is the number the event came
    // with.
    EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(0));
    EXPECT_TRUE(Input::PointerDown());
    EXPECT_TRUE(Input::PointerHeld());

    input.QueueTouchMove(3, {104, 98});
    input.QueueTouchMove(3, {110, 95});  // two moves in one frame add up
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // The delta is measured from the last frame, not from the last event: (110, 95) less (100,
    // 100).
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(10, -5));
    EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(110, 95));
    EXPECT_FALSE(Input::PointerDown());
    EXPECT_TRUE(Input::PointerHeld());
    EXPECT_EQ(Input::PointerPosition(), glm::vec2(110, 95));

    // No event arrives, yet the finger is still down: it stays listed with a zero delta.
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(0));

    input.QueueTouchUp(3, {112, 95});
    Frame();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    // The release carries a position of its own, so the last frame can still move: 112 less 110.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(2, 0));
    EXPECT_TRUE(Input::PointerUp());
    // In the release frame the touch is still listed, but the pointer already counts as not held.
    EXPECT_FALSE(Input::PointerHeld());

    Frame();
    EXPECT_EQ(Input::TouchCount(), 0);
    EXPECT_FALSE(Input::PointerUp());
}

// If both events were applied in one frame, code that polls once a frame would miss the press or
// the release.
TEST_F(InputTest, ATapWithinOneFrameShowsItsPressAndItsReleaseInTwoFramesInOrder) {
    input.QueueTouchDown(0, {50, 60});
    input.QueueTouchUp(0, {50, 60});
    input.QueueKey(Key::N, true);  // queued after the release, so it waits with it
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_TRUE(Input::PointerDown());
    EXPECT_FALSE(Input::GetKeyDown(Key::N));

    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(Input::PointerUp());
    EXPECT_FALSE(Input::PointerDown());
    EXPECT_TRUE(Input::GetKeyDown(Key::N));
    // Nothing stays behind: the release and the key behind it both went into the second frame.
    EXPECT_EQ(input.PendingEvents(), 0u);

    Frame();
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(InputTest, KeysReportDownHeldAndUpAndIgnoreRepeats) {
    input.QueueKey(Key::Escape, true);
    input.QueueKey(Key::Escape, true);  // auto-repeat
    input.QueueKey(Key::Escape, false);
    Frame();
    // The back key is read from Escape. The repeated press is dropped, and the release waits for
    // the next frame, so the key still reads as held here.
    EXPECT_TRUE(Input::BackKeyDown());
    EXPECT_TRUE(Input::GetKey(Key::Escape));
    EXPECT_FALSE(Input::GetKeyUp(Key::Escape));
    Frame();
    EXPECT_FALSE(Input::BackKeyDown());
    EXPECT_FALSE(Input::GetKey(Key::Escape));
    EXPECT_TRUE(Input::GetKeyUp(Key::Escape));
    Frame();
    EXPECT_FALSE(Input::GetKeyUp(Key::Escape));
    EXPECT_FALSE(Input::GetKeyDown(Key::N));
}

TEST_F(InputTest, OnlyTheFirstFingerDrivesThePointer) {
    input.QueueTouchDown(1, {10, 10});
    Frame();
    input.QueueTouchDown(2, {500, 500});
    Frame();
    EXPECT_EQ(Input::TouchCount(), 2);
    // A second finger coming down is a new touch but not a new press of the pointer.
    EXPECT_FALSE(Input::PointerDown());
    EXPECT_EQ(Input::PointerPosition(), glm::vec2(10, 10));

    input.QueueTouchMove(2, {520, 500});
    input.QueueTouchUp(1, {10, 10});
    Frame();
    EXPECT_TRUE(Input::PointerUp());
    // Finger 2 is still at place 1, because the ended finger 1 stays listed for this frame. In the
    // next frame it is gone and finger 2 moves up to place 0.
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Moved);
    Frame();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 2);
    EXPECT_FALSE(Input::PointerHeld());  // the second finger does not take the pointer over
}

TEST_F(InputTest, AMouseMovesAndPressesThePointerWithoutTouches) {
    // No pointer is reported until a mouse or touch event has come in.
    EXPECT_FALSE(Input::PointerPresent());
    input.QueuePointerMove({200, 300});
    input.QueuePointerButton(true);
    Frame();
    EXPECT_TRUE(Input::PointerPresent());
    EXPECT_TRUE(Input::PointerDown());
    EXPECT_EQ(Input::TouchCount(), 0);
    input.QueuePointerMove({230, 290});
    Frame();
    // (230, 290) less (200, 300). The button stays down meanwhile, and the move makes no touch.
    EXPECT_EQ(Input::PointerDelta(), glm::vec2(30, -10));
    input.QueuePointerButton(false);
    Frame();
    EXPECT_TRUE(Input::PointerUp());
    EXPECT_EQ(Input::PointerDelta(), glm::vec2(0));
}

// Pieces queued before one frame are joined in order, and the next frame starts with an empty
// string.
TEST_F(InputTest, TypedTextLastsOneFrame) {
    input.QueueText("ab");
    input.QueueText("한");
    Frame();
    EXPECT_EQ(Input::InputString(), "ab한");
    Frame();
    EXPECT_EQ(Input::InputString(), "");
}

TEST_F(InputTest, TheListenerHearsEachEventInTheFrameItIsAppliedAndQueuingThemThereReplaysTheFrames) {
    // A tap, a key pressed and released, and text, all queued before one frame: each release waits
    // for a later frame, and the listener hears it there.
    struct Heard {
        uint64_t frame;
        InputSystem::Event event;
        // The listener is handed a view, so the text is copied to last beyond the call.
        std::string text;
    };
    struct State {
        bool down, up, keyDown, keyUp;
        std::string text;
        bool operator==(const State&) const = default;
    };
    // Takes what a game could read in the current frame, so a played and a replayed frame can be
    // compared as a whole.
    auto state = [] {
        return State{Input::PointerDown(), Input::PointerUp(), Input::GetKeyDown(Key::N), Input::GetKeyUp(Key::N),
                     std::string(Input::InputString())};
    };
    std::vector<Heard> heard;
    // The lambda captures nothing and reaches the vector through the user pointer, so the vector
    // must live until the listener is removed.
    input.SetListener([](void* user, const InputSystem::Event& e, std::string_view text) {
        static_cast<std::vector<Heard>*>(user)->push_back({Time::FrameCount(), e, std::string(text)});
    }, &heard);
    input.QueueTouchDown(0, {100, 100});
    input.QueueTouchUp(0, {100, 100});
    input.QueueKey(Key::N, true);
    input.QueueKey(Key::N, false);
    input.QueueText("\xed\x95\x9c");
    // The events spread over three frames; the fourth shows that the state goes quiet again
    // afterwards.
    constexpr int kFrames = 4;
    std::vector<State> played;
    for (int i = 0; i < kFrames; ++i) {
        Frame();
        played.push_back(state());
    }
    // Removed before the replay, which would otherwise add its own events to the list it is
    // reading from.
    input.SetListener(nullptr, nullptr);
    using K = InputSystem::Kind;
    ASSERT_EQ(heard.size(), 5u);
    const uint64_t first = heard[0].frame;
    // The touch release waits for the second frame and takes the key press with it. The key
    // release then has to wait for the third, and the text queued behind it follows.
    const std::vector<std::pair<K, uint64_t>> expected = {
        {K::TouchDown, first}, {K::TouchUp, first + 1}, {K::KeyEvent, first + 1}, {K::KeyEvent, first + 2}, {K::Text, first + 2}};
    for (size_t i = 0; i < heard.size(); ++i) {
        EXPECT_EQ(heard[i].event.kind, expected[i].first) << i;
        EXPECT_EQ(heard[i].frame, expected[i].second) << i;
    }
    EXPECT_EQ(heard[4].text, "\xed\x95\x9c");

    // The events queued again just before the frames they were heard in give those frames' states.
    const uint64_t replayFirst = Time::FrameCount() + 1;
    // Each event goes in just before the frame with the same distance from the start, so nothing
    // needs to wait this time and the states must match one for one.
    for (int i = 0; i < kFrames; ++i) {
        for (const Heard& h : heard)
            if (h.frame - first == uint64_t(i)) input.Queue(h.event, h.text);
        Frame();
        EXPECT_EQ(Time::FrameCount(), replayFirst + uint64_t(i));
        EXPECT_TRUE(state() == played[size_t(i)]) << "frame " << i;
    }
}

// Letter names match in either case, and "back" is a second name for Escape. An unknown name gives
// None, and "NN" is not taken for its first letter. The way back from a key gives one name, so
// Escape never returns as "back".
TEST(InputKeys, NamesMapToKeys) {
    const struct {
        const char* name;
        Key key;
    } cases[] = {{"Escape", Key::Escape}, {"back", Key::Escape}, {"N", Key::N},        {"n", Key::N},
                 {"7", Key::Num7},        {"Enter", Key::Return}, {"Backspace", Key::Backspace},
                 {"", Key::None},         {"Shift", Key::None},   {"NN", Key::None}};
    for (const auto& c : cases) EXPECT_EQ(Input::KeyFromName(c.name), c.key) << c.name;
    EXPECT_STREQ(Input::KeyName(Key::N), "N");
    EXPECT_STREQ(Input::KeyName(Key::Num7), "7");
    EXPECT_STREQ(Input::KeyName(Key::Escape), "Escape");
}

// A plain TEST without the fixture, so no Engine exists: the static calls must answer with zero,
// false or empty text.
TEST(InputWithoutSystem, ReadsAsNoInput) {
    EXPECT_EQ(Input::TouchCount(), 0);
    EXPECT_FALSE(Input::PointerHeld());
    EXPECT_FALSE(Input::GetKeyDown(Key::Escape));
    EXPECT_EQ(Input::InputString(), "");
}
