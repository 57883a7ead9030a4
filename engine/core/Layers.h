#pragma once
// The 32 named layers of scene objects and masks over them.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

class Layers {
public:
    static constexpr int kCount = 32;
    /// Layer 2 is left out of default ray queries.
    static constexpr int kIgnoreRaycast = 2;

    /// -1 when no layer has that name.
    static int NameToLayer(std::string_view name);
    static const std::string& LayerToName(int layer);
    static void SetName(int layer, std::string name);
    static uint32_t Mask(int layer) { return 1u << layer; }
    /// Every layer but layer 2: what ray queries use when no mask is given.
    static constexpr uint32_t kDefaultRaycastMask = ~(1u << kIgnoreRaycast);

private:
    static std::array<std::string, kCount>& Names();
};

}  // namespace engine
