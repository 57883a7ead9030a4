#pragma once
// The third-person body of a virtual camera: the view sits at a shoulder offset from the follow
// target, raised by the arm length, and `cameraDistance` back along the target's forward axis
// (a negative distance moves it forward of the shoulder). It looks where the target looks.

#include "engine/camera/VirtualCamera.h"

namespace engine {

class ThirdPersonFollow : public Component {
public:
    /// Right, up, forward from the target, in the target's axes; x is mirrored by cameraSide.
    glm::vec3 shoulderOffset{0.5f, -0.4f, 0};
    float verticalArmLength = 0.4f;
    /// 1 puts the camera over the right shoulder, 0 over the left.
    float cameraSide = 1;
    float cameraDistance = 2;

    static void Fields(FieldTable<ThirdPersonFollow>& t) {
        t.Add("shoulderOffset", &ThirdPersonFollow::shoulderOffset).Add("verticalArmLength", &ThirdPersonFollow::verticalArmLength)
            .Add("cameraSide", &ThirdPersonFollow::cameraSide).Add("cameraDistance", &ThirdPersonFollow::cameraDistance);
    }

    /// The view for a target at `position` turned by `rotation`.
    CameraState Place(const glm::vec3& position, const glm::quat& rotation) const;
};

}  // namespace engine
