// The main of every benchmark executable: the engine's and the game's types are registered first.

#include "engine/EngineTypes.h"
#include "game/GameTypes.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
    engine::RegisterEngineTypes();
    game::RegisterGameTypes();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
