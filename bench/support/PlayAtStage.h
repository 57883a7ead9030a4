#pragma once
// The benches' common start of a fight: the game scene loaded, a record stored at a stage with the
// tutorial and the hints behind it (no tutorial, no pause at the first warning), and Start pressed.

#include "engine/core/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "game/progression/Intro.h"
#include "game/progression/SaveManager.h"

#include <string>

namespace bench {

/// Loads `content`/scenes/game.json, runs `frame` twice (the scene's first frames), stores the
/// record at `stage` and presses the title's Start. Empty when play is under way, else why not.
template <class Frame>
std::string StartPlayAtStage(const std::string& content, int stage, Frame&& frame) {
    engine::SceneManager& scenes = engine::SceneManager::Get();
    scenes.SetBuildList({content + "/scenes/game.json"});
    if (!scenes.LoadSceneNow(0)) return "the game scene did not load";
    frame();
    frame();
    game::SaveManager* save = game::SaveManager::instance.Get();
    engine::GameObject* intro = engine::GameObject::Find("/Intro");
    game::Intro* title = intro ? intro->GetComponent<game::Intro>() : nullptr;
    if (!save || !title) return "the game scene has no save manager or title";
    save->stage = stage;
    save->completeTutorial = true;
    save->showEnemyTargetIcon = true;
    save->touchUp = true;
    save->Save();
    title->OnStartButton();
    return {};
}

}  // namespace bench
