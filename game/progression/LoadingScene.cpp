#include "game/progression/LoadingScene.h"

namespace game {

void LoadingScene::Start() {}

engine::Routine LoadingScene::LoadAsynchronously() { co_return; }

}  // namespace game
