// Pooled effects go back to the pool by deactivating themselves on real time.

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "game/ui/DisableTimer.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;
using namespace game;

namespace {

constexpr float kFrame = 1.0f / 60;

void Advance(Engine& engine, float seconds) {
    for (int i = 0, n = int(std::lround(seconds / kFrame)); i < n; ++i) engine.Step(kFrame);
}

TEST(DisableTimer, DeactivatesOnRealTimeAndAReactivationKeepsTheFirstCallsTime) {
    Engine engine;
    Time::SetTimeScale(0);  // the delay runs on real time
    GameObject* effect = GameObject::Create("Effect");
    effect->AddComponent<DisableTimer>([](DisableTimer& t) { t.delay = 1; });

    Advance(engine, 0.5f);
    effect->SetActive(false);
    effect->SetActive(true);  // taken from the pool again within the delay
    Advance(engine, 0.4f);
    EXPECT_TRUE(effect->ActiveSelf());
    Advance(engine, 0.2f);
    EXPECT_FALSE(effect->ActiveSelf()) << "the first activation's call ends it";

    effect->SetActive(true);
    Advance(engine, 0.45f);
    EXPECT_FALSE(effect->ActiveSelf()) << "the second activation's call, 1 s after it, ends this one too";
}

}  // namespace
