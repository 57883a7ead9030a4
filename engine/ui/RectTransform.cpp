/*
 * Works out element sizes on demand: a stretched element asks for its parent's area, which can
 * climb through further stretched parents until a fixed size, a root screen-space canvas or an
 * object with neither ends it.
 */
#include "engine/ui/RectTransform.h"

#include "engine/ui/Canvas.h"

namespace engine {

namespace {
// Not lowered when a rectangle is destroyed, so a change shows only that more were made.
uint64_t made = 0;
}  // namespace

RectTransform::RectTransform() { ++made; }
uint64_t RectTransform::Made() { return made; }

glm::vec2 RectTransform::Size() const {
    if (anchorMin == anchorMax) return sizeDelta;
    const GameObject* parent = gameObject().Parent();
    return SizeIn(parent ? AreaSize(*parent) : glm::vec2(0));
}

glm::vec2 RectTransform::SizeIn(glm::vec2 parentSize) const {
    if (anchorMin == anchorMax) return sizeDelta;
    // Anchors 0 and 1 under a 400-wide parent with sizeDelta -20 give 380.
    return parentSize * (anchorMax - anchorMin) + sizeDelta;
}

glm::vec2 RectTransform::AnchorPoint() const { return anchorMin + (anchorMax - anchorMin) * pivot; }

UiRect RectTransform::LocalRect() const {
    const glm::vec2 size = Size();
    return {-pivot * size, (glm::vec2(1) - pivot) * size};
}

glm::vec2 RectTransform::AreaSize(const GameObject& object) {
    // Tested first, so the canvas's size wins when the object also has a RectTransform.
    if (const Canvas* canvas = object.GetComponent<Canvas>(); canvas && canvas->renderMode == Canvas::RenderMode::ScreenSpace && canvas->IsRoot())
        return canvas->Size();
    if (const RectTransform* rect = object.GetComponent<RectTransform>()) return rect->Size();
    return glm::vec2(0);
}

UiRect RectTransform::LocalRectOf(const GameObject& object) {
    // Unlike in AreaSize, the RectTransform wins over a canvas here.
    if (const RectTransform* rect = object.GetComponent<RectTransform>()) return rect->LocalRect();
    if (const Canvas* canvas = object.GetComponent<Canvas>(); canvas && canvas->IsRoot()) {
        const glm::vec2 size = canvas->Size();
        return {-size * 0.5f, size * 0.5f};
    }
    return {};
}

}  // namespace engine
