// The game scene's load as the loading screen does it, without a window: read, parse and compose the
// file (prefab instances expanded), build every object and field, then preload (meshes, clips).
// FL_SCENE names another scene file to load instead (the game scene as it was written before, say).

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/scene/SceneCompose.h"
#include "engine/scene/SceneLoader.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>

namespace {

using namespace engine;

const std::string kContent = std::string(FL_SOURCE_DIR) + "/content";

void GameSceneLoads(benchmark::State& state) {
    const char* other = std::getenv("FL_SCENE");
    const std::string file = other ? other : kContent + "/scenes/game.json";
    Application::SetContentFolder(kContent);
    double composeSeconds = 0;
    for (auto _ : state) {
        Engine engine;
        const auto start = std::chrono::steady_clock::now();
        Result<Value> read = ReadSceneDocument(file);
        if (!read) return state.SkipWithError(read.Message().c_str());
        const Value document = std::move(read).Get();
        composeSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        SceneLoader loader(engine.ActiveScene(), file);
        if (const Status built = loader.Build(document); !built) return state.SkipWithError(built.Message().c_str());
        while (loader.PreloadStep()) {}
        loader.Activate();
    }
    state.counters["read_parse_compose_ms"] = benchmark::Counter(composeSeconds * 1000 / double(state.iterations()));
}
BENCHMARK(GameSceneLoads)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(5);

}  // namespace
