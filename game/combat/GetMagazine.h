#pragma once
// A supply crate: loses health by the player's weapon, shows a small health bar facing the camera,
// and at zero shatters into flying pieces and releases what it holds (a pickup icon, a blast).

#include "engine/core/Component.h"
#include "engine/physics/MeshShatter.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"

namespace game {

class GetMagazine : public engine::Component, public engine::ShatterListener {
public:
    enum class Weapon { None = 0, HandGun = 1, ShotGun = 2, M4 = 3, Uzi = 4, Bazooka = 5, HP = 6, Explosion = 7, PlayerExplosion = 8 };

    float hp = 100;
    Weapon weapon = Weapon::None;
    /// Fill of the health bar; the bar's display object is this image's parent's parent.
    engine::Handle<engine::Image> hpBar;
    /// This crate is the tutorial's target.
    bool completeTutorial = false;

    void OnEnable() override;
    void OnDisable() override;
    /// One hit by the player's current weapon.
    void Damage();
    /// Releases the content; the shattering calls it.
    void GetWeapon();
    void OnShatter() override;

    /// Shatters a crate: dust from the pool, the pieces, the content released, the crate removed at
    /// the end of the frame, and the tutorial completed if it is the tutorial's crate. A bazooka
    /// blast calls it too.
    static void Shatter(engine::GameObject& crate);

    float CurrentHP() const { return currentHP_; }

    static void Fields(engine::FieldTable<GetMagazine>& t) {
        t.Add("hp", &GetMagazine::hp)
            .Add("weapon", &GetMagazine::weapon)
            .Add("hpBar", &GetMagazine::hpBar)
            .Add("completeTutorial", &GetMagazine::completeTutorial)
            .Method("Damage", &GetMagazine::Damage)
            .Method("GetWeapon", &GetMagazine::GetWeapon);
    }

private:
    /// The health bar's display object: the fill's parent's parent.
    engine::GameObject* BarDisplay() const;

    float currentHP_ = 0;
    engine::Tween barTween_;
};

}  // namespace game
