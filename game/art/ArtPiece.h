#pragma once
// Shows a piece of the game's art on its object: the piece's first layer on the object itself
// (MeshFilter + MeshRenderer, added when missing), each further layer on a child named after it
// ("glass" for "cover/car.glass"). Colours come from the art table times `tint`, and are set when
// the object wakes (or ahead of it, when a background load preloads it); a copied object reuses
// the children it already has.

#include "engine/core/Component.h"
#include "engine/core/Preload.h"

#include <glm/vec4.hpp>

#include <string>

namespace game {

class ArtPiece : public engine::Component, public engine::Preloadable {
public:
    /// A piece of ArtMeshes ("cover/car", "city1/tower").
    std::string piece;
    /// Multiplies every layer's colour (alpha included).
    glm::vec4 tint{1, 1, 1, 1};

    static void Fields(engine::FieldTable<ArtPiece>& t) { t.Add("piece", &ArtPiece::piece).Add("tint", &ArtPiece::tint); }

    /// Makes the meshes and puts them on the object: the navigation mesh built ahead of a scene
    /// then sees the art as it will stand.
    void Preload() override;
    void Awake() override;

private:
    void ShowLayers();
    bool shown_ = false;
};

}  // namespace game
