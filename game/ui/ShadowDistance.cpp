#include "game/ui/ShadowDistance.h"

// The renderer's settings only: nothing of the renderer is called, so the game links without it.
#include "engine/render/RenderSettings.h"

namespace game {

void ShadowDistance::Awake() {
    if (engine::RenderSettings* settings = engine::DrawingRenderSettings()) settings->shadowDistance = shadowDistance;
}

}  // namespace game
