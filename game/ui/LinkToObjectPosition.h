#pragma once
// A screen marker over a world object: every frame its own position becomes the point where the
// main camera shows `linkedObject` (pixels from the lower-left corner, and the depth). It belongs on
// a screen-space canvas. With no object linked it stays where it is.

#include "engine/core/Component.h"

namespace game {

class LinkToObjectPosition : public engine::Component {
public:
    engine::Handle<engine::GameObject> linkedObject;

    static void Fields(engine::FieldTable<LinkToObjectPosition>& t) {
        t.Add("linkedObject", &LinkToObjectPosition::linkedObject);
    }

    void Update() override;
};

}  // namespace game
