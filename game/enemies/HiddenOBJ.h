#pragma once
// A cover object (on the "HiddenObj" layer): enemy bullets stop on it. Its volumes can be switched
// off while the player is hidden elsewhere.

#include "engine/core/Component.h"
#include "engine/physics/Collider.h"

#include <vector>

namespace game {

class HiddenOBJ : public engine::Component {
public:
    std::vector<engine::Handle<engine::Collider>> colliders;

    void OnEnable() override;
    void ColliderOn();
    void ColliderOff();

    static void Fields(engine::FieldTable<HiddenOBJ>& t) {
        t.Add("colliders", &HiddenOBJ::colliders).Method("ColliderOn", &HiddenOBJ::ColliderOn).Method("ColliderOff", &HiddenOBJ::ColliderOff);
    }
};

}  // namespace game
