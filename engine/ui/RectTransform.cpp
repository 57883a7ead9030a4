/*
 * Derives an element's size and rectangle from its anchors, pivot and parent. Size and AreaSize
 * call each other up the tree until the anchors coincide or a parent's size needs no further
 * parent.
 */
#include "engine/ui/RectTransform.h"

#include "engine/ui/Canvas.h"

namespace engine {

glm::vec2 RectTransform::Size() const {
    if (anchorMin == anchorMax) return sizeDelta;
    const GameObject* parent = gameObject().Parent();
    const glm::vec2 parentSize = parent ? AreaSize(*parent) : glm::vec2(0);
    // Parent 800 × 600, anchors (0, 0) to (1, 0.5) and sizeDelta (-20, 10) give 780 × 310.
    return parentSize * (anchorMax - anchorMin) + sizeDelta;
}

UiRect RectTransform::LocalRect() const {
    const glm::vec2 size = Size();
    // The origin is the pivot: pivot (0, 0.5) and size 100 × 40 give (0, -20) to (100, 20).
    return {-pivot * size, (glm::vec2(1) - pivot) * size};
}

glm::vec2 RectTransform::AreaSize(const GameObject& object) {
    // Checked before the RectTransform, so a root screen-space canvas reports its own size even if
    // it has both.
    if (const Canvas* canvas = object.GetComponent<Canvas>(); canvas && canvas->renderMode == Canvas::RenderMode::ScreenSpace && canvas->IsRoot())
        return canvas->Size();
    if (const RectTransform* rect = object.GetComponent<RectTransform>()) return rect->Size();
    return glm::vec2(0);
}

UiRect RectTransform::LocalRectOf(const GameObject& object) {
    if (const RectTransform* rect = object.GetComponent<RectTransform>()) return rect->LocalRect();
    if (const Canvas* canvas = object.GetComponent<Canvas>(); canvas && canvas->IsRoot()) {
        const glm::vec2 size = canvas->Size();
        return {-size * 0.5f, size * 0.5f};
    }
    return {};
}

}  // namespace engine
