#pragma once
// The root of a tree of interface elements.
//
// A screen-space canvas lays out in the 1280 x 720 reference layout: its children's local
// positions are measured from the screen centre. The canvas places itself at the screen centre,
// scaled to the screen, so that world positions of its elements are screen pixels from the
// lower-left corner. A world-space canvas sits in the scene like any object; pointers reach it
// through the camera hooks, which by default ask the rendering camera (CanvasCamera.cpp).

#include "engine/core/Component.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <functional>

namespace engine {

class Canvas final : public Component {
public:
    enum class RenderMode { ScreenSpace, WorldSpace };
    static constexpr float kReferenceWidth = 1280, kReferenceHeight = 720;

    RenderMode renderMode = RenderMode::ScreenSpace;
    /// Canvases with a higher order draw above, and take pointers first; screen-space canvases
    /// are above world-space ones.
    int sortingOrder = 0;
    /// How the reference layout follows the screen's aspect: 0 matches the width, 1 the height.
    float matchWidthOrHeight = 0.5f;
    /// The camera object that sees a world-space canvas; empty means the main camera.
    Handle<GameObject> worldCamera;

    static void Fields(FieldTable<Canvas>& t) {
        t.Add("renderMode", &Canvas::renderMode)
            .Add("sortingOrder", &Canvas::sortingOrder)
            .Add("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
            .Add("worldCamera", &Canvas::worldCamera);
    }

    /// Screen pixels per layout unit of a screen-space canvas (1 at 1280 x 720).
    static float ScreenScaleFactor(float matchWidthOrHeight = 0.5f);
    float ScaleFactor() const { return renderMode == RenderMode::ScreenSpace ? ScreenScaleFactor(matchWidthOrHeight) : 1; }
    /// The layout size: the screen in layout units, or a world canvas's own rectangle.
    glm::vec2 Size() const;
    /// Puts a screen-space root canvas at the screen centre with the current scale factor.
    void ApplyScreenPlacement();
    /// A canvas inside another is laid out as an element of the outer one.
    bool IsRoot() const;

    /// A ray through a screen point that meets this canvas's elements; false when no camera.
    bool ScreenRay(glm::vec2 screenPoint, glm::vec3& origin, glm::vec3& direction) const;
    /// The screen point of a world point on this canvas; false when no camera sees it.
    bool WorldToScreen(const glm::vec3& world, glm::vec2& screenPoint) const;

    /// How world-space canvases meet the pointer; the camera argument is `worldCamera` (or null
    /// for the main camera). Screen points are pixels from the lower-left corner.
    struct CameraHooks {
        std::function<bool(const GameObject* camera, glm::vec2 screen, glm::vec3& origin, glm::vec3& direction)> screenRay;
        std::function<bool(const GameObject* camera, const glm::vec3& world, glm::vec2& screen)> worldToScreen;
    };
    /// The hooks of the running engine: set for this run only, or with no engine, the defaults.
    static void SetCameraHooks(CameraHooks hooks);
    static const CameraHooks& GetCameraHooks();
    /// Makes the default hooks go through the scene's Camera components; RegisterEngineTypes() calls it.
    static void UseCamerasForPointer();
    /// The hooks every engine starts with (the rendering camera's, CanvasCamera.cpp); setting them
    /// also sets the running engine's.
    static void SetDefaultCameraHooks(CameraHooks hooks);
    static const CameraHooks& DefaultCameraHooks();

    /// The nearest canvas at or above `object`; null when the object is not on a canvas.
    static Canvas* Of(const GameObject& object);

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
