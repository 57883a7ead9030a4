// Where a player starts, in one headless run (content/scenarios/give_up_and_clear.json) from an empty
// store: the loading screen, the game scene's title, the tutorial skipped, stage 0 cleared and a
// shotgun round spent at stage 1; then giving up (Player.Die) and later the final clear
// (SaveManager.Clear), each loading scene 0 again, which brings a fresh game scene on its title
// that starts from the stored record.

#include "tests/support/ScenarioRun.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using engine::Value;

class GiveUpScenario : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        data = std::make_unique<test::TempFolder>("fl_give_up_scenario");
        run = test::PlayScenario("give_up_and_clear", test::LoadingThenGameScene(), *data);
    }
    static void TearDownTestSuite() { data.reset(); }
    void SetUp() override { ASSERT_TRUE(run.result.ok) << run.result.error; }

    static const Value& At(const std::string& label) { return test::DumpSnapshot(run.dump, label); }
    static const Value* Object(const std::string& label, const std::string& path) {
        return At(label).Find("objects")->Find(path);
    }
    static bool Shown(const std::string& label, const std::string& path) {
        const Value* o = Object(label, path);
        return o && !o->IsNull() && o->Find("activeSelf")->AsBool();
    }
    static const Value& Record(const std::string& label) { return *At(label).Find("saveRecord"); }

    static inline std::unique_ptr<test::TempFolder> data;
    static inline test::PlayedScenario run;
};

TEST_F(GiveUpScenario, GivingUpAndTheFinalClearEachGoThroughTheLoadingScreenToAFreshTitle) {
    for (const char* label : {"title", "title after giving up", "title after the clear"}) {
        EXPECT_TRUE(Shown(label, "/Intro")) << label;
        EXPECT_FALSE(Shown(label, "/EnemyParent/Stage00")) << label << ": no group before the start";
    }
    // Between the two scenes: the loading screen alone, and nothing of the old game scene reachable.
    const std::string loading = "loading after giving up";
    ASSERT_NE(Object(loading, "/LoadingCanvas/Bar/Fill"), nullptr);
    EXPECT_EQ(Object(loading, "/LoadingCanvas/Bar/Fill")->Find("Image.fillAmount")->AsNumber(), 0);
    EXPECT_TRUE(Object(loading, "/Intro")->IsNull());
    EXPECT_TRUE(At(loading).Find("saveRecord")->IsNull()) << "the old scene's SaveManager reads as gone";
    EXPECT_TRUE(At(loading).Find("player")->IsNull());
}

TEST_F(GiveUpScenario, TheFreshGameStartsFromTheStoredRecordAtStageZeroWithFiveHearts) {
    const Value& before = Record("before giving up");
    ASSERT_EQ(before.Find("stage")->AsNumber(), 1);
    ASSERT_EQ(before.Find("bullets")->AsArray()[1].AsNumber(), 29) << "a shotgun round was spent";
    for (const char* label : {"started after giving up", "started after the clear"}) {
        SCOPED_TRACE(label);
        const Value& record = Record(label);
        EXPECT_EQ(record.Find("stage")->AsNumber(), 0);
        EXPECT_EQ(record.Find("hp")->AsNumber(), 5);
        EXPECT_TRUE(record.Find("completeTutorial")->AsBool());
        EXPECT_TRUE(record.Find("touchUp")->AsBool());
        EXPECT_EQ(record.Find("id")->AsString(), before.Find("id")->AsString());
        for (size_t w = 1; w < 5; ++w)
            EXPECT_EQ(record.Find("bullets")->AsArray()[w].AsNumber(), before.Find("bullets")->AsArray()[w].AsNumber()) << w;
        EXPECT_FALSE(Shown(label, "/TutorialCanvas")) << "the tutorial is not offered again";
        EXPECT_TRUE(Shown(label, "/EnemyParent/Stage00"));
    }
    EXPECT_EQ(Record("started after giving up").Find("totalHeadshot")->AsNumber(), before.Find("totalHeadshot")->AsNumber());
    const Value& cleared = Record("started after the clear");
    EXPECT_TRUE(cleared.Find("complete")->AsBool());
    EXPECT_EQ(cleared.Find("totalHeadshot")->AsNumber(), 0);
    EXPECT_EQ(cleared.Find("headshotRecord")->AsNumber(), before.Find("totalHeadshot")->AsNumber());
}

TEST_F(GiveUpScenario, TheRunLogsNoWarning) { EXPECT_TRUE(test::NoWarnings(run.complaints)); }

}  // namespace
