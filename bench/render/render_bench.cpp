// The renderer at 1280 × 720 on the software rasterizer (SDL's offscreen driver, EGL, Mesa): a
// street shaped like a busy stage — 40 buildings, 30 cover props, 12 characters of 17 moving parts,
// 20 billboards — with shadows on and off, and the gallery scene with its HUD and texts. Reports frames per second (the frame waited for until
// drawn), the renderer's CPU time per frame and heap allocations per steady frame; and the time
// from starting the executable to its first frame, written as a screenshot. And the game scene
// itself at stage 3: the player in cover with the stage's five enemies, and ten enemies (groups 2
// and 4 switched on beside it) firing at the player leaning out to aim.
//
// Pin to two cores as a small machine would: taskset -c 0,1 bench/render/bench_render

#include "app/window/WindowRunner.h"
#include "bench/support/AllocationCounter.h"
#include "bench/support/PlayAtStage.h"
#include "engine/camera/Camera.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/mesh/MeshFilter.h"
#include "engine/mesh/MeshRenderer.h"
#include "engine/platform/SdlWindow.h"
#include "engine/render/Billboard.h"
#include "engine/render/Light.h"
#include "engine/render/Renderer.h"
#include "engine/input/InputSystem.h"
#include "engine/mesh/Visibles.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/EventSystem.h"
#include "game/enemies/EnemyParent.h"
#include "game/player/Player.h"
#include "game/progression/Intro.h"
#include "game/progression/SaveManager.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <sys/resource.h>

using namespace engine;

namespace {

engine::SdlWindow& Window() {
    static engine::SdlWindow* window = [] {
        app::AddRenderer();  // with the interface geometry and the glyph atlas, as the game's window has
        auto* w = new engine::SdlWindow;
        engine::SdlWindow::Options options;
        options.offscreen = true;
        options.vsync = false;
        if (const engine::Status opened = w->Open(options); !opened)
            std::fprintf(stderr, "bench_render: %s\n", opened.Message().c_str());
        return w;
    }();
    return *window;
}

GameObject* Box(const char* name, glm::vec3 position, glm::vec3 scale, glm::vec4 color, GameObject* parent = nullptr) {
    GameObject* o = GameObject::Create(name, parent);
    o->transform.SetLocalPosition(position);
    o->transform.SetLocalScale(scale);
    o->AddComponent<MeshFilter>([](MeshFilter& f) { f.primitive = "Cube"; });
    o->AddComponent<MeshRenderer>()->SetColor(color);
    return o;
}

struct Street {
    std::vector<GameObject*> characters;

    explicit Street(bool shadows) {
        GameObject* eye = GameObject::Create("Main Camera");
        eye->tag = "MainCamera";
        eye->transform.SetPosition({0, 2.2f, -6});
        eye->transform.SetEulerAngles({8, 0, 0});
        eye->AddComponent<Camera>();
        GameObject* sun = GameObject::Create("Sun");
        sun->transform.SetEulerAngles({45, 30, 0});
        sun->AddComponent<Light>()->shadows = shadows ? Light::Shadows::Hard : Light::Shadows::None;
        Box("Road", {0, -0.5f, 60}, {14, 1, 160}, {0.3f, 0.3f, 0.32f, 1});
        Box("WalkLeft", {-9, -0.4f, 60}, {4, 1, 160}, {0.55f, 0.53f, 0.5f, 1});
        Box("WalkRight", {9, -0.4f, 60}, {4, 1, 160}, {0.55f, 0.53f, 0.5f, 1});
        for (int i = 0; i < 40; ++i) {  // buildings on both sides
            const float side = i % 2 ? 1.0f : -1.0f, z = float(i / 2) * 7.0f, h = 6 + float((i * 7) % 5) * 3;
            Box("Building", {side * 15, h * 0.5f, z}, {8, h, 6}, {0.6f + 0.05f * float(i % 4), 0.5f, 0.45f, 1});
        }
        for (int i = 0; i < 30; ++i)  // cover: walls, cars, barriers
            Box("Cover", {float(i % 5) * 2.6f - 5.2f, 0.5f, 4 + float(i / 5) * 6}, {1.8f, 1, 0.5f}, {0.4f, 0.42f, 0.5f, 1});
        for (int c = 0; c < 12; ++c) {  // characters: 17 parts each
            GameObject* body = GameObject::Create("Character");
            body->transform.SetPosition({float(c % 6) * 2 - 5, 0, 8 + float(c / 6) * 8});
            for (int p = 0; p < 17; ++p)
                Box("Part", {float(p % 3) * 0.2f - 0.2f, 0.2f + float(p / 3) * 0.3f, 0}, {0.18f, 0.28f, 0.2f},
                    {0.2f, 0.3f + 0.02f * float(p), 0.6f, 1}, body);
            characters.push_back(body);
        }
        for (int i = 0; i < 20; ++i) {
            GameObject* b = GameObject::Create("Flash");
            b->transform.SetPosition({float(i % 5) * 2 - 4, 1.2f, 6 + float(i / 5) * 5});
            b->AddComponent<Billboard>();
        }
    }
    void Animate(float t) {
        for (size_t i = 0; i < characters.size(); ++i)
            characters[i]->transform.SetLocalEulerAngles({0, std::fmod(t * 90 + float(i) * 30, 360.0f), 0});
    }
};

/// CPU time of the whole process so far, the rasterizer's threads included.
double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

/// Steps and draws frames, waiting for each to be drawn; fps, renderer CPU, the whole process's CPU
/// (less swayed than the fps by other work on a shared machine) and allocations per frame.
template <class Animate>
void Measure(benchmark::State& state, Engine& engine, Animate animate) {
    Renderer& renderer = engine.GetSystem<Renderer>();
    for (int i = 0; i < 10; ++i) {  // warm: shaders built, meshes uploaded, lists at their size
        animate();
        engine.Step(1.0f / 60);
        Renderer::Finish();
    }
    double cpu = 0;
    const double processBefore = ProcessCpuSeconds();
    const long long before = bench::allocations.load();
    for (auto _ : state) {
        animate();
        engine.Step(1.0f / 60);
        Renderer::Finish();
        cpu += renderer.LastFrame().cpuSeconds;
    }
    const double frames = double(state.iterations());
    state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    state.counters["renderer_cpu_ms"] = cpu / frames * 1e3;
    state.counters["process_cpu_ms"] = (ProcessCpuSeconds() - processBefore) / frames * 1e3;
    state.counters["allocs_per_frame"] = double(bench::allocations.load() - before) / frames;
    state.counters["drawn"] = renderer.LastFrame().opaque + renderer.LastFrame().translucent;
    state.counters["casters"] = renderer.LastFrame().shadowCasters;
    if (const Visibles* visibles = Visibles::Find()) {
        const int rebuilds = visibles->OrderRebuilds();
        animate();
        engine.Step(1.0f / 60);
        state.counters["order_rebuilds_per_frame"] = visibles->OrderRebuilds() - rebuilds;
    }
}

void RenderStreet(benchmark::State& state) {
    if (!Window().IsOpen()) {
        state.SkipWithError("no offscreen ES 3.0 context");
        return;
    }
    Engine engine;
    Screen::SetResolution(Window().DrawableWidth(), Window().DrawableHeight());
    Street street(state.range(0) != 0);
    float t = 0;
    Measure(state, engine, [&] { street.Animate(t += 1.0f / 60); });
}
BENCHMARK(RenderStreet)->ArgName("shadows")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

/// The gallery: every art piece, four animated characters, the HUD with its icons and texts.
void RenderGallery(benchmark::State& state) {
    if (!Window().IsOpen()) {
        state.SkipWithError("no offscreen ES 3.0 context");
        return;
    }
    Engine engine;
    Screen::SetResolution(Window().DrawableWidth(), Window().DrawableHeight());
    Application::SetContentFolder(std::string(FL_SOURCE_DIR) + "/content");
    if (const Status loaded = SceneLoader::LoadFile(engine.ActiveScene(), Application::ContentPath("scenes/gallery.json")); !loaded) {
        state.SkipWithError(loaded.Message().c_str());
        return;
    }
    Measure(state, engine, [] {});
}
BENCHMARK(RenderGallery)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

/// The game scene at stage 3 from a fresh record whose tutorials are behind it: in cover (0), or
/// leaning out to aim with ten enemies firing (1); the player's hearts are refilled as it is hit.
void RenderGameScene(benchmark::State& state) {
    if (!Window().IsOpen()) {
        state.SkipWithError("no offscreen ES 3.0 context");
        return;
    }
    constexpr int kStage = 3;
    const bool fight = state.range(0) != 0;
    const std::filesystem::path data = std::filesystem::temp_directory_path() / "fl_bench_render_game";
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    Application::SetDataPath(data.string());
    const std::string content = std::string(FL_SOURCE_DIR) + "/content";
    Application::SetContentFolder(content);
    Engine engine;
    Screen::SetResolution(Window().DrawableWidth(), Window().DrawableHeight());
    if (const std::string why = bench::StartPlayAtStage(content, kStage, [&] { engine.Step(1.0f / 60); }); !why.empty())
        return state.SkipWithError(why.c_str());
    game::SaveManager* save = game::SaveManager::instance.Get();
    for (int i = 0; i < 60; ++i) engine.Step(1.0f / 60);
    game::Player* player = game::Player::instance.Get();
    const game::EnemyParent* groups = player ? player->enemyParent.Get() : nullptr;
    if (!groups || save->stage != kStage) return state.SkipWithError("play did not start at stage 3");
    glm::vec2 action;
    if (fight) {
        for (int g : {kStage - 1, kStage + 1})
            if (GameObject* group = groups->Group(g)) group->SetActive(true);
        const GameObject* icon = GameObject::Find("/HUD/ActionImg");
        if (!icon || !icon->ActiveInHierarchy() || !EventSystem::ScreenCenterOf(*icon, action))
            return state.SkipWithError("the action icon is not shown");
        InputSystem::Get().QueueTouchDown(0, action);
    }
    for (int i = 0; i < 60; ++i) engine.Step(1.0f / 60);  // the enemies in place, the aim taken
    int frame = 0;
    Measure(state, engine, [&] {
        if (!player->isAlive) player->ReTry();
        if (++frame % 20 == 0) player->GetFullHP();
    });
    if (fight) InputSystem::Get().QueueTouchUp(0, action);
}
BENCHMARK(RenderGameScene)->ArgName("fight")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(4);

/// The executable from its start to its first frame on screen (drawn, read back and written).
void StartToFirstFrame(benchmark::State& state) {
    const std::string command = std::string(FL_GAME) + " --quiet --screenshot /tmp/fl_bench_first_frame.png --frames 1 --scene " +
                                FL_SOURCE_DIR + "/content/scenes/glass_demo.json > /dev/null 2>&1";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) state.SkipWithError("the game did not run");
}
BENCHMARK(StartToFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
