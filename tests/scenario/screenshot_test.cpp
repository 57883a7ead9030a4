// The executable's --screenshot path end to end: a scene (and a scenario) rendered offscreen into a
// PNG, read back with libpng.

#include "engine/render/PngFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string Source(const std::string& path) { return std::string(FL_SOURCE_DIR) + "/" + path; }

/// Runs the game's executable with `arguments`; its exit status.
int Game(const std::string& arguments) {
    const std::string command = std::string(FL_GAME) + " --quiet " + arguments + " > /dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class Screenshot : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("fl_shot_" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    engine::PngImage Read(const fs::path& file) {
        engine::PngImage image;
        std::string error;
        EXPECT_TRUE(engine::ReadPng(file.string(), image, error)) << error;
        return image;
    }
    fs::path dir;
};

/// Distinct colours among every 8th pixel of the image.
size_t Colours(const engine::PngImage& image) {
    std::vector<uint32_t> seen;
    for (int y = 0; y < image.height; y += 8)
        for (int x = 0; x < image.width; x += 8) {
            const uint8_t* p = image.At(x, y);
            seen.push_back(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
        }
    std::sort(seen.begin(), seen.end());
    return size_t(std::unique(seen.begin(), seen.end()) - seen.begin());
}

TEST_F(Screenshot, TheGlassDemoRendersToAPngOfTheAskedSizeThatIsNeitherBlankNorUniform) {
    const fs::path shot = dir / "glass.png";
    ASSERT_EQ(Game("--screenshot " + shot.string() + " --size 480x270 --scene " + Source("content/scenes/glass_demo.json") +
                   " --scenario " + Source("content/scenarios/glass_demo.json") + " --seconds 1.4"),
              0);
    const engine::PngImage image = Read(shot);
    ASSERT_EQ(image.width, 480);
    ASSERT_EQ(image.height, 270);
    EXPECT_GT(Colours(image), 50u) << "sky, ground, stands, shadows and glass";
    // The top row is sky (brighter, bluer), the bottom row ground: the rows were flipped right.
    const uint8_t* top = image.At(240, 0);
    const uint8_t* bottom = image.At(5, 269);
    EXPECT_GT(int(top[2]), int(top[0])) << "sky at the top";
    EXPECT_NEAR(int(bottom[0]), int(bottom[2]), 25) << "grey ground at the bottom";
}

/// Near-white pixels (text on the sky) inside a rectangle given in pixels from the top-left.
int WhitePixels(const engine::PngImage& image, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const uint8_t* p = image.At(x, y);
            n += p[0] > 245 && p[1] > 245 && p[2] > 245;
        }
    return n;
}

TEST_F(Screenshot, TheGalleryDrawsItsArtUnderTheHudAndItsHangulLine) {
    const fs::path shot = dir / "gallery.png";
    ASSERT_EQ(Game("--screenshot " + shot.string() + " --frames 30 --scene " + Source("content/scenes/gallery.json")), 0);
    const engine::PngImage image = Read(shot);
    ASSERT_EQ(image.width, 1280);
    ASSERT_EQ(image.height, 720);
    EXPECT_GT(Colours(image), 200u) << "art, HUD and text, not a blank frame";
    // "사격 준비" stands on the sky at the top centre; the same band to its right is sky only.
    EXPECT_GT(WhitePixels(image, 540, 30, 740, 85), 300) << "the Hangul line was drawn";
    EXPECT_LT(WhitePixels(image, 800, 30, 1000, 85), 10) << "plain sky beside it";
    // The first heart of the HUD, top left, is red over the sky.
    const uint8_t* heart = image.At(40, 40);
    EXPECT_GT(int(heart[0]), int(heart[2]) + 80) << "a red heart where the HUD puts it";
}

TEST_F(Screenshot, BadScreenshotRequestsEndWithAnError) {
    const std::string scene = " --scene " + Source("content/scenes/glass_demo.json");
    EXPECT_EQ(Game("--screenshot " + (dir / "a.png").string() + " --headless" + scene), 2) << "nothing is drawn headless";
    EXPECT_EQ(Game("--screenshot " + (dir / "b.png").string() + " --size 12x9000" + scene), 2);
    EXPECT_EQ(Game("--screenshot " + (dir / "c.png").string() + " --size wide" + scene), 2);
    EXPECT_EQ(Game("--screenshot " + (dir / "missing" / "d.png").string() + " --frames 1" + scene), 1) << "an unwritable path";
    EXPECT_FALSE(fs::exists(dir / "a.png") || fs::exists(dir / "b.png") || fs::exists(dir / "c.png"));
}

}  // namespace
