/*
 * Holds an engine pause keyed by this component while it is enabled, and releases it on disable
 * and on destruction.
 */
#include "game/ui/PauseGame.h"

#include "engine/core/Engine.h"

namespace game {

void PauseGame::OnEnable() { engine::Engine::Get().Pause(this, true); }

void PauseGame::OnDisable() {
    if (engine::Engine::Exists()) engine::Engine::Get().Pause(this, false);
}

void PauseGame::OnDestroy() {
    if (engine::Engine::Exists()) engine::Engine::Get().Pause(this, false);
}

}  // namespace game
