// The game scene played by the bot through the headless runner, three runs on one save store:
// content/scenarios/skip_tutorial.json starts a first game and skips the tutorial (the record is
// saved with the tutorial complete); content/scenarios/game_stages.json starts again from that
// record and fights stages 0 to 3 (shots at the nearest enemy's head, cover at each warning, the
// warning hint and each result screen closed) until the player stands at stage 4; then
// content/scenarios/read_save.json loads the stored record in a fresh game and dumps it.

#include "tests/support/ScenarioRun.h"

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>

namespace {

using engine::Value;
using test::PlayedScenario;

constexpr int kClearedStages = 4;

class GameStagesScenario : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        data = std::make_unique<test::TempFolder>("fl_game_stages_scenario");
        tutorial = Play("skip_tutorial");
        stages = Play("game_stages");
        stored = Play("read_save");
    }
    static void TearDownTestSuite() { data.reset(); }
    void SetUp() override {
        for (const PlayedScenario* run : {&tutorial, &stages, &stored}) ASSERT_TRUE(run->result.ok) << run->result.error;
    }

    static PlayedScenario Play(const std::string& scenario) { return test::PlayScenario(scenario, test::GameScene(), *data); }

    static const Value& Snapshot(const PlayedScenario& run, const std::string& label) { return test::DumpSnapshot(run.dump, label); }
    static int Number(const Value& snapshot, const char* global, const char* field) {
        return int(snapshot.Find(global)->Find(field)->AsNumber());
    }

    static inline std::unique_ptr<test::TempFolder> data;
    static inline PlayedScenario tutorial, stages, stored;
};

TEST_F(GameStagesScenario, SkippingTheTutorialSavesARecordAtStageZeroWithTheTutorialComplete) {
    const Value& record = *Snapshot(tutorial, "end").Find("saveRecord");
    EXPECT_TRUE(record.Find("completeTutorial")->AsBool());
    EXPECT_EQ(record.Find("stage")->AsNumber(), 0);
}

TEST_F(GameStagesScenario, EachGroupIsClearedAtItsOwnStageAndThePlayerStandsAtStageFourAliveWithTheTallyReset) {
    for (int k = 0; k < kClearedStages; ++k) {
        const Value& clear = Snapshot(stages, "clear" + std::to_string(k));
        EXPECT_EQ(Number(clear, "stage", "stage"), k);
        EXPECT_TRUE(clear.Find("result")->Find("shown")->AsBool()) << "stage " << k;
        EXPECT_EQ(clear.Find("result")->Find("remainEnemy")->AsString().rfind("ENEMY  0 / ", 0), 0u) << "stage " << k;
    }
    const Value& end = Snapshot(stages, "end");
    EXPECT_EQ(Number(end, "stage", "stage"), 4);
    EXPECT_EQ(Number(end, "stage", "killCount"), 0);
    EXPECT_EQ(Number(end, "stage", "headShotCount"), 0);
    EXPECT_EQ(Number(end, "stage", "timer"), 0);
    EXPECT_TRUE(end.Find("player")->Find("isAlive")->AsBool());
    EXPECT_FALSE(end.Find("result")->Find("shown")->AsBool());
    EXPECT_EQ(end.Find("result")->Find("remainEnemy")->AsString(), "ENEMY  6 / 6") << "stage 4's six, none down yet";
    EXPECT_EQ(end.Find("hud")->Find("stageText")->AsString(), "Stage 5");
}

// Each clear adds the stage's timer and head shots to the run totals, as they stood at the clear.
TEST_F(GameStagesScenario, TheRunTotalsAreTheSumsOfEachStagesTimerAndHeadShotsAtItsClear) {
    int playTime = 0, headShots = 0;
    for (int k = 0; k < kClearedStages; ++k) {
        const Value& clear = Snapshot(stages, "clear" + std::to_string(k));
        playTime += Number(clear, "stage", "timer");
        headShots += Number(clear, "stage", "headShotCount");
        EXPECT_EQ(Number(clear, "stage", "totalPlayTime"), playTime) << "stage " << k;
        EXPECT_EQ(Number(clear, "stage", "totalHeadshot"), headShots) << "stage " << k;
    }
    EXPECT_GT(playTime, 0);
    EXPECT_GT(headShots, 0);
    const Value& end = Snapshot(stages, "end");
    EXPECT_EQ(Number(end, "stage", "totalPlayTime"), playTime);
    EXPECT_EQ(Number(end, "stage", "totalHeadshot"), headShots);
    EXPECT_EQ(Number(end, "saveRecord", "totalPlayTime"), playTime);
    EXPECT_EQ(Number(end, "saveRecord", "totalHeadshot"), headShots);
}

// The bot fires the hand gun only, so the special weapons' rounds change by pickups alone. Its kills
// pass the bonus drop's threshold once, in stage 2: a small icon of one weapon flies into that
// weapon's button and its rounds are counted there.
TEST_F(GameStagesScenario, TheBonusDropOfStageTwoAddsOneSmallIconsRoundsToItsWeapon) {
    constexpr int kSmallRounds[] = {0, 4, 12, 24, 1};
    auto rounds = [](const Value& snapshot, size_t w) { return int(snapshot.Find("saveRecord")->Find("bullets")->AsArray()[w].AsNumber()); };
    const Value& before = Snapshot(stages, "clear1");
    const Value& end = Snapshot(stages, "end");
    int grants = 0;
    for (size_t w = 1; w < std::size(kSmallRounds); ++w) {
        const int gain = rounds(end, w) - rounds(before, w);
        if (gain == 0) continue;
        EXPECT_EQ(gain, kSmallRounds[w]) << "weapon " << w;
        ++grants;
    }
    EXPECT_EQ(grants, 1);
}

TEST_F(GameStagesScenario, TheStoredRecordIsTheLiveOneAtTheEnd) {
    const Value& live = *Snapshot(stages, "end").Find("saveRecord");
    const Value& read = *Snapshot(stored, "end").Find("saveRecord");
    EXPECT_EQ(engine::ToJsonText(read, -1), engine::ToJsonText(live, -1));
    EXPECT_EQ(read.Find("stage")->AsNumber(), 4);
    EXPECT_TRUE(read.Find("completeTutorial")->AsBool());
    EXPECT_TRUE(read.Find("touchUp")->AsBool()) << "clearing stage 0 dismisses the dodge hint for good";
}

TEST_F(GameStagesScenario, NoRunLogsAWarning) {
    for (const PlayedScenario* run : {&tutorial, &stages, &stored})
        EXPECT_TRUE(test::NoWarnings(run->complaints));
}

}  // namespace
