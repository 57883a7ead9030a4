#pragma once
// Blinks the image of its own object: shown for `delay` seconds of real time, hidden as long, and
// so on while the object is active. Activation shows it again at once.

#include "engine/core/Component.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"

namespace game {

class FlickeringImage : public engine::Component {
public:
    engine::Handle<engine::Image> image;
    /// Seconds per phase.
    float delay = 0;
    /// The pending toggle.
    engine::Tween delayTween;

    static void Fields(engine::FieldTable<FlickeringImage>& t) {
        t.Add("image", &FlickeringImage::image).Add("delay", &FlickeringImage::delay);
    }

    void Flickering();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace game
