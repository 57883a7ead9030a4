/*
 * Keeps a local log of named events and passes each one on to a backend if one is set, whether or
 * not the local write succeeded.
 */
#include "engine/services/Analytics.h"

#include "engine/core/Log.h"
#include "engine/store/EventLog.h"
#include "engine/store/SaveStore.h"

namespace engine {

Analytics::Analytics() = default;
Analytics::Analytics(std::string logFile) : file_(std::move(logFile)) {}
Analytics::~Analytics() = default;

EventLog& Analytics::LocalLog() {
    if (!log_) {
        // Resolved at first use, not in the constructor, so a data path set up before then still
        // counts.
        if (file_.empty()) file_ = DataFolder() + "/analytics.db";
        log_ = std::make_unique<EventLog>(file_);
    }
    return *log_;
}

void Analytics::LogEvent(std::string_view name, const Value& params) {
    Log::Info("analytics", name);
    (void)LocalLog().Append(name, params);  // the log says why an event was not kept; play goes on
    if (backend_) backend_->Send(name, params);
}

void Analytics::Event(std::string_view name, const Value& params) {
    Engine::Get().GetSystem<Analytics>().LogEvent(name, params);
}

}  // namespace engine
