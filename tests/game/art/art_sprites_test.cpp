// The HUD's icons: the declared size, pixels drawn, nothing cut off at the edges.

#include "engine/ui/SpriteLibrary.h"
#include "game/art/ArtSprites.h"

#include <gtest/gtest.h>

namespace {

TEST(ArtSprites, EverySpriteHasItsSizeAndAShapeInsideItsBorder) {
    const auto list = game::ArtSprites::List();
    ASSERT_EQ(list.size(), 18u);
    for (const auto& info : list) {
        SCOPED_TRACE(info.name);
        const auto sprite = engine::SpriteLibrary::Get(info.name);
        ASSERT_TRUE(sprite);
        EXPECT_EQ(sprite->width, info.width);
        EXPECT_EQ(sprite->height, info.height);
        ASSERT_EQ(sprite->rgba.size(), size_t(info.width * info.height * 4));
        int solid = 0, soft = 0, onBorder = 0;
        for (int y = 0; y < sprite->height; ++y)
            for (int x = 0; x < sprite->width; ++x) {
                const uint8_t a = sprite->rgba[size_t((y * sprite->width + x) * 4 + 3)];
                solid += a == 255;
                soft += a > 0 && a < 255;
                if (x == 0 || y == 0 || x == sprite->width - 1 || y == sprite->height - 1) onBorder += a > 0;
            }
        EXPECT_GT(solid, sprite->width * sprite->height / 10) << "a readable shape";
        EXPECT_GT(soft, 0) << "anti-aliased edges";
        EXPECT_EQ(onBorder, 0) << "the shape is cut off by the border";
    }
}

TEST(ArtSprites, TintableSpritesAreWhiteAndIconsHaveADarkRim) {
    const auto bar = engine::SpriteLibrary::Get("ui/bar");
    ASSERT_TRUE(bar);
    const size_t centre = size_t((8 * bar->width + 32) * 4);
    EXPECT_EQ(bar->rgba[centre], 255);
    EXPECT_EQ(bar->rgba[centre + 1], 255);
    EXPECT_EQ(bar->rgba[centre + 2], 255);

    // The heart: red in the middle of its left lobe, dark at its lowest drawn point's rim.
    const auto heart = engine::SpriteLibrary::Get("icon/heart");
    ASSERT_TRUE(heart);
    const uint8_t* lobe = &heart->rgba[size_t((34 * 64 + 16) * 4)];  // bottom row first: y = 34 is the upper half
    EXPECT_GT(lobe[0], 180);
    EXPECT_LT(lobe[1], 80);
    int darkRim = 0;
    for (int y = 0; y < 12; ++y) {
        const uint8_t* p = &heart->rgba[size_t((y * 64 + 32) * 4)];
        darkRim += p[3] > 100 && p[0] < 60;
    }
    EXPECT_GT(darkRim, 0);
}

}  // namespace
