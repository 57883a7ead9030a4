/*
 * Checks the tally of kills: the counter text, the clear it sets off and the single shared
 * instance. A kill raises the count and rewrites the counter as remaining over group size, and the
 * kill that empties the group starts the player's advance. The size is read from the stage's group
 * object, so it follows objects added later.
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
    // Texts after the first and second kill. Neither may start the advance, which only the third
    // does.
    const char* const after[] = {"ENEMY  2 / 3", "ENEMY  1 / 3"};
    for (const char* text : after) {
        scene.tally->KillEnemy();
        EXPECT_EQ(scene.counter->text, text);
        EXPECT_FALSE(scene.player->moving);
    }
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
    // The new child makes a group of 3 + 1 = 4. With one kill set by hand, the refreshed counter
    // reads 4 - 1 = 3 remaining.
    GameObject::Create("Late", &scene.Group(4));
    EXPECT_EQ(GameManager::GroupSize(), 4);
    scene.tally->RefreshEnemyCount();
    EXPECT_EQ(scene.counter->text, "ENEMY  4 / 4");
    scene.tally->killCount = 1;
    scene.tally->RefreshEnemyCount();
    EXPECT_EQ(scene.counter->text, "ENEMY  3 / 4");
    EXPECT_EQ(scene.Events("stage4_clear"), 0) << "a refresh counts nothing";
}

TEST(KillTally, TheFirstTallyIsTheInstanceStartsFromNothingAndASecondRemovesItsOwnObject) {
    test::FlowScene scene;
    engine::Object::Destroy(&scene.tally->gameObject());
    // Destruction takes effect during the frame, so the instance is checked only after it.
    scene.Frame();
    EXPECT_FALSE(GameManager::instance) << "cleared by the tally it named";
    auto* tally = GameObject::Create("Tally")->AddComponent<GameManager>([](GameManager& g) {
        // Starting values other than zero show that the tally resets itself in its first frame.
        g.killCount = 2;
        g.headShotCount = 1;
    });
    EXPECT_EQ(GameManager::instance.Get(), tally);
    scene.Frame();
    EXPECT_EQ(tally->killCount, 0);
    EXPECT_EQ(tally->headShotCount, 0);
    // A handle turns false once its object is gone, so it can be tested after the frame that
    // removes the copy.
    engine::Handle<GameObject> copy(GameObject::Create("Tally (copy)"));
    copy->AddComponent<GameManager>();
    scene.Frame();
    EXPECT_FALSE(copy);
    EXPECT_EQ(GameManager::instance.Get(), tally);
}
