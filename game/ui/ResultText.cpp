/*
 * Plays the stage result as a timed series of steps, and hands over to the next enemy group when
 * the screen closes. Activation keeps the cleared stage's index for the later steps, because the
 * saved index can move on meanwhile. The clear-time step stores the seconds it showed and the
 * bonus step judges by them, so their order matters. Closing reads the saved index afresh and
 * treats it as the next group's.
 */
#include "game/ui/ResultText.h"

#include "engine/tween/Tween.h"
#include "game/enemies/EnemyParent.h"
#include "game/player/Player.h"
#include "game/progression/GameManager.h"
#include "game/progression/SaveManager.h"
#include "game/services/AdWithEMPro.h"
#include "game/services/AudioManager.h"
#include "game/ui/UIManager.h"

#include <string>

namespace game {
namespace {

constexpr float kCaptionScale = 5;
constexpr float kCaptionGrow = 0.25f;
constexpr float kRowGrow = 0.5f;
constexpr int kGreatTime = 90;
constexpr int kFirstStageWithAds = 2;
constexpr size_t kTimeRow = 2, kHeadShotRow = 3, kBonusRow = 4;

void PlayShowResult() {
    AudioManager::Play(AudioManager::EffectClips::ShowResult);
}

int Stage() {
    const SaveManager* save = SaveManager::instance.Get();
    return save ? save->stage : 0;
}

int HeadShots() {
    const GameManager* tally = GameManager::instance.Get();
    return tally ? tally->headShotCount : 0;
}

/// A caption pops in from five times its size.
void PopIn(engine::Text& caption) {
    caption.gameObject().SetActive(true);
    caption.transform().SetLocalScale(glm::vec3(kCaptionScale));
    // Real time lets the caption finish its pop-in even when the game's time scale is 0.
    engine::Tween::Scale(caption.transform(), 1, kCaptionGrow).SetRealTime();
}

}  // namespace

// Gives null both for an index past the list and for a row that no longer exists, so callers need
// a single check.
engine::RectTransform* ResultText::Row(size_t index) const { return index < objs.size() ? objs[index].Get() : nullptr; }

void ResultText::GrowRow(size_t index) {
    engine::RectTransform* row = Row(index);
    if (!row) return;
    row->gameObject().SetActive(true);
    engine::Tween::ScaleY(row->transform(), 1, kRowGrow).SetRealTime();
}

void ResultText::OnEnable() {
    // Locked until the step at 2.5 s, so that a press can't come before the bonus hearts are given
    // at 2.0 s.
    if (button) button->interactable = false;
    // The stage just cleared; the advance moves the index on while the reveal plays.
    const int cleared = Stage();
    if (areaText) {
        PopIn(*areaText);
        // The index counts from 0, so stage 0 reads as Area 1.
        areaText->SetText("Area " + std::to_string(cleared + 1));
    }
    PlayShowResult();
    At(0.5f, [this] {
        if (clearText) PopIn(*clearText);
        PlayShowResult();
    });
    for (const size_t row : {kTimeRow, kHeadShotRow})
        if (engine::RectTransform* r = Row(row)) {
            // Only the height is flattened, because GrowRow animates y alone and starts from the
            // value it finds. A row left at full height by an earlier showing would otherwise
            // appear without growing.
            glm::vec3 scale = r->transform().LocalScale();
            scale.y = 0;
            r->transform().SetLocalScale(scale);
        }
    At(1.0f, [this] { ShowClearTime(); });
    At(1.5f, [this, cleared] { ShowHeadShots(cleared); });
    At(2.0f, [this, cleared] { ShowBonus(cleared); });
    At(2.5f, [this] {
        // Reads the saved stage as it is now, not the cleared index: the ad is asked for once that
        // index is 2 or more.
        if (Stage() >= kFirstStageWithAds)
            if (AdWithEMPro* ads = AdWithEMPro::instance.Get()) ads->ShowInterstitialAd();
        if (button) button->interactable = true;
        if (continueText) continueText->SetActive(true);
    });
}

void ResultText::At(float seconds, std::function<void()> step) {
    engine::Tween::DelayedCall(seconds, std::move(step)).SetTarget(this);
}

void ResultText::ShowClearTime() {
    PlayShowResult();
    const SaveManager* save = SaveManager::instance.Get();
    const int t = save ? save->timer : 0;
    clearSeconds_ = t;
    if (clearTime) {
        const std::string m = std::to_string(t / 60), s = std::to_string(t % 60);
        // 65 seconds reads "1m 5s (Great)" and 125 seconds reads "2 m 5 s".
        clearTime->SetText(t < kGreatTime ? m + "m " + s + "s (Great)" : m + " m " + s + " s");
    }
    GrowRow(kTimeRow);
}

void ResultText::ShowHeadShots(int cleared) {
    PlayShowResult();
    const int h = HeadShots();
    // Perfect means as many head shots as the cleared group's size. The index passed in is the one
    // taken on activation; the saved one may already point to the next group.
    const bool perfect = h == GameManager::GroupSize(cleared);
    if (headShotCount) headShotCount->SetText(std::to_string(h) + (perfect ? "  KILL (Perfect)" : "  KILL"));
    GrowRow(kHeadShotRow);
}

void ResultText::ShowBonus(int cleared) {
    PlayShowResult();
    Player* player = Player::instance.Get();
    // The timer has ticked on since the clear time was shown; the bonus goes by what was shown.
    const int t = clearSeconds_;
    // One heart is given for the clear itself, one for a quick time and one for a full count of
    // head shots: 80 seconds with head shots equal to the group's size gives 3.
    int bonus = 1;
    if (t <= kGreatTime) ++bonus;
    if (HeadShots() == GameManager::GroupSize(cleared)) ++bonus;
    // The restores stop at the tenth heart; the bonus still counts each.
    if (player)
        for (int i = 0; i < bonus; ++i) player->GetHP();
    if (hpbonusText) hpbonusText->SetText(std::to_string(bonus));
    GrowRow(kBonusRow);
}

void ResultText::OnDisable() {
    if (continueText) continueText->SetActive(false);
    const int stage = Stage();
    const Player* player = Player::instance.Get();
    if (GameManager* tally = GameManager::instance.Get(); tally && tally->remainEnemy) {
        tally->remainEnemy->gameObject().SetActive(true);
        // Closed while the player still runs to the next position, the tally still holds the cleared
        // group's kills (it is reset on arrival): none of them is the next group's.
        const int kills = player && player->moving ? 0 : tally->killCount;
        tally->remainEnemy->SetText(GameManager::CounterText(GameManager::GroupSize(stage), kills));
    }
    // The saved index is taken as already advanced: at stage 3, group 2 is hidden and group 3 is
    // shown.
    if (player && player->enemyParent) {
        if (engine::GameObject* done = player->enemyParent->Group(stage - 1)) done->SetActive(false);
        if (engine::GameObject* next = player->enemyParent->Group(stage)) next->SetActive(true);
    }
    SaveManager* save = SaveManager::instance.Get();
    // The group waited behind this screen from the arrival on: its fight, and its time, begin now.
    if (save && player && !player->moving) save->timer = 0;
    // The refill comes before the weapon button's refresh, so the new count is in the save by
    // then.
    if (save) save->bullets[0] = SaveManager::kHandGunMagazine;
    if (const UIManager* ui = UIManager::instance.Get(); ui && player) ui->RefreshWeaponButton(int(player->weapon));
    // Hides the rows for the next showing, where GrowRow turns each one on at its own time.
    for (const auto& row : objs)
        if (row) row->gameObject().SetActive(false);
}

// Seconds come first: 125 gives {5, 2}.
std::array<int, 2> ResultText::ConvertSecontToSecMin(int sec) { return {sec % 60, sec / 60}; }

void ResultText::Fields(engine::FieldTable<ResultText>& t) {
    t.Add("areaText", &ResultText::areaText)
        .Add("clearText", &ResultText::clearText)
        .Add("clearTime", &ResultText::clearTime)
        .Add("headShotCount", &ResultText::headShotCount)
        .Add("hpbonusText", &ResultText::hpbonusText)
        .Add("objs", &ResultText::objs)
        .Add("button", &ResultText::button)
        .Add("continueText", &ResultText::continueText);
}

}  // namespace game
