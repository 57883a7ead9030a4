#pragma once
// Scene 0: loads the game scene in the background and fills its bar with the progress. A game
// scene that cannot be loaded is named on the screen, and the game stops there.

#include "engine/core/Component.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <string>

namespace game {

class LoadingScene : public engine::Component {
public:
    engine::Handle<engine::Image> loadingBar;
    /// The caption under the title ("LOADING"); it says the load failed when it does.
    engine::Handle<engine::Text> caption;
    /// Empty while the load goes on; the reason when it fails.
    engine::Handle<engine::Text> message;

    void Start() override;

    static void Fields(engine::FieldTable<LoadingScene>& t) {
        t.Add("loadingBar", &LoadingScene::loadingBar).Add("caption", &LoadingScene::caption).Add("message", &LoadingScene::message);
    }

    /// `text` broken into lines of at most `width` characters, at spaces where it has them.
    static std::string BreakLines(const std::string& text, size_t width);

private:
    engine::Routine LoadAsynchronously();
    void ShowFailure(const std::string& reason);
};

}  // namespace game
