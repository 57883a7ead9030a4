#pragma once
// The 32 layers of scene objects, their names and masks over them. The engine names only the
// layers it gives a meaning to: 0 "Default" and 2 "Ignore Raycast"; the game names the rest.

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
    /// Names `layer` for scene files and NameToLayer; "" leaves it unnamed.
    static void SetName(int layer, std::string name);
    /// Back to the engine's own names, every other layer unnamed.
    static void ResetNames();
    static uint32_t Mask(int layer) { return 1u << layer; }
    /// Every layer but layer 2: what ray queries use when no mask is given.
    static constexpr uint32_t kDefaultRaycastMask = ~(1u << kIgnoreRaycast);

private:
    static std::array<std::string, kCount>& Names();
};

}  // namespace engine
