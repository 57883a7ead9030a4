#pragma once
// The 32 layers of scene objects, their names and masks over them. The engine names only the
// layers it gives a meaning to: 0 "Default" and 2 "Ignore Raycast"; the game names the rest.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

/// The layer names of one engine (see internal/RunState.h); a new engine starts from the configured defaults.
struct LayerState {
    std::array<std::string, 32> names;
};

class Layers {
public:
    static constexpr int kCount = 32;
    /// Layer 2 is left out of default ray queries.
    static constexpr int kIgnoreRaycast = 2;

    /// -1 when no layer has that name.
    static int NameToLayer(std::string_view name);
    static const std::string& LayerToName(int layer);
    /// Renames a layer for the running engine only; with no engine, changes the defaults.
    static void SetName(int layer, std::string name);
    /// Names a layer for every engine from now on, the running one included: how the game
    /// registers its layer names.
    static void SetDefaultName(int layer, std::string name);
    /// Back to the engine's own names, every other layer unnamed: the defaults and the running engine's.
    static void ResetNames();
    static uint32_t Mask(int layer) { return 1u << layer; }
    /// Every layer but layer 2: what ray queries use when no mask is given.
    static constexpr uint32_t kDefaultRaycastMask = ~(1u << kIgnoreRaycast);

private:
    friend struct RunState;
    /// The configured defaults, which a new engine copies.
    static std::array<std::string, kCount>& Names();
    static std::array<std::string, kCount>& CurrentNames() { return state_ ? state_->names : Names(); }
    static inline LayerState* state_ = nullptr;  // null: no engine, the defaults
};

}  // namespace engine
