#pragma once
// A slider: a value between minValue and maxValue, set by pressing or dragging along its
// rectangle (left to right) or in code. A change of value runs onValueChanged with the value.
// Two optional children show it: a fill that stretches from the left edge to the value and a
// handle (a knob) centred on it.

#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Slider final : public Selectable {
public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    UiEvent onValueChanged;
    /// A child whose right anchor follows the value; its left edge is kept on the slider's left.
    Handle<RectTransform> fillRect;
    /// A child whose centre is moved along the slider to the value.
    Handle<RectTransform> handleRect;

    static void Fields(FieldTable<Slider>& t) {
        SelectableFields(t);
        t.Add("minValue", &Slider::minValue)
            .Add("maxValue", &Slider::maxValue)
            .Add("wholeNumbers", &Slider::wholeNumbers)
            .Add("value", &Slider::value_)
            .Add("onValueChanged", &Slider::onValueChanged)
            .Add("fillRect", &Slider::fillRect)
            .Add("handleRect", &Slider::handleRect)
            .Method("SetValue", &Slider::SetValue);
    }

    float Value() const { return value_; }
    /// Clamps (and rounds with wholeNumbers); listeners run when the value changes, as for a drag.
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    /// The value as a fraction of the range, 0 to 1.
    float NormalizedValue() const;

    void OnEnable() override { UpdateVisuals(); }
    bool TakesDrag() const override { return true; }
    void OnPointerDown(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;

private:
    float Clamp(float value) const;
    void SetFromScreen(glm::vec2 screenPoint);
    /// Puts the fill and the handle at the value.
    void UpdateVisuals();
    float value_ = 0;
};

}  // namespace engine
