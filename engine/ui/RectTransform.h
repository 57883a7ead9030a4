#pragma once
// The rectangle of an interface element, around its object's transform. Local positions of
// elements are measured from the parent's pivot (the centre by default), in layout units.

#include "engine/core/Component.h"

#include <glm/vec2.hpp>

namespace engine {

/// An axis-aligned rectangle in an element's local plane.
struct UiRect {
    glm::vec2 min{0}, max{0};
    glm::vec2 Size() const { return max - min; }
    glm::vec2 Center() const { return (min + max) * 0.5f; }
    bool Contains(glm::vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

class RectTransform final : public Component {
public:
    /// The size when both anchors meet; added to the stretched size when they differ.
    glm::vec2 sizeDelta{100, 100};
    /// Fractions of the parent's rectangle; anchors apart stretch the element with its parent.
    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    /// The point of the rectangle at the object's position, as fractions of the size.
    glm::vec2 pivot{0.5f, 0.5f};

    static void Fields(FieldTable<RectTransform>& t) {
        t.Add("size", &RectTransform::sizeDelta)
            .Add("anchorMin", &RectTransform::anchorMin)
            .Add("anchorMax", &RectTransform::anchorMax)
            .Add("pivot", &RectTransform::pivot);
    }

    glm::vec2 Size() const;
    /// The rectangle in the object's local plane, around its origin.
    UiRect LocalRect() const;

    /// The size of the area an element's children lay out in: a canvas's layout size, a
    /// rectangle's size, or zero for an object without either.
    static glm::vec2 AreaSize(const GameObject& object);
    /// The local rectangle of an object (empty without a RectTransform).
    static UiRect LocalRectOf(const GameObject& object);
};

}  // namespace engine
