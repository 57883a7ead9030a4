#pragma once
// What the engine's facilities add by name: the component types that scene files, copies and state
// dumps know.

namespace engine {

/// Registers every engine component type under the name scene files use. Call it once at start,
/// before the first scene loads (the executable, the test and benchmark mains do); calling it again
/// does nothing.
void RegisterEngineTypes();

}  // namespace engine
