#include "game/combat/MagazineMove.h"

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "game/combat/HudView.h"
#include "game/combat/ObjectPooler.h"
#include "game/combat/Shooter.h"
#include "game/combat/WeaponSelect.h"
#include "game/combat/WeaponSelectParent.h"
#include "game/progression/SaveManager.h"
#include "game/services/AudioManager.h"

#include <memory>

namespace game {

namespace {

using engine::Ease;
using engine::GameObject;
using engine::Handle;
using engine::Tween;

const glm::vec3 kPoolSpawnPoint(0, 100, 0);
constexpr float kPopScale = 1.5f, kPopScaleSeconds = 0.15f, kPopSeconds = 0.2f;
constexpr float kPauseSeconds = 0.8f;
constexpr float kWeaponScale = 0.8f, kHeartScale = 0.6f, kShrinkSeconds = 0.19f, kFlightSeconds = 0.2f;
/// Rounds by weapon index (1 to 4), full size and small.
constexpr int kFullRounds[Shooter::kWeaponCount] = {0, 12, 40, 80, 6};
constexpr int kSmallRounds[Shooter::kWeaponCount] = {0, 4, 12, 24, 1};

bool IsSpecialWeapon(MagazineMove::Weapon w) { return w >= MagazineMove::Weapon::ShotGun && w <= MagazineMove::Weapon::Bazooka; }
/// `Player.Weapon`'s index of an icon's weapon: the icon's kinds count None and HandGun first.
int WeaponIndex(MagazineMove::Weapon w) { return int(w) - 1; }

/// The heart a health icon flies to: the first one past the lit row, or the last of a full row.
GameObject* NextHeart() {
    const HudView* hud = HudView::Current();
    if (!hud) return nullptr;
    const auto& hearts = hud->Hearts();
    int lit = 0;
    for (const auto& heart : hearts)
        if (heart && heart->ActiveInHierarchy()) ++lit;
    if (lit == SaveManager::kMaxHearts) lit = SaveManager::kMaxHearts - 1;
    return size_t(lit) < hearts.size() ? hearts[size_t(lit)].Get() : nullptr;
}

// The pool wakes an icon before its requester moves it onto the HUD at the source's screen point,
// so the pop reads where the icon stands when it first steps (in the tween phase after the
// request), not at activation.
class PopDriver final : public engine::TweenDriver {
public:
    explicit PopDriver(Handle<GameObject> icon) : icon_(icon) {}
    void Capture() override {
        if (!icon_) return;
        from_ = icon_->transform.LocalPosition();
        to_ = {from_.x < 0 ? 30.0f : -30.0f, from_.y < 250 ? 100.0f : -100.0f, 0.0f};
    }
    void Apply(float t, int) override {
        if (icon_) icon_->transform.SetLocalPosition(from_ + (to_ - from_) * t);
    }

private:
    Handle<GameObject> icon_;
    glm::vec3 from_{0}, to_{0};
};

}  // namespace

GameObject* MagazineMove::SpawnIcon(std::string_view tag, const glm::vec3& source) {
    ObjectPooler* pool = ObjectPooler::instance.Get();
    GameObject* icon = pool ? pool->GetSpawnFromPool(tag, kPoolSpawnPoint) : nullptr;
    if (!icon) return nullptr;
    if (HudView* hud = HudView::Current()) icon->SetParent(&hud->gameObject());
    const Shooter* player = Shooter::Current();
    if (const engine::Camera* cam = player ? player->MainCamera() : nullptr) {
        const glm::vec3 screen = cam->WorldToScreenPoint(source);
        icon->transform.SetPosition({screen.x, screen.y, 0});
    }
    AudioManager::Play(AudioManager::EffectClips::GetItem);
    return icon;
}

void MagazineMove::OnEnable() {
    scale_.Kill();
    move_.Kill();
    pause_.Kill();
    transform().SetLocalScale(glm::vec3(1));
    const Handle<GameObject> icon(&gameObject());
    // From 1 whatever the scale reads at the first step: moving the icon onto the HUD keeps its world scale.
    scale_ = Tween::Value(1, kPopScale, kPopScaleSeconds,
                          [icon](float s) {
                              if (icon) icon->transform.SetLocalScale(glm::vec3(s));
                          })
                 .SetEase(Ease::Linear)
                 .SetTarget(&gameObject());
    move_ = Tween::Make(std::make_unique<PopDriver>(icon), kPopSeconds, &gameObject())
                .SetEase(Ease::Linear)
                .OnComplete([self = Handle(this)] {
                    if (self) self->Pause();
                });
}

void MagazineMove::OnDisable() {
    scale_.Kill();
    move_.Kill();
    pause_.Kill();
}

void MagazineMove::Pause() {
    pause_.Kill();
    // On real time: the pause runs out while the game clock stands still.
    pause_ = Tween::DelayedCall(kPauseSeconds, [self = Handle(this)] {
                 if (self) self->Fly();
             }).SetTarget(&gameObject());
}

void MagazineMove::Fly() {
    GameObject* goal = nullptr;
    float size = 0;
    if (IsSpecialWeapon(weapon)) {
        const HudView* hud = HudView::Current();
        WeaponSelect* button = hud ? hud->WeaponButton(WeaponIndex(weapon)) : nullptr;
        goal = button ? &button->gameObject() : nullptr;
        size = kWeaponScale;
    } else if (weapon == Weapon::HP) {
        goal = NextHeart();
        size = kHeartScale;
    } else {
        return;  // None and HandGun grant nothing and stay where they are
    }
    scale_.Kill();
    scale_ = Tween::Scale(transform(), size, kShrinkSeconds).SetEase(Ease::Linear);
    if (!goal) return;
    move_.Kill();
    move_ = Tween::Move(transform(), goal->transform.Position(), kFlightSeconds).OnComplete([self = Handle(this)] {
        if (self) self->Grant();
    });
}

void MagazineMove::Grant() {
    if (weapon == Weapon::HP) {
        if (Shooter* p = Shooter::Current()) p->GetHP();
    } else if (IsSpecialWeapon(weapon)) {
        const int index = WeaponIndex(weapon);
        if (SaveManager* save = SaveManager::instance.Get()) {
            if (weapon == Weapon::Bazooka && !save->firstGet) {
                save->firstGet = true;
                if (HudView* hud = HudView::Current()) hud->ShowChangeWeaponDesc();
            }
            save->bullets[size_t(index)] = SaveManager::ClampedSum(save->bullets[size_t(index)], (isSmall ? kSmallRounds : kFullRounds)[index]);
        }
        if (const HudView* hud = HudView::Current()) hud->RefreshWeaponButton(index);
    }
    gameObject().SetActive(false);
}

}  // namespace game
