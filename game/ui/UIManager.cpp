#include "game/ui/UIManager.h"

#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "game/combat/WeaponSelect.h"
#include "game/combat/WeaponSelectParent.h"
#include "game/enemies/EnemyAttackCanvas.h"
#include "game/services/AdWithEMPro.h"
#include "game/services/AudioManager.h"

#include <string>

namespace game {

using engine::GameObject;

namespace {
constexpr float kHurtFadeSeconds = 0.6f;

// What the folders below tell the HUD.
[[maybe_unused]] const bool kListening =
    AdWithEMPro::roundsRewarded.Listen([](int weapon) {
        if (const UIManager* ui = UIManager::instance.Get()) ui->RefreshWeaponButton(weapon);
    }) &&
    AdWithEMPro::healOfferSpent.Listen([] {
        if (UIManager* ui = UIManager::instance.Get(); ui && ui->healAd) ui->healAd->SetActive(false);
    }) &&
    WeaponSelect::pressed.Listen([] {
        if (UIManager* ui = UIManager::instance.Get(); ui && ui->changeWeaponDesc) ui->changeWeaponDesc->SetActive(false);
    }) &&
    WeaponSelect::roundsShown.Listen([](int rounds) {
        if (UIManager* ui = UIManager::instance.Get(); ui && ui->bulletText)
            engine::UiTweens::Text(*ui->bulletText, std::to_string(rounds), 0.25f, true, engine::Tween::Scramble::Numerals);
    }) &&
    EnemyAttackCanvas::firstWarningShown.Listen([] {
        if (UIManager* hud = UIManager::instance.Get())
            if (engine::GameObject* tuto = hud->enemyTargetTuto.Get()) tuto->SetActive(true);
    });
}  // namespace

void UIManager::Awake() {
    instance.Claim(this, Rival::RemovesItsObject);
}

void UIManager::OnDestroy() {
    instance.Release(this);
}

// The prompt opens on game time and collapses on real time. A new call stops the opening under way
// but not the collapses already scheduled: each call's collapse comes 0.5 s after it. A collapse
// stops the opening it replaces, which would otherwise go on writing the prompt open (frozen at
// time scale 0, it would hold it open until time resumes and then finish opening it).
void UIManager::ShowReloadText() {
    AudioManager::Play(AudioManager::EffectClips::ReloadText);
    if (!reloadText) return;
    engine::Tween::Kill(reloadText.Get());
    engine::Tween::ScaleX(reloadText->transform, 1, 0.15f);
    engine::Tween::DelayedCall(0.5f, [prompt = reloadText] {
        if (!prompt) return;
        engine::Tween::Kill(prompt.Get());
        engine::Tween::ScaleX(prompt->transform, 0, 0);
    });
}

// Each call schedules its own hide, so overlapping calls hide the badge 1 s after the first.
void UIManager::ShowGoodText() {
    if (!good) return;
    // Starts at three times its size and shrinks to 1 in 0.5 s, which leaves about 0.5 s at rest
    // before the hide at 1 s.
    good->transform.SetLocalScale(glm::vec3(3));
    good->SetActive(true);
    engine::Tween::Scale(good->transform, 1, 0.5f);
    engine::Tween::DelayedCall(1, [badge = good] {
        if (badge) badge->SetActive(false);
    });
}

void UIManager::ShowHurt() {
    GameObject* overlay = hurtImg.Get();
    if (!overlay) return;
    hurtFade_.Kill();
    overlay->SetActive(true);
    engine::Image* image = overlay->GetComponent<engine::Image>();
    if (!image) {
        hurtFade_ = engine::Tween::DelayedCall(kHurtFadeSeconds, [overlay = hurtImg] {
            if (overlay) overlay->SetActive(false);
        }).SetTarget(this);
        return;
    }
    if (hurtAlpha_ < 0) hurtAlpha_ = image->Alpha();
    image->SetAlpha(hurtAlpha_);
    // Hidden at the end with its own alpha back, ready for the next flash.
    hurtFade_ = engine::UiTweens::Fade(*image, 0, kHurtFadeSeconds)
                    .SetRealTime()
                    // One handle captured: the action fits in the callback's own storage, so a
                    // hit taken costs no heap allocation.
                    .OnComplete([self = engine::Handle(this)] {
                        GameObject* overlay = self ? self->hurtImg.Get() : nullptr;
                        if (!overlay) return;
                        if (engine::Image* shown = overlay->GetComponent<engine::Image>()) shown->SetAlpha(self->hurtAlpha_);
                        overlay->SetActive(false);
                    });
}

void UIManager::ChangeZoomSlider(float value) {
    if (slider) slider->SetValue(value);
}

int UIManager::ActiveHearts() const {
    int n = 0;
    // Empty handles and inactive hearts are both passed over, so the list may have gaps.
    for (const auto& heart : hearts)
        if (heart && heart->ActiveSelf()) ++n;
    return n;
}

HudView* HudView::Current() { return UIManager::instance.Get(); }

PlayerHud* PlayerHud::Current() { return UIManager::instance.Get(); }

void UIManager::ShowChangeWeaponDesc() { engine::SetActive(changeWeaponDesc, true); }

WeaponSelect* UIManager::WeaponButton(int weapon) const {
    return weaponSelectParent ? weaponSelectParent->Button(weapon) : nullptr;
}

void UIManager::RefreshWeaponButton(int weapon) const {
    if (WeaponSelect* button = WeaponButton(weapon)) button->Refresh();
}

void UIManager::Fields(engine::FieldTable<UIManager>& t) {
    t.Add("weaponSelectParent", &UIManager::weaponSelectParent)
        .Add("bulletText", &UIManager::bulletText)
        .Add("bulletImg", &UIManager::bulletImg)
        .Add("fadeImg", &UIManager::fadeImg)
        .Add("fadeCanvas", &UIManager::fadeCanvas)
        .Add("reloadText", &UIManager::reloadText)
        .Add("reloading", &UIManager::reloading)
        .Add("hearts", &UIManager::hearts)
        .Add("hurtImg", &UIManager::hurtImg)
        .Add("actionImg", &UIManager::actionImg)
        .Add("healAd", &UIManager::healAd)
        .Add("zoomIcon", &UIManager::zoomIcon)
        .Add("good", &UIManager::good)
        .Add("slider", &UIManager::slider)
        .Add("shootenemy", &UIManager::shootenemy)
        .Add("dodgeABullet", &UIManager::dodgeABullet)
        .Add("enemyTargetTuto", &UIManager::enemyTargetTuto)
        .Add("changeWeaponDesc", &UIManager::changeWeaponDesc)
        .Add("destroyDesc", &UIManager::destroyDesc)
        .Add("stageText", &UIManager::stageText)
        .Add("testText", &UIManager::testText)
        .Add("comboMessage", &UIManager::comboMessage)
        .Method("ShowReloadText", &UIManager::ShowReloadText)
        .Method("ShowGoodText", &UIManager::ShowGoodText)
        .Method("ChangeZoomSlider", &UIManager::ChangeZoomSlider);
}

}  // namespace game
