/*
 * Keeps one table of named generators with the mesh each has made, filled lazily by Get and shared
 * by its callers.
 */
#include "engine/mesh/MeshLibrary.h"

#include <map>

namespace engine {

namespace {
struct Entry {
    MeshLibrary::Generator make;
    std::shared_ptr<Mesh> made;
};
std::map<std::string, Entry, std::less<>>& Entries() {
    static std::map<std::string, Entry, std::less<>> entries = [] {
        std::map<std::string, Entry, std::less<>> e;
        e["Cube"] = {[] { return Mesh::Cube(); }, nullptr};
        return e;
    }();
    return entries;
}
}  // namespace

// Replacing an entry also drops its cached mesh; objects holding the old one keep it.
void MeshLibrary::AddGenerator(std::string name, Generator make) { Entries()[std::move(name)] = {std::move(make), nullptr}; }

std::shared_ptr<Mesh> MeshLibrary::Get(std::string_view name) {
    auto it = Entries().find(name);
    if (it == Entries().end()) return nullptr;
    // A null result is not cached, so the generator runs again next time.
    if (!it->second.made) it->second.made = it->second.make();
    return it->second.made;
}

std::vector<std::string> MeshLibrary::Names() {
    std::vector<std::string> names;
    for (const auto& [name, entry] : Entries()) names.push_back(name);
    return names;
}

}  // namespace engine
