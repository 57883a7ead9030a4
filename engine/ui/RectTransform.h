#pragma once
// The rectangle of an interface element, around its object's transform. Local positions of
// elements are measured from the parent's pivot (the centre by default), in layout units, as the
// element stands in the 1280 x 720 reference layout; the anchors keep it in place on other screens
// (Canvas.h: the transform's anchor shift).

#include "engine/core/Component.h"

#include <glm/vec2.hpp>

#include <cstdint>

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
    /// Fractions of the parent's rectangle; anchors apart stretch the element with its parent. The
    /// element keeps its distance to the point between them (at its pivot's fractions) as the parent
    /// changes size: [0, 1] keeps it by the upper-left corner, [1, 0.5] by the right edge.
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
    /// The size under a parent area of `parentSize`.
    glm::vec2 SizeIn(glm::vec2 parentSize) const;
    /// The rectangle in the object's local plane, around its origin.
    UiRect LocalRect() const;
    /// The point of the parent's rectangle the element keeps its distance to, as fractions of it.
    glm::vec2 AnchorPoint() const;

    RectTransform();
    /// Counts the rectangles made so far: a canvas lays its elements out again when it changes.
    static uint64_t Made();

    /// The size of the area an element's children lay out in: a canvas's layout size, a
    /// rectangle's size, or zero for an object without either.
    static glm::vec2 AreaSize(const GameObject& object);
    /// The local rectangle of an object (empty without a RectTransform).
    static UiRect LocalRectOf(const GameObject& object);
};

}  // namespace engine
