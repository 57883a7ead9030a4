/*
 * Works out on demand the view a virtual camera asks for. State starts from the object's own
 * transform, lets a live ThirdPersonFollow replace position and rotation, then lets a look-at
 * target replace the rotation. That order matters, because the look direction is measured from the
 * position the body has chosen. Enabling and disabling only add the camera to CameraSystem and
 * take it out again.
 */
#include "engine/camera/VirtualCamera.h"

#include "engine/camera/CameraSystem.h"
#include "engine/camera/ThirdPersonFollow.h"
#include "engine/core/Engine.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

namespace engine {

CameraState CameraState::Lerp(const CameraState& a, const CameraState& b, float t) {
    return {glm::mix(a.position, b.position, t), glm::slerp(a.rotation, b.rotation, t),
            a.fieldOfView + (b.fieldOfView - a.fieldOfView) * t};
}

void VirtualCamera::OnEnable() { Engine::Get().GetSystem<CameraSystem>().Add(*this); }

void VirtualCamera::OnDisable() {
    if (auto* s = Engine::Get().FindSystem<CameraSystem>()) s->Remove(*this);
}

ThirdPersonFollow* VirtualCamera::Body() const { return GetComponent<ThirdPersonFollow>(); }

CameraState VirtualCamera::State() const {
    CameraState s{transform().Position(), transform().Rotation(), lens.fieldOfView};
    if (const ThirdPersonFollow* body = Body(); body && body->IsActiveAndEnabled()) {
        if (const GameObject* target = follow.Get()) {
            // Place returns a fixed 60 degree field of view, so only its position and rotation are
            // copied; the lens keeps the field of view.
            const CameraState placed = body->Place(target->transform.Position(), target->transform.Rotation());
            s.position = placed.position;
            s.rotation = placed.rotation;
        }
    }
    if (const GameObject* target = lookAt.Get()) {
        const glm::vec3 to = target->transform.Position() - s.position;
        // A target within about 0.00001 units gives no direction to normalize, so the rotation
        // found so far stays.
        if (glm::dot(to, to) > 1e-10f) {
            // Left-handed look rotation: +Z towards the target, Y kept up.
            const glm::vec3 f = glm::normalize(to);
            glm::vec3 up(0, 1, 0);
            if (std::abs(glm::dot(f, up)) > 0.9999f) up = s.rotation * glm::vec3(0, 0, -1);
            const glm::vec3 r = glm::normalize(glm::cross(up, f));
            const glm::vec3 u = glm::cross(f, r);
            s.rotation = glm::quat_cast(glm::mat3(r, u, f));
        }
    }
    return s;
}

CameraState ThirdPersonFollow::Place(const glm::vec3& position, const glm::quat& rotation) const {
    // cameraSide slides the shoulder across: with shoulderOffset.x = 0.5, side 0 gives -0.5, side
    // 0.5 gives 0 and side 1 gives +0.5.
    const glm::vec3 hand = position + rotation * glm::vec3(shoulderOffset.x * (2 * cameraSide - 1),
                                                           shoulderOffset.y + verticalArmLength, shoulderOffset.z);
    return {hand - rotation * glm::vec3(0, 0, cameraDistance), rotation, 60};
}

}  // namespace engine
