#include "game/combat/FinishBullet.h"

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/physics/Physics.h"
#include "game/GameLayers.h"
#include "game/combat/HudView.h"
#include "game/combat/Shooter.h"
#include "game/combat/Util.h"

#include <algorithm>

namespace game {

namespace {
constexpr float kCloseUpFieldOfView = 14;
const glm::vec3 kCamStart{-85, 100, 80};
const glm::vec3 kCamEnd{-75, 100, 80};
/// How far the close-up keeps from scenery in its way: more than its near plane.
constexpr float kClearance = 0.1f;

/// Solid scenery for the close-up: every layer but the player's, the enemies' and the flying
/// pieces of broken crates and glass.
uint32_t SceneryMask() {
    using engine::Layers;
    return ~(Layers::Mask(int(GameLayer::Player)) | Layers::Mask(int(GameLayer::Enemy)) | Layers::Mask(int(GameLayer::Fragment)));
}

/// A screen on the HUD that the player must see now: the stage result or the defeat.
bool HudScreenOpen() {
    const Shooter* p = Shooter::Current();
    return p && (p->ResultShowing() || p->DefeatShowing());
}
}  // namespace

void FinishBullet::Awake() {
    if (const engine::VirtualCamera* cam = vcam.Get()) closeUpOffset_ = cam->transform().LocalPosition();
}

void FinishBullet::OnEnable() {
    if (engine::VirtualCamera* cam = vcam.Get()) {
        cam->lens.fieldOfView = kCloseUpFieldOfView;
        cam->transform().SetLocalPosition(closeUpOffset_);
    }
    if (engine::GameObject* model = bullet.Get()) model->SetActive(true);
    // Made before Move's turn, so it lands first and the turn starts from it.
    camStartTween.Kill();
    if (engine::GameObject* cam = camTransform.Get())
        camStartTween = engine::Tween::LocalRotate(cam->transform, kCamStart, 0).SetRealTime();
    HideHud();
}

void FinishBullet::OnDisable() { ShowHud(); }

void FinishBullet::Update() {
    if (hiddenHud_ && HudScreenOpen()) ShowHud();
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
    // Made after the turn: each step places the close-up once the rig has turned and moved.
    flightTween = engine::Tween::LocalMove(self, targetPos, kFlightSeconds)
                      .SetEase(engine::Ease::InCubic)
                      .SetRealTime()
                      .OnUpdate([self = engine::Handle(this)] {
                          if (self) self->KeepCloseUpClear();
                      });
}

void FinishBullet::KeepCloseUpClear() {
    engine::VirtualCamera* cam = vcam.Get();
    if (!cam) return;
    engine::Transform& view = cam->transform();
    view.SetLocalPosition(closeUpOffset_);
    const glm::vec3 pivot = transform().Position();
    const glm::vec3 along = view.Position() - pivot;
    const float length = glm::length(along);
    if (!(length > 0)) return;
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(pivot, along, hit, length + kClearance, SceneryMask(), engine::QueryTriggerInteraction::Ignore))
        return;
    view.SetPosition(pivot + along * (std::max(hit.distance - kClearance, 0.0f) / length));
}

void FinishBullet::HideHud() {
    const HudView* hud = HudView::Current();
    engine::Canvas* canvas = hud ? hud->GetComponent<engine::Canvas>() : nullptr;
    if (!canvas || !canvas->Enabled() || HudScreenOpen()) return;
    canvas->SetEnabled(false);
    hiddenHud_ = engine::Handle(canvas);
}

void FinishBullet::ShowHud() {
    if (engine::Canvas* canvas = hiddenHud_.Get()) canvas->SetEnabled(true);
    hiddenHud_.Reset();
}

}  // namespace game
