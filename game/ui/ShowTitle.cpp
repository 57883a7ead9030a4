/*
 * Flattens the title before the wait so it stays unseen until the delayed call grows it; that call
 * skips a title destroyed meanwhile.
 */
#include "game/ui/ShowTitle.h"

#include "engine/tween/Tween.h"

namespace game {

using namespace engine;

void ShowTitle::OnEnable() {
    if (!title) return;
    glm::vec3 scale = title->transform().LocalScale();
    scale.y = 0;
    title->transform().SetLocalScale(scale);
    Handle<RectTransform> target = title;
    Tween::DelayedCall(delay, [target] {
        if (target) Tween::ScaleY(target->transform(), 1, kGrowSeconds);
    }).SetTarget(this);
}

}  // namespace game
