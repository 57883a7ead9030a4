#pragma once
// A played session recorded as a scenario (--record FILE) and replayed from one (--scenario FILE).
//
// The recorder sits at the input layer: every event the input phase applies, whoever queued it (the
// window's SDL events, a scenario's steps, a bot), is kept with its frame, beside each frame's real
// seconds. A recording is written as it goes, one line a step, flushed every second:
//
//   {"recording": {"version": "0.22.0", "seed": "1", "language": "en", "ads": "", "screen": [1280, 720],
//                  "frameTime": 0.0166666675, "save": {"data": {...}}},
//    "dump": {"globals": ["saveRecord", "stage", "player", "hud"]},
//    "steps": [
//     {"frame": 12, "do": "input", "events": [["down", 0, 640, 360], ["key", "Escape", true]]},
//     {"frame": 40, "do": "dump", "label": "title"},
//     {"frame": 1, "do": "frameTimes", "seconds": [0.0166666675, 0.0170012, ...]},   60 frames a line
//     ...
//    ],
//    "frames": 3600}
//
// Scenario steps that act on the game directly ("call", "setActive", "timeScale", "loadScene",
// "skipAd") are kept as they ran, with their frame. Events: ["down"|"move"|"up", finger, x, y], ["cancel", finger], ["pointer", x, y], ["button", down],
// ["key", name, down], ["text", utf8]; positions in pixels from the lower-left corner.
//
// A replay takes the recording's seed, language, ads mode, screen size and starting save (written
// into the data folder before scene 0 loads: --data, or a temporary folder removed afterwards), and
// steps each frame with its recorded seconds, so a window's uneven frames replay headless exactly.
// While a session is recorded or replayed, a background scene load is done whole in one frame
// (kSessionLoadStepsPerFrame), never by the clock: the frames it takes do not grow with the content.
// A recording cut short replays what it holds, with a "RecordingCutShort" warning naming the byte
// and frame where it ends; one of another version is refused ("RecordingVersionMismatch"); anything
// else malformed fails as "RecordingMalformed".

#include "app/runner/HeadlessRunner.h"
#include "engine/core/Application.h"
#include "engine/core/Status.h"
#include "engine/core/Value.h"
#include "engine/input/InputSystem.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace app {

/// The game's version as recordings carry it: a recording of another version is refused.
inline constexpr std::string_view kGameVersion = "0.22.0";

/// Reads a scenario file. A recording cut short (its text ends mid-way) reads as what it holds, with
/// `cutShort` saying where it ended; any other scenario must parse whole.
engine::Result<engine::Value> ReadScenarioFile(const std::string& path, std::string& cutShort);

class Session {
public:
    Session() = default;
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    /// Flushes what a recording holds and gives a replay's temporary data folder back.
    ~Session();

    /// Before the engine exists: reads a recording's header from the scenario `document` (null when
    /// there is none) into `options` (seed, language, ads, frames) and notes a recording to make.
    /// `cutShort` is ReadScenarioFile's note. False with a named error.
    bool Open(RunOptions& options, const engine::Value* document, const std::string& cutShort, std::string& error);
    /// Once the engine, its startup hooks and the platform are ready, before scene 0 loads: a replay
    /// writes its starting save, a recording opens its file and writes its header.
    bool Started(const RunOptions& options, const engine::Value* dumpRequest, std::string& error);
    /// Before frame `frame` steps: a replay sets its recorded seconds, a recording keeps them.
    void Frame(int64_t frame, float& seconds);
    /// A "dump" step took a snapshot labelled `label` in the current frame.
    void Dumped(const std::string& label);
    /// After the last frame: a recording writes its end.
    bool Finish(int64_t frames, std::string& error);

    /// A session recorded or replayed: scene loads go by steps, not by the clock.
    bool Deterministic() const { return recording_ || replaying_; }

    /// Reads one "input" step's events; queues them on `input` when it is given. False with `error`.
    static bool ReadEvents(const engine::Value& step, engine::InputSystem* input, std::string& error);

private:
    static void OnStep(void* self, const std::string& kind, const engine::Value& step);
    static void OnEvent(void* self, const engine::InputSystem::Event& event, std::string_view text);
    void CloseLine();
    void Flush();

    bool replaying_ = false, recording_ = false;
    std::vector<float> frameTimes_;  // a replay's, by frame
    engine::Value save_;             // a replay's starting records, by key
    int screenWidth_ = 0, screenHeight_ = 0;
    std::string tempData_, previousData_;
    bool languageSet_ = false;
    engine::Application::Language previousLanguage_{};

    std::FILE* file_ = nullptr;
    std::string path_;
    int64_t frame_ = 0, chunkStart_ = 1;
    bool lineOpen_ = false, firstStep_ = true;
    std::string lines_;          // steps not yet written
    std::vector<float> chunk_;   // this second's frame times
    int lastWidth_ = 0, lastHeight_ = 0;
};

}  // namespace app
