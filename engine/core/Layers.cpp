/*
 * Keeps 32 layer names in two tables, the process defaults and the running engine's; lookups and
 * SetName use the running one when there is one.
 */
#include "engine/core/Layers.h"

namespace engine {

namespace {
std::array<std::string, Layers::kCount> EngineNames() {
    std::array<std::string, Layers::kCount> names;
    names[0] = "Default";
    names[Layers::kIgnoreRaycast] = "Ignore Raycast";
    return names;
}
}  // namespace

std::array<std::string, Layers::kCount>& Layers::Names() {
    static std::array<std::string, kCount> names = EngineNames();
    return names;
}

int Layers::NameToLayer(std::string_view name) {
    // Unnamed layers hold empty strings, so a search for "" would otherwise match layer 1.
    if (name.empty()) return -1;
    const auto& names = CurrentNames();
    for (int i = 0; i < kCount; ++i)
        if (names[i] == name) return i;
    return -1;
}

// The mask wraps out-of-range numbers: 32 reads layer 0, -1 reads layer 31.
const std::string& Layers::LayerToName(int layer) { return CurrentNames()[layer & 31]; }

void Layers::SetName(int layer, std::string name) { CurrentNames()[layer & 31] = std::move(name); }

void Layers::SetDefaultName(int layer, std::string name) {
    if (state_) state_->names[layer & 31] = name;
    Names()[layer & 31] = std::move(name);
}

void Layers::ResetNames() {
    Names() = EngineNames();
    if (state_) state_->names = Names();
}

}  // namespace engine
