/*
 * Reduces a sphere query to a list of objects: the volumes found land in a scratch list, and each
 * object among them is kept once as a handle. The lookups read that list without querying again,
 * and an entry whose handle no longer resolves is passed over.
 */
#include "engine/physics/RangeSensor.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

#include <glm/geometric.hpp>

#include <algorithm>

namespace engine {

void RangeSensor::OnEnable() {
    detected_.reserve(16);
    scratch_.reserve(16);
}

void RangeSensor::Pulse() {
    detected_.clear();
    Physics::OverlapSphere(transform().Position(), sensorRange, scratch_, detectionLayers,
                           detectsTriggers ? QueryTriggerInteraction::Collide : QueryTriggerInteraction::Ignore);
    for (Collider* c : scratch_) {
        GameObject& o = c->gameObject();
        if (&o == &gameObject() || o.transform.IsChildOf(transform())) continue;  // its own volumes
        // An object with three volumes in the scratch list still gets one entry.
        if (std::none_of(detected_.begin(), detected_.end(), [&](const Handle<GameObject>& h) { return h.Get() == &o; }))
            detected_.emplace_back(&o);
    }
}

bool RangeSensor::IsDetected(const GameObject& object) const {
    return std::any_of(detected_.begin(), detected_.end(), [&](const Handle<GameObject>& h) { return h.Get() == &object; });
}

// Measures to each object's present position, not to its volume's surface or to where it stood at
// the refresh; on a tie the earlier entry stays.
GameObject* RangeSensor::GetNearest() const {
    GameObject* best = nullptr;
    float bestDistance = 0;
    const glm::vec3 here = transform().Position();
    for (const Handle<GameObject>& h : detected_) {
        GameObject* o = h.Get();
        if (!o) continue;
        float d = glm::distance(here, o->transform.Position());
        if (!best || d < bestDistance) {
            best = o;
            bestDistance = d;
        }
    }
    return best;
}

}  // namespace engine
