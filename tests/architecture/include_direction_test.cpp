// The layers' direction, read off the includes of every source file: the engine knows nothing of the
// game or the executables, the game reaches the platform's libraries only through the engine, and the
// game's folders include only their own level and the levels below; an engine library's internal/
// headers stay inside it. (The build itself keeps app/, tests/ and bench/ out of the engine's and
// the game's reach: their libraries export an include root holding engine/ and game/ alone.)

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kRoot = FL_SOURCE_DIR;

/// The game's folders from the bottom up; folders of one level may include each other.
const std::map<std::string, int> kGameLevels = {
    {"art", 0}, {"services", 1}, {"progression", 2}, {"combat", 3}, {"enemies", 3}, {"player", 4}, {"ui", 5},
};

struct Include {
    std::string file;  // relative to the repository
    std::string target;
    bool quoted;
};

std::vector<Include> IncludesUnder(const std::string& folder) {
    static const std::regex kInclude(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::vector<Include> found;
    for (const auto& entry : fs::recursive_directory_iterator(kRoot / folder)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
        std::ifstream in(entry.path());
        std::string line;
        std::smatch m;
        while (std::getline(in, line))
            if (std::regex_search(line, m, kInclude))
                found.push_back({fs::relative(entry.path(), kRoot).generic_string(), m[2].str(), m[1].str() == "\""});
    }
    std::sort(found.begin(), found.end(), [](const Include& a, const Include& b) { return a.file < b.file; });
    return found;
}

bool StartsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

/// The game folder a path like "game/combat/Util.h" is in, or "" for the game's root files.
std::string GameFolder(const std::string& path) {
    const auto slash = path.find('/', 5);
    return StartsWith(path, "game/") && slash != std::string::npos ? path.substr(5, slash - 5) : "";
}

TEST(IncludeDirection, TheEngineIncludesNothingOfTheGameTheExecutablesOrTheTests) {
    const auto includes = IncludesUnder("engine");
    ASSERT_FALSE(includes.empty());
    for (const Include& i : includes)
        for (const char* above : {"game/", "app/", "tests/", "bench/", "server/"})
            EXPECT_FALSE(i.quoted && StartsWith(i.target, above)) << i.file << " includes " << i.target;
}

TEST(IncludeDirection, TheGameReachesThePlatformsLibrariesOnlyThroughTheEngine) {
    static const std::regex kPlatform(R"(^(SDL|GLES|EGL|GL/|KHR/|bullet/|btBullet|Bullet|Recast|Detour|DetourCrowd|sqlite3|curl/|httplib|png\.h|ft2build|freetype|hb\.h|hb-|harfbuzz))");
    const auto includes = IncludesUnder("game");
    ASSERT_FALSE(includes.empty());
    for (const Include& i : includes) {
        EXPECT_FALSE(std::regex_search(i.target, kPlatform)) << i.file << " includes " << i.target;
        for (const char* above : {"app/", "tests/", "bench/", "server/"})
            EXPECT_FALSE(i.quoted && StartsWith(i.target, above)) << i.file << " includes " << i.target;
    }
}

// The game links without the renderer (headless runs, its tests): it may set the drawing renderer's
// settings (engine/render/RenderSettings.h) but not reach the renderer itself, whose type a
// sanitizer's checks would then need at link time.
TEST(IncludeDirection, TheGameSetsThePictureThroughTheRenderSettingsNotTheRenderer) {
    for (const Include& i : IncludesUnder("game"))
        EXPECT_FALSE(i.quoted && i.target == "engine/render/Renderer.h")
            << i.file << " includes " << i.target;
}

TEST(IncludeDirection, AnEngineLibrarysInternalHeadersAreIncludedOnlyInsideThatLibrary) {
    static const std::regex kInternal(R"(^engine/([^/]+)/internal/)");
    size_t seen = 0;
    for (const char* folder : {"engine", "game", "app", "tests", "bench"})
        for (const Include& i : IncludesUnder(folder)) {
            std::smatch m;
            if (!i.quoted || !std::regex_search(i.target, m, kInternal)) continue;
            ++seen;
            EXPECT_TRUE(StartsWith(i.file, "engine/" + m[1].str() + "/"))
                << i.file << " includes " << i.target << ", a header private to engine/" << m[1].str();
        }
    EXPECT_GT(seen, 0u) << "no internal header found: the check reads nothing";
}

TEST(IncludeDirection, TheGamesFoldersIncludeOnlyTheirLevelAndTheLevelsBelow) {
    size_t seen = 0;
    for (const Include& i : IncludesUnder("game")) {
        const std::string from = GameFolder(i.file), to = GameFolder(i.target);
        if (!i.quoted || from.empty() || to.empty() || !StartsWith(i.target, "game/")) continue;
        ASSERT_TRUE(kGameLevels.count(from)) << "game/" << from << " has no level: add it to the table";
        ASSERT_TRUE(kGameLevels.count(to)) << "game/" << to << " has no level: add it to the table";
        ++seen;
        EXPECT_LE(kGameLevels.at(to), kGameLevels.at(from))
            << i.file << " includes " << i.target << ", a folder above its own: raise an event the folder above listens to";
    }
    EXPECT_GT(seen, 0u) << "no include between the game's folders found: the check reads nothing";
}

}  // namespace
