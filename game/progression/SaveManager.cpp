#include "game/progression/SaveManager.h"

#include "engine/camera/ThirdPersonFollow.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMesh.h"
#include "engine/render/Light.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/Analytics.h"
#include "engine/store/SaveStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/Outline.h"
#include "engine/ui/ToggleSwitch.h"
#include "engine/ui/UiTweens.h"
#include "game/progression/GameManager.h"
#include "game/progression/ProgressHud.h"
#include "game/progression/ProgressPlayer.h"
#include "game/services/AdWithEMPro.h"
#include "game/services/RankingDatabase.h"
#include "game/services/AudioManager.h"

#include <algorithm>
#include <cmath>

namespace game {
namespace {

using Weapon = ProgressPlayer::Weapon;

// Save and Load share this key; with a different one, records already stored would no longer be
// found.
constexpr std::string_view kRecordKey = "data";

// The entries a stored record may carry that the game cannot play with, as they were before the load.
struct Checked {
    // Load fills this struct by position, so the field order must match its braces. Two swapped
    // int fields would still compile and restore the wrong values.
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
    // Logged before the restore, while the value is still the rejected one.
    Reject(entry, std::to_string(value));
    value = before;
}

// A stage past the last or hearts outside the HUD's would index past the game's per-stage arrays or
// leave the player with no heart; such entries come only from a damaged or edited file.
void RejectUnplayableEntries(SaveManager& m, const Checked& before) {
    KeepIf(m.stage < 0 || m.stage >= m.StageCount(), "stage", m.stage, before.stage);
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

// What the adverts below ask of the record.
[[maybe_unused]] const bool kListening =
    AdWithEMPro::koreanAsked.Listen([](bool& korean) {
        if (const SaveManager* save = SaveManager::instance.Get()) korean = save->language == SaveManager::Language::Korea;
    }) &&
    AdWithEMPro::rewardLogged.Listen([](const char* event) {
        if (SaveManager* save = SaveManager::instance.Get()) save->FirebaseEvent(event);
    }) &&
    AdWithEMPro::roundsEarned.Listen([](int weapon, int rounds) {
        SaveManager* save = SaveManager::instance.Get();
        if (!save) return;
        save->bullets[size_t(weapon)] = SaveManager::ClampedSum(save->bullets[size_t(weapon)], rounds);
        AdWithEMPro::roundsRewarded.Raise(weapon);
    });

// What the ranking asks of the record: the nickname and the run's record.
[[maybe_unused]] const bool kRankingListening =
    RankingDatabase::nickNameAsked.Listen([](std::string& name) {
        if (const SaveManager* save = SaveManager::instance.Get()) name = save->nickName;
    }) &&
    RankingDatabase::recordAsked.Listen([](int& record) {
        if (const SaveManager* save = SaveManager::instance.Get()) record = save->playTimerecord;
    });

}  // namespace

void SaveManager::Awake() {
    engine::Screen::SetResolution(1280, 720, false);
    engine::Application::SetTargetFrameRate(60);

    instance.Claim(this, Rival::RemovesItsObject);

    const engine::Application::Language device = engine::Application::SystemLanguage();
    systemLanguage = int(device);
    switch (device) {
        case engine::Application::Language::Korean: language = Language::Korea; break;
        case engine::Application::Language::Japanese: language = Language::Japan; break;
        default: language = Language::English; break;
    }
}

void SaveManager::OnDestroy() {
    instance.Release(this);
}

void SaveManager::Save() {
    engine::SaveStore& store = engine::Engine::Get().GetSystem<engine::SaveStore>();
    if (storeUnread_) {
        // This run started from first-run values because the store could not be read; writing now
        // would replace the record it may still hold. Only a store now known to hold none is written.
        if (store.Lookup(kRecordKey).ValueOr(engine::SaveStore::Found::Loaded) != engine::SaveStore::Found::Absent) {
            if (!toldSaveHeld_)
                engine::Log::Warning("save", "not saving: the stored record could not be read at the start and is kept");
            toldSaveHeld_ = true;
            return;
        }
        storeUnread_ = false;
    }
    const engine::Status saved = store.Save(kRecordKey, *this, kRecordEntries);
    if (!saved && !toldSaveFailed_) {
        // The store has logged the SQLite side of every failure; this says once what it means for
        // play, until a save goes through again. The previous record stays whole.
        engine::Log::Warning("save", "progress is not being kept (" + saved.Message() + "); the next save tries again");
    }
    toldSaveFailed_ = !saved;
}

void SaveManager::Load() {
    const Checked before{bullets, zoom, stage, hp, totalPlayTime, totalHeadshot, playTimerecord, headshotRecord};
    const engine::SaveStore::LoadResult found =
        engine::Engine::Get().GetSystem<engine::SaveStore>().Load(kRecordKey, *this, kRecordEntries);
    // The play log is opened with the record, at load: a first open creates and checks its file,
    // which the frame of the first event must not wait for.
    engine::Engine::Get().GetSystem<engine::Analytics>().LocalLog();
    storeUnread_ = !found;
    toldSaveHeld_ = false;
    // No record, one the store found damaged and set aside, or a store that cannot be read now: all
    // start from the first-run values.
    if (!found || *found != engine::SaveStore::Found::Loaded) {
        if (storeUnread_)
            engine::Log::Error("save", "cannot read the save store; playing from first-run values and keeping the stored record");
        SetFirstRunValues();
        ChangeZoom(8);
        RefreshWeaponButton(int(Weapon::HandGun));
        SetActive(meshCombine1, true);
        SetActive(meshCombine2, false);
        const std::string guid = engine::Random::Guid();
        id = guid.substr(0, 5);
        MatchShadowSwitch();
        loaded.Raise();
        return;
    }
    RejectUnplayableEntries(*this, before);
    // Both ways: after a return to the title from the second city, a new run starts in the first.
    const bool secondCity = stage >= SecondCityFirstStage();
    SetActive(meshCombine1, !secondCity);
    SetActive(meshCombine2, secondCity);
    if (const ProgressHud* ui = ProgressHud::Current()) {
        const auto& hearts = ui->Hearts();
        for (const auto& heart : hearts) SetActive(heart, false);
        for (int i = 0; i < hp && i < int(hearts.size()); ++i) SetActive(hearts[size_t(i)], true);
        SetActive(ui->HealAd(), hp < 3);
    }
    if (const ProgressPlayer* p = ProgressPlayer::Current(); p && p->ZoomValues()) {
        const std::vector<int>& zooms = *p->ZoomValues();
        if (stage < int(zooms.size())) ChangeZoom(float(zooms[size_t(stage)]));
        else engine::Log::Warning("save", "no zoom value for stage " + std::to_string(stage) + "; the zoom is kept");
    }
    if (weaponSelectParent)
        for (int w = 0; w < ProgressPlayer::kWeaponCount; ++w) RefreshWeaponButton(w);
    SetActive(yourRanking, true);
    MatchShadowSwitch();
    loaded.Raise();
}

void SaveManager::MatchShadowSwitch() {
    // The switch stays in the scene across a return to the title: flipped only when it shows
    // something other than the setting, or a second start would turn the stored setting round.
    if (toggle && toggle->IsOn() != shaodwOn) toggle->Toggle();
}

namespace {

constexpr float kStartFadeSeconds = 0.5f;
// Used both for a first run and for the reset after a run ends.
constexpr int kRunHearts = 5;

/// The stage camera of `stage`, or null (and a log line) when the scene has none.
engine::GameObject* StageCam(const ProgressPlayer& p, int stage) {
    const auto* cams = p.StageCams();
    if (cams && stage >= 0 && size_t(stage) < cams->size()) return (*cams)[size_t(stage)].Get();
    engine::Log::Warning("save", "no stage camera for stage " + std::to_string(stage));
    return nullptr;
}

}  // namespace

void SaveManager::ClickStartButton() {
    SetActive(canvas, true);
    SetActive(player, true);
    ProgressPlayer* p = ProgressPlayer::Current();
    if (p) SetActive(p->ShoulderCam(), false);
    Load();
    engine::GameObject* cam = p ? StageCam(*p, stage) : nullptr;
    if (cam) cam->SetActive(true);
    SetActive(audiomanager, true);
    bullets[0] = kHandGunMagazine;
    RefreshWeaponButton(int(Weapon::HandGun));
    LoadAstarGraph();
    if (engine::VirtualCamera* aim = cam ? p->AimCam() : nullptr) aim->follow = engine::Handle(cam);
    // A routine left running by an earlier start (before a return to the title) would count twice.
    StopRoutine("StartTimer");
    StartRoutine(StartTimer(), "StartTimer");
    // The tally and the stage time of an earlier start (a return to the title) are not this fight's.
    timer = 0;
    if (GameManager* tally = GameManager::instance.Get()) {
        tally->ResetTally();
        tally->RefreshEnemyCount();
    }
    if (p) p->SetPlayerPosition();
    const ProgressHud* ui = ProgressHud::Current();
    if (ui && ui->FadeCanvas()) engine::UiTweens::Fade(*ui->FadeCanvas(), 0, kStartFadeSeconds);
    if (ui)
        for (int i = 0; i < hp && i < int(ui->Hearts().size()); ++i) SetActive(ui->Hearts()[size_t(i)], true);
}

engine::Routine SaveManager::StartTimer() {
    while (true) {
        co_await engine::WaitForSeconds{1};
        timer = ClampedSum(timer, 1);
    }
}

int SaveManager::SecondCityFirstStage() const {
    for (size_t s = 0; s < stageWorlds.size(); ++s)
        if (stageWorlds[s].city != 0) return int(s);
    return StageCount();
}

SaveManager::StageWorld SaveManager::WorldOf(int stage) const {
    if (stageWorlds.empty()) return {};
    return stageWorlds[size_t(std::clamp(stage, 0, StageCount() - 1))];
}

void SaveManager::LoadAstarGraph() {
    const StageWorld row = WorldOf(stage);
    for (size_t m = 0; m < maps.size(); ++m) SetActive(maps[m], int(m) == row.map);
    LightOn(row.light);
    ChangeCity(row.city);
    // The runners' graph for the scenery just shown, built now (the area change is faded out)
    // rather than at the first runner's step in view.
    if (engine::NavMesh* nav = engine::Engine::Get().FindSystem<engine::NavMesh>()) nav->EnsureBuilt();
}

void SaveManager::ChangeCity(int cityNum) {
    const bool first = cityNum == 0;
    SetActive(explodables[0], first);
    SetActive(explodables[1], !first);
    const ProgressPlayer* p = ProgressPlayer::Current();
    if (!p) return;
    // One cover per stage: those of the first city's stages stand in the first city.
    for (size_t i = 0; i < p->CoverCount(); ++i)
        if (engine::GameObject* cover = p->CoverObject(i)) cover->SetActive((int(i) < SecondCityFirstStage()) == first);
}

void SaveManager::LightOn(int number) {
    if (!mainlight) return;
    // Light 1 has its own angles and every other number shares the second set; the turn takes zero
    // seconds.
    const glm::vec3 angles = number == 1 ? glm::vec3(45.358f, -340.8f, 65.37f) : glm::vec3(45.358f, -149.227f, 65.37f);
    engine::Tween::Rotate(mainlight->transform, angles, 0);
}

void SaveManager::StartTutorial() {
    // Works in both directions: with the tutorial already complete, the canvas and the outline are
    // switched off.
    SetActive(tutorialCanvas, !completeTutorial);
    if (tutorialOutline) tutorialOutline->SetEnabled(!completeTutorial);
}

void SaveManager::CompleteTutorial() {
    completeTutorial = true;
    SetActive(tutorialCanvas, false);
    SetActive(canvas, true);
    ProgressHud* ui = ProgressHud::Current();
    if (ui) ui->ShowGoodText();
    if (ProgressPlayer* p = ProgressPlayer::Current()) p->ShowOnlyGroup(0);
    if (ui) SetActive(ui->ShootEnemy(), true);
    Save();
    if (!touchUp && ui) SetActive(ui->DodgeABullet(), true);
}

void SaveManager::Clear() {
    if (AudioManager* audio = AudioManager::instance.Get()) audio->StopSound();
    EndRun();
    complete = true;
    Save();
    (void)engine::SceneManager::Get().LoadScene(0);  // the title is always scene 0; a failure is logged there
}

void SaveManager::ReturnToIntro() {
    ProgressPlayer* p = ProgressPlayer::Current();
    if (engine::GameObject* groups = p ? p->EnemyGroups() : nullptr) groups->SetActive(false);
    if (ProgressHud* ui = ProgressHud::Current()) ui->gameObject().SetActive(false);
    if (p) {
        SetActive(p->FinalClear(), false);
        p->gameObject().SetActive(false);
    }
    SetActive(intro, true);
    SetActive(fadecanvas, true);
    EndRun();
    bullets[0] = kHandGunMagazine;
    RefreshWeaponButton(int(Weapon::HandGun));
    // The next start loads the store: without this, it would resume the finished run at its last
    // stage and write the stored zeros over the record just taken.
    Save();
}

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
    // The light component is looked up on first use and then kept. Without a main light nothing
    // changes here, though the callers have already stored the choice.
    if (!lightComponent && mainlight) lightComponent = engine::Handle(mainlight->GetComponent<engine::Light>());
    if (lightComponent) lightComponent->shadows = on ? engine::Light::Shadows::Hard : engine::Light::Shadows::None;
}

void SaveManager::ChangeZoom(float value) {
    if (const ProgressPlayer* p = ProgressPlayer::Current())
        if (engine::ThirdPersonFollow* aim = p->AimTransposer()) aim->cameraDistance = -value;
    // The slider's change action stores the zoom.
    if (ProgressHud* ui = ProgressHud::Current()) ui->ChangeZoomSlider(value);
}

void SaveManager::FirebaseEvent(const std::string& str) { engine::Analytics::Event(str); }

void SaveManager::RefreshWeaponButton(int weapon) {
    if (weaponSelectParent) weaponSelectParent->RefreshButton(weapon);
}

void SaveManager::SetFirstRunValues() {
    completeTutorial = false;
    touchUp = false;
    showEnemyTargetIcon = false;
    firstGet = false;
    shaodwOn = true;
    stage = 0;
    // Only the handgun is refilled here; the rounds of the other weapons keep their current
    // counts.
    bullets[0] = kHandGunMagazine;
    hp = kRunHearts;
    totalPlayTime = 0;
    totalHeadshot = 0;
}

void SaveManager::EndRun() {
    // The totals are copied before they are zeroed below; the other order would record zeros.
    playTimerecord = totalPlayTime;
    headshotRecord = totalHeadshot;
    stage = 0;
    hp = kRunHearts;
    totalPlayTime = 0;
    totalHeadshot = 0;
}

void SaveManager::Fields(engine::FieldTable<SaveManager>& t) {
    t.Add("language", &SaveManager::language)
        .Add("systemLanguage", &SaveManager::systemLanguage)
        .Add("korFont", &SaveManager::korFont)
        .Add("korFontMaterial", &SaveManager::korFontMaterial)
        .Add("weaponSelectParent", &SaveManager::weaponSelectParent)
        .Add("maps", &SaveManager::maps)
        .Add("mainlight", &SaveManager::mainlight)
        .Add("bullets", &SaveManager::bullets)
        .Add("zoom", &SaveManager::zoom)
        .Add("stage", &SaveManager::stage)
        .Add("hp", &SaveManager::hp)
        .Add("totalPlayTime", &SaveManager::totalPlayTime)
        .Add("totalHeadshot", &SaveManager::totalHeadshot)
        .Add("playTimerecord", &SaveManager::playTimerecord)
        .Add("headshotRecord", &SaveManager::headshotRecord)
        .Add("complete", &SaveManager::complete)
        .Add("promotionCode", &SaveManager::promotionCode)
        .Add("touchUp", &SaveManager::touchUp)
        .Add("showEnemyTargetIcon", &SaveManager::showEnemyTargetIcon)
        .Add("shaodwOn", &SaveManager::shaodwOn)
        .Add("firstGet", &SaveManager::firstGet)
        .Add("id", &SaveManager::id)
        .Add("nickName", &SaveManager::nickName)
        .Add("explodables", &SaveManager::explodables)
        .Add("timer", &SaveManager::timer)
        .Add("canvas", &SaveManager::canvas)
        .Add("audiomanager", &SaveManager::audiomanager)
        .Add("tutorialCanvas", &SaveManager::tutorialCanvas)
        .Add("completeTutorial", &SaveManager::completeTutorial)
        .Add("tutorial", &SaveManager::tutorial)
        .Add("tutorialOutline", &SaveManager::tutorialOutline)
        .Add("intro", &SaveManager::intro)
        .Add("fadecanvas", &SaveManager::fadecanvas)
        .Add("player", &SaveManager::player)
        .Add("meshCombine1", &SaveManager::meshCombine1)
        .Add("meshCombine2", &SaveManager::meshCombine2)
        .Add("yourRanking", &SaveManager::yourRanking)
        .Add("lightComponent", &SaveManager::lightComponent)
        .Add("toggle", &SaveManager::toggle)
        .Add("stageWorlds", &SaveManager::stageWorlds)
        .Method("Save", &SaveManager::Save)
        .Method("Load", &SaveManager::Load)
        .Method("ClickStartButton", &SaveManager::ClickStartButton)
        .Method("LoadAstarGraph", &SaveManager::LoadAstarGraph)
        .Method("ChangeCity", &SaveManager::ChangeCity)
        .Method("LightOn", &SaveManager::LightOn)
        .Method("StartTutorial", &SaveManager::StartTutorial)
        .Method("CompleteTutorial", &SaveManager::CompleteTutorial)
        .Method("Clear", &SaveManager::Clear)
        .Method("ReturnToIntro", &SaveManager::ReturnToIntro)
        .Method("SetTimescale", &SaveManager::SetTimescale)
        .Method("ShodowOn", &SaveManager::ShodowOn)
        .Method("ShodowOff", &SaveManager::ShodowOff)
        .Method("ChangeZoom", &SaveManager::ChangeZoom)
        .Method("FirebaseEvent", &SaveManager::FirebaseEvent);
}

}  // namespace game
