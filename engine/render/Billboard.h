#pragma once
// A camera-facing quad at the object's position: muzzle flashes, impacts, dust, explosions. Drawn
// unlit after the opaque scene, additive or blended, without writing depth.

#include "engine/core/Component.h"
#include "engine/mesh/Visibles.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace engine {

class Billboard final : public Component {
public:
    glm::vec4 color{1, 0.8f, 0.4f, 1};
    /// Width and height in metres, times the object's largest scale axis.
    glm::vec2 size{1, 1};
    /// Added to what is behind (light); false blends with alpha (smoke, dust).
    bool additive = true;

    void OnEnable() override { Visibles::Join(Visible::Billboard, *this, visibleSlot_); }
    void OnDisable() override { Visibles::Leave(Visible::Billboard, visibleSlot_); }

    static void Fields(FieldTable<Billboard>& t) {
        t.Add("color", &Billboard::color).Add("size", &Billboard::size).Add("additive", &Billboard::additive);
    }

private:
    ListSlot visibleSlot_;
};

}  // namespace engine
