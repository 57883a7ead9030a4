// The settings panel of the game scene: each setting applied at once, written beside the game's
// record and applied again at the next start; a damaged stored entry set aside for the defaults;
// the panel reached from the title and the quit panel, pausing the game while it is open.

#include "game/ui/GameSettings.h"

#include "engine/audio/AudioMixer.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/json/JsonValue.h"
#include "engine/render/Light.h"
#include "engine/scene/SceneLoader.h"
#include "engine/store/SaveStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/ToggleSwitch.h"
#include "game/player/Player.h"
#include "game/progression/SaveManager.h"
#include "game/services/AudioManager.h"
#include "tests/support/HudBoxes.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SourceContent.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

using engine::GameObject;
using game::GameSettings;

// Runs the whole game scene on a temporary data folder, changes settings and checks what the
// mixer, light, player, texts and HUD then show. A launch replaces the engine but keeps the
// folder, so a setting that survives one has come through the store. Tests launch first, call Play
// where the HUD and player must be live, and step a frame before reading what a change did. Object
// pointers from before a launch are dead after it; the settings pointer is looked up again there.
class Settings : public ::testing::Test {
protected:
    /// A start of the game scene on the data folder (a new engine: the game as launched again).
    void Launch(engine::Application::Language device = engine::Application::Language::English) {
        // Destroyed first on purpose: assigning the new engine directly would construct it while
        // the old one was still alive.
        engine_.reset();
        engine_ = std::make_unique<engine::Engine>();
        // Folder, language and screen size are set before the scene loads, so its components start
        // with them.
        engine::Application::SetDataPath(data.Path());
        engine::Application::SetSystemLanguage(device);
        engine::Screen::SetSurface(1280, 720);
        const engine::Status loaded = engine::SceneLoader::LoadFile(engine_->ActiveScene(), test::kContentFolder + "/scenes/game.json");
        ASSERT_TRUE(loaded) << loaded.Message();
        settings = GameObject::Find("/SettingsPanel")->GetComponent<GameSettings>();
        Step();
    }
    void Step() { engine_->Step(1.0f / 60); }
    /// Starts play as the title's start does, with the HUD and the player shown.
    void Play() {
        GameObject::Find("/Intro")->SetActive(false);
        game::SaveManager::instance->ClickStartButton();
        Step();
    }
    // Calls the click handlers directly, with no touch or hit test, so a case can press the
    // Language button without opening the panel first.
    void Press(const std::string& path) { GameObject::Find(path)->GetComponent<engine::Button>()->onClick.Invoke(); }
    engine::SaveStore& Store() { return engine::Engine::Get().GetSystem<engine::SaveStore>(); }
    // The level is in decibels, which is why the volume cases expect an offset or a floor and not
    // the slider's own value.
    float Mixer(const char* name) {
        float v = 0;
        game::SaveManager::instance->audiomanager->GetComponent<game::AudioManager>()->soundMixer->GetFloat(name, v);
        return v;
    }
    static std::string TextOf(const std::string& path) { return GameObject::Find(path)->GetComponent<engine::Text>()->text; }
    // In pixels of the 1280-wide surface set at launch, so the mirror image of a centre x is 1280
    // - x.
    static float BoxCentreX(const std::string& path) {
        const test::ScreenBox b = test::BoxOnScreen(*GameObject::Find(path));
        return (b.min.x + b.max.x) * 0.5f;
    }
    static float BoxWidth(const std::string& path) {
        const test::ScreenBox b = test::BoxOnScreen(*GameObject::Find(path));
        return b.max.x - b.min.x;
    }

    test::SourceContent content;
    test::TempFolder data{"fl_settings"};
    test::LogCapture log;
    std::unique_ptr<engine::Engine> engine_;
    GameSettings* settings = nullptr;
};

TEST_F(Settings, EachSettingIsAppliedAtOnceWrittenBesideTheRecordAndAppliedAgainAtTheNextStart) {
    // What the scene has before any setting, read from a first start.
    Launch();
    Play();
    // Later checks are relative to these levels, so the scene can be retuned without touching the
    // expected values.
    const float music = Mixer("Sound"), effects = Mixer("Effect");
    const float sensitivity = game::Player::instance->mouseSensitivity;
    const float actionX = BoxCentreX("/HUD/ActionImg"), zoomX = BoxCentreX("/HUD/Zoom/Slider");
    const float fingerX = GameObject::Find("/TutorialCanvas/Finger")->transform.LocalPosition().x;  // its canvas is hidden
    const float actionWidth = BoxWidth("/HUD/ActionImg");
    const std::string startText = TextOf("/Intro/Start/Label");

    // The check runs twice, after the change and again after a new launch. It must therefore look
    // its objects up afresh and capture nothing from the scene but plain numbers.
    struct Case {
        const char* name;
        std::function<void(GameSettings&)> change;  // through the panel's controls, as a player
        std::function<void()> check;  // in play, once applied
    };
    const Case cases[] = {
        {"shadows off", [](GameSettings& s) { s.shadowToggle->Toggle(); },
         [] {
             // One setting shows in three places that must agree: the record's flag, the main
             // light and the HUD's switch.
             const auto* save = game::SaveManager::instance.Get();
             EXPECT_FALSE(save->shaodwOn);
             EXPECT_EQ(save->mainlight->GetComponent<engine::Light>()->shadows, engine::Light::Shadows::None);
             EXPECT_FALSE(save->toggle->IsOn()) << "the HUD's switch shows the same";
         }},
        {"aim sensitivity", [](GameSettings& s) { s.sensitivitySlider->SetValue(2); },
         [&] { EXPECT_FLOAT_EQ(game::Player::instance->mouseSensitivity, 2 * sensitivity); }},
        {"music volume", [](GameSettings& s) { s.musicSlider->SetValue(0.5f); },
         [&] {
             // Half the volume is 20 × log10(0.5) = -6.0206 dB on top of the level the scene was
             // authored with; the effects must not move with it.
             EXPECT_NEAR(Mixer("Sound"), music - 6.0206f, 1e-3f);
             EXPECT_EQ(Mixer("Effect"), effects);
         }},
        {"effect volume", [](GameSettings& s) { s.effectSlider->SetValue(0); },
         [&] {
             // Zero has no finite logarithm, so silence is a fixed floor of -80 dB, whatever the
             // authored level.
             EXPECT_EQ(Mixer("Effect"), -80);
             EXPECT_EQ(Mixer("Sound"), music);
         }},
        {"mute", [](GameSettings& s) { s.muteToggle->Toggle(); },
         [] {
             // Muting switches off the audio manager's children, apart from the mixer levels that
             // the volume sliders set.
             const GameObject& audio = *game::SaveManager::instance->audiomanager;
             for (int i = 0; i < audio.ChildCount(); ++i) EXPECT_FALSE(audio.GetChild(i)->ActiveSelf());
         }},
        {"Korean", [this](GameSettings&) { Press("/SettingsPanel/Panel/Window/Language"); },
         [] {
             // One press is enough, because Korean comes right after the device default in the
             // button's cycle.
             EXPECT_EQ(game::SaveManager::instance->language, game::SaveManager::Language::Korea);
             EXPECT_EQ(TextOf("/Intro/Start/Label"), "시작");
             EXPECT_EQ(TextOf("/QuitCanvas/Panel/Settings/Label"), "설정") << "hidden texts too";
             EXPECT_EQ(TextOf("/SettingsPanel/Panel/Window/Language/Label"), "한국어");
         }},
        {"HUD size", [](GameSettings& s) { s.hudScaleSlider->SetValue(0.8f); },
         [&] { EXPECT_NEAR(BoxWidth("/HUD/ActionImg"), 0.8f * actionWidth, 0.5f); }},
        {"left-handed", [](GameSettings& s) { s.leftHandedToggle->Toggle(); },
         [&] {
             // Mirrored about the middle of the screen: an element centred at x = 1100 would move
             // to 1280 - 1100 = 180.
             EXPECT_NEAR(BoxCentreX("/HUD/ActionImg"), 1280 - actionX, 0.5f);
             EXPECT_NEAR(BoxCentreX("/HUD/Zoom/Slider"), 1280 - zoomX, 0.5f);
             // A local x mirrors by changing sign, unlike the screen positions above, and the
             // negative x scale turns the picture round.
             const engine::Transform& finger = GameObject::Find("/TutorialCanvas/Finger")->transform;
             EXPECT_EQ(finger.LocalPosition().x, -fingerX) << "the tutorial points at it there";
             EXPECT_LT(finger.LocalScale().x, 0) << "from the other side";
             const std::string line = TextOf("/TutorialCanvas/Instruction/Text");
             EXPECT_NE(line.find("lower left icon"), std::string::npos) << "the line names the icon's corner: " << line;
             // Both phrases are searched for, so the corner must be replaced in the line and not
             // merely added to it.
             EXPECT_EQ(line.find("lower right"), std::string::npos) << line;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The store belongs to a running engine, so one launch is needed to remove the entry and a
        // second to start without it.
        Launch();
        ASSERT_TRUE(Store().Remove(GameSettings::kStoreKey));  // each case from the defaults
        Launch();
        Play();
        c.change(*settings);
        Step();
        c.check();
        GameSettings::Values stored;
        std::string why;
        // Read back while the engine still runs, so the write cannot have waited for a shutdown or
        // for the game's own save.
        ASSERT_TRUE(GameSettings::Read(Store().LoadValue(GameSettings::kStoreKey), stored, why)) << why;
        EXPECT_EQ(stored, settings->values) << "written at once";
        // Without this, a control that changed nothing could pass the comparison above with
        // defaults on both sides.
        EXPECT_NE(stored, GameSettings::Values{});

        Launch();  // the next start: applied before play
        EXPECT_EQ(settings->values, stored);
        // The HUD and the player must be up again before the same check can measure them.
        Play();
        c.check();
    }
    // Back to the defaults: the scene as authored.
    Launch();
    // The last case left the left-handed layout stored, so this launch begins with it. The setters
    // are called directly here, without the panel's controls.
    settings->SetLanguage(GameSettings::kDeviceLanguage);
    settings->SetShadows(true);
    settings->SetLeftHanded(false);
    EXPECT_EQ(TextOf("/Intro/Start/Label"), startText);
    EXPECT_NE(TextOf("/TutorialCanvas/Instruction/Text").find("lower right icon"), std::string::npos);
    // A Korean line names the corner too.
    settings->SetLanguage(GameSettings::kKorean);
    // The hand changes after the language, so the line has to be rebuilt in the language now in
    // use, not in the one the scene was authored in.
    settings->SetLeftHanded(true);
    EXPECT_NE(TextOf("/TutorialCanvas/Instruction/Text").find("왼쪽 아래"), std::string::npos)
        << TextOf("/TutorialCanvas/Instruction/Text");
    settings->SetLeftHanded(false);
    EXPECT_NE(TextOf("/TutorialCanvas/Instruction/Text").find("오른쪽 아래"), std::string::npos);
    settings->SetLanguage(GameSettings::kDeviceLanguage);
}

TEST_F(Settings, TheRecordsShadowsTheHudSwitchAndThePanelAgreeAcrossStarts) {
    Launch();
    Play();
    game::SaveManager& save = *game::SaveManager::instance;
    // The panel is not touched before the next launch, so its value there has to come from what
    // this switch and the save below left behind.
    save.toggle->Toggle();  // the HUD's own switch, off
    save.Save();
    Launch();
    Play();
    EXPECT_EQ(game::SaveManager::instance->mainlight->GetComponent<engine::Light>()->shadows, engine::Light::Shadows::None);
    EXPECT_FALSE(settings->values.shadows) << "the panel follows the record";
    EXPECT_FALSE(settings->shadowToggle->IsOn());

    settings->SetShadows(true);  // during play: the record learns it now, not at its next save
    // The test calls no Save after SetShadows, so the value found here was written by the setter
    // itself.
    const engine::Value record = Store().LoadValue("data");
    ASSERT_TRUE(record.Find("shaodwOn"));
    EXPECT_EQ(*record.Find("shaodwOn"), engine::Value(true));
    // Writing one flag from outside the save manager must neither add entries to the record nor
    // drop any.
    EXPECT_EQ(record.AsObject().size(), game::SaveManager::kRecordEntries.size()) << "the record keeps its 17 entries";
    Launch();
    Play();
    EXPECT_TRUE(game::SaveManager::instance->shaodwOn);
    // Switching shadows on means hard shadows for this light, so a test for "not None" would be
    // too weak.
    EXPECT_EQ(game::SaveManager::instance->mainlight->GetComponent<engine::Light>()->shadows, engine::Light::Shadows::Hard);
}

TEST_F(Settings, TheDeviceDefaultFollowsTheDeviceAndEnglishOverridesAKoreanDevice) {
    // Nothing is stored yet, so the language stays at the device default and the texts follow the
    // Korean device.
    Launch(engine::Application::Language::Korean);
    EXPECT_EQ(TextOf("/Intro/Start/Label"), "시작");
    EXPECT_EQ(TextOf("/SettingsPanel/Panel/Window/Language/Label"), "기기 설정");
    // The cycle has three stops: device default, Korean, English, then round again. The first step
    // changes the stored choice though the texts are Korean already.
    settings->NextLanguage();  // Korean
    settings->NextLanguage();  // English
    EXPECT_EQ(settings->values.language, GameSettings::kEnglish);
    EXPECT_EQ(game::SaveManager::instance->language, game::SaveManager::Language::English);
    EXPECT_EQ(TextOf("/Intro/Start/Label"), "Start");
    EXPECT_EQ(TextOf("/SettingsPanel/Panel/Window/Language/Label"), "English");
    // The third step wraps round to the device default, which brings the Korean texts back.
    settings->NextLanguage();
    EXPECT_EQ(settings->values.language, GameSettings::kDeviceLanguage);
    EXPECT_EQ(TextOf("/Intro/Start/Label"), "시작");
}

TEST_F(Settings, ADamagedOrOutOfRangeEntryIsSetAsideWithALineInTheLogAndTheDefaultsAreUsed) {
    struct Case {
        const char* entry;
        const char* named;  // what the log line names
    };
    // Each entry has one bad member: a wrong type, a value out of range, or a language code that
    // is not whole. 1e308 is a valid double but far beyond what a float holds. The hudScale entry
    // also carries a good musicVolume, to show that one bad member rejects the whole entry.
    const Case cases[] = {
        {R"({"shadows": "no"})", "shadows"},
        {R"({"aimSensitivity": 0})", "aimSensitivity"},
        {R"({"aimSensitivity": 1e308})", "aimSensitivity"},
        {R"({"musicVolume": -0.5})", "musicVolume"},
        {R"({"effectVolume": 2})", "effectVolume"},
        {R"({"mute": 1})", "mute"},
        {R"({"language": 2})", "language"},
        {R"({"language": 0.5})", "language"},
        {R"({"hudScale": 1.5, "musicVolume": 0.2})", "hudScale"},
        {R"({"leftHanded": null})", "leftHanded"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        Launch();
        const engine::Value entry = engine::ParseJson(c.entry).ValueOr(engine::Value());
        ASSERT_TRUE(Store().SaveValue(GameSettings::kStoreKey, entry));
        // Cleared just before the launch that meets the bad entry, so the count of one below
        // covers that start alone.
        log.warnings.clear();
        Launch();
        EXPECT_EQ(settings->values, GameSettings::Values{});
        EXPECT_EQ(game::SaveManager::instance->shaodwOn, true);
        ASSERT_EQ(log.warnings.size(), 1u);
        EXPECT_NE(log.warnings[0].find("settings"), std::string::npos) << log.warnings[0];
        EXPECT_NE(log.warnings[0].find(c.named), std::string::npos) << log.warnings[0];
        // Moved, not copied: with its own key empty, the next start has no bad entry to meet,
        // while the set-aside key holds it unchanged.
        EXPECT_FALSE(Store().HasKey(GameSettings::kStoreKey));
        EXPECT_EQ(Store().LoadValue(GameSettings::kSetAsideKey), entry) << "kept for a look";
    }
    // A sound entry that lacks members keeps the defaults for them, and unknown ones are passed over.
    ASSERT_TRUE(Store().SaveValue(GameSettings::kStoreKey, engine::ParseJson(R"({"hudScale": 0.9, "later": true})").ValueOr(engine::Value())));
    log.warnings.clear();
    Launch();
    // Every member but hudScale keeps its default, which is how missing members must come out.
    GameSettings::Values expected;
    expected.hudScale = 0.9f;
    EXPECT_EQ(settings->values, expected);
    EXPECT_TRUE(log.warnings.empty());
}

TEST_F(Settings, ThePanelOpensFromTheTitleAndTheQuitPanelAndPausesTheGameUntilItCloses) {
    Launch();
    // Can be kept for the whole test, since there is just one launch in it.
    GameObject* panel = GameObject::Find("/SettingsPanel/Panel");
    Press("/Intro/Settings");
    Step();
    EXPECT_TRUE(panel->ActiveSelf());
    EXPECT_TRUE(engine_->Paused());
    Press("/SettingsPanel/Panel/Window/Close");
    Step();
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_FALSE(engine_->Paused());

    Play();
    GameObject* quit = GameObject::Find("/QuitCanvas");
    quit->SetActive(true);  // as the back key does
    Step();
    EXPECT_TRUE(engine_->Paused());
    // Taken after a step with the quit panel up, so the pause is already in force and exact
    // equality can be asked for later.
    const double stopped = engine::Time::GameTime();
    const int timer = game::SaveManager::instance->timer;
    // One panel closes as the other opens, and the pause must carry over between them without game
    // time moving.
    Press("/QuitCanvas/Panel/Settings");
    // Three seconds of frames, enough for a timer that counts whole seconds to show a change if
    // play were still running.
    for (int i = 0; i < 180; ++i) Step();
    EXPECT_FALSE(quit->ActiveSelf());
    EXPECT_TRUE(panel->ActiveSelf());
    EXPECT_TRUE(engine_->Paused());
    EXPECT_EQ(engine::Time::GameTime(), stopped);
    EXPECT_EQ(game::SaveManager::instance->timer, timer) << "the stage's seconds stand still";
    Press("/SettingsPanel/Panel/Window/Close");
    Step();
    EXPECT_FALSE(engine_->Paused());
    // A little over a second of play, after which game time must have moved on from the noted
    // value.
    for (int i = 0; i < 70; ++i) Step();
    EXPECT_GT(engine::Time::GameTime(), stopped);
    // The pause must leave the time scale at its normal value, or play would resume at the wrong
    // speed.
    EXPECT_EQ(engine::Time::TimeScale(), 1);
}

}  // namespace
