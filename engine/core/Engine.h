#pragma once
// The frame loop and what it owns: the scenes, the component lists, routines and the systems
// (physics, tweens, animation, camera, rendering) that plug into fixed phases of a frame.
//
// Frame order, fixed because the game's timings depend on it:
//   1. Input            systems read the platform's input
//   2. Fixed steps      on game time: components' FixedUpdate, then systems' FixedStep (physics, contacts)
//   3. Start, Update    first-frame steps of newly enabled components, then every Update
//   4. Routines         waits that are due resume
//   5. Tweens           tweens and delayed calls
//   6. Animation        controllers advance and deliver their events
//   7. Camera           the camera rig blends
//   8. Destruction      objects and components destroyed this frame go
//   9. End of frame     scene loads
//  10. Render

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

#include <memory>
#include <vector>

namespace engine {

class Component;
class Object;
struct RunState;
class Scene;


enum class FramePhase { Input, FixedStep, Tweens, Animation, Camera, EndOfFrame, Render };

/// A facility that runs in the frame loop. Systems are made on first use and live as long as the engine.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void OnPhase(FramePhase phase, float deltaSeconds) {}
    /// Called before a scene's objects are destroyed by a scene change.
    virtual void OnSceneUnloading(Scene& scene) {}
};

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Get();
    static bool Exists() { return current_ != nullptr; }

    /// Runs one frame that lasted `realSeconds` of real time.
    void Step(float realSeconds);

    Scene& ActiveScene() { return *active_; }
    Scene& PersistentScene() { return *persistent_; }
    /// Destroys the active scene's objects (with callbacks) and makes `scene` the active one.
    void ReplaceActiveScene(std::unique_ptr<Scene> scene);
    Scheduler& Routines() { return scheduler_; }

    /// The system of type T, made and added on first use.
    template <class T>
    T& GetSystem() {
        for (auto& s : systems_)
            if (auto* t = dynamic_cast<T*>(s.get())) return *t;
        systems_.push_back(std::make_unique<T>());
        return static_cast<T&>(*systems_.back());
    }
    template <class T>
    T* FindSystem() const {
        for (auto& s : systems_)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }

    /// Fixed steps a single frame may run at most; the rest of the backlog is dropped.
    int maxFixedStepsPerFrame = 8;

    // Component bookkeeping, used by Component and GameObject.
    void Track(Component& c);
    void Untrack(Component& c);
    void QueueDestroy(Object* object);
    size_t UpdateCount() const { return updateList_.size(); }

public:
    /// This run's state (RunState.h): what the static facades read and change while this engine exists.
    RunState& Run() { return *run_; }

private:
    struct EndRun {
        void operator()(RunState* run) const;
    };
    static RunState* StartRun();
    // The first member: made before anything the engine builds, destroyed after all of it.
    std::unique_ptr<RunState, EndRun> run_{StartRun()};

private:
    void RunPhase(FramePhase phase, float dt);
    void RunStarts();
    void RunUpdates();
    void RunFixedUpdates();
    void ProcessDestroyQueue();
    static void Compact(std::vector<Component*>& list, bool fixed);

    static inline Engine* current_ = nullptr;
    std::vector<std::unique_ptr<EngineSystem>> systems_;
    Scheduler scheduler_;
    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> persistent_;
    std::vector<Component*> updateList_, fixedList_, pendingStart_;
    std::vector<HandleId> destroyQueue_, destroying_;
    bool updateDirty_ = false, fixedDirty_ = false;
    float fixedAccumulator_ = 0;
};

}  // namespace engine
