#include "game/enemies/StartAni.h"

FL_REGISTER_COMPONENT(StartAni, "StartAni");

void StartAni::Start() {
    if (ani) ani->Idle();
}
