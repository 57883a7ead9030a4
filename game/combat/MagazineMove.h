#pragma once
// A pickup icon on the HUD: pops towards the middle of the screen, pauses 0.8 s of real time, then
// flies into its weapon's button or the next empty heart and grants its rounds or heart on arrival.

#include "engine/core/Component.h"
#include "engine/tween/Tween.h"

#include <glm/vec3.hpp>

#include <string_view>

namespace game {

class MagazineMove : public engine::Component {
public:
    enum class Weapon { None = 0, HandGun = 1, ShotGun = 2, M4 = 3, Uzi = 4, Bazooka = 5, HP = 6 };

    Weapon weapon = Weapon::None;
    /// The small templates grant the smaller amounts.
    bool isSmall = false;

    /// Starts the flight afresh; the pop sets off from where the icon stands at its first tween step.
    void OnEnable() override;
    /// Stops the flight; nothing is granted.
    void OnDisable() override;

    /// Takes the pickup icon `tag` from the pool onto the HUD at the screen point of `source` (where
    /// the pop sets off) and plays the pickup sound; null when the pool hands out none.
    static engine::GameObject* SpawnIcon(std::string_view tag, const glm::vec3& source);

    static void Fields(engine::FieldTable<MagazineMove>& t) {
        t.Add("weapon", &MagazineMove::weapon).Add("isSmall", &MagazineMove::isSmall);
    }

private:
    void Pause();
    void Fly();
    void Grant();

    engine::Tween scale_, move_, pause_;
};

}  // namespace game
