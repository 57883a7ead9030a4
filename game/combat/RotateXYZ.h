#pragma once
// A spinner: while enabled it turns its own object by fixed angles about its own axes every frame
// (degrees per frame, so the speed follows the frame rate). The boss switches its gatling
// barrels' spinner on for a burst and off after it.

#include "engine/core/Component.h"

namespace game {

class RotateXYZ : public engine::Component {
public:
    float x = 0;
    float y = 0;
    float z = 0;

    void Update() override;

    static void Fields(engine::FieldTable<RotateXYZ>& t) {
        t.Add("x", &RotateXYZ::x).Add("y", &RotateXYZ::y).Add("z", &RotateXYZ::z);
    }
};

}  // namespace game
