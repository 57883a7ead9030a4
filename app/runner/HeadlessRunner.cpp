/*
 * Takes a run from its command line to its result. ParseCommandLine fills a RunOptions, and
 * RunGame checks it, reads the scenario, opens the session, makes the engine, loads scene 0 and
 * then repeats one loop: the scenario's due steps, an engine step, the driver's end of frame and
 * the timed snapshots. The FrameDriver decides how long a frame lasts and may end the run. Startup
 * hooks sit in one list shared by the whole process, so a hook has to be registered before the
 * RunGame that should call it. A problem found on the way comes back as a RunResult with its
 * reason.
 */
#include "app/runner/HeadlessRunner.h"

#include "app/runner/NumberReader.h"
#include "app/runner/Scenario.h"
#include "app/runner/Session.h"
#include "app/runner/StateDump.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/json/JsonValue.h"
#include "engine/scene/JsonFile.h"
#include "engine/scene/SceneManager.h"

#include <cmath>
#include <filesystem>

namespace app {
namespace {
// The list is built on first use, so a hook can be registered while another source file's static
// objects are still being initialised, whatever order the files come in.
std::vector<StartupHook>& StartupHooks() {
    static std::vector<StartupHook> hooks;
    return hooks;
}

// The error_code overload does not throw: a path that is missing or cannot be examined counts as
// no directory, and whoever opens the file reports it. An unset option is an empty path and passes
// too.
bool IsDirectory(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_directory(path, ec);
}
}  // namespace

// Beside what they register: ServiceHooks.cpp, UiSteps.cpp, PointerSteps.cpp, BotSteps.cpp, WaitSteps.cpp, EngineDumpProperties.cpp,
// GameDumpProperties.cpp.
void RegisterServiceSteps();
void RegisterUiSteps();
void RegisterPointerSteps();
void RegisterBotSteps();
void RegisterWaitSteps();
void RegisterEngineDumpProperties();
void RegisterGameDumpProperties();
void RegisterSessionSteps();
void RegisterRankingSetting();

void RegisterRunnerTypes() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    RegisterServiceSteps();
    RegisterUiSteps();
    RegisterPointerSteps();
    RegisterBotSteps();
    RegisterWaitSteps();
    RegisterEngineDumpProperties();
    RegisterGameDumpProperties();
    RegisterSessionSteps();
    RegisterRankingSetting();
}

// The constant true lets a file register its hook by initialising a static variable. Hooks run in
// the order they were added, and one added twice runs twice.
bool RegisterStartupHook(StartupHook hook) {
    StartupHooks().push_back(hook);
    return true;
}

RunResult RunHeadless(const RunOptions& options) {
    FrameDriver fixed;
    return RunGame(options, fixed);
}

RunResult RunGame(const RunOptions& givenOptions, FrameDriver& driver) {
    RunOptions options = givenOptions;  // a recording being replayed sets its seed, limits and ads mode
    RunResult result;
    // Fills the one shared result and returns a copy, so a failure in mid-run still reports the
    // frames stepped so far. The real time stays 0 unless the loop has ended.
    auto fail = [&](std::string error) {
        result.ok = false;
        result.error = std::move(error);
        return result;
    };

    // A directory opens as a file and reads as empty text; name it before anything reads it.
    for (const std::string& scene : options.buildList)
        if (IsDirectory(scene)) return fail("--scene " + scene + " is a directory, not a scene file");
    if (IsDirectory(options.scenarioFile)) return fail("--scenario " + options.scenarioFile + " is a directory, not a file");
    // The dump is written only after the last frame, so a directory is refused here rather than at
    // the end of a long run.
    if (IsDirectory(options.dumpFile)) return fail("--dump " + options.dumpFile + " is a directory, not a file");

    Scenario scenario;
    StateDump dump;
    Session session;
    // Kept outside the block below because session.Started reads its "dump" entry once the engine
    // exists. Without a scenario it stays null, and the session gets a null pointer instead.
    engine::Value document;
    bool dumping = !options.dumpFile.empty();
    // A negative limit means none is set; 0 is a real limit and ends the run before its first
    // frame.
    int64_t frames = options.frames;
    double seconds = options.seconds;
    bool ownLimits = false;  // the scenario's limits, not the command line's, bound the run
    if (!options.scenarioFile.empty()) {
        std::string cutShort;
        engine::Result<engine::Value> read = ReadScenarioFile(options.scenarioFile, cutShort);
        if (!read) return fail(read.Message());
        document = std::move(read).Get();
        const engine::Value& doc = document;
        if (std::string error; !session.Open(options, &doc, cutShort, error)) return fail(error);
        // Read again because opening a recording may have put its own limits into the options.
        frames = options.frames, seconds = options.seconds;
        // Limits the file sets itself, when the command line sets none.
        ownLimits = frames < 0 && seconds < 0 && (doc.Find("frames") || doc.Find("seconds"));
        std::string error;
        if (!scenario.Read(doc, error)) return fail(options.scenarioFile + ": " + error);
        if (const engine::Value* d = doc.Find("dump"); d && !dump.Read(*d, error)) return fail(options.scenarioFile + ": " + error);
        // The command line's limits win over the file's, but the file's are checked all the same.
        if (const engine::Value* f = doc.Find("frames")) {
            uint64_t n;
            if (!ReadWholeNumber("\"frames\"", *f, kMaxFrames, n, error)) return fail(options.scenarioFile + ": " + error);
            if (frames < 0) frames = int64_t(n);
        }
        // Each limit is filled in on its own, so the two can come from different places. With
        // --frames 100 and "seconds": 2 in the file both hold, and at 1/60 s a frame the 100
        // frames end the run before the 2 s, which would take 120.
        if (const engine::Value* s = doc.Find("seconds")) {
            double x;
            if (!ReadNumber("\"seconds\"", *s, 0, kMaxSeconds, x, error)) return fail(options.scenarioFile + ": " + error);
            if (seconds < 0) seconds = x;
        }
    }
    if (options.scenarioFile.empty())
        if (std::string error; !session.Open(options, nullptr, {}, error)) return fail(error);
    // At the default frame time this is 10 s of game.
    if (frames < 0 && seconds < 0 && !driver.UntilQuit()) frames = 600;
    // Written as a negated range so that a NaN, which fails every comparison, is refused as well.
    // The bounds are cast to float because the option is one: a value exactly on a bound must
    // compare equal to it.
    if (!(options.frameTime >= float(kMinFrameTime) && options.frameTime <= float(kMaxFrameTime)))
        return fail("the frame time " + FormatNumber(options.frameTime) + " s is outside " + FormatNumber(kMinFrameTime) +
                    " to " + FormatNumber(kMaxFrameTime) + " s");
    // The negated test on seconds catches a NaN too. The check after this one covers seconds
    // alone: a day at 1/60 s is about 5.2 million frames and passes, while a day at 0.1 ms is 864
    // million and is refused.
    if (frames > int64_t(kMaxFrames) || !(seconds < 0 || seconds <= kMaxSeconds))
        return fail("a run is at most " + FormatNumber(double(kMaxFrames)) + " frames and " + FormatNumber(kMaxSeconds) + " s");
    // A limit in seconds alone must still end within the frame bound.
    if (frames < 0 && std::ceil(seconds / options.frameTime) > double(kMaxFrames))
        return fail("a run of " + FormatNumber(seconds) + " s at " + FormatNumber(options.frameTime) +
                    " s a frame is more than " + FormatNumber(double(kMaxFrames)) + " frames");

    engine::Log::SetQuiet(options.quiet);
    // Seeded after the session has settled the options and before the engine, the hooks and the
    // scene load, so that random numbers drawn by them already follow this seed.
    engine::Random::Seed(options.seed);
    // Lives until RunGame returns, so the driver's Finished and the last snapshot still have an
    // engine. It is declared after the session, the dump and the document, and is therefore
    // destroyed before them on each return below.
    engine::Engine engine;
    if (!options.contentFolder.empty()) engine::Application::SetContentFolder(options.contentFolder);
    for (StartupHook hook : StartupHooks()) {
        std::string error;
        if (!hook(options, error)) return fail(error);
    }
    if (std::string error; !driver.Started(error)) return fail(error);
    if (std::string error; !session.Started(options, document.IsObject() ? document.Find("dump") : nullptr, error)) return fail(error);
    engine::SceneManager& scenes = engine::SceneManager::Get();
    scenes.SetBuildList(options.buildList);
    // A deterministic session wins over the driver: a window that records also loads a scene in
    // one frame. Otherwise real time gives 0, which leaves the amount to the time a frame has.
    scenes.loadStepsPerFrame = session.Deterministic() ? kSessionLoadStepsPerFrame : driver.RealTime() ? 0 : kLoadStepsPerFrame;
    if (options.buildList.empty()) return fail("no scene to run");
    if (!scenes.LoadSceneNow(0)) return fail("scene 0 (" + options.buildList[0] + ") did not load; see the log");

    // Index of the first timed snapshot not yet taken. It only moves forward, so moments are taken
    // in list order, and one listed behind a later time waits for it.
    size_t nextMoment = 0;
    std::string error;
    // Handed to the scenario for the snapshots its steps ask for, which the session is told of.
    // The timed ones and "end" go to the dump alone.
    auto snapshot = [&dump, &session](const std::string& label) {
        dump.Snapshot(label);
        session.Dumped(label);
    };
    bool limited = false;
    // The script's clock: the game's real time, and the seconds it stood paused (a menu open).
    auto clock = [&engine] { return engine::Time::RealTime() + engine.PausedSeconds(); };
    for (int64_t frame = 1;; ++frame) {
        // Tested before a frame begins: with 0.5 s frames and a limit of 2 s, four frames run and
        // the fifth finds the clock at 2. The 1e-9 absorbs rounding in the summed frame times,
        // which could otherwise cost an extra frame.
        if ((frames >= 0 && frame > frames) || (seconds >= 0 && clock() + 1e-9 >= seconds)) {
            limited = true;
            break;
        }
        // A quit, like a driver that ends the run, leaves `limited` false, so steps not yet begun
        // are no error then.
        if (engine::Application::QuitRequested()) break;
        float frameSeconds = options.frameTime;
        if (!driver.BeginFrame(options.frameTime, frameSeconds)) break;
        session.Frame(frame, frameSeconds);
        // Due steps run on the clock as the previous frame left it and before the engine steps, so
        // what they change is in place for this frame.
        if (!scenario.RunDue(uint64_t(frame), clock(), snapshot, error)) return fail(error);
        driver.Stepping();
        engine.Step(frameSeconds);
        ++result.frames;
        if (!driver.EndFrame(frame, error)) return fail(error);
        const auto& moments = dump.Moments();
        // A loop, since one long frame can pass several moments: with moments at 0.1 and 0.2 s and
        // a first frame of 0.5 s, both are taken after that frame and show the same state.
        while (nextMoment < moments.size() && moments[nextMoment] <= clock() + 1e-9)
            dump.Snapshot("t=" + std::to_string(moments[nextMoment++]));
        // Leaving the loop does not report the failure yet; that happens at the very end, for
        // drivers that go on showing frames as well.
        if (!engine::Application::Failure().empty() && !driver.ShowsFailure()) break;
    }
    result.realTime = clock();
    if (!session.Finish(result.frames, error)) return fail(error);
    // A scenario that sets its own limit expects its steps to be done by then: steps never begun
    // mean the game did not get where the scenario leads it (a stage not cleared, say).
    if (limited && ownLimits && !scenario.AllStarted())
        return fail(options.scenarioFile + ": its limit ended the run before its steps did (next: \"" +
                    scenario.NextKind() + "\" at " + FormatNumber(result.realTime) + " s)");
    // Reached only when the run got this far without an error; the early returns above skip it.
    if (!driver.Finished(error)) return fail(error);
    dump.Snapshot("end");
    if (dumping)
        if (const engine::Status written = dump.Write(options.dumpFile); !written) return fail(written.Message());
    // Checked after the dump is written, so a game that failed still leaves its last state on
    // disk.
    if (const std::string& failure = engine::Application::Failure(); !failure.empty()) return fail(failure);
    return result;
}

std::string Usage() {
    return "usage: firingline [--headless] [--scene FILE]... [--frames N] [--seconds S] [--frame-time S]\n"
           "                  [--seed N] [--scenario FILE] [--dump FILE] [--data DIR] [--content DIR]\n"
           "                  [--language LOCALE] [--ads complete|skip|nofill] [--quiet]\n"
           "                  [--screenshot PATH] [--size WxH] [--render-scale 0.25..1] [--record FILE]\n"
           "                  [--ranking-root URL]\n"
           "Without --headless the game opens a window; --screenshot renders offscreen (no display\n"
           "needed) at the fixed frame time and writes the last frame as a PNG. --record writes the\n"
           "session as a scenario that --scenario replays to the same state, frame for frame.\n"
           "The ranking goes to --ranking-root, else $FIRINGLINE_RANKING_ROOT, else \"rankingDatabaseRoot\"\n"
           "of settings.json in the data folder, else to a ranking server the game runs itself over\n"
           "ranking.db there.\n";
}

// Reads the flags from left to right: a repeated flag overwrites the earlier value, except
// --scene, which adds to the build list. --data and --language act on the Application at once
// instead of going through the options, so they stay in effect even if a later flag is bad.
bool ParseCommandLine(int argc, char** argv, RunOptions& options, bool& headless, std::string& error) {
    headless = false;
    for (int i = 1; i < argc; ++i) {
        std::string flag = argv[i];
        // Moves `i` on, so the loop does not read the value as a flag. The next argument is taken
        // whatever it looks like: "--dump --quiet" names a file "--quiet".
        auto value = [&](const char*& out) {
            if (i + 1 >= argc) {
                error = flag + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        // A path flag's empty value is an error, not the default it would quietly fall back on (the
        // player's own save folder, the content beside the executable, a window for a picture).
        auto path = [&](const char* what, const char*& out) {
            if (!value(out)) return false;
            if (!*out) return (error = flag + " expects " + what + ", not \"\""), false;
            return true;
        };
        const char* v = nullptr;
        if (flag == "--headless") {
            headless = true;
        } else if (flag == "--quiet") {
            options.quiet = true;
        } else if (flag == "--scene") {
            if (!path("a file", v)) return false;
            options.buildList.push_back(v);
        } else if (flag == "--frames") {
            uint64_t n;
            if (!value(v) || !ParseWholeNumber(flag, v, kMaxFrames, n, error)) return false;
            options.frames = int64_t(n);
        } else if (flag == "--seed") {
            if (!value(v) || !ParseWholeNumber(flag, v, UINT64_MAX, options.seed, error)) return false;
        } else if (flag == "--seconds") {
            if (!value(v) || !ParseNumber(flag, v, 0, kMaxSeconds, options.seconds, error)) return false;
        } else if (flag == "--frame-time") {
            // The bounds hold for the float the engine steps with: the smallest is far from float's 0.
            double x;
            if (!value(v) || !ParseNumber(flag, v, kMinFrameTime, kMaxFrameTime, x, error)) return false;
            options.frameTime = float(x);
        } else if (flag == "--render-scale") {
            double x;
            if (!value(v) || !ParseNumber(flag, v, 0.25, 1, x, error)) return false;
            options.renderScale = float(x);
        } else if (flag == "--scenario") {
            if (!path("a file", v)) return false;
            options.scenarioFile = v;
        } else if (flag == "--record") {
            if (!path("a file", v)) return false;
            options.recordFile = v;
        } else if (flag == "--ads") {
            if (!value(v)) return false;
            options.adsMode = v;
        } else if (flag == "--dump") {
            if (!path("a file", v)) return false;
            options.dumpFile = v;
        } else if (flag == "--data") {
            if (!path("a folder", v)) return false;
            engine::Application::SetDataPath(v);
        } else if (flag == "--content") {
            if (!path("a folder", v)) return false;
            options.contentFolder = v;
        } else if (flag == "--language") {
            if (!value(v)) return false;
            engine::Application::Language language;
            if (!engine::Application::ParseLanguage(v, language)) return (error = "--language expects a locale such as ko, en or ja_JP"), false;
            engine::Application::SetSystemLanguage(language);
        } else if (flag == "--screenshot") {
            if (!path("a file", v)) return false;
            options.screenshotFile = v;
        } else if (flag == "--size") {
            if (!value(v)) return false;
            uint64_t w = 0, h = 0;
            const std::string size = v;
            const size_t x = size.find('x');
            std::string unused;
            // Splits at the first x: "1280x720" gives 1280 and 720, while "1280x720x2" leaves
            // "720x2", which is not all digits and is refused. The readers' own errors are dropped
            // so that one message covers every bad size, and the lower bound is tested here
            // because the reader takes only an upper one.
            if (x == std::string::npos || !ParseWholeNumber(flag, size.substr(0, x), kMaxSize, w, unused) ||
                !ParseWholeNumber(flag, size.substr(x + 1), kMaxSize, h, unused) || w < kMinSize || h < kMinSize) {
                error = "--size expects WIDTHxHEIGHT, " + std::to_string(kMinSize) + " to " + std::to_string(kMaxSize) +
                        " pixels each, not \"" + size + "\"";
                return false;
            }
            options.width = int(w);
            options.height = int(h);
        } else if (flag == "--ranking-root") {
            if (!path("an address", v)) return false;
            options.rankingRoot = v;
        } else if (flag == "--help" || flag == "-h") {
            // False with an empty error marks a request for help, as opposed to a bad flag. It is
            // cleared because the caller's string may already hold text.
            error = "";
            return false;
        } else {
            error = "unknown flag " + flag;
            return false;
        }
    }
    // Checked after the loop so that the order of the two flags does not matter.
    if (headless && !options.screenshotFile.empty()) {
        error = "--screenshot renders a picture; it cannot go with --headless";
        return false;
    }
    return true;
}

}  // namespace app
