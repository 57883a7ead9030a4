#pragma once
// Easing curves: pure functions of normalised time t in [0, 1], plus the (t, b, c, d) form.

namespace engine {

enum class Ease {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
};

/// The eased fraction for t in [0, 1]; 0 maps to 0 and 1 to 1 for every curve.
float Evaluate(Ease ease, float t);

/// The value at `time` of a change `change` from `begin` over `duration`.
inline float Evaluate(Ease ease, float time, float begin, float change, float duration) {
    return begin + change * Evaluate(ease, duration > 0 ? time / duration : 1.0f);
}

}  // namespace engine
