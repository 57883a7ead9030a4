#include "game/ui/UIManager.h"

#include "game/combat/WeaponSelectParent.h"

namespace game {

void UIManager::Awake() {
    if (!instance) instance = engine::Handle(this);
    else if (instance.Get() != this) engine::Object::Destroy(&gameObject());
}

void UIManager::OnDestroy() {
    if (instance.Get() == this) instance.Reset();
}
void UIManager::ShowReloadText() {}
void UIManager::ShowGoodText() {}
void UIManager::ChangeZoomSlider(float) {}
int UIManager::ActiveHearts() const {
    int n = 0;
    for (const auto& heart : hearts)
        if (heart && heart->ActiveSelf()) ++n;
    return n;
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
