#pragma once
// Where interface elements stand on screen, as boxes in pixels from the lower-left corner: what an
// element and everything under it draw (shown now or not), at its full size.

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <glm/common.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cstdio>
#include <string>

namespace test {

struct ScreenBox {
    glm::vec2 min{1e9f}, max{-1e9f};
    void Add(glm::vec2 p) { min = glm::min(min, p), max = glm::max(max, p); }
    void Add(const ScreenBox& b) { Add(b.min), Add(b.max); }
    bool Empty() const { return min.x > max.x; }
    bool Inside(const ScreenBox& outer) const {
        constexpr float kPixel = 0.5f;
        return min.x >= outer.min.x - kPixel && min.y >= outer.min.y - kPixel && max.x <= outer.max.x + kPixel &&
               max.y <= outer.max.y + kPixel;
    }
    /// They share more than a pixel's width both ways.
    bool Overlaps(const ScreenBox& o) const {
        return std::min(max.x, o.max.x) - std::max(min.x, o.min.x) > 0.5f && std::min(max.y, o.max.y) - std::max(min.y, o.min.y) > 0.5f;
    }
    std::string Str() const {
        char text[96];
        std::snprintf(text, sizeof text, "[%.0f, %.0f] .. [%.0f, %.0f]", min.x, min.y, max.x, max.y);
        return text;
    }
};

/// Adds what `o` and everything under it draw, through `toScreen` (the matrix of `o`'s plane).
inline void AddDrawn(const engine::GameObject& o, const glm::mat4& toScreen, ScreenBox& box) {
    const auto* rect = o.GetComponent<engine::RectTransform>();
    if (rect && (o.GetComponent<engine::Image>() || o.GetComponent<engine::Text>())) {
        const engine::UiRect r = rect->LocalRect();
        for (const glm::vec2 corner : {r.min, r.max, glm::vec2(r.min.x, r.max.y), glm::vec2(r.max.x, r.min.y)})
            box.Add(glm::vec2(toScreen * glm::vec4(corner, 0, 1)));
    }
    for (const engine::Transform* child : o.transform.Children()) AddDrawn(child->gameObject(), toScreen * child->LocalMatrix(), box);
}

/// An element of a screen-space canvas where it stands, at its full size (elements that pop in or
/// collapse between their shows, such as a stage banner, are measured as they show).
inline ScreenBox BoxOnScreen(const engine::GameObject& element) {
    const engine::Transform& t = element.transform;
    const glm::mat4 place = glm::translate(glm::mat4(1), t.LocalPosition() + t.AnchorShift()) * glm::mat4_cast(t.LocalRotation());
    ScreenBox box;
    AddDrawn(element, t.Parent() ? t.Parent()->LocalToWorldMatrix() * place : place, box);
    return box;
}

}  // namespace test
