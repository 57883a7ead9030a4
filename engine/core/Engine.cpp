/*
 * Runs the game one frame at a time: Step chooses a held, paused or normal frame and takes
 * components and systems through the phases in order. Track and Untrack keep the lists that
 * RunStarts, RunUpdates and RunFixedUpdates walk. Destruction is deferred: QueueDestroy stores
 * handle ids and ProcessDestroyQueue acts on them late in the frame. A RunState holds what the
 * static facades read, and it is in place before the scenes and systems are built.
 */
#include "engine/core/Engine.h"

#include "engine/core/Component.h"
#include "engine/core/internal/RunState.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstdlib>

namespace engine {

Engine::Engine() {
    // Set before the scenes and systems are made, so that their constructors can already reach
    // Engine::Get().
    current_ = this;
    active_ = std::make_unique<Scene>("untitled", -1);
    persistent_ = std::make_unique<Scene>("persistent", -1);
    systems_.reserve(SystemList().size());
    for (const SystemEntry& entry : SystemList()) {
        systems_.push_back(entry.make());
        // Bit p of the mask stands for phase p: a system listed for FixedStep (1) and Render (6)
        // has mask 2 + 64 = 66 and joins those two lists.
        for (size_t p = 0; p < size_t(FramePhase::Count); ++p)
            if (entry.phases & (1u << p)) phaseSystems_[p].push_back(systems_.back().get());
    }
}

Engine::~Engine() {
    // The scenes are emptied while the systems and current_ still exist, because destruction
    // callbacks may use them.
    active_->Clear();
    persistent_->Clear();
    for (auto& list : phaseSystems_) list.clear();
    while (!systems_.empty()) systems_.pop_back();  // the reverse of the order they were made in
    active_.reset();
    persistent_.reset();
    current_ = nullptr;
}

// A function-local static is built on first use, so types can be added before any engine exists;
// the list outlives each engine and serves the next one.
std::vector<Engine::SystemEntry>& Engine::SystemList() {
    static std::vector<SystemEntry> list;
    return list;
}

std::vector<const std::type_info*> Engine::SystemTypes() {
    std::vector<const std::type_info*> out;
    for (const SystemEntry& entry : SystemList()) out.push_back(entry.type);
    return out;
}

void Engine::MissingSystem(const std::type_info& type) {
    std::fprintf(stderr, "engine: no system %s in the engine's list (is RegisterEngineTypes() called?)\n", type.name());
    std::abort();
}

// Needs a living engine; code that may run without one asks Exists() first.
Engine& Engine::Get() {
    assert(current_ && "no engine");
    return *current_;
}

void Engine::ReplaceActiveScene(std::unique_ptr<Scene> scene) {
    // Systems hear of the change while the old objects are still there, so they can let go of
    // them. `scene` must not be null, since ActiveScene() dereferences it.
    for (auto& s : systems_) s->OnSceneUnloading(*active_);
    active_->Clear();
    active_ = std::move(scene);
    Transform::HierarchyChanged();
}

void Engine::Track(Component& c) {
    if (c.callsUpdate_) updateList_.Add(c, c.updateSlot_);
    if (c.callsFixedUpdate_) fixedList_.Add(c, c.fixedSlot_);
    // A component that was started earlier and is enabled again is not queued, which keeps Start
    // to one call.
    if (!c.started_) pendingStart_.push_back(&c);
}

void Engine::Untrack(Component& c) {
    updateList_.Remove(c.updateSlot_);
    fixedList_.Remove(c.fixedSlot_);
    // The entry is nulled, not erased: RunStarts may be walking this vector by index, and a shift
    // would make it skip a component.
    if (!c.started_) std::replace(pendingStart_.begin(), pendingStart_.end(), &c, static_cast<Component*>(nullptr));
}

// An id is kept instead of a pointer because the object may be gone before the queue is processed.
void Engine::QueueDestroy(Object* object) { destroyQueue_.push_back(object->GetHandleId()); }

void Engine::RunPhase(FramePhase phase, float dt) {
    for (EngineSystem* system : phaseSystems_[size_t(phase)]) system->OnPhase(phase, dt);
}

void Engine::RunFixedUpdates() {
    fixedList_.ForEach([](Component& c) {
        // Fixed steps come before RunStarts in a frame, so a newly enabled component is passed
        // over until its Start has run.
        if (c.started_) c.FixedUpdate();
    });
}

void Engine::RunStarts() {
    // Start may enable more components; they start in this same pass.
    for (size_t i = 0; i < pendingStart_.size(); ++i) {
        // Start can grow pendingStart_ and move its storage, hence the index loop and the copied
        // pointer.
        Component* c = pendingStart_[i];
        if (!c || c->started_ || !c->live_) continue;
        // Set before the call, so a component that disables and re-enables itself inside Start is
        // not queued again.
        c->started_ = true;
        c->Start();
    }
    pendingStart_.clear();
}

void Engine::RunUpdates() {
    // Enabled during Update: first Update next frame.
    updateList_.ForEach([](Component& c) {
        if (c.started_) c.Update();
    });
}

void Engine::ProcessDestroyQueue() {
    // Destruction callbacks may queue more; they go in this same pass.
    while (!destroyQueue_.empty()) {
        // Callbacks push to destroyQueue_ while destroying_ is walked, so the walked vector never
        // changes; the outer loop picks up the additions.
        destroying_.swap(destroyQueue_);
        for (HandleId id : destroying_) {
            Object* object = HandleRegistry::Resolve(id);
            // An object queued twice, or already destroyed along with its owner, no longer
            // resolves.
            if (!object) continue;
            if (auto* go = dynamic_cast<GameObject*>(object)) go->DestroyImmediate();
            else if (auto* c = dynamic_cast<Component*>(object)) c->gameObject().RemoveComponentImmediate(c);
        }
        destroying_.clear();
    }
}

void Engine::StepHeld(float realSeconds) {
    Time::BeginHeldFrame();
    RunPhase(FramePhase::Input, realSeconds);
    ProcessDestroyQueue();
    RunPhase(FramePhase::EndOfFrame, 0);
    RunPhase(FramePhase::Render, 0);
    Time::EndFrame();
}

// `by` is only compared, never dereferenced. If two menus pause the game, it resumes once both
// have released it; a release by an address that never paused does nothing.
void Engine::Pause(const void* by, bool paused) {
    const auto at = std::find(pausedBy_.begin(), pausedBy_.end(), by);
    if (paused && at == pausedBy_.end()) pausedBy_.push_back(by);
    if (!paused && at != pausedBy_.end()) pausedBy_.erase(at);
}

void Engine::Step(float realSeconds) {
    // Tested before the pause, so a frame that is both held and paused adds nothing to
    // pausedSeconds_.
    if (held_) {
        StepHeld(realSeconds);
        return;
    }
    if (Paused()) {
        pausedSeconds_ += realSeconds;
        realSeconds = 0;
    }
    Time::BeginFrame(realSeconds);
    RunPhase(FramePhase::Input, Time::UnscaledDeltaTime());

    const float fixedStep = Time::FixedDeltaTime();
    fixedAccumulator_ += Time::DeltaTime();
    int steps = 0;
    // With a step of 0.02 and 0.05 of game time, two steps run and 0.01 carries over. The small
    // tolerance stops rounding from delaying a step that is due.
    while (fixedAccumulator_ + 1e-6f >= fixedStep && steps < maxFixedStepsPerFrame) {
        Time::SetInFixedStep(true);
        RunFixedUpdates();
        RunPhase(FramePhase::FixedStep, fixedStep);
        Time::SetInFixedStep(false);
        fixedAccumulator_ -= fixedStep;
        ++steps;
    }
    // At the cap, at most one step of backlog survives: with a cap of 8, 0.5 seconds at 0.02
    // leaves 0.34, which is cut to 0.02.
    if (steps == maxFixedStepsPerFrame) fixedAccumulator_ = std::min(fixedAccumulator_, fixedStep);
    // The tolerance can let a step run slightly early and leave a tiny negative remainder.
    if (fixedAccumulator_ < 0) fixedAccumulator_ = 0;

    // Starts go first so that a newly enabled component gets Start and its first Update in the
    // same frame.
    RunStarts();
    RunUpdates();
    scheduler_.ResumeDue();
    RunPhase(FramePhase::Tweens, Time::DeltaTime());
    RunPhase(FramePhase::Animation, Time::DeltaTime());
    RunPhase(FramePhase::Camera, Time::DeltaTime());
    ProcessDestroyQueue();
    RunPhase(FramePhase::EndOfFrame, Time::DeltaTime());
    RunPhase(FramePhase::Render, Time::UnscaledDeltaTime());
    Time::EndFrame();
}

// The defaults' settings carry over; what a run produces (its clock, a quit request, the place in
// the random sequence) starts afresh.
RunState::RunState()
    : time(Time::defaults_), screen(Screen::defaults_), application(Application::Defaults()),
      layers{Layers::Names()}, random(Random::Defaults()), log(Log::Defaults()) {
    assert(Time::state_ == &Time::defaults_ && "one run at a time");
    time.deltaTime = time.frameDeltaTime = time.unscaledDeltaTime = 0;
    time.gameTime = time.realTime = 0;
    time.frameCount = 0;
    time.inFixedStep = false;
    application.quitRequested = false;
    application.failure.clear();
    // Reseeding makes each run with the same seed begin the same random sequence.
    random.generator.seed(random.seed);
    // The facades switch over only after the copied state has been reset.
    Time::state_ = &time;
    Screen::state_ = &screen;
    Application::state_ = &application;
    Layers::state_ = &layers;
    Random::state_ = &random;
    Log::state_ = &log;
    HandleRegistry::state_ = &handles;
}

RunState::~RunState() {
    // Time returns to its defaults object, which the constructor's assert expects before the next
    // run; the facades set to null below have no run state until then.
    Time::state_ = &Time::defaults_;
    Screen::state_ = &Screen::defaults_;
    Application::state_ = nullptr;
    Layers::state_ = nullptr;
    Random::state_ = nullptr;
    Log::state_ = nullptr;
    HandleRegistry::state_ = nullptr;
}

// Runs as the initializer of run_, before the constructor body sets current_, so a non-null
// current_ here means an earlier engine.
RunState* Engine::StartRun() {
    // The static facades read one run's state; a second engine would take them over and leave the
    // first engine's systems, scenes and handles on state it frees. Stop before anything is made.
    if (current_) {
        std::fprintf(stderr, "engine: a second Engine while one exists; make one engine at a time\n");
        std::abort();
    }
    return new RunState;
}
// Defined here, where RunState is complete; Engine.h only forward-declares it.
void Engine::EndRun::operator()(RunState* run) const { delete run; }

}  // namespace engine
