/*
 * Switches a collider on, then off through a captured handle, so the delayed call never touches
 * this component.
 */
#include "game/ui/DelayedEvent.h"

#include "engine/physics/Collider.h"
#include "engine/tween/Tween.h"

namespace game {

void DelayedEvent::OnEnable() {
    if (engine::Collider* volume = col.Get()) volume->SetEnabled(true);
    engine::Tween::DelayedCall(timer, [volume = col] {
        if (engine::Collider* c = volume.Get()) c->SetEnabled(false);
    });
}

}  // namespace game
