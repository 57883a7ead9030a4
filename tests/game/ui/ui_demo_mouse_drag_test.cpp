// The interface demo in a window: a mouse drag pushed into the window's SDL event queue goes the
// whole way a player's would (SDL → SdlInput → InputSystem → EventSystem → the carousel) and moves
// the stage carousel exactly as the headless runner's scripted finger does.

#include "app/runner/HeadlessRunner.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Value.h"
#include "engine/platform/SdlWindow.h"
#include "engine/ui/ScenarioInput.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1280, kHeight = 720;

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

/// Plays the path with a finger (the scenario's steps) or the mouse (SDL events), pumping the
/// window's events before every frame at the fixed frame time, and records the carousel content's
/// x after each frame.
class DragDriver final : public app::FrameDriver {
public:
    enum class Hand { Finger, Mouse };
    DragDriver(engine::SdlWindow& window, Hand hand, std::vector<Move> path) : window_(window), hand_(hand), path_(std::move(path)) {}

    bool Started(std::string&) override {
        engine::Screen::SetResolution(window_.DrawableWidth(), window_.DrawableHeight());
        return true;
    }
    bool BeginFrame(float fixedFrameTime, float& seconds) override {
        seconds = fixedFrameTime;
        ++frame_;
        for (const Move& m : path_)
            if (m.frame == frame_) hand_ == Hand::Finger ? Finger(m) : Mouse(m);
        window_.PumpEvents();
        return true;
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
        const int x = int(std::lround(m.at.x)), y = kHeight - int(std::lround(m.at.y));
        SDL_Event e{};
        if (m.what == Move::To) {
            e.type = SDL_MOUSEMOTION;
            e.motion.windowID = SDL_GetWindowID(window_.Handle());
            e.motion.state = SDL_BUTTON_LMASK;
            e.motion.x = x, e.motion.y = y;
            e.motion.xrel = x - lastX_, e.motion.yrel = y - lastY_;
        } else {
            e.type = m.what == Move::Down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            e.button.windowID = SDL_GetWindowID(window_.Handle());
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = m.what == Move::Down ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = x, e.button.y = y;
        }
        lastX_ = x, lastY_ = y;
        EXPECT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }

    engine::SdlWindow& window_;
    Hand hand_;
    std::vector<Move> path_;
    int64_t frame_ = 0;
    int lastX_ = 0, lastY_ = 0;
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
    engine::SdlWindow::Options options;
    options.width = kWidth, options.height = kHeight;
    options.offscreen = true;  // SDL's own event queue, with no display server to wait for
    options.vsync = false;
    options.resizable = false;
    std::string error;
    ASSERT_TRUE(window.Open(options, error)) << error;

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
