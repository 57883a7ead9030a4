/*
 * Adds up frame time and destroys its own object once `lifetime` is reached.
 */
#include "engine/physics/FragmentLifetime.h"

#include "engine/core/Time.h"

namespace engine {

void FragmentLifetime::Update() {
    age_ += Time::DeltaTime();
    if (age_ >= lifetime) Object::Destroy(&gameObject());
}

}  // namespace engine
