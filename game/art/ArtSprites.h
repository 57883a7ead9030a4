#pragma once
// The HUD's icons, drawn in code and registered in the engine's sprite library by name. Shapes
// are signed distance fields sampled once per pixel, so edges are anti-aliased; icons have a
// dark outline so they read over the street. White sprites ("ui/bar", "ui/ring") are tinted by
// the Image's colour and made for filled images (a bar, a radial timer). Decal sprites are marks
// the game leaves on walls (engine::Decal).
//
//   icon/heart icon/hand_gun icon/shotgun icon/m4 icon/uzi icon/bazooka icon/ammo icon/aim
//   icon/zoom icon/reload icon/enemy icon/warning icon/finger icon/arrow ui/bar ui/ring ui/glow
//   decal/bullet_hole

#include <string>
#include <vector>

namespace game {

class ArtSprites {
public:
    struct Info {
        std::string name;
        int width, height;
    };
    /// Every sprite with its size, in table order.
    static std::vector<Info> List();
};

/// Registers every sprite in engine::SpriteLibrary; each is drawn the first time it is asked for.
void RegisterArtSprites();

}  // namespace game
