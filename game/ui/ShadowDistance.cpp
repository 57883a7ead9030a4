#include "game/ui/ShadowDistance.h"

// The renderer's settings only: nothing of GL is called, so the game still links without it.
#include "engine/render/Renderer.h"

namespace game {

void ShadowDistance::Awake() {
    if (engine::Renderer* renderer = engine::Renderer::Find()) renderer->settings.shadowDistance = shadowDistance;
}

}  // namespace game
