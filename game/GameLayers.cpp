/*
 * Pairs each GameLayer value with its name in a local table and passes the pairs to the engine one
 * by one as default names, so a new layer needs a row here.
 */
#include "game/GameLayers.h"

#include "engine/core/Layers.h"

namespace game {

void RegisterGameLayers() {
    using L = GameLayer;
    const struct {
        L layer;
        const char* name;
    } names[] = {
        {L::TransparentFX, "TransparentFX"}, {L::Water, "Water"}, {L::UI, "UI"},
        {L::Player, "Player"},               {L::HiddenObj, "HiddenObj"}, {L::Enemy, "Enemy"},
        {L::Glass, "Glass"},                 {L::Fragment, "Fragment"},   {L::Pickup, "Pickup"},
        {L::HitZone, "HitZone"},
    };
    for (const auto& n : names) engine::Layers::SetDefaultName(int(n.layer), n.name);
}

}  // namespace game
