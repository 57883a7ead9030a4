/*
 * Builds "subsystem: message" lines and passes them to the sink of the running engine, or of the
 * defaults when none runs, falling back to stderr.
 */
#include "engine/core/Log.h"

#include <cstdio>

namespace engine {

LogState& Log::Defaults() {
    static LogState defaults;
    return defaults;
}

LogState& Log::Current() { return state_ ? *state_ : Defaults(); }

void Log::Write(Level level, std::string_view subsystem, std::string_view message) {
    std::string line;
    line.reserve(subsystem.size() + message.size() + 2);
    line.append(subsystem).append(": ").append(message);
    const LogState& s = Current();
    if (s.sink) {
        s.sink(level, line);
        return;
    }
    if (s.quiet && level < Level::Warning) return;
    std::fprintf(stderr, "%s\n", line.c_str());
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
