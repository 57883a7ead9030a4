/*
 * Records a run as a scenario document and replays such a document. The calls go Open, Started,
 * Frame before each frame, then Finish: Open checks a recording and takes its settings, Started
 * restores its save and opens the file to record to, Frame hands out or gathers frame times, and
 * Finish closes the JSON. Input events and steps come in through listeners and, like the frame
 * times, are buffered as lines that Flush writes in batches. ReadScenarioFile can therefore still
 * read a recording that stops midway. Recording and replaying are independent, and one run may do
 * both.
 */
#include "app/runner/Session.h"

#include "app/runner/NumberReader.h"
#include "app/runner/Scenario.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/json/JsonValue.h"
#include "engine/store/SaveStore.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <limits>

namespace app {
namespace {

using engine::Value;
using Event = engine::InputSystem::Event;
using Kind = engine::InputSystem::Kind;

// Positions are read from minus this to plus this, so a touch may lie off the surface on any side.
constexpr double kMaxPixels = 100'000;
constexpr uint64_t kMaxFingerId = 1'000;
constexpr size_t kMaxTextBytes = 4'096;
constexpr size_t kMaxSaveKeys = 64;
/// Frame times a line of the recording carries: a second at 60 frames a second.
constexpr size_t kChunkFrames = 60;
/// How a recording's text begins: what tells a recording cut short from a broken scenario.
constexpr std::string_view kOpening = "{\"recording\":";

// The header's name for a language, which Open reads back through ParseLanguage. Other has no code
// of its own and goes out as "zz".
const char* LanguageCode(engine::Application::Language language) {
    switch (language) {
        case engine::Application::Language::Korean: return "ko";
        case engine::Application::Language::English: return "en";
        case engine::Application::Language::Japanese: return "ja";
        case engine::Application::Language::Other: break;
    }
    return "zz";
}

// These names are part of the file format: OnEvent writes them and KindFromName reads them, so
// renaming one makes existing recordings unreadable.
const char* KindName(Kind kind) {
    switch (kind) {
        case Kind::TouchDown: return "down";
        case Kind::TouchMove: return "move";
        case Kind::TouchUp: return "up";
        case Kind::TouchCancel: return "cancel";
        case Kind::PointerMove: return "pointer";
        case Kind::PointerButton: return "button";
        case Kind::KeyEvent: return "key";
        case Kind::Text: return "text";
        case Kind::Focus: return "focus";
    }
    return "?";
}

// Searches by KindName, so the names stand in one place. A new kind has to join this list as well,
// or it would be recorded and then refused on replay; `kind` is untouched when nothing matches.
bool KindFromName(const std::string& name, Kind& kind) {
    for (Kind k : {Kind::TouchDown, Kind::TouchMove, Kind::TouchUp, Kind::TouchCancel, Kind::PointerMove,
                   Kind::PointerButton, Kind::KeyEvent, Kind::Text, Kind::Focus})
        if (name == KindName(k)) return (kind = k), true;
    return false;
}

/// A float as the shortest text that reads back as the same float.
void AppendFloat(std::string& out, float x) {
    char text[32];
    // Nine significant digits bring a 32-bit float back exactly: 0.1f goes out as 0.100000001, and
    // fewer digits could land on a neighbour, which would make a replay drift.
    const int n = std::snprintf(text, sizeof text, "%.9g", double(x));
    out.append(text, size_t(n));
}

void AppendInt(std::string& out, int64_t x) {
    // The longest value, -9223372036854775808, takes 20 characters and the terminator.
    char text[24];
    const int n = std::snprintf(text, sizeof text, "%lld", static_cast<long long>(x));
    out.append(text, size_t(n));
}

// Returns false whatever happens, so a caller can set the error and fail in one expression.
bool Malformed(std::string& error, const std::string& what) {
    error = "RecordingMalformed: " + what;
    return false;
}

// Reads e[at] and e[at + 1] unchecked: the caller must have tested the arity first.
bool ReadPosition(const Value::Array& e, size_t at, glm::vec2& p, std::string& error) {
    double x, y;
    if (!ReadNumber("x", e[at], -kMaxPixels, kMaxPixels, x, error) || !ReadNumber("y", e[at + 1], -kMaxPixels, kMaxPixels, y, error))
        return false;
    p = {float(x), float(y)};
    return true;
}

// Reads one event as OnEvent writes it, for example ["down", 0, 10, 20]: the kind, then its
// values. `text` is written only for a "text" event. The layouts here and in OnEvent have to
// change together.
bool ReadEvent(const Value& v, Event& event, std::string& text, std::string& error) {
    if (!v.IsArray() || v.AsArray().empty() || !v.AsArray()[0].IsString())
        return (error = "an event is an array that starts with its kind"), false;
    const Value::Array& e = v.AsArray();
    Kind kind;
    if (!KindFromName(e[0].AsString(), kind)) return (error = "unknown event \"" + e[0].AsString() + "\""), false;
    event = Event{.kind = kind};
    // `n` counts the kind too, the message does not: ["down", 0, 10] has size 3 where 4 is wanted
    // and is reported as "has 3 values, not 2".
    auto arity = [&](size_t n) {
        if (e.size() == n) return true;
        error = "a \"" + e[0].AsString() + "\" event has " + std::to_string(n - 1) + " values, not " + std::to_string(e.size() - 1);
        return false;
    };
    uint64_t finger;
    switch (kind) {
        case Kind::TouchDown:
        case Kind::TouchMove:
        case Kind::TouchUp:
            if (!arity(4) || !ReadWholeNumber("finger", e[1], kMaxFingerId, finger, error)) return false;
            event.id = int(finger);
            return ReadPosition(e, 2, event.position, error);
        case Kind::TouchCancel:
            if (!arity(2) || !ReadWholeNumber("finger", e[1], kMaxFingerId, finger, error)) return false;
            event.id = int(finger);
            return true;
        case Kind::PointerMove: return arity(3) && ReadPosition(e, 1, event.position, error);
        case Kind::PointerButton:
            if (!arity(2)) return false;
            if (!e[1].IsBool()) return (error = "a \"button\" event takes true (down) or false"), false;
            event.down = e[1].AsBool();
            return true;
        case Kind::KeyEvent:
            if (!arity(3)) return false;
            if (!e[1].IsString() || (event.key = engine::Input::KeyFromName(e[1].AsString())) == engine::Key::None)
                return (error = "a \"key\" event names a key such as \"Escape\""), false;
            if (!e[2].IsBool()) return (error = "a \"key\" event takes true (down) or false"), false;
            event.down = e[2].AsBool();
            return true;
        case Kind::Text:
            if (!arity(2)) return false;
            if (!e[1].IsString() || e[1].AsString().empty() || e[1].AsString().size() > kMaxTextBytes)
                return (error = "a \"text\" event takes 1 to " + std::to_string(kMaxTextBytes) + " bytes of text"), false;
            text = e[1].AsString();
            return true;
        case Kind::Focus:
            if (!arity(2)) return false;
            if (!e[1].IsBool()) return (error = "a \"focus\" event takes true (gained) or false (lost)"), false;
            event.down = e[1].AsBool();
            return true;
    }
    return false;
}

/// Steps that act on the game other than through input: a recording keeps them as they ran.
bool ActsDirectly(const std::string& kind) {
    for (const char* k : {"call", "setActive", "timeScale", "loadScene", "skipAd"})
        if (kind == k) return true;
    return false;
}

/// Whether a parse error ("... at line L, column C ...") lies at the end of `text`: where a file
/// cut short fails, unlike one broken in its middle.
bool ErrorAtEnd(const std::string& text, const std::string& message) {
    unsigned long line = 0, column = 0;
    const size_t at = message.find(" at line ");
    // Rests on the parser's wording. A message without both numbers counts as not at the end, so
    // the file is reported as malformed instead of being repaired.
    if (at == std::string::npos || std::sscanf(message.c_str() + at, " at line %lu, column %lu", &line, &column) != 2) return false;
    const size_t lastNl = text.rfind('\n');
    const unsigned long lines = static_cast<unsigned long>(std::count(text.begin(), text.end(), '\n')) + 1;
    const unsigned long lastColumn = static_cast<unsigned long>(lastNl == std::string::npos ? text.size() : text.size() - lastNl - 1);
    // Allows one column of slack: if the last line is 5 characters long, an error on that line at
    // column 4 or later counts as the end.
    return line == lines && column + 1 >= lastColumn;
}

// Queues events as they are read, so those before a bad one are already in. Open runs the same
// reader without a queue beforehand, so a recording fails before its first frame.
bool InputStep(const Value& step, std::string& error) {
    return Session::ReadEvents(step, &engine::InputSystem::Get(), error);
}

/// Read with the recording's header; nothing to do as the frame comes.
bool FrameTimesStep(const Value&, std::string&) { return true; }

bool ReadScreen(const Value& v, int& width, int& height, std::string& error) {
    uint64_t w, h;
    // The order of the tests matters: the length is known before the elements are indexed, and w
    // and h are compared only once both reads have filled them.
    if (!v.IsArray() || v.AsArray().size() != 2 || !ReadWholeNumber("width", v.AsArray()[0], kMaxSize, w, error) ||
        !ReadWholeNumber("height", v.AsArray()[1], kMaxSize, h, error) || w < kMinSize || h < kMinSize) {
        error = "\"screen\" expects [width, height], " + std::to_string(kMinSize) + " to " + std::to_string(kMaxSize) + " pixels each";
        return false;
    }
    width = int(w), height = int(h);
    return true;
}

bool ScreenStep(const Value& step, std::string& error) {
    int w, h;
    const Value* size = step.Find("size");
    if (!size || !ReadScreen(*size, w, h, error)) return (error = "a screen step needs a \"size\" [width, height]"), false;
    engine::Screen::SetSurface(w, h);
    return true;
}

}  // namespace

// Has to run before Scenario::Read sees a recording, whose "input", "frameTimes" and "screen"
// lines would otherwise be unknown steps.
void RegisterSessionSteps() {
    Scenario::RegisterStep("input", InputStep);
    Scenario::RegisterStep("frameTimes", FrameTimesStep);
    Scenario::RegisterStep("screen", ScreenStep);
}

// Three outcomes: a document with `cutShort` empty for a whole file, a document with `cutShort`
// set for a recording repaired by dropping its end, or a failure. The caller passes `cutShort` on
// to Open, which then accepts a missing "frames".
engine::Result<Value> ReadScenarioFile(const std::string& path, std::string& cutShort) {
    cutShort.clear();
    engine::Result<std::string> text = engine::ReadTextFile(path);
    if (!text) return text.GetStatus();
    const std::string& t = *text;
    engine::Result<Value> whole = engine::ParseJson(t);
    if (whole) return whole;
    // Only a text that starts with the very bytes Started writes is taken for a recording; any
    // other scenario gets the plain parse error.
    if (t.compare(0, kOpening.size(), kOpening) != 0) return engine::Status::Failure(path + ": " + whole.Message());
    if (!ErrorAtEnd(t, whole.Message())) return engine::Status::Failure("RecordingMalformed: " + path + ": " + whole.Message());
    // A recording written up to a crash or a full disk: keep its whole lines and close what they open.
    // Its last line may be cut anywhere; the one before it ends a step, the header or the step list.
    size_t end = t.size();
    for (int tries = 0; tries < 2 && end > 0; ++tries) {
        // The search starts before `end`, so the second try finds the newline before the one
        // already tried. Without a newline not even the header line is whole, and nothing can be
        // kept.
        const size_t nl = t.rfind('\n', end - 1);
        if (nl == std::string::npos) break;
        std::string held = t.substr(0, nl);
        while (!held.empty() && (held.back() == ',' || std::isspace(static_cast<unsigned char>(held.back())))) held.pop_back();
        // "]}" fits when the kept lines stop inside the step list, "}" when they stop after the
        // header, the dump request or the list's own "]". Text ending in a whole step and a comma
        // has lost the comma above, and "]}" then closes the list and the document.
        for (const char* close : {"]}", "}"}) {
            engine::Result<Value> read = engine::ParseJson(held + close);
            if (read && read->IsObject() && read->Find("recording")) {
                cutShort = "RecordingCutShort: " + path + " ends at byte " + std::to_string(t.size()) + " (" + whole.Message() + ")";
                return read;
            }
        }
        end = nl;
    }
    return engine::Status::Failure("RecordingCutShort: " + path + " ends at byte " + std::to_string(t.size()) +
                                   " before its first frame (" + whole.Message() + ")");
}

// With a null `input` the events are only checked, which is how Open uses it; otherwise each goes
// into the queue as soon as it is read.
bool Session::ReadEvents(const Value& step, engine::InputSystem* input, std::string& error) {
    const Value* events = step.Find("events");
    if (!events || !events->IsArray()) return (error = "an input step needs an \"events\" array"), false;
    std::string text;
    for (size_t i = 0; i < events->AsArray().size(); ++i) {
        Event event{};
        if (!ReadEvent(events->AsArray()[i], event, text, error)) return (error = "event " + std::to_string(i) + ": " + error), false;
        if (input) input->Queue(event, text);
    }
    return true;
}

// Undoes whatever stage the session reached. Finish sets file_ to null, so a file still open here
// belongs to a run that ended early: it gets its buffered lines but not the tail that Finish
// writes.
Session::~Session() {
    // Both listeners hold a bare pointer to this session and must not outlive it. Current() can be
    // null by now, hence the test.
    if (engine::InputSystem* input = engine::InputSystem::Current(); input && recording_) input->SetListener(nullptr, nullptr);
    if (recording_) Scenario::SetStepListener(nullptr, nullptr);
    if (file_) {
        Flush();
        std::fclose(file_);
    }
    // Language and data path belong to the whole process, so they are put back for whatever runs
    // next. tempData_ is set only when Open made the folder, so a folder the user gave is not
    // deleted.
    if (languageSet_) engine::Application::SetSystemLanguage(previousLanguage_);
    if (!tempData_.empty()) {
        engine::Application::SetDataPath(previousData_);
        std::error_code ec;
        std::filesystem::remove_all(tempData_, ec);
    }
}

// Without a "recording" header this is an ordinary scenario and only the recording fields are set.
// With one, `options` is changed in place, so the call has to come before anything uses the seed,
// ad mode, frame time or length. A failure can leave some of these already changed.
bool Session::Open(RunOptions& options, const Value* document, const std::string& cutShort, std::string& error) {
    recording_ = !options.recordFile.empty();
    path_ = options.recordFile;
    const Value* header = document ? document->Find("recording") : nullptr;
    if (!header) return true;
    const std::string& file = options.scenarioFile;
    // `what` may be `error` itself: the new message is built whole before `error` is overwritten.
    auto fail = [&](const std::string& what) { return Malformed(error, file + ": " + what); };
    if (!header->IsObject()) return fail("\"recording\" expects an object");
    const Value* version = header->Find("version");
    if (!version || !version->IsString()) return fail("\"recording\" needs its game \"version\"");
    if (version->AsString() != kGameVersion) {
        error = "RecordingVersionMismatch: " + file + " was recorded by version \"" + version->AsString().substr(0, 64) +
                "\" of the game; this is version " + std::string(kGameVersion);
        return false;
    }
    // The seed: the one place a run's seed is chosen besides --seed. A recording plays its own.
    if (const Value* seed = header->Find("seed")) {
        // A string carries all 64 bits of the seed, while a double is exact for whole numbers only
        // up to 2^53, 9007199254740992.
        if (!seed->IsString() || !ParseWholeNumber("\"seed\"", seed->AsString(), UINT64_MAX, options.seed, error))
            return fail("\"seed\" expects a whole number in a string, such as \"1\"");
    }
    if (const Value* language = header->Find("language")) {
        engine::Application::Language l;
        if (!language->IsString() || !engine::Application::ParseLanguage(language->AsString(), l))
            return fail("\"language\" expects a locale such as \"ko\" or \"en\"");
        previousLanguage_ = engine::Application::SystemLanguage();
        languageSet_ = true;
        engine::Application::SetSystemLanguage(l);
    }
    if (const Value* ads = header->Find("ads")) {
        if (!ads->IsString() || ads->AsString().size() > 16) return fail("\"ads\" expects complete, skip, nofill or \"\"");
        // Unlike the seed, an ad mode given on the command line wins over the recorded one. The
        // name itself is checked by ApplyAdsMode.
        if (options.adsMode.empty()) options.adsMode = ads->AsString();
    }
    if (const Value* screen = header->Find("screen"); screen && !ReadScreen(*screen, screenWidth_, screenHeight_, error))
        return fail(error);
    if (const Value* save = header->Find("save")) {
        if (!save->IsObject() || save->AsObject().size() > kMaxSaveKeys)
            return fail("\"save\" expects an object of at most " + std::to_string(kMaxSaveKeys) + " records by key");
        for (const auto& [key, record] : save->AsObject())
            if (!record.IsObject()) return fail("\"save\": the record \"" + key.substr(0, 64) + "\" is no object");
        // Kept for Started, which writes it once the store has been emptied.
        save_ = *save;
    }

    // The frame times, in order from frame 1; the input steps are checked here too, so a broken one
    // stops the replay before it starts.
    const Value* steps = document->Find("steps");
    if (steps && steps->IsArray()) {
        for (size_t i = 0; i < steps->AsArray().size(); ++i) {
            const Value& step = steps->AsArray()[i];
            const Value* kind = step.Find("do");
            if (!kind || !kind->IsString()) continue;  // the scenario reader names it
            const std::string where = "step " + std::to_string(i) + ": ";
            if (kind->AsString() == "input" && !ReadEvents(step, nullptr, error)) return fail(where + error);
            if (kind->AsString() != "frameTimes") continue;
            const Value* frame = step.Find("frame");
            const Value* seconds = step.Find("seconds");
            // Frame finds a time by its position, so a gap or overlap would shift every later
            // frame. After a first line of 60 times the next must start at frame 61.
            if (!frame || !frame->IsNumber() || frame->AsNumber() != double(frameTimes_.size() + 1))
                return fail(where + "frame times go on from frame " + std::to_string(frameTimes_.size() + 1));
            if (!seconds || !seconds->IsArray()) return fail(where + "\"seconds\" expects an array of frame times");
            // Tested before the times are added, so an oversized list is refused without being
            // stored.
            if (frameTimes_.size() + seconds->AsArray().size() > kMaxFrames)
                return fail(where + "more than " + FormatNumber(double(kMaxFrames)) + " frames");
            for (const Value& s : seconds->AsArray()) {
                double x;
                if (!ReadNumber("a frame time", s, kMinFrameTime, kMaxFrameTime, x, error)) return fail(where + error);
                frameTimes_.push_back(float(x));
            }
        }
    }
    // The highest frame that a time or a step names. Flush puts the lines of a batch before the
    // line with its times, so a cut between them leaves steps without times: 120 times and an
    // input step at frame 131 give 131.
    int64_t lastFrame = int64_t(frameTimes_.size());
    if (steps && steps->IsArray())
        for (const Value& step : steps->AsArray())
            if (const Value* f = step.Find("frame"); f && f->IsNumber() && f->AsNumber() <= double(kMaxFrames))
                lastFrame = std::max(lastFrame, int64_t(f->AsNumber()));
    // The count at the end must agree with the times read, which catches lines lost or added in
    // the middle. Only a recording known to be cut short may lack it.
    if (const Value* frames = document->Find("frames")) {
        if (!frames->IsNumber() || frames->AsNumber() != double(frameTimes_.size()))
            return fail("\"frames\" does not match its " + std::to_string(frameTimes_.size()) + " frame times");
    } else if (cutShort.empty()) {
        return fail("it has no \"frames\" at its end");
    }
    if (!cutShort.empty()) {
        // The frames its whole lines name: the recorded times, then the nominal frame time for the
        // frames whose times were still to be written.
        const std::string where = cutShort + "; it holds frames 1 to " + std::to_string(lastFrame) + " (" +
                                  std::to_string(frameTimes_.size()) + " with their recorded times), replayed up to frame " +
                                  std::to_string(lastFrame);
        engine::Log::Warning("replay", where);
        // Frame leaves `seconds` alone past the recorded times, so those frames take the run's own
        // frame time; this makes it the recording's.
        if (const Value* nominal = header->Find("frameTime")) {
            double x;
            if (!ReadNumber("\"frameTime\"", *nominal, kMinFrameTime, kMaxFrameTime, x, error)) return fail(error);
            options.frameTime = float(x);
        }
    }
    // A frame count given by the user stands; a negative one means none was given.
    if (options.frames < 0) options.frames = cutShort.empty() ? int64_t(frameTimes_.size()) : lastFrame;
    options.seconds = -1;
    // Set only after the checks above have passed: Started empties the save store when it is true.
    replaying_ = true;

    // A replay starts from the recorded save: in a folder of its own unless one is given.
    if (engine::Application::DataPath().empty()) {
        previousData_ = engine::Application::DataPath();
        // The process id keeps replays running side by side in separate folders.
        tempData_ = (std::filesystem::temp_directory_path() / ("firingline-replay-" + std::to_string(::getpid()))).string();
        std::error_code ec;
        // Clears what an earlier process with the same id may have left, since old records must
        // not leak in. Its error is not looked at: create_directories sets `ec` anew, and that
        // result decides.
        std::filesystem::remove_all(tempData_, ec);
        std::filesystem::create_directories(tempData_, ec);
        if (ec) return (error = "cannot make a data folder for the replay at " + tempData_ + ": " + ec.message()), false;
        engine::Application::SetDataPath(tempData_);
    }
    return true;
}

// Needs the engine's systems up and Open done. The replay part comes first, so a replay that is
// itself being recorded puts the restored screen and save into its header.
bool Session::Started(const RunOptions& options, const Value* dumpRequest, std::string& error) {
    engine::Engine& engine = engine::Engine::Get();
    engine::SaveStore& store = engine.GetSystem<engine::SaveStore>();
    if (replaying_) {
        if (screenWidth_ > 0 && (engine::Screen::Width() != screenWidth_ || engine::Screen::Height() != screenHeight_))
            engine::Screen::SetSurface(screenWidth_, screenHeight_);
        engine::Result<std::vector<std::string>> keys = store.Keys();
        if (!keys) return (error = "the replay cannot clear the save store: " + keys.Message()), false;
        // Each record goes, also in a data folder the user gave, because a key the recording lacks
        // could change how the game plays. A header without "save" starts from an empty store.
        for (const std::string& key : *keys)
            if (engine::Status removed = store.Remove(key); !removed) return (error = removed.Message()), false;
        if (save_.IsObject())
            for (const auto& [key, record] : save_.AsObject())
                if (engine::Status saved = store.SaveValue(key, record); !saved)
                    return (error = "the replay cannot write its starting save: " + saved.Message()), false;
    }
    if (!recording_) return true;

    Value header = Value::MakeObject();
    header.Set("version", std::string(kGameVersion));
    header.Set("seed", std::to_string(options.seed));
    header.Set("language", LanguageCode(engine::Application::SystemLanguage()));
    header.Set("ads", options.adsMode);
    // Also the size that Frame compares with to notice a resize.
    lastWidth_ = engine::Screen::Width(), lastHeight_ = engine::Screen::Height();
    header.Set("screen", Value::Array{lastWidth_, lastHeight_});
    header.Set("frameTime", options.frameTime);
    Value save = Value::MakeObject();
    engine::Result<std::vector<std::string>> keys = store.Keys();
    if (!keys) return (error = "--record cannot read the starting save: " + keys.Message()), false;
    for (const std::string& key : *keys) save.Set(key, store.LoadValue(key));
    header.Set("save", std::move(save));
    Value dump = dumpRequest ? *dumpRequest : Value::MakeObject();
    if (!dumpRequest) dump.Set("globals", Value::Array{"saveRecord", "stage", "player", "hud"});

    file_ = std::fopen(path_.c_str(), "wb");
    if (!file_) return (error = "--record " + path_ + " cannot be written"), false;
    // The opening has to stand at the first byte, where ReadScenarioFile looks for it. The
    // newlines after the header and the dump request give the repair places to cut.
    const std::string opening = std::string(kOpening) + " " + engine::ToJsonText(header, -1) + ",\n \"dump\": " +
                                engine::ToJsonText(dump, -1) + ",\n \"steps\": [";
    std::fwrite(opening.data(), 1, opening.size(), file_);
    lines_.reserve(1 << 16);
    chunk_.reserve(kChunkFrames);
    // Listening starts once the opening is written, so no step can come before it and a failure
    // above leaves no listener behind. Both keep `this`, so the session must stay where it is.
    engine::InputSystem::Get().SetListener(&Session::OnEvent, this);
    Scenario::SetStepListener(&Session::OnStep, this);
    return true;
}

// Call it before each frame, counting from 1. A replay replaces `seconds` first and the recording
// stores the result, so recording a replay keeps the original times.
void Session::Frame(int64_t frame, float& seconds) {
    if (replaying_ && frame >= 1 && uint64_t(frame) <= frameTimes_.size()) seconds = frameTimes_[size_t(frame - 1)];
    if (!recording_ || !file_) return;
    // Input gathered so far belongs to the frame before; its line must end before frame_ moves on.
    CloseLine();
    frame_ = frame;
    // A window the player resized: the screen's new size from this frame on.
    if (engine::Screen::Width() != lastWidth_ || engine::Screen::Height() != lastHeight_) {
        lastWidth_ = engine::Screen::Width(), lastHeight_ = engine::Screen::Height();
        // The comma goes in front of a step, not after it, so the last line never ends in one and
        // the list can be closed at any point.
        lines_ += firstStep_ ? "\n  {\"frame\": " : ",\n  {\"frame\": ";
        firstStep_ = false;
        AppendInt(lines_, frame);
        lines_ += ", \"do\": \"screen\", \"size\": [";
        AppendInt(lines_, lastWidth_);
        lines_ += ", ";
        AppendInt(lines_, lastHeight_);
        lines_ += "]}";
    }
    // A line names only the frame of its first time: 60 times from frame 61 cover frames 61 to
    // 120.
    if (chunk_.empty()) chunkStart_ = frame;
    chunk_.push_back(seconds);
    if (chunk_.size() >= kChunkFrames) Flush();
}

void Session::Dumped(const std::string& label) {
    if (!recording_ || !file_) return;
    // Ending the input line keeps the order within a frame: input that follows the dump opens a
    // line after it, and Scenario::Read keeps steps of equal frames in file order.
    CloseLine();
    lines_ += firstStep_ ? "\n  {\"frame\": " : ",\n  {\"frame\": ";
    firstStep_ = false;
    AppendInt(lines_, frame_);  // taken before this frame steps, as the replay's step is
    lines_ += ", \"do\": \"dump\", \"label\": ";
    lines_ += engine::ToJsonText(Value(label), -1);
    lines_ += "}";
}

// Writes a step that ActsDirectly names as it ran, at the frame on which it actually started. It
// is called before the step's handler, so what the handler causes comes later in the file.
void Session::OnStep(void* user, const std::string& kind, const Value& step) {
    Session& s = *static_cast<Session*>(user);
    if (!s.file_ || !ActsDirectly(kind) || !step.IsObject()) return;
    s.CloseLine();
    Value copy = Value::MakeObject();
    copy.Set("frame", s.frame_);
    // The step's own timing is left out: Scenario::Read prefers "at" to "frame", so an "at" kept
    // here would override the recorded frame.
    for (const auto& [key, v] : step.AsObject())
        if (key != "at" && key != "frame") copy.Set(key, v);
    s.lines_ += s.firstStep_ ? "\n  " : ",\n  ";
    s.firstStep_ = false;
    s.lines_ += engine::ToJsonText(copy, -1);
}

void Session::OnEvent(void* user, const Event& e, std::string_view text) {
    Session& s = *static_cast<Session*>(user);
    if (!s.file_) return;
    std::string& out = s.lines_;
    // Events of one frame share a line, which stays open for more: a press and release become
    // "events": [["down", 0, 10, 20], ["up", 0, 10, 20]] once CloseLine has ended it.
    if (!s.lineOpen_) {
        out += s.firstStep_ ? "\n  {\"frame\": " : ",\n  {\"frame\": ";
        s.firstStep_ = false;
        AppendInt(out, s.frame_);
        out += ", \"do\": \"input\", \"events\": [";
        s.lineOpen_ = true;
    } else {
        out += ", ";
    }
    out += "[\"";
    out += KindName(e.kind);
    out += "\"";
    auto position = [&] {
        out += ", ";
        AppendFloat(out, e.position.x);
        out += ", ";
        AppendFloat(out, e.position.y);
    };
    // Values go out in the order and number that ReadEvent expects for the kind.
    switch (e.kind) {
        case Kind::TouchDown:
        case Kind::TouchMove:
        case Kind::TouchUp:
            out += ", ";
            AppendInt(out, e.id);
            position();
            break;
        case Kind::TouchCancel:
            out += ", ";
            AppendInt(out, e.id);
            break;
        case Kind::PointerMove: position(); break;
        case Kind::PointerButton: out += e.down ? ", true" : ", false"; break;
        case Kind::KeyEvent:
            out += ", \"";
            out += engine::Input::KeyName(e.key);
            out += e.down ? "\", true" : "\", false";
            break;
        case Kind::Text:
            out += ", ";
            out += engine::ToJsonText(Value(text), -1);  // text is rare: typing a name
            break;
        case Kind::Focus: out += e.down ? ", true" : ", false"; break;
    }
    out += "]";
}

// Ends the events array and its step. Frame, Dumped, OnStep and Finish call it before adding text
// of their own, which would otherwise land inside the array; with no line open it does nothing.
void Session::CloseLine() {
    if (!lineOpen_) return;
    lines_ += "]}";
    lineOpen_ = false;
}

void Session::Flush() {
    if (!file_) return;
    // The times follow the other lines of their frames. That is harmless on replay, as Open reads
    // them all ahead and the step itself does nothing.
    if (!chunk_.empty()) {
        lines_ += firstStep_ ? "\n  {\"frame\": " : ",\n  {\"frame\": ";
        firstStep_ = false;
        AppendInt(lines_, chunkStart_);
        lines_ += ", \"do\": \"frameTimes\", \"seconds\": [";
        for (size_t i = 0; i < chunk_.size(); ++i) {
            if (i) lines_ += ", ";
            AppendFloat(lines_, chunk_[i]);
        }
        lines_ += "]}";
        chunk_.clear();
    }
    std::fwrite(lines_.data(), 1, lines_.size(), file_);
    // Hands the bytes to the operating system, so a crash of the game loses only what was gathered
    // since the last flush. Write errors are not looked at here; Finish asks for them.
    std::fflush(file_);
    lines_.clear();
}

// `frames` must equal the number of times passed through Frame, or Open will refuse the recording.
// Without a file being recorded there is nothing to do, and that counts as success.
bool Session::Finish(int64_t frames, std::string& error) {
    if (!recording_ || !file_) return true;
    // Listening ends first, so no event can add a line once the list is closed.
    engine::InputSystem::Get().SetListener(nullptr, nullptr);
    Scenario::SetStepListener(nullptr, nullptr);
    CloseLine();
    Flush();
    std::string tail = "\n ],\n \"frames\": ";
    AppendInt(tail, frames);
    tail += "\n}\n";
    std::fwrite(tail.data(), 1, tail.size(), file_);
    // The stream's error mark stays set once a write fails, so this one test covers the earlier
    // flushes too.
    const bool written = std::ferror(file_) == 0;
    // Closed even after a write error, and tested itself because the tail may still be in the
    // buffer and fail only now, for instance on a full disk.
    const bool closed = std::fclose(file_) == 0;
    // Null keeps the destructor from closing the file a second time.
    file_ = nullptr;
    if (!written || !closed) return (error = "--record " + path_ + " could not be written whole"), false;
    return true;
}

}  // namespace app
