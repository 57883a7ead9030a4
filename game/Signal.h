#pragma once
// A call a lower folder of the game makes without knowing who answers it: the folders above listen,
// so the includes run downwards only (services and progression up to combat, enemies, the player and
// the HUD).

#include <functional>
#include <utility>
#include <vector>

namespace game {

/// Listeners are wired once, from a static initialiser in the listening component's file, and reach
/// their scene's component through its SceneInstance; a raise with no listener does nothing, as a
/// call to an absent component did. That file must come with the component into every program: it
/// does when it defines one of the component's virtuals (the linker takes a library's file only for
/// what is used of it). Listeners hear a raise in the order they were wired: give each answer whose
/// order matters its own signal.
template <class... Args>
class Signal {
public:
    using Listener = std::function<void(Args...)>;

    /// Returns true, so a file can wire itself as `[[maybe_unused]] const bool k = signal.Listen(...)`.
    bool Listen(Listener listener) {
        listeners_.push_back(std::move(listener));
        return true;
    }

    void Raise(Args... args) const {
        for (const Listener& listener : listeners_) listener(args...);
    }

private:
    std::vector<Listener> listeners_;
};

}  // namespace game
