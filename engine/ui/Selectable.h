#pragma once
// The base of controls a player presses: an interactable flag and the pressed state.

#include "engine/core/Component.h"
#include "engine/ui/PointerTarget.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class Selectable : public Component, public PointerTarget {
public:
    /// A control that is not interactable still takes the pointer (nothing behind it reacts), but
    /// does nothing.
    bool interactable = true;

    bool IsInteractable() const { return interactable && IsActiveAndEnabled(); }
    bool IsPressed() const { return pressed_; }

    bool TakesPress() const override { return true; }
    void OnPointerDown(const PointerEvent&) override { pressed_ = IsInteractable(); }
    void OnPointerUp(const PointerEvent&) override { pressed_ = false; }
    void OnDisable() override { pressed_ = false; }

protected:
    template <class T>
    static void SelectableFields(FieldTable<T>& t) {
        t.Add("interactable", &Selectable::interactable);
    }
    bool pressed_ = false;
};

}  // namespace engine
