#pragma once
// Keeps its object alive across scene loads.

#include "engine/core/Component.h"

namespace game {

class DDOL : public engine::Component {
public:
    void Awake() override;
    static void Fields(engine::FieldTable<DDOL>&) {}
};

}  // namespace game
