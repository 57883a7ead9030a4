#pragma once
// The outline highlight drawn around an object's meshes or an element; on while the component is
// enabled. The renderer reads it.

#include "engine/core/Component.h"

#include <glm/vec4.hpp>

namespace engine {

class Outline final : public Component {
public:
    glm::vec4 outlineColor{1, 1, 0, 1};
    /// Width in pixels.
    float outlineWidth = 4;

    static void Fields(FieldTable<Outline>& t) {
        t.Add("outlineColor", &Outline::outlineColor).Add("outlineWidth", &Outline::outlineWidth);
    }
};

}  // namespace engine
