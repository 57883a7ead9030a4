#pragma once
// A cover object (on the "HiddenObj" layer): enemy bullets stop on it. Its volumes can be switched
// off while the player is hidden elsewhere.

#include "engine/core/Component.h"

#include <vector>

namespace engine {
class Collider;
}  // namespace engine

namespace game {

class HiddenOBJ : public engine::Component {
public:
    std::vector<engine::Handle<engine::Collider>> colliders;

    void OnEnable() override;
    void ColliderOn();
    void ColliderOff();

    static void Fields(engine::FieldTable<HiddenOBJ>& t);
};

}  // namespace game
