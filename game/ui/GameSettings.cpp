/*
 * Keeps the player's settings and lays them over the scene. Start loads the stored values,
 * TakeSceneValues captures the scene's own sensitivity, mixer levels and HUD placements once, and
 * the Apply methods compute from those captured originals, so they can be repeated without adding
 * up. Each setter changes one value, applies it and stores the whole set. Shadows live both here
 * and in the game's record, so RecordLoaded, Open and SetShadows keep the two in step.
 */
#include "game/ui/GameSettings.h"

#include "engine/audio/AudioMixer.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/store/SaveStore.h"
#include "game/player/Player.h"
#include "game/progression/SaveManager.h"
#include "game/services/AudioManager.h"
#include "game/ui/MultiLanguage.h"
#include "game/ui/Tutorial.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

constexpr float kSilentDecibels = -80;

/// A mixer level for a share of the authored one: 1 keeps it, 0 is silence.
float Decibels(float authored, float share) {
    // The cut-off keeps log10 away from zero, and the maximum below holds quiet mixes at the
    // floor. With an authored level of -10, a share of 0.1 gives -30, while 0.0002 would give
    // about -84 and is held at -80.
    if (share <= 0.0001f) return kSilentDecibels;
    return std::max(kSilentDecibels, authored + 20 * std::log10(share));
}

// A missing entry counts as success and leaves `out` as it was, so the caller's default stands.
// Only a value of the wrong type fails, with the reason in `why`.
bool ReadBool(const engine::Value& entry, const char* name, bool& out, std::string& why) {
    const engine::Value* v = entry.Find(name);
    if (!v) return true;
    if (!v->IsBool()) return (why = std::string(name) + " is not true or false"), false;
    out = v->AsBool();
    return true;
}

bool ReadNumber(const engine::Value& entry, const char* name, float least, float most, float& out, std::string& why) {
    const engine::Value* v = entry.Find(name);
    if (!v) return true;
    if (!v->IsNumber()) return (why = std::string(name) + " is not a number"), false;
    const double x = v->AsNumber();
    // Written as a negated range test so that NaN, for which both comparisons are false, is
    // refused too. Both ends are allowed.
    if (!(x >= least && x <= most)) {
        why = std::string(name) + " " + std::to_string(x) + " is outside " + std::to_string(least) + " to " + std::to_string(most);
        return false;
    }
    out = float(x);
    return true;
}

// Each language is named in itself; only the label for the device's choice follows the language
// now in use.
const char* LanguageName(int language, bool korean) {
    switch (language) {
        case GameSettings::kKorean: return "한국어";
        case GameSettings::kEnglish: return "English";
        default: return korean ? "기기 설정" : "Device default";
    }
}

/// The sound player and the player, found through the save manager before their objects were first
/// shown (at the title both are still hidden, so neither has taken its instance yet).
AudioManager* Audio() {
    if (AudioManager* audio = AudioManager::instance.Get()) return audio;
    const SaveManager* save = SaveManager::instance.Get();
    return save && save->audiomanager ? save->audiomanager->GetComponent<AudioManager>() : nullptr;
}

Player* ThePlayer() {
    if (Player* player = Player::instance.Get()) return player;
    const SaveManager* save = SaveManager::instance.Get();
    return save && save->player ? save->player->GetComponent<Player>() : nullptr;
}

// The record's load sets the shadows from the record: the choice made here comes back over it.
[[maybe_unused]] const bool kListening = SaveManager::loaded.Listen([] {
    // The instance is looked up at each load, so the listener, registered during static
    // initialisation, holds no pointer to a particular settings object.
    if (GameSettings* settings = GameSettings::instance.Get()) settings->RecordLoaded();
});

}  // namespace

void GameSettings::Awake() { instance.Claim(this, Rival::Stays); }

void GameSettings::OnDestroy() { instance.Release(this); }

void GameSettings::RecordLoaded() {
    // Captures the originals now if the record loads before Start; otherwise this does nothing.
    TakeSceneValues();
    const SaveManager* save = SaveManager::instance.Get();
    if (!save) return;
    // A stored record learnt every choice made here (SetShadows writes it through) and also keeps
    // the HUD switch's: it is followed. A first run's values know nothing of the choice: it stays.
    if (engine::Engine::Get().GetSystem<engine::SaveStore>().HasKey("data")) {
        // If the record says off while the settings say on, the settings turn off and are stored.
        // ApplyShadows then finds both equal and returns; it has work to do only when there is no
        // stored record and the two differ.
        if (values.shadows != save->shaodwOn) {
            values.shadows = save->shaodwOn;
            Save();
        }
    }
    ApplyShadows();
    ShowValues();
}

void GameSettings::Fields(engine::FieldTable<GameSettings>& t) {
    t.Add("panel", &GameSettings::panel)
        .Add("shadowToggle", &GameSettings::shadowToggle)
        .Add("muteToggle", &GameSettings::muteToggle)
        .Add("leftHandedToggle", &GameSettings::leftHandedToggle)
        .Add("sensitivitySlider", &GameSettings::sensitivitySlider)
        .Add("musicSlider", &GameSettings::musicSlider)
        .Add("effectSlider", &GameSettings::effectSlider)
        .Add("hudScaleSlider", &GameSettings::hudScaleSlider)
        .Add("languageText", &GameSettings::languageText)
        .Add("hud", &GameSettings::hud)
        .Add("mirrored", &GameSettings::mirrored)
        .Add("flipped", &GameSettings::flipped)
        .Method("Open", &GameSettings::Open)
        .Method("Close", &GameSettings::Close)
        .Method("SetShadows", &GameSettings::SetShadows)
        .Method("SetAimSensitivity", &GameSettings::SetAimSensitivity)
        .Method("SetMusicVolume", &GameSettings::SetMusicVolume)
        .Method("SetEffectVolume", &GameSettings::SetEffectVolume)
        .Method("SetMute", &GameSettings::SetMute)
        .Method("SetLanguage", &GameSettings::SetLanguage)
        .Method("NextLanguage", &GameSettings::NextLanguage)
        .Method("SetHudScale", &GameSettings::SetHudScale)
        .Method("SetLeftHanded", &GameSettings::SetLeftHanded);
}

// Checks a stored entry into a local copy and assigns `out` only at the end, so a refused entry
// leaves it untouched. The chain stops at the first failure, which is the one `why` describes.
bool GameSettings::Read(const engine::Value& entry, Values& out, std::string& why) {
    if (!entry.IsObject()) return (why = "is not an object"), false;
    Values v;
    float language = float(v.language);
    if (!ReadBool(entry, "shadows", v.shadows, why) ||
        !ReadNumber(entry, "aimSensitivity", kMinSensitivity, kMaxSensitivity, v.aimSensitivity, why) ||
        !ReadNumber(entry, "musicVolume", 0, 1, v.musicVolume, why) || !ReadNumber(entry, "effectVolume", 0, 1, v.effectVolume, why) ||
        !ReadBool(entry, "mute", v.mute, why) || !ReadNumber(entry, "language", kDeviceLanguage, kEnglish, language, why) ||
        !ReadNumber(entry, "hudScale", kMinHudScale, kMaxHudScale, v.hudScale, why) || !ReadBool(entry, "leftHanded", v.leftHanded, why))
        return false;
    // The range check alone would let 0.5 through, and the cast would turn it into 0.
    if (language != std::floor(language)) return (why = "language " + std::to_string(language) + " is not -1, 0 or 1"), false;
    v.language = int(language);
    out = v;
    return true;
}

// The keys must match those in Read: a key spelled differently here would count as missing there
// and silently fall back to its default.
engine::Value GameSettings::ToValue(const Values& v) {
    engine::Value out = engine::Value::MakeObject();
    out.Set("shadows", v.shadows);
    out.Set("aimSensitivity", v.aimSensitivity);
    out.Set("musicVolume", v.musicVolume);
    out.Set("effectVolume", v.effectVolume);
    out.Set("mute", v.mute);
    out.Set("language", v.language);
    out.Set("hudScale", v.hudScale);
    out.Set("leftHanded", v.leftHanded);
    return out;
}

GameSettings::Values GameSettings::LoadStored() {
    engine::SaveStore& store = engine::Engine::Get().GetSystem<engine::SaveStore>();
    engine::Value entry;
    // A load that fails is treated like an absent entry: the defaults are returned and the stored
    // entry is left alone. Only an entry that loads but does not pass Read is set aside.
    if (store.LoadValue(kStoreKey, entry).ValueOr(engine::SaveStore::Found::Absent) != engine::SaveStore::Found::Loaded) return {};
    Values v;
    std::string why;
    if (Read(entry, v, why)) return v;
    // Kept for a look, out of the way of the next start.
    const bool kept = store.SaveValue(kSetAsideKey, entry).IsOk() && store.Remove(kStoreKey).IsOk();
    // The removal is tried only after the copy was written, so a failed copy leaves the original
    // under its key. The message mentions the copy only when both steps worked.
    engine::Log::Warning("settings", "the stored settings " + why + (kept ? "; set aside as \"settings.damaged\"" : "") +
                                         "; the defaults are used");
    return {};
}

void GameSettings::Start() {
    values = LoadStored();
    ApplyAll();
}

// Must run before anything is applied, and only once: a second capture would take adjusted values
// for the originals. Whatever cannot be found at the first call keeps its member's initial value.
void GameSettings::TakeSceneValues() {
    if (taken_) return;
    taken_ = true;
    // ApplyLanguage overwrites this field, so the device's language has to be remembered first.
    if (const SaveManager* save = SaveManager::instance.Get()) deviceLanguage_ = int(save->language);
    if (const Player* player = ThePlayer()) sceneSensitivity_ = player->mouseSensitivity;
    if (const AudioManager* audio = Audio(); audio && audio->soundMixer) {
        audio->soundMixer->GetFloat("Sound", sceneMusic_);
        audio->soundMixer->GetFloat("Effect", sceneEffect_);
    }
    // Flipped objects are mirrored as a whole through rotation and scale, so their children need
    // no positions of their own.
    for (const engine::Handle<engine::GameObject>& object : flipped) {
        if (!object) continue;
        Placement p;
        p.object = object;
        p.x = object->transform.LocalPosition().x;
        p.flip = true;
        p.rotation = object->transform.LocalRotation();
        p.scale = object->transform.LocalScale();
        if (const auto* rect = object->GetComponent<engine::RectTransform>()) p.anchorMin = rect->anchorMin, p.anchorMax = rect->anchorMax;
        placements_.push_back(std::move(p));
    }
    for (const engine::Handle<engine::GameObject>& object : mirrored) {
        if (!object) continue;
        Placement p;
        p.object = object;
        p.x = object->transform.LocalPosition().x;
        if (const auto* rect = object->GetComponent<engine::RectTransform>()) p.anchorMin = rect->anchorMin, p.anchorMax = rect->anchorMax;
        // Mirrored objects keep their scale, so their children are moved one by one. ApplyHud
        // matches these positions by index, which relies on the order of the children staying the
        // same.
        for (const engine::Transform* child : object->transform.Children()) p.childX.push_back(child->LocalPosition().x);
        placements_.push_back(std::move(p));
    }
}

void GameSettings::ApplyAll() {
    TakeSceneValues();
    ApplyShadows();
    ApplyAim();
    ApplyVolumes();
    ApplyLanguage();
    ApplyHud();
    ShowValues();
}

void GameSettings::ApplyShadows() {
    SaveManager* save = SaveManager::instance.Get();
    if (!save || save->shaodwOn == values.shadows) return;
    // Through the HUD's switch, so that it shows the same.
    if (save->toggle) save->toggle->SetIsOn(values.shadows);
    // Checked again because the switch may already have changed the state through its own calls.
    // This covers a missing switch, or one whose change did not reach the save manager.
    if (save->shaodwOn != values.shadows) values.shadows ? save->ShodowOn() : save->ShodowOff();
}

void GameSettings::ApplyAim() {
    // Multiplies the captured value, not the current one: 2 with a factor of 1.5 gives 3 however
    // often this runs.
    if (Player* player = ThePlayer()) player->mouseSensitivity = sceneSensitivity_ * values.aimSensitivity;
}

void GameSettings::ApplyVolumes() {
    AudioManager* audio = Audio();
    if (!audio) return;
    audio->SetSoundVolume(Decibels(sceneMusic_, values.musicVolume));
    audio->SetEffectVolume(Decibels(sceneEffect_, values.effectVolume));
    // Mute is the players' active state (the manager's own object may still be hidden at the title).
    const engine::GameObject& players = audio->gameObject();
    // The first child stands for all the players; with no children the sound counts as off.
    const bool soundOn = players.ChildCount() > 0 && players.GetChild(0)->ActiveSelf();
    // Equal means the state contradicts the wish: sound on while mute is wanted, or off while it
    // is not. Otherwise SoundMute is not called.
    if (soundOn == values.mute) audio->SoundMute(values.mute);
}

void GameSettings::ApplyLanguage() {
    SaveManager* save = SaveManager::instance.Get();
    if (!save) return;
    const SaveManager::Language language = values.language == kKorean    ? SaveManager::Language::Korea
                                           : values.language == kEnglish ? SaveManager::Language::English
                                                                         : SaveManager::Language(deviceLanguage_);
    save->language = language;
    // The texts of all scene roots are gathered before the first one is refreshed, so applying
    // them cannot disturb the walk through the objects.
    std::vector<MultiLanguage*> texts;
    for (engine::Transform* root : gameObject().GetScene()->Roots()) root->gameObject().GetComponentsInChildren(texts, true);
    for (MultiLanguage* text : texts) text->Apply();
    FitTutorialToHand();
    if (languageText) {
        languageText->SetText(LanguageName(values.language, language == SaveManager::Language::Korea));
        // Both Korean labels can appear only when this language is in use, so only then is the
        // Korean font needed. It is not changed back for the other labels.
        if (language == SaveManager::Language::Korea) languageText->font = save->korFont;
    }
}

// Places the HUD for the chosen hand, working from the captured placements; switching to the left
// hand and back therefore restores the original values exactly.
void GameSettings::ApplyHud() {
    for (const Placement& p : placements_) {
        if (!p.object) continue;
        const float side = values.leftHanded ? -1.0f : 1.0f;
        glm::vec3 at = p.object->transform.LocalPosition();
        at.x = side * p.x;
        p.object->transform.SetLocalPosition(at);
        if (auto* rect = p.object->GetComponent<engine::RectTransform>()) {
            // Mirrored anchors also trade places, which keeps the minimum below the maximum: 0.7
            // to 0.9 becomes 0.1 to 0.3.
            rect->anchorMin.x = values.leftHanded ? 1 - p.anchorMax.x : p.anchorMin.x;
            rect->anchorMax.x = values.leftHanded ? 1 - p.anchorMin.x : p.anchorMax.x;
        }
        if (p.flip) {
            // Seen in a mirror across the screen's upright middle line.
            const glm::quat q = p.rotation;
            // Negating y and z reverses turns about those axes and keeps those about x: 30 degrees
            // about z becomes -30. Together with the negated x scale this gives a true mirror
            // image.
            p.object->transform.SetLocalRotation(values.leftHanded ? glm::quat(q.w, q.x, -q.y, -q.z) : q);
            p.object->transform.SetLocalScale(glm::vec3(side * p.scale.x, p.scale.y, p.scale.z));
        }
        const auto& children = p.object->transform.Children();
        // Children added since the capture have no stored position and are left alone. Flipped
        // objects stored none, so the loop does not run for them.
        for (size_t i = 0; i < children.size() && i < p.childX.size(); ++i) {
            glm::vec3 c = children[i]->LocalPosition();
            c.x = side * p.childX[i];
            children[i]->SetLocalPosition(c);
        }
    }
    if (hud) {
        hud->uiScale = values.hudScale;
        hud->Relayout();
    }
    FitTutorialToHand();
}

void GameSettings::FitTutorialToHand() const {
    const SaveManager* save = SaveManager::instance.Get();
    // An empty handle or a component of another type gives null from the cast, and nothing is
    // fitted.
    if (auto* tutorial = save ? dynamic_cast<Tutorial*>(save->tutorial.Get()) : nullptr) tutorial->FitHand(values.leftHanded);
}

void GameSettings::ShowValues() {
    // A switch shows its state by its children "LabelOn" and "LabelOff".
    auto show = [](const engine::Handle<engine::ToggleSwitch>& toggle, bool on) {
        if (!toggle) return;
        // Set without notifying, because a control bound to a setter would otherwise call it from
        // here, and several setters call ShowValues themselves.
        toggle->SetIsOnWithoutNotify(on);
        for (engine::Transform* child : toggle->transform().Children()) {
            engine::GameObject& label = child->gameObject();
            if (label.name == "LabelOn") label.SetActive(on);
            if (label.name == "LabelOff") label.SetActive(!on);
        }
    };
    show(shadowToggle, values.shadows);
    show(muteToggle, values.mute);
    show(leftHandedToggle, values.leftHanded);
    if (sensitivitySlider) sensitivitySlider->SetValueWithoutNotify(values.aimSensitivity);
    if (musicSlider) musicSlider->SetValueWithoutNotify(values.musicVolume);
    if (effectSlider) effectSlider->SetValueWithoutNotify(values.effectVolume);
    if (hudScaleSlider) hudScaleSlider->SetValueWithoutNotify(values.hudScale);
}

void GameSettings::Save() const {
    // A failed write is logged by the store; the settings stay applied for this run.
    (void)engine::Engine::Get().GetSystem<engine::SaveStore>().SaveValue(kStoreKey, ToValue(values));
}

// Takes over the current shadow state in memory only; it reaches the store with the next Save.
void GameSettings::Open() {
    // The shadow switch of the HUD may have changed them since.
    if (const SaveManager* save = SaveManager::instance.Get()) values.shadows = save->shaodwOn;
    ShowValues();
    if (panel) panel->SetActive(true);
}

void GameSettings::Close() {
    if (panel) panel->SetActive(false);
}

void GameSettings::SetShadows(bool on) {
    values.shadows = on;
    ApplyShadows();
    ShowValues();
    Save();
    // The game's record keeps the shadows too, and applies them when play starts: it learns the
    // choice now rather than at its next save.
    engine::SaveStore& store = engine::Engine::Get().GetSystem<engine::SaveStore>();
    // Patches one field of an existing record and never creates one: RecordLoaded takes the
    // presence of "data" as proof that the record knows the shadow choice.
    engine::Value record;
    if (store.LoadValue("data", record).ValueOr(engine::SaveStore::Found::Absent) == engine::SaveStore::Found::Loaded &&
        record.Find("shaodwOn")) {
        record.Set("shaodwOn", on);
        (void)store.SaveValue("data", record);
    }
}

void GameSettings::SetAimSensitivity(float factor) {
    values.aimSensitivity = std::clamp(factor, kMinSensitivity, kMaxSensitivity);
    ApplyAim();
    Save();
}

void GameSettings::SetMusicVolume(float volume) {
    values.musicVolume = std::clamp(volume, 0.0f, 1.0f);
    ApplyVolumes();
    Save();
}

void GameSettings::SetEffectVolume(float volume) {
    values.effectVolume = std::clamp(volume, 0.0f, 1.0f);
    ApplyVolumes();
    Save();
}

void GameSettings::SetMute(bool mute) {
    // The volumes keep their values while muted, so unmuting brings back the same levels.
    values.mute = mute;
    ApplyVolumes();
    ShowValues();
    Save();
}

void GameSettings::SetLanguage(int language) {
    values.language = std::clamp(language, kDeviceLanguage, kEnglish);
    ApplyLanguage();
    Save();
}

// Steps through -1, 0 and 1, then wraps from English back to the device's language.
void GameSettings::NextLanguage() { SetLanguage(values.language == kEnglish ? kDeviceLanguage : values.language + 1); }

void GameSettings::SetHudScale(float scale) {
    values.hudScale = std::clamp(scale, kMinHudScale, kMaxHudScale);
    ApplyHud();
    Save();
}

void GameSettings::SetLeftHanded(bool left) {
    values.leftHanded = left;
    ApplyHud();
    // Needed even when the switch itself made the change, since its on and off labels are set only
    // by ShowValues here.
    ShowValues();
    Save();
}

}  // namespace game
