#pragma once
// Shows a piece of the game's art on its object: the piece's first layer on the object itself
// (MeshFilter + MeshRenderer, added when missing), each further layer on a child named after it
// ("glass" for "cover/car.glass"). Colours come from the art table times `tint`, and are set when
// the object wakes; a copied object reuses the children it already has.

#include "engine/core/Component.h"

#include <glm/vec4.hpp>

#include <string>

namespace game {

class ArtPiece : public engine::Component {
public:
    /// A piece of ArtMeshes ("cover/car", "city1/tower").
    std::string piece;
    /// Multiplies every layer's colour (alpha included).
    glm::vec4 tint{1, 1, 1, 1};

    static void Fields(engine::FieldTable<ArtPiece>& t) { t.Add("piece", &ArtPiece::piece).Add("tint", &ArtPiece::tint); }

    void Awake() override;
};

}  // namespace game
