// The executable's --screenshot path end to end: a scene (and a scenario) rendered offscreen into a
// PNG, read back with libpng.

#include "engine/render/PngFile.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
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
        engine::Result<engine::PngImage> image = engine::ReadPng(file.string());
        EXPECT_TRUE(image) << image.Message();
        return image.ValueOr({});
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

/// Holds this process's file size limit at `bytes` (a write past it fails with EFBIG) until it ends.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        signal_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, signal_);
    }

private:
    rlimit saved_{};
    void (*signal_)(int) = SIG_DFL;
};

// What was at the path stays there when the picture cannot be written, whatever the path is; what
// the writer made on the way is gone; a link stays a link.
TEST(PngWrite, AFailedWriteLeavesThePathAsItWasAndASuccessfulOneReplacesOnlyAFile) {
    engine::PngImage image;
    image.width = 256;
    image.height = 256;
    image.rgba.resize(size_t(image.width * image.height * 4));
    uint32_t noise = 2463534242u;  // xorshift: pixels that do not compress
    for (uint8_t& byte : image.rgba) {
        noise ^= noise << 13, noise ^= noise >> 17, noise ^= noise << 5;
        byte = uint8_t(noise);
    }
    struct Case {
        const char* name;
        const char* linkTo;  // the path is a link to this; null: a file holding "old" (or none, when `fresh`)
        bool fresh;
        rlim_t limit;  // the file size limit the write runs under; 0: none
        bool written;
    } cases[] = {
        {"a new file", nullptr, true, 0, true},
        {"a file replaced", nullptr, false, 0, true},
        {"a file the full picture does not fit", nullptr, false, 4096, false},
        {"a new file the full picture does not fit", nullptr, true, 4096, false},
        {"a link to a full device", "/dev/full", false, 0, false},
        {"a link to a file", "target.png", false, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const test::TempFolder dir("fl_png");
        const fs::path shot = fs::path(dir.Path()) / "shot.png";
        fs::path holder = shot;  // where the old bytes are
        if (c.linkTo) {
            fs::create_symlink(c.linkTo, shot);
            holder = c.linkTo[0] == '/' ? fs::path() : fs::path(dir.Path()) / c.linkTo;
        }
        if (!c.fresh && !holder.empty()) test::TempFolder::WriteAll(holder.string(), "old");
        engine::Status result;
        if (c.limit) {
            const FileSizeLimit limit(c.limit);
            result = engine::WritePng(shot.string(), image);
        } else {
            result = engine::WritePng(shot.string(), image);
        }
        const bool written = result.IsOk();
        ASSERT_EQ(written, c.written) << result.Message();
        if (!written) {
            EXPECT_NE(result.Message().find(shot.string()), std::string::npos) << result.Message();
        }
        if (c.linkTo) {
            ASSERT_TRUE(fs::is_symlink(fs::symlink_status(shot))) << "the link is still there";
            EXPECT_EQ(fs::read_symlink(shot), c.linkTo);
        }
        if (c.linkTo && c.linkTo[0] == '/') {
            EXPECT_TRUE(fs::exists(c.linkTo)) << c.linkTo << " is still there";
        } else if (written) {
            engine::Result<engine::PngImage> back = engine::ReadPng(holder.string());
            ASSERT_TRUE(back) << back.Message();
            EXPECT_EQ(back->rgba, image.rgba);
        } else if (c.fresh) {
            EXPECT_FALSE(fs::exists(fs::symlink_status(shot)));
        } else {
            EXPECT_EQ(test::TempFolder::ReadAll(holder.string()), "old");
        }
        // Nothing but what the case put there (and the picture) is left in the folder.
        size_t entries = 0;
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.Path())) ++entries;
        EXPECT_EQ(entries, size_t(c.fresh && !written ? 0 : c.linkTo && c.linkTo[0] != '/' ? 2 : 1));
    }
}

}  // namespace
