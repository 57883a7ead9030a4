#pragma once
// A push button: a click (press and release over it) runs its action while it is interactable.

#include "engine/ui/Selectable.h"

namespace engine {

class Button final : public Selectable {
public:
    UiEvent onClick;

    static void Fields(FieldTable<Button>& t) {
        SelectableFields(t);
        t.Add("onClick", &Button::onClick).Method("Press", &Button::Press);
    }

    /// Runs the click action as a click would: only while interactable.
    void Press();
    void OnPointerClick(const PointerEvent&) override { Press(); }
};

/// Actions on the plain pointer events of any element (a press on an icon, say).
class PointerEvents final : public Component, public PointerTarget {
public:
    UiEvent onPointerDown, onPointerUp, onClick;

    static void Fields(FieldTable<PointerEvents>& t) {
        t.Add("onPointerDown", &PointerEvents::onPointerDown)
            .Add("onPointerUp", &PointerEvents::onPointerUp)
            .Add("onClick", &PointerEvents::onClick);
    }

    bool TakesPress() const override { return true; }
    void OnPointerDown(const PointerEvent&) override { onPointerDown.Invoke(); }
    void OnPointerUp(const PointerEvent&) override { onPointerUp.Invoke(); }
    void OnPointerClick(const PointerEvent&) override { onClick.Invoke(); }
};

}  // namespace engine
