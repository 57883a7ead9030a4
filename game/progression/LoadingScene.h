#pragma once
// Scene 0: loads the game scene in the background and fills its bar with the progress.

#include "engine/core/Component.h"
#include "engine/ui/Image.h"

namespace game {

class LoadingScene : public engine::Component {
public:
    engine::Handle<engine::Image> loadingBar;

    void Start() override;

    static void Fields(engine::FieldTable<LoadingScene>& t) { t.Add("loadingBar", &LoadingScene::loadingBar); }

private:
    engine::Routine LoadAsynchronously();
};

}  // namespace game
