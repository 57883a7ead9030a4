/*
 * Enters enabled graphics in the event system's hit-test list and gives each its local rectangle.
 */
#include "engine/ui/Graphic.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"

namespace engine {

Canvas* Graphic::GetCanvas() const { return Canvas::Of(gameObject()); }

UiRect Graphic::LocalRect() const {
    // The lookup repeats while the handle tests false, so a RectTransform added later is still
    // found.
    if (!rect_) rect_ = Handle<RectTransform>(GetComponent<RectTransform>());
    return rect_ ? rect_->LocalRect() : RectTransform::LocalRectOf(gameObject());
}

void Graphic::OnEnable() { EventSystem::Get().AddGraphic(*this); }

void Graphic::OnDisable() {
    if (EventSystem* events = EventSystem::Current()) events->RemoveGraphic(*this);
}

}  // namespace engine
