#include "game/combat/TargetCheck.h"

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Physics.h"
#include "game/combat/Shooter.h"
#include "game/progression/CompleteTutorial.h"
#include "game/progression/SaveManager.h"

namespace game {

namespace {
const glm::vec4 kRed{1, 0, 0, 1};
const glm::vec4 kWhite{1, 1, 1, 1};

bool Aimable(const engine::GameObject& o) {
    return o.CompareTag("Enemy") || o.CompareTag("Boss") || o.CompareTag("MeleeEnemy") || o.CompareTag("Explodable");
}
}  // namespace

void TargetCheck::Start() { img = engine::Handle(gameObject().GetComponent<engine::Image>()); }

void TargetCheck::OnEnable() {
    if (auto* system = engine::Engine::Get().FindSystem<AimMarkSystem>()) system->Add(*this);
}

void TargetCheck::OnDisable() {
    if (auto* system = engine::Engine::Get().FindSystem<AimMarkSystem>()) system->Remove(*this);
}

void TargetCheck::Check() {
    engine::Image* image = img.Get();
    engine::Camera* cam = Shooter::ShotCamera();
    if (!image || !cam) return;
    engine::RaycastHit hit;
    if (!Shooter::CentreLineHit(*cam, hit) || !Aimable(*hit.gameObject())) {
        image->color = kWhite;
        return;
    }
    // Only on the change to red: the tutorial hears of its target once per time it is aimed at.
    const SaveManager* save = SaveManager::instance.Get();
    if (save && !save->completeTutorial && image->color != kRed && hit.gameObject()->GetComponent<CompleteTutorial>())
        tutorialTargetAimed.Raise();
    image->color = kRed;
}

void AimMarkSystem::Add(TargetCheck& mark) { marks_.Add(mark, mark.systemSlot_); }

void AimMarkSystem::Remove(TargetCheck& mark) { marks_.Remove(mark.systemSlot_); }

void AimMarkSystem::OnPhase(engine::FramePhase phase, float) {
    if (phase != engine::FramePhase::EndOfFrame) return;
    bool synced = false;
    // A check may switch a mark off (the tutorial's target found).
    marks_.ForEach([&](TargetCheck& mark) {
        // The volumes still stand where the frame's updates left them; the tweens, poses and
        // cameras have moved on since.
        if (!synced) {
            engine::Physics::SyncTransforms();
            synced = true;
        }
        mark.Check();
    });
}

}  // namespace game
