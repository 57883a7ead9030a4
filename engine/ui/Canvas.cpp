/*
 * Maps canvases to the screen and back. A root screen-space canvas is placed so that world units
 * are pixels, then LayOut walks its tree and shifts each element by the distance its anchor moved
 * from the reference layout. Enabling a canvas places it and registers it with the event system,
 * which places it again each frame before it casts any ray. Screen-space canvases convert points
 * directly, while world-space ones ask camera hooks, kept by the current event system or, without
 * one, in the defaults.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/Application.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Built on first use, so it is ready however early it is asked for. A new event system copies
// these hooks in its constructor.
Canvas::CameraHooks& Defaults() {
    static Canvas::CameraHooks hooks;
    return hooks;
}
}  // namespace

// The reference may point into the current event system, so it must not be kept beyond that
// system's life.
Canvas::CameraHooks& Canvas::Hooks() {
    EventSystem* events = EventSystem::Current();
    return events ? events->CanvasCameraHooks() : Defaults();
}

// Orientation does not matter: 1920 x 1080 and 1080 x 1920 both give 1080 / 720 = 1.5. A screen
// with no size gives 1, so callers can divide by the factor.
float Canvas::ScreenScaleFactor() {
    const int shorter = std::min(Screen::Width(), Screen::Height());
    return shorter > 0 ? float(shorter) / std::min(kReferenceWidth, kReferenceHeight) : 1;
}

// On a 1280 x 720 screen whose safe area starts at x = 100 and is 1180 wide, the result runs from
// -540 to 640 across.
UiRect Canvas::SafeRect() const {
    const ScreenRect safe = Screen::SafeArea();
    const glm::vec2 centre = glm::vec2(float(Screen::Width()), float(Screen::Height())) * 0.5f;
    const float s = ScaleFactor();
    return {(glm::vec2(safe.x, safe.y) - centre) / s, (glm::vec2(safe.x + safe.width, safe.y + safe.height) - centre) / s};
}

// The search starts at the parent, since Of would find this very canvas if it began at its own
// object.
bool Canvas::IsRoot() const {
    const GameObject* parent = gameObject().Parent();
    return !parent || !Of(*parent);
}

glm::vec2 Canvas::Size() const {
    if (renderMode == RenderMode::WorldSpace || !IsRoot()) {
        const RectTransform* rect = GetComponent<RectTransform>();
        return rect ? rect->Size() : glm::vec2(0);
    }
    return glm::vec2(float(Screen::Width()), float(Screen::Height())) / ScaleFactor();
}

void Canvas::ApplyScreenPlacement() {
    if (renderMode != RenderMode::ScreenSpace || !IsRoot()) return;
    const float s = ScaleFactor();
    transform().SetPosition({float(Screen::Width()) * 0.5f, float(Screen::Height()) * 0.5f, 0});
    transform().SetRotation(glm::quat(1, 0, 0, 0));
    const Transform* parent = transform().Parent();
    const glm::vec3 parentScale = parent ? parent->LossyScale() : glm::vec3(1);
    // Dividing by the parent's scale cancels it, so the world scale ends up as s: with s = 1.5
    // under a parent scaled by 2, the local scale is 0.75.
    transform().SetLocalScale(glm::vec3(s) / parentScale);

    // The elements move with their anchors when the screen's shape or the set of elements changes.
    const glm::vec2 size = Size();
    const UiRect rect{-size * 0.5f, size * 0.5f}, safe = SafeRect();
    const uint64_t elements = RectTransform::Made();
    // Placement runs every frame, so the tree is walked only when something it depends on differs.
    // The element count catches additions on an unchanged screen, and Relayout zeroes the stored
    // count to force a mismatch.
    if (rect.min == laidOutRect_.min && rect.max == laidOutRect_.max && safe.min == laidOutSafe_.min &&
        safe.max == laidOutSafe_.max && elements == laidOutElements_)
        return;
    laidOutRect_ = rect, laidOutSafe_ = safe, laidOutElements_ = elements;
    const glm::vec2 half(kReferenceWidth * 0.5f, kReferenceHeight * 0.5f);
    const UiRect reference{-half, half};
    // The reference layout has no insets, so its safe area is the whole reference rectangle.
    LayOut(transform(), rect, reference, safe, reference);
}

void Canvas::LayOut(const Transform& parent, const UiRect& now, const UiRect& reference, const UiRect& safeNow,
                    const UiRect& safeReference) {
    for (Transform* child : parent.Children()) {
        const RectTransform* rect = child->gameObject().GetComponent<RectTransform>();
        const Canvas* canvas = child->gameObject().GetComponent<Canvas>();
        if (!rect || (canvas && canvas->renderMode == RenderMode::WorldSpace)) {
            // Off the layout: no area for its children to anchor to (RectTransform::AreaSize).
            child->SetAnchorShift(glm::vec3(0));
            // Equal rectangles for both layouts give everything below a zero shift, so the walk
            // goes on to clear old shifts. It stops at a world-space canvas, whose elements do not
            // follow the screen.
            if (!canvas || canvas->renderMode == RenderMode::ScreenSpace) LayOut(*child, {}, {}, {}, {});
            continue;
        }
        const glm::vec2 point = rect->AnchorPoint();
        const bool pointAnchor = rect->anchorMin == rect->anchorMax;
        const UiRect& from = pointAnchor ? safeNow : now;
        const UiRect& was = pointAnchor ? safeReference : reference;
        // The shift is the anchor's place now minus its place in the reference. At 800 x 600 the
        // layout is 960 wide, so a right-edge anchor moves from 640 to 480 and the shift is -160,
        // which keeps the element's distance to that edge.
        const glm::vec2 shift = (from.min + from.Size() * point) - (was.min + was.Size() * point);
        child->SetAnchorShift(glm::vec3(shift, 0));
        const glm::vec2 size = rect->SizeIn(now.Size()), referenceSize = rect->SizeIn(reference.Size());
        // Rectangles are measured from the element's own pivot, the origin of its children's
        // positions: a width of 200 with pivot 0.5 spans -100 to 100.
        const UiRect inner{-rect->pivot * size, (glm::vec2(1) - rect->pivot) * size};
        const UiRect innerReference{-rect->pivot * referenceSize, (glm::vec2(1) - rect->pivot) * referenceSize};
        // The element's own rectangle also takes the safe area's place, so insets act on direct
        // children of the canvas and are not applied again deeper down.
        LayOut(*child, inner, innerReference, inner, innerReference);
    }
}

bool Canvas::ScreenRay(glm::vec2 screenPoint, glm::vec3& origin, glm::vec3& direction) const {
    if (renderMode == RenderMode::ScreenSpace) {
        // World units are pixels here, so the ray runs straight along z. It starts far in front
        // because hits behind its origin are rejected.
        origin = {screenPoint, -1e4f};
        direction = {0, 0, 1};
        return true;
    }
    // An unset hook counts as no camera, so the canvas is then not reachable by the pointer.
    const auto& hook = Hooks().screenRay;
    return hook && hook(worldCamera.Get(), screenPoint, origin, direction);
}

bool Canvas::WorldToScreen(const glm::vec3& world, glm::vec2& screenPoint) const {
    if (renderMode == RenderMode::ScreenSpace) {
        screenPoint = {world.x, world.y};
        return true;
    }
    const auto& hook = Hooks().worldToScreen;
    return hook && hook(worldCamera.Get(), world, screenPoint);
}

void Canvas::SetCameraHooks(CameraHooks hooks) {
    if (Engine::Exists()) EventSystem::Get().CanvasCameraHooks() = std::move(hooks);
    else Defaults() = std::move(hooks);
}
const Canvas::CameraHooks& Canvas::GetCameraHooks() { return Hooks(); }

void Canvas::SetDefaultCameraHooks(CameraHooks hooks) {
    // Copies before the move below, which may leave the argument empty.
    if (EventSystem* events = EventSystem::Current()) events->CanvasCameraHooks() = hooks;
    Defaults() = std::move(hooks);
}
const Canvas::CameraHooks& Canvas::DefaultCameraHooks() { return Defaults(); }

Canvas* Canvas::Of(const GameObject& object) { return object.GetComponentInParent<Canvas>(); }

void Canvas::OnEnable() {
    // Placed at once, so positions are right before the next input phase places it again.
    ApplyScreenPlacement();
    EventSystem::Get().AddCanvas(*this);
}

void Canvas::OnDisable() {
    // Uses Current, not Get, because the event system may already be gone during shutdown and
    // there is then nothing to leave.
    if (EventSystem* events = EventSystem::Current()) events->RemoveCanvas(*this);
}

}  // namespace engine
