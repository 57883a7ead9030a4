#include "engine/scene/SceneManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/scene/JsonValue.h"
#include "engine/scene/SceneLoader.h"

#include <future>

namespace engine {

namespace {
struct ReadResult {
    Value document;
    std::string error;
};
}  // namespace

struct SceneLoadOperation::Work {
    // Read and parsed on a worker thread, which touches nothing but its own result: the work may
    // be dropped (with the engine) while the worker still runs, and the future's end joins it.
    std::future<ReadResult> read;
    Value parsed;
    bool haveDocument = false;
    std::unique_ptr<Scene> scene;
    std::unique_ptr<SceneLoader> loader;
    bool built = false;
};

SceneManager::~SceneManager() = default;

bool SceneManager::LoadScene(int index) {
    if (index < 0 || size_t(index) >= buildList_.size()) {
        Log::Error("scene", "no scene with build index " + std::to_string(index));
        return false;
    }
    pendingIndex_ = index;
    return true;
}

int SceneManager::ActiveSceneIndex() const { return Engine::Get().ActiveScene().BuildIndex(); }

bool SceneManager::LoadSceneNow(int index) {
    if (index < 0 || size_t(index) >= buildList_.size()) {
        Log::Error("scene", "no scene with build index " + std::to_string(index));
        return false;
    }
    const std::string& file = buildList_[size_t(index)];
    std::string text, error;
    if (!ReadTextFile(file, text, error)) {
        Log::Error("scene", error);
        return false;
    }
    Value document = ParseJson(text, error);
    if (!error.empty()) {
        Log::Error("scene", file + ": " + error);
        return false;
    }
    auto scene = std::make_unique<Scene>(file, index);
    SceneLoader loader(*scene, file);
    if (!loader.Build(document, error)) {
        Log::Error("scene", error);
        return false;
    }
    Engine::Get().ReplaceActiveScene(std::move(scene));
    loader.Activate();
    return true;
}

std::shared_ptr<SceneLoadOperation> SceneManager::LoadSceneAsync(int index) {
    auto op = std::make_shared<SceneLoadOperation>();
    op->buildIndex_ = index;
    op->work_ = std::make_shared<SceneLoadOperation::Work>();
    if (index < 0 || size_t(index) >= buildList_.size()) {
        op->failed_ = op->done_ = true;
        op->error_ = "no scene with build index " + std::to_string(index);
        Log::Error("scene", op->error_);
        return op;
    }
    std::string file = buildList_[size_t(index)];
    op->work_->read = std::async(std::launch::async, [file] {
        ReadResult result;
        std::string text;
        if (!ReadTextFile(file, text, result.error)) return result;
        result.document = ParseJson(text, result.error);
        if (!result.error.empty()) result.error = file + ": " + result.error;
        return result;
    });
    loads_.push_back(op);
    return op;
}

void SceneManager::StepAsync(SceneLoadOperation& op) {
    auto& w = *op.work_;
    const std::string& file = buildList_[size_t(op.buildIndex_)];
    auto fail = [&](const std::string& error) {
        op.failed_ = op.done_ = true;
        op.error_ = error;
        Log::Error("scene", error);
    };
    if (!w.haveDocument) {
        if (w.read.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
        ReadResult result = w.read.get();
        w.haveDocument = true;
        if (!result.error.empty()) return fail(result.error);
        w.parsed = std::move(result.document);
        op.progress_ = 0.1f;
        return;
    }
    if (!w.built) {
        w.scene = std::make_unique<Scene>(file, op.buildIndex_);
        w.loader = std::make_unique<SceneLoader>(*w.scene, file);
        std::string error;
        if (!w.loader->Build(w.parsed, error)) return fail(error);
        w.built = true;
        op.progress_ = 0.9f;
        return;
    }
    if (!op.allowSceneActivation) return;
    Engine::Get().ReplaceActiveScene(std::move(w.scene));
    w.loader->Activate();
    w.loader.reset();
    op.progress_ = 1.0f;
    op.done_ = true;
}

void SceneManager::OnPhase(FramePhase phase, float) {
    if (phase != FramePhase::EndOfFrame) return;
    if (pendingIndex_ >= 0) {
        int index = pendingIndex_;
        pendingIndex_ = -1;
        LoadSceneNow(index);
    }
    for (size_t i = 0; i < loads_.size(); ++i) {
        auto op = loads_[i];
        if (!op->done_) StepAsync(*op);
    }
    std::erase_if(loads_, [](const auto& op) { return op->done_; });
}

}  // namespace engine
