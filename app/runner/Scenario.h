#pragma once
// Timed input for headless runs: a list of steps, each at a real time ("at", seconds) or a frame
// ("frame"), run just before that frame. Facilities register their own step kinds:
//
//   static const bool registered = Scenario::RegisterStep("touch", [](const Value& step, std::string& error) {
//       ...; return true;
//   });

#include "engine/core/Value.h"

#include <functional>
#include <string>
#include <vector>

namespace app {

class Scenario {
public:
    /// Runs one step; false with `error` set stops the run.
    using StepHandler = std::function<bool(const engine::Value& step, std::string& error)>;
    static bool RegisterStep(const std::string& kind, StepHandler handler);
    static const StepHandler* FindStep(const std::string& kind);
    static std::vector<std::string> StepKinds();

    /// Reads the "steps" array of a scenario document; false with `error` on a malformed step.
    bool Read(const engine::Value& document, std::string& error);
    /// Runs every step due at this frame number and real time, in order; a "dump" step calls `dump`
    /// with its label. False with `error` on failure.
    bool RunDue(uint64_t frame, double realTime, const std::function<void(const std::string&)>& dump, std::string& error);
    bool Finished() const { return next_ >= steps_.size(); }

private:
    struct Step {
        double at = -1;
        int64_t frame = -1;
        std::string kind;
        engine::Value json;
    };
    std::vector<Step> steps_;
    size_t next_ = 0;
};

}  // namespace app
