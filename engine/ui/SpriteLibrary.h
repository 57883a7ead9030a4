#pragma once
// Pictures made in code, by name: the interface's icons. An Image names its sprite; the renderer
// asks the library for the pixels once and keeps the texture.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct Sprite {
    int width = 0;
    int height = 0;
    /// width × height RGBA pixels, 8 bits a channel, straight alpha, the bottom row first.
    std::vector<uint8_t> rgba;
};

class SpriteLibrary {
public:
    using Generator = std::function<Sprite()>;
    /// Registers how to make the sprite `name`; a second generator for a name replaces the first.
    static void AddGenerator(std::string name, Generator make);
    /// The sprite `name`, made on first use and kept; null when no generator has that name.
    static std::shared_ptr<const Sprite> Get(std::string_view name);
    static bool Has(std::string_view name);
    /// Every registered name, in name order.
    static std::vector<std::string> Names();
};

}  // namespace engine
