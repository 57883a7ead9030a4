#pragma once
// Analytics: events by name, recorded in a local log ("analytics.db" in the data folder) and handed
// to a backend when one is plugged in.

#include "engine/core/Engine.h"
#include "engine/core/Value.h"

#include <memory>
#include <string>
#include <string_view>

namespace engine {

class EventLog;

/// A remote analytics service. Called on the main thread; must not block.
class AnalyticsBackend {
public:
    virtual ~AnalyticsBackend() = default;
    virtual void Send(std::string_view name, const Value& params) = 0;
};

/// The game's analytics: `Engine::Get().GetSystem<Analytics>()`.
class Analytics : public EngineSystem {
public:
    /// Logs into DataFolder()/analytics.db, opened with the first event.
    Analytics();
    explicit Analytics(std::string logFile);
    ~Analytics() override;

    /// Records one event by name ("stage3_clear", "get_heal").
    void LogEvent(std::string_view name, const Value& params = {});
    /// Shorthand for the engine's analytics system.
    static void Event(std::string_view name, const Value& params = {});

    void SetBackend(std::unique_ptr<AnalyticsBackend> backend) { backend_ = std::move(backend); }
    /// The local log (opened on first use).
    EventLog& LocalLog();

private:
    std::string file_;
    std::unique_ptr<EventLog> log_;
    std::unique_ptr<AnalyticsBackend> backend_;
};

}  // namespace engine
