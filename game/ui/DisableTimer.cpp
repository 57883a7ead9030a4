/*
 * Books a delayed deactivation holding a handle, so an object destroyed meanwhile is skipped.
 */
#include "game/ui/DisableTimer.h"

#include "engine/tween/Tween.h"

namespace game {

void DisableTimer::OnEnable() {
    engine::Handle<engine::GameObject> self(&gameObject());
    engine::Tween::DelayedCall(delay, [self] {
        if (self) self->SetActive(false);
    }).SetTarget(this);
}

}  // namespace game
