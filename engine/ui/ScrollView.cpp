/*
 * Moves a content rectangle with a drag, then lets it glide or spring back. OnBeginDrag notes
 * where the pointer and the content were, OnDrag places the content from those two points, and
 * Update measures velocity during the drag and applies spring, glide or clamping after it. Both
 * use EdgeOffset to learn how far the content is from covering the viewport. Positions are the
 * content's local position, and its z is left alone.
 */
#include "engine/ui/ScrollView.h"

#include "engine/core/Time.h"
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

/// The pull past an edge, with resistance growing with the distance.
float RubberDelta(float overStretch, float viewSize) {
    if (viewSize <= 0) return 0;
    // The result approaches viewSize but does not reach it: with a view of 100, a pull of 100
    // shows as about 35.
    return (1 - 1 / (std::abs(overStretch) * 0.55f / viewSize + 1)) * viewSize * (overStretch < 0 ? -1.0f : 1.0f);
}

/// A critically damped spring towards `target` (position and velocity advance by dt).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2 / smoothTime;
    const float x = omega * dt;
    // A cheap approximation of exp(-x) that stays stable for long frames.
    const float e = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    // A step that would pass the target lands on it and stops, so the spring does not swing back.
    if ((target - current > 0) == (out > target)) {
        out = target;
        velocity = 0;
    }
    return out;
}

}  // namespace

glm::vec2 ScrollView::ViewSize() const {
    const GameObject& view = viewport ? viewport->gameObject() : gameObject();
    return RectTransform::LocalRectOf(view).Size();
}

glm::vec2 ScrollView::EdgeOffset(glm::vec2 delta) const {
    if (!content || movementType == MovementType::Unrestricted) return glm::vec2(0);
    const GameObject& view = viewport ? viewport->gameObject() : gameObject();
    const UiRect viewRect = RectTransform::LocalRectOf(view);
    // The content's rectangle in the viewport's units.
    const UiRect local = content->LocalRect();
    glm::vec2 lo(1e30f), hi(-1e30f);
    // All four corners are converted, because a content rotated against the viewport can have its
    // extremes at any of them.
    const glm::vec2 corners[4] = {local.min, {local.max.x, local.min.y}, local.max, {local.min.x, local.max.y}};
    for (const glm::vec2& c : corners) {
        const glm::vec3 world = content->transform().TransformPoint(glm::vec3(c, 0));
        const glm::vec2 p = glm::vec2(view.transform.InverseTransformPoint(world)) + delta;
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    glm::vec2 offset(0);
    for (int axis = 0; axis < 2; ++axis) {
        if ((axis == 0 && !horizontal) || (axis == 1 && !vertical)) continue;
        // For a view of 0 to 100, content at 10 to 150 gives -10 and content at -80 to 60 gives
        // 40. The min handles content smaller than the view: at -30 to 50 it gives 30, which
        // settles the low edge instead of pushing it inside.
        if (lo[axis] > viewRect.min[axis]) offset[axis] = viewRect.min[axis] - lo[axis];
        else if (hi[axis] < viewRect.max[axis]) offset[axis] = std::min(viewRect.max[axis] - hi[axis], viewRect.min[axis] - lo[axis]);
    }
    return offset;
}

void ScrollView::OnBeginDrag(const PointerEvent& e) {
    if (!content) return;
    // The pointer is measured in the parent's space, which stays put while the content moves; in
    // the content's own space each move would alter the next reading.
    const GameObject* parent = content->gameObject().Parent();
    if (!parent || !EventSystem::ScreenPointToLocal(*parent, e.position, pointerStart_)) return;
    dragging_ = true;
    contentStart_ = glm::vec2(content->transform().LocalPosition());
    // Starting from the current position keeps the first velocity sample free of a jump.
    previousPosition_ = contentStart_;
    velocity = glm::vec2(0);
    springVelocity_ = glm::vec2(0);
}

void ScrollView::OnDrag(const PointerEvent& e) {
    if (!dragging_ || !content) return;
    const GameObject* parent = content->gameObject().Parent();
    glm::vec2 pointer;
    if (!parent || !EventSystem::ScreenPointToLocal(*parent, e.position, pointer)) return;
    Transform& t = content->transform();
    const glm::vec3 current = t.LocalPosition();
    // Worked out from the start of the drag rather than step by step, so edge corrections do not
    // build up and the content stays matched to the pointer.
    glm::vec2 position = contentStart_ + (pointer - pointerStart_);
    if (!horizontal) position.x = current.x;
    if (!vertical) position.y = current.y;
    const glm::vec2 offset = EdgeOffset(position - glm::vec2(current));
    if (movementType == MovementType::Clamped) {
        position += offset;
    } else if (movementType == MovementType::Elastic) {
        const glm::vec2 view = ViewSize();
        // Adding the offset brings the content to the edge; subtracting the softened pull puts it
        // back past the edge by that smaller amount.
        for (int axis = 0; axis < 2; ++axis)
            if (offset[axis] != 0) position[axis] = position[axis] + offset[axis] - RubberDelta(offset[axis], view[axis]);
    }
    t.SetLocalPosition({position, current.z});
}

void ScrollView::OnEndDrag(const PointerEvent&) { dragging_ = false; }

// A view disabled in mid-drag must not come back still dragging, or Update would neither glide nor
// spring.
void ScrollView::OnDisable() { dragging_ = false; }

void ScrollView::Update() {
    if (!content) return;
    const float dt = Time::UnscaledDeltaTime();
    // The velocity below divides by dt.
    if (dt <= 0) return;
    Transform& t = content->transform();
    const glm::vec3 current = t.LocalPosition();
    glm::vec2 position(current);

    if (dragging_) {
        if (inertia) {
            const glm::vec2 frameVelocity = (position - previousPosition_) / dt;
            // Blends in new samples to even out jerky input: a frame of 0.02 s counts for a fifth,
            // and one of 0.1 s or more replaces the old value.
            velocity = glm::mix(velocity, frameVelocity, std::min(1.0f, dt * 10));
        }
    } else {
        const glm::vec2 offset = EdgeOffset(glm::vec2(0));
        for (int axis = 0; axis < 2; ++axis) {
            if (movementType == MovementType::Elastic && offset[axis] != 0) {
                position[axis] = SmoothDamp(position[axis], position[axis] + offset[axis], springVelocity_[axis], elasticity, dt);
                // The spring has its own velocity; clearing this one stops the glide from resuming
                // once the content is back.
                velocity[axis] = 0;
            } else if (inertia) {
                // The power makes slowing independent of frame rate: at 0.135, two half-second
                // frames each keep about 0.367, which multiplies to 0.135.
                velocity[axis] *= std::pow(decelerationRate, dt);
                if (std::abs(velocity[axis]) < 1) velocity[axis] = 0;
                position[axis] += velocity[axis] * dt;
            } else {
                velocity[axis] = 0;
            }
        }
        if (movementType == MovementType::Clamped) {
            // Checked after the glide, which may have crossed an edge in this very frame.
            const glm::vec2 clamp = EdgeOffset(position - glm::vec2(current));
            position += clamp;
            for (int axis = 0; axis < 2; ++axis)
                if (clamp[axis] != 0) velocity[axis] = 0;
        }
        if (position != glm::vec2(current)) t.SetLocalPosition({position, current.z});
    }
    previousPosition_ = position;
}

}  // namespace engine
