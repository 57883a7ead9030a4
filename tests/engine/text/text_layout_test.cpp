// Layout with the real Nanum font, shaped by HarfBuzz and rasterised by FreeType.

#include "engine/core/Log.h"
#include "engine/text/Font.h"
#include "engine/text/GlyphAtlas.h"
#include "engine/text/TextLayout.h"
#include "tests/support/LogCapture.h"

#include <glm/common.hpp>
#include <gtest/gtest.h>

#include <limits>

#include <string>
#include <vector>

using namespace engine;

namespace {

// Starts inverted, so the first quad replaces both corners. With no quads it stays inverted, so
// check for an empty list before using the result.
struct Bounds {
    glm::vec2 min{1e9f}, max{-1e9f};
};

Bounds BoundsOf(const std::vector<GlyphQuad>& quads) {
    Bounds b;
    for (const GlyphQuad& q : quads) {
        b.min = glm::min(b.min, q.min);
        b.max = glm::max(b.max, q.max);
    }
    return b;
}

// Sums the 0 to 255 coverage bytes under the quad's atlas rectangle. It reads the shared atlas as
// it is now, so call it before further layouts can empty the atlas and reuse that spot.
long Coverage(const GlyphQuad& q) {
    const GlyphAtlas& atlas = GlyphAtlas::Shared();
    long sum = 0;
    for (int y = q.atlasY; y < q.atlasY + q.atlasHeight; ++y)
        for (int x = q.atlasX; x < q.atlasX + q.atlasWidth; ++x) sum += atlas.Pixels()[size_t(y) * size_t(atlas.Width()) + size_t(x)];
    return sum;
}

// Each call uses a new TextLayout, so only the shared atlas carries glyphs from one call to the
// next. The check is EXPECT_TRUE because ASSERT macros need a function returning void.
std::vector<GlyphQuad> Lay(std::vector<TextSpan> spans, TextBox box = {{-200, -50}, {200, 50}}, float pixelsPerUnit = 1) {
    TextLayout layout;
    std::vector<GlyphQuad> quads;
    EXPECT_TRUE(layout.Layout(spans, box, pixelsPerUnit, quads));
    return quads;
}

}  // namespace

TEST(TextLayout, HangulGlyphsGetCoverageInTheAtlas) {
    ASSERT_FALSE(Font::FindFile("NanumGothic").empty()) << "fonts-nanum is not installed";
    // The later version check needs these syllables at this size to be new to the shared atlas; a
    // test that drew them earlier in the same process would leave the version unchanged.
    const uint64_t version = GlyphAtlas::Shared().Version();
    const auto quads = Lay({{"사격 개시", {1, 1, 1, 1}, false, false, 32}});
    ASSERT_EQ(quads.size(), 4u);  // four syllables; the space has no coverage
    // The threshold equals twenty fully covered pixels, 5100 in all.
    for (const GlyphQuad& q : quads) EXPECT_GT(Coverage(q), 255 * 20) << "an empty bitmap for a Hangul syllable";
    EXPECT_GT(GlyphAtlas::Shared().Version(), version);

    // Laid out again, the glyphs are found in the atlas: nothing new is drawn into it.
    const uint64_t after = GlyphAtlas::Shared().Version();
    Lay({{"사격 개시", {1, 1, 1, 1}, false, false, 32}});
    EXPECT_EQ(GlyphAtlas::Shared().Version(), after);
}

TEST(TextLayout, EveryAlignmentKeepsLatinAndHangulInsideTheBoxOnItsSide) {
    const TextBox base{{100, 200}, {500, 320}};
    const float tolerance = 1.5f;
    for (const char* text : {"Ammo 24/30", "남은 적 12"})
        for (float ax : {0.0f, 0.5f, 1.0f})
            for (float ay : {0.0f, 0.5f, 1.0f}) {
                SCOPED_TRACE(std::string(text) + " align " + std::to_string(ax) + "," + std::to_string(ay));
                TextBox box = base;
                box.align = {ax, ay};
                const auto quads = Lay({{text, {1, 1, 1, 1}, false, false, 30}}, box);
                // Must stop here when empty, since the inverted bounds would make the checks below
                // meaningless.
                ASSERT_FALSE(quads.empty());
                const Bounds b = BoundsOf(quads);
                EXPECT_GE(b.min.x, box.min.x - tolerance);
                EXPECT_LE(b.max.x, box.max.x + tolerance);
                EXPECT_GE(b.min.y, box.min.y - tolerance);
                EXPECT_LE(b.max.y, box.max.y + tolerance);
                // The lines hug the side the alignment names (a line is 30 units tall, the box 120).
                const glm::vec2 free = (box.max - box.min) - (b.max - b.min);
                // The gap on the low side should be the alignment's share of the free space: text
                // 100 wide in this 400-wide box leaves 300, so 0.5 expects 150 on the left. As y
                // grows upwards, an ay of 1 puts all the free height below the text.
                const glm::vec2 before = b.min - box.min;
                EXPECT_NEAR(before.x, free.x * ax, 4.0f);
                // Looser than x because the bounds cover only the drawn glyphs, which need not
                // fill the line's height.
                EXPECT_NEAR(before.y, free.y * ay, 12.0f);
            }
}

TEST(TextLayout, LineBreaksStackLinesAndLargerSizesMakeLargerGlyphs) {
    // The line break yields no quad: 0 and 1 are the first line, 2 and 3 the second, 4 the large
    // H.
    const auto quads = Lay({{"HI\nHI", {1, 1, 1, 1}, false, false, 20}, {"H", {1, 0, 0, 1}, false, false, 40}});
    ASSERT_EQ(quads.size(), 5u);
    // The second line sits below the first and starts at the same x when left aligned.
    const auto quadsLeft = Lay({{"HI\nHI", {1, 1, 1, 1}, false, false, 20}}, {{0, 0}, {400, 100}, {0, 1}});
    ASSERT_EQ(quadsLeft.size(), 4u);
    EXPECT_LT(quadsLeft[2].max.y, quadsLeft[0].min.y);
    EXPECT_NEAR(quadsLeft[2].min.x, quadsLeft[0].min.x, 0.01f);

    // The 40-unit H follows the second line's glyphs and is twice as tall as theirs.
    const float small = quads[2].max.y - quads[2].min.y;
    const float big = quads[4].max.y - quads[4].min.y;
    EXPECT_NEAR(big / small, 2.0f, 0.15f);
    EXPECT_GT(quads[4].min.x, quads[3].max.x);
    EXPECT_EQ(quads[4].color, glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(quads[0].color, glm::vec4(1, 1, 1, 1));
}

TEST(TextLayout, GlyphsKeepTheirLayoutSizeAtAnyScreenScale) {
    // A text twice as large on screen is rasterised larger, but its quads stay in layout units.
    const auto x1 = Lay({{"Wave 3", {1, 1, 1, 1}, false, false, 24}}, {{-200, -50}, {200, 50}}, 1);
    const auto x2 = Lay({{"Wave 3", {1, 1, 1, 1}, false, false, 24}}, {{-200, -50}, {200, 50}}, 2);
    ASSERT_EQ(x1.size(), x2.size());
    const Bounds a = BoundsOf(x1), b = BoundsOf(x2);
    EXPECT_NEAR(a.max.x - a.min.x, b.max.x - b.min.x, 1.0f);
    // Doubling the scale should about double the bitmap height; asking for more than 1.5 times
    // leaves room for rounding to whole pixels. A height of 18 must become at least 28.
    EXPECT_GT(x2[0].atlasHeight, x1[0].atlasHeight * 3 / 2);
}

TEST(TextLayout, BoldAndItalicRunsAreMarked) {
    // Same letter and size throughout, so the flags alone make the difference; the last run is the
    // plain reference.
    const auto quads = Lay({{"A", {1, 1, 1, 1}, true, false, 30}, {"A", {1, 1, 1, 1}, false, true, 30}, {"A", {1, 1, 1, 1}, false, false, 30}});
    ASSERT_EQ(quads.size(), 3u);
    EXPECT_GT(quads[1].slant, 0);
    EXPECT_EQ(quads[2].slant, 0);
    EXPECT_GT(Coverage(quads[0]), Coverage(quads[2]));  // bolder strokes
}

TEST(TextLayout, AnUnknownFontFallsBackToTheDefaultWithOneLogLine) {
    test::LogCapture log;
    TextLayout layout;
    std::vector<GlyphQuad> quads;
    const std::vector<TextSpan> spans = {{"OK", {1, 1, 1, 1}, false, false, 20}};
    EXPECT_TRUE(layout.Layout(spans, {{0, 0}, {100, 40}}, 1, quads, "NoSuchTypeface"));
    EXPECT_TRUE(layout.Layout(spans, {{0, 0}, {100, 40}}, 1, quads, "NoSuchTypeface"));
    // Two glyphs after two calls: Layout replaces the contents of quads, as appending would give
    // four.
    EXPECT_EQ(quads.size(), 2u);
    EXPECT_EQ(log.Count({"NoSuchTypeface"}), 1);
}

TEST(TextLayout, BrokenSizesDrawNothingAndDoNotCrash) {
    // NaN compares false with everything, so a plain "size <= 0" test would let it through.
    for (float size : {0.0f, -5.0f, std::numeric_limits<float>::quiet_NaN()}) {
        const auto quads = Lay({{"abc", {1, 1, 1, 1}, false, false, size}});
        EXPECT_TRUE(quads.empty()) << size;
    }
    // Huge but finite, so it must still produce quads, though it is far beyond what an int can
    // hold.
    EXPECT_FALSE(Lay({{"abc", {1, 1, 1, 1}, false, false, 1e30f}}).empty());
}
