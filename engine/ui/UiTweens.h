#pragma once
// Tweens of interface elements, on top of the generic tweens. Each targets its element's
// component, so Tween::Kill(&text) stops them; a destroyed element ends them quietly.
//
//   UiTweens::Fade(*fadeImg, 0, 0.5f).OnComplete(...);
//   UiTweens::Text(*bulletText, "24", 0.25f, true, Tween::Scramble::Numerals);

#include "engine/tween/Tween.h"

#include <glm/vec4.hpp>

#include <string>

namespace engine {

class Graphic;
class Image;
class Text;

class UiTweens {
public:
    static Tween Color(Graphic& graphic, const glm::vec4& to, float duration);
    /// The alpha alone; the colour channels stay as they are.
    static Tween Fade(Graphic& graphic, float alpha, float duration);
    static Tween Fill(Image& image, float amount, float duration);
    static Tween FontSize(Text& text, float size, float duration);
    /// Reveals `to` over the old text from left to right (see Tween::Text).
    static Tween Text(engine::Text& text, std::string to, float duration, bool richText = true,
                      Tween::Scramble scramble = Tween::Scramble::None);
};

}  // namespace engine
