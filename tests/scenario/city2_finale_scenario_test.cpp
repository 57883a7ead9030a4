// The second city's last seven stages played by the bot through the headless runner
// (content/scenarios/city2_finale.json): a first game whose tutorial is completed at once is moved on
// to stage 16 without fights, and from there the bot fights every stage from five hearts (restored to
// ten, then five taken) to the final clear: the rifle boss at 17, the runners' rush at 18, the
// shuttling gatling boss at 19, the ducking sub-machine-gun boss at 21 and the two bosses of stage 22.

#include "tests/support/ScenarioRun.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using engine::Value;

double Number(const Value& snapshot, const char* global, const char* field) {
    return snapshot.Find(global)->Find(field)->AsNumber();
}

class City2FinaleScenario : public ::testing::TestWithParam<uint64_t> {};

// Seeds 5 and 7 have the ducking boss drop out of sight in the frame a warning sends the bot back
// to cover: the shot then starts over instead of lifting a finger already lifted.
TEST_P(City2FinaleScenario, TheBotClearsStagesSixteenToTwentyTwoFromFiveHeartsToTheFinalClear) {
    test::TempFolder data("fl_city2_finale_scenario");
    const test::PlayedScenario run = test::PlayScenario("city2_finale", test::GameScene(), data, GetParam());
    ASSERT_TRUE(run.result.ok) << run.result.error;
    struct Case {
        int stage;
        int enemies;
    };
    for (const Case c : {Case{16, 6}, Case{17, 4}, Case{18, 8}, Case{19, 4}, Case{20, 8}, Case{21, 5}, Case{22, 8}}) {
        const std::string n = std::to_string(c.stage);
        const Value& start = test::DumpSnapshot(run.dump, "start" + n);
        const Value& clear = test::DumpSnapshot(run.dump, "clear" + n);
        EXPECT_EQ(Number(start, "stage", "stage"), c.stage);
        EXPECT_EQ(Number(start, "saveRecord", "hp"), 5) << "each stage is fought from five hearts";
        const std::string count = std::to_string(c.enemies);
        EXPECT_EQ(start.Find("result")->Find("remainEnemy")->AsString(), "ENEMY  " + count + " / " + count) << "stage " << n;
        EXPECT_TRUE(clear.Find("player")->Find("isAlive")->AsBool()) << "stage " << n;
        EXPECT_GE(Number(clear, "saveRecord", "hp"), 3) << "stage " << n << ": the bot fights from cover";
    }
    const Value& last = test::DumpSnapshot(run.dump, "clear22");
    EXPECT_EQ(Number(last, "stage", "stage"), 22);
    EXPECT_EQ(Number(last, "stage", "killCount"), 8) << "both bosses and every other enemy of the last stage";
    EXPECT_TRUE(test::NoWarnings(run.complaints));
}

INSTANTIATE_TEST_SUITE_P(Seeds, City2FinaleScenario, ::testing::Values(1u, 5u, 7u));

}  // namespace
