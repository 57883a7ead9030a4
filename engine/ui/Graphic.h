#pragma once
// The base of drawn interface elements (images, texts): a colour, and whether pointers hit it.
// Showing and hiding one is its component's enabled flag.

#include "engine/core/Component.h"
#include "engine/ui/RectTransform.h"

#include <glm/vec4.hpp>

namespace engine {

class Canvas;

class Graphic : public Component {
public:
    /// Red, green, blue, alpha. Channels above 1 are drawn at full intensity.
    glm::vec4 color{1, 1, 1, 1};
    /// Pointers stop at this element (and go to the controls it belongs to).
    bool raycastTarget = true;

    float Alpha() const { return color.a; }
    void SetAlpha(float alpha) { color.a = alpha; }
    UiRect LocalRect() const;
    Canvas* GetCanvas() const;

    /// Enabled graphics are known to the event system, which hit-tests them; a subclass that
    /// overrides these calls them.
    void OnEnable() override;
    void OnDisable() override;

protected:
    template <class T>
    static void GraphicFields(FieldTable<T>& t) {
        t.Add("color", &Graphic::color).Add("raycastTarget", &Graphic::raycastTarget);
    }

private:
    mutable Handle<RectTransform> rect_;
};

}  // namespace engine
