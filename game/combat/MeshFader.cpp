/*
 * Polls the object's rigidbody and, the first time it is found asleep, starts one routine that
 * lowers the colour's alpha to zero over two seconds and then destroys the object.
 */
#include "game/combat/MeshFader.h"

#include "engine/core/Time.h"
#include "engine/mesh/MeshRenderer.h"
#include "engine/physics/Rigidbody.h"

#include <glm/common.hpp>

namespace game {

namespace {
constexpr float kFadeTime = 2;
}

void MeshFader::Update() {
    if (fadeOut) return;
    auto* body = GetComponent<engine::Rigidbody>();
    if (!body || !body->IsSleeping()) return;
    // Set before the routine starts, so later frames return early and no second fade begins.
    fadeOut = true;
    StartRoutine(Fade(), "Fade");
}

engine::Routine MeshFader::Fade() {
    const glm::vec4 from(1, 1, 1, 1), to(1, 1, 1, 0);
    float t = 0;
    while (t < kFadeTime) {
        if (auto* renderer = GetComponent<engine::MeshRenderer>()) renderer->SetColor(glm::mix(from, to, t / kFadeTime));
        co_await engine::NextFrame{};
        t += engine::Time::DeltaTime();
    }
    engine::Object::Destroy(&gameObject());
}

}  // namespace game
