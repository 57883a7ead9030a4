#include "game/combat/FinishBullet.h"

#include "engine/core/GameObject.h"
#include "game/combat/Util.h"

namespace game {

namespace {
constexpr float kCloseUpFieldOfView = 14;
const glm::vec3 kCamStart{-85, 100, 80};
const glm::vec3 kCamEnd{-75, 100, 80};
}  // namespace

void FinishBullet::OnEnable() {
    if (engine::VirtualCamera* cam = vcam.Get()) cam->lens.fieldOfView = kCloseUpFieldOfView;
    if (engine::GameObject* model = bullet.Get()) model->SetActive(true);
    // Made before Move's turn, so it lands first and the turn starts from it.
    camStartTween.Kill();
    if (engine::GameObject* cam = camTransform.Get())
        camStartTween = engine::Tween::LocalRotate(cam->transform, kCamStart, 0).SetRealTime();
}

void FinishBullet::Move() {
    engine::Transform& self = transform();
    const float yaw = Qiro::Util::GetYAxisRotation3D(targetPos, self.Position());
    self.SetEulerAngles({-90, yaw, 0});
    // Both run on real time: the flight plays while the game clock stands still.
    camTween.Kill();
    if (engine::GameObject* cam = camTransform.Get())
        camTween = engine::Tween::LocalRotate(cam->transform, kCamEnd, kFlightSeconds)
                       .SetEase(engine::Ease::InCubic)
                       .SetRealTime();
    flightTween.Kill();
    flightTween = engine::Tween::LocalMove(self, targetPos, kFlightSeconds).SetEase(engine::Ease::InCubic).SetRealTime();
}

}  // namespace game
