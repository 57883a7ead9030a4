// The main of every test executable: the engine's and the game's types are registered before any
// test runs, as the game's own main does.

#include "engine/EngineTypes.h"
#include "game/GameTypes.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    engine::RegisterEngineTypes();
    game::RegisterGameTypes();
    return RUN_ALL_TESTS();
}
