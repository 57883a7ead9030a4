#include "game/combat/WeaponSelect.h"

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "game/combat/WeaponSelectParent.h"
#include "game/progression/SaveManager.h"
#include "game/services/AdWithEMPro.h"

#include <string>

namespace game {
namespace {

// Index of the ad badge among the button's children, so their order in the scene matters, as it
// does for the weapon image at index 0.
constexpr int kAdBadgeChild = 2;
/// The chosen button's background; green past 1 is drawn at full intensity.
constexpr glm::vec4 kChosenBackground{0.9f, 9, 0.2f, 0.3f};

// The enum value is the index into the saved counts, so both must keep the same order. Without a
// SaveManager each weapon reads as having 0 rounds.
int Rounds(WeaponSelect::WeaponType weapon) {
    const SaveManager* save = SaveManager::instance.Get();
    return save ? save->bullets[size_t(weapon)] : 0;
}

}  // namespace

void WeaponSelect::Awake() {
    bgImg = engine::Handle(GetComponent<engine::Image>());
    if (gameObject().ChildCount() > 0) weaponImg = engine::Handle(gameObject().GetChild(0)->GetComponent<engine::Image>());
    if (engine::GameObject* bar = gameObject().Parent()) weaponSelectParent = engine::Handle(bar->GetComponent<WeaponSelectParent>());
    // Kept because choosing the button overwrites this colour; DisableWeapon puts it back.
    if (bgImg) bgColor = bgImg->color;
}

void WeaponSelect::SelectWeapon() {
    pressed.Raise();

    // A dry special weapon offers its advertisement; the armed weapon stays as it is.
    if (weaponType != WeaponType::HandGun && Rounds(weaponType) < 1) {
        if (AdWithEMPro* ads = AdWithEMPro::instance.Get()) {
            switch (weaponType) {
                case WeaponType::ShotGun: ads->ShotGun(); break;
                case WeaponType::M4: ads->Rifle(); break;
                case WeaponType::Uzi: ads->Uzi(); break;
                case WeaponType::Bazooka: ads->Bazooka(); break;
                case WeaponType::HandGun: break;
            }
        }
        return;
    }

    if (weaponSelectParent) weaponSelectParent->DisableAll();
    selectTween = engine::Tween::Scale(transform(), 1.25f, 0.1f).OnComplete([self = engine::Handle(this)] {
        if (!self) return;
        self->transform().SetLocalScale(glm::vec3(1.05f));
        if (self->weaponImg) self->weaponImg->color = {0, 0, 0, 1};
        if (self->bgImg) self->bgImg->color = kChosenBackground;
    });
    if (weaponSelectParent && weaponSelectParent->border) {
        // The border keeps its own placement under each button, so it frames them all alike.
        engine::GameObject& border = *weaponSelectParent->border;
        border.SetParent(&gameObject(), false);
        border.transform.SetLocalPosition({0, 0, 0});
    }
    armed.Raise(weaponType);
    Refresh();
}

void WeaponSelect::Refresh() {
    const int rounds = Rounds(weaponType);
    // The HUD's ammunition text shows the button refreshed last, chosen or not.
    roundsShown.Raise(rounds);
    if (weaponType == WeaponType::HandGun) return;
    if (textMesh) engine::UiTweens::Text(*textMesh, "x " + std::to_string(rounds), 0.25f, true, engine::Tween::Scramble::Numerals);
    if (gameObject().ChildCount() > kAdBadgeChild) gameObject().GetChild(kAdBadgeChild)->SetActive(rounds <= 0);
}

void WeaponSelect::DisableWeapon() {
    // A select animation still under way would mark this button chosen again when it ends.
    selectTween.Kill();
    transform().SetLocalScale(glm::vec3(0.9f));
    if (weaponImg) weaponImg->color = {0.5f, 0.5f, 0.5f, 0.5f};
    if (bgImg) bgImg->color = bgColor;
}

void WeaponSelect::Fields(engine::FieldTable<WeaponSelect>& t) {
    t.Add("weaponType", &WeaponSelect::weaponType)
        .Add("adButton", &WeaponSelect::adButton)
        .Add("textMesh", &WeaponSelect::textMesh)
        .Method("SelectWeapon", &WeaponSelect::SelectWeapon)
        .Method("Refresh", &WeaponSelect::Refresh)
        .Method("DisableWeapon", &WeaponSelect::DisableWeapon);
}

}  // namespace game
