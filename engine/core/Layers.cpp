#include "engine/core/Layers.h"

namespace engine {

std::array<std::string, Layers::kCount>& Layers::Names() {
    static std::array<std::string, kCount> names = {
        "Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI", "", "",
        "Player", "HiddenObj", "Enemy", "Glass", "Fragment", "Pickup", "", "",
    };
    return names;
}

int Layers::NameToLayer(std::string_view name) {
    if (name.empty()) return -1;
    const auto& names = CurrentNames();
    for (int i = 0; i < kCount; ++i)
        if (names[i] == name) return i;
    return -1;
}

const std::string& Layers::LayerToName(int layer) { return CurrentNames()[layer & 31]; }

void Layers::SetName(int layer, std::string name) { CurrentNames()[layer & 31] = std::move(name); }

void Layers::SetDefaultName(int layer, std::string name) {
    if (state_) state_->names[layer & 31] = name;
    Names()[layer & 31] = std::move(name);
}

}  // namespace engine
