// The interface demo in a window: a mouse drag pushed into the window's SDL event queue goes the
// whole way a player's would (SDL → SdlInput → InputSystem → EventSystem → the carousel) and moves
// the stage carousel exactly as the headless runner's scripted finger does.

#include "app/runner/HeadlessRunner.h"
#include "engine/core/GameObject.h"
#include "engine/core/Value.h"
#include "engine/platform/SdlWindow.h"
#include "engine/ui/ScenarioInput.h"
#include "tests/support/OffscreenWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

/// One frame of a hand's path: pressed at, moved to or lifted at a point (pixels from the lower-left).
struct Move {
    int frame;
    enum { Down, To, Up } what;
    glm::vec2 at;
};

/// A drag to the right from the screen's centre, held a moment, then a longer one to the left.
std::vector<Move> TwoDrags() {
    std::vector<Move> path{{10, Move::Down, {640, 360}}};
    for (int i = 1; i <= 12; ++i) path.push_back({10 + i, Move::To, {640 + 25.0f * float(i), 360 + 2.0f * float(i)}});
    path.push_back({30, Move::Up, {940, 384}});
    path.push_back({45, Move::Down, {900, 360}});
    for (int i = 1; i <= 20; ++i) path.push_back({45 + i, Move::To, {900 - 30.0f * float(i), 360}});
    path.push_back({75, Move::Up, {300, 360}});
    return path;
}

/// Plays the path with a finger (the scenario's steps) or the mouse (SDL events) and records the
/// carousel content's x after each frame.
class DragDriver final : public test::WindowHand {
public:
    enum class Hand { Finger, Mouse };
    DragDriver(engine::SdlWindow& window, Hand hand, std::vector<Move> path)
        : WindowHand(window), hand_(hand), path_(std::move(path)), mouse_(window) {}

    void Act(int64_t frame) override {
        for (const Move& m : path_)
            if (m.frame == frame) hand_ == Hand::Finger ? Finger(m) : Mouse(m);
    }
    bool EndFrame(int64_t, std::string& error) override {
        engine::GameObject* content = engine::GameObject::Find("/Canvas/Stages/Content");
        if (!content) return (error = "the demo has no carousel content"), false;
        trace.push_back(content->transform.LocalPosition().x);
        return true;
    }

    std::vector<float> trace;
    std::string error;

private:
    void Finger(const Move& m) {
        const engine::Value step(engine::Value::Object{{"position", engine::Value::Array{m.at.x, m.at.y}}});
        const engine::Value to(engine::Value::Object{{"to", engine::Value::Array{m.at.x, m.at.y}}});
        const bool ok = m.what == Move::Down ? engine::ScenarioInput::Touch(step, error)
                      : m.what == Move::To   ? engine::ScenarioInput::Drag(to, error)
                                             : engine::ScenarioInput::Release(step, error);
        EXPECT_TRUE(ok) << error;
    }
    void Mouse(const Move& m) {
        // SDL counts window points from the top-left.
        const int x = int(std::lround(m.at.x)), y = test::kWindowHeight - int(std::lround(m.at.y));
        m.what == Move::Down ? mouse_.Press(x, y) : m.what == Move::To ? mouse_.MoveTo(x, y) : mouse_.Release(x, y);
    }

    Hand hand_;
    std::vector<Move> path_;
    test::SdlMouse mouse_;
};

std::vector<float> Play(engine::SdlWindow& window, DragDriver::Hand hand) {
    app::RunOptions options;
    options.buildList = {std::string(FL_SOURCE_DIR) + "/content/scenes/ui_demo.json"};
    options.frames = 120;
    options.quiet = true;
    DragDriver driver(window, hand, TwoDrags());
    const app::RunResult result = app::RunGame(options, driver);
    EXPECT_TRUE(result.ok) << result.error;
    return driver.trace;
}

TEST(UiDemoInAWindow, AMouseDragMovesTheCarouselAsAFingerDoes) {
    app::RegisterRunnerTypes();
    engine::SdlWindow window;
    const engine::Status opened = test::OpenOffscreenWindow(window);
    ASSERT_TRUE(opened) << opened.Message();

    const std::vector<float> finger = Play(window, DragDriver::Hand::Finger);
    const std::vector<float> mouse = Play(window, DragDriver::Hand::Mouse);
    ASSERT_EQ(finger.size(), 120u);
    ASSERT_EQ(mouse.size(), finger.size());

    // The finger's run itself: held to the right past the left limit, snapped back to it on
    // release, then dragged a page and more to the left.
    const float start = finger[8];
    EXPECT_GT(finger[28], start + 150) << "held to the right";
    EXPECT_LT(finger[100], start - 200) << "dragged to the left";

    // The mouse's, frame by frame, within a pixel's rounding.
    for (size_t i = 0; i < finger.size(); ++i) EXPECT_NEAR(mouse[i], finger[i], 1.0f) << "after frame " << i + 1;
    window.Close();
}

}  // namespace
