#pragma once
// Work done ahead of a scene's activation while a background load has its objects staged:
// inactive, fields set, nothing awake. What is made then (meshes, sounds, the navigation mesh)
// counts as loading, and the first frames of the scene make none of it.

namespace engine {

class GameObject;

/// A component that makes what it will show or play before its object wakes. A background load
/// calls Preload once on every staged component that has it, on the main thread, templates
/// included; Awake must still work when Preload never ran (scenes loaded at once, copies).
class Preloadable {
public:
    virtual void Preload() = 0;

protected:
    ~Preloadable() = default;
};

/// A system that gets ready for a staged scene before it is activated, once its components are
/// preloaded. `staging` holds the scene's objects as they will stand once activated (its own
/// transform is the identity; it is inactive, its children keep their own active flags).
class ScenePreparer {
public:
    virtual void PrepareScene(GameObject& staging) = 0;

protected:
    ~ScenePreparer() = default;
};

}  // namespace engine
