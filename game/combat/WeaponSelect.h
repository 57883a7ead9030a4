#pragma once
// One button of the weapon bar: arms its weapon, or offers an advertisement for a dry special
// weapon; shows the weapon's round count and an ad badge when it has none.

#include "engine/core/Component.h"
#include "engine/tween/Tween.h"
#include "game/Signal.h"

#include <glm/vec4.hpp>

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace game {

class WeaponSelectParent;

class WeaponSelect : public engine::Component {
public:
    enum class WeaponType { HandGun = 0, ShotGun = 1, M4 = 2, Uzi = 3, Bazooka = 4 };

    /// A button was pressed (before anything else happens), its weapon armed, and a button's round
    /// count shown: the HUD's ammunition text follows the last.
    static inline Signal<> pressed;
    static inline Signal<WeaponType> armed;
    static inline Signal<int> roundsShown;

    WeaponType weaponType = WeaponType::HandGun;
    engine::Handle<engine::GameObject> adButton;
    engine::Handle<engine::Text> textMesh;

    void Awake() override;

    void SelectWeapon();
    void Refresh();
    void DisableWeapon();

    static void Fields(engine::FieldTable<WeaponSelect>& t);

private:
    engine::Handle<WeaponSelectParent> weaponSelectParent;
    engine::Handle<engine::Image> bgImg;
    engine::Handle<engine::Image> weaponImg;
    glm::vec4 bgColor{1, 1, 1, 1};
    /// The select animation under way; showing the button as not chosen stops it.
    engine::Tween selectTween;
};

}  // namespace game
