/*
 * Puts the assigned character animation into idle once, when the component starts.
 */
#include "game/enemies/StartAni.h"

namespace game {

void StartAni::Start() {
    if (ani) ani->Idle();
}

}  // namespace game
