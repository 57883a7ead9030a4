#pragma once
// What the player tells the folders above it, apart from Player.h so that a listener does not pay
// for the player's includes.

#include "game/Signal.h"

namespace game {

struct PlayerEvents {
    /// The shooting touch went down (the aim camera comes up) and came up again.
    static inline Signal<> touchDown;
    static inline Signal<> touchUp;
};

}  // namespace game
