#pragma once
// A scroll view: dragging moves its content inside the viewport (the view's own rectangle unless
// set); after a release the content glides on with its velocity, slowed by decelerationRate per
// second. Movement runs on real time, so a paused game still scrolls.
//
// Edges: Unrestricted lets the content go anywhere; Clamped holds it inside the viewport; Elastic
// lets a drag pull it past the edge with growing resistance and springs it back on release.

#include "engine/core/Component.h"
#include "engine/ui/PointerTarget.h"
#include "engine/ui/RectTransform.h"

#include <glm/vec2.hpp>

namespace engine {

class ScrollView final : public Component, public PointerTarget {
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    Handle<RectTransform> content;
    Handle<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    /// Seconds an elastic spring takes to bring the content back, roughly.
    float elasticity = 0.1f;
    bool inertia = true;
    /// The fraction of the velocity left after one second of gliding.
    float decelerationRate = 0.135f;
    /// Content movement in layout units per second.
    glm::vec2 velocity{0};

    static void Fields(FieldTable<ScrollView>& t) {
        t.Add("content", &ScrollView::content)
            .Add("viewport", &ScrollView::viewport)
            .Add("horizontal", &ScrollView::horizontal)
            .Add("vertical", &ScrollView::vertical)
            .Add("movementType", &ScrollView::movementType)
            .Add("elasticity", &ScrollView::elasticity)
            .Add("inertia", &ScrollView::inertia)
            .Add("decelerationRate", &ScrollView::decelerationRate)
            .Add("velocity", &ScrollView::velocity)
            .Method("StopMovement", &ScrollView::StopMovement);
    }

    void StopMovement() { velocity = glm::vec2(0); }
    bool IsDragging() const { return dragging_; }

    bool TakesDrag() const override { return true; }
    void OnBeginDrag(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    void OnEndDrag(const PointerEvent& e) override;
    void Update() override;
    void OnDisable() override;

private:
    /// How far the content must move (in its parent's units) to sit inside the viewport, were it
    /// moved by `delta` first.
    glm::vec2 EdgeOffset(glm::vec2 delta) const;
    glm::vec2 ViewSize() const;

    bool dragging_ = false;
    glm::vec2 pointerStart_{0}, contentStart_{0}, previousPosition_{0};
    glm::vec2 springVelocity_{0};
};

}  // namespace engine
