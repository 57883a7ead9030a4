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
    // The stage moves on only when its whole group is down: each arrival finds the group whole and
    // the run's time grown by the stage before.
    double playTime = -1;
    for (int s = 0; s <= kLastStage; ++s) {
        SCOPED_TRACE("stage " + std::to_string(s));
        const Value& start = test::DumpSnapshot(run.dump, "start" + std::to_string(s));
        ASSERT_TRUE(start.Find("stage")) << "the stage was never reached";
        EXPECT_EQ(start.Find("stage")->Find("stage")->AsNumber(), s);
        EXPECT_EQ(start.Find("stage")->Find("killCount")->AsNumber(), 0);
        const std::string remain = start.Find("result")->Find("remainEnemy")->AsString();
        ASSERT_EQ(remain.rfind("ENEMY  ", 0), 0u) << remain;
        const size_t slash = remain.find(" / ");
        ASSERT_NE(slash, std::string::npos) << remain;
        EXPECT_EQ(remain.substr(7, slash - 7), remain.substr(slash + 3)) << "the whole group to fight";
        EXPECT_TRUE(start.Find("player")->Find("isAlive")->AsBool());
        EXPECT_GT(start.Find("hud")->Find("activeHearts")->AsNumber(), 0);
        const double total = start.Find("stage")->Find("totalPlayTime")->AsNumber();
        EXPECT_GT(total, playTime) << "the stage before was cleared and its time added";
        playTime = total;
    }
    const Value& end = test::DumpSnapshot(run.dump, "end");
    EXPECT_EQ(end.Find("stage")->Find("stage")->AsNumber(), kLastStage + 1) << "stage 15 cleared too";
    EXPECT_TRUE(end.Find("player")->Find("isAlive")->AsBool());
    EXPECT_TRUE(test::NoWarnings(run.complaints));
}

}  // namespace
