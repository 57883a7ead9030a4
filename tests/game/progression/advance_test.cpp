/*
 * Plays the stage flow in a FlowScene: a test starts a stage, empties its enemy group or presses
 * the skip key, lets time run and checks what has changed by then. Two copies of the progress
 * matter: the live values in scene.save, which change as soon as a group is cleared, and the
 * stored ones from FlowScene::Record(), which follow once the next stage is set up. Stages are
 * left by a run to the next position, by a faded area change or, at the last one, by a final
 * panel. The checks depend on elapsed time, so the Run calls add up and their order matters.
 */
#include "game/player/Player.h"

#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/services/Advertising.h"
#include "engine/services/LocalAdProvider.h"
#include "engine/core/Transform.h"
#include "tests/support/FlowScene.h"
#include "tests/support/LogCapture.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <limits>
#include <set>

using test::FlowScene;
using test::SameTurn;

namespace {

// Positions reached by a timed move carry float rounding, so anything under a thousandth of a unit
// apart counts as equal.
bool Near(const glm::vec3& a, const glm::vec3& b) { return glm::distance(a, b) < 1e-3f; }

}  // namespace

TEST(Advance, ClearingStageZeroRunsToStageOneAndSavesIt) {
    FlowScene scene;
    // The 40 is the time spent in this stage: added to the total of 100 it gives the 140 expected
    // below, just as 5 + 2 headshots give 7.
    scene.StartAt(0, 40);
    game::SaveManager& save = *scene.save;
    save.totalPlayTime = 100;
    save.totalHeadshot = 5;
    scene.tally->headShotCount = 2;
    scene.ui->dodgeABullet->SetActive(true);
    scene.ui->destroyDesc->SetActive(true);
    scene.ui->changeWeaponDesc->SetActive(true);  // a bazooka picked up, no weapon chosen since
    scene.Cover(0).SetActive(false);  // taken down while the player fought there
    // Guards the later check: touchUp has to start false for its being true after the clear to
    // prove anything.
    ASSERT_FALSE(save.touchUp);

    scene.ClearGroup();
    // No time has run since ClearGroup, so everything checked up to the next Run has to happen
    // within the clear itself.
    EXPECT_EQ(scene.Events("stage0_clear"), 1);
    EXPECT_EQ(save.totalPlayTime, 140);
    EXPECT_EQ(save.totalHeadshot, 7);
    EXPECT_TRUE(save.touchUp);
    EXPECT_FALSE(scene.ui->dodgeABullet->ActiveSelf());
    EXPECT_FALSE(scene.ui->destroyDesc->ActiveSelf());
    EXPECT_FALSE(scene.ui->changeWeaponDesc->ActiveSelf()) << "the change-weapon hint stays with its stage";
    EXPECT_TRUE(scene.player->moving);
    EXPECT_TRUE(scene.resultObj->ActiveSelf());
    EXPECT_FALSE(scene.ui->actionImg->ActiveSelf());
    EXPECT_FALSE(scene.ui->zoomIcon->ActiveSelf());
    EXPECT_FALSE(scene.counter->gameObject().ActiveSelf());
    EXPECT_FLOAT_EQ(scene.brain->defaultBlend.time, 0.25f);
    EXPECT_EQ(save.stage, 0) << "the index moves on after 0.25 s";

    scene.Run(0.25f);
    EXPECT_EQ(save.stage, 1);
    EXPECT_TRUE(scene.StageCam(1).ActiveSelf());
    EXPECT_TRUE(scene.Cover(0).ActiveSelf());
    EXPECT_FLOAT_EQ(scene.brain->defaultBlend.time, FlowScene::RunTimeOf(0)) << "the blend takes the cleared stage's run time";
    EXPECT_TRUE(Near(scene.player->transform().Position(), FlowScene::PositionOf(0)));

    // Once the index has moved on, the player waits a second before running. The run lasts the run
    // time of the stage being entered, whereas the camera blend above took that of the stage just
    // cleared.
    scene.Run(1);
    scene.Run(FlowScene::RunTimeOf(1) / 2);
    // InSine covers 1 - cos(45°), about 0.29 of the way, at half the time. A linear move would be
    // at the halfway mark, which the upper bound excludes.
    const float halfway = glm::distance(scene.player->transform().Position(), FlowScene::PositionOf(0));
    EXPECT_GT(halfway, 0.5f);
    EXPECT_LT(halfway, 5) << "InSine: less than half the way at half the time";
    EXPECT_TRUE(scene.player->moving);

    scene.Run(FlowScene::RunTimeOf(1) / 2);
    EXPECT_TRUE(Near(scene.player->transform().Position(), FlowScene::PositionOf(1)));
    EXPECT_TRUE(SameTurn(scene.player->transform().Rotation(), FlowScene::FacingOf(1)));
    EXPECT_FALSE(scene.player->moving);
    EXPECT_TRUE(scene.ui->actionImg->ActiveSelf());
    EXPECT_EQ(FlowScene::Record().stage, 0) << "the new stage is set up 0.1 s after arriving";

    // Passes the 0.1 s setup delay with 0.025 s to spare.
    scene.Run(0.125f);
    const FlowScene::Stored stored = FlowScene::Record();
    EXPECT_EQ(stored.stage, 1);
    EXPECT_TRUE(stored.touchUp);
    EXPECT_EQ(stored.totalPlayTime, 140);
    EXPECT_EQ(stored.totalHeadshot, 7);
    // The stage time is already in the total, so it restarts from zero; left standing, it would be
    // counted again at the next clear.
    EXPECT_EQ(save.timer, 0);
    EXPECT_EQ(scene.tally->killCount, 0);
    EXPECT_EQ(scene.tally->headShotCount, 0);
    EXPECT_EQ(scene.counter->text, "ENEMY  3 / 3");
    EXPECT_FALSE(scene.Group(1).ActiveSelf()) << "waits behind the result screen";
    EXPECT_TRUE(scene.ui->zoomIcon->ActiveSelf());
    EXPECT_TRUE(scene.shadowDesc->ActiveSelf()) << "the hint of stage 1";
    EXPECT_EQ(scene.aimCam->follow.Get(), &scene.StageCam(1));
    EXPECT_FLOAT_EQ(scene.aimBody->cameraDistance, -float(FlowScene::ZoomOf(1)));
    EXPECT_FLOAT_EQ(scene.brain->defaultBlend.time, 0.25f);
    EXPECT_FLOAT_EQ(scene.player->rotY, FlowScene::FacingOf(1).y);
    // The title counts from one while the index counts from zero.
    EXPECT_EQ(scene.ui->stageText->text, "Stage 2");
}

TEST(Advance, EachStageLeavesByARunAnAreaChangeOrTheFinalClearPanel) {
    // Holds the index of the stage being left, so 8 stands for the passage from 8 to 9.
    const std::set<int> areaChanges = {8, 10, 13, 14, 17, 19, 20, 21};
    for (int stage = 0; stage < FlowScene::kStages; ++stage) {
        SCOPED_TRACE(stage);
        // A new scene for each stage keeps totals, events and panels of one pass out of the next.
        FlowScene scene;
        scene.StartAt(stage);
        scene.ClearGroup();
        EXPECT_EQ(scene.Events("stage" + std::to_string(stage) + "_clear"), 1);
        EXPECT_EQ(scene.ui->fadeImg->gameObject().ActiveSelf(), areaChanges.contains(stage));
        EXPECT_EQ(scene.clearPanel->ActiveSelf(), stage == FlowScene::kStages - 1);
        // Long enough for either way out: the fade back in of an area change starts at 4 s and
        // takes about one more.
        scene.Run(6);
        // The last stage has no successor and stays where it is: 21 leads to 22, 22 to 22.
        const int next = stage == FlowScene::kStages - 1 ? stage : stage + 1;
        EXPECT_EQ(scene.save->stage, next);
        EXPECT_EQ(FlowScene::Record().stage, next);
        EXPECT_TRUE(Near(scene.player->transform().Position(), FlowScene::PositionOf(next)));
        EXPECT_FALSE(scene.player->moving);
        EXPECT_EQ(scene.ui->destroyDesc->ActiveSelf(), next == 3) << "the hint of stage 3";
    }
}

TEST(Advance, TheAreaChangeAfterStageEightFadesOnRealTimeIntoTheSecondCity) {
    FlowScene scene;
    // No interstitial on the result screen: its card would hold the game in the middle of the fade.
    scene.engine.GetSystem<engine::Advertising>().Local()->SetMode(engine::LocalAdProvider::Mode::NoFill);
    scene.StartAt(8);
    // Switched on by hand so that its going off at 2 s can be seen.
    scene.Group(3).SetActive(true);
    engine::Image& fade = *scene.ui->fadeImg;
    scene.ClearGroup();
    EXPECT_TRUE(scene.resultObj->ActiveSelf());
    EXPECT_TRUE(scene.player->moving);
    EXPECT_TRUE(fade.gameObject().ActiveSelf());
    // The delays and the fade out run on real time: they go on while time stands still.
    engine::Time::SetTimeScale(0);
    // This run and the next straddle the 2 s mark: 1.984375 s is just before it, and 0.03125 s
    // more makes 2.015625 s.
    scene.Run(1.984375f);
    EXPECT_TRUE(scene.Group(3).ActiveSelf());
    scene.Run(0.03125f);
    EXPECT_FALSE(scene.Group(3).ActiveSelf()) << "the first city's groups go at 2 s";
    scene.Run(0.25f);
    EXPECT_GT(fade.Alpha(), 0.3f);
    EXPECT_LT(fade.Alpha(), 0.9f);
    EXPECT_EQ(scene.save->stage, 8) << "the relocation waits for the end of the fade";

    // Brings the total to 2.515625 s, by which the screen is fully covered. The swap of city, map,
    // crates and player position is expected only now, hidden behind the fade.
    scene.Run(0.25f);
    EXPECT_FLOAT_EQ(fade.Alpha(), 1);
    EXPECT_EQ(scene.save->stage, 9);
    EXPECT_FALSE(scene.player->moving);
    EXPECT_FALSE(scene.city1->ActiveSelf());
    EXPECT_TRUE(scene.city2->ActiveSelf());
    EXPECT_FALSE(scene.maps[0]->ActiveSelf());
    EXPECT_TRUE(scene.maps[1]->ActiveSelf());
    EXPECT_FALSE(scene.crates[0]->ActiveSelf());
    EXPECT_TRUE(scene.crates[1]->ActiveSelf());
    EXPECT_FALSE(scene.Cover(8).ActiveSelf());
    EXPECT_TRUE(scene.Cover(9).ActiveSelf());
    EXPECT_FALSE(scene.Group(8).ActiveSelf());
    EXPECT_FALSE(scene.Group(9).ActiveSelf()) << "waits behind the result screen";
    EXPECT_TRUE(scene.StageCam(9).ActiveSelf());
    EXPECT_TRUE(Near(scene.player->transform().Position(), FlowScene::PositionOf(9)));
    EXPECT_EQ(FlowScene::Record().stage, 9);
    scene.Frame();
    EXPECT_TRUE(SameTurn(scene.light->transform().Rotation(), {45.358f, -340.8f, 65.37f})) << "light 1";

    // The fade back in at 4 s runs on game time.
    scene.Run(3);
    EXPECT_FLOAT_EQ(fade.Alpha(), 1);
    EXPECT_TRUE(fade.gameObject().ActiveSelf());
    engine::Time::SetTimeScale(1);
    scene.Run(0.5f);
    EXPECT_GT(fade.Alpha(), 0);
    EXPECT_LT(fade.Alpha(), 1);
    // Makes 1.03125 s of game time since the clock restarted, enough to finish the fade, which
    // then switches its image off.
    scene.Run(0.53125f);
    EXPECT_FALSE(fade.gameObject().ActiveSelf());
}

TEST(Advance, ClearingTheLastStageOpensTheFinalClearPanelAndSavesNothing) {
    FlowScene scene;
    scene.StartAt(22, 50);
    // This and the next two lines set the opposite of what the clear should leave, so the checks
    // can't pass on starting values.
    scene.player->touch = true;
    scene.shoulderCam->SetActive(true);
    scene.ui->actionImg->SetActive(false);
    // Taken before the clear to tell the two copies apart: the live total grows by 50 while the
    // stored one must still equal this.
    const FlowScene::Stored before = FlowScene::Record();
    scene.ClearGroup();
    EXPECT_TRUE(scene.clearPanel->ActiveSelf());
    EXPECT_FALSE(scene.player->touch);
    EXPECT_FALSE(scene.shoulderCam->ActiveSelf());
    EXPECT_TRUE(scene.ui->actionImg->ActiveSelf());
    EXPECT_FALSE(scene.resultObj->ActiveSelf());
    EXPECT_EQ(scene.save->totalPlayTime, before.totalPlayTime + 50);
    // Gives any delayed step time to fire, so an unchanged index and record show that no advance
    // was under way.
    scene.Run(6);
    EXPECT_EQ(scene.save->stage, 22);
    EXPECT_EQ(FlowScene::Record().totalPlayTime, before.totalPlayTime);
    EXPECT_EQ(scene.Events("stage22_clear"), 1);
}

TEST(Advance, StageSevenFixesTheAimDistanceAndOnlyAStartThereHidesTheZoomIcon) {
    {
        FlowScene scene;
        scene.StartAt(7);
        EXPECT_FLOAT_EQ(scene.aimBody->cameraDistance, -1);
        EXPECT_FALSE(scene.ui->zoomIcon->ActiveSelf());
    }
    // The same stage reached by a run from stage 6: the aim distance is fixed as before, but the
    // zoom icon stays on.
    FlowScene scene;
    scene.StartAt(6);
    EXPECT_FLOAT_EQ(scene.aimBody->cameraDistance, scene.save->zoom);
    scene.ClearGroup();
    scene.Run(6);
    ASSERT_EQ(scene.save->stage, 7);
    EXPECT_FLOAT_EQ(scene.aimBody->cameraDistance, -1);
    EXPECT_TRUE(scene.ui->zoomIcon->ActiveSelf());
}

// Which stage is fought from a fixed view is its stage file's: the world's "fixedAim".
TEST(Advance, AStageWhoseWorldFixesTheAimFixesItWhereverItIsAndStageSevenWithoutItZooms) {
    for (const auto& [stage, fixed] : {std::pair{2, true}, {7, false}}) {
        SCOPED_TRACE(stage);
        FlowScene scene;
        // Clears the flag everywhere first, so the stage under test is the only one that can have
        // it. It has to be in place before StartAt sets the stage up.
        for (auto& world : scene.save->stageWorlds) world.fixedAim = false;
        scene.save->stageWorlds[size_t(stage)].fixedAim = fixed;
        scene.StartAt(stage);
        EXPECT_FLOAT_EQ(scene.aimBody->cameraDistance, fixed ? -1 : scene.save->zoom);
        EXPECT_EQ(scene.ui->zoomIcon->ActiveSelf(), !fixed);
    }
}

TEST(Advance, TheStageTitleGrowsForAQuarterSecondAndShrinksThreeSecondsLaterOnRealTime) {
    {
        FlowScene scene;
        scene.StartAt(0);
        EXPECT_EQ(scene.ui->stageText->text, "Stage 1");
        engine::Transform& title = scene.ui->stageText->transform();
        scene.Run(0.25f);
        EXPECT_FLOAT_EQ(title.LocalScale().y, 1);
        // Reaches 2.95 s, and the next run 3.25 s, so the title must start shrinking and be gone
        // between the two.
        scene.Run(2.7f);
        EXPECT_FLOAT_EQ(title.LocalScale().y, 1) << "still shown just before 3 s";
        scene.Run(0.3f);
        EXPECT_FLOAT_EQ(title.LocalScale().y, 0);
    }
    FlowScene last;
    last.StartAt(22);
    EXPECT_EQ(last.ui->stageText->text, "Stage 23");
}

TEST(Advance, AMissingPerStageEntryIsLoggedOnceAndTheRunGoesOn) {
    FlowScene scene;
    // Five entries cover stages 0 to 4, so the start at stage 4 is still complete and stage 5 is
    // the first without a run time or zoom value.
    scene.rotation->camMoveTime.resize(5);
    scene.rotation->zoomValue.resize(5);
    scene.StartAt(4);
    // Created after the start, so the counts cover the advance alone.
    test::LogCapture log;
    scene.ClearGroup();
    scene.Run(2);
    EXPECT_EQ(scene.save->stage, 5);
    EXPECT_TRUE(Near(scene.player->transform().Position(), FlowScene::PositionOf(5))) << "a run of no time";
    EXPECT_EQ(log.Count({"player", "run time", "stage 5"}), 1);
    EXPECT_EQ(log.Count({"player", "zoom value", "stage 5"}), 1);
    EXPECT_EQ(FlowScene::Record().stage, 5);
}

TEST(Advance, TheNKeySkipsThePositionAsAClearedGroupDoes) {
    FlowScene scene;
    scene.StartAt(2, 10);
    engine::InputSystem::Get().QueueKey(engine::Key::N, true);
    // The extra sixtieth of a second leaves room for the queued key to be read before the 0.25 s
    // wait for the index begins.
    scene.Run(0.25f + 1.0f / 60);
    EXPECT_EQ(scene.Events("stage2_clear"), 1);
    EXPECT_EQ(scene.save->stage, 3);
    EXPECT_TRUE(scene.player->moving);
}

// A run's totals that would pass the largest count stop there rather than wrap round to negative
// values that the save would keep.
TEST(Advance, RunTotalsStopAtTheLargestCount) {
    constexpr int kMost = std::numeric_limits<int>::max();
    FlowScene scene;
    scene.StartAt(5, 40);
    // Adding the 40 of this stage would pass the limit by 30, and the 3 headshots on the next
    // total would pass it by 2. Signed overflow is undefined in C++, so the sum has to be limited
    // before it is formed.
    scene.save->totalPlayTime = kMost - 10;
    scene.save->totalHeadshot = kMost - 1;
    scene.tally->headShotCount = 3;
    scene.ClearGroup();
    EXPECT_EQ(scene.save->totalPlayTime, kMost);
    EXPECT_EQ(scene.save->totalHeadshot, kMost);
    scene.Run(4);
    // Confirms that the record was written after the advance; otherwise the two checks below would
    // read totals from before the clear.
    ASSERT_EQ(FlowScene::Record().stage, 6);
    EXPECT_EQ(FlowScene::Record().totalPlayTime, kMost);
    EXPECT_EQ(FlowScene::Record().totalHeadshot, kMost);
}
