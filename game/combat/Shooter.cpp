/*
 * Picks the camera for a shot and casts the ray through the middle of its view, for shots and the
 * aim mark alike.
 */
#include "game/combat/Shooter.h"

#include "engine/core/Layers.h"
#include "engine/physics/Physics.h"
#include "engine/camera/Camera.h"
#include "game/GameLayers.h"

namespace game {

namespace {
/// How far a shot reaches.
constexpr float kShotRange = 999;
}  // namespace

engine::Camera* Shooter::ShotCamera() {
    const Shooter* s = Current();
    engine::Camera* cam = s ? s->MainCamera() : nullptr;
    return cam ? cam : engine::Camera::Main();
}

bool Shooter::CentreLineHit(const engine::Camera& camera, engine::RaycastHit& hit) {
    const engine::Ray ray = camera.ViewportPointToRay({0.5f, 0.5f});
    // Every layer but the player's, so a camera behind the player doesn't hit the player first.
    const uint32_t mask = ~engine::Layers::Mask(int(GameLayer::Player));
    return engine::Physics::Raycast(ray.origin, ray.direction, hit, kShotRange, mask);
}

}  // namespace game
