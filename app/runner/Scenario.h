#pragma once
// Timed input for headless runs: a list of steps, each at a real time ("at", seconds) or a frame
// ("frame"), run just before that frame. Facilities register their own step kinds:
//
//   static const bool registered = Scenario::RegisterStep("touch", [](const Value& step, std::string& error) {
//       ...; return true;
//   });
//
// A step may go on over frames (a hold, an aim): its handler hands Scenario::Continue what to do
// before each later frame. Later steps run on time beside it, unless it holds them back until it ends.
// The real time is the game's clock, which stands still while an ad's card holds the game: a step
// meant for the card (pressing /AdCard/Panel/Skip) goes by frame or after a wait, not at a time.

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

    enum class Progress { Running, Done, Failed };
    /// The rest of a step that goes on: called before each frame with that frame's real time, until
    /// it reports Done, or Failed with `error` (which stops the run).
    using Ongoing = std::function<Progress(double realTime, std::string& error)>;
    /// Called by a step handler while it runs: the step goes on from the next frame. With
    /// `holdsBack`, steps due meanwhile wait until it is done, then run in order.
    static void Continue(Ongoing ongoing, bool holdsBack);

    /// Told of each step just before it runs (a session recorder keeps those that act on the game
    /// directly rather than through input). One listener at a time; null removes it.
    using StepListener = void (*)(void* user, const std::string& kind, const engine::Value& step);
    static void SetStepListener(StepListener listener, void* user) { stepListener_ = listener, stepListenerUser_ = user; }

    /// Reads the "steps" array of a scenario document; false with `error` on a malformed step.
    bool Read(const engine::Value& document, std::string& error);
    /// Runs every step due at this frame number and real time, in order; a "dump" step calls `dump`
    /// with its label. False with `error` on failure.
    bool RunDue(uint64_t frame, double realTime, const std::function<void(const std::string&)>& dump, std::string& error);
    bool Finished() const { return next_ >= steps_.size() && ongoing_.empty(); }
    /// Every step has begun (some may still be going on).
    bool AllStarted() const { return next_ >= steps_.size(); }
    /// The kind of the first step not yet begun, or empty.
    std::string NextKind() const { return next_ < steps_.size() ? steps_[next_].kind : std::string(); }

private:
    struct Step {
        double at = -1;
        int64_t frame = -1;
        std::string kind;
        engine::Value json;
    };
    struct Going {
        std::string kind;
        Ongoing step;
        bool holdsBack = false;
    };
    std::vector<Step> steps_;
    std::vector<Going> ongoing_;
    size_t next_ = 0;
    bool framesOnly_ = false;  // every step goes by frame, as a recording's do
    /// The scenario whose step is running, for Continue.
    static inline Scenario* running_ = nullptr;
    static inline std::string runningKind_;
    static inline StepListener stepListener_ = nullptr;
    static inline void* stepListenerUser_ = nullptr;
};

}  // namespace app
