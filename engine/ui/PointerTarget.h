#pragma once
// What interface controls receive from the event system. A control is a component that also
// derives from PointerTarget; the event system finds it on the element under the pointer or on
// the nearest of its ancestors that takes the kind of event.

#include <glm/vec2.hpp>

namespace engine {

struct PointerEvent {
    glm::vec2 position{0};       ///< screen pixels from the lower-left corner
    glm::vec2 delta{0};          ///< movement since the last frame
    glm::vec2 pressPosition{0};  ///< where the press began
};

class PointerTarget {
public:
    virtual ~PointerTarget() = default;
    /// Takes presses, releases and clicks.
    virtual bool TakesPress() const { return false; }
    /// Takes drags (a slider, a scroll view).
    virtual bool TakesDrag() const { return false; }

    virtual void OnPointerDown(const PointerEvent&) {}
    /// The press ends: released, or taken over by a drag of another control.
    virtual void OnPointerUp(const PointerEvent&) {}
    /// Released over the control that was pressed, with no drag taking over.
    virtual void OnPointerClick(const PointerEvent&) {}
    virtual void OnBeginDrag(const PointerEvent&) {}
    virtual void OnDrag(const PointerEvent&) {}
    virtual void OnEndDrag(const PointerEvent&) {}
    /// Text focus moved away (a press elsewhere).
    virtual void OnDeselect() {}
};

}  // namespace engine
