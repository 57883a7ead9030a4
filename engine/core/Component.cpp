/*
 * Keeps a component's callbacks in step with its enabled flag and its object's activation, and
 * hands routine calls to the engine's scheduler. Refresh acts only when the wanted state differs
 * from live_, so repeated calls fire nothing.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"

namespace engine {

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (enabled && owner_->ActiveInHierarchy() && !awoken_) {
        awoken_ = true;
        Awake();
    }
    Refresh();
}

void Component::Refresh() {
    bool want = enabled_ && owner_->ActiveInHierarchy();
    if (want == live_) return;
    // Set before the callbacks, so a nested Refresh from OnEnable or OnDisable does not repeat
    // them.
    live_ = want;
    Engine& engine = Engine::Get();
    if (want) {
        engine.Track(*this);
        OnEnable();
    } else {
        engine.Untrack(*this);
        OnDisable();
    }
}

RoutineHandle Component::StartRoutine(Routine routine, std::string_view name) {
    return Engine::Get().Routines().Start(*this, std::move(routine), name);
}

void Component::StopRoutine(RoutineHandle handle) { Engine::Get().Routines().Stop(handle); }

void Component::StopRoutine(std::string_view name) { Engine::Get().Routines().Stop(*this, name); }

void Component::StopAllRoutines() { Engine::Get().Routines().StopAll(*this); }

}  // namespace engine
