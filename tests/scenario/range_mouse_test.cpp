// The test range in a window: the mouse, through SDL's event queue, leans out on the action icon,
// turns the aim by dragging and fires on release, the whole way a player's hand goes (SDL →
// SdlInput → InputSystem → EventSystem → the icon's binding → Player).

#include "app/runner/HeadlessRunner.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/platform/SdlWindow.h"
#include "game/player/Player.h"
#include "game/progression/SaveManager.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int kWidth = 1280, kHeight = 720;
// The action icon's centre in window points (from the top-left): layout (545, -160) from the middle.
constexpr int kIconX = kWidth / 2 + 545, kIconY = kHeight / 2 + 160;

struct Frame {
    float rotY = 0;
    int handGunRounds = 0;
    bool aiming = false;
};

/// Presses the mouse on the icon at frame 20, drags it 200 points left over frames 40 to 59 (the
/// aim settles first), releases at frame 60; records the player after every frame.
class MouseHand final : public app::FrameDriver {
public:
    explicit MouseHand(engine::SdlWindow& window) : window_(window) {}

    bool Started(std::string&) override {
        engine::Screen::SetResolution(window_.DrawableWidth(), window_.DrawableHeight());
        return true;
    }
    bool BeginFrame(float fixedFrameTime, float& seconds) override {
        seconds = fixedFrameTime;
        ++frame_;
        if (frame_ == 20) Button(SDL_MOUSEBUTTONDOWN, kIconX, kIconY);
        if (frame_ >= 40 && frame_ < 60) Motion(kIconX - 10 * (frame_ - 39), kIconY);
        if (frame_ == 60) Button(SDL_MOUSEBUTTONUP, x_, y_);
        window_.PumpEvents();
        return true;
    }
    bool EndFrame(int64_t, std::string& error) override {
        const game::Player* player = game::Player::instance.Get();
        const game::SaveManager* save = game::SaveManager::instance.Get();
        if (!player || !save) return (error = "the range has no player or save manager"), false;
        trace.push_back({player->rotY, save->bullets[0], player->shoulderCam && player->shoulderCam->ActiveSelf()});
        return true;
    }

    std::vector<Frame> trace;

private:
    void Button(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = SDL_GetWindowID(window_.Handle());
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = x_ = x, e.button.y = y_ = y;
        EXPECT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    void Motion(int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = SDL_GetWindowID(window_.Handle());
        e.motion.state = SDL_BUTTON_LMASK;
        e.motion.x = x, e.motion.y = y;
        e.motion.xrel = x - x_, e.motion.yrel = y - y_;
        x_ = x, y_ = y;
        EXPECT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }

    engine::SdlWindow& window_;
    int64_t frame_ = 0;
    int x_ = 0, y_ = 0;
};

TEST(TestRangeInAWindow, TheMouseLeansOutAimsAndFiresOnRelease) {
    app::RegisterRunnerTypes();
    engine::SdlWindow window;
    engine::SdlWindow::Options options;
    options.width = kWidth, options.height = kHeight;
    options.offscreen = true;  // SDL's own event queue, with no display server to wait for
    options.vsync = false;
    options.resizable = false;
    std::string error;
    ASSERT_TRUE(window.Open(options, error)) << error;

    app::RunOptions run;
    run.buildList = {std::string(FL_SOURCE_DIR) + "/content/scenes/test_range.json"};
    run.contentFolder = std::string(FL_SOURCE_DIR) + "/content";
    run.frames = 90;
    run.quiet = true;
    MouseHand hand(window);
    const app::RunResult result = app::RunGame(run, hand);
    ASSERT_TRUE(result.ok) << result.error;
    ASSERT_EQ(hand.trace.size(), 90u);
    const auto& t = hand.trace;

    EXPECT_FALSE(t[18].aiming);
    EXPECT_TRUE(t[20].aiming) << "the press on the icon leans out";
    EXPECT_LT(t[59].rotY, t[38].rotY - 1) << "dragging left turns the aim left";
    EXPECT_EQ(t[58].handGunRounds, t[18].handGunRounds) << "nothing fires while held";
    EXPECT_EQ(t[60].handGunRounds, t[18].handGunRounds - 1) << "the release fires one round";
    EXPECT_TRUE(t[70].aiming) << "the aim stays a moment after the shot";
    EXPECT_FALSE(t[89].aiming) << "then the player is back in cover";
    window.Close();
}

}  // namespace
