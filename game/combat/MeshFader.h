#pragma once
// Fades an object out and removes it once its physics body has come to rest.

#include "engine/core/Component.h"

namespace game {

class MeshFader : public engine::Component {
public:
    void Update() override;
    bool FadeStarted() const { return fadeOut; }

    static void Fields(engine::FieldTable<MeshFader>&) {}

private:
    engine::Routine Fade();
    bool fadeOut = false;
};

}  // namespace game
