// The settings panel as a player uses it (content/scenarios/settings_panel.json): opened from the
// title, every setting changed by its control, closed, play started, the quit panel opened by the
// back key and the settings panel from it, then closed: the game stood still while the panels were
// open and went on afterwards, and the script's own clock ran on through the pause.

#include "tests/support/ScenarioRun.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::Value;

class SettingsScenario : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        data = std::make_unique<test::TempFolder>("fl_settings_scenario");
        run = test::PlayScenario("settings_panel", test::LoadingThenGameScene(), *data);
    }
    static void TearDownTestSuite() { data.reset(); }
    void SetUp() override { ASSERT_TRUE(run.result.ok) << run.result.error; }

    static const Value& At(const std::string& label) { return test::DumpSnapshot(run.dump, label); }
    static const Value& Field(const std::string& label, const std::string& path, const std::string& field) {
        return *At(label).Find("objects")->Find(path)->Find(field);
    }

    static inline std::unique_ptr<test::TempFolder> data;
    static inline test::PlayedScenario run;
};

TEST_F(SettingsScenario, EveryControlOfThePanelChangesItsSettingAtOnce) {
    EXPECT_TRUE(Field("changed", "/SettingsPanel/Panel", "activeSelf").AsBool());
    EXPECT_FALSE(Field("changed", "/SaveManager", "SaveManager.shaodwOn").AsBool());
    EXPECT_EQ(Field("changed", "/SaveManager", "SaveManager.language").AsNumber(), 0) << "Korean";
    EXPECT_EQ(Field("changed", "/Intro/Start/Label", "Text.text").AsString(), "시작");
    EXPECT_NE(Field("changed", "/Player", "Player.mouseSensitivity").AsNumber(), 100);
    EXPECT_FALSE(Field("changed", "/AudioManager/Music", "activeSelf").AsBool()) << "muted";
    EXPECT_LT(Field("changed", "/HUD/ActionImg", "position").AsArray()[0].AsNumber(), 0) << "on the left";
    EXPECT_TRUE(run.complaints.empty()) << run.complaints.front();
}

TEST_F(SettingsScenario, TheQuitAndSettingsPanelsHoldTheGameAndClosingThemLetsItGoOn) {
    EXPECT_FALSE(Field("paused", "/QuitCanvas", "activeSelf").AsBool()) << "the quit panel gave way to the settings";
    EXPECT_TRUE(Field("paused", "/SettingsPanel/Panel", "activeSelf").AsBool());
    EXPECT_EQ(At("still paused").Find("gameTime")->AsNumber(), At("paused").Find("gameTime")->AsNumber());
    EXPECT_EQ(Field("still paused", "/SaveManager", "SaveManager.timer"), Field("paused", "/SaveManager", "SaveManager.timer"));
    EXPECT_GT(At("resumed").Find("gameTime")->AsNumber(), At("still paused").Find("gameTime")->AsNumber());
    EXPECT_FALSE(Field("resumed", "/SettingsPanel/Panel", "activeSelf").AsBool());
    EXPECT_TRUE(Field("resumed", "/AudioManager/Music", "activeSelf").AsBool()) << "unmuted from the quit panel's way in";
}

}  // namespace
