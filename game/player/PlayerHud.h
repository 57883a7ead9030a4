#pragma once
// The heads-up display as the player's character sees it from below: what combat sees of it, and the
// prompts, the reload bar, the fade, the stage title and the hints the character shows and hides. The
// HUD implements it; the character reaches the HUD only through it.

#include "game/combat/HudView.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace game {

class WeaponSelectParent;

class PlayerHud : public HudView {
public:
    /// The HUD in the scene, or null when there is none.
    static PlayerHud* Current() { return static_cast<PlayerHud*>(ProgressHud::Current()); }

    virtual const engine::Handle<WeaponSelectParent>& WeaponBar() const = 0;
    virtual const engine::Handle<engine::Image>& BulletImg() const = 0;
    virtual const engine::Handle<engine::Image>& FadeImg() const = 0;
    virtual const engine::Handle<engine::Text>& StageText() const = 0;
    virtual const engine::Handle<engine::GameObject>& Reloading() const = 0;
    virtual const engine::Handle<engine::GameObject>& ActionImg() const = 0;
    virtual const engine::Handle<engine::GameObject>& ZoomIcon() const = 0;
    virtual const engine::Handle<engine::GameObject>& ChangeWeaponDesc() const = 0;
    virtual const engine::Handle<engine::GameObject>& DestroyDesc() const = 0;
    virtual const engine::Handle<engine::GameObject>& ComboMessage() const = 0;

    virtual void ShowReloadText() = 0;
    virtual void ShowHurt() = 0;
    /// The number of active hearts: the player's health.
    virtual int ActiveHearts() const = 0;
};

}  // namespace game
