#include "engine/core/Log.h"

#include <cstdio>

namespace engine {
namespace {
Log::Sink& CurrentSink() {
    static Log::Sink sink;
    return sink;
}
bool quietLog = false;
}  // namespace

void Log::Write(Level level, std::string_view subsystem, std::string_view message) {
    std::string line;
    line.reserve(subsystem.size() + message.size() + 2);
    line.append(subsystem).append(": ").append(message);
    if (CurrentSink()) {
        CurrentSink()(level, line);
        return;
    }
    if (quietLog && level < Level::Warning) return;
    std::fprintf(stderr, "%s\n", line.c_str());
}

Log::Sink Log::SetSink(Sink sink) {
    Sink previous = std::move(CurrentSink());
    CurrentSink() = std::move(sink);
    return previous;
}

void Log::SetQuiet(bool quiet) { quietLog = quiet; }

}  // namespace engine
