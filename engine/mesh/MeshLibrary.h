#pragma once
// Meshes made in code, by name: what a MeshFilter's `primitive` names ("Cube", and the game's art).

#include "engine/mesh/Mesh.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class MeshLibrary {
public:
    using Generator = std::function<std::shared_ptr<Mesh>()>;
    /// Registers how to make the mesh `name`; a second generator for a name replaces the first.
    static void AddGenerator(std::string name, Generator make);
    /// The mesh `name`, made on first use and shared by every filter that names it; null when
    /// no generator has that name. "Cube" is always there.
    static std::shared_ptr<Mesh> Get(std::string_view name);
    /// Every registered name, in name order.
    static std::vector<std::string> Names();
};

}  // namespace engine
