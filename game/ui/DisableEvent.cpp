/*
 * Invokes the bound event lists whenever the component is disabled.
 */
#include "game/ui/DisableEvent.h"

namespace game {

void DisableEvent::OnDisable() {
    for (engine::UiEvent& event : disableEvent) event.Invoke();
}

}  // namespace game
