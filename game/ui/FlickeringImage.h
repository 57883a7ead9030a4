#pragma once
// Blinks the image of its own object (see GraphicFlicker).

#include "engine/ui/Image.h"
#include "game/ui/GraphicFlicker.h"

namespace game {

class FlickeringImage : public GraphicFlicker {
public:
    engine::Handle<engine::Image> image;

    static void Fields(engine::FieldTable<FlickeringImage>& t) {
        t.Add("image", &FlickeringImage::image).Add("delay", &FlickeringImage::delay);
    }

    void Awake() override;

protected:
    engine::Graphic* Blinking() const override { return image.Get(); }
};

}  // namespace game
