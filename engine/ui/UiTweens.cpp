/*
 * Animates single properties of interface elements by giving Tween a getter, a setter, an end
 * value and a duration. The lambdas hold a Handle, not the reference, because they outlive the
 * call; once the element is gone the getter yields zero or an empty string and the setter does
 * nothing.
 */
#include "engine/ui/UiTweens.h"

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine {

Tween UiTweens::Color(Graphic& graphic, const glm::vec4& to, float duration) {
    Handle<Graphic> g(&graphic);
    return Tween::To([g] { return g ? g->color : glm::vec4(0); },
                     [g](glm::vec4 c) {
                         if (g) g->color = c;
                     },
                     to, duration)
        .SetTarget(&graphic);
}

// Writes only color.a at each step, so red, green and blue changed elsewhere during the fade
// survive; Color would overwrite them.
Tween UiTweens::Fade(Graphic& graphic, float alpha, float duration) {
    Handle<Graphic> g(&graphic);
    return Tween::To([g] { return g ? g->color.a : 0.0f; },
                     [g](float a) {
                         if (g) g->color.a = a;
                     },
                     alpha, duration)
        .SetTarget(&graphic);
}

Tween UiTweens::Fill(Image& image, float amount, float duration) {
    Handle<Image> i(&image);
    return Tween::To([i] { return i ? i->FillAmount() : 0.0f; },
                     [i](float f) {
                         if (i) i->SetFillAmount(f);
                     },
                     amount, duration)
        .SetTarget(&image);
}

Tween UiTweens::FontSize(engine::Text& text, float size, float duration) {
    Handle<engine::Text> t(&text);
    return Tween::To([t] { return t ? t->fontSize : 0.0f; },
                     [t](float s) {
                         if (t) t->fontSize = s;
                     },
                     size, duration)
        .SetTarget(&text);
}

// The parameter is spelled engine::Text because inside UiTweens plain Text finds this method, not
// the component class.
Tween UiTweens::Text(engine::Text& text, std::string to, float duration, bool richText, Tween::Scramble scramble) {
    Handle<engine::Text> t(&text);
    return Tween::Text([t] { return t ? t->text : std::string(); },
                       [t](const std::string& s) {
                           if (t) t->text = s;
                       },
                       std::move(to), duration, richText, scramble)
        .SetTarget(&text);
}

}  // namespace engine
