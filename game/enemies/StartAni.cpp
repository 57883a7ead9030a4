#include "game/enemies/StartAni.h"

void StartAni::Start() {
    if (ani) ani->Idle();
}
