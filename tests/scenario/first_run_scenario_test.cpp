// A first game from an empty store, as a player starts it (content/scenarios/first_run.json): the
// loading screen, the title, the tutorial's crate shot down with the hand gun, which ends the tutorial
// and releases 12 shotgun rounds, then stage 0 fought and cleared up to the arrival at stage 1, where
// the record is saved; content/scenarios/read_save.json then reads the stored record in a fresh game.

#include "tests/support/ScenarioRun.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using engine::Value;
using test::PlayedScenario;

// Entry 1 of the record's bullets before and from the crate: 30 + 12 = 42 is expected both in the
// live record and in the stored one.
constexpr double kShotgunAtFirstRun = 30, kCrateShotgunRounds = 12;

// The two runs are played once for the whole suite and kept in static members; the tests only read
// their dumps, so they can run in any order.
class FirstRunScenario : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        data = std::make_unique<test::TempFolder>("fl_first_run_scenario");
        // This run has to come first, because read_save opens the same folder and can only find
        // what the first run stored there.
        firstRun = test::PlayScenario("first_run", test::LoadingThenGameScene(), *data);
        stored = test::PlayScenario("read_save", test::GameScene(), *data);
    }
    static void TearDownTestSuite() { data.reset(); }
    // A fatal failure here skips the test body, so no test looks for snapshots in a run that broke
    // off.
    void SetUp() override {
        ASSERT_TRUE(firstRun.result.ok) << firstRun.result.error;
        ASSERT_TRUE(stored.result.ok) << stored.result.error;
    }

    static const Value& At(const std::string& label) { return test::DumpSnapshot(firstRun.dump, label); }
    static const Value* Object(const std::string& label, const std::string& path) {
        return At(label).Find("objects")->Find(path);
    }
    // False covers a hidden object, one gone from the scene (a null value) and a path the dump
    // doesn't hold (a null pointer). The flag is the object's own and says nothing about its
    // parents.
    static bool Shown(const std::string& label, const std::string& path) {
        const Value* o = Object(label, path);
        return o && !o->IsNull() && o->Find("activeSelf")->AsBool();
    }
    static const Value& Record(const PlayedScenario& run, const std::string& label) {
        return *test::DumpSnapshot(run.dump, label).Find("saveRecord");
    }
    static double Shotgun(const Value& record) { return record.Find("bullets")->AsArray()[1].AsNumber(); }

    static inline std::unique_ptr<test::TempFolder> data;
    static inline PlayedScenario firstRun, stored;
};

TEST_F(FirstRunScenario, TheTitleLeadsIntoTheTutorialAndNotIntoStageZerosEnemies) {
    EXPECT_TRUE(Shown("title", "/Intro"));
    EXPECT_FALSE(Record(firstRun, "title").Find("completeTutorial")->AsBool());
    EXPECT_TRUE(Shown("tutorial", "/TutorialCanvas"));
    EXPECT_FALSE(Shown("tutorial", "/Intro"));
    EXPECT_FALSE(Shown("tutorial", "/EnemyParent/Stage00"));
    EXPECT_TRUE(Shown("tutorial", "/Maps/City1/Crates/TutorialCrate"));
}

TEST_F(FirstRunScenario, ShootingTheCrateDownEndsTheTutorialAndBringsOnGroupZero) {
    EXPECT_TRUE(Record(firstRun, "tutorial complete").Find("completeTutorial")->AsBool());
    EXPECT_FALSE(Shown("tutorial complete", "/TutorialCanvas"));
    EXPECT_TRUE(Shown("tutorial complete", "/EnemyParent/Stage00"));
    // Asks for null instead of using Shown, since a crate that was merely hidden would also read
    // as not shown.
    EXPECT_TRUE(Object("tutorial complete", "/Maps/City1/Crates/TutorialCrate")->IsNull()) << "the crate was shattered";
    EXPECT_EQ(Record(firstRun, "tutorial complete").Find("bullets")->AsArray()[0].AsNumber(), 4) << "two hand-gun shots";
}

TEST_F(FirstRunScenario, StageZeroIsClearedWithTheCratesRoundsWonAndTheRecordStored) {
    const Value& cleared = Record(firstRun, "stage 0 cleared");
    EXPECT_EQ(cleared.Find("stage")->AsNumber(), 1);
    EXPECT_EQ(Shotgun(cleared), kShotgunAtFirstRun + kCrateShotgunRounds);
    // Comes from the second run, which began with a fresh game scene, so these values must have
    // passed through the store.
    const Value& read = Record(stored, "end");
    EXPECT_TRUE(read.Find("completeTutorial")->AsBool());
    EXPECT_EQ(read.Find("stage")->AsNumber(), 1);
    EXPECT_EQ(Shotgun(read), kShotgunAtFirstRun + kCrateShotgunRounds);
    // A matching id shows that the second game took up the same record and did not begin a new
    // one.
    EXPECT_EQ(read.Find("id")->AsString(), cleared.Find("id")->AsString());
}

TEST_F(FirstRunScenario, TheRunsLogNoWarning) {
    for (const PlayedScenario* run : {&firstRun, &stored}) EXPECT_TRUE(test::NoWarnings(run->complaints));
}

}  // namespace
