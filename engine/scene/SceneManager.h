#pragma once
// Scenes by build index, loaded at once (at the end of the frame) or in the background with
// progress: 0.1 once the file is read and parsed on a worker thread, 0.9 once its objects are
// built (inactive), 1 after activation.
// Objects kept with DontDestroyOnLoad survive; everything else of the old scene is destroyed.

#include "engine/core/Engine.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class SceneLoader;

/// A background load. Holds at 0.9 until `allowSceneActivation` is true.
class SceneLoadOperation {
public:
    float Progress() const { return progress_; }
    bool IsDone() const { return done_; }
    bool Failed() const { return failed_; }
    const std::string& Error() const { return error_; }
    bool allowSceneActivation = true;

private:
    friend class SceneManager;
    struct Work;
    std::shared_ptr<Work> work_;
    float progress_ = 0;
    bool done_ = false, failed_ = false;
    std::string error_;
    int buildIndex_ = -1;
};

class SceneManager final : public EngineSystem {
public:
    static SceneManager& Get() { return Engine::Get().GetSystem<SceneManager>(); }

    /// The scene files by build index.
    void SetBuildList(std::vector<std::string> files) { buildList_ = std::move(files); }
    const std::vector<std::string>& BuildList() const { return buildList_; }

    /// Replaces the active scene with scene `index` at the end of this frame. False and a log line
    /// when the build list has no such scene; nothing changes then.
    bool LoadScene(int index);
    /// Replaces the active scene now (used at start-up and by tests). False and a log line on error.
    bool LoadSceneNow(int index);
    std::shared_ptr<SceneLoadOperation> LoadSceneAsync(int index);
    int ActiveSceneIndex() const;

    void OnPhase(FramePhase phase, float dt) override;
    ~SceneManager() override;

private:
    void StepAsync(SceneLoadOperation& op);
    std::vector<std::string> buildList_;
    int pendingIndex_ = -1;
    std::vector<std::shared_ptr<SceneLoadOperation>> loads_;
};

}  // namespace engine
