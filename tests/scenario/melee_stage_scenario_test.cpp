// The first city's melee stage played by the bot through the headless runner
// (content/scenarios/melee_stage.json): a first game whose tutorial is completed at once is moved on
// to stage 5 without fights, and there the bot shoots the six runners as they come out from behind
// the containers and round the cars, the runners first, before they reach the player.

#include "tests/support/ScenarioRun.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include <string>

namespace {

using engine::Value;

glm::vec3 Position(const Value& object) {
    const auto& p = object.Find("position")->AsArray();
    return {float(p[0].AsNumber()), float(p[1].AsNumber()), float(p[2].AsNumber())};
}

TEST(MeleeStageScenario, TheBotShootsEveryRunnerOnItsWayAndClearsTheStageUnhurt) {
    test::TempFolder data("fl_melee_stage_scenario");
    const test::PlayedScenario run = test::PlayScenario("melee_stage", test::GameScene(), data);
    ASSERT_TRUE(run.result.ok) << run.result.error;
    const Value& start = test::DumpSnapshot(run.dump, "start5");
    const Value& clear = test::DumpSnapshot(run.dump, "clear5");
    EXPECT_EQ(clear.Find("stage")->Find("stage")->AsNumber(), 5);
    EXPECT_EQ(clear.Find("stage")->Find("killCount")->AsNumber(), 6);
    EXPECT_EQ(clear.Find("stage")->Find("headShotCount")->AsNumber(), 0) << "runners' head shots are not counted";
    EXPECT_TRUE(clear.Find("result")->Find("shown")->AsBool());
    EXPECT_EQ(clear.Find("result")->Find("remainEnemy")->AsString(), "ENEMY  0 / 6");
    EXPECT_TRUE(clear.Find("player")->Find("isAlive")->AsBool());
    EXPECT_EQ(clear.Find("hud")->Find("activeHearts")->AsNumber(), start.Find("hud")->Find("activeHearts")->AsNumber())
        << "no runner came close enough to strike";
    int ran = 0;
    for (int i = 0; i < 6; ++i) {
        const std::string path = "/EnemyParent/Stage05/Runner" + std::to_string(i);
        const Value& before = *start.Find("objects")->Find(path);
        const Value& after = *clear.Find("objects")->Find(path);
        EXPECT_FALSE(after.Find("MeleeEnemy.isAlive")->AsBool()) << path;
        EXPECT_FALSE(after.Find("MeleeEnemy.startAttack")->AsBool()) << path << " reached the player";
        ran += glm::distance(Position(before), Position(after)) > 1;
    }
    EXPECT_EQ(ran, 6) << "each was shot coming out from cover, none where it waited";
    EXPECT_TRUE(test::NoWarnings(run.complaints));
}

}  // namespace
