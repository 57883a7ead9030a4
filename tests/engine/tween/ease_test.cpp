/*
 * Checks the easing functions at their ends, beyond them and at chosen points in between,
 * comparing the ends exactly and the rest within a tolerance.
 */
#include "engine/tween/Ease.h"

#include <gtest/gtest.h>

using engine::Ease;
using engine::Evaluate;

TEST(Ease, EveryCurveRunsFromZeroToOne) {
    // Relies on the enumerators being contiguous; a curve placed outside Linear to InOutBounce
    // would not be covered.
    for (int e = int(Ease::Linear); e <= int(Ease::InOutBounce); ++e) {
        EXPECT_EQ(Evaluate(Ease(e), 0.0f), 0.0f) << e;
        EXPECT_EQ(Evaluate(Ease(e), 1.0f), 1.0f) << e;
        EXPECT_EQ(Evaluate(Ease(e), -0.5f), 0.0f) << "clamped below " << e;
        EXPECT_EQ(Evaluate(Ease(e), 1.5f), 1.0f) << "clamped above " << e;
    }
}

TEST(Ease, MidpointsMatchTheCurves) {
    struct Case {
        Ease ease;
        float t, expected;
    } cases[] = {
        {Ease::Linear, 0.25f, 0.25f},   {Ease::InQuad, 0.5f, 0.25f},    {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InCubic, 0.5f, 0.125f},  {Ease::OutCubic, 0.5f, 0.875f}, {Ease::InSine, 0.5f, 0.29289f},
        {Ease::OutBack, 0.5f, 1.0877f}, {Ease::InBack, 0.5f, -0.0877f}, {Ease::InOutQuad, 0.25f, 0.125f},
    };
    for (const Case& c : cases) EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-3f) << int(c.ease);
    // Time 1 of 2 is halfway, where OutQuad gives 0.75, so 10 + 20 * 0.75 = 25.
    EXPECT_NEAR(Evaluate(Ease::OutQuad, 1.0f, 10.0f, 20.0f, 2.0f), 25.0f, 1e-4f) << "(t, b, c, d) form";
}
