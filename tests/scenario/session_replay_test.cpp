// Played sessions recorded with --record and replayed from the recording (app/runner/Session.h): the
// replay reaches the recorded run's state dump, frame for frame, whatever the frames lasted; a
// recording cut short replays what it holds; a foreign or hostile one ends in a named error.

#include "app/runner/Session.h"
#include "engine/input/InputSystem.h"
#include "tests/support/ScenarioRun.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using engine::Value;

// Records runs of the game and plays recordings back through one helper, Play, which gives each
// run its data folder and returns the result, the parsed dump and the warnings. A recording is
// replayed by naming it as the scenario file, with no special frame driver, so input and uneven
// frame times have to come out of the recording. The tests move from a fresh record and replay
// pair to a stored session, then to that session truncated, then to a small recording altered one
// part at a time. Play swaps the process-wide data path during a run, so runs must follow one
// another and never overlap.
const std::string kSessions = std::string(FL_SOURCE_DIR) + "/tests/scenario/sessions";

// The dump is read only after a successful run, so check result.ok before looking into it.
struct Played {
    app::RunResult result;
    Value dump;
    std::vector<std::string> warnings;
};

/// Runs `options` with its save store in `data` (through `driver` when one is given), reading the dump
/// it wrote.
Played Play(app::RunOptions options, const test::TempFolder& data, app::FrameDriver* driver = nullptr) {
    app::RegisterRunnerTypes();
    Played run;
    // Capturing starts before the run and the warnings are copied out after it, so each Played
    // holds those of its own run.
    const test::LogCapture log;
    options.contentFolder = test::kContentFolder;
    options.quiet = true;
    // A path set by the caller is kept. The stored session test relies on the default name when it
    // copies the dump.
    if (options.dumpFile.empty()) options.dumpFile = data.File("dump.json");
    // The data path is global to the process; it is put back right after the run so that later
    // tests do not use this folder.
    const std::string previousData = engine::Application::DataPath();
    engine::Application::SetDataPath(data.Path());
    app::FrameDriver fixed;
    run.result = app::RunGame(options, driver ? *driver : fixed);
    engine::Application::SetDataPath(previousData);
    run.warnings = log.warnings;
    std::string error;
    // A failed run is left for the caller to judge, while a successful run without a readable dump
    // fails the test here.
    if (run.result.ok) {
        EXPECT_TRUE(test::ReadDump(options.dumpFile, run.dump, error)) << error;
    }
    return run;
}

// Seed, language, screen and starting save are not set here, because the recording's header
// carries them. The scenes do have to be given again.
app::RunOptions Replay(const std::string& recording, std::vector<std::string> scenes) {
    app::RunOptions options;
    options.buildList = std::move(scenes);
    options.scenarioFile = recording;
    return options;
}

/// Frames as a busy window makes them: mostly a 60th of a second, with slow ones and hitches between.
class UnevenFrames final : public app::FrameDriver {
public:
    // The runner's proposed frame time is ignored, so a replay that used it instead of the
    // recorded times would drift from the original.
    bool BeginFrame(float, float& seconds) override {
        static constexpr float kTimes[] = {1 / 60.0f, 1 / 58.0f, 1 / 61.0f, 1 / 30.0f, 1 / 60.0f, 0.1f, 1 / 90.0f};
        // The counter runs on for the whole run and wraps by the remainder: the sixth frame lasts
        // 0.1 s, and the eighth has next_ at 7, 7 % 7 = 0, so it starts over at a 60th.
        seconds = kTimes[next_++ % std::size(kTimes)];
        return true;
    }

private:
    size_t next_ = 0;
};

/// A window that loses the focus twice (the player switches away, or minimises it) and gets it
/// back: the events the SDL window queues, at the moments a window would.
class FocusLosingFrames final : public app::FrameDriver {
public:
    // Frames keep the runner's own time, which leaves the focus events as the one thing out of the
    // ordinary. Counting starts at 1, as the increment comes before the comparisons.
    bool BeginFrame(float frameTime, float& seconds) override {
        seconds = frameTime;
        ++frame_;
        // The first loss lasts 120 frames, from 200 to 320, and the second only 3, from 700 to
        // 703, so both a long absence and a brief flicker are recorded.
        if (frame_ == 200 || frame_ == 700) engine::InputSystem::Get().QueueFocus(false);
        if (frame_ == 320 || frame_ == 703) engine::InputSystem::Get().QueueFocus(true);
        return true;
    }

private:
    int frame_ = 0;
};

// Binary mode keeps every byte, so sizes and offsets in the text are those of the file. A file
// that cannot be opened gives an empty string.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The temporary stream closes at the end of the statement, so the file is complete before anyone
// reads it. Earlier contents are replaced.
void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// The lookups are not checked for null, so the dump must come from a successful run that took an
// "end" snapshot with a save record.
double EndStage(const Value& dump) { return test::DumpSnapshot(dump, "end").Find("saveRecord")->Find("stage")->AsNumber(); }

TEST(SessionReplay, ARecordedRunReplaysHeadlessToTheSameDumpFromTheSaveItStartedWith) {
    struct Case {
        const char* what;
        std::vector<std::string> scenes;
        const char* before;  // a scenario played first in the same store, unrecorded
        const char* scenario;
        bool uneven;
        // The stage in the save record at the end: 1 once stage 0 is cleared, 4 after stages 0 to
        // 3.
        double endStage;
        bool losesFocus = false;
    };
    const Case cases[] = {
        {"a first run from an empty store through stage 0, in uneven frames", test::LoadingThenGameScene(), nullptr,
         "first_run", true, 1},
        {"the bot through stages 0 to 3 from a stored record", test::GameScene(), "skip_tutorial", "game_stages", false, 4},
        {"a first run whose window lost the focus twice", test::LoadingThenGameScene(), nullptr, "first_run", false, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const test::TempFolder played("fl_session_played"), replayed("fl_session_replayed");
        if (c.before) {
            // Played into the same folder as the recorded run, which therefore starts from the
            // record this one leaves behind.
            ASSERT_TRUE(test::PlayScenario(c.before, c.scenes, played).result.ok);
        }
        app::RunOptions record;
        record.buildList = c.scenes;
        record.scenarioFile = test::kContentFolder + "/scenarios/" + c.scenario + ".json";
        record.recordFile = played.File("session.json");
        UnevenFrames uneven;
        FocusLosingFrames focus;
        // The cast gives the two unrelated driver pointers a common type. Null makes Play use its
        // plain driver.
        const Played original = Play(record, played, c.uneven ? static_cast<app::FrameDriver*>(&uneven) : c.losesFocus ? &focus : nullptr);
        ASSERT_TRUE(original.result.ok) << original.result.error;
        // Without this, two runs that both stalled early would have equal dumps and pass.
        ASSERT_EQ(EndStage(original.dump), c.endStage);
        if (c.losesFocus) {
            const std::string recording = ReadText(record.recordFile);
            // Looked for in the recording's text, since equal dumps alone would not show that the
            // events were written.
            EXPECT_NE(recording.find(R"(["focus", false])"), std::string::npos) << "the recorder kept the focus";
            EXPECT_NE(recording.find(R"(["focus", true])"), std::string::npos);
        }

        // A fresh store: the starting save comes from the recording.
        const Played replay = Play(Replay(record.recordFile, c.scenes), replayed);
        ASSERT_TRUE(replay.result.ok) << replay.result.error;
        EXPECT_EQ(replay.result.frames, original.result.frames);
        EXPECT_EQ(replay.dump, original.dump);
        EXPECT_TRUE(test::NoWarnings(replay.warnings));
    }
}

// A player's session of stage 0 played in a window under Xvfb (its frames as the window timed them),
// kept with the dump that run wrote. Re-record both with
//   tests/scenario/window_session_replays.sh build/release/app/firingline content/scenarios/first_run.json
//       tests/scenario/sessions/stage0_window
// or, when only the dump is meant to change, write it from the replay with FL_WRITE_SESSION_DUMP=1.
TEST(SessionReplay, TheStoredWindowSessionOfStageZeroReplaysToItsDump) {
    const test::TempFolder data("fl_session_stored");
    const Played replay = Play(Replay(kSessions + "/stage0_window.json", test::LoadingThenGameScene()), data);
    ASSERT_TRUE(replay.result.ok) << replay.result.error;
    const std::string expected = kSessions + "/stage0_window_dump.json";
    // Only the variable's presence counts, so even "0" rewrites the file. It is written before it
    // is read back, so the comparison below then compares the run with itself, and the stage
    // checks after it are what still test something.
    if (std::getenv("FL_WRITE_SESSION_DUMP")) WriteText(expected, ReadText(data.File("dump.json")));
    Value stored;
    std::string error;
    ASSERT_TRUE(test::ReadDump(expected, stored, error)) << error;
    EXPECT_EQ(replay.dump, stored);
    EXPECT_EQ(EndStage(replay.dump), 1) << "the session clears stage 0";
    EXPECT_TRUE(test::DumpSnapshot(replay.dump, "stage 0 cleared").IsObject());
}

TEST(SessionReplay, ARecordingCutShortReplaysWhatItHoldsAndSaysWhereItEnded) {
    const std::string whole = ReadText(kSessions + "/stage0_window.json");
    // The last match is the line that closes the list of steps. The match is 4 bytes long, so a
    // cut at tail + 5 keeps the whole list and one byte more, and loses what follows it.
    const size_t tail = whole.rfind("\n ],");
    ASSERT_NE(tail, std::string::npos);
    struct Case {
        const char* what;
        // How much of the file is kept, and also the position the message must name: a cut to 60
        // bytes has to report "ends at byte 60".
        size_t bytes;
        bool replays;
    };
    const Case cases[] = {
        {"in the middle of its steps", whole.size() / 2, true},
        {"just before its end", tail + 5, true},
        {"in its header", 60, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const test::TempFolder data("fl_session_cut");
        WriteText(data.File("cut.json"), whole.substr(0, c.bytes));
        const Played replay = Play(Replay(data.File("cut.json"), test::LoadingThenGameScene()), data);
        const std::string where = "ends at byte " + std::to_string(c.bytes);
        // A cut header leaves nothing to start a run from, so this is an error and not a warning,
        // and the checks on a replay are skipped.
        if (!c.replays) {
            EXPECT_FALSE(replay.result.ok);
            // Searching backwards from position 0 can match only at 0, so this tests that the
            // error starts with the name.
            EXPECT_EQ(replay.result.error.rfind("RecordingCutShort: ", 0), 0u) << replay.result.error;
            EXPECT_NE(replay.result.error.find(where), std::string::npos) << replay.result.error;
            continue;
        }
        ASSERT_TRUE(replay.result.ok) << replay.result.error;
        // Exactly one, and an assertion because element 0 is read next.
        ASSERT_EQ(replay.warnings.size(), 1u);
        const std::string& warning = replay.warnings[0];
        EXPECT_NE(warning.find("RecordingCutShort: "), std::string::npos) << warning;
        EXPECT_NE(warning.find(where), std::string::npos) << warning;
        EXPECT_NE(warning.find("replayed up to frame " + std::to_string(replay.result.frames)), std::string::npos) << warning;
        // A replay of no frames would also agree with its own message above.
        EXPECT_GT(replay.result.frames, 0);
    }
}

TEST(SessionReplay, AForeignOrHostileRecordingEndsInANamedError) {
    // Three frames of the loading screen with a tap and a key; each case changes one part of it.
    const std::string sound =
        R"({"recording": {"version": "0.22.0", "seed": "7", "language": "en", "ads": "", "screen": [1280, 720],)"
        R"( "frameTime": 0.0166666675, "save": {"data": {"stage": 2}}},)"
        "\n \"steps\": [\n"
        R"(  {"frame": 2, "do": "input", "events": [["down", 0, 640, 360], ["key", "Escape", true], ["text", "a"]]},)" "\n"
        R"(  {"frame": 3, "do": "input", "events": [["up", 0, 640, 360]]},)" "\n"
        R"(  {"frame": 1, "do": "frameTimes", "seconds": [0.0166666675, 0.05, 0.001]})" "\n"
        " ],\n \"frames\": 3\n}\n";
    // The brackets balance, so the depth is the only thing wrong with the save built from them.
    const std::string deep = std::string(100'000, '[') + std::string(100'000, ']');
    struct Case {
        const char* what;
        // The first occurrence of `from` is replaced by `to`; an empty `from` leaves the recording
        // as it is.
        std::string from, to;
        const char* error;  // null: it replays
    };
    // The sound case comes first and shows that the base text replays, so each later error is due
    // to its own change. That requires the version in the text to be the one the game accepts. A
    // different version has its own error name, whereas one of the wrong type is malformed like
    // the rest.
    const Case cases[] = {
        {"a sound recording", "", "", nullptr},
        {"another version of the game", R"("0.22.0")", R"("0.21.9")", "RecordingVersionMismatch"},
        {"a version that is a number", R"("0.22.0")", "22", "RecordingMalformed"},
        {"a header that is an array", R"({"version")", R"([{"version")", "RecordingMalformed"},
        {"a seed that is a number", R"("7")", "7", "RecordingMalformed"},
        {"a seed past 64 bits", R"("7")", R"("184467440737095516160")", "RecordingMalformed"},
        {"an unknown language", R"("en")", R"("english!")", "RecordingMalformed"},
        {"a screen a billion pixels wide", "[1280, 720]", "[1e9, 720]", "RecordingMalformed"},
        {"a save that is an array", R"({"data": {"stage": 2}})", "[]", "RecordingMalformed"},
        {"a saved record that is a number", R"({"stage": 2})", "5", "RecordingMalformed"},
        {"a save nested 100000 deep", R"({"stage": 2})", R"({"stage": )" + deep + "}", "RecordingMalformed"},
        {"a frame time of 1e308 s", "0.05", "1e308", "RecordingMalformed"},
        {"a frame time that is text", "0.05", R"("slow")", "RecordingMalformed"},
        {"frame times with a gap", R"("frame": 1, "do": "frameTimes")", R"("frame": 5, "do": "frameTimes")", "RecordingMalformed"},
        {"a frame count that does not match", R"("frames": 3)", R"("frames": 1e300)", "RecordingMalformed"},
        {"a position of 1e40 pixels", "[\"up\", 0, 640, 360]", "[\"up\", 0, 1e40, 360]", "RecordingMalformed"},
        {"a finger of -1", "[\"up\", 0,", "[\"up\", -1,", "RecordingMalformed"},
        {"an unknown event", R"(["up")", R"(["teleport")", "RecordingMalformed"},
        {"an event with a value missing", "[\"up\", 0, 640, 360]", "[\"up\", 0, 640]", "RecordingMalformed"},
        {"events that are an object", R"("events": [["up", 0, 640, 360]])", R"("events": {"up": 1})", "RecordingMalformed"},
        {"an unknown key", R"("Escape")", R"("Hyper")", "RecordingMalformed"},
        {"text of 5000 bytes", R"(["text", "a"])", R"(["text", ")" + std::string(5000, 'x') + R"("])", "RecordingMalformed"},
        {"a broken line in its middle", "  {\"frame\": 3,", "  {\"frame\": 3,,", "RecordingMalformed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = sound;
        if (!c.from.empty()) {
            const size_t at = text.find(c.from);
            // A pattern that no longer occurs in the text stops the test, instead of running the
            // sound recording under a broken case's name.
            ASSERT_NE(at, std::string::npos);
            // For the frame time of 1e308 s, the list [0.0166666675, 0.05, 0.001] becomes
            // [0.0166666675, 1e308, 0.001] and nothing else changes.
            text.replace(at, c.from.size(), c.to);
        }
        const test::TempFolder data("fl_session_hostile");
        WriteText(data.File("session.json"), text);
        const Played replay = Play(Replay(data.File("session.json"), test::LoadingThenGameScene()), data);
        if (!c.error) {
            EXPECT_TRUE(replay.result.ok) << replay.result.error;
            // Three, matching both the "frames" entry and the number of times listed.
            EXPECT_EQ(replay.result.frames, 3);
            continue;
        }
        EXPECT_FALSE(replay.result.ok);
        // The colon belongs to the prefix, so a longer name that merely begins the same way does
        // not pass.
        EXPECT_EQ(replay.result.error.rfind(std::string(c.error) + ": ", 0), 0u) << replay.result.error;
    }
}

}  // namespace
