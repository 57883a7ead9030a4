#pragma once
// Blinks one drawn element of its own object: shown for `delay` seconds of real time, hidden as long,
// and so on while the object is active. Activation shows it again at once. The scene's two blinkers
// (an image's and a text's) differ only in which element they hold.

#include "engine/core/Component.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"

namespace game {

class GraphicFlicker : public engine::Component {
public:
    /// Seconds per phase.
    float delay = 0;
    /// The pending toggle.
    engine::Tween delayTween;

    void Flickering();

    void OnEnable() override;
    void OnDisable() override;

protected:
    /// The element that blinks; null when the object has none.
    virtual engine::Graphic* Blinking() const = 0;
};

}  // namespace game
