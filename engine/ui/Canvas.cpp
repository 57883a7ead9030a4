/*
 * Relates layout units, screen pixels and world points for canvases. A root screen-space canvas
 * takes its size and placement from the screen through ScaleFactor; a world-space or nested one
 * takes its size from its own rectangle. ScreenRay and WorldToScreen answer directly in screen
 * space and otherwise ask the camera hooks, held by the event system while there is one. Enabling
 * places a canvas and adds it to the event system; disabling removes it.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/Application.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace engine {

namespace {
Canvas::CameraHooks& Defaults() {
    static Canvas::CameraHooks hooks;
    return hooks;
}

/// The running engine's hooks once its event system exists; until then, the ones it will start with.
Canvas::CameraHooks& Hooks() {
    EventSystem* events = EventSystem::Current();
    return events ? events->CanvasCameraHooks() : Defaults();
}
}  // namespace

// At 2560 x 720 the ratios are 2 and 1, so a match of 0.5 gives 2^0.5, about 1.41.
float Canvas::ScreenScaleFactor(float match) {
    const float w = float(Screen::Width()) / kReferenceWidth;
    const float h = float(Screen::Height()) / kReferenceHeight;
    // A screen without area has no logarithm to blend.
    if (w <= 0 || h <= 0) return 1;
    // Blend in log space, so that halving one side and doubling the other cancel out.
    return std::exp2(std::log2(w) * (1 - match) + std::log2(h) * match);
}

bool Canvas::IsRoot() const {
    const GameObject* parent = gameObject().Parent();
    // The search starts at the parent, as from its own object it would find this canvas.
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
    // Dividing by the parent's scale makes the world scale s: 1.5 under a parent of 0.5 needs 3.
    transform().SetLocalScale(glm::vec3(s) / parentScale);
}

bool Canvas::ScreenRay(glm::vec2 screenPoint, glm::vec3& origin, glm::vec3& direction) const {
    if (renderMode == RenderMode::ScreenSpace) {
        // World units are pixels here, so the point serves as it is, with the ray running straight
        // along z.
        origin = {screenPoint, -1e4f};
        direction = {0, 0, 1};
        return true;
    }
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
    // Copied here because the next line moves from hooks.
    if (EventSystem* events = EventSystem::Current()) events->CanvasCameraHooks() = hooks;
    Defaults() = std::move(hooks);
}
const Canvas::CameraHooks& Canvas::DefaultCameraHooks() { return Defaults(); }

Canvas* Canvas::Of(const GameObject& object) { return object.GetComponentInParent<Canvas>(); }

void Canvas::OnEnable() {
    ApplyScreenPlacement();
    EventSystem::Get().AddCanvas(*this);
}

void Canvas::OnDisable() {
    // The event system may already be gone when a canvas is disabled.
    if (EventSystem* events = EventSystem::Current()) events->RemoveCanvas(*this);
}

}  // namespace engine
