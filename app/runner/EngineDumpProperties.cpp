// State-dump properties of engine facilities that are not component fields.

#include "app/runner/StateDump.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"

namespace app {

void RegisterEngineDumpProperties() {
    StateDump::RegisterProperty("animator", [](engine::GameObject& o) -> engine::Value {
        auto* animator = o.GetComponent<engine::Animator>();
        return animator ? animator->Describe() : engine::Value();
    });
}

}  // namespace app
