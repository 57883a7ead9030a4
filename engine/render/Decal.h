#pragma once
// A mark on a surface: a bullet hole, a scorch mark. The object stands on the surface with its +Z
// pointing into it (the way the shot went), so a hit's point and the inverse of its normal place
// it. The renderer draws a quad across the object's X and Y after the opaque scene, lit like the
// surface under it (light, shadow, ambient, fog), alpha-blended over it and pulled towards the
// camera by a depth offset, so it neither fights the surface nor shows through what is in front.

#include "engine/core/Component.h"
#include "engine/mesh/Visibles.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <string>

namespace engine {

class Decal final : public Component {
public:
    /// Multiplies the sprite; alpha fades the whole mark.
    glm::vec4 color{0.08f, 0.07f, 0.06f, 1};
    /// Width and height in metres, times the object's X and Y scale.
    glm::vec2 size{0.2f, 0.2f};
    /// A sprite of the SpriteLibrary whose alpha shapes the mark; empty draws a soft round spot.
    std::string sprite;

    void OnEnable() override { Visibles::Join(Visible::Decal, *this, visibleSlot_); }
    void OnDisable() override { Visibles::Leave(Visible::Decal, visibleSlot_); }

    static void Fields(FieldTable<Decal>& t) {
        t.Add("color", &Decal::color).Add("size", &Decal::size).Add("sprite", &Decal::sprite);
    }

private:
    ListSlot visibleSlot_;
};

}  // namespace engine
