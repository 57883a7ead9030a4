/*
 * Stores the new state before any event runs; setting the current state runs none.
 */
#include "engine/ui/ToggleSwitch.h"

namespace engine {

void ToggleSwitch::SetIsOn(bool on) {
    if (on == isOn_) return;
    isOn_ = on;
    onValueChanged.Invoke(Value(on));
    (on ? onTurnOn : onTurnOff).Invoke();
}

}  // namespace engine
