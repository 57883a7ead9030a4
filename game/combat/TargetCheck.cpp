#include "game/combat/TargetCheck.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Physics.h"
#include "game/player/Player.h"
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
    engine::Camera* cam = Player::ShotCamera();
    if (!image || !cam) return;
    engine::RaycastHit hit;
    if (!Player::CentreLineHit(*cam, hit) || !Aimable(*hit.gameObject())) {
        image->color = kWhite;
        return;
    }
    // Only on the change to red: the tutorial hears of its target once per time it is aimed at.
    const SaveManager* save = SaveManager::instance.Get();
    if (save && !save->completeTutorial && image->color != kRed && hit.gameObject()->GetComponent<CompleteTutorial>())
        tutorialTargetAimed.Raise();
    image->color = kRed;
}

void AimMarkSystem::Add(TargetCheck& mark) {
    if (mark.systemIndex_ >= 0) return;
    mark.systemIndex_ = int(marks_.size());
    marks_.push_back(&mark);
}

void AimMarkSystem::Remove(TargetCheck& mark) {
    if (mark.systemIndex_ < 0) return;
    marks_[size_t(mark.systemIndex_)] = nullptr;
    mark.systemIndex_ = -1;
    dirty_ = true;
}

void AimMarkSystem::OnPhase(engine::FramePhase phase, float) {
    if (phase != engine::FramePhase::EndOfFrame) return;
    bool synced = false;
    // A check may switch a mark off (the tutorial's target found): the list is walked by index.
    for (size_t i = 0; i < marks_.size(); ++i) {
        TargetCheck* mark = marks_[i];
        if (!mark) continue;
        // The volumes still stand where the frame's updates left them; the tweens, poses and
        // cameras have moved on since.
        if (!synced) {
            engine::Physics::SyncTransforms();
            synced = true;
        }
        mark->Check();
    }
    if (!dirty_) return;
    size_t out = 0;
    for (TargetCheck* m : marks_) {
        if (!m) continue;
        m->systemIndex_ = int(out);
        marks_[out++] = m;
    }
    marks_.resize(out);
    dirty_ = false;
}

}  // namespace game
