#pragma once
// One line per event, prefixed by the subsystem: "store: moved unreadable file aside".

#include <functional>
#include <string>
#include <string_view>

namespace engine {

struct LogState;

class Log {
public:
    enum class Level { Debug, Info, Warning, Error };
    static void Write(Level level, std::string_view subsystem, std::string_view message);
    static void Info(std::string_view subsystem, std::string_view message) { Write(Level::Info, subsystem, message); }
    static void Warning(std::string_view subsystem, std::string_view message) { Write(Level::Warning, subsystem, message); }
    static void Error(std::string_view subsystem, std::string_view message) { Write(Level::Error, subsystem, message); }
    static void Debug(std::string_view subsystem, std::string_view message) { Write(Level::Debug, subsystem, message); }

    /// Replaces where lines go (stderr by default); tests capture them. Returns the previous sink.
    /// The sink and the quiet flag belong to the running engine; set with no engine, they are
    /// what each new engine starts with.
    using Sink = std::function<void(Level, std::string_view line)>;
    static Sink SetSink(Sink sink);
    /// Leaves out debug and info lines on stderr (a sink still gets every line).
    static void SetQuiet(bool quiet);

private:
    friend struct RunState;
    static LogState& Defaults();
    static LogState& Current();
    static inline LogState* state_ = nullptr;  // null: no engine, the defaults
};

/// Where one engine's log lines go (see internal/RunState.h).
struct LogState {
    Log::Sink sink;
    bool quiet = false;
};

}  // namespace engine
