#include "game/progression/LoadingScene.h"

#include "engine/core/Application.h"
#include "engine/scene/SceneManager.h"

#include <algorithm>

namespace game {

namespace {
constexpr int kGameScene = 1;
/// The load's progress stops at 0.9 until the scene is activated: the bar is full there.
constexpr float kLoadedProgress = 0.9f;
/// What the failure's lines fit in on the loading screen's message.
constexpr size_t kMessageWidth = 64;
const glm::vec4 kFailureColor{1, 0.36f, 0.3f, 1};
}  // namespace

void LoadingScene::Start() { StartRoutine(LoadAsynchronously(), "LoadAsynchronously"); }

engine::Routine LoadingScene::LoadAsynchronously() {
    const std::shared_ptr<engine::SceneLoadOperation> operation = engine::SceneManager::Get().LoadSceneAsync(kGameScene);
    // Ends when the game scene replaces this one (which stops it) or when the load fails.
    while (!operation->IsDone()) {
        if (engine::Image* bar = loadingBar.Get()) bar->SetFillAmount(std::clamp(operation->Progress() / kLoadedProgress, 0.0f, 1.0f));
        co_await engine::NextFrame{};
    }
    if (operation->GetStatus().IsFailed()) ShowFailure(operation->GetStatus().Message());
}

void LoadingScene::ShowFailure(const std::string& reason) {
    if (engine::Text* text = caption.Get()) {
        text->SetText("LOADING FAILED");
        text->color = kFailureColor;
    }
    if (engine::Text* text = message.Get()) {
        text->SetText(BreakLines(reason, kMessageWidth));
        text->gameObject().SetActive(true);
    }
    if (engine::Image* bar = loadingBar.Get()) bar->color = kFailureColor;
    engine::Application::Fail("the game scene did not load: " + reason);
}

std::string LoadingScene::BreakLines(const std::string& text, size_t width) {
    std::string out;
    size_t used = 0;  // characters on the last line
    for (size_t i = 0; i <= text.size();) {
        const size_t space = std::min(text.find(' ', i), text.size());
        std::string_view word(text.data() + i, space - i);
        i = space + 1;
        if (word.empty()) continue;
        if (used > 0 && used + 1 + word.size() > width) {
            out += '\n';
            used = 0;
        } else if (used > 0) {
            out += ' ';
            ++used;
        }
        // A word longer than a line (a long path) is cut where the line ends.
        while (word.size() > width) {
            out.append(word.substr(0, width)).append(1, '\n');
            word.remove_prefix(width);
        }
        out.append(word);
        used += word.size();
    }
    return out;
}

}  // namespace game
