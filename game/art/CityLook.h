#pragma once
// The light and sky of a city's map. When the map is switched on (the play flow shows one map at a
// time), the sun takes the map's colour and strength, the main camera's background (the sky
// overhead) its sky, and the renderer its horizon and ambient light. A run without a renderer
// (headless) still sets the sun and the camera.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace game {

class CityLook : public engine::Component {
public:
    /// The object holding the scene's light; the camera holding the picture's background.
    engine::Handle<engine::GameObject> sun, camera;
    glm::vec4 lightColor{1, 0.96f, 0.9f, 1};
    float lightIntensity = 1;
    glm::vec4 sky{0.55f, 0.7f, 0.85f, 1};
    glm::vec3 horizon{0.74f, 0.8f, 0.86f};
    glm::vec3 ambientSky{0.42f, 0.46f, 0.52f}, ambientGround{0.24f, 0.22f, 0.2f};

    static void Fields(engine::FieldTable<CityLook>& t) {
        t.Add("sun", &CityLook::sun)
            .Add("camera", &CityLook::camera)
            .Add("lightColor", &CityLook::lightColor)
            .Add("lightIntensity", &CityLook::lightIntensity)
            .Add("sky", &CityLook::sky)
            .Add("horizon", &CityLook::horizon)
            .Add("ambientSky", &CityLook::ambientSky)
            .Add("ambientGround", &CityLook::ambientGround);
    }

    void OnEnable() override;
};

}  // namespace game
