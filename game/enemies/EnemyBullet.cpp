#include "game/enemies/EnemyBullet.h"

#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/GameLayers.h"
#include "game/combat/ObjectPooler.h"
#include "game/combat/Shooter.h"

namespace game {

namespace {

void SpawnImpact(const glm::vec3& at) {
    if (ObjectPooler* pool = ObjectPooler::instance.Get()) pool->SpawnFromPool("hitEnemy", at);
}

/// The player is hit only out of cover: while the aiming camera is on.
bool PlayerExposed() {
    const Shooter* player = Shooter::Current();
    return player && player->Exposed();
}

}  // namespace

void EnemyBullet::OnEnable() {
    playerHit = false;
    objectHit = false;
    disableTween.Kill();
    engine::Handle<engine::GameObject> self(&gameObject());
    disableTween = engine::Tween::DelayedCall(disableTimer, [self] {
        if (self) self->SetActive(false);
    }).SetTarget(this);
}

void EnemyBullet::Update() {
    engine::Transform& t = transform();
    const float step = speed * engine::Time::DeltaTime();
    const glm::vec3 forward = t.Forward();
    t.SetPosition(t.Position() + forward * step);
    engine::Physics::RaycastAll(t.Position(), forward, hits_, step);

    // A hit seen last frame takes effect now, with the bullet one step further, at the hit point.
    // Both flags can be set by one query: the player takes the hit and the cover shows a second impact.
    if (playerHit) {
        SpawnImpact(hitPosition);
        disableTween.Kill();
        if (Shooter* player = Shooter::Current()) player->Damage();
        gameObject().SetActive(false);
    }
    if (objectHit) {
        SpawnImpact(hitPosition);
        disableTween.Kill();
        gameObject().SetActive(false);
    }

    for (const engine::RaycastHit& hit : hits_) {
        const engine::GameObject* other = hit.gameObject();
        if (!other) continue;
        if (other->CompareTag("Player")) {
            if (!PlayerExposed()) continue;
            hitPosition = hit.point;
            playerHit = true;
        } else if (other->layer == int(GameLayer::HiddenObj)) {
            hitPosition = hit.point;
            objectHit = true;
        }
    }
}

}  // namespace game
