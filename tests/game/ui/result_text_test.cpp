/*
 * Opens, steps and closes the end-of-stage result screen in a FlowScene and checks its texts, row
 * scales, hearts, the ad and the state it leaves behind. A test picks a stage and, where it
 * matters, the timer, kills or weapon, then opens the screen directly through resultObj or by
 * clearing the group. It runs time to points around the moment a reveal step is due. Deactivating
 * resultObj closes the screen, which brings out the next group and writes the enemy counter. Each
 * case builds its own FlowScene.
 */
#include "game/ui/ResultText.h"

#include "engine/core/Time.h"
#include "engine/services/Advertising.h"
#include "engine/services/LocalAdProvider.h"
#include "tests/support/FlowScene.h"

#include <gtest/gtest.h>

using test::FlowScene;

namespace {

// The card the local ad provider has up at the moment, or null when there is none. The scene's
// engine must have an Advertising system with a local provider, as both are dereferenced directly.
const engine::LocalAdProvider::Card* AdShowing(FlowScene& scene) {
    return scene.engine.GetSystem<engine::Advertising>().Local()->Showing();
}

// A row opens by growing in y, so 0 is collapsed and 1 is fully open.
float RowHeight(const FlowScene& scene, size_t row) { return scene.result->objs[row]->transform().LocalScale().y; }

}  // namespace

// Time stands still through the reveal: its delays and tweens run on real time.
TEST(ResultScreen, TheRevealShowsTheAreaTheClearTimeTheHeadShotsAndTheHeartBonus) {
    // The bonus is 2 for a clear time up to 90 s and 1 above that, plus 1 for three head shots: 91
    // s with 3 gives 1 + 1 = 2, and 75 s with 3 gives 2 + 1 = 3. The (Great) mark ends one second
    // earlier, at 89 s, so 90 s still earns 2 without it.
    struct Case {
        int timer, headShots, hearts;
        const char* time;
        const char* kills;
        int bonus;
    };
    const Case cases[] = {
        {89, 0, 5, "1m 29s (Great)", "0  KILL", 2},
        {90, 1, 5, "1 m 30 s", "1  KILL", 2},
        {91, 2, 5, "1 m 31 s", "2  KILL", 1},
        {91, 3, 5, "1 m 31 s", "3  KILL (Perfect)", 2},
        {75, 3, 5, "1m 15s (Great)", "3  KILL (Perfect)", 3},
        {125, 0, 5, "2 m 5 s", "0  KILL", 1},
        {0, 3, 9, "0m 0s (Great)", "3  KILL (Perfect)", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timer);
        FlowScene scene;
        scene.StartAt(4, c.timer);
        scene.tally->headShotCount = c.headShots;
        // Exactly the first c.hearts hearts are lit, because the bonus is checked later by
        // counting the active ones.
        for (int i = 0; i < game::SaveManager::kMaxHearts; ++i) scene.ui->hearts[size_t(i)]->SetActive(i < c.hearts);
        game::ResultText& r = *scene.result;
        engine::Time::SetTimeScale(0);

        scene.resultObj->SetActive(true);
        EXPECT_FALSE(r.button->interactable);
        EXPECT_EQ(r.areaText->text, "Area 5");
        EXPECT_FLOAT_EQ(r.areaText->transform().LocalScale().x, 5);
        EXPECT_FLOAT_EQ(RowHeight(scene, 2), 0);
        EXPECT_FLOAT_EQ(RowHeight(scene, 3), 0);
        scene.Run(0.25f);
        EXPECT_FLOAT_EQ(r.areaText->transform().LocalScale().x, 1);
        EXPECT_FALSE(r.clearText->gameObject().ActiveSelf());
        // The extra 0.03125 s puts this and the later checks just past a half-second mark, at
        // about 0.53, 1.03, 1.53, 2.03 and 2.53 s after opening. Each then sees the step due at
        // its mark while the next one is still to come.
        scene.Run(0.28125f);
        EXPECT_TRUE(r.clearText->gameObject().ActiveSelf());
        EXPECT_FALSE(r.objs[2]->gameObject().ActiveSelf());
        scene.Run(0.5f);
        EXPECT_TRUE(r.objs[2]->gameObject().ActiveSelf());
        EXPECT_EQ(r.clearTime->text, c.time);
        scene.Run(0.5f);
        EXPECT_FLOAT_EQ(RowHeight(scene, 2), 1);
        EXPECT_EQ(r.headShotCount->text, c.kills);
        scene.Run(0.5f);
        EXPECT_EQ(r.hpbonusText->text, std::to_string(c.bonus));
        // The last case has 9 hearts and a bonus of 3, so it expects the smaller of 12 and
        // kMaxHearts.
        EXPECT_EQ(scene.ActiveHearts(), std::min(c.hearts + c.bonus, game::SaveManager::kMaxHearts));
        EXPECT_FALSE(r.button->interactable) << "not before 2.5 s";
        EXPECT_FALSE(r.continueText->ActiveSelf());
        scene.Run(0.5f);
        EXPECT_TRUE(r.button->interactable);
        EXPECT_TRUE(r.continueText->ActiveSelf());
        EXPECT_FLOAT_EQ(RowHeight(scene, 3), 1);
        EXPECT_FLOAT_EQ(RowHeight(scene, 4), 1);
    }
}

TEST(ResultScreen, TheAreaIsTheClearedStagesAndTheAdIsAskedForOnlyWhenTheStageReadAtTheEndIsTwoOrMore) {
    // Here stage is the one being cleared, and the area shown is stage + 1. Clearing 0 leaves the
    // saved stage at 1 and brings no ad; clearing 1 leaves it at 2 and does.
    struct Case {
        int stage;
        const char* area;
        bool ad;
    };
    // Clearing stage 1 runs on to stage 2 before the reveal ends.
    const Case cases[] = {{0, "Area 1", false}, {1, "Area 2", true}, {8, "Area 9", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        FlowScene scene;
        scene.StartAt(c.stage);
        scene.Run(1.5f);  // an interstitial is ready
        scene.ClearGroup();
        EXPECT_EQ(scene.result->areaText->text, c.area);
        // This check falls at 2.4375 s and the next at 2.5625 s, one on each side of the ad's
        // moment at 2.5 s.
        scene.Run(2.4375f);
        EXPECT_EQ(AdShowing(scene), nullptr);
        scene.Run(0.125f);
        EXPECT_EQ(AdShowing(scene) != nullptr, c.ad);
        EXPECT_EQ(scene.result->areaText->text, c.area);
    }
}

TEST(ResultScreen, ClosingShowsTheNextGroupAndItsCounterAndFillsTheHandGun) {
    FlowScene scene;
    scene.StartAt(3);
    // The hand gun is left short while the M4 is in hand, so the refill to 6 is seen to reach a
    // weapon that is not the current one.
    scene.save->bullets[0] = 2;
    scene.player->weapon = game::Player::Weapon::M4;
    scene.ClearGroup();
    scene.Run(4);
    ASSERT_NE(AdShowing(scene), nullptr) << "the interstitial shown at 2.5 s";
    scene.Run(2);  // the game waits for it to end
    ASSERT_EQ(AdShowing(scene), nullptr);
    ASSERT_EQ(scene.save->stage, 4);
    // Both groups are put in the opposite state to the one closing must leave, so the checks below
    // pass only if closing switches them itself.
    scene.Group(3).SetActive(true);
    scene.Group(4).SetActive(false);
    // One kill out of the next group's three makes the counter read 3 - 1 = 2.
    scene.tally->killCount = 1;
    // Emptied so that the text expected after closing has to be written anew.
    scene.bar->Button(2)->textMesh->text.clear();

    scene.resultObj->SetActive(false);
    game::ResultText& r = *scene.result;
    EXPECT_FALSE(r.continueText->ActiveSelf());
    EXPECT_TRUE(scene.counter->gameObject().ActiveSelf());
    EXPECT_EQ(scene.counter->text, "ENEMY  2 / 3");
    EXPECT_FALSE(scene.Group(3).ActiveSelf());
    EXPECT_TRUE(scene.Group(4).ActiveSelf());
    EXPECT_EQ(scene.save->bullets[0], 6);
    for (const auto& row : r.objs) EXPECT_FALSE(row->gameObject().ActiveSelf());
    scene.Run(0.25f);
    EXPECT_EQ(scene.bar->Button(2)->textMesh->text, "x 120") << "the current weapon's button";

    // A second showing collapses the time and head-shot rows, not the bonus row.
    scene.resultObj->SetActive(true);
    EXPECT_FLOAT_EQ(RowHeight(scene, 2), 0);
    EXPECT_FLOAT_EQ(RowHeight(scene, 3), 0);
    EXPECT_FLOAT_EQ(RowHeight(scene, 4), 1);
    EXPECT_EQ(r.areaText->text, "Area 5");
}

TEST(ResultScreen, ClosedDuringTheRunTheCounterShowsTheWholeNextGroup) {
    FlowScene scene;
    scene.StartAt(3);
    scene.ClearGroup();
    scene.Run(1.5f);  // the run to stage 4 is under way
    ASSERT_TRUE(scene.player->moving);
    ASSERT_EQ(scene.save->stage, 4);
    scene.resultObj->SetActive(false);
    EXPECT_EQ(scene.counter->text, "ENEMY  3 / 3") << "not the cleared group's kills counted against the next";
}

// The timer ticks on behind the screen; the heart bonus judges the clear time the screen shows.
TEST(ResultScreen, TheHeartBonusJudgesTheClearTimeItShows) {
    // The timer is changed from shown to later once the time is on the screen. In each row the two
    // values earn different bonuses, such as 2 for 90 s and 1 for 91 s, so a bonus taken from the
    // running timer would fail.
    struct Case {
        int shown, later;
        const char* time;
        int bonus;
    };
    const Case cases[] = {
        {90, 91, "1 m 30 s", 2},
        {89, 95, "1m 29s (Great)", 2},
        {91, 90, "1 m 31 s", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        FlowScene scene;
        scene.StartAt(4, c.shown);
        for (int i = 0; i < game::SaveManager::kMaxHearts; ++i) scene.ui->hearts[size_t(i)]->SetActive(i < 5);
        engine::Time::SetTimeScale(0);
        scene.resultObj->SetActive(true);
        // Just past 1 s the time text has been written. The timer may change only after that, or
        // the text would follow it.
        scene.Run(1.03125f);
        EXPECT_EQ(scene.result->clearTime->text, c.time);
        scene.save->timer = c.later;
        scene.Run(1);
        EXPECT_EQ(scene.result->hpbonusText->text, std::to_string(c.bonus));
        EXPECT_EQ(scene.ActiveHearts(), 5 + c.bonus);
    }
}

// The group of the next stage waits behind the result screen, whether the player runs there or the
// area changes, and comes out when the screen is closed.
TEST(ResultScreen, TheNextGroupStaysOffBehindTheScreenUntilItCloses) {
    for (const int stage : {0, 5, 8}) {
        SCOPED_TRACE(stage);
        FlowScene scene;
        scene.StartAt(stage);
        scene.ClearGroup();
        // Stepped frame by frame, so the group coming out for even a single frame fails the test.
        for (int frame = 0; frame < int(6 / FlowScene::kFrame); ++frame) {
            scene.Frame();
            ASSERT_FALSE(scene.Group(stage + 1).ActiveInHierarchy()) << "frame " << frame;
        }
        ASSERT_EQ(scene.save->stage, stage + 1);
        ASSERT_FALSE(scene.player->moving) << "arrived";
        ASSERT_TRUE(scene.result->button->interactable);
        // The screen stays open longer so that the stage timer has time to run on, which gives the
        // 0 checked after closing its meaning.
        scene.Run(2);  // read for a while

        scene.resultObj->SetActive(false);
        EXPECT_TRUE(scene.Group(stage + 1).ActiveInHierarchy());
        EXPECT_FALSE(scene.Group(stage).ActiveSelf());
        EXPECT_EQ(scene.counter->text, "ENEMY  3 / 3");
        EXPECT_EQ(scene.save->timer, 0) << "the stage's time counts from when its group comes out";
    }
}
