#include "game/art/CityLook.h"

#include "engine/camera/Camera.h"
#include "engine/render/Light.h"
// The drawing renderer's settings only: nothing of the renderer is called, so the game links without it.
#include "engine/render/RenderSettings.h"

namespace game {

void CityLook::OnEnable() {
    if (sun) {
        if (auto* light = sun->GetComponent<engine::Light>()) {
            light->color = lightColor;
            light->intensity = lightIntensity;
        }
    }
    if (camera) {
        if (auto* view = camera->GetComponent<engine::Camera>()) view->backgroundColor = sky;
    }
    if (engine::RenderSettings* settings = engine::DrawingRenderSettings()) {
        settings->skyHorizon = horizon;
        settings->ambientSky = ambientSky;
        settings->ambientGround = ambientGround;
    }
}

}  // namespace game
