// The test range with the Uzi held for 60 s of game time at 60 frames a second: the finger goes down
// on the action icon (the aim) and stays there while the Uzi fires on its own. Each frame's
// engine.Step (game logic, physics, tweens, animation, camera; no renderer) is timed, and the heap
// allocations of the steady frames after the first second are counted. Frames in which the effects'
// pool made copies are counted apart: the pool exists to stop allocating once it holds enough.

#include "bench/support/AllocationCounter.h"
#include "bench/support/FrameFigures.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/EventSystem.h"
#include "game/combat/ObjectPooler.h"
#include "game/player/Player.h"
#include "game/progression/SaveManager.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

using namespace engine;

namespace {

constexpr float kFrameTime = 1.0f / 60;
constexpr int kHoldFrames = 60 * 60;
constexpr int kWarmUpFrames = 60;
constexpr int kUziRounds = 100'000;
constexpr int kUzi = int(game::Player::Weapon::Uzi);

/// Where a shown element is on screen; false when it is not shown.
bool CentreOf(const char* path, glm::vec2& at) {
    const GameObject* element = GameObject::Find(path);
    return element && element->ActiveInHierarchy() && EventSystem::ScreenCenterOf(*element, at);
}

void Steps(Engine& engine, int frames) {
    for (int i = 0; i < frames; ++i) engine.Step(kFrameTime);
}

void RangeUziHeldSixtySeconds(benchmark::State& state) {
    const std::filesystem::path data = std::filesystem::temp_directory_path() / "fl_bench_range";
    std::filesystem::create_directories(data);
    Application::SetDataPath(data.string());
    Application::SetContentFolder(std::string(FL_SOURCE_DIR) + "/content");
    for (auto _ : state) {
        Engine engine;
        SceneManager& scenes = SceneManager::Get();
        scenes.SetBuildList({Application::ContentPath("scenes/test_range.json")});
        if (!scenes.LoadSceneNow(0)) {
            state.SkipWithError("the test range did not load");
            return;
        }
        Steps(engine, 2);
        game::SaveManager* save = game::SaveManager::instance.Get();
        game::Player* player = game::Player::instance.Get();
        game::ObjectPooler* pool = game::ObjectPooler::instance.Get();
        if (!save || !player || !pool) {
            state.SkipWithError("the range has no save manager, player or pool");
            return;
        }
        // Arm the Uzi from the weapon bar, then lean out on the action icon and keep the finger there.
        save->bullets[size_t(kUzi)] = kUziRounds;
        InputSystem& input = InputSystem::Get();
        glm::vec2 button, action;
        if (!CentreOf("/HUD/WeaponSelectParent/Uzi", button) || !CentreOf("/HUD/ActionImg", action))
            return state.SkipWithError("the HUD has no Uzi button or action icon");
        input.QueueTouchDown(0, button);
        Steps(engine, 1);
        input.QueueTouchUp(0, button);
        Steps(engine, 30);
        if (player->weapon != game::Player::Weapon::Uzi) return state.SkipWithError("the Uzi button did not arm the Uzi");
        input.QueueTouchDown(0, action);

        bench::FrameFigures figures;
        figures.micros.reserve(kHoldFrames);
        for (int frame = 0; frame < kHoldFrames; ++frame) {
            const int copies = pool->gameObject().ChildCount();
            const long long before = bench::allocations.load(std::memory_order_relaxed);
            const auto start = std::chrono::steady_clock::now();
            engine.Step(kFrameTime);
            const auto end = std::chrono::steady_clock::now();
            const long long made = bench::allocations.load(std::memory_order_relaxed) - before;
            if (frame < kWarmUpFrames) continue;
            figures.Add(std::chrono::duration<double, std::micro>(end - start).count(), made,
                        pool->gameObject().ChildCount() != copies);
        }
        const int shots = kUziRounds - save->bullets[size_t(kUzi)];
        input.QueueTouchUp(0, action);

        figures.Report(state, "range, Uzi held 60 s");
        const double expected = 60 / player->fixedAttackDelay[size_t(kUzi)];
        state.counters["shots"] = shots;
        std::printf("range, Uzi held 60 s: %d copies in the pool at the end; %d shots (60 s / %.2f s = %.0f)\n",
                    pool->gameObject().ChildCount(), shots, double(player->fixedAttackDelay[size_t(kUzi)]), expected);
    }
}
BENCHMARK(RangeUziHeldSixtySeconds)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
