#include "game/enemies/StartAni.h"

namespace game {

FL_REGISTER_COMPONENT(StartAni, "StartAni");

void StartAni::Start() {
    if (ani) ani->Idle();
}

}  // namespace game
