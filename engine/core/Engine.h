#pragma once
// The frame loop and what it owns: the scenes, the component lists, routines and the systems
// (physics, tweens, animation, camera, rendering) that plug into fixed phases of a frame.
//
// Frame order, fixed because the game's timings depend on it:
//   1. Input            InputSystem rolls the queued events into this frame's state, EventSystem
//                       dispatches pointer events to the interface, HttpClient hands over finished
//                       transfers, Advertising advances the ad on show
//   2. Fixed steps      on game time, zero or more per frame; each: components' FixedUpdate, then
//                       PhysicsWorld (step, then trigger and collision callbacks), then NavMesh
//                       (agents walk). Physics goes first so agents steer round bodies where this
//                       step left them; their moves reach the bodies at the next step's sync.
//   3. Start, Update    first-frame steps of newly enabled components, then every Update
//   4. Routines         waits that are due resume
//   5. Tweens           TweenSystem: tweens and delayed calls
//   6. Animation        AnimationSystem: controllers advance and deliver their events
//   7. Camera           CameraSystem: the camera rig blends
//   8. Destruction      objects and components destroyed this frame go
//   9. End of frame     SceneManager loads a requested scene, then EventSystem runs the
//                       immediate-mode interface pass on the scene that will be drawn, then
//                       AdCardView shows, updates or hides the local ad's card, then
//                       AlertDialog shows alerts asked for this frame (the pass's included), then
//                       ScenarioInput queues the next moves of scripted drags for the next frame
//  10. Render           AudioSystem mixes the virtual output (no device); the renderer draws
//
// A held frame (Hold: something covers the game, such as a full-screen ad) runs only 1 (on the
// frame's real seconds), 8, 9 and 10 (on none): the game's clocks stand still and no fixed step,
// Start, Update, routine, tween, animation or camera step runs, as when a phone puts the game
// behind an ad. A frame is held or not as a whole: a hold or release during it counts from the
// next frame.
//
// A paused frame (Pause: a menu over the game, the window out of focus) runs every phase on no
// seconds: game and real clocks, tweens, delayed calls, routines, physics and the camera stand
// still, while input, Update and the interface go on, so the menu that paused the game works. The
// time scale is left as the game set it, so slow motion or a hint's stop resumes where it was.
// Like a hold, a pause or resume during a frame counts from the next one.
//
// The systems are one list, made with the engine in this order (RegisterEngineTypes() in
// engine/EngineTypes.cpp writes it, with the phases each system runs in); inside a phase they run
// in list order, and a system that is not in the list cannot be asked for. SaveStore and
// Analytics take part in no phase.

#include "engine/core/ComponentList.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <typeinfo>
#include <vector>

namespace engine {

class Component;
class Object;
struct RunState;
class Scene;

enum class FramePhase { Input, FixedStep, Tweens, Animation, Camera, EndOfFrame, Render, Count };

/// A facility that runs in the frame loop. Every system of the list is made with the engine and
/// lives as long as it; making one must stay cheap (threads, files and devices start on first use).
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void OnPhase(FramePhase phase, float deltaSeconds) {}
    /// Called before a scene's objects are destroyed by a scene change.
    virtual void OnSceneUnloading(Scene& scene) {}
};

class Engine {
public:
    /// One engine at a time: making a second while one exists stops the program with a message,
    /// in every build.
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Get();
    static bool Exists() { return current_ != nullptr; }

    /// Runs one frame that lasted `realSeconds` of real time.
    void Step(float realSeconds);
    /// Holds the game from the next frame on, or lets it go on (see the frame order above).
    void Hold(bool held) { held_ = held; }
    bool Held() const { return held_; }
    /// Pauses the game from the next frame on while any requester (`by`, an address) asks it; a
    /// requester asking twice counts once (see the frame order above).
    void Pause(const void* by, bool paused);
    bool Paused() const { return !pausedBy_.empty(); }
    /// Real seconds the frames passed while paused, which the game's clocks did not see: a runner
    /// that times its script by the clock adds them, or a paused game would hold the script too.
    double PausedSeconds() const { return pausedSeconds_; }

    Scene& ActiveScene() { return *active_; }
    Scene& PersistentScene() { return *persistent_; }
    /// Destroys the active scene's objects (with callbacks) and makes `scene` the active one.
    void ReplaceActiveScene(std::unique_ptr<Scene> scene);
    Scheduler& Routines() { return scheduler_; }

    /// Appends T to the systems every engine is made with; its OnPhase runs in `phases` only, after
    /// the systems listed before it. Called before the first engine exists; adding a type twice
    /// does nothing.
    template <class T>
    static void AddSystem(std::initializer_list<FramePhase> phases = {}) {
        if (SystemSlot<T>() >= 0) return;
        SystemSlot<T>() = int(SystemList().size());
        uint32_t mask = 0;
        for (FramePhase p : phases) mask |= 1u << unsigned(p);
        SystemList().push_back({&typeid(T), [] { return std::unique_ptr<EngineSystem>(std::make_unique<T>()); }, mask});
    }
    /// The engine's system of type T. Asking for one that is not in the list is a programmer
    /// error: it stops the program with a message, in every build.
    template <class T>
    T& GetSystem() {
        T* system = FindSystem<T>();
        if (!system) MissingSystem(typeid(T));
        return *system;
    }
    /// The engine's system of type T, or null when T is not in the list.
    template <class T>
    T* FindSystem() const {
        const int slot = SystemSlot<T>();
        return slot >= 0 && size_t(slot) < systems_.size() ? static_cast<T*>(systems_[size_t(slot)].get()) : nullptr;
    }
    /// The listed system types, in list order.
    static std::vector<const std::type_info*> SystemTypes();

    /// Fixed steps a single frame may run at most; the rest of the backlog is dropped.
    int maxFixedStepsPerFrame = 8;

    /// Components whose Update runs this frame.
    size_t UpdateCount() const { return updateList_.Count(); }

private:
    // The component lists and the destruction queue, kept as components go live and objects go.
    friend class Component;
    friend class Object;
    void Track(Component& c);
    void Untrack(Component& c);
    void QueueDestroy(Object* object);

    struct EndRun {
        void operator()(RunState* run) const;
    };
    static RunState* StartRun();
    // This run's state (internal/RunState.h): what the static facades read and change while this
    // engine exists. The first member: made before anything the engine builds, destroyed after
    // all of it.
    std::unique_ptr<RunState, EndRun> run_{StartRun()};

    void RunPhase(FramePhase phase, float dt);
    void StepHeld(float realSeconds);
    void RunStarts();
    void RunUpdates();
    void RunFixedUpdates();
    void ProcessDestroyQueue();

    struct SystemEntry {
        const std::type_info* type;
        std::unique_ptr<EngineSystem> (*make)();
        uint32_t phases;  // bit per FramePhase
    };
    static std::vector<SystemEntry>& SystemList();
    template <class T>
    static int& SystemSlot() {
        static int slot = -1;
        return slot;
    }
    [[noreturn]] static void MissingSystem(const std::type_info& type);

    static inline Engine* current_ = nullptr;
    std::vector<std::unique_ptr<EngineSystem>> systems_;  // in list order
    std::vector<EngineSystem*> phaseSystems_[size_t(FramePhase::Count)];
    Scheduler scheduler_;
    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> persistent_;
    ComponentList<Component> updateList_, fixedList_;
    std::vector<Component*> pendingStart_;
    std::vector<HandleId> destroyQueue_, destroying_;
    bool held_ = false;
    std::vector<const void*> pausedBy_;
    double pausedSeconds_ = 0;
    float fixedAccumulator_ = 0;
};

}  // namespace engine
