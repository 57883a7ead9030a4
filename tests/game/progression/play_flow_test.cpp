/*
 * Takes the save manager through whole runs in a FlowScene: a start at the stored stage, play, and
 * the way back by ReturnToIntro or Clear. ClickStartButton fills the fields from the stored
 * record, so a test that wants a certain start sets the fields and calls Save first. ReturnToIntro
 * and Clear turn the run's totals into the record fields and store a fresh run. Where the game has
 * to be closed and opened again, two FlowScenes are built one after the other on the same
 * TempFolder, and only what was stored passes between them.
 */
#include "game/progression/SaveManager.h"

#include "engine/core/Time.h"
#include "engine/scene/SceneManager.h"
#include "tests/support/FlowScene.h"

#include <gtest/gtest.h>

using engine::GameObject;
using test::FlowScene;
using test::SameTurn;

namespace {

// The two turns of the light, which differ in the second angle alone. In the table below stages 9,
// 10 and 20 have the first and the others the second.
const glm::vec3 kLightOne{45.358f, -340.8f, 65.37f};
const glm::vec3 kLightOther{45.358f, -149.227f, 65.37f};

/// Covers 0 to 8 and crate set 0 stand in city 0, the rest in city 1.
void ExpectCity(const FlowScene& scene, int city) {
    EXPECT_EQ(scene.crates[0]->ActiveSelf(), city == 0);
    EXPECT_EQ(scene.crates[1]->ActiveSelf(), city == 1);
    // A cover is on when its side of the border at 9 is the side of the city shown. In city 1,
    // cover 3 gives true == false and must be off, cover 12 gives false == false and must be on.
    for (int s = 0; s < FlowScene::kStages; ++s) EXPECT_EQ(scene.Cover(s).ActiveSelf(), (s < 9) == (city == 0)) << "cover " << s;
}

}  // namespace

TEST(PlayFlow, TheWorldOfAStageIsItsMapLightAndCity) {
    struct Case {
        int stage, map;
        glm::vec3 light;
        int city;
    };
    // The rows sit at the borders: map and city change together from 8 to 9, while the light
    // changes at 9, 11, 20 and 21.
    const Case cases[] = {
        {0, 0, kLightOther, 0},  {8, 0, kLightOther, 0},  {9, 1, kLightOne, 1},   {10, 1, kLightOne, 1},
        {11, 1, kLightOther, 1}, {14, 1, kLightOther, 1}, {15, 1, kLightOther, 1}, {19, 1, kLightOther, 1},
        {20, 1, kLightOne, 1},   {21, 1, kLightOther, 1}, {22, 1, kLightOther, 1},
    };
    FlowScene scene;
    scene.StartAt(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        scene.save->stage = c.stage;
        // Works from the stage field alone, with no new start. All rows share one scene, so each
        // must also undo what the row before it set.
        scene.save->LoadAstarGraph();
        scene.Frame();  // the light turns in a tween of no time
        EXPECT_EQ(scene.maps[0]->ActiveSelf(), c.map == 0);
        EXPECT_EQ(scene.maps[1]->ActiveSelf(), c.map == 1);
        EXPECT_TRUE(SameTurn(scene.light->transform().Rotation(), c.light));
        ExpectCity(scene, c.city);
    }
}

TEST(PlayFlow, AnyCityButZeroIsTheSecondCity) {
    FlowScene scene;
    scene.StartAt(0);
    // 7 and -1 name no city, and still show the second one instead of leaving both off.
    for (const int city : {0, 1, 7, -1}) {
        SCOPED_TRACE(city);
        scene.save->ChangeCity(city);
        ExpectCity(scene, city == 0 ? 0 : 1);
    }
}

TEST(PlayFlow, TheStartShowsTheStoredStageTheHeartsAndAFullHandGunAndFadesTheTitleOut) {
    FlowScene scene;
    scene.save->stage = 12;
    scene.save->hp = 3;
    // Two bullets are stored, but the start hands out a full gun of six; the three hearts are kept
    // as stored.
    scene.save->bullets[0] = 2;
    scene.save->completeTutorial = true;
    scene.save->Save();
    // Changed after the save, so a start that arrives at stage 12 must have read the record and
    // not this field.
    scene.save->stage = 0;
    // Switched on here so that the start has something to switch off.
    scene.shoulderCam->SetActive(true);

    scene.save->ClickStartButton();
    EXPECT_TRUE(scene.canvasRoot->ActiveSelf());
    EXPECT_TRUE(scene.player->gameObject().ActiveSelf());
    EXPECT_TRUE(scene.audio->gameObject().ActiveSelf());
    EXPECT_FALSE(scene.shoulderCam->ActiveSelf());
    EXPECT_EQ(scene.save->stage, 12);
    EXPECT_EQ(scene.save->bullets[0], 6);
    EXPECT_TRUE(scene.StageCam(12).ActiveSelf());
    EXPECT_EQ(scene.aimCam->follow.Get(), &scene.StageCam(12));
    EXPECT_TRUE(scene.maps[1]->ActiveSelf());
    EXPECT_FALSE(scene.maps[0]->ActiveSelf());
    ExpectCity(scene, 1);
    EXPECT_EQ(scene.counter->text, "ENEMY  3 / 3");
    EXPECT_TRUE(scene.Group(12).ActiveSelf());
    EXPECT_EQ(scene.player->transform().Position(), FlowScene::PositionOf(12));
    EXPECT_EQ(scene.ActiveHearts(), 3);
    // The fade takes up to half a second: halfway it is still visible, and after the second
    // quarter it is gone.
    scene.Run(0.25f);
    EXPECT_GT(scene.ui->fadeCanvas->Alpha(), 0);
    EXPECT_EQ(scene.ui->bulletText->text, "6") << "the hand gun's button was refreshed";
    scene.Run(0.25f);
    EXPECT_FLOAT_EQ(scene.ui->fadeCanvas->Alpha(), 0);
}

TEST(PlayFlow, TheTimerCountsOncePerSecondOfGameTimeAndANewStartAfterTheTitleKeepsOneCount) {
    FlowScene scene;
    scene.StartAt(0);
    // The extra half second keeps the result clear of the frame on which a second is counted.
    scene.Run(3.5f);
    EXPECT_EQ(scene.save->timer, 3);
    engine::Time::SetTimeScale(0);
    scene.Run(2);
    EXPECT_EQ(scene.save->timer, 3) << "time stands still";
    engine::Time::SetTimeScale(1);

    // If the first start's count ran on beside the second one, the 4.5 seconds below would be
    // counted twice and give about 8 instead of 4.
    scene.save->ReturnToIntro();
    scene.Run(1);
    scene.StartAt(0);
    scene.Run(4.5f);
    EXPECT_EQ(scene.save->timer, 4);
}

TEST(PlayFlow, TheReturnToTheTitleKeepsTheRunAsTheRecordAndSavesTheNewRun) {
    FlowScene scene;
    scene.StartAt(12);
    scene.save->totalPlayTime = 700;
    scene.save->totalHeadshot = 30;
    scene.save->hp = 2;
    scene.save->bullets[0] = 1;
    // These three are set opposite to what is expected after the return, so that the return itself
    // has to change them.
    scene.clearPanel->SetActive(true);
    scene.intro->SetActive(false);
    scene.fadeLayer->SetActive(false);

    scene.save->ReturnToIntro();
    EXPECT_FALSE(scene.groups->gameObject().ActiveSelf());
    EXPECT_FALSE(scene.canvasRoot->ActiveSelf());
    EXPECT_FALSE(scene.clearPanel->ActiveSelf());
    EXPECT_FALSE(scene.player->gameObject().ActiveSelf());
    EXPECT_TRUE(scene.intro->ActiveSelf());
    EXPECT_TRUE(scene.fadeLayer->ActiveSelf());
    const game::SaveManager& m = *scene.save;
    EXPECT_EQ(m.playTimerecord, 700);
    EXPECT_EQ(m.headshotRecord, 30);
    EXPECT_EQ(m.stage, 0);
    EXPECT_EQ(m.bullets[0], 6);
    EXPECT_EQ(m.hp, 5);
    EXPECT_EQ(m.totalPlayTime, 0);
    EXPECT_EQ(m.totalHeadshot, 0);
    // Read back from the store: if only the fields were reset, the next start would bring the
    // finished run back.
    const FlowScene::Stored stored = FlowScene::Record();
    EXPECT_EQ(stored.stage, 0);
    EXPECT_EQ(stored.hp, 5);
    EXPECT_EQ(stored.totalPlayTime, 0);
    EXPECT_EQ(stored.totalHeadshot, 0);
    EXPECT_EQ(stored.playTimerecord, 700);
    EXPECT_EQ(stored.headshotRecord, 30);
}

namespace {

/// Stage 22 cleared with `seconds` on its timer and `headShots` of its group, then the final clear
/// panel's return to the title.
void FinishTheRunAndReturnToTheTitle(FlowScene& scene, int seconds, int headShots) {
    scene.StartAt(22, seconds);
    scene.tally->headShotCount = headShots;
    scene.ClearGroup();
    // A failed ASSERT leaves this helper only; the test that called it goes on.
    ASSERT_TRUE(scene.clearPanel->ActiveSelf());
    scene.Run(1);
    // Set again after the second of play, so that the return begins with time on the timer and a
    // later zero must come from the new start.
    scene.save->timer = seconds;
    scene.save->ReturnToIntro();
    scene.Run(1);
}

}  // namespace

TEST(PlayFlow, AStartAfterTheReturnFromTheFinalClearIsANewRunAtStageZeroWithTheFinishedRunAsTheRecord) {
    test::TempFolder folder("fl_flow_return");
    {
        FlowScene scene(folder.Path());
        // The clear adds the last stage's own figures before the return makes the record: 1400 +
        // 50 = 1450 seconds and 55 + 3 = 58 head shots.
        scene.save->totalPlayTime = 1400;
        scene.save->totalHeadshot = 55;
        // More than the five hearts of a new run, so the return has to take hearts away here.
        scene.save->hp = 7;
        FinishTheRunAndReturnToTheTitle(scene, 50, 3);

        scene.save->ClickStartButton();
        const game::SaveManager& m = *scene.save;
        EXPECT_EQ(m.stage, 0);
        EXPECT_EQ(m.hp, 5);
        EXPECT_EQ(scene.ActiveHearts(), 5);
        EXPECT_EQ(m.totalPlayTime, 0);
        EXPECT_EQ(m.totalHeadshot, 0);
        EXPECT_EQ(m.playTimerecord, 1450);
        EXPECT_EQ(m.headshotRecord, 58);
        EXPECT_TRUE(scene.maps[0]->ActiveSelf());
        EXPECT_TRUE(scene.city1->ActiveSelf());
        EXPECT_EQ(scene.player->transform().Position(), FlowScene::PositionOf(0));
        // The text counts from one, the stage field from zero.
        EXPECT_EQ(scene.ui->stageText->text, "Stage 1");
    }
    // The game closed right after the return starts the new run too, and keeps the record.
    FlowScene again(folder.Path());
    again.save->ClickStartButton();
    EXPECT_EQ(again.save->stage, 0);
    EXPECT_EQ(again.save->totalPlayTime, 0);
    EXPECT_EQ(again.save->playTimerecord, 1450);
    EXPECT_EQ(again.save->headshotRecord, 58);
}

TEST(PlayFlow, AStartAfterTheReturnToTheTitleCountsItsGroupFromNoKillAndItsTimeFromZero) {
    FlowScene scene;
    // Leaves behind a finished group and two head shots, which the next start must not carry over.
    FinishTheRunAndReturnToTheTitle(scene, 50, 2);
    scene.save->stage = 4;  // wherever the stored record puts the new start
    scene.save->Save();

    scene.save->ClickStartButton();
    EXPECT_EQ(scene.save->timer, 0);
    EXPECT_EQ(scene.tally->killCount, 0);
    EXPECT_EQ(scene.tally->headShotCount, 0);
    EXPECT_EQ(scene.counter->text, "ENEMY  3 / 3");
    scene.tally->KillEnemy();
    scene.tally->KillEnemy();
    EXPECT_EQ(scene.counter->text, "ENEMY  1 / 3");
    // With the kills of stage 22 still in the count, the group of three would be down by now and
    // the player on the way.
    EXPECT_FALSE(scene.player->moving) << "the group is not down yet";
    scene.Run(2.5f);
    EXPECT_EQ(scene.save->timer, 2);
}

// The shadow switch starts as the scene has it (on) and stays in the scene across a return to the
// title; a start leaves it, the light and the stored setting as they were stored.
TEST(PlayFlow, EveryStartInTheSameSceneLeavesTheShadowsAsStored) {
    for (const bool shadows : {false, true}) {
        SCOPED_TRACE(shadows);
        FlowScene scene;
        scene.save->shaodwOn = shadows;
        // Repeated because the second and third start find the switch and the light as the start
        // before left them, not as the scene was built.
        for (int start = 0; start < 3; ++start) {
            SCOPED_TRACE(start);
            scene.StartAt(0);
            EXPECT_EQ(scene.save->shaodwOn, shadows);
            EXPECT_EQ(scene.shadowSwitch->IsOn(), shadows);
            // Both sides are truth values: with shadows off the light must have None, with shadows
            // on anything but None.
            EXPECT_EQ(scene.light->shadows == engine::Light::Shadows::None, !shadows);
            EXPECT_EQ(FlowScene::Record().shaodwOn, shadows);
            scene.save->ReturnToIntro();
            scene.Run(1);
        }
    }
}

TEST(PlayFlow, TheFinalClearSavesAFreshRunWithTheFinishedOneAsTheRecordAndLoadsSceneZero) {
    FlowScene scene;
    const std::string loading = scene.data.File("loading.json");
    test::TempFolder::WriteAll(loading, R"({"objects": [{"name": "Loading"}]})");
    // The list holds one small scene, so the load of scene zero is known by its single object.
    engine::SceneManager::Get().SetBuildList({loading});
    scene.StartAt(22);
    scene.music->Play();
    scene.save->totalPlayTime = 1500;
    scene.save->totalHeadshot = 60;
    scene.save->hp = 7;

    // Called directly, with no group cleared first, so no stage time or head shots are added and
    // the record is exactly 1500 and 60.
    scene.save->Clear();
    EXPECT_FALSE(scene.music->IsPlaying());
    EXPECT_EQ(scene.save->playTimerecord, 1500);
    EXPECT_EQ(scene.save->headshotRecord, 60);
    EXPECT_TRUE(scene.save->complete);
    const FlowScene::Stored stored = FlowScene::Record();
    EXPECT_EQ(stored.stage, 0);
    EXPECT_EQ(stored.hp, 5);
    EXPECT_EQ(stored.totalPlayTime, 0);
    EXPECT_EQ(stored.totalHeadshot, 0);
    // The new scene is in place only after this frame, so everything asked of the save manager
    // comes before it.
    scene.Frame();
    EXPECT_NE(GameObject::Find("/Loading"), nullptr);
    EXPECT_EQ(engine::SceneManager::Get().ActiveSceneIndex(), 0);
}

TEST(PlayFlow, TheTutorialShowsOnlyWhileIncompleteAndItsCompletionStartsGroupZero) {
    for (const bool touchUp : {false, true}) {
        SCOPED_TRACE(touchUp);
        FlowScene scene;
        scene.save->ClickStartButton();
        // Set after the start, which fills the fields from the stored record.
        scene.save->touchUp = touchUp;
        scene.save->StartTutorial();
        EXPECT_TRUE(scene.tutorialCanvas->ActiveSelf());
        EXPECT_TRUE(scene.outline->Enabled());
        EXPECT_FALSE(scene.Group(0).ActiveSelf()) << "no group while the tutorial runs";
        // A wrong group is on and the parent of all groups is off: the completion must put both
        // right, not just switch on group 0.
        scene.Group(4).SetActive(true);
        scene.groups->gameObject().SetActive(false);

        scene.save->CompleteTutorial();
        EXPECT_TRUE(scene.save->completeTutorial);
        EXPECT_FALSE(scene.tutorialCanvas->ActiveSelf());
        EXPECT_TRUE(scene.canvasRoot->ActiveSelf());
        EXPECT_TRUE(scene.ui->good->ActiveSelf());
        EXPECT_TRUE(scene.groups->gameObject().ActiveSelf());
        EXPECT_TRUE(scene.Group(0).ActiveSelf());
        EXPECT_FALSE(scene.Group(4).ActiveSelf());
        EXPECT_TRUE(scene.ui->shootenemy->ActiveSelf());
        // The hint to dodge is for a player whose touchUp is not yet set; the hint to shoot is
        // shown in both cases.
        EXPECT_EQ(scene.ui->dodgeABullet->ActiveSelf(), !touchUp);
        EXPECT_TRUE(FlowScene::Record().completeTutorial);

        // Asked for again once complete, the tutorial stays hidden and the outline, which the
        // first call switched on, goes off.
        scene.save->StartTutorial();
        EXPECT_FALSE(scene.tutorialCanvas->ActiveSelf());
        EXPECT_FALSE(scene.outline->Enabled());
    }
}

TEST(PlayFlow, AGameKilledMidStageStartsAgainAtTheSavedStage) {
    test::TempFolder folder("fl_flow_restart");
    {
        FlowScene first(folder.Path());
        first.StartAt(0);
        first.ClearGroup();
        // Time enough for the advance to stage 1 and the save that goes with it.
        first.Run(4);
        ASSERT_EQ(first.save->stage, 1);
        // One kill of the new group, which the restart must forget: its counter reads 3 / 3 and
        // not 2 / 3.
        first.tally->KillEnemy();
        first.Run(3);  // a fight under way: nothing of it is saved
    }
    FlowScene again(folder.Path());
    again.save->ClickStartButton();
    EXPECT_EQ(again.save->stage, 1);
    EXPECT_TRUE(again.save->touchUp);
    EXPECT_EQ(again.player->transform().Position(), FlowScene::PositionOf(1));
    EXPECT_TRUE(again.Group(1).ActiveSelf());
    EXPECT_TRUE(again.StageCam(1).ActiveSelf());
    EXPECT_EQ(again.counter->text, "ENEMY  3 / 3");
    EXPECT_EQ(again.ui->stageText->text, "Stage 2");
}

// Hearts won back (pickups, the result screen's bonus, the heal reward) are hearts the player has:
// the next save stores them and the next start shows them.
TEST(PlayFlow, TheHeartsShownAreTheHeartsSavedAndShownAtTheNextStart) {
    struct Case {
        const char* gain;
        int gains;  // GetHP calls; -1 for GetFullHP
        int shown;  // after the gains and the bonus of two (fast, no perfect) of the cleared stage
    };
    // Two hearts at the start, three won and the bonus of two make 7. Full health is 10 already,
    // and the bonus adds nothing to it.
    const Case cases[] = {{"three hearts", 3, 7}, {"full health", -1, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gain);
        test::TempFolder folder("fl_flow_hearts");
        {
            FlowScene scene(folder.Path());
            scene.save->hp = 2;
            scene.StartAt(4);
            ASSERT_EQ(scene.ActiveHearts(), 2);
            if (c.gains < 0) scene.player->GetFullHP();
            // Does not run for full health, whose count is -1.
            for (int i = 0; i < c.gains; ++i) scene.player->GetHP();
            // Compared before any save, so the field must follow each heart won and not catch up
            // when the stage is stored.
            EXPECT_EQ(scene.save->hp, scene.ActiveHearts());
            scene.ClearGroup();
            scene.Run(3);  // the bonus at 2 s, the arrival at stage 5 and its save after it
            ASSERT_EQ(FlowScene::Record().stage, 5);
            EXPECT_EQ(scene.ActiveHearts(), c.shown);
            EXPECT_EQ(FlowScene::Record().hp, c.shown);
        }
        FlowScene again(folder.Path());
        again.save->ClickStartButton();
        EXPECT_EQ(again.ActiveHearts(), c.shown);
    }
}
