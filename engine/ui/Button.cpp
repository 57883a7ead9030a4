/*
 * Gives pointer clicks and calls from code one shared interactable check before the listeners run.
 */
#include "engine/ui/Button.h"

namespace engine {

void Button::Press() {
    if (IsInteractable()) onClick.Invoke();
}

}  // namespace engine
