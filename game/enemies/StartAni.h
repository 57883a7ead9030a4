#pragma once
// Puts a character into the neutral armed pose before its first frame.

#include "engine/core/Component.h"
#include "game/enemies/CharacterAni.h"

namespace game {

class StartAni : public engine::Component {
public:
    engine::Handle<CharacterAni> ani;

    void Start() override;

    static void Fields(engine::FieldTable<StartAni>& t) { t.Add("ani", &StartAni::ani); }
};

}  // namespace game
