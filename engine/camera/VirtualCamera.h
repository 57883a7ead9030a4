#pragma once
// A virtual camera: a candidate view that the rendering camera's CameraBrain blends to while it is
// live (active and enabled). Among live cameras the highest priority wins, then the one activated
// last. Without a body the view is the object's own transform; a ThirdPersonFollow on the same
// object places it behind its follow target instead.

#include "engine/core/Component.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <cstdint>

namespace engine {

class ThirdPersonFollow;

struct Lens {
    /// Vertical field of view, degrees.
    float fieldOfView = 60;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    static void Fields(FieldTable<Lens>& t) {
        t.Add("fieldOfView", &Lens::fieldOfView).Add("nearClipPlane", &Lens::nearClipPlane).Add("farClipPlane", &Lens::farClipPlane);
    }
};

/// What a virtual camera asks of the view.
struct CameraState {
    glm::vec3 position{0};
    glm::quat rotation{1, 0, 0, 0};
    float fieldOfView = 60;
    static CameraState Lerp(const CameraState& a, const CameraState& b, float t);
};

class VirtualCamera : public Component {
public:
    int priority = 10;
    /// The object a body follows (ThirdPersonFollow).
    Handle<GameObject> follow;
    /// When set, the view turns to face this object.
    Handle<GameObject> lookAt;
    Lens lens;

    static void Fields(FieldTable<VirtualCamera>& t) {
        t.Add("priority", &VirtualCamera::priority).Add("follow", &VirtualCamera::follow).Add("lookAt", &VirtualCamera::lookAt)
            .Add("lens", &VirtualCamera::lens);
    }

    void OnEnable() override;
    void OnDisable() override;

    /// The third-person body on this object, if any.
    ThirdPersonFollow* Body() const;
    /// The view this camera asks for now.
    CameraState State() const;
    /// Grows with each activation; the newest live camera wins a tie of priorities.
    uint64_t ActivationStamp() const { return stamp_; }

private:
    friend class CameraSystem;
    ListSlot systemSlot_;
    uint64_t stamp_ = 0;
};

}  // namespace engine
