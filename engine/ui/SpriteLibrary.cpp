/*
 * Keeps one map from name to generator and the sprite it made. Registration fills the map, and the
 * first lookup runs the generator.
 */
#include "engine/ui/SpriteLibrary.h"

#include <map>

namespace engine {

namespace {
struct Entry {
    SpriteLibrary::Generator make;
    std::shared_ptr<const Sprite> made;
};
// A function-local static is built on the first call, so registrations made during static
// initialisation find it ready. std::less<> lets find take a string_view.
std::map<std::string, Entry, std::less<>>& Entries() {
    static std::map<std::string, Entry, std::less<>> entries;
    return entries;
}
}  // namespace

// Replacing a generator also drops its made sprite, so the next Get makes a new one; pointers
// already handed out keep the old sprite alive.
void SpriteLibrary::AddGenerator(std::string name, Generator make) { Entries()[std::move(name)] = {std::move(make), nullptr}; }

std::shared_ptr<const Sprite> SpriteLibrary::Get(std::string_view name) {
    auto it = Entries().find(name);
    if (it == Entries().end()) return nullptr;
    if (!it->second.made) it->second.made = std::make_shared<const Sprite>(it->second.make());
    return it->second.made;
}

bool SpriteLibrary::Has(std::string_view name) { return Entries().find(name) != Entries().end(); }

std::vector<std::string> SpriteLibrary::Names() {
    std::vector<std::string> names;
    for (const auto& [name, entry] : Entries()) names.push_back(name);
    return names;
}

}  // namespace engine
