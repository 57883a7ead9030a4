#include "engine/core/Log.h"

#include <cstdio>

namespace engine {

LogState& Log::Defaults() {
    static LogState defaults;
    return defaults;
}

LogState& Log::Current() { return state_ ? *state_ : Defaults(); }

// Only a sink needs the line as one string: a line that is dropped or printed is never built, so
// logging from a frame allocates nothing.
void Log::Write(Level level, std::string_view subsystem, std::string_view message) {
    const LogState& s = Current();
    if (s.sink) {
        std::string line;
        line.reserve(subsystem.size() + message.size() + 2);
        line.append(subsystem).append(": ").append(message);
        s.sink(level, line);
        return;
    }
    if (s.quiet && level < Level::Warning) return;
    std::fprintf(stderr, "%.*s: %.*s\n", int(subsystem.size()), subsystem.data(), int(message.size()), message.data());
}

// An empty sink sends lines back to stderr; setting the returned one again restores the earlier
// state.
Log::Sink Log::SetSink(Sink sink) {
    LogState& s = Current();
    Sink previous = std::move(s.sink);
    s.sink = std::move(sink);
    return previous;
}

void Log::SetQuiet(bool quiet) { Current().quiet = quiet; }

}  // namespace engine
