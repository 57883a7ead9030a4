#include "game/progression/LoadingScene.h"

#include "engine/scene/SceneManager.h"

#include <algorithm>

namespace game {

namespace {
constexpr int kGameScene = 1;
/// The load's progress stops at 0.9 until the scene is activated: the bar is full there.
constexpr float kLoadedProgress = 0.9f;
}  // namespace

void LoadingScene::Start() { StartRoutine(LoadAsynchronously(), "LoadAsynchronously"); }

engine::Routine LoadingScene::LoadAsynchronously() {
    const std::shared_ptr<engine::SceneLoadOperation> operation = engine::SceneManager::Get().LoadSceneAsync(kGameScene);
    // Ends when the game scene replaces this one (which stops it) or when the load fails.
    while (!operation->IsDone()) {
        if (engine::Image* bar = loadingBar.Get()) bar->SetFillAmount(std::clamp(operation->Progress() / kLoadedProgress, 0.0f, 1.0f));
        co_await engine::NextFrame{};
    }
}

}  // namespace game
