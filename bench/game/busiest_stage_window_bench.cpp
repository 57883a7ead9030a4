// The busiest stage, the last (two bosses, three runners, three shooters, a bus shelter's glass),
// drawn in the game's window at 1280 × 720 with shadows on, as a player fights it leaning out: each
// frame is the game's step, its drawing and the swap, waited for until shown. Reports frames per
// second, the median and worst frame, the renderer's CPU time and what it drew.
//
// Run it in a window on a virtual display pinned to two cores, as bench/game/busiest_stage_window.sh
// does (Xvfb, SDL_AUDIODRIVER=dummy, taskset -c 0,1); with no DISPLAY it falls back to SDL's
// offscreen driver.

#include "app/window/WindowRunner.h"
#include "bench/support/AllocationCounter.h"
#include "bench/support/PlayAtStage.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/SdlWindow.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/EventSystem.h"
#include "game/player/Player.h"
#include "game/progression/Intro.h"
#include "game/progression/SaveManager.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace engine;

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kFrameTime = 1.0f / 60;
const std::string kContent = std::string(FL_SOURCE_DIR) + "/content";

SdlWindow& Window() {
    static SdlWindow* window = [] {
        app::AddRenderer();  // as the game's window has it
        auto* w = new SdlWindow;
        SdlWindow::Options options;
        options.width = 1280;
        options.height = 720;
        options.resizable = false;
        options.vsync = false;
        options.offscreen = std::getenv("DISPLAY") == nullptr;
        if (const Status opened = w->Open(options); !opened)
            std::fprintf(stderr, "bench_game_window: %s\n", opened.Message().c_str());
        return w;
    }();
    return *window;
}

/// One shown frame: the game's step (which draws) and the swap, the way the window plays.
void Frame(Engine& engine) {
    engine.Step(kFrameTime);
    Window().Present();
    Renderer::Finish();
}

void BusiestStageInTheWindow(benchmark::State& state) {
    constexpr int kStage = 22, kSettleFrames = 120, kFrames = 600, kRefillEvery = 20;
    if (!Window().IsOpen()) return state.SkipWithError("no window with an ES 3.0 context");
    for (auto _ : state) {
        const std::filesystem::path data = std::filesystem::temp_directory_path() / "fl_bench_busiest_window";
        std::filesystem::remove_all(data);
        std::filesystem::create_directories(data);
        Application::SetDataPath(data.string());
        Application::SetContentFolder(kContent);
        Engine engine;
        Screen::SetSurface(Window().DrawableWidth(), Window().DrawableHeight());
        if (const std::string why = bench::StartPlayAtStage(kContent, kStage, [&] { Frame(engine); }); !why.empty())
            return state.SkipWithError(why.c_str());
        game::SaveManager* save = game::SaveManager::instance.Get();
        const GameObject* group = GameObject::Find("/EnemyParent/Stage22");
        game::Player* player = game::Player::instance.Get();
        const GameObject* icon = GameObject::Find("/HUD/ActionImg");
        if (!icon) return state.SkipWithError("the game scene has no action icon");
        for (int i = 0; i < 1200 && group && (!group->ActiveInHierarchy() || !player || player->moving || !icon->ActiveInHierarchy()); ++i) {
            Frame(engine);
            player = game::Player::instance.Get();
        }
        glm::vec2 action;
        if (!group || !group->ActiveInHierarchy() || !player || save->stage != kStage || !icon ||
            !EventSystem::ScreenCenterOf(*icon, action))
            return state.SkipWithError("play did not start at the last stage");
        InputSystem::Get().QueueTouchDown(0, action);  // lean out and stay out: the fight as aimed
        for (int i = 0; i < kSettleFrames; ++i) Frame(engine);

        Renderer& renderer = engine.GetSystem<Renderer>();
        std::vector<double> ms;
        ms.reserve(kFrames);
        double cpu = 0;
        int casters = 0, drawn = 0;
        const auto start = Clock::now();
        for (int frame = 0; frame < kFrames; ++frame) {
            if (!player->isAlive) player->ReTry();
            if (frame % kRefillEvery == 0) player->GetFullHP();
            const auto begin = Clock::now();
            Frame(engine);
            ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - begin).count());
            cpu += renderer.LastFrame().cpuSeconds;
            casters = std::max(casters, renderer.LastFrame().shadowCasters);
            drawn = std::max(drawn, renderer.LastFrame().opaque + renderer.LastFrame().translucent);
        }
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        InputSystem::Get().QueueTouchUp(0, action);
        std::sort(ms.begin(), ms.end());
        const double fps = kFrames / wall;
        state.counters["fps"] = fps;
        state.counters["median_frame_ms"] = ms[ms.size() / 2];
        state.counters["worst_frame_ms"] = ms.back();
        state.counters["renderer_cpu_ms"] = cpu / kFrames * 1e3;
        state.counters["shadow_casters"] = casters;
        std::printf("busiest stage in the window (%s, %dx%d): %.1f frames a second over %d frames; frame median %.2f ms, "
                    "worst %.2f ms; renderer CPU %.2f ms a frame; up to %d drawn, %d shadow casters\n",
                    Window().VideoDriver().c_str(), Window().DrawableWidth(), Window().DrawableHeight(), fps, kFrames,
                    ms[ms.size() / 2], ms.back(), cpu / kFrames * 1e3, drawn, casters);
    }
}
BENCHMARK(BusiestStageInTheWindow)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
