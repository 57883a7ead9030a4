#pragma once
// Detects the objects whose volumes lie inside a sphere round this object, filtered by layer
// (its own object and children left out).
// The list is refreshed every frame and reads as the objects found at the last refresh.

#include "engine/core/Component.h"
#include "engine/core/Layers.h"

#include <vector>

namespace engine {

class Collider;

class RangeSensor : public Component {
public:
    float sensorRange = 10;
    uint32_t detectionLayers = ~0u;
    bool detectsTriggers = false;

    /// Queries the sphere now; Update does this every frame.
    void Pulse();
    const std::vector<Handle<GameObject>>& GetDetected() const { return detected_; }
    int DetectedCount() const { return int(detected_.size()); }
    bool IsDetected(const GameObject& object) const;
    /// The detected object nearest to the sensor, or null.
    GameObject* GetNearest() const;

    void OnEnable() override;
    void OnDisable() override { detected_.clear(); }
    void Update() override { Pulse(); }

    static void Fields(FieldTable<RangeSensor>& t) {
        t.Add("sensorRange", &RangeSensor::sensorRange)
            .Add("detectionLayers", &RangeSensor::detectionLayers)
            .Add("detectsTriggers", &RangeSensor::detectsTriggers);
    }

private:
    std::vector<Handle<GameObject>> detected_;
    std::vector<Collider*> scratch_;
};

}  // namespace engine
