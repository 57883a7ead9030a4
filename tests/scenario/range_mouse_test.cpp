// The test range in a window: the mouse, through SDL's event queue, leans out on the action icon,
// turns the aim by dragging and fires on release, the whole way a player's hand goes (SDL →
// SdlInput → InputSystem → EventSystem → the icon's binding → Player).

#include "app/runner/HeadlessRunner.h"
#include "engine/core/GameObject.h"
#include "engine/platform/SdlWindow.h"
#include "game/player/Player.h"
#include "game/progression/SaveManager.h"
#include "tests/support/OffscreenWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The action icon's centre in window points (from the top-left): layout (545, -160) from the middle.
constexpr int kIconX = test::kWindowWidth / 2 + 545, kIconY = test::kWindowHeight / 2 + 160;

struct Frame {
    float rotY = 0;
    int handGunRounds = 0;
    bool aiming = false;
};

/// Presses the mouse on the icon at frame 20, drags it 200 points left over frames 40 to 59 (the
/// aim settles first), releases at frame 60; records the player after every frame.
class MouseHand final : public test::WindowHand {
public:
    explicit MouseHand(engine::SdlWindow& window) : WindowHand(window), mouse_(window) {}

    void Act(int64_t frame) override {
        if (frame == 20) mouse_.Press(kIconX, kIconY);
        if (frame >= 40 && frame < 60) mouse_.MoveTo(kIconX - 10 * int(frame - 39), kIconY);
        if (frame == 60) mouse_.Release();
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
    test::SdlMouse mouse_;
};

TEST(TestRangeInAWindow, TheMouseLeansOutAimsAndFiresOnRelease) {
    app::RegisterRunnerTypes();
    engine::SdlWindow window;
    const engine::Status opened = test::OpenOffscreenWindow(window);
    ASSERT_TRUE(opened) << opened.Message();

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
