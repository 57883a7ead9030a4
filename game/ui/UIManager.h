#pragma once
// The play screen's heads-up display: the references other components use to show, hide, fill and
// animate its elements, and three operations of its own (the reload prompt, the good badge, the zoom
// slider). Its own object is the HUD root.

#include "engine/tween/Tween.h"
#include "game/SceneInstance.h"
#include "game/player/PlayerHud.h"

#include <vector>

namespace engine {
class Image;
class Slider;
class Text;
}  // namespace engine

namespace game {

class WeaponSelect;
class WeaponSelectParent;

class UIManager : public PlayerHud {
public:
    static inline SceneInstance<UIManager, ProgressHud> instance{"UIManager", ProgressHud::place};

    engine::Handle<WeaponSelectParent> weaponSelectParent;
    engine::Handle<engine::Text> bulletText;
    engine::Handle<engine::Image> bulletImg;
    engine::Handle<engine::Image> fadeImg;
    engine::Handle<engine::Image> fadeCanvas;
    engine::Handle<engine::GameObject> reloadText;
    engine::Handle<engine::GameObject> reloading;
    std::vector<engine::Handle<engine::GameObject>> hearts;
    engine::Handle<engine::GameObject> hurtImg;
    engine::Handle<engine::GameObject> actionImg;
    engine::Handle<engine::GameObject> healAd;
    engine::Handle<engine::GameObject> zoomIcon;
    engine::Tween warningMsgTween;
    engine::Handle<engine::GameObject> good;
    engine::Handle<engine::Slider> slider;
    engine::Handle<engine::GameObject> shootenemy;
    engine::Handle<engine::GameObject> dodgeABullet;
    engine::Handle<engine::GameObject> enemyTargetTuto;
    engine::Handle<engine::GameObject> changeWeaponDesc;
    engine::Handle<engine::GameObject> destroyDesc;
    engine::Handle<engine::Text> stageText;
    engine::Handle<engine::Text> testText;
    engine::Handle<engine::GameObject> comboMessage;

    void Awake() override;
    void OnDestroy() override;

    void ShowReloadText() override;
    void ShowGoodText() override;
    void ChangeZoomSlider(float value) override;

    /// Flashes the hurt overlay at its own strength and fades it out over a moment of real time
    /// (so it also fades while the clock stands still); a hit during the fade flashes it again.
    void ShowHurt() override;

    /// The number of active hearts: the player's health.
    int ActiveHearts() const override;
    /// The weapon bar's button of weapon index `weapon`, or null when the bar or the button is missing.
    WeaponSelect* WeaponButton(int weapon) const override;
    /// Refreshes that button's rounds, when there is one.
    void RefreshWeaponButton(int weapon) const override;
    const std::vector<engine::Handle<engine::GameObject>>& Hearts() const override { return hearts; }
    void ShowChangeWeaponDesc() override;
    const engine::Handle<WeaponSelectParent>& WeaponBar() const override { return weaponSelectParent; }
    const engine::Handle<engine::Image>& BulletImg() const override { return bulletImg; }
    const engine::Handle<engine::Image>& FadeImg() const override { return fadeImg; }
    const engine::Handle<engine::Image>& FadeCanvas() const override { return fadeCanvas; }
    const engine::Handle<engine::Text>& StageText() const override { return stageText; }
    const engine::Handle<engine::GameObject>& Reloading() const override { return reloading; }
    const engine::Handle<engine::GameObject>& ActionImg() const override { return actionImg; }
    const engine::Handle<engine::GameObject>& HealAd() const override { return healAd; }
    const engine::Handle<engine::GameObject>& ZoomIcon() const override { return zoomIcon; }
    const engine::Handle<engine::GameObject>& ShootEnemy() const override { return shootenemy; }
    const engine::Handle<engine::GameObject>& DodgeABullet() const override { return dodgeABullet; }
    const engine::Handle<engine::GameObject>& ChangeWeaponDesc() const override { return changeWeaponDesc; }
    const engine::Handle<engine::GameObject>& DestroyDesc() const override { return destroyDesc; }
    const engine::Handle<engine::GameObject>& ComboMessage() const override { return comboMessage; }

    static void Fields(engine::FieldTable<UIManager>& t);

private:
    engine::Tween hurtFade_;
    /// The overlay's alpha as the scene sets it, read at its first flash; below 0 until then.
    float hurtAlpha_ = -1;
};

}  // namespace game
