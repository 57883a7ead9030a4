// The hints of a first game (content/scenarios/first_run.json: the tutorial, then stage 0 fought to
// its end) watched frame by frame on a 16:9 and a 4:3 screen: never more than one shown, and the one
// shown never over an enemy on screen or over the warning hanging above one.

#include "app/runner/HeadlessRunner.h"
#include "engine/camera/Camera.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/mesh/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/enemies/CommonEnemy.h"
#include "game/enemies/EnemyAttackCanvas.h"
#include "game/player/Player.h"
#include "game/ui/UIManager.h"
#include "tests/support/HudBoxes.h"
#include "tests/support/ScenarioRun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::GameObject;
using test::ScreenBox;

/// Runs at the fixed frame time on a screen of the given size and looks at each frame's hints.
class HintWatch final : public app::FrameDriver {
public:
    HintWatch(int width, int height) : width_(width), height_(height) {}

    bool Started(std::string&) override {
        // EndFrame builds its screen box from the same width_ and height_, so the hints are laid
        // out and checked in one pixel space.
        engine::Screen::SetSurface(width_, height_);  // as a window's drawable
        return true;
    }

    /// Up, and drawing: active, with a picture or text of its own switched on.
    static bool Shown(const GameObject* hint) {
        if (!hint || !hint->ActiveInHierarchy()) return false;
        std::vector<engine::Graphic*> graphics;
        hint->GetComponentsInChildren(graphics);
        // An active object whose graphics are all disabled or fully transparent does not count as
        // shown. One enabled graphic with any alpha above 0 is enough, however faint.
        for (const engine::Graphic* g : graphics)
            if (g->IsActiveAndEnabled() && g->color.a > 0) return true;
        return false;
    }

    // Returns true on every path, so a bad frame never stops the run. Frames are only tallied
    // here, and the test judges the totals once RunGame is back.
    bool EndFrame(int64_t frame, std::string&) override {
        std::vector<const GameObject*> shown;
        const game::UIManager* hud = game::UIManager::instance.Get();
        const game::Player* player = game::Player::instance.Get();
        // The hints are reached through these two objects, so a frame lacking either has nothing
        // to look at and is passed over.
        if (!hud || !player) return true;
        for (const GameObject* hint : {hud->shootenemy.Get(), hud->dodgeABullet.Get(), hud->enemyTargetTuto.Get(),
                                       hud->changeWeaponDesc.Get(), hud->destroyDesc.Get(), player->shadowDesc.Get()})
            if (Shown(hint)) shown.push_back(hint);
        // Adds one for the frame, whether two hints are up or five. It comes before the camera
        // check, so crowding is counted even in a frame without a main camera.
        if (shown.size() > 1) {
            ++crowded;
            if (crowdedAt.empty()) crowdedAt = shown[0]->Path() + " with " + shown[1]->Path();
        }
        const std::vector<engine::Transform*>& roots = engine::Engine::Get().ActiveScene().Roots();
        const engine::Camera* camera = engine::Camera::Main();
        if (shown.empty() || !camera) return true;

        std::vector<ScreenBox> fight;  // the enemies on screen and their warnings
        for (engine::Transform* root : roots) {
            std::vector<game::CommonEnemy*> enemies;
            root->gameObject().GetComponentsInChildren(enemies);
            for (const game::CommonEnemy* enemy : enemies) {
                std::vector<engine::MeshRenderer*> parts;
                enemy->gameObject().GetComponentsInChildren(parts);
                // The box spans the projected positions of the enemy's mesh parts, not their
                // vertices. Parts at or behind the camera plane (z not above 0) are left out,
                // because their projection would land at a misleading place on the screen.
                ScreenBox body;
                for (const engine::MeshRenderer* part : parts) {
                    const glm::vec3 p = camera->WorldToScreenPoint(part->transform().Position());
                    if (p.z > 0) body.Add(glm::vec2(p));
                }
                if (!body.Empty()) fight.push_back(body);
            }
            std::vector<game::EnemyAttackCanvas*> warnings;
            root->gameObject().GetComponentsInChildren(warnings);
            for (const game::EnemyAttackCanvas* warning : warnings) {
                const auto* canvas = warning->GetComponent<engine::Canvas>();
                const auto* rect = warning->GetComponent<engine::RectTransform>();
                if (!canvas || !rect) continue;
                ScreenBox box;
                const engine::UiRect r = rect->LocalRect();
                // All four corners are projected, since a rectangle standing in the world may look
                // turned or skewed on screen and two opposite corners would not bound it. Corners
                // that do not project are skipped.
                for (const glm::vec2 corner : {r.min, r.max, glm::vec2(r.min.x, r.max.y), glm::vec2(r.max.x, r.min.y)}) {
                    glm::vec2 s;
                    if (canvas->WorldToScreen(warning->transform().TransformPoint(glm::vec3(corner, 0)), s)) box.Add(s);
                }
                if (!box.Empty()) fight.push_back(box);
            }
        }
        const ScreenBox screen{{0, 0}, {float(width_), float(height_)}};
        bool onScreen = false;
        for (const ScreenBox& f : fight) onScreen = onScreen || f.Overlaps(screen);
        // Counts frames with a hint up and at least one enemy or warning box touching the screen.
        // Without it the test could pass with zero overlaps simply because there was nothing to
        // overlap.
        if (onScreen) ++watched;
        for (const GameObject* h : shown) {
            const ScreenBox hint = test::BoxOnScreen(*h);
            for (const ScreenBox& f : fight)
                if (hint.Overlaps(f)) {
                    // Counts pairs, not frames: one hint over an enemy and over its warning adds 2
                    // in a single frame.
                    ++covering;
                    if (coveringAt.empty()) coveringAt = h->Path() + " " + hint.Str() + " over " + f.Str() + " at frame " + std::to_string(frame);
                }
        }
        return true;
    }

    int crowded = 0, covering = 0, watched = 0;
    // Filled only while empty, so each keeps the first offence of the run for the failure message.
    std::string crowdedAt, coveringAt;

private:
    int width_, height_;
};

TEST(HintsInPlay, OneAtATimeAndNoneOverTheEnemiesOrTheirWarningsThroughTheTutorialAndStageZero) {
    struct Size {
        int width, height;
    };
    for (const Size size : {Size{1280, 720}, Size{800, 600}}) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        // Runs once for each screen size, so registration has to tolerate being repeated.
        app::RegisterRunnerTypes();
        test::TempFolder data("fl_hints_in_play");
        app::RunOptions options;
        options.buildList = test::LoadingThenGameScene();
        options.scenarioFile = test::kContentFolder + "/scenarios/first_run.json";
        options.contentFolder = test::kContentFolder;
        options.quiet = true;
        const std::string previousData = engine::Application::DataPath();
        engine::Application::SetDataPath(data.Path());
        HintWatch watch(size.width, size.height);
        const app::RunResult result = app::RunGame(options, watch);
        // Put back before the ASSERT below, which leaves the test at once on failure. Restoring
        // later would let a failed run leave the data path pointing at this test's folder for the
        // tests that follow.
        engine::Application::SetDataPath(previousData);
        ASSERT_TRUE(result.ok) << result.error;
        EXPECT_GT(watch.watched, 60) << "frames with a hint up while the fight is on screen";
        EXPECT_EQ(watch.crowded, 0) << "frames with two hints or more, first " << watch.crowdedAt;
        EXPECT_EQ(watch.covering, 0) << "a hint over the fight, first " << watch.coveringAt;
    }
}

}  // namespace
