#include "engine/text/GlyphAtlas.h"

#include <gtest/gtest.h>

#include <vector>

using engine::GlyphAtlas;

namespace {

/// A glyph bitmap whose rows read top to bottom: row r holds the value r + 1.
std::vector<uint8_t> Rows(int width, int height) {
    std::vector<uint8_t> rows(size_t(width) * size_t(height));
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c) rows[size_t(r * width + c)] = uint8_t(r + 1);
    return rows;
}

uint8_t At(const GlyphAtlas& atlas, int x, int y) { return atlas.Pixels()[size_t(y) * size_t(atlas.Width()) + size_t(x)]; }

}  // namespace

TEST(GlyphAtlas, StoresGlyphsBottomRowFirstAndBumpsTheVersion) {
    GlyphAtlas atlas;
    const uint64_t version = atlas.Version();
    const auto rows = Rows(5, 4);
    const GlyphAtlas::Glyph g = atlas.Add(7, 5, 4, rows.data(), 5, 1, 3);
    EXPECT_GT(atlas.Version(), version);
    EXPECT_EQ(g.width, 5);
    EXPECT_EQ(g.height, 4);
    EXPECT_EQ(At(atlas, g.x, g.y), 4);              // the bitmap's bottom row
    EXPECT_EQ(At(atlas, g.x + 4, g.y + 3), 1);      // its top row
    ASSERT_NE(atlas.Find(7), nullptr);
    EXPECT_EQ(atlas.Find(7)->top, 3);
    EXPECT_EQ(atlas.Find(8), nullptr);

    // Empty glyphs (spaces) are remembered without taking room or changing the pixels.
    const uint64_t before = atlas.Version();
    atlas.Add(9, 0, 0, nullptr, 0, 0, 0);
    EXPECT_NE(atlas.Find(9), nullptr);
    EXPECT_EQ(atlas.Version(), before);
}

TEST(GlyphAtlas, GrowsTallerKeepingItsGlyphsThenEmptiesWhenAtItsLargest) {
    GlyphAtlas atlas;
    const auto rows = Rows(100, 100);
    const GlyphAtlas::Glyph first = atlas.Add(0, 100, 100, rows.data(), 100, 0, 0);
    const uint64_t generation = atlas.Generation();
    uint64_t key = 1;
    while (atlas.Height() == GlyphAtlas::kInitialHeight) atlas.Add(key++, 100, 100, rows.data(), 100, 0, 0);
    EXPECT_EQ(atlas.Height(), GlyphAtlas::kInitialHeight * 2);
    EXPECT_EQ(atlas.Generation(), generation);
    EXPECT_EQ(At(atlas, first.x, first.y), 100);  // moved nowhere when the bitmap grew
    EXPECT_NE(atlas.Find(0), nullptr);

    // It doubles up to 1024 rows, then grows 256 rows at a time: never much taller than it is full.
    std::vector<int> heights{atlas.Height()};
    while (atlas.Generation() == generation) {
        atlas.Add(key++, 100, 100, rows.data(), 100, 0, 0);
        ASSERT_LE(atlas.Height(), GlyphAtlas::kMaxHeight);
        ASSERT_LT(key, 10000u);
        if (atlas.Generation() == generation && atlas.Height() != heights.back()) heights.push_back(atlas.Height());
    }
    EXPECT_EQ(heights, (std::vector<int>{256, 512, 1024, 1280, 1536, 1792, 2048}));
    EXPECT_EQ(atlas.Find(0), nullptr);
    EXPECT_EQ(atlas.GlyphCount(), 1u);  // only the glyph that did not fit, placed again
    EXPECT_EQ(atlas.Height(), GlyphAtlas::kInitialHeight);
}
