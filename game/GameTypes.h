#pragma once
// What the game adds by name: its component types, for scene files, copies and state dumps.

/// Registers every game component type under the name scene files use. Call it once at start,
/// after engine::RegisterEngineTypes(); calling it again does nothing.
void RegisterGameTypes();
