#include "engine/ui/Slider.h"

#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace engine {

float Slider::Clamp(float value) const {
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    if (std::isnan(value)) value = lo;
    value = std::clamp(value, lo, hi);
    return wholeNumbers ? std::round(value) : value;
}

void Slider::SetValue(float value) {
    value = Clamp(value);
    if (value == value_) return;
    value_ = value;
    onValueChanged.Invoke(engine::Value(value_));
}

float Slider::NormalizedValue() const {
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
