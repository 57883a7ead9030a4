#pragma once
// A directional light: it shines along its object's +Z. The renderer lights the scene with the
// first live light it finds and casts shadows from it when `shadows` says so.

#include "engine/core/Component.h"
#include "engine/mesh/Visibles.h"

#include <glm/vec4.hpp>

namespace engine {

class Light final : public Component {
public:
    enum class Shadows { None = 0, Hard = 1 };

    glm::vec4 color{1, 0.96f, 0.9f, 1};
    float intensity = 1;
    Shadows shadows = Shadows::Hard;
    /// How dark a full shadow is: 0 leaves the light on, 1 leaves only the ambient light.
    float shadowStrength = 0.8f;

    void OnEnable() override { Visibles::Join(Visible::Light, *this, visibleSlot_); }
    void OnDisable() override { Visibles::Leave(Visible::Light, visibleSlot_); }

    static void Fields(FieldTable<Light>& t) {
        t.Add("color", &Light::color).Add("intensity", &Light::intensity).Add("shadows", &Light::shadows)
            .Add("shadowStrength", &Light::shadowStrength);
    }

private:
    ListSlot visibleSlot_;
};

}  // namespace engine
