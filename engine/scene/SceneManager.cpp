#include "engine/scene/SceneManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Preload.h"
#include "engine/core/Scene.h"
#include "engine/core/Status.h"
#include "engine/core/Time.h"
#include "engine/json/JsonValue.h"
#include "engine/scene/SceneCompose.h"
#include "engine/scene/SceneLoader.h"

#include <algorithm>
#include <chrono>
#include <future>

namespace engine {

namespace {

// Where each part of a background load ends on the progress scale; activation takes it from 0.9
// to 1. Shares after the game scene's times: reading its fields makes the sounds and is most of
// the work, parsing about a tenth, the meshes little; the navigation mesh keeps a tenth.
constexpr float kParsed = 0.1f, kBuilt = 0.75f, kPreloaded = 0.8f, kPrepared = 0.9f;
}  // namespace

struct SceneLoadOperation::Work {
    // Read and parsed on a worker thread, which touches nothing but its own result: the work may
    // be dropped (with the engine) while the worker still runs, and the future's end joins it.
    std::future<Result<Value>> read;
    Value parsed;
    enum class Stage { Reading, Building, Preloading, Preparing, Ready } stage = Stage::Reading;
    std::unique_ptr<Scene> scene;
    std::unique_ptr<SceneLoader> loader;
    size_t nextPreparer = 0;
    uint64_t readyFrame = 0;
};

SceneManager::~SceneManager() = default;

// A function-local static, made on first use, so preparers can be registered before a SceneManager
// exists.
std::vector<SceneManager::FindPreparer>& SceneManager::Preparers() {
    static std::vector<FindPreparer> preparers;
    return preparers;
}

void SceneManager::AddPreparer(FindPreparer find) {
    // Adding the same system again gives the same function pointer and is dropped, so a preparer
    // runs once per load.
    if (std::find(Preparers().begin(), Preparers().end(), find) == Preparers().end()) Preparers().push_back(find);
}

namespace {
Status NoSuchScene(int index) {
    Status failed = Status::Failure("no scene with build index " + std::to_string(index));
    Log::Error("scene", failed.Message());
    return failed;
}

Status LoggedFailure(std::string error) {
    Log::Error("scene", error);
    return Status::Failure(std::move(error));
}
}  // namespace

Status SceneManager::LoadScene(int index) {
    if (index < 0 || size_t(index) >= buildList_.size()) return NoSuchScene(index);
    pendingIndex_ = index;
    return Status::Success();
}

int SceneManager::ActiveSceneIndex() const { return Engine::Get().ActiveScene().BuildIndex(); }

Status SceneManager::LoadSceneNow(int index) {
    if (index < 0 || size_t(index) >= buildList_.size()) return NoSuchScene(index);
    const std::string& file = buildList_[size_t(index)];
    Result<Value> document = ReadSceneDocument(file);
    if (!document) return LoggedFailure(document.Message());
    auto scene = std::make_unique<Scene>(file, index);
    SceneLoader loader(*scene, file);
    if (Status built = loader.Build(*document); !built) return LoggedFailure(built.Message());
    Engine::Get().ReplaceActiveScene(std::move(scene));
    loader.Activate();
    return Status::Success();
}

std::shared_ptr<SceneLoadOperation> SceneManager::LoadSceneAsync(int index) {
    auto op = std::make_shared<SceneLoadOperation>();
    op->buildIndex_ = index;
    op->work_ = std::make_shared<SceneLoadOperation::Work>();
    if (index < 0 || size_t(index) >= buildList_.size()) {
        op->status_ = NoSuchScene(index);
        return op;
    }
    std::string file = buildList_[size_t(index)];
    op->work_->read = std::async(std::launch::async, [file] { return ReadSceneDocument(file); });
    loads_.push_back(op);
    return op;
}

bool SceneManager::StepAsync(SceneLoadOperation& op) {
    using Stage = SceneLoadOperation::Work::Stage;
    auto& w = *op.work_;
    auto fail = [&](const std::string& error) {
        op.status_ = LoggedFailure(error);
        w.loader.reset();
        w.scene.reset();
        return false;
    };
    auto rise = [&](float from, float to, float share) { op.progress_ = std::max(op.progress_, from + (to - from) * share); };
    switch (w.stage) {
        case Stage::Reading: {
            if (loadStepsPerFrame > 0) w.read.wait();
            else if (w.read.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
            Result<Value> read = w.read.get();
            if (!read) return fail(read.Message());
            w.parsed = std::move(read).Get();
            const std::string& file = buildList_[size_t(op.buildIndex_)];
            w.scene = std::make_unique<Scene>(file, op.buildIndex_);
            w.loader = std::make_unique<SceneLoader>(*w.scene, file);
            if (Status begun = w.loader->Begin(w.parsed); !begun) return fail(begun.Message());
            w.stage = Stage::Building;
            op.progress_ = kParsed;
            return true;
        }
        case Stage::Building: {
            const Status step = w.loader->Step();
            if (step.IsFailed()) return fail(step.Message());
            rise(kParsed, kBuilt, w.loader->BuildProgress());
            if (step.IsOk()) {
                w.parsed = Value();  // the objects hold what they need
                w.stage = Stage::Preloading;
            }
            return true;
        }
        case Stage::Preloading:
            if (!w.loader->PreloadStep()) w.stage = Stage::Preparing;
            rise(kBuilt, kPreloaded, w.loader->PreloadProgress());
            return true;
        case Stage::Preparing: {
            const auto& preparers = Preparers();
            if (w.nextPreparer < preparers.size()) {
                if (ScenePreparer* preparer = preparers[w.nextPreparer]()) preparer->PrepareScene(*w.loader->Staging());
                ++w.nextPreparer;
            }
            if (w.nextPreparer < preparers.size()) {
                rise(kPreloaded, kPrepared, float(w.nextPreparer) / float(preparers.size()));
                return true;
            }
            w.stage = Stage::Ready;
            w.readyFrame = Time::FrameCount();
            op.progress_ = kPrepared;
            return false;
        }
        case Stage::Ready:
            // The next frame's routines see 0.9 before the end of that frame: a loading bar is
            // drawn full once, and the scene changes the frame after.
            if (!op.allowSceneActivation || Time::FrameCount() <= w.readyFrame + 1) return false;
            Engine::Get().ReplaceActiveScene(std::move(w.scene));
            w.loader->Activate();
            w.loader.reset();
            op.progress_ = 1.0f;
            op.status_ = Status::Success();
            return false;
    }
    return false;
}

void SceneManager::OnPhase(FramePhase phase, float) {
    if (phase != FramePhase::EndOfFrame) return;
    if (pendingIndex_ >= 0) {
        int index = pendingIndex_;
        pendingIndex_ = -1;
        (void)LoadSceneNow(index);  // a failure is logged there; the current scene stays
    }
    if (loads_.empty()) return;  // the usual frame: no clock read
    using Clock = std::chrono::steady_clock;
    const Clock::time_point until = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(loadSecondsPerFrame));
    for (size_t i = 0; i < loads_.size(); ++i) {
        auto op = loads_[i];
        for (int steps = 1; !op->IsDone() && StepAsync(*op); ++steps)
            if (loadStepsPerFrame > 0 ? steps >= loadStepsPerFrame : Clock::now() >= until) break;
    }
    std::erase_if(loads_, [](const auto& op) { return op->IsDone(); });
}

}  // namespace engine
