/*
 * Keeps a number within a range and mirrors it in a fill and a handle. A press or drag becomes a
 * fraction of the slider's width and goes through SetValue, which clamps, moves the visuals and
 * then notifies listeners.
 */
#include "engine/ui/Slider.h"

#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <cmath>

namespace engine {

float Slider::Clamp(float value) const {
    // The ends are sorted because std::clamp needs them in order and the range may run backwards.
    // NaN would pass through the clamp, so it becomes the lower end.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    if (std::isnan(value)) value = lo;
    value = std::clamp(value, lo, hi);
    return wholeNumbers ? std::round(value) : value;
}

void Slider::SetValue(float value) {
    value = Clamp(value);
    // An unchanged value stops here, so a listener that sets the same value again does not loop.
    if (value == value_) return;
    value_ = value;
    UpdateVisuals();
    onValueChanged.Invoke(engine::Value(value_));
}

void Slider::SetValueWithoutNotify(float value) {
    value_ = Clamp(value);
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    const UiRect rect = RectTransform::LocalRectOf(gameObject());
    const float t = NormalizedValue();
    if (RectTransform* fill = fillRect.Get()) {
        // Set before the position, which uses the fill's resulting size. The max keeps the right
        // anchor from crossing the left one.
        fill->anchorMax.x = std::max(t, fill->anchorMin.x);
        Transform& at = fill->transform();
        glm::vec3 p = at.LocalPosition();
        p.x = rect.min.x + fill->anchorMin.x * rect.Size().x + fill->pivot.x * fill->Size().x;
        at.SetLocalPosition(p);
    }
    if (RectTransform* handle = handleRect.Get()) {
        Transform& at = handle->transform();
        glm::vec3 p = at.LocalPosition();
        p.x = rect.min.x + t * rect.Size().x;
        at.SetLocalPosition(p);
    }
}

float Slider::NormalizedValue() const {
    // An empty range would divide by zero.
    if (maxValue == minValue) return 0;
    return std::clamp((value_ - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetFromScreen(glm::vec2 screenPoint) {
    glm::vec2 local;
    if (!EventSystem::ScreenPointToLocal(gameObject(), screenPoint, local)) return;
    const UiRect rect = RectTransform::LocalRectOf(gameObject());
    const float width = rect.Size().x;
    if (width <= 0) return;
    const float t = std::clamp((local.x - rect.min.x) / width, 0.0f, 1.0f);
    // Also works backwards: from 10 to 0, a quarter of the way gives 7.5.
    SetValue(minValue + (maxValue - minValue) * t);
}

void Slider::OnPointerDown(const PointerEvent& e) {
    Selectable::OnPointerDown(e);
    if (IsInteractable()) SetFromScreen(e.position);
}

void Slider::OnDrag(const PointerEvent& e) {
    if (IsInteractable()) SetFromScreen(e.position);
}

}  // namespace engine
