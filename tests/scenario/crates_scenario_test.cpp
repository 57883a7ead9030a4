// The first city's supply crates shot by the bot from the firing positions of stages 0 to 3, two runs
// on one save store: content/scenarios/skip_tutorial.json saves a record with the tutorial skipped;
// content/scenarios/crates.json starts from it with the enemy groups hidden, aims at each stage's
// crates from its position (hand gun, and a bazooka shell at stage 2) and moves on.

#include "tests/support/ScenarioRun.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using engine::Value;
using test::PlayedScenario;

const std::string kCrates = "/Maps/City1/Crates/";

class CratesScenario : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        data = std::make_unique<test::TempFolder>("fl_crates_scenario");
        tutorial = Play("skip_tutorial");
        crates = Play("crates");
    }
    static void TearDownTestSuite() { data.reset(); }
    void SetUp() override {
        for (const PlayedScenario* run : {&tutorial, &crates}) ASSERT_TRUE(run->result.ok) << run->result.error;
    }

    static PlayedScenario Play(const std::string& scenario) { return test::PlayScenario(scenario, test::GameScene(), *data); }

    static const Value& Snapshot(const std::string& label) { return test::DumpSnapshot(crates.dump, label); }
    /// The crate is still in the scene at that snapshot.
    static bool Standing(const std::string& label, const std::string& crate) {
        const Value* o = Snapshot(label).Find("objects")->Find(kCrates + crate);
        return o && !o->IsNull();
    }

    static inline std::unique_ptr<test::TempFolder> data;
    static inline PlayedScenario tutorial, crates;
};

TEST_F(CratesScenario, EachStagesCratesAreShotDownFromItsFiringPosition) {
    struct Stage {
        const char* label;
        int stage;
        std::vector<const char*> gone;
    };
    // The blast of an explosive crate takes its neighbour with it.
    const Stage stages[] = {
        {"crates0", 0, {"TutorialCrate", "ExplosiveCrate1"}},
        {"crates1", 1, {"AmmoCrate3", "AmmoCrate0"}},
        {"crates2", 2, {}},
        {"crates3", 3, {"AmmoCrate4", "ExplosiveCrate0", "AmmoCrate5", "AmmoCrate1"}},
    };
    for (const Stage& s : stages) {
        SCOPED_TRACE(s.label);
        EXPECT_EQ(Snapshot(s.label).Find("stage")->Find("stage")->AsNumber(), s.stage);
        for (const char* crate : s.gone) EXPECT_FALSE(Standing(s.label, crate)) << crate;
    }
    EXPECT_TRUE(Standing("crates0", "AmmoCrate3")) << "the blast goes off on the next physics step";
    EXPECT_TRUE(Standing("crates2", "AmmoCrate4")) << "the shell is still on its way";
    EXPECT_TRUE(Standing("crates3", "AmmoCrate2")) << "a later stage's crate";
    EXPECT_GT(Snapshot("crates0").Find("tags")->Find("Fragment")->AsNumber(), 0);
}

TEST_F(CratesScenario, AFirstHandGunHitShowsTheCratesBar) {
    const Value* bar = Snapshot("hit0").Find("objects")->Find(kCrates + "TutorialCrate/HPBar");
    ASSERT_TRUE(bar && !bar->IsNull());
    EXPECT_TRUE(bar->Find("activeSelf")->AsBool());
    EXPECT_TRUE(Standing("hit0", "TutorialCrate"));
}

TEST_F(CratesScenario, TheBazookaSpendsOneRoundOnTheShell) {
    const auto rounds = [](const char* label) { return Snapshot(label).Find("saveRecord")->Find("bullets")->AsArray()[4].AsNumber(); };
    EXPECT_EQ(rounds("crates2"), rounds("crates1") - 1);
}

TEST_F(CratesScenario, NoRunLogsAWarning) {
    for (const PlayedScenario* run : {&tutorial, &crates})
        EXPECT_TRUE(test::NoWarnings(run->complaints));
}

}  // namespace
