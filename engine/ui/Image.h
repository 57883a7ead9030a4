#pragma once
// A picture element: a named sprite, a colour and a fill amount for bars and radial timers.

#include "engine/ui/Graphic.h"

#include <string>

namespace engine {

class Image final : public Graphic {
public:
    enum class Type { Simple, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };

    std::string sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    /// Which end the fill grows from: 0 left/bottom/top-clockwise, 1 right/top.
    int fillOrigin = 0;
    bool preserveAspect = false;

    static void Fields(FieldTable<Image>& t) {
        GraphicFields(t);
        t.Add("sprite", &Image::sprite)
            .Add("imageType", &Image::type)  // "type" names the component in scene files
            .Add("fillMethod", &Image::fillMethod)
            .Add("fillOrigin", &Image::fillOrigin)
            .Add("fillAmount", &Image::fillAmount_)
            .Add("preserveAspect", &Image::preserveAspect);
    }

    /// The shown fraction, 0 to 1 (a filled image draws that part of itself).
    float FillAmount() const { return fillAmount_; }
    /// Clamps to 0 … 1; NaN counts as 0.
    void SetFillAmount(float amount);

private:
    float fillAmount_ = 1;
};

}  // namespace engine
