#pragma once
// At creation, lets the volumes of layer 2 pass through one another.

#include "engine/core/Component.h"

namespace game {

class SetPhysicsLayersMatrix : public engine::Component {
public:
    static constexpr int kLayer = 2;

    static void Fields(engine::FieldTable<SetPhysicsLayersMatrix>&) {}

    void Awake() override;
};

}  // namespace game
