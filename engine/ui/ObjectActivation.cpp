/*
 * Switches an object on or off; comparing the handle's id tells an unset target from a destroyed
 * one.
 */
#include "engine/ui/ObjectActivation.h"

namespace engine {

GameObject* ObjectActivation::Target() { return target.Id() == HandleId{} ? &gameObject() : target.Get(); }

void ObjectActivation::Set(bool active) {
    if (GameObject* o = Target()) o->SetActive(active);
}

void ObjectActivation::Toggle() {
    if (GameObject* o = Target()) o->SetActive(!o->ActiveSelf());
}

}  // namespace engine
