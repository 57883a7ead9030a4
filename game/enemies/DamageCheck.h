#pragma once
// Hit zone of an enemy: which body part a shootable volume is and which enemy owns it. No
// behaviour of its own; the player's shot reads it.

#include "engine/core/Component.h"
#include "game/enemies/Enemy.h"

namespace game {

class DamageCheck : public engine::Component {
public:
    enum class BodyPart { Head = 0, Body = 1 };

    BodyPart bodyPart = BodyPart::Body;
    /// The owning shooting enemy (a `CommonEnemy`); empty on melee enemies.
    engine::Handle<Enemy> commonEnemy;
    /// The owning melee enemy (a `MeleeEnemy`); empty on shooting enemies.
    engine::Handle<Enemy> meleeEnemy;

    static void Fields(engine::FieldTable<DamageCheck>& t) {
        t.Add("bodyPart", &DamageCheck::bodyPart)
            .Add("commonEnemy", &DamageCheck::commonEnemy)
            .Add("meleeEnemy", &DamageCheck::meleeEnemy);
    }
};

}  // namespace game
