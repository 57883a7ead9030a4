// The whole game played by the bot headless from an empty save (content/scenarios/whole_game.json),
// where a player starts: the loading screen, the title, the tutorial's crate, every stage of both
// cities fought from cover with the hearts carried from stage to stage, the final clear with a
// nickname typed, and the ranking served by the game's own server over the data folder.

#include "tests/support/ScenarioRun.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::Value;

constexpr int kStages = 23;

const Value& Field(const Value& snapshot, const char* global, const char* field) {
    return *snapshot.Find(global)->Find(field);
}
std::string Text(const Value& snapshot, const std::string& path, const char* field = "Text.text") {
    const Value* o = snapshot.Find("objects")->Find(path);
    return o && o->Find(field) ? o->Find(field)->AsString() : "<none>";
}

TEST(WholeGameScenario, TheBotPlaysFromAnEmptySaveThroughEveryStageToTheRanking) {
    test::TempFolder data("fl_whole_game_scenario");
    const test::PlayedScenario run = test::PlayScenario("whole_game", test::LoadingThenGameScene(), data, 1);
    ASSERT_TRUE(run.result.ok) << run.result.error;

    const Value& title = test::DumpSnapshot(run.dump, "title");
    EXPECT_FALSE(Field(title, "saveRecord", "completeTutorial").AsBool()) << "a first game";
    EXPECT_EQ(Field(title, "saveRecord", "stage").AsNumber(), 0);
    EXPECT_TRUE(Field(test::DumpSnapshot(run.dump, "tutorial complete"), "saveRecord", "completeTutorial").AsBool());

    for (int stage = 0; stage < kStages; ++stage) {
        const std::string n = std::to_string(stage);
        const Value& start = test::DumpSnapshot(run.dump, "start" + n);
        const Value& clear = test::DumpSnapshot(run.dump, "clear" + n);
        EXPECT_EQ(Field(start, "stage", "stage").AsNumber(), stage);
        EXPECT_GE(Field(start, "saveRecord", "hp").AsNumber(), 1) << "stage " << n;
        // The group's count as the result screen shows it at the start.
        const std::string remain = Field(start, "result", "remainEnemy").AsString();
        const std::string count = remain.substr(remain.rfind(' ') + 1);
        EXPECT_NE(count, "0") << "stage " << n;
        EXPECT_EQ(remain, "ENEMY  " + count + " / " + count) << "stage " << n;
        // Cleared: on to the next stage (the tally's count reached), or the final clear after the last.
        if (stage < kStages - 1) EXPECT_EQ(Field(clear, "stage", "stage").AsNumber(), stage + 1) << "stage " << n;
        else EXPECT_EQ(Field(clear, "result", "remainEnemy").AsString(), "ENEMY  0 / " + count);
        EXPECT_TRUE(Field(clear, "player", "isAlive").AsBool()) << "stage " << n;
    }

    const Value& ranking = test::DumpSnapshot(run.dump, "ranking");
    const int record = int(Field(ranking, "saveRecord", "playTimerecord").AsNumber());
    EXPECT_GT(record, 0);
    EXPECT_EQ(record, int(Field(ranking, "saveRecord", "totalPlayTime").AsNumber()));
    EXPECT_EQ(Field(ranking, "saveRecord", "nickName").AsString(), "bot");
    EXPECT_EQ(Text(ranking, "/ClearPanel/Panel/NameField", "InputField.text"), "bot");
    EXPECT_EQ(Text(ranking, "/ClearPanel/Panel/RankingPanel/Board/Line0"),
              "1. bot (" + std::to_string(record / 60) + "m " + std::to_string(record % 60) + "s )");
    EXPECT_TRUE(ranking.Find("objects")->Find("/ClearPanel/Panel/RankingPanel/Board/Highlight")->Find("activeSelf")->AsBool());
    EXPECT_TRUE(ranking.Find("alerts")->AsArray().empty());
    EXPECT_TRUE(Field(ranking, "player", "isAlive").AsBool());
    EXPECT_TRUE(test::NoWarnings(run.complaints));
}

}  // namespace
