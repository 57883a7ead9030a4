#pragma once
// The root of a tree of interface elements.
//
// A screen-space canvas is authored in the 1280 x 720 reference layout: its children's local
// positions are measured from the screen centre. The canvas places itself at the screen centre,
// scaled by the screen's shorter side (720 reference units), so that world positions of its elements
// are screen pixels from the lower-left corner; its layout is then as wide as the screen's aspect
// asks (960 units at 4:3, 1680 at 21:9).
//
// Anchors keep elements in place on any screen: each element keeps the distance it has in the
// reference layout to its anchor point (RectTransform::AnchorPoint) of its parent's rectangle. An
// element whose anchors meet anchors to the screen's safe area when its parent is the canvas
// (Screen::SafeArea): [0, 1] keeps it by the upper-left corner of the safe area, [1, 0] by the
// lower-right; stretched ones (a full-screen dim) span the whole screen. The canvas writes the
// distance the anchor point moved as each element's Transform::AnchorShift, whenever the layout size,
// the safe area or the set of elements changed.
//
// A world-space canvas sits in the scene like any object; pointers reach it through the camera
// hooks, which by default ask the rendering camera (CanvasCamera.cpp).

#include "engine/core/Component.h"
#include "engine/ui/RectTransform.h"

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
    /// The camera object that sees a world-space canvas; empty means the main camera.
    Handle<GameObject> worldCamera;

    static void Fields(FieldTable<Canvas>& t) {
        t.Add("renderMode", &Canvas::renderMode)
            .Add("sortingOrder", &Canvas::sortingOrder)
            .Add("worldCamera", &Canvas::worldCamera);
    }

    /// Screen pixels per layout unit of a screen-space canvas: the screen's shorter side over 720
    /// (1 at 1280 x 720, 600 / 720 at 800 x 600).
    static float ScreenScaleFactor();
    /// A screen-space canvas's own enlargement on top of the screen's (a player's choice of HUD
    /// size, set in code): its elements grow and keep to their anchors on the smaller layout.
    float uiScale = 1;
    float ScaleFactor() const { return renderMode == RenderMode::ScreenSpace ? ScreenScaleFactor() * uiScale : 1; }
    /// Lays the elements out again at the next placement (after code moved anchors).
    void Relayout() { laidOutElements_ = 0; }
    /// The layout size: the screen in layout units, or a world canvas's own rectangle.
    glm::vec2 Size() const;
    /// Puts a screen-space root canvas at the screen centre with the current scale factor, and its
    /// elements where their anchors keep them.
    void ApplyScreenPlacement();
    /// The safe area in a screen-space canvas's layout units, around the screen centre.
    UiRect SafeRect() const;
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

private:
    /// Sets the anchor shift of every element below `parent`, whose rectangle is `now` on this
    /// screen and `reference` in the reference layout (`safe*`: where point anchors of the canvas's
    /// own children measure from).
    static void LayOut(const Transform& parent, const UiRect& now, const UiRect& reference, const UiRect& safeNow,
                       const UiRect& safeReference);

    /// The running engine's hooks once its event system exists; until then, the ones it will start with.
    static CameraHooks& Hooks();

    friend class EventSystem;
    ListSlot eventSlot_;
    UiRect laidOutRect_{glm::vec2(-1), glm::vec2(-1)}, laidOutSafe_;
    uint64_t laidOutElements_ = 0;
};

}  // namespace engine
