#pragma once
// Settings of the picture that are not any one object's: the shadow distance, fog and the sky.
// Each run's renderer holds its own (Renderer::settings) and reads them each frame.

#include <glm/vec3.hpp>

namespace engine {

struct RenderSettings {
    /// Shadows are drawn up to this distance from the camera; the shadow map covers no more.
    float shadowDistance = 25;
    /// Linear fog between these distances from the camera, towards the sky's horizon colour.
    float fogStart = 30, fogEnd = 160;
    bool fog = true;
    /// The sky: the camera's background colour overhead, this colour at the horizon.
    glm::vec3 skyHorizon{0.74f, 0.8f, 0.86f};
    /// Ambient light from above and from below (the ground's bounce).
    glm::vec3 ambientSky{0.42f, 0.46f, 0.52f}, ambientGround{0.24f, 0.22f, 0.2f};
    /// The 3D view is drawn at this fraction of the screen's width and height (0.25..1) and
    /// scaled up to it; the interface is always drawn at the screen's own resolution.
    float renderScale = 1;
};

/// The settings of the renderer that draws this run, or null when nothing draws (a headless run).
/// The renderer sets it; a scene component that only sets a value reaches it here, without
/// linking the renderer.
inline RenderSettings*& DrawingRenderSettings() {
    static RenderSettings* drawing = nullptr;
    return drawing;
}

}  // namespace engine
