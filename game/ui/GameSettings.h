#pragma once
// The player's settings and their panel, opened from the title and from the quit panel: shadows,
// aim sensitivity, music and effect volumes, mute, language, HUD size and a left-handed HUD. Each
// change is applied at once and written to the save store under "settings", beside the game's
// record; the stored settings are read and applied before the first frame. A stored entry that is
// damaged or out of range is set aside under "settings.damaged" with a line in the log, and the
// defaults are used.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Value.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/ToggleSwitch.h"
#include "game/SceneInstance.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace game {

class GameSettings : public engine::Component {
public:
    /// What the player chose; the defaults are the game as authored.
    struct Values {
        bool shadows = true;
        float aimSensitivity = 1;  // times the player's own sensitivity
        float musicVolume = 1;     // of the mix's level: 1 as authored, 0 silent
        float effectVolume = 1;
        bool mute = false;
        int language = kDeviceLanguage;
        float hudScale = 1;        // smaller leaves more of the view: the HUD fills a 4:3 screen at 1
        bool leftHanded = false;
        bool operator==(const Values&) const = default;
    };
    static constexpr int kDeviceLanguage = -1, kKorean = 0, kEnglish = 1;
    static constexpr float kMinSensitivity = 0.25f, kMaxSensitivity = 4;
    static constexpr float kMinHudScale = 0.75f, kMaxHudScale = 1;
    static constexpr std::string_view kStoreKey = "settings", kSetAsideKey = "settings.damaged";

    static inline SceneInstance<GameSettings> instance{"GameSettings"};

    Values values;

    // The panel and its controls; the HUD it scales and the HUD elements a left hand mirrors.
    engine::Handle<engine::GameObject> panel;
    engine::Handle<engine::ToggleSwitch> shadowToggle, muteToggle, leftHandedToggle;
    engine::Handle<engine::Slider> sensitivitySlider, musicSlider, effectSlider, hudScaleSlider;
    engine::Handle<engine::Text> languageText;
    engine::Handle<engine::Canvas> hud;
    std::vector<engine::Handle<engine::GameObject>> mirrored;
    /// Mirrored and turned round as well: pictures that point at a mirrored control.
    std::vector<engine::Handle<engine::GameObject>> flipped;

    static void Fields(engine::FieldTable<GameSettings>& t);

    void Awake() override;
    void OnDestroy() override;
    /// Reads and applies the stored settings.
    void Start() override;
    /// After the record was loaded at the start of play: the shadows as chosen here.
    void RecordLoaded();

    /// The stored settings in `entry` into `out` (members it lacks keep their defaults); false with
    /// `why` when the entry is no object or holds a member of the wrong type or out of range.
    static bool Read(const engine::Value& entry, Values& out, std::string& why);
    static engine::Value ToValue(const Values& v);
    /// Reads the store's entry: the defaults when there is none, or when it is set aside.
    static Values LoadStored();

    void Open();
    void Close();
    void SetShadows(bool on);
    void SetAimSensitivity(float factor);
    void SetMusicVolume(float volume);
    void SetEffectVolume(float volume);
    void SetMute(bool mute);
    void SetLanguage(int language);
    /// Device default, Korean, English, and round again.
    void NextLanguage();
    void SetHudScale(float scale);
    void SetLeftHanded(bool left);

    /// Applies every value at once (the store untouched).
    void ApplyAll();

private:
    void Save() const;
    void ApplyShadows();
    void ApplyAim();
    void ApplyVolumes();
    void ApplyLanguage();
    void ApplyHud();
    /// The tutorial's line names the corner the action icon is in.
    void FitTutorialToHand() const;
    /// Shows the values on the panel's controls without running their actions.
    void ShowValues();

    // What the scene had before any setting changed it.
    bool taken_ = false;
    int deviceLanguage_ = 1;
    float sceneSensitivity_ = 100, sceneMusic_ = 0, sceneEffect_ = 0;
    struct Placement {
        engine::Handle<engine::GameObject> object;
        glm::vec2 anchorMin{0.5f}, anchorMax{0.5f};
        float x = 0;
        std::vector<float> childX;
        bool flip = false;
        glm::quat rotation{1, 0, 0, 0};
        glm::vec3 scale{1};
    };
    std::vector<Placement> placements_;
    void TakeSceneValues();
};

}  // namespace game
