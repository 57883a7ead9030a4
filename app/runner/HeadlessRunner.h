#pragma once
// Runs the game without a window at a fixed frame time, as fast as the CPU allows, driven by a
// scenario and dumping state as JSON. A window (app/window/WindowRunner.h) runs the same loop
// through its own FrameDriver.

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace app {

/// Bounds that keep a run finite whatever its flags and scenario say: a day of game clock, ten million
/// frames, frame times from 0.1 ms to 1 s.
inline constexpr uint64_t kMaxFrames = 10'000'000;
inline constexpr double kMaxSeconds = 86'400;
inline constexpr double kMinFrameTime = 1e-4, kMaxFrameTime = 1;
/// The sides of a window or a screenshot, in pixels.
inline constexpr uint64_t kMinSize = 16, kMaxSize = 8192;

struct RunOptions {
    std::vector<std::string> buildList;  // scene files by build index; scene 0 starts
    int64_t frames = -1;                 // -1: until `seconds`, the scenario's end or a quit
    double seconds = -1;                 // a limit in real (simulated) seconds
    float frameTime = 1.0f / 60.0f;
    uint64_t seed = 1;
    std::string scenarioFile;
    std::string dumpFile;
    std::string adsMode;  // "complete", "skip" or "nofill"; empty keeps the provider's default
    std::string contentFolder;  // where relative content paths start; empty keeps the engine's setting
    bool quiet = false;
    std::string screenshotFile;  // --screenshot: render offscreen and write the last frame here
    int width = 1280, height = 720;  // --size: the window's or the screenshot's size in pixels
    float renderScale = 1;  // --render-scale: the 3D view's fraction of that size (the interface keeps it)
    std::string recordFile;  // --record: the session written as a scenario that replays it (app/runner/Session.h)
    std::string rankingRoot;  // --ranking-root: the ranking database's base address; empty: see RankingSetting.h
};

/// Registers the scenario steps and the dump entries of the engine's and the game's facilities.
/// Call it once at start, after the engine's and the game's registrations; again does nothing.
void RegisterRunnerTypes();

/// Runs once the engine exists, before scene 0 loads; facilities apply their options here.
using StartupHook = bool (*)(const RunOptions& options, std::string& error);
bool RegisterStartupHook(StartupHook hook);

struct RunResult {
    bool ok = true;
    std::string error;
    int64_t frames = 0;
    double realTime = 0;
};

/// What paces the frames of a run. The default steps at the fixed frame time as fast as it can
/// (headless); a window pumps its events, measures real time and shows each frame.
class FrameDriver {
public:
    virtual ~FrameDriver() = default;
    /// Once the engine exists and the startup hooks ran, before scene 0 loads.
    virtual bool Started(std::string& error) { return true; }
    /// Before each frame: the real seconds the frame lasted; false ends the run.
    virtual bool BeginFrame(float fixedFrameTime, float& seconds) {
        seconds = fixedFrameTime;
        return true;
    }
    /// Just before the engine steps a frame, once the scenario's steps due at it have run.
    virtual void Stepping() {}
    /// After each frame, the first being frame 1.
    virtual bool EndFrame(int64_t frame, std::string& error) { return true; }
    /// After the last frame, while the engine still exists.
    virtual bool Finished(std::string& error) { return true; }
    /// With no limit of frames or seconds: true runs until a quit; false stops after 600 frames.
    virtual bool UntilQuit() const { return false; }
    /// True when frames last real time (a window): background scene loads then do what fits in a
    /// frame's time; otherwise kLoadStepsPerFrame steps a frame, so a run replays exactly.
    virtual bool RealTime() const { return false; }
    /// True when a player sees the frames (a window, a screenshot): once the game fails
    /// (Application::Fail) the run goes on showing what it put up, and fails at its end; otherwise
    /// it fails after that frame.
    virtual bool ShowsFailure() const { return false; }
};

/// Steps of a background scene load a frame does in a run that is not paced by real time (the
/// game scene takes about 4000: some 8 frames).
inline constexpr int kLoadStepsPerFrame = 512;
/// Steps a frame while a session is recorded or replayed: the whole load in one frame. A load taking
/// as many frames as the scene has objects would shift every recorded touch whenever content is
/// added anywhere in the scene, even in stages the session never reaches.
inline constexpr int kSessionLoadStepsPerFrame = std::numeric_limits<int>::max();

/// Loads scene 0 of the build list and steps the engine as `driver` paces it. The caller owns no
/// engine: the runner makes one, names the game's layers and sounds in it, and sets its content folder.
/// A game that failed (Application::Fail) fails the run with its reason.
RunResult RunGame(const RunOptions& givenOptions, FrameDriver& driver);
/// RunGame at the fixed frame time, with no window.
RunResult RunHeadless(const RunOptions& options);

/// Parses the command line into options; false with `error` on a bad flag. `headless` tells whether
/// --headless was given.
bool ParseCommandLine(int argc, char** argv, RunOptions& options, bool& headless, std::string& error);
std::string Usage();

}  // namespace app
