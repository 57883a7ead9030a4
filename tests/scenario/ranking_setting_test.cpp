// The setting rankingDatabaseRoot: --ranking-root, then FIRINGLINE_RANKING_ROOT, then settings.json
// in the data folder; a broken settings file costs only the setting.

#include "app/runner/HeadlessRunner.h"
#include "app/runner/RankingSetting.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Calls ResolveRankingRoot with chosen values for its three sources and, in the last test,
// ParseCommandLine, which hands over the flag. An EnvGuard is built before every resolve, because
// the variable belongs to the whole process and one inherited from the shell would decide the
// outcome. The sources fail differently: a bad settings file gives a successful, empty root and
// one warning, while a bad flag or variable gives a failed Result whose message names it.
// LogCapture has to exist before the call whose warnings it collects.
constexpr const char* kEnv = "FIRINGLINE_RANKING_ROOT";

/// Sets (or unsets) the environment's address for the life of the guard.
struct EnvGuard {
    explicit EnvGuard(std::optional<std::string> value) {
        // The 1 overwrites a value already there. An empty string sets an empty variable, which is
        // a different case from nullopt, where the variable is removed.
        if (value) setenv(kEnv, value->c_str(), 1);
        else unsetenv(kEnv);
    }
    // The variable is unset, not put back, so guards must not nest: the inner one's end would also
    // clear the outer one's value.
    ~EnvGuard() { unsetenv(kEnv); }
};

TEST(RankingSetting, TheFlagWinsOverTheEnvironmentWhichWinsOverTheSettingsFile) {
    const test::TempFolder data("fl_ranking_setting");
    const std::string file = R"({"rankingDatabaseRoot": "https://file.example/"})";
    struct Case {
        const char* what;
        std::string flag;
        std::optional<std::string> env;
        std::optional<std::string> settings;
        std::string root;
    } cases[] = {
        {"nothing set: the game serves its own", "", std::nullopt, std::nullopt, ""},
        {"the file alone, its trailing slash dropped", "", std::nullopt, file, "https://file.example"},
        {"the environment over the file", "", std::string("https://env.example"), file, "https://env.example"},
        {"the flag over both", "https://flag.example", std::string("https://env.example"), file, "https://flag.example"},
        {"an empty environment variable counts as unset", "", std::string(""), file, "https://file.example"},
        {"a file without the entry", "", std::nullopt, std::string(R"({"other": 1})"), ""},
        {"a file whose entry is null", "", std::nullopt, std::string(R"({"rankingDatabaseRoot": null})"), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one folder, so the file of the case before goes first. With nothing to
        // remove the call fails, and its result is ignored.
        std::remove(data.File(app::kRankingSettingsFile).c_str());
        if (c.settings) test::TempFolder::WriteAll(data.File(app::kRankingSettingsFile), *c.settings);
        const EnvGuard env(c.env);
        const test::LogCapture log;
        const engine::Result<std::string> root = app::ResolveRankingRoot(c.flag, data.Path());
        ASSERT_TRUE(root) << root.Message();
        EXPECT_EQ(*root, c.root);
        // A missing or null entry is unset without a warning, unlike the number and the ftp
        // address in the next test.
        EXPECT_TRUE(test::NoWarnings(log.warnings));
    }
}

TEST(RankingSetting, ABrokenSettingsFileIsNamedInTheLogAndLeavesTheSettingUnset) {
    const test::TempFolder data("fl_ranking_setting");
    const EnvGuard env(std::nullopt);
    const std::string cases[] = {
        "{not json", "[1, 2]", R"({"rankingDatabaseRoot": 5})", R"({"rankingDatabaseRoot": "ftp://x"})",
        R"({"rankingDatabaseRoot": ")" + std::string(70000, 'a') + "\"}",
    };
    for (const std::string& text : cases) {
        // Cut to 40 characters so that the 70,000 letter case does not flood a failure's output.
        SCOPED_TRACE(text.substr(0, 40));
        test::TempFolder::WriteAll(data.File(app::kRankingSettingsFile), text);
        const test::LogCapture log;
        const engine::Result<std::string> root = app::ResolveRankingRoot("", data.Path());
        ASSERT_TRUE(root) << root.Message();
        EXPECT_EQ(*root, "");
        // An assertion, since the next line reads element 0.
        ASSERT_EQ(log.warnings.size(), 1u);
        EXPECT_NE(log.warnings[0].find(app::kRankingSettingsFile), std::string::npos) << log.warnings[0];
    }
}

TEST(RankingSetting, AFlagOrEnvironmentThatIsNoWebAddressIsAnError) {
    const test::TempFolder data("fl_ranking_setting");
    {
        const EnvGuard env(std::nullopt);
        const engine::Result<std::string> root = app::ResolveRankingRoot("db.example", data.Path());
        ASSERT_FALSE(root);
        EXPECT_NE(root.Message().find("--ranking-root"), std::string::npos) << root.Message();
    }
    // The flag is empty below, so the variable is consulted; its value has a scheme, but not a web
    // one.
    const EnvGuard env(std::string("file:///tmp/x"));
    const engine::Result<std::string> root = app::ResolveRankingRoot("", data.Path());
    ASSERT_FALSE(root);
    EXPECT_NE(root.Message().find(kEnv), std::string::npos) << root.Message();
}

TEST(RankingSetting, TheCommandLineTakesTheAddress) {
    const char* argv[] = {"firingline", "--headless", "--ranking-root", "https://db.example"};
    app::RunOptions options;
    bool headless = false;
    std::string error;
    ASSERT_TRUE(app::ParseCommandLine(4, const_cast<char**>(argv), options, headless, error)) << error;
    EXPECT_EQ(options.rankingRoot, "https://db.example");
    // An empty address is refused here, although an empty environment variable counts as unset.
    const char* empty[] = {"firingline", "--ranking-root", ""};
    EXPECT_FALSE(app::ParseCommandLine(3, const_cast<char**>(empty), options, headless, error));
}

}  // namespace
