#include "game/ui/UIManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "tests/support/HudScene.h"

#include <gtest/gtest.h>

namespace {

class HudManager : public ::testing::Test {
protected:
    float PromptX() const { return hud.ui->reloadText->transform.LocalScale().x; }
    float BadgeScale() const { return hud.ui->good->transform.LocalScale().x; }
    bool BadgeShown() const { return hud.ui->good->ActiveSelf(); }

    engine::Engine engine;
    test::HudScene hud;
};

using test::HudScene;

// Every call opens the prompt again, but the collapses already scheduled still come, each 0.5 s of
// real time after its own call.
TEST_F(HudManager, EachReloadPromptCollapsesHalfASecondAfterItsCallEvenWhenALaterCallReopenedIt) {
    hud.ui->ShowReloadText();
    HudScene::Run(1.0f / 60);
    const float opening = PromptX();
    ASSERT_GT(opening, 0);
    ASSERT_LT(opening, 1);
    hud.ui->ShowReloadText();
    EXPECT_EQ(PromptX(), opening) << "the opening under way is stopped, not completed";
    HudScene::Run(0.2f);
    EXPECT_EQ(PromptX(), 1);

    HudScene::Run(0.1f);  // t = 0.317: a third call
    hud.ui->ShowReloadText();
    HudScene::Run(0.15f);
    EXPECT_EQ(PromptX(), 1);
    HudScene::Run(0.1f);  // t = 0.567: the first two calls' collapses have come
    EXPECT_EQ(PromptX(), 0);

    hud.ui->ShowReloadText();  // a fourth call, reopening it
    HudScene::Run(0.2f);
    EXPECT_EQ(PromptX(), 1);
    HudScene::Run(0.1f);  // t = 0.867: the third call's collapse, 0.3 s after the fourth call
    EXPECT_EQ(PromptX(), 0);
}

TEST_F(HudManager, AtTimeScaleZeroThePromptAndTheBadgeStandStillButStillCollapseAndHideOnRealTime) {
    hud.ui->ShowReloadText();
    HudScene::Run(0.2f);
    ASSERT_EQ(PromptX(), 1);
    engine::Time::SetTimeScale(0);
    HudScene::Run(0.1f);
    hud.ui->ShowGoodText();
    HudScene::Run(0.25f);  // t = 0.55: the prompt's collapse
    EXPECT_EQ(PromptX(), 0);
    EXPECT_EQ(BadgeScale(), 3) << "the badge's shrink runs on game time";
    EXPECT_TRUE(BadgeShown());
    HudScene::Run(0.8f);  // 1.05 s after the badge was shown
    EXPECT_FALSE(BadgeShown());
    EXPECT_EQ(BadgeScale(), 3);
}

// Frozen from the start, the opening stands still; the collapse replaces it for good, so the prompt
// stays shut while time stands still and after it runs again, whether it was shut or open before.
TEST_F(HudManager, APromptShownAtTimeScaleZeroCollapsesOnRealTimeAndStaysShutWhenTimeResumes) {
    for (float before : {0.0f, 1.0f}) {
        SCOPED_TRACE("X scale before the call " + std::to_string(before));
        hud.ui->reloadText->transform.SetLocalScale({before, 1, 1});
        engine::Time::SetTimeScale(0);
        hud.ui->ShowReloadText();
        HudScene::Run(0.6f);  // the collapse has come
        EXPECT_EQ(PromptX(), 0);
        HudScene::Run(0.5f);
        EXPECT_EQ(PromptX(), 0) << "the frozen opening does not write the prompt open again";
        engine::Time::SetTimeScale(1);
        HudScene::Run(0.5f);
        EXPECT_EQ(PromptX(), 0) << "nor does it go on once time resumes";
    }
}

TEST_F(HudManager, AGoodBadgeShownAgainRestartsFromThreeAndHidesOneSecondAfterTheFirstCall) {
    hud.ui->ShowGoodText();
    EXPECT_EQ(BadgeScale(), 3);
    EXPECT_TRUE(BadgeShown());
    HudScene::Run(0.6f);
    EXPECT_EQ(BadgeScale(), 1);
    hud.ui->ShowGoodText();
    EXPECT_EQ(BadgeScale(), 3);
    HudScene::Run(0.3f);
    EXPECT_TRUE(BadgeShown());
    EXPECT_GT(BadgeScale(), 1);
    HudScene::Run(0.15f);  // t = 1.05
    EXPECT_FALSE(BadgeShown());

    HudScene::Run(0.15f);
    hud.ui->ShowGoodText();  // t = 1.2; the second call's hide is still to come at 1.6
    HudScene::Run(0.3f);
    EXPECT_TRUE(BadgeShown());
    HudScene::Run(0.15f);
    EXPECT_FALSE(BadgeShown());
}

}  // namespace
