/*
 * Passes its own disabling on to the player, if one exists.
 */
#include "game/ui/TargetIconTutoDisable.h"

#include "game/player/Player.h"

namespace game {

void TargetIconTutoDisable::OnDisable() {
    if (Player* player = Player::instance.Get()) player->TargetTutoDisable();
}

}  // namespace game
