#pragma once
// The game's names for the scene layers. The engine names only "Default" (0) and "Ignore Raycast"
// (2); scene files and code name the others once RegisterGameLayers() has run.

namespace game {

enum class GameLayer : int {
    TransparentFX = 1,
    Water = 4,
    UI = 5,
    Player = 8,     // the player's volumes: left out of the player's own shots
    HiddenObj = 9,  // cover that stops enemy bullets
    Enemy = 10,
    Glass = 11,
    Fragment = 12,
    Pickup = 13,
    HitZone = 14,   // the enemies' hit zones: met by the shots' rays, touching nothing
};

/// Names the game's layers in the engine's layer table.
void RegisterGameLayers();

}  // namespace game
