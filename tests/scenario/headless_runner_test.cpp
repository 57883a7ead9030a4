/*
 * Runs the command line parser and the headless runner inside the test process, on scenes and
 * scenarios from the source tree or written into a temporary folder. The fixture prepares one set
 * of run options with the demo scene and a dump file; a test alters them, runs, and then reads the
 * dump back as JSON. Runs that should work are judged by their snapshots, and runs that should
 * fail by the text of their error. A bad value may be refused while the flags are parsed or only
 * once the run reads its scenario, and both ways must end in a message that names it. The
 * component types have to be registered before a run, which the fixture does for each test.
 */
#include "app/demo/DemoComponents.h"
#include "app/runner/ContentFolder.h"
#include "app/runner/HeadlessRunner.h"
#include "engine/core/Application.h"
#include "engine/json/JsonValue.h"
#include "tests/support/JsonText.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// The test framework builds a new fixture for each test, so changed options and written files do
// not carry over from one test to the next.
class HeadlessRunner : public ::testing::Test {
protected:
    void SetUp() override {
        app::RegisterRunnerTypes();
        demo::RegisterDemoTypes();
        // The demo scene is the default build list of one; tests that need another scene replace
        // it. The explicit std::string is there because the source folder is a string literal,
        // which cannot be joined to another with a plus sign.
        options.buildList = {std::string(FL_SOURCE_DIR) + "/content/scenes/demo.json"};
        options.dumpFile = dir.File("dump.json");
        options.quiet = true;
    }
    // Returns the full path of the file it wrote, so the call can stand directly where an option
    // expects a path. Writing the same name again is how the tables below reuse one file for many
    // cases.
    std::string Write(const std::string& name, const std::string& text) {
        test::TempFolder::WriteAll(dir.File(name), text);
        return dir.File(name);
    }
    // Reads the file again on each call and returns the value itself, so a dump taken earlier is
    // unaffected by a later run that writes to the same path.
    engine::Value Dump() {
        engine::Value dump;
        std::string error;
        EXPECT_TRUE(test::ReadDump(options.dumpFile, dump, error)) << error;
        return dump;
    }
    fs::path Root() const { return dir.Path(); }
    test::TempFolder dir{"fl_runner"};
    app::RunOptions options;
};

// The controller's relative path has to be resolved against the folder given by --content. The
// state name "Watch" occurs only in that controller file, so seeing it in the dump proves that the
// file was found and used.
TEST_F(HeadlessRunner, TheContentFlagTellsWhereAScenesControllerIsFound) {
    fs::create_directories(Root() / "content" / "anim");
    Write("content/anim/guard.json", R"({"states": [{"name": "Watch"}]})");
    // The scene is written beside the content folder, not into it. Taken relative to the scene,
    // anim/guard.json would lead nowhere, so only the flag can make this work.
    options.buildList = {Write("guard.json", R"({"objects": [{"name": "Guard",
        "components": [{"type": "Animator", "controller": "anim/guard.json"}]}]})")};
    // The scenario has no steps, only a length of two frames and a request for the guard's
    // animator; the check below takes the last snapshot.
    options.scenarioFile = Write("look.json", R"({"frames": 2, "dump": {"objects": [{"path": "/Guard", "fields": ["animator"]}]}})");
    const std::string content = (Root() / "content").string();
    const char* argv[] = {"firingline", "--content", content.c_str()};
    bool headless = false;
    std::string error;
    // The parser gets the fixture's options, already filled, and must leave the build list and
    // scenario set above as they are, because the same options are then run. The cast is needed as
    // the parser takes its arguments in the form main receives them.
    ASSERT_TRUE(app::ParseCommandLine(3, const_cast<char**>(argv), options, headless, error)) << error;
    EXPECT_EQ(options.contentFolder, content);

    ASSERT_TRUE(app::RunHeadless(options).ok);
    EXPECT_EQ(engine::Application::ContentFolder(), "") << "the folder was the run's, not the process's";
    const engine::Value dump = Dump();
    const engine::Value& guard = *dump.Find("snapshots")->AsArray().back().Find("objects")->Find("/Guard");
    EXPECT_EQ(guard.Find("animator")->Find("state")->AsString(), "Watch");
}

TEST_F(HeadlessRunner, ContentIsFoundBesideTheExecutableInTheBuildTreeAToolsFolderOrAnInstall) {
    // The innermost folder x has no role of its own; creating it brings the tools folder into
    // being. No executable files are made, so the search has to work from the path alone.
    for (const char* folder : {"build/app/content", "prefix/share/firingline/content", "build/app/tools/x"})
        fs::create_directories(Root() / folder);
    // The content may lie beside the executable, one level up for a program in the tools folder,
    // or under share in an install: prefix/bin/firingline leads to
    // prefix/share/firingline/content. The last case has none of these and expects an empty
    // answer.
    const std::pair<const char*, const char*> cases[] = {
        {"build/app/firingline", "build/app/content"},
        {"build/app/tools/audio_demo", "build/app/content"},
        {"prefix/bin/firingline", "prefix/share/firingline/content"},
        {"elsewhere/firingline", ""},
    };
    for (const auto& [executable, content] : cases) {
        // An empty expectation must stay an empty string. Joining it to the root would give the
        // root folder's own path and not the "nothing found" answer.
        const std::string expected = *content ? (Root() / content).string() : "";
        EXPECT_EQ(app::FindContentFolder(Root() / executable), expected) << executable;
    }
    // The argument is a made-up name, and the answer must still be the running test program as the
    // system reports it, so the argument does not decide the result here.
    EXPECT_EQ(app::ExecutablePath("whatever"), fs::canonical("/proc/self/exe"));
}

TEST_F(HeadlessRunner, TheDemoScenarioFreezesTimeAndReturnsThePoolAsScripted) {
    options.scenarioFile = std::string(FL_SOURCE_DIR) + "/content/scenarios/demo.json";
    app::RunResult result = app::RunHeadless(options);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.frames, 360);
    engine::Value dump = Dump();
    const auto& snaps = dump.Find("snapshots")->AsArray();
    // Fatal on a mismatch, since the snapshots are picked by position below: the second is the
    // frozen one and the third is the end.
    ASSERT_EQ(snaps.size(), 3u);
    const engine::Value& frozen = snaps[1];
    EXPECT_EQ(frozen.Find("label")->AsString(), "frozen");
    EXPECT_EQ(frozen.Find("timeScale")->AsNumber(), 0) << "taken before the step that follows it";
    EXPECT_NEAR(frozen.Find("gameTime")->AsNumber(), 2.0, 1e-3) << "game time stood still for a second";
    // 120 sparks were asked for, but the pool only ever made enough to cover one second of them.
    const engine::Value& end = *snaps[2].Find("objects");
    // The number spawned counts requests, while the pooler's children count the objects that
    // exist; comparing the two is what shows that sparks were reused.
    EXPECT_EQ(end.Find("/Spawner")->Find("DemoSpawner.spawned")->AsNumber(), 120);
    EXPECT_LT(end.Find("/ObjectPooler")->Find("childCount")->AsNumber(), 60);
}

// The number of objects tagged Glass is the measure: one while the pane is whole, more once it has
// broken. The exact number of pieces is left open.
TEST_F(HeadlessRunner, TheGlassDemoShattersThePaneUnderTheFallingWeight) {
    options.buildList = {std::string(FL_SOURCE_DIR) + "/content/scenes/glass_demo.json"};
    options.scenarioFile = std::string(FL_SOURCE_DIR) + "/content/scenarios/glass_demo.json";
    ASSERT_TRUE(app::RunHeadless(options).ok);
    engine::Value dump = Dump();
    const auto& snaps = dump.Find("snapshots")->AsArray();
    // At least two, because the first two snapshots are read by position; further ones would do no
    // harm.
    ASSERT_GE(snaps.size(), 2u);
    EXPECT_EQ(snaps[0].Find("label")->AsString(), "whole");
    EXPECT_EQ(snaps[0].Find("tags")->Find("Glass")->AsNumber(), 1);
    EXPECT_EQ(snaps[1].Find("label")->AsString(), "shattered");
    EXPECT_GT(snaps[1].Find("tags")->Find("Glass")->AsNumber(), 1) << "the pane is in pieces";
}

TEST_F(HeadlessRunner, AGameSceneThatDoesNotLoadFailsTheRunAtOnce) {
    // The first scene is a good one and the second is cut off in the middle of its JSON, so the
    // failure arises on the way from the loading scene to the game scene and not at the start of
    // the run.
    options.buildList = {std::string(FL_SOURCE_DIR) + "/content/scenes/loading.json", Write("game.json", "{\"objects\": [")};
    // The run is allowed 600 frames, so ending below 60 shows that the error stopped it and not
    // the frame limit.
    options.frames = 600;
    const app::RunResult result = app::RunHeadless(options);
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find("game.json: parse error"), std::string::npos) << result.error;
    EXPECT_LT(result.frames, 60) << "the run ends once the load has failed";
}

// Two runs with equal options must produce the same dump down to the last character, so anything
// random or dependent on real time that reached the dump would show up here.
TEST_F(HeadlessRunner, TheSameSeedReplaysTheSameRun) {
    options.scenarioFile = std::string(FL_SOURCE_DIR) + "/content/scenarios/demo.json";
    options.seed = 42;
    ASSERT_TRUE(app::RunHeadless(options).ok);
    // The first dump has to be taken into memory now, because the second run writes to the same
    // file.
    engine::Value first = Dump();
    ASSERT_TRUE(app::RunHeadless(options).ok);
    EXPECT_EQ(engine::ToJsonText(Dump()), engine::ToJsonText(first));
}

// Each scenario is broken in one way and must end the run with the matching message. The cases
// cover unknown steps, missing times, objects and operations that do not exist, and an unknown
// dump field.
TEST_F(HeadlessRunner, BadScenariosStopTheRunWithAReason) {
    struct Case {
        const char* json;
        const char* error;
    } cases[] = {
        {R"({"steps":[{"at":0,"do":"fly"}]})", "step 0: unknown step \"fly\""},
        {R"({"steps":[{"do":"quit"}]})", "step 0: needs a number \"at\" (seconds) or \"frame\""},
        {R"({"steps":[{"at":0,"do":"call","object":"/Nowhere","method":"ObjectPooler.DisableAll"}]})",
         "scenario step \"call\": no object at /Nowhere"},
        {R"({"steps":[{"at":0,"do":"call","object":"/ObjectPooler","method":"ObjectPooler.Explode"}]})",
         "scenario step \"call\": component \"ObjectPooler\" has no operation \"Explode\""},
        // The same reading of "Type.Operation" as the scene's bindings, with the same words.
        {R"({"steps":[{"at":0,"do":"call","object":"/ObjectPooler","method":"Pooler.DisableAll"}]})",
         "scenario step \"call\": method \"Pooler.DisableAll\" names no component type \"Pooler\""},
        {R"({"steps":[{"at":0,"do":"call","object":"/ObjectPooler","method":"ObjectPooler."}]})",
         "scenario step \"call\": method \"ObjectPooler.\" is not written as Type.Operation"},
        {R"({"dump":{"objects":[{"path":"/Util","fields":["wings"]}]}})",
         "dump field \"wings\" is neither a property nor Component.field"},
    };
    // The same file is overwritten for each case, and the options stay the same apart from it.
    for (const Case& c : cases) {
        options.scenarioFile = Write("bad.json", c.json);
        app::RunResult result = app::RunHeadless(options);
        EXPECT_FALSE(result.ok) << c.json;
        // Searches for the expected words inside the message, so the runner may put more around
        // them, such as the file's name.
        EXPECT_NE(result.error.find(c.error), std::string::npos) << result.error;
    }
    // The last bad scenario is removed first, so that the ads mode is the only thing left for the
    // run to refuse. This message is compared in full.
    options.scenarioFile.clear();
    options.adsMode = "sometimes";
    EXPECT_EQ(app::RunHeadless(options).error, "--ads expects complete, skip or nofill");
}

// Each case is a command line (with $DIR for a directory) and, when given, a scenario file it runs.
TEST_F(HeadlessRunner, HostileFlagsAndScenarioValuesEndInANamedError) {
    // Many values sit just outside a limit: 18446744073709551616 is one more than a 64-bit
    // unsigned number can hold, and 15 pixels is one below the smallest size. In the case that
    // pairs 86400 seconds with 0.0001 seconds a frame, each value is allowed alone, but together
    // they ask for 864000000 frames, above the limit of 10000000.
    struct Case {
        std::vector<std::string> args;
        // Null means that the case consists of flags alone and no scenario file is written for it.
        const char* scenario;
        std::string error;
    } cases[] = {
        {{"--frames", ""}, nullptr, "--frames expects a whole number from 0 to 10000000, not \"\""},
        {{"--frames", "99999999999999999999"}, nullptr,
         "--frames expects a whole number from 0 to 10000000, not \"99999999999999999999\""},
        {{"--seed", "18446744073709551616"}, nullptr, "--seed expects a whole number from 0 to 18446744073709551615"},
        {{"--seconds", "nan"}, nullptr, "--seconds expects a number from 0 to 86400, not \"nan\""},
        {{"--seconds", "inf"}, nullptr, "--seconds expects a number from 0 to 86400, not \"inf\""},
        {{"--seconds", "1e400"}, nullptr, "--seconds expects a number from 0 to 86400, not \"1e400\""},
        {{"--frame-time", "1e-50"}, nullptr, "--frame-time expects a number from 0.0001 to 1, not \"1e-50\""},
        {{"--seconds", "86400", "--frame-time", "0.0001"}, nullptr,
         "a run of 86400 s at 0.0001 s a frame is more than 10000000 frames"},
        {{"--size", "99999x99999"}, nullptr, "--size expects WIDTHxHEIGHT, 16 to 8192 pixels each, not \"99999x99999\""},
        {{"--size", "15x720"}, nullptr, "--size expects WIDTHxHEIGHT, 16 to 8192 pixels each, not \"15x720\""},
        {{"--render-scale", "0.1"}, nullptr, "--render-scale expects a number from 0.25 to 1, not \"0.1\""},
        // An empty path would quietly mean the default: the player's own save folder, the content
        // beside the executable, a window instead of a picture.
        {{"--data", ""}, nullptr, "--data expects a folder, not \"\""},
        {{"--content", ""}, nullptr, "--content expects a folder, not \"\""},
        {{"--screenshot", ""}, nullptr, "--screenshot expects a file, not \"\""},
        {{"--scenario", ""}, nullptr, "--scenario expects a file, not \"\""},
        {{"--dump", ""}, nullptr, "--dump expects a file, not \"\""},
        {{"--scene", ""}, nullptr, "--scene expects a file, not \"\""},
        {{"--scene", "$DIR"}, nullptr, "--scene $DIR is a directory, not a scene file"},
        {{"--scenario", "$DIR"}, nullptr, "--scenario $DIR is a directory, not a file"},
        {{"--dump", "$DIR"}, nullptr, "--dump $DIR is a directory, not a file"},
        {{"--dump", "/dev/full"}, nullptr, "cannot write the dump /dev/full: No space left on device"},
        {{}, R"({"frames": -5})", "\"frames\" expects a whole number from 0 to 10000000, not -5"},
        {{}, R"({"frames": 1e300})", "\"frames\" expects a whole number from 0 to 10000000, not 1e+300"},
        {{}, R"({"seconds": "ten"})", "\"seconds\" expects a number from 0 to 86400, not \"ten\""},
        {{}, R"({"steps": [{"frame": 1e300, "do": "quit"}]})",
         "step 0: \"frame\" expects a whole number from 0 to 10000000, not 1e+300"},
        {{}, R"({"steps": [{"frame": 1.5, "do": "quit"}]})",
         "step 0: \"frame\" expects a whole number from 0 to 10000000, not 1.5"},
        {{}, R"({"steps": [{"at": -1, "do": "quit"}]})", "step 0: \"at\" expects a number from 0 to 86400, not -1"},
        {{}, R"({"steps": [{"at": 0, "do": "timeScale", "value": -1}]})",
         "scenario step \"timeScale\": \"value\" expects a number from 0 to 100, not -1"},
        {{}, R"({"steps": [{"at": 0, "do": "timeScale", "value": 1e300}]})",
         "scenario step \"timeScale\": \"value\" expects a number from 0 to 100, not 1e+300"},
        {{}, R"({"steps": [{"at": 0, "do": "loadScene", "index": 1}]})",
         "scenario step \"loadScene\": no scene 1 in a build list of 1"},
        {{}, R"({"steps": [{"at": 0, "do": "loadScene", "index": 1e300}]})",
         "scenario step \"loadScene\": \"index\" expects a whole number from 0 to 2147483647, not 1e+300"},
        {{}, R"({"dump": {"at": [-1]}})", "dump \"at\" expects a number from 0 to 86400, not -1"},
        {{}, R"({"steps": [{"at": 0, "do": "hold", "position": [1, 1], "seconds": -1}]})",
         "scenario step \"hold\": \"seconds\" expects a number from 0 to 86400, not -1"},
        {{}, R"({"steps": [{"at": 0, "do": "hold", "position": [1, 1], "seconds": "2"}]})",
         "scenario step \"hold\": \"seconds\" expects a number from 0 to 86400, not \"2\""},
        {{}, R"({"steps": [{"at": 0, "do": "hold", "position": [1e300, 1], "seconds": 1}]})",
         "scenario step \"hold\": \"position\" x expects a number from -100000 to 100000, not 1e+300"},
        {{}, R"({"steps": [{"at": 0, "do": "hold", "layout": [1, "up"], "seconds": 1}]})",
         "scenario step \"hold\": \"layout\" y expects a number from -100000 to 100000, not \"up\""},
        {{}, R"({"steps": [{"at": 0, "do": "hold", "position": [1], "seconds": 1}]})",
         "scenario step \"hold\": \"position\" expects [x, y]"},
        {{}, R"({"steps": [{"at": 0, "do": "hold", "position": [1, 1], "seconds": 1, "finger": 1e300}]})",
         "scenario step \"hold\": \"finger\" expects a whole number from 0 to 9, not 1e+300"},
        {{}, R"({"steps": [{"at": 0, "do": "hold", "seconds": 1}]})",
         "scenario step \"hold\": hold needs \"position\" (pixels), \"layout\" or an \"object\""},
        {{}, R"({"steps": [{"at": 0, "do": "aimAt", "object": "/ObjectPooler", "frames": 1e300}]})",
         "scenario step \"aimAt\": \"frames\" expects a whole number from 0 to 10000000, not 1e+300"},
        {{}, R"({"steps": [{"at": 0, "do": "aimAt", "object": "/ObjectPooler", "speed": 0}]})",
         "scenario step \"aimAt\": \"speed\" expects a number from 1 to 100000, not 0"},
        {{}, R"({"steps": [{"at": 0, "do": "aimAt", "object": "/ObjectPooler", "distance": -1}]})",
         "scenario step \"aimAt\": \"distance\" expects a number from 0 to 1000000000, not -1"},
        {{}, R"({"steps": [{"at": 0, "do": "aimAt", "object": "/ObjectPooler", "ignoreLayers": ["Nowhere"]}]})",
         "scenario step \"aimAt\": \"ignoreLayers\": no layer named \"Nowhere\""},
        {{}, R"({"steps": [{"at": 0, "do": "aimAt", "object": "/Nowhere"}]})", "scenario step \"aimAt\": no object at /Nowhere"},
        {{}, R"({"steps": [{"at": 0, "do": "shootAt", "object": "/ObjectPooler"}]})",
         "scenario step \"shootAt\": shootAt needs an \"action\" path (the icon that leans out)"},
        {{}, R"({"steps": [{"at": 0, "do": "shootAt", "action": "/Nowhere", "object": "/ObjectPooler"}]})",
         "scenario step \"shootAt\": no object at /Nowhere"},
        {{}, R"({"steps": [{"at": 0, "do": "shootAt", "action": "/ObjectPooler", "object": 7}]})",
         "scenario step \"shootAt\": shootAt needs an \"object\" path or \"nearestEnemy\""},
        {{}, R"({"steps": [{"at": 0, "do": "shootAt", "action": "/ObjectPooler", "object": "/Nowhere"}]})",
         "scenario step \"shootAt\": no object at /Nowhere"},
        {{}, R"({"steps": [{"at": 0, "do": "shootAt", "action": "/ObjectPooler", "object": "/ObjectPooler", "finger": 10}]})",
         "scenario step \"shootAt\": \"finger\" expects a whole number from 0 to 9, not 10"},
        {{}, R"({"steps": [{"at": 0, "do": "shootAt", "action": "/ObjectPooler", "object": "/ObjectPooler", "shots": 1e300}]})",
         "scenario step \"shootAt\": \"shots\" expects a whole number from 0 to 10000, not 1e+300"},
        {{}, R"({"steps": [{"at": 0, "do": "shootAt", "action": "/ObjectPooler", "object": "/ObjectPooler", "shots": -1}]})",
         "scenario step \"shootAt\": \"shots\" expects a whole number from 0 to 10000, not -1"},
        {{}, R"({"steps": [{"at": 0, "do": "shootAt", "action": "/ObjectPooler", "object": "/ObjectPooler", "frames": 2.5}]})",
         "scenario step \"shootAt\": \"frames\" expects a whole number from 0 to 10000000, not 2.5"},
        {{}, R"({"steps": [{"at": 0, "do": "shootAt", "action": "/ObjectPooler", "object": "/ObjectPooler", "speed": "fast"}]})",
         "scenario step \"shootAt\": \"speed\" expects a number from 1 to 100000, not \"fast\""},
        {{}, R"({"steps": [{"at": 0, "do": "shootAt", "action": "/ObjectPooler", "object": "/ObjectPooler", "holdFor": -1}]})",
         "scenario step \"shootAt\": \"holdFor\" expects a number from 0 to 86400, not -1"},
        {{}, R"({"steps": [{"at": 0, "do": "shootAt", "action": "/ObjectPooler", "object": "/ObjectPooler", "holdFor": 1e300}]})",
         "scenario step \"shootAt\": \"holdFor\" expects a number from 0 to 86400, not 1e+300"},
        {{}, R"({"steps": [{"at": 0, "do": "shootAt", "action": "/ObjectPooler", "object": "nearestEnemy"}]})",
         "scenario step \"shootAt\": there is no Player to shoot with"},
        {{}, R"({"steps": [{"at": 0, "do": "takeCoverOnWarning", "seconds": "ten"}]})",
         "scenario step \"takeCoverOnWarning\": \"seconds\" expects a number from 0 to 86400, not \"ten\""},
        {{}, R"({"steps": [{"at": 0, "do": "takeCoverOnWarning", "finger": -2}]})",
         "scenario step \"takeCoverOnWarning\": \"finger\" expects a whole number from 0 to 9, not -2"},
        {{}, R"({"steps": [{"at": 0, "do": "takeCoverOnWarning"}, {"at": 0.5, "do": "takeCoverOnWarning", "seconds": 3}]})",
         "scenario step \"takeCoverOnWarning\": takeCoverOnWarning is already watching"},
    };
    // Puts the test's folder in place of the first $DIR in a text. It is applied to the arguments
    // and to the expected message alike, so both name the same path even though the folder is
    // known only at run time.
    auto expand = [&](std::string text) {
        if (size_t at = text.find("$DIR"); at != std::string::npos) text.replace(at, 4, dir.Path());
        return text;
    };
    for (const Case& c : cases) {
        // The program name and --headless take the first two places, so a case's own first flag is
        // at index 2, which is the one printed if a run without a scenario wrongly succeeds.
        std::vector<std::string> args = {"firingline", "--headless"};
        for (const std::string& a : c.args) args.push_back(expand(a));
        if (c.scenario) args.insert(args.end(), {"--scenario", Write("hostile.json", c.scenario)});
        std::vector<char*> argv;
        // The pointers lead into the strings of args, so this list is built only after the last
        // argument has been added; adding another later could move the strings and leave the
        // pointers dangling.
        for (std::string& a : args) argv.push_back(a.data());
        // Each case starts from a copy of the fixture's options, so values from one command line
        // do not reach the next. The copy keeps the demo scene, which is why loading scene 1 is
        // refused in a build list of 1.
        app::RunOptions parsed = options;
        bool headless = false;
        std::string error;
        // If the parser refuses the flags, its message is already in error. If it accepts them,
        // the run itself must fail, and its message takes that place, so a single check below
        // serves both ways.
        if (app::ParseCommandLine(int(argv.size()), argv.data(), parsed, headless, error)) {
            app::RunResult result = app::RunHeadless(parsed);
            EXPECT_FALSE(result.ok) << (c.scenario ? c.scenario : args[2]);
            error = result.error;
        }
        // An accepted case with no message fails here too, since an empty text cannot contain the
        // expected words.
        EXPECT_NE(error.find(expand(c.error)), std::string::npos) << "expected: " << expand(c.error) << "\n     got: " << error;
    }
}

TEST_F(HeadlessRunner, CommandLineFlagsFillTheOptions) {
    const char* argv[] = {"firingline", "--headless", "--frames", "12", "--seed", "9", "--frame-time", "0.02", "--scene", "a.json"};
    // Starts from fresh options and not the fixture's, so the values checked below can come only
    // from the flags or the defaults.
    app::RunOptions parsed;
    bool headless = false;
    std::string error;
    // The count must match the array above, program name included: five flags, four of them with a
    // value, make ten entries.
    ASSERT_TRUE(app::ParseCommandLine(10, const_cast<char**>(argv), parsed, headless, error)) << error;
    EXPECT_TRUE(headless);
    EXPECT_EQ(parsed.frames, 12);
    EXPECT_EQ(parsed.seed, 9u);
    EXPECT_FLOAT_EQ(parsed.frameTime, 0.02f);
    // Compares the whole list, so the scene given by the flag must be its one and only entry.
    EXPECT_EQ(parsed.buildList, std::vector<std::string>{"a.json"});
    const char* bad[] = {"firingline", "--frames", "lots"};
    // The options filled above are passed in again, but only the refusal and its message matter
    // here. The message is compared in full and must quote the word that was given.
    EXPECT_FALSE(app::ParseCommandLine(3, const_cast<char**>(bad), parsed, headless, error));
    EXPECT_EQ(error, "--frames expects a whole number from 0 to 10000000, not \"lots\"");
}

}  // namespace
