#pragma once
// Hit zone of a boss: which body part a shootable volume is and which boss owns it.

#include "engine/core/Component.h"
#include "game/enemies/Enemy.h"

namespace game {

class BossDamageCheck : public engine::Component {
public:
    enum class BodyPart { Head = 0, Body = 1 };

    BodyPart bodyPart = BodyPart::Body;
    /// The owning boss (a `Boss`).
    engine::Handle<Enemy> boss;

    static void Fields(engine::FieldTable<BossDamageCheck>& t) {
        t.Add("bodyPart", &BossDamageCheck::bodyPart).Add("boss", &BossDamageCheck::boss);
    }
};

}  // namespace game
