/*
 * Calls Idle once on the linked character at Start, if one is linked.
 */
#include "game/enemies/StartAni.h"

#include "game/enemies/CharacterAni.h"

namespace game {

void StartAni::Start() {
    if (ani) ani->Idle();
}

void StartAni::Fields(engine::FieldTable<StartAni>& t) { t.Add("ani", &StartAni::ani); }

}  // namespace game
