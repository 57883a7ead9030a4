/*
 * Casts a ray through the centre of the main camera's view every frame and colours the crosshair
 * image by the tag of what it hits. The image's colour doubles as the memory of the previous
 * frame, which limits the tutorial call to the moment of turning red.
 */
#include "game/combat/TargetCheck.h"

#include "engine/camera/Camera.h"
#include "engine/camera/Ray.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/physics/Physics.h"
#include "game/GameLayers.h"
#include "game/progression/SaveManager.h"
#include "game/ui/CompleteTutorial.h"
#include "game/ui/Tutorial.h"

namespace game {

namespace {
constexpr float kAimRange = 999;
const glm::vec4 kRed{1, 0, 0, 1};
const glm::vec4 kWhite{1, 1, 1, 1};

bool Aimable(const engine::GameObject& o) {
    return o.CompareTag("Enemy") || o.CompareTag("Boss") || o.CompareTag("MeleeEnemy") || o.CompareTag("Explodable");
}
}  // namespace

void TargetCheck::Start() { img = engine::Handle(gameObject().GetComponent<engine::Image>()); }

void TargetCheck::Update() {
    engine::Image* image = img.Get();
    engine::Camera* cam = engine::Camera::Main();
    if (!image || !cam) return;
    const engine::Ray ray = cam->ViewportPointToRay({0.5f, 0.5f});
    engine::RaycastHit hit;
    // All layers but the player's, so the player's own colliders can't stop the ray.
    const uint32_t mask = ~engine::Layers::Mask(int(GameLayer::Player));
    if (!engine::Physics::Raycast(ray.origin, ray.direction, hit, kAimRange, mask) || !Aimable(*hit.gameObject())) {
        image->color = kWhite;
        return;
    }
    // Only on the change to red: the tutorial hears of its target once per time it is aimed at.
    const SaveManager* save = SaveManager::instance.Get();
    // The colour must be read before it is repainted below; otherwise it would already be red and
    // LockTarget would never be called.
    if (save && !save->completeTutorial && image->color != kRed && hit.gameObject()->GetComponent<CompleteTutorial>())
        if (Tutorial* tutorial = save->tutorial.Get()) tutorial->LockTarget();
    image->color = kRed;
}

}  // namespace game
