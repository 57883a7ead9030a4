#pragma once
// A bazooka blast's trigger volume: explosion damage to shooting enemies and bosses (each takes
// its own), and supply crates shattered.

#include "engine/core/Component.h"

namespace game {

class BazookaExplosion : public engine::Component {
public:
    void OnTriggerEnter(engine::Collider& other) override;
    static void Fields(engine::FieldTable<BazookaExplosion>&) {}
};

}  // namespace game
