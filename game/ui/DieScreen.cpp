/*
 * Restarts the pop from zero on each activation, killing the earlier tween first.
 */
#include "game/ui/DieScreen.h"

namespace game {

void DieScreen::OnEnable() {
    transform().SetLocalScale(glm::vec3(0));
    pop_.Kill();
    pop_ = engine::Tween::Scale(transform(), kPopScale, kPopSeconds).SetEase(engine::Ease::OutQuad);
}

void DieScreen::OnDisable() { pop_.Kill(); }

}  // namespace game
