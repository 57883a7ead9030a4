#include "game/progression/SaveManager.h"

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/store/SaveStore.h"

#include <cmath>

namespace game {
namespace {

constexpr std::string_view kRecordKey = "data";

// The entries a stored record may carry that the game cannot play with, as they were before the load.
struct Checked {
    std::array<int, 5> bullets;
    float zoom;
    int stage, hp, totalPlayTime, totalHeadshot, playTimerecord, headshotRecord;
};

void Reject(std::string_view entry, const std::string& found) {
    engine::Log::Warning("save", "stored " + std::string(entry) + " " + found + " is out of range; kept the current value");
}

template <class T>
void KeepIf(bool bad, std::string_view entry, T& value, const T& before) {
    if (!bad) return;
    Reject(entry, std::to_string(value));
    value = before;
}

// A stage past the last or hearts outside the HUD's would index past the game's per-stage arrays or
// leave the player with no heart; such entries come only from a damaged or edited file.
void RejectUnplayableEntries(SaveManager& m, const Checked& before) {
    KeepIf(m.stage < 0 || m.stage >= SaveManager::kStageCount, "stage", m.stage, before.stage);
    KeepIf(m.hp < 1 || m.hp > SaveManager::kMaxHearts, "hp", m.hp, before.hp);
    KeepIf(!std::isfinite(m.zoom), "zoom", m.zoom, before.zoom);
    for (size_t i = 0; i < m.bullets.size(); ++i) {
        const bool bad = m.bullets[i] < 0 || (i == 0 && m.bullets[i] > SaveManager::kHandGunMagazine);
        KeepIf(bad, "bullets[" + std::to_string(i) + "]", m.bullets[i], before.bullets[i]);
    }
    KeepIf(m.totalPlayTime < 0, "totalPlayTime", m.totalPlayTime, before.totalPlayTime);
    KeepIf(m.totalHeadshot < 0, "totalHeadshot", m.totalHeadshot, before.totalHeadshot);
    KeepIf(m.playTimerecord < 0, "playTimerecord", m.playTimerecord, before.playTimerecord);
    KeepIf(m.headshotRecord < 0, "headshotRecord", m.headshotRecord, before.headshotRecord);
}

void SetActive(const engine::Handle<engine::GameObject>& object, bool active) {
    if (object) object->SetActive(active);
}

}  // namespace

void SaveManager::Awake() {
    engine::Screen::SetResolution(1280, 720, false);
    engine::Application::SetTargetFrameRate(60);

    if (!instance) instance = engine::Handle(this);
    else if (instance.Get() != this) engine::Object::Destroy(&gameObject());

    const engine::Application::Language device = engine::Application::SystemLanguage();
    systemLanguage = int(device);
    switch (device) {
        case engine::Application::Language::Korean: language = Language::Korea; break;
        case engine::Application::Language::Japanese: language = Language::Japan; break;
        default: language = Language::English; break;
    }
}

void SaveManager::OnDestroy() {
    if (instance.Get() == this) instance.Reset();
}

void SaveManager::Save() {
    engine::Engine::Get().GetSystem<engine::SaveStore>().Save(kRecordKey, *this, kRecordEntries);
}

void SaveManager::Load() {
    const Checked before{bullets, zoom, stage, hp, totalPlayTime, totalHeadshot, playTimerecord, headshotRecord};
    // No record, or one the store found damaged and set aside: both start from the first-run values.
    if (!engine::Engine::Get().GetSystem<engine::SaveStore>().Load(kRecordKey, *this, kRecordEntries)) {
        SetFirstRunValues();
        // The hearts, the zoom and the hand gun's button follow with the HUD, the cameras and the weapon bar.
        SetActive(meshCombine1, true);
        SetActive(meshCombine2, false);
        const std::string guid = engine::Random::Guid();
        id = guid.substr(0, 5);
        return;
    }
    RejectUnplayableEntries(*this, before);
    if (stage >= 9) {
        SetActive(meshCombine1, false);
        SetActive(meshCombine2, true);
    }
    // The hearts, the heal button, the zoom and the weapon bar follow with the HUD, the cameras and the weapon bar.
    SetActive(yourRanking, true);
    // The switch's change action turns the shadows off.
    if (!shaodwOn && toggle) toggle->Toggle();
}

void SaveManager::ShodowOn() {}
void SaveManager::ShodowOff() {}

void SaveManager::SetFirstRunValues() {
    completeTutorial = false;
    touchUp = false;
    showEnemyTargetIcon = false;
    firstGet = false;
    shaodwOn = true;
    stage = 0;
    bullets[0] = kHandGunMagazine;
    hp = 5;
    totalPlayTime = 0;
    totalHeadshot = 0;
}

}  // namespace game
