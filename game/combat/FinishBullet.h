#pragma once
// The finishing bullet of the last-bullet sequence: flies to its target over 3 s of real time
// under its own close-up camera while the game clock stands still.

#include "engine/camera/VirtualCamera.h"
#include "engine/core/Component.h"
#include "engine/tween/Tween.h"

#include <glm/vec3.hpp>

namespace game {

class FinishBullet : public engine::Component {
public:
    glm::vec3 targetPos{0};
    engine::Handle<engine::GameObject> camTransform;
    engine::Handle<engine::GameObject> bullet;
    engine::Handle<engine::VirtualCamera> vcam;

    static constexpr float kFlightSeconds = 3;

    void OnEnable() override;
    void Move();

    static void Fields(engine::FieldTable<FinishBullet>& t) {
        t.Add("targetPos", &FinishBullet::targetPos)
            .Add("camTransform", &FinishBullet::camTransform)
            .Add("bullet", &FinishBullet::bullet)
            .Add("vcam", &FinishBullet::vcam)
            .Method("Move", &FinishBullet::Move);
    }

private:
    engine::Tween camStartTween;
    engine::Tween camTween;
    engine::Tween flightTween;
};

}  // namespace game
