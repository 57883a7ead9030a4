#include "game/progression/SaveManager.h"

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/services/Analytics.h"
#include "engine/store/SaveStore.h"
#include "game/combat/WeaponSelect.h"
#include "game/player/Player.h"
#include "game/ui/UIManager.h"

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
    engine::SaveStore& store = engine::Engine::Get().GetSystem<engine::SaveStore>();
    if (storeUnread_) {
        // This run started from first-run values because the store could not be read; writing now
        // would replace the record it may still hold. Only a store now known to hold none is written.
        if (store.Lookup(kRecordKey) != engine::SaveStore::LoadResult::Absent) {
            if (!toldSaveHeld_)
                engine::Log::Warning("save", "not saving: the stored record could not be read at the start and is kept");
            toldSaveHeld_ = true;
            return;
        }
        storeUnread_ = false;
    }
    store.Save(kRecordKey, *this, kRecordEntries);
}

void SaveManager::Load() {
    const Checked before{bullets, zoom, stage, hp, totalPlayTime, totalHeadshot, playTimerecord, headshotRecord};
    const engine::SaveStore::LoadResult found =
        engine::Engine::Get().GetSystem<engine::SaveStore>().Load(kRecordKey, *this, kRecordEntries);
    storeUnread_ = found == engine::SaveStore::LoadResult::Unreadable;
    toldSaveHeld_ = false;
    // No record, one the store found damaged and set aside, or a store that cannot be read now: all
    // start from the first-run values.
    if (found != engine::SaveStore::LoadResult::Loaded) {
        if (storeUnread_)
            engine::Log::Error("save", "cannot read the save store; playing from first-run values and keeping the stored record");
        SetFirstRunValues();
        ChangeZoom(8);
        RefreshWeaponButton(int(Player::Weapon::HandGun));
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
    if (UIManager* ui = UIManager::instance.Get()) {
        for (const auto& heart : ui->hearts) SetActive(heart, false);
        for (int i = 0; i < hp && i < int(ui->hearts.size()); ++i) SetActive(ui->hearts[size_t(i)], true);
        SetActive(ui->healAd, hp < 3);
    }
    if (const Player* p = Player::instance.Get(); p && p->camRotation) {
        const std::vector<int>& zooms = p->camRotation->zoomValue;
        if (stage < int(zooms.size())) ChangeZoom(float(zooms[size_t(stage)]));
        else engine::Log::Warning("save", "no zoom value for stage " + std::to_string(stage) + "; the zoom is kept");
    }
    if (weaponSelectParent)
        for (int w = 0; w < Player::kWeaponCount; ++w) RefreshWeaponButton(w);
    SetActive(yourRanking, true);
    // The switch's change action turns the shadows off.
    if (!shaodwOn && toggle) toggle->Toggle();
}

void SaveManager::ClickStartButton() {}
engine::Routine SaveManager::StartTimer() { co_return; }
void SaveManager::LoadAstarGraph() {}
void SaveManager::ChangeCity(int) {}
void SaveManager::LightOn(int) {}
void SaveManager::StartTutorial() {}
void SaveManager::CompleteTutorial() {}
void SaveManager::Clear() {}
void SaveManager::ReturnToIntro() {}

void SaveManager::SetTimescale(float t) { engine::Time::SetTimeScale(t); }

void SaveManager::ShodowOn() {
    shaodwOn = true;
    SetShadows(true);
}

void SaveManager::ShodowOff() {
    shaodwOn = false;
    SetShadows(false);
}

void SaveManager::SetShadows(bool on) {
    if (!lightComponent && mainlight) lightComponent = engine::Handle(mainlight->GetComponent<engine::Light>());
    if (lightComponent) lightComponent->shadows = on ? engine::Light::Shadows::Hard : engine::Light::Shadows::None;
}

void SaveManager::ChangeZoom(float value) {
    if (const Player* p = Player::instance.Get(); p && p->aimtransposer) p->aimtransposer->cameraDistance = -value;
    // The slider's change action stores the zoom.
    if (UIManager* ui = UIManager::instance.Get()) ui->ChangeZoomSlider(value);
}

void SaveManager::FirebaseEvent(const std::string& str) { engine::Analytics::Event(str); }

void SaveManager::RefreshWeaponButton(int weapon) {
    if (WeaponSelect* button = weaponSelectParent ? weaponSelectParent->Button(weapon) : nullptr) button->Refresh();
}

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
