#pragma once
// What the game adds by name: its component types, for scene files, copies and state dumps.

namespace game {

/// Registers every game component type under the name scene files use, the game's layer names and
/// its sounds, its meshes and icons and the figure pose system. Call it once at start, after
/// engine::RegisterEngineTypes() and before the first engine is made; calling it again does nothing.
void RegisterGameTypes();

}  // namespace game
