/*
 * Each enabling restarts a half-second slide along local x from 850 to 475, overshooting before it
 * settles.
 */
#include "game/combat/AdWeapon.h"

namespace game {

void AdWeapon::OnEnable() {
    slide.Kill();
    glm::vec3 at = transform().LocalPosition();
    at.x = 850;
    transform().SetLocalPosition(at);
    slide = engine::Tween::LocalMoveX(transform(), 475, 0.5f).SetEase(engine::Ease::OutBack);
}

void AdWeapon::OnDisable() { slide.Kill(); }

}  // namespace game
