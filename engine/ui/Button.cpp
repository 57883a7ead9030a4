/*
 * Registers both components and runs the click action only while interactable.
 */
#include "engine/ui/Button.h"

namespace engine {

FL_REGISTER_COMPONENT(Button, "Button");
FL_REGISTER_COMPONENT(PointerEvents, "PointerEvents");

void Button::Press() {
    if (IsInteractable()) onClick.Invoke();
}

}  // namespace engine
