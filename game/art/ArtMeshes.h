#pragma once
// The game's models, made in code and registered in the engine's mesh library by name, with the
// colour each is painted in. A piece of art ("cover/car") is one or more layers: the first layer's
// mesh has the piece's name, the others add a dot and a part ("cover/car.glass"), each layer one
// material colour. Every mesh stands on y = 0 (props, cover, scenery) or, for weapons, has its
// grip at the origin and its muzzle along +Z. Character body parts hang from their joint.
//
//   weapon/  hand_gun shotgun m4 uzi bazooka
//   cover/   wall car barrier sandbags        crate/ ammo explosive        glass/ pane
//   city1/   the first city (downtown, warm brick and sandstone): tower shop road sidewalk lamp hydrant
//   city2/   the second city (harbour, cold steel and rust): warehouse apartment road sidewalk container barrel
//   character/  hips spine chest neck head upper_arm lower_arm hand upper_leg lower_leg foot

#include <glm/vec4.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace game {

struct ArtLayer {
    std::string mesh;
    glm::vec4 color;
};

class ArtMeshes {
public:
    /// The layers of a piece, first the piece's own mesh; empty when there is no such piece.
    static const std::vector<ArtLayer>& Layers(std::string_view piece);
    /// Every piece's name, in table order (character parts are not pieces: CharacterModel paints them).
    static std::vector<std::string> Pieces();
    /// Names of every mesh this file makes (pieces' layers and the character's parts).
    static std::vector<std::string> MeshNames();
};

/// Registers every mesh in engine::MeshLibrary; each is made the first time its name is asked for.
void RegisterArtMeshes();

}  // namespace game
