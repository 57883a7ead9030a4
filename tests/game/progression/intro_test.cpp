// The title: its dimming when left alone, and its start into the tutorial or the stored stage.

#include "game/progression/Intro.h"

#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "game/enemies/EnemyMove.h"
#include "tests/support/FlowScene.h"

#include <gtest/gtest.h>

using test::FlowScene;

namespace {

// Puts a working title on the scene's intro object. That object is off while the children and the
// component are added and goes on last, so it becomes active only when complete.
struct Title {
    explicit Title(FlowScene& scene) {
        scene.intro->SetActive(false);
        GameObject* first = GameObject::Create("Logo", scene.intro);
        first->transform.SetLocalPosition({0, 200, 0});
        fade = GameObject::Create("Fade", scene.intro)->AddComponent<engine::Image>([](engine::Image& i) { i.color.a = 0; });
        intro = scene.intro->AddComponent<game::Intro>([&](game::Intro& i) { i.fade = engine::Handle(fade); });
        scene.intro->SetActive(true);
    }
    using GameObject = engine::GameObject;
    engine::Image* fade = nullptr;
    game::Intro* intro = nullptr;
};

// Counts the groups' own switches, whatever the state of their parent, with each true adding one.
int ActiveGroups(const FlowScene& scene) {
    int n = 0;
    for (int s = 0; s < FlowScene::kStages; ++s) n += scene.Group(s).ActiveSelf();
    return n;
}

}  // namespace

// Thirty seconds pass with game time stopped. If the wait ran on game time, the five seconds after
// it would still be waiting and the alpha would stay 0.
TEST(Intro, LeftAloneItDimsAfterThirtySecondsAndTheStartCutsTheDimmingShort) {
    FlowScene scene;
    Title title(scene);
    // The title moves its first child on its own: the logo was placed at a height of 200 and now
    // stands at 18.
    EXPECT_EQ(scene.intro->transform.GetChild(0)->LocalPosition(), glm::vec3(0, 18, 0));
    engine::Time::SetTimeScale(0);  // the wait is on real time
    scene.Run(30);
    engine::Time::SetTimeScale(1);
    EXPECT_FLOAT_EQ(title.fade->Alpha(), 0);
    scene.Run(5);
    EXPECT_GT(title.fade->Alpha(), 0.1f);
    EXPECT_LT(title.fade->Alpha(), 0.99f) << "ten seconds to dim";

    title.intro->OnStartButton();
    // Left alone, the dimming would need about five more seconds, so full alpha after a quarter
    // second can only come from the start's fade. The extra frame lets it finish.
    scene.Run(0.25f + FlowScene::kFrame);
    EXPECT_FLOAT_EQ(title.fade->Alpha(), 1) << "the start's own fade, a quarter second";
    EXPECT_FALSE(scene.intro->ActiveSelf());
    EXPECT_TRUE(scene.player->gameObject().ActiveSelf()) << "play started";
}

// The saved tutorial flag decides what the start opens. The new run has no group active, the
// stored one has exactly the group of its stage.
TEST(Intro, AFirstRunStartsTheTutorialAndAStoredRunOnlyItsStagesGroup) {
    {
        FlowScene scene;
        Title title(scene);
        title.intro->OnStartButton();
        scene.Run(0.5f);
        EXPECT_TRUE(scene.tutorialCanvas->ActiveSelf());
        EXPECT_EQ(ActiveGroups(scene), 0) << "no enemies before the tutorial is done";
    }
    {
        FlowScene scene;
        scene.save->stage = 3;
        scene.save->completeTutorial = true;
        scene.save->Save();
        scene.Group(0).SetActive(true);  // left on by an earlier run
        Title title(scene);
        title.intro->OnStartButton();
        scene.Run(0.5f);
        EXPECT_FALSE(scene.tutorialCanvas->ActiveSelf());
        // One active group, which is group 3, means that the leftover group 0 was switched off.
        EXPECT_EQ(ActiveGroups(scene), 1);
        EXPECT_TRUE(scene.Group(3).ActiveSelf());
    }
}

// The start fades the title to black and switches it off; back at the title after the final clear,
// the title must be seen again, and its start and its dimming work as the first time.
TEST(Intro, BackAtTheTitleItShowsClearAndStartsPlayAgain) {
    FlowScene scene;
    scene.save->completeTutorial = true;
    scene.save->Save();
    Title title(scene);
    title.intro->OnStartButton();
    scene.Run(0.5f);
    ASSERT_FALSE(scene.intro->ActiveSelf());

    scene.save->ReturnToIntro();
    scene.Frame();
    EXPECT_TRUE(scene.intro->ActiveSelf());
    EXPECT_FLOAT_EQ(title.fade->Alpha(), 0);
    scene.Run(29);
    EXPECT_FLOAT_EQ(title.fade->Alpha(), 0) << "left alone, it dims only after 30 s";
    scene.Run(6);
    EXPECT_GT(title.fade->Alpha(), 0.1f);

    title.intro->OnStartButton();
    scene.Run(0.5f);
    EXPECT_FALSE(scene.intro->ActiveSelf());
    EXPECT_TRUE(scene.player->gameObject().ActiveSelf());
    EXPECT_TRUE(scene.Group(0).ActiveInHierarchy());
}

// An enemy that enters by a scripted move and counts as down when switched off: a start switches
// the stored stage's group on once, so nothing is counted before the fight.
TEST(Intro, AStartActivatesTheStoredStagesGroupOnce) {
    FlowScene scene;
    engine::GameObject& entering = scene.Group(3).transform.GetChild(0)->gameObject();
    entering.AddComponent<game::EnemyMove>([](game::EnemyMove& m) {
        m.addKillCountWithDisable = true;
        m.targetPosition = {0, 0, 2};
        m.duration = 1;
    });
    scene.save->stage = 3;
    scene.save->completeTutorial = true;
    scene.save->Save();
    Title title(scene);
    title.intro->OnStartButton();
    scene.Run(0.5f);
    EXPECT_TRUE(entering.ActiveInHierarchy());
    EXPECT_EQ(scene.tally->killCount, 0);
    EXPECT_EQ(scene.counter->text, "ENEMY  3 / 3");
}
