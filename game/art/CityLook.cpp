#include "game/art/CityLook.h"

#include "engine/camera/Camera.h"
#include "engine/render/Light.h"
// The renderer's settings only: nothing of GL is called, so the game still links without it.
#include "engine/render/Renderer.h"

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
    if (engine::Renderer* renderer = engine::Renderer::Find()) {
        renderer->settings.skyHorizon = horizon;
        renderer->settings.ambientSky = ambientSky;
        renderer->settings.ambientGround = ambientGround;
    }
}

}  // namespace game
