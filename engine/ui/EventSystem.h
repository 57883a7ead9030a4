#pragma once
// Routes the primary pointer to interface controls and answers whether the pointer is over an
// element. Runs in the input phase, right after the input states are rolled, so controls act
// before the frame's Update steps; runs the immediate-mode pass at the end of the frame.
//
// Hit test: canvases from the top (screen-space above world-space, then higher sortingOrder,
// then the later enabled), and within a canvas later siblings and children above their parents,
// as they are drawn. An element is hit when it is an active and enabled Graphic with
// raycastTarget set and the point lies inside its rectangle.
//
// Press, drag and click: a press goes to the nearest control that takes presses on or above the
// element hit, a drag to the nearest that takes drags. Once the pointer moves dragThreshold
// pixels the drag begins; if another control took the press, that press ends without a click.
// A release over the pressed control clicks it.

#include "engine/core/ComponentList.h"
#include "engine/core/Engine.h"
#include "engine/core/Handle.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PointerTarget.h"

#include <glm/vec2.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <span>
#include <utility>
#include <vector>

namespace engine {

class Component;
class GameObject;
class Graphic;
class GuiBehaviour;
struct GuiLabel;

class EventSystem final : public EngineSystem {
public:
    EventSystem();
    ~EventSystem() override;

    static EventSystem& Get();
    static EventSystem* Current() { return current_; }

    void OnPhase(FramePhase phase, float deltaSeconds) override;

    /// Whether the first touch (without touches, the mouse pointer) was over an interface element
    /// at the start of this frame, before any control acted on this frame's input.
    static bool IsPointerOverElement();
    /// The live root canvases, topmost first (the hit-test order); the interface draws them from
    /// the last. Valid until the next hit test or call.
    std::span<Canvas* const> SortedCanvases() const;
    /// The topmost element at a screen point now; null when none.
    GameObject* Raycast(glm::vec2 screenPoint) const;
    /// The point of an element's plane under a screen point, in the element's local units.
    static bool ScreenPointToLocal(const GameObject& element, glm::vec2 screenPoint, glm::vec2& local);
    /// The screen point of the centre of an element's rectangle.
    static bool ScreenCenterOf(const GameObject& element, glm::vec2& screenPoint);

    /// The control holding the current press or drag; null when none.
    Component* PressedControl() const;
    Component* DraggedControl() const;
    /// Focus for text entry; a press anywhere else takes it away. The control losing the focus
    /// gets OnDeselect.
    void SetSelected(Component* control);
    Component* Selected() const;
    /// A text field has the focus: the platform shows its on-screen keyboard meanwhile.
    bool TextEntryActive() const { return Selected() != nullptr; }

    /// Pixels the pointer moves before a drag begins.
    float dragThreshold = 10;

private:
    friend class Gui;
    // Registration, by the components themselves as they are enabled and disabled.
    friend class Canvas;
    friend class GuiBehaviour;
    friend class Graphic;
    void AddCanvas(Canvas& canvas);
    void RemoveCanvas(Canvas& canvas);
    void AddGui(GuiBehaviour& gui);
    void RemoveGui(GuiBehaviour& gui);
    void AddGraphic(Graphic& graphic);
    void RemoveGraphic(Graphic& graphic);
    /// The first enabled graphic on an object; null when none.
    Graphic* GraphicOn(const GameObject& object) const;
    /// How this run's world-space canvases meet the pointer (Canvas::SetCameraHooks).
    Canvas::CameraHooks& CanvasCameraHooks() { return cameraHooks_; }

    void Dispatch();
    void RunGui();
    void SortCanvases() const;
    static Component* FindControl(GameObject* hit, bool press);
    GameObject* HitInTree(GameObject& object, const glm::mat4& parentToWorld, const glm::vec3& origin,
                          const glm::vec3& direction) const;

    static inline EventSystem* current_ = nullptr;
    ComponentList<Canvas> canvases_;
    mutable std::vector<Canvas*> order_;
    ComponentList<GuiBehaviour> guis_;
    // Enabled graphics by object: the hit test looks them up instead of casting every component.
    std::vector<std::pair<const GameObject*, Graphic*>> graphics_;  // sorted by object
    Handle<Component> pressed_, dragged_, selected_;
    glm::vec2 pressPosition_{0};
    bool dragging_ = false;
    bool pointerOver_ = false;

    // This run's immediate-mode labels (slots reused from frame to frame: a steady label costs no
    // allocation) and camera hooks, which start as the defaults (Canvas::SetDefaultCameraHooks).
    std::vector<GuiLabel> guiLabels_;
    size_t guiLabelCount_ = 0;
    Canvas::CameraHooks cameraHooks_;
};

}  // namespace engine
