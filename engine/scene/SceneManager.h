#pragma once
// Scenes by build index, loaded at once (at the end of the frame) or in the background with
// progress. A background load reads and parses the file on a worker thread, then, a few steps a
// frame on the main thread: builds the objects (inactive, under a staging object), reads their
// fields, preloads their components (Preload.h: the meshes and sounds they use) and lets the
// scene preparers get ready (the navigation mesh). Progress rises through that work to 0.9 and
// stands there for one whole frame (a loading bar is drawn full), or longer while activation is
// held back; activation brings it to 1.
// Objects kept with DontDestroyOnLoad survive; everything else of the old scene is destroyed.

#include "engine/core/Engine.h"
#include "engine/core/Status.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class ScenePreparer;
class SceneLoader;

/// A background load. Holds at 0.9 until `allowSceneActivation` is true.
class SceneLoadOperation {
public:
    float Progress() const { return progress_; }
    /// In progress until the scene is active (ok) or the load has failed, with the error named.
    const Status& GetStatus() const { return status_; }
    bool IsDone() const { return !status_.IsInProgress(); }
    bool allowSceneActivation = true;

private:
    friend class SceneManager;
    struct Work;
    std::shared_ptr<Work> work_;
    float progress_ = 0;
    Status status_ = Status::Pending();
    int buildIndex_ = -1;
};

class SceneManager final : public EngineSystem {
public:
    static SceneManager& Get() { return Engine::Get().GetSystem<SceneManager>(); }

    /// The scene files by build index.
    void SetBuildList(std::vector<std::string> files) { buildList_ = std::move(files); }
    const std::vector<std::string>& BuildList() const { return buildList_; }

    /// Replaces the active scene with scene `index` at the end of this frame. Failed, with a log
    /// line, when the build list has no such scene; nothing changes then.
    Status LoadScene(int index);
    /// Replaces the active scene now (used at start-up and by tests). Failed, with a log line, when
    /// the file cannot be read or built. Nothing is preloaded: the objects make what they use when they wake.
    Status LoadSceneNow(int index);
    /// Starts loading scene `index` in the background; it replaces the active scene at the end of
    /// the frame its work is done in, or later when activation is held back. A file that cannot
    /// be read or built ends the operation failed, with the error named, and the scene unchanged.
    std::shared_ptr<SceneLoadOperation> LoadSceneAsync(int index);
    int ActiveSceneIndex() const;

    /// How much of a background load a frame does: steps until `loadSecondsPerFrame` of real time
    /// have gone (at least one step), or, when `loadStepsPerFrame` is above 0, that many steps and
    /// a wait for the worker's parse: the same frames on every run (headless replays, tests).
    double loadSecondsPerFrame = 0.008;
    int loadStepsPerFrame = 0;

    /// Adds system T, a ScenePreparer, to those a background load lets get ready before it
    /// activates its scene (in the order added). Called with the engine's registrations.
    template <class T>
    static void AddScenePreparer() {
        AddPreparer([]() -> ScenePreparer* { return Engine::Get().FindSystem<T>(); });
    }

    void OnPhase(FramePhase phase, float dt) override;
    ~SceneManager() override;

private:
    using FindPreparer = ScenePreparer* (*)();
    static void AddPreparer(FindPreparer find);
    static std::vector<FindPreparer>& Preparers();
    /// One step of `op`'s work; false when it can go no further this frame.
    bool StepAsync(SceneLoadOperation& op);
    std::vector<std::string> buildList_;
    int pendingIndex_ = -1;
    std::vector<std::shared_ptr<SceneLoadOperation>> loads_;
};

}  // namespace engine
