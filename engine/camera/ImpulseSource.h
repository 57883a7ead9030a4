#pragma once
// Emits camera shakes. Each impulse moves every CameraBrain's view along the impulse velocity in a
// fading oscillation: amplitude gain scales its size, frequency gain its speed (0 for either
// gives no shake), impulseDuration its length.

#include "engine/core/Component.h"

#include <glm/vec3.hpp>

namespace engine {

struct ImpulseDefinition {
    float amplitudeGain = 1;
    float frequencyGain = 1;
    /// Seconds until the shake has died away.
    float impulseDuration = 0.2f;
    static void Fields(FieldTable<ImpulseDefinition>& t) {
        t.Add("amplitudeGain", &ImpulseDefinition::amplitudeGain).Add("frequencyGain", &ImpulseDefinition::frequencyGain)
            .Add("impulseDuration", &ImpulseDefinition::impulseDuration);
    }
};

class ImpulseSource : public Component {
public:
    ImpulseDefinition impulseDefinition;
    glm::vec3 defaultVelocity{0, -1, 0};

    static void Fields(FieldTable<ImpulseSource>& t) {
        t.Add("impulseDefinition", &ImpulseSource::impulseDefinition).Add("defaultVelocity", &ImpulseSource::defaultVelocity)
            .Method("GenerateImpulse", static_cast<void (ImpulseSource::*)()>(&ImpulseSource::GenerateImpulse))
            .Method("GenerateImpulseWithForce", &ImpulseSource::GenerateImpulseWithForce);
    }

    void GenerateImpulse() { GenerateImpulse(defaultVelocity); }
    void GenerateImpulse(const glm::vec3& velocity);
    void GenerateImpulseWithForce(float force) { GenerateImpulse(defaultVelocity * force); }
};

}  // namespace engine
