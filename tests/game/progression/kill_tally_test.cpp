/*
 * Reports kills to the tally inside a FlowScene and checks what follows from each: the counter's
 * text, the clear event, the player's advance and the totals of the save manager. The size a count
 * is measured against comes from the current stage's group, so a test picks its stage with StartAt
 * before it counts. GameManager::instance is shared by all scenes, so the test of a second tally
 * first destroys the scene's own.
 */
#include "game/progression/GameManager.h"

#include "tests/support/FlowScene.h"

#include <gtest/gtest.h>

using engine::GameObject;
using game::GameManager;

TEST(KillTally, TheCounterCountsDownAGroupOfThreeAndTheThirdKillStartsTheAdvance) {
    test::FlowScene scene;
    scene.StartAt(0);
    EXPECT_EQ(scene.counter->text, "ENEMY  3 / 3");
    const char* const after[] = {"ENEMY  2 / 3", "ENEMY  1 / 3"};
    for (const char* text : after) {
        scene.tally->KillEnemy();
        EXPECT_EQ(scene.counter->text, text);
        EXPECT_FALSE(scene.player->moving);
    }
    // Two kills of three leave the stage open; the event has to come with the third and not
    // before.
    EXPECT_EQ(scene.Events("stage0_clear"), 0);
    scene.tally->KillEnemy();
    EXPECT_EQ(scene.counter->text, "ENEMY  0 / 3");
    EXPECT_EQ(scene.tally->killCount, 3);
    EXPECT_EQ(scene.Events("stage0_clear"), 1);
    EXPECT_TRUE(scene.player->moving);
}

TEST(KillTally, TheGroupSizeIsTheChildCountOfTheCurrentStagesGroupCountedEachTime) {
    test::FlowScene scene;
    scene.StartAt(4);
    // A fourth child joins after the start, so a size remembered from StartAt would still say 3.
    GameObject::Create("Late", &scene.Group(4));
    EXPECT_EQ(GameManager::GroupSize(), 4);
    scene.tally->RefreshEnemyCount();
    EXPECT_EQ(scene.counter->text, "ENEMY  4 / 4");
    // Set by hand, not by a kill: the refresh shows 4 - 1 = 3 left.
    scene.tally->killCount = 1;
    scene.tally->RefreshEnemyCount();
    EXPECT_EQ(scene.counter->text, "ENEMY  3 / 4");
    EXPECT_EQ(scene.Events("stage4_clear"), 0) << "a refresh counts nothing";
}

TEST(KillTally, TheFirstTallyIsTheInstanceStartsFromNothingAndASecondRemovesItsOwnObject) {
    test::FlowScene scene;
    engine::Object::Destroy(&scene.tally->gameObject());
    scene.Frame();
    EXPECT_FALSE(GameManager::instance) << "cleared by the tally it named";
    // The new tally is the instance at once, before a frame has run; the counts given here are
    // back at zero once the first frame is over.
    auto* tally = GameObject::Create("Tally")->AddComponent<GameManager>([](GameManager& g) {
        g.killCount = 2;
        g.headShotCount = 1;
    });
    EXPECT_EQ(GameManager::instance.Get(), tally);
    scene.Frame();
    EXPECT_EQ(tally->killCount, 0);
    EXPECT_EQ(tally->headShotCount, 0);
    // Held by a handle because the object is gone after the frame, and the handle then tests
    // false.
    engine::Handle<GameObject> copy(GameObject::Create("Tally (copy)"));
    copy->AddComponent<GameManager>();
    scene.Frame();
    EXPECT_FALSE(copy);
    EXPECT_EQ(GameManager::instance.Get(), tally);
}

// A kill counted after the group is down (one enemy reported twice, a mover switched off late)
// moves nothing on: one advance, one analytics event, the stage's time and head shots added once.
TEST(KillTally, KillsPastTheGroupSizeCountNothingOnceTheGroupIsCleared) {
    struct Case {
        int stage, next;
    };
    const Case cases[] = {{0, 1}, {8, 9}, {22, 22}};  // a run, an area change, the final clear
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        test::FlowScene scene({}, 5);
        scene.StartAt(c.stage, 40);
        scene.tally->headShotCount = 2;
        const int played = scene.save->totalPlayTime, headShots = scene.save->totalHeadshot;
        scene.ClearGroup();
        // The sixth kill for a group of five: the count stays at 5 and the text at 0 left.
        scene.tally->KillEnemy();
        EXPECT_EQ(scene.tally->killCount, 5);
        EXPECT_EQ(scene.counter->text, "ENEMY  0 / 5");
        EXPECT_EQ(scene.Events("stage" + std::to_string(c.stage) + "_clear"), 1);
        EXPECT_EQ(scene.save->totalPlayTime, played + 40);
        EXPECT_EQ(scene.save->totalHeadshot, headShots + 2);
        scene.Run(0.5f);
        // Another late kill, now with the advance half a second under way; the six seconds after
        // it let the advance finish.
        scene.tally->KillEnemy();
        scene.Run(6);
        EXPECT_EQ(scene.save->stage, c.next);
        // At stage 22 the next stage is the same one, so its single event is the clear made above.
        // For 0 and 8 the next stage must have none, or a late kill was counted there.
        EXPECT_EQ(scene.Events("stage" + std::to_string(c.next) + "_clear"), c.next == c.stage ? 1 : 0);
        EXPECT_EQ(scene.save->totalPlayTime, played + 40);
    }
}
