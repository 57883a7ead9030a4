#pragma once
// An on/off switch. A click flips it; every change runs onValueChanged with the new state, then
// onTurnOn or onTurnOff.

#include "engine/ui/Selectable.h"

namespace engine {

class ToggleSwitch final : public Selectable {
public:
    UiEvent onValueChanged, onTurnOn, onTurnOff;

    static void Fields(FieldTable<ToggleSwitch>& t) {
        SelectableFields(t);
        t.Add("isOn", &ToggleSwitch::isOn_)
            .Add("onValueChanged", &ToggleSwitch::onValueChanged)
            .Add("onTurnOn", &ToggleSwitch::onTurnOn)
            .Add("onTurnOff", &ToggleSwitch::onTurnOff)
            .Method("Toggle", &ToggleSwitch::Toggle)
            .Method("SetIsOn", &ToggleSwitch::SetIsOn);
    }

    bool IsOn() const { return isOn_; }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on) { isOn_ = on; }
    /// Flips the switch (also when not interactable: code may always flip it).
    void Toggle() { SetIsOn(!isOn_); }

    void OnPointerClick(const PointerEvent&) override {
        if (IsInteractable()) Toggle();
    }

private:
    bool isOn_ = true;
};

}  // namespace engine
