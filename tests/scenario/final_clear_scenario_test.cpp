// The final clear played headless from a game saved at stage 22 (content/scenarios/final_clear.json):
// the clear panel fixes the record, a nickname is typed into its field and the ranking panel lists
// the ranking kept by the game's own server over ranking.db in the data folder. A second game on the
// same folder (final_clear_again.json) finds the first one's record there. With a ranking database
// the game cannot open, it still plays, and the ranking shows the "Error" alert.

#include "engine/json/JsonValue.h"
#include "server/RankingServer.h"
#include "tests/support/ScenarioRun.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using engine::Value;
using test::PlayedScenario;

// The ranking rows are the children Line0, Line1 and so on under this path. The shortened scenario
// below also waits on this same object's position.
const std::string kBoard = "/ClearPanel/Panel/RankingPanel/Board";

std::string Text(const Value& snapshot, const std::string& path) {
    const Value* o = snapshot.Find("objects")->Find(path);
    return o && o->Find("Text.text") ? o->Find("Text.text")->AsString() : "<none>";
}
std::string Line(const Value& snapshot, int i) { return Text(snapshot, kBoard + "/Line" + std::to_string(i)); }
// An object left out of the dump counts as not shown, the same as one whose activeSelf is false.
bool Shown(const Value& snapshot, const std::string& path) {
    const Value* o = snapshot.Find("objects")->Find(path);
    return o && o->Find("activeSelf") && o->Find("activeSelf")->AsBool();
}

// The two runs are played once for the whole suite, and the tests only read their dumps and
// complaints.
class FinalClearScenario : public ::testing::Test {
protected:
    // The order matters: both games use the same data folder, and the second is expected to list
    // the record that the first one left there.
    static void SetUpTestSuite() {
        data = std::make_unique<test::TempFolder>("fl_final_clear_scenario");
        first = test::PlayScenario("final_clear", test::GameScene(), *data);
        second = test::PlayScenario("final_clear_again", test::GameScene(), *data);
    }
    static void TearDownTestSuite() { data.reset(); }
    // A fatal failure here keeps the test body from running, so the bodies can follow the dump's
    // entries without checking each run again.
    void SetUp() override {
        ASSERT_TRUE(first.result.ok) << first.result.error;
        ASSERT_TRUE(second.result.ok) << second.result.error;
    }
    // A pointer, because the folder must come into being with the suite and go with it, not when
    // the program's static objects are built and destroyed.
    static inline std::unique_ptr<test::TempFolder> data;
    static inline PlayedScenario first, second;
};

TEST_F(FinalClearScenario, TheClearPanelFixesTheRunsRecordAndShowsItsTotals) {
    const Value& named = test::DumpSnapshot(first.dump, "named");
    const Value& record = *named.Find("saveRecord");
    // The exact play time is read from the dump, and the expected label is worked out from it:
    // 3725 seconds would read "62m 5s".
    const int total = int(record.Find("totalPlayTime")->AsNumber());
    // Only a floor of 61 minutes is asked for here; the checks below tie the other values to
    // whatever total the run reached.
    EXPECT_GE(total, 3660);
    EXPECT_EQ(record.Find("playTimerecord")->AsNumber(), total);
    EXPECT_EQ(Text(named, "/ClearPanel/Panel/Totals/ClearTime"),
              "Total Clear Time : " + std::to_string(total / 60) + "m " + std::to_string(total % 60) + "s");
    EXPECT_EQ(Text(named, "/ClearPanel/Panel/Totals/HeadShots"), "Total Head shots : 40");
    EXPECT_EQ(named.Find("objects")->Find("/ClearPanel/Panel/NameField")->Find("InputField.text")->AsString(), "abc");
    EXPECT_FALSE(Shown(named, "/ClearPanel/Panel/Buttons")) << "hidden while the panel opens";
}

TEST_F(FinalClearScenario, TheTypedNicknameIsSavedUploadedAndListedFromTheGamesOwnServer) {
    const Value& ranking = test::DumpSnapshot(first.dump, "ranking");
    const int record = int(ranking.Find("saveRecord")->Find("playTimerecord")->AsNumber());
    EXPECT_EQ(ranking.Find("saveRecord")->Find("nickName")->AsString(), "abc");
    // The row has a space before its closing bracket: a record of 3725 seconds reads "1. abc (62m
    // 5s )".
    EXPECT_EQ(Line(ranking, 0), "1. abc (" + std::to_string(record / 60) + "m " + std::to_string(record % 60) + "s )");
    // The other five rows must be present but blank, since this ranking holds a single entry.
    for (int i = 1; i < 6; ++i) EXPECT_EQ(Line(ranking, i), "") << i;
    EXPECT_TRUE(Shown(ranking, kBoard + "/Highlight"));
    EXPECT_TRUE(ranking.Find("alerts")->AsArray().empty());
    EXPECT_TRUE(test::NoWarnings(first.complaints));
}

TEST_F(FinalClearScenario, ASecondGameOnTheSameDataFolderFindsTheFirstGamesRecord) {
    // The first game's time comes from its own dump, because the second game's save record holds
    // the second game's time.
    const int firstRecord = int(test::DumpSnapshot(first.dump, "ranking").Find("saveRecord")->Find("playTimerecord")->AsNumber());
    const Value& ranking = test::DumpSnapshot(second.dump, "ranking");
    const int record = int(ranking.Find("saveRecord")->Find("playTimerecord")->AsNumber());
    // Supplies the end of a row, closing bracket included; the opening bracket belongs to the
    // caller's text.
    auto time = [](int s) { return std::to_string(s / 60) + "m " + std::to_string(s % 60) + "s )"; };
    EXPECT_EQ(Line(ranking, 0), "1. zed (" + time(record));
    EXPECT_EQ(Line(ranking, 1), "2. abc (" + time(firstRecord));
    // The own-rank line, loaded when the saved game started under the first game's nickname.
    EXPECT_EQ(Text(ranking, "/YourRanking/Line"), "Rank #1");
    EXPECT_TRUE(test::NoWarnings(second.complaints));
}

/// final_clear.json up to the press of the ranking button, then on at the usual time scale until the
/// panel has slid in.
std::string FinalClearToTheRankingPress() {
    engine::Result<std::string> text = engine::ReadTextFile(test::kContentFolder + "/scenarios/final_clear.json");
    EXPECT_TRUE(text) << text.Message();
    Value doc = *engine::ParseJson(*text);
    Value::Array kept;
    for (const Value& step : doc.Find("steps")->AsArray()) {
        const Value* object = step.Find("object");
        // The step is kept before the test for the press, so the press itself is the last original
        // step to stay and whatever followed it is dropped.
        kept.push_back(step);
        if (step.Find("do")->AsString() == "press" && object && object->AsString() == "/ClearPanel/Panel/Ranking") break;
    }
    // The panel must be active before the time scale is changed, so this wait goes straight after
    // the press.
    Value opened = Value::MakeObject();
    opened.Set("at", 0.0);
    opened.Set("do", "waitUntil");
    opened.Set("object", "/ClearPanel/Panel/RankingPanel");
    opened.Set("field", "activeSelf");
    opened.Set("equals", true);
    kept.push_back(opened);
    Value scale = Value::MakeObject();
    scale.Set("at", 0.0);
    scale.Set("do", "timeScale");
    scale.Set("value", 1.0);
    kept.push_back(scale);
    // The board's local position tells when the slide is over: the dump is asked for only once it
    // stands at (0, -80, 0).
    Value wait = Value::MakeObject();
    wait.Set("at", 0.0);
    wait.Set("do", "waitUntil");
    wait.Set("object", kBoard);
    wait.Set("field", "localPosition");
    wait.Set("equals", Value(Value::Array{0.0, -80.0, 0.0}));
    wait.Set("seconds", 10.0);
    kept.push_back(wait);
    Value dump = Value::MakeObject();
    dump.Set("at", 0.0);
    dump.Set("do", "dump");
    // The label is what DumpSnapshot looks the snapshot up by, and it matches the one used by the
    // full scenario.
    dump.Set("label", "ranking");
    kept.push_back(dump);
    // Only the steps are replaced; the rest of the scenario document is carried over as it was
    // read.
    doc.Set("steps", Value(kept));
    return engine::ToJsonText(doc);
}

// Calls the runner directly, as the scenario is generated into the case's own folder. Each case
// must end in a successful run, one alert and one matching warning.
TEST(FinalClearWithoutItsDatabase, ADamagedOrLockedRankingFileIsANamedErrorTheGamePlaysOnAndTheRankingShowsTheAlert) {
    // The first field picks the preparation and labels the trace; the second is the phrase
    // expected in both the alert and the log.
    struct Case {
        const char* what;
        const char* named;
    };
    for (const Case& c : {Case{"damaged", "is damaged"}, Case{"locked", "is locked by another process"}}) {
        SCOPED_TRACE(c.what);
        const test::TempFolder data("fl_final_clear_no_db");
        // Declared outside the branch so that in the locked case this server still has the file
        // open while the game runs.
        std::unique_ptr<ranking::RankingServer> holder;
        if (std::string(c.what) == "damaged") {
            // The file exists, but its 4096 identical bytes are not a database.
            test::TempFolder::WriteAll(data.File("ranking.db"), std::string(4096, '\x5a'));
        } else {
            ranking::ServerOptions options;
            options.databasePath = data.File("ranking.db");
            holder = std::make_unique<ranking::RankingServer>(options);
            ASSERT_TRUE(holder->Open());
        }
        const std::string scenario = data.File("to_the_ranking.json");
        test::TempFolder::WriteAll(scenario, FinalClearToTheRankingPress());
        app::RegisterRunnerTypes();
        // Set up before the run so that its warnings are there to search afterwards.
        const test::LogCapture log;
        app::RunOptions options;
        options.buildList = test::GameScene();
        options.scenarioFile = scenario;
        options.dumpFile = data.File("dump.json");
        options.contentFolder = test::kContentFolder;
        options.quiet = true;
        // The data path is shared by the whole process. It is put back before the first assertion
        // on the result, so a failed run cannot leave later tests pointing at this case's folder.
        const std::string previousData = engine::Application::DataPath();
        engine::Application::SetDataPath(data.Path());
        const app::RunResult result = app::RunHeadless(options);
        engine::Application::SetDataPath(previousData);
        ASSERT_TRUE(result.ok) << result.error;
        Value dump;
        std::string error;
        ASSERT_TRUE(test::ReadDump(options.dumpFile, dump, error)) << error;
        const Value& alerts = *test::DumpSnapshot(dump, "ranking").Find("alerts");
        // Fatal on a mismatch, because the checks that follow read the first alert.
        ASSERT_EQ(alerts.AsArray().size(), 1u);
        EXPECT_EQ(alerts.AsArray()[0].Find("title")->AsString(), "Error");
        EXPECT_NE(alerts.AsArray()[0].Find("message")->AsString().find(c.named), std::string::npos)
            << alerts.AsArray()[0].Find("message")->AsString();
        bool logged = false;
        // One and the same warning has to hold both the file name and the phrase; two warnings
        // with one each would not count.
        for (const std::string& line : log.warnings)
            logged = logged || (line.find("ranking.db") != std::string::npos && line.find(c.named) != std::string::npos);
        EXPECT_TRUE(logged) << "the log names the file and what is wrong with it";
    }
}

}  // namespace
