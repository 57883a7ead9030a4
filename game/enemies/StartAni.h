#pragma once
// Puts a character into the neutral armed pose before its first frame.

#include "engine/core/Component.h"

namespace game {

class CharacterAni;

class StartAni : public engine::Component {
public:
    engine::Handle<CharacterAni> ani;

    void Start() override;

    static void Fields(engine::FieldTable<StartAni>& t);
};

}  // namespace game
