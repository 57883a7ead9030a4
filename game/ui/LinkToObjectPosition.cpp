/*
 * Moves its object each frame to the linked object's screen point, seen through the player's
 * camera; without a player or camera it stays put.
 */
#include "game/ui/LinkToObjectPosition.h"

#include "engine/camera/Camera.h"
#include "game/player/Player.h"

namespace game {

void LinkToObjectPosition::Update() {
    const engine::GameObject* linked = linkedObject.Get();
    if (!linked) return;
    const Player* player = Player::instance.Get();
    const engine::Camera* camera = player ? player->mainCam.Get() : nullptr;
    if (!camera) return;
    transform().SetPosition(camera->WorldToScreenPoint(linked->transform.Position()));
}

}  // namespace game
