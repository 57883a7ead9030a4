#include "game/ui/DelayedEnable.h"

#include "engine/tween/Tween.h"

namespace game {

void DelayedEnable::OnEnable() {
    // Read when the first delay ends: the row as the scene holds it then.
    const engine::Handle<DelayedEnable> self(this);
    engine::Tween::DelayedCall(delayTime, [self] {
        if (!self) return;
        for (size_t i = 0; i < self->delayObjects.size(); ++i) {
            const float after = self->enableTerm * float(i);
            // A call made now would wait for the next frame: what is due now is shown now.
            if (after <= 0)
                engine::SetActive(self->delayObjects[i], true);
            else
                engine::Tween::DelayedCall(after, [object = self->delayObjects[i]] { engine::SetActive(object, true); });
        }
    });
}

}  // namespace game
