#pragma once
// Blinks the text of its own object: shown for `delay` seconds of real time, hidden as long, and
// so on while the object is active. Activation shows it again at once.

#include "engine/core/Component.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"

namespace game {

class FlickeringTextMeshPro : public engine::Component {
public:
    engine::Handle<engine::Text> textMesh;
    /// Seconds per phase.
    float delay = 0;
    /// The pending toggle.
    engine::Tween delayTween;

    static void Fields(engine::FieldTable<FlickeringTextMeshPro>& t) {
        t.Add("textMesh", &FlickeringTextMeshPro::textMesh).Add("delay", &FlickeringTextMeshPro::delay);
    }

    void Flickering();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace game
