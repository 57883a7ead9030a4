#pragma once
// Blinks the text of its own object (see GraphicFlicker).

#include "engine/ui/Text.h"
#include "game/ui/GraphicFlicker.h"

namespace game {

class FlickeringTextMeshPro : public GraphicFlicker {
public:
    engine::Handle<engine::Text> textMesh;

    static void Fields(engine::FieldTable<FlickeringTextMeshPro>& t) {
        t.Add("textMesh", &FlickeringTextMeshPro::textMesh).Add("delay", &FlickeringTextMeshPro::delay);
    }

    void Awake() override;

protected:
    engine::Graphic* Blinking() const override { return textMesh.Get(); }
};

}  // namespace game
