#pragma once
// One line per event, prefixed by the subsystem: "store: moved unreadable file aside".

#include <functional>
#include <string>
#include <string_view>

namespace engine {

class Log {
public:
    enum class Level { Debug, Info, Warning, Error };
    static void Write(Level level, std::string_view subsystem, std::string_view message);
    static void Info(std::string_view subsystem, std::string_view message) { Write(Level::Info, subsystem, message); }
    static void Warning(std::string_view subsystem, std::string_view message) { Write(Level::Warning, subsystem, message); }
    static void Error(std::string_view subsystem, std::string_view message) { Write(Level::Error, subsystem, message); }
    static void Debug(std::string_view subsystem, std::string_view message) { Write(Level::Debug, subsystem, message); }

    /// Replaces where lines go (stderr by default); tests capture them. Returns the previous sink.
    using Sink = std::function<void(Level, std::string_view line)>;
    static Sink SetSink(Sink sink);
    static void SetQuiet(bool quiet);
};

}  // namespace engine
