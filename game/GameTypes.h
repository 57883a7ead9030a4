#pragma once
// What the game adds by name: its component types, for scene files, copies and state dumps.

namespace game {

/// Registers every game component type under the name scene files use, the game's layer names and
/// its sounds. Call it once at start, after engine::RegisterEngineTypes(); calling it again does nothing.
void RegisterGameTypes();

}  // namespace game
