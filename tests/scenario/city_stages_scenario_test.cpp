// Both cities up to stage 15 played by the bot through the headless runner
// (content/scenarios/city_stages.json): from a record saved with the tutorial skipped, every
// group from stage 0 to 15 shot down from its firing position (the runners, the bosses and the
// entrances by scripted moves among them), each result screen closed, into the second city through
// the area change after stage 8 and on through the area changes after stages 10, 13 and 14.

#include "tests/support/ScenarioRun.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::Value;

constexpr int kLastStage = 15;

TEST(CityStagesScenario, TheBotClearsEveryGroupFromStageZeroToFifteenAtItsOwnStageAndLives) {
    test::TempFolder data("fl_city_stages_scenario");
    const test::PlayedScenario tutorial = test::PlayScenario("skip_tutorial", test::GameScene(), data);
    ASSERT_TRUE(tutorial.result.ok) << tutorial.result.error;
    const test::PlayedScenario run = test::PlayScenario("city_stages", test::GameScene(), data);
    ASSERT_TRUE(run.result.ok) << run.result.error;
    double lastTime = 0;
    for (int s = 0; s <= kLastStage; ++s) {
        SCOPED_TRACE("stage " + std::to_string(s));
        const Value& clear = test::DumpSnapshot(run.dump, "clear" + std::to_string(s));
        ASSERT_TRUE(clear.Find("stage")) << "the group was never cleared";
        EXPECT_EQ(clear.Find("stage")->Find("stage")->AsNumber(), s);
        EXPECT_TRUE(clear.Find("result")->Find("shown")->AsBool());
        const std::string remain = clear.Find("result")->Find("remainEnemy")->AsString();
        EXPECT_EQ(remain.rfind("ENEMY  0 / ", 0), 0u) << remain;
        EXPECT_EQ(remain.substr(11), std::to_string(int(clear.Find("stage")->Find("killCount")->AsNumber())))
            << "every child of the group counted once";
        EXPECT_TRUE(clear.Find("player")->Find("isAlive")->AsBool());
        EXPECT_GT(clear.Find("hud")->Find("activeHearts")->AsNumber(), 0);
        EXPECT_GT(clear.Find("realTime")->AsNumber(), lastTime);
        lastTime = clear.Find("realTime")->AsNumber();
    }
    const Value& end = test::DumpSnapshot(run.dump, "end");
    EXPECT_EQ(end.Find("stage")->Find("stage")->AsNumber(), kLastStage + 1);
    EXPECT_TRUE(test::NoWarnings(run.complaints));
}

}  // namespace
