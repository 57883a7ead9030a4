/*
 * Runs the demo scene on a routine and tweens instead of per-frame updates: the spawner's endless
 * loop requests pooled objects, while lifetime and spin tweens start on enable and are killed on
 * disable.
 */
#include "app/demo/DemoComponents.h"

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "game/combat/ObjectPooler.h"
#include "game/combat/Util.h"

namespace demo {

using game::ObjectPooler;

void RegisterDemoTypes() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    engine::TypeRegistry::Register<DemoSpawner>("DemoSpawner");
    engine::TypeRegistry::Register<DemoLifetime>("DemoLifetime");
    engine::TypeRegistry::Register<DemoSpinner>("DemoSpinner");
}

void DemoSpawner::Start() { StartRoutine(Spawn(), "Spawn"); }

engine::Routine DemoSpawner::Spawn() {
    while (true) {
        for (const glm::vec3& p : game::Qiro::Util::GetCirclePositionAroundPlayer3D(count, radius)) {
            // The pool is looked up again for each point, so a missing one skips the spawn without
            // ending the routine.
            if (ObjectPooler* pool = ObjectPooler::instance.Get()) pool->SpawnFromPool(tag, transform().Position() + p);
            // Counts requests, including those made while no pool exists.
            ++spawned;
        }
        co_await game::Qiro::Util::GetWaitForSeconds(interval);
    }
}

void DemoSpawner::OnDestroy() {
    // Stays 0 when the pool is gone or has no entry for this tag.
    size_t made = 0;
    if (ObjectPooler* pool = ObjectPooler::instance.Get())
        if (auto it = pool->poolDictionary.find(tag); it != pool->poolDictionary.end()) made = it->second.size();
    engine::Log::Info("demo", "spawned " + std::to_string(spawned) + " \"" + tag + "\" effects; the pool made " +
                                  std::to_string(made) + " objects and reused them for the rest");
}

void DemoLifetime::OnEnable() {
    // Drops a countdown still pending, so each enable starts a full lifetime.
    disableTween.Kill();
    // The callback runs later, so it holds a handle it can test, not a bare pointer.
    engine::Handle<engine::GameObject> self(&gameObject());
    disableTween = engine::Tween::DelayedCall(lifetime, [self] {
                       if (self) self->SetActive(false);
                   }).SetRealTime(false);
}

void DemoLifetime::OnDisable() { disableTween.Kill(); }

void DemoSpinner::OnEnable() {
    // Loops of -1 never finish; OnDisable has to end the tween.
    spin = engine::Tween::Rotate(transform(), {0, degrees, 0}, seconds).SetLoops(-1, engine::Tween::LoopType::Yoyo);
}

void DemoSpinner::OnDisable() { spin.Kill(); }

}  // namespace demo
