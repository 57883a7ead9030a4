/*
 * Turns pointer input into calls on controls and runs the GUI behaviours at the end of the frame.
 * In the input phase Dispatch places the canvases, casts a ray through them from the topmost down,
 * and climbs from the object hit to a component that takes presses or drags. A press stores its
 * controls in pressed_ and dragged_, later frames carry the gesture on, and the release ends it
 * and clears them. They are handles, looked up again before use, because a callback can disable or
 * destroy a control.
 */
#include "engine/ui/EventSystem.h"

#include "engine/core/Component.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Gui.h"

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>

#include <algorithm>
#include <cassert>
#include <cmath>

namespace engine {
namespace {

/// Where the ray meets the plane z = 0 of the space `toWorld` maps from, in that space's units;
/// false when it misses: the plane is edge-on, behind the ray, or squashed to a line by a zero
/// X or Y scale. Solves origin + t·direction = toWorld·(x, y, 0, 1) for x, y and t.
bool RayToLocalPlane(const glm::mat4& toWorld, const glm::vec3& origin, const glm::vec3& direction, glm::vec2& local) {
    // Cramer's rule on the columns ax, ay and -direction. For an identity matrix, origin (3, 4,
    // -10000) and direction (0, 0, 1), det is -1, and the results are x = 3, y = 4 and t = 10000.
    const glm::vec3 ax(toWorld[0]), ay(toWorld[1]), b = origin - glm::vec3(toWorld[3]);
    const glm::vec3 nd = -direction;
    const float det = glm::dot(ax, glm::cross(ay, nd));
    const float scale = glm::length(ax) * glm::length(ay) * glm::length(nd);
    // det grows with the lengths of all three vectors, so it is compared with their product; a
    // tiny canvas is then not mistaken for an edge-on one.
    if (scale == 0 || std::abs(det) <= 1e-6f * scale) return false;
    const float x = glm::dot(b, glm::cross(ay, nd)) / det;
    const float y = glm::dot(ax, glm::cross(b, nd)) / det;
    const float t = glm::dot(ax, glm::cross(ay, b)) / det;
    if (t < 0) return false;
    local = {x, y};
    return true;
}

bool RayToLocalPlane(const GameObject& object, const glm::vec3& origin, const glm::vec3& direction, glm::vec2& local) {
    return RayToLocalPlane(object.transform.LocalToWorldMatrix(), origin, direction, local);
}

}  // namespace

/// World matrices are built top-down as the tree is walked, once per object.
GameObject* EventSystem::HitInTree(GameObject& object, const glm::mat4& parentToWorld, const glm::vec3& origin,
                                   const glm::vec3& direction) const {
    // An inactive object hides its whole subtree from the pointer.
    if (!object.ActiveInHierarchy()) return nullptr;
    const auto& children = object.transform.Children();
    const Graphic* g = GraphicOn(object);
    const bool target = g && g->raycastTarget;
    // Returns before the matrix product below, which saves that work for plain labels and icons.
    if (children.empty() && !target) return nullptr;  // a leaf the pointer passes through
    const glm::mat4 toWorld = parentToWorld * object.transform.LocalMatrix();
    // Children draw above their parent, later siblings above earlier ones.
    for (size_t i = children.size(); i-- > 0;)
        if (GameObject* hit = HitInTree(children[i]->gameObject(), toWorld, origin, direction)) return hit;
    // The children have been tried by now, whatever this object's rectangle is: a child that
    // sticks out of its parent can still be hit.
    if (!target) return nullptr;
    glm::vec2 local;
    // The test is made in the element's own space, so rotated and scaled elements need no special
    // case.
    if (RayToLocalPlane(toWorld, origin, direction, local) && g->LocalRect().Contains(local)) return &object;
    return nullptr;
}

// Takes a copy of the default hooks, so replacing this system's hooks leaves the defaults for the
// next one.
EventSystem::EventSystem() : cameraHooks_(Canvas::DefaultCameraHooks()) {
    assert(current_ == nullptr && "one event system at a time");
    current_ = this;
    order_.reserve(8);
}

EventSystem::~EventSystem() {
    // Clears the pointer only if it is still this system's, so a newer one that has taken over
    // stays current.
    if (current_ == this) current_ = nullptr;
}

EventSystem& EventSystem::Get() {
    if (current_) return *current_;
    return Engine::Get().GetSystem<EventSystem>();
}

void EventSystem::OnPhase(FramePhase phase, float) {
    if (phase == FramePhase::Input) Dispatch();
    else if (phase == FramePhase::EndOfFrame) RunGui();
}

// The slot is kept in the canvas itself, and removal goes by that slot.
void EventSystem::AddCanvas(Canvas& canvas) { canvases_.Add(canvas, canvas.eventSlot_); }

void EventSystem::RemoveCanvas(Canvas& canvas) { canvases_.Remove(canvas.eventSlot_); }

void EventSystem::AddGui(GuiBehaviour& gui) { guis_.Add(gui, gui.guiSlot_); }

void EventSystem::RemoveGui(GuiBehaviour& gui) { guis_.Remove(gui.guiSlot_); }

namespace {
// Two comparators, because lower_bound passes the entry first and upper_bound passes the key
// first.
bool ObjectBefore(const std::pair<const GameObject*, Graphic*>& entry, const GameObject* object) { return entry.first < object; }
bool ObjectAfter(const GameObject* object, const std::pair<const GameObject*, Graphic*>& entry) { return object < entry.first; }
}  // namespace

void EventSystem::AddGraphic(Graphic& graphic) {
    // A sorted vector, not a node container: showing an element (a warning over a head, a pickup)
    // then costs no allocation once the vector has grown to the interface's size.
    const GameObject* object = &graphic.gameObject();
    // Entries are ordered by object address, and a new one goes behind those of the same object,
    // so an object's graphics stay together in the order they were added.
    graphics_.insert(std::upper_bound(graphics_.begin(), graphics_.end(), object, ObjectAfter), {object, &graphic});
}

void EventSystem::RemoveGraphic(Graphic& graphic) {
    const GameObject* object = &graphic.gameObject();
    // An object can hold several graphics, so its run of entries is searched for this very one. A
    // graphic that was never added changes nothing.
    for (auto it = std::lower_bound(graphics_.begin(), graphics_.end(), object, ObjectBefore);
         it != graphics_.end() && it->first == object; ++it)
        if (it->second == &graphic) {
            graphics_.erase(it);
            return;
        }
}

Graphic* EventSystem::GraphicOn(const GameObject& object) const {
    // Among graphics that take the pointer the last added wins; if none does, the first added is
    // returned, and null if the object has none.
    Graphic* first = nullptr;
    for (auto it = std::lower_bound(graphics_.begin(), graphics_.end(), &object, ObjectBefore);
         it != graphics_.end() && it->first == &object; ++it)
        if (it->second->raycastTarget || !first) first = it->second;  // prefer one that takes the pointer
    return first;
}

void EventSystem::SortCanvases() const {
    order_.clear();
    canvases_.ForEach([&](Canvas& c) {
        // Nested canvases are left out because the walk through their root's tree reaches them
        // already.
        if (c.IsActiveAndEnabled() && c.IsRoot()) order_.push_back(&c);
    });
    // Topmost first; among equals the later enabled is on top. An insertion sort: stable, few
    // canvases, and no scratch buffer to allocate every frame.
    std::reverse(order_.begin(), order_.end());
    auto above = [](const Canvas* a, const Canvas* b) {
        const bool aScreen = a->renderMode == Canvas::RenderMode::ScreenSpace;
        const bool bScreen = b->renderMode == Canvas::RenderMode::ScreenSpace;
        if (aScreen != bScreen) return aScreen;
        return a->sortingOrder > b->sortingOrder;
    };
    // Equal canvases never swap. If A (order 0), B (5) and C (0) were enabled in that order, the
    // reversed list C, B, A becomes B, C, A, with C still above A.
    for (size_t i = 1; i < order_.size(); ++i)
        for (size_t j = i; j > 0 && above(order_[j], order_[j - 1]); --j) std::swap(order_[j], order_[j - 1]);
}

std::span<Canvas* const> EventSystem::SortedCanvases() const {
    SortCanvases();
    // The span looks into order_, which the next sort refills, so use it before another Raycast or
    // SortedCanvases call.
    return order_;
}

GameObject* EventSystem::Raycast(glm::vec2 screenPoint) const {
    SortCanvases();
    for (Canvas* canvas : order_) {
        glm::vec3 origin, direction;
        // A canvas without a usable camera is passed over, and those below it still get their
        // turn.
        if (!canvas->ScreenRay(screenPoint, origin, direction)) continue;
        const Transform* parent = canvas->transform().Parent();
        // The walk starts from the matrix of the canvas's parent, since HitInTree multiplies in
        // the canvas's own local matrix; starting from the canvas's would apply it twice.
        const glm::mat4 parentToWorld = parent ? parent->LocalToWorldMatrix() : glm::mat4(1);
        if (GameObject* hit = HitInTree(canvas->gameObject(), parentToWorld, origin, direction)) return hit;
    }
    return nullptr;
}

bool EventSystem::ScreenPointToLocal(const GameObject& element, glm::vec2 screenPoint, glm::vec2& local) {
    const Canvas* canvas = Canvas::Of(element);
    glm::vec3 origin, direction;
    if (!canvas || !canvas->ScreenRay(screenPoint, origin, direction)) return false;
    // The point is not limited to the element's rectangle, and elements drawn above it are not
    // considered. On failure local is left as it was.
    return RayToLocalPlane(element, origin, direction, local);
}

bool EventSystem::ScreenCenterOf(const GameObject& element, glm::vec2& screenPoint) {
    const Canvas* canvas = Canvas::Of(element);
    if (!canvas) return false;
    // Aims at the middle of the rectangle, not at the object's position, which is its pivot and
    // may lie on an edge.
    const glm::vec2 centre = RectTransform::LocalRectOf(element).Center();
    return canvas->WorldToScreen(element.transform.TransformPoint(glm::vec3(centre, 0)), screenPoint);
}

// Answers from the last Dispatch, so it does not change within a frame after the input phase.
bool EventSystem::IsPointerOverElement() { return current_ && current_->pointerOver_; }

Component* EventSystem::FindControl(GameObject* hit, bool press) {
    // Climbs from the hit towards the root, so a press on a picture inside a button finds the
    // button. Disabled controls are skipped and the search goes on above them. Presses and drags
    // are looked up separately, so a button in a draggable list can take the press while the list
    // takes the drag.
    for (GameObject* o = hit; o; o = o->Parent()) {
        for (const auto& c : o->Components()) {
            auto* target = dynamic_cast<PointerTarget*>(c.get());
            if (target && c->IsActiveAndEnabled() && (press ? target->TakesPress() : target->TakesDrag())) return c.get();
        }
    }
    return nullptr;
}

void EventSystem::SetSelected(Component* control) {
    Component* previous = selected_.Get();
    // The new selection is stored before the old control is told, so its OnDeselect already sees
    // the new state. Selecting the same control again sends nothing.
    selected_ = Handle<Component>(control);
    // One focus at a time: the control that had it hears that it is gone.
    if (previous && previous != control)
        if (auto* target = dynamic_cast<PointerTarget*>(previous)) target->OnDeselect();
}
Component* EventSystem::Selected() const { return selected_.Get(); }
Component* EventSystem::PressedControl() const { return pressed_.Get(); }
// Before the pointer has moved past the threshold dragged_ is only a candidate, so it is reported
// as null.
Component* EventSystem::DraggedControl() const { return dragging_ ? dragged_.Get() : nullptr; }

void EventSystem::Dispatch() {
    // Comes before any ray, since hits are computed from the matrices that placement sets; a
    // resized screen is thus taken in the same frame.
    canvases_.ForEach([](Canvas& c) {
        if (c.IsActiveAndEnabled()) c.ApplyScreenPlacement();
    });

    // While there are touches the first one decides, and the pointer's own position is not looked
    // at.
    if (Input::TouchCount() > 0) pointerOver_ = Raycast(Input::GetTouch(0).position) != nullptr;
    else pointerOver_ = Input::PointerPresent() && Raycast(Input::PointerPosition()) != nullptr;

    const PointerEvent event{Input::PointerPosition(), Input::PointerDelta(), pressPosition_};
    // Gives null for a control that was destroyed or disabled since it was stored.
    auto live = [](const Handle<Component>& h) -> PointerTarget* {
        Component* c = h.Get();
        return c && c->IsActiveAndEnabled() ? dynamic_cast<PointerTarget*>(c) : nullptr;
    };

    if (Input::PointerDown()) {
        GameObject* hit = Raycast(event.position);
        pressPosition_ = event.position;
        pressed_ = Handle<Component>(FindControl(hit, true));
        dragged_ = Handle<Component>(FindControl(hit, false));
        dragging_ = false;
        // Pressing another control or empty space takes the focus away. The pressed control is not
        // given it here.
        if (selected_.Get() != pressed_.Get()) SetSelected(nullptr);
        // event was built with the previous press position, so the press gets its own, with no
        // movement and both positions equal.
        const PointerEvent down{event.position, glm::vec2(0), event.position};
        if (PointerTarget* p = live(pressed_)) p->OnPointerDown(down);
        return;
    }

    // The release frame is included, so the last movement still reaches the dragged control before
    // the drag ends.
    if (Input::PointerHeld() || Input::PointerUp()) {
        // Distance counts from the press point, not per frame, so slow movement adds up: three
        // steps of 4 pixels in a line make 12.
        if (!dragging_ && live(dragged_) && glm::length(event.position - pressPosition_) >= dragThreshold) {
            dragging_ = true;
            live(dragged_)->OnBeginDrag(event);
            // When another control takes the drag, the pressed one is released without a click and
            // forgotten. A control that takes both keeps its press and can still get a click at
            // the end.
            if (pressed_.Get() && pressed_.Get() != dragged_.Get()) {
                if (PointerTarget* p = live(pressed_)) p->OnPointerUp(event);
                pressed_.Reset();
            }
        }
        if (dragging_ && event.delta != glm::vec2(0))
            if (PointerTarget* d = live(dragged_)) d->OnDrag(event);
    }

    if (Input::PointerUp()) {
        if (PointerTarget* p = live(pressed_)) {
            p->OnPointerUp(event);
            // Casts again at the release point and compares controls, not graphics: letting go
            // over another part of the same button still clicks, while sliding off it cancels.
            if (FindControl(Raycast(event.position), true) == pressed_.Get()) p->OnPointerClick(event);
        }
        if (dragging_)
            if (PointerTarget* d = live(dragged_)) d->OnEndDrag(event);
        // Cleared even if the controls are gone, so nothing of this gesture reaches the next one.
        pressed_.Reset();
        dragged_.Reset();
        dragging_ = false;
    }
}

void EventSystem::RunGui() {
    Gui::Clear();
    // One made during the pass draws from the next frame.
    guis_.ForEach([](GuiBehaviour& gui) {
        // Tested just before each call, because an earlier OnGui in this pass may have disabled
        // this behaviour.
        if (gui.IsActiveAndEnabled()) gui.OnGui();
    });
}

}  // namespace engine
