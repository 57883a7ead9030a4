#pragma once
// What the engine's facilities add: the component types that scene files, copies and state dumps
// know by name, and the list of systems every engine is made with.

namespace engine {

/// Registers every engine component type under the name scene files use, and the engine's systems
/// in the order of the frame (engine/core/Engine.h). Call it once at start, before the first
/// Engine is made (the executable, the test and benchmark mains do); calling it again does nothing.
void RegisterEngineTypes();

}  // namespace engine
