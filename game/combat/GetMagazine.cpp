/*
 * Runs a supply crate from full health to its release. Each hit goes through Damage, which either
 * moves the health bar or calls Shatter; a blast enters at Shatter directly. Shatter starts the
 * engine's shattering, which calls back OnShatter, and that releases the content through
 * GetWeapon. Enabling the object again restores full health.
 */
#include "game/combat/GetMagazine.h"

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/ui/UiTweens.h"
#include "game/combat/MagazineMove.h"
#include "game/combat/ObjectPooler.h"
#include "game/combat/Shooter.h"
#include "game/progression/CompleteTutorial.h"

#include <string_view>

namespace game {

namespace {

using engine::GameObject;

/// Damage of one hit by the player's weapon index.
constexpr float kDamage[Shooter::kWeaponCount] = {70, 150, 90, 50, 300};
constexpr float kBarSeconds = 0.25f;
/// The pickup icons of ShotGun, M4, Uzi, Bazooka and HP.
constexpr std::string_view kIconTags[] = {"getShotgun", "getM4", "getUzi", "getBazooka", "getHP"};

const engine::ShatterSettings& Pieces() {
    // Built on first use and then shared by every crate.
    static const engine::ShatterSettings settings = [] {
        engine::ShatterSettings s;
        s.tag = "Fragment";
        return s;
    }();
    return settings;
}

}  // namespace

void GetMagazine::OnEnable() {
    currentHP_ = hp;
    // Whole again: no bar until the next hit.
    if (engine::Image* fill = hpBar.Get()) fill->SetFillAmount(1);
    if (GameObject* display = BarDisplay()) display->SetActive(false);
}

// A tween left running could write over the full bar that OnEnable sets.
void GetMagazine::OnDisable() { barTween_.Kill(); }

void GetMagazine::Damage() {
    if (gameObject().IsDestroyQueued()) return;  // shattered earlier this frame
    const Shooter* player = Shooter::Current();
    const int w = player ? int(player->CurrentWeapon()) : -1;
    // Without a player, or with an index outside the table, the hit costs nothing, yet the bar is
    // still shown. At 100 health, weapon 0 takes 70 and leaves 30, and its second hit shatters the
    // crate.
    if (w >= 0 && w < Shooter::kWeaponCount) currentHP_ -= kDamage[w];

    if (currentHP_ <= 0) {
        Shatter(gameObject());
        return;
    }

    engine::Image* fill = hpBar.Get();
    if (!fill) return;
    if (GameObject* display = BarDisplay()) {
        display->SetActive(true);
        // The bar is turned once per hit and does not follow the camera in between.
        if (const engine::Camera* cam = player ? player->MainCamera() : nullptr) display->transform.LookAt(cam->transform().Position());
    }
    // The earlier slide is stopped first so that two tweens never drive the same fill.
    barTween_.Kill();
    barTween_ = engine::UiTweens::Fill(*fill, currentHP_ / hp, kBarSeconds);
}

void GetMagazine::GetWeapon() {
    ObjectPooler* pool = ObjectPooler::instance.Get();
    const glm::vec3 at = transform().Position();
    switch (weapon) {
        case Weapon::ShotGun:
        case Weapon::M4:
        case Weapon::Uzi:
        case Weapon::Bazooka:
        // The icon table must keep the enum's order from ShotGun on: Uzi is 4, less 2 gives entry
        // 2, "getUzi".
        case Weapon::HP: MagazineMove::SpawnIcon(kIconTags[int(weapon) - int(Weapon::ShotGun)], at); break;
        case Weapon::Explosion:
        case Weapon::PlayerExplosion:
            if (pool) pool->SpawnFromPool(weapon == Weapon::Explosion ? "bazookaExplosion" : "playerExplosion", at);
            // Blast crates are switched off at once, even when there is no pool to spawn the blast
            // from.
            gameObject().SetActive(false);
            break;
        case Weapon::None:
        case Weapon::HandGun: break;
    }
}

GameObject* GetMagazine::BarDisplay() const {
    const engine::Image* fill = hpBar.Get();
    const GameObject* frame = fill ? fill->gameObject().Parent() : nullptr;
    return frame ? frame->Parent() : nullptr;
}

void GetMagazine::OnShatter() { GetWeapon(); }

void GetMagazine::Shatter(GameObject& crate) {
    // A crate hit by a shot and a blast in one frame would otherwise release its content twice.
    if (crate.IsDestroyQueued()) return;
    // The tutorial's crate ends the tutorial however it goes, shot down or blown up; looked up
    // first, as the shattered object's components are on their way out.
    const GetMagazine* magazine = crate.GetComponent<GetMagazine>();
    // Held as a handle because the component is used again only after the shattering, when it may
    // be gone.
    const engine::Handle<CompleteTutorial> complete(magazine && magazine->completeTutorial ? crate.GetComponent<CompleteTutorial>()
                                                                                           : nullptr);
    if (ObjectPooler* pool = ObjectPooler::instance.Get()) pool->SpawnFromPool("dust", crate.transform.Position());
    engine::MeshShatter::Shatter(crate, Pieces());
    if (CompleteTutorial* c = complete.Get()) c->Complete();
}

}  // namespace game
