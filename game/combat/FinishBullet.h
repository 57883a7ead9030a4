#pragma once
// The finishing bullet of the last-bullet sequence: flies to its target over 3 s of real time
// under its own close-up camera while the game clock stands still.
//
// The close-up keeps out of solid scenery: where something solid stands between the bullet and
// the place its rig gives the camera, the camera comes in front of it. The HUD is off while the
// close-up runs, until a screen on it (the result or the defeat) opens.

#include "engine/camera/VirtualCamera.h"
#include "engine/core/Component.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"

#include <glm/vec3.hpp>

namespace game {

class FinishBullet : public engine::Component {
public:
    glm::vec3 targetPos{0};
    engine::Handle<engine::GameObject> camTransform;
    engine::Handle<engine::GameObject> bullet;
    engine::Handle<engine::VirtualCamera> vcam;

    static constexpr float kFlightSeconds = 3;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void Move();

    static void Fields(engine::FieldTable<FinishBullet>& t) {
        t.Add("targetPos", &FinishBullet::targetPos)
            .Add("camTransform", &FinishBullet::camTransform)
            .Add("bullet", &FinishBullet::bullet)
            .Add("vcam", &FinishBullet::vcam)
            .Method("Move", &FinishBullet::Move);
    }

private:
    /// Puts the close-up where its rig wants it, or nearer the bullet when that is inside or
    /// behind solid scenery.
    void KeepCloseUpClear();
    void HideHud();
    void ShowHud();

    engine::Tween camStartTween;
    engine::Tween camTween;
    engine::Tween flightTween;
    /// The close-up's place on its rig, as the scene sets it.
    glm::vec3 closeUpOffset_{0};
    /// The HUD's canvas while this has it switched off.
    engine::Handle<engine::Canvas> hiddenHud_;
};

}  // namespace game
