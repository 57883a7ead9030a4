#pragma once
// Recording helpers that check a protocol as they record and fail the test at the first event out
// of order: a component that logs "name:event" for every lifecycle callback, and an order checker
// for the steps of a frame.

#include "engine/core/Component.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace test {

inline std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

/// Logs its lifecycle callbacks and checks each against the lifecycle as it comes: Awake once and
/// first; OnEnable and OnDisable alternate, starting with OnEnable; Start once, while enabled;
/// Update only after Start while enabled; OnDestroy once, last, after Awake, never while enabled.
class Recorder : public engine::Component {
public:
    std::string label = "r";
    std::function<void(Recorder&)> onEnable, onAwake, onUpdate;
    engine::Handle<engine::GameObject> other;

    void Awake() override {
        Check(!awoke_ && !destroyed_, "Awake");
        awoke_ = true;
        Log("Awake");
        if (onAwake) onAwake(*this);
    }
    void OnEnable() override {
        Check(awoke_ && !enabled_ && !destroyed_, "OnEnable");
        enabled_ = true;
        Log("OnEnable");
        if (onEnable) onEnable(*this);
    }
    void Start() override {
        Check(awoke_ && enabled_ && !started_ && !destroyed_, "Start");
        started_ = true;
        Log("Start");
    }
    void Update() override {
        Check(started_ && enabled_ && !destroyed_, "Update");
        Log("Update");
        if (onUpdate) onUpdate(*this);
    }
    void OnDisable() override {
        Check(enabled_ && !destroyed_, "OnDisable");
        enabled_ = false;
        Log("OnDisable");
    }
    void OnDestroy() override {
        Check(awoke_ && !enabled_ && !destroyed_, "OnDestroy");
        destroyed_ = true;
        Log("OnDestroy");
    }

    static void Fields(engine::FieldTable<Recorder>& t) { t.Add("label", &Recorder::label).Add("other", &Recorder::other); }

private:
    void Log(const char* event) { Journal().push_back(label + ":" + event); }
    void Check(bool allowed, const char* event) {
        if (allowed) return;
        const std::string last = Journal().empty() ? "nothing" : Journal().back();
        ADD_FAILURE() << label << ":" << event << " breaks the lifecycle (awoke " << awoke_ << ", enabled " << enabled_
                      << ", started " << started_ << ", destroyed " << destroyed_ << "); the last event was " << last;
    }
    bool awoke_ = false, enabled_ = false, started_ = false, destroyed_ = false;
};

/// Takes the journal and clears it.
inline std::vector<std::string> TakeJournal() {
    std::vector<std::string> out;
    out.swap(Journal());
    return out;
}

/// Checks that events arrive in the order of a list of steps. Inside a round (one frame) an event
/// may repeat its step or move to a later one, never back, except that steps sharing a loop id go
/// back to the first step of their loop (the fixed steps of a frame). The first event out of
/// order fails the test, naming it and the event before.
class OrderProtocol {
public:
    struct Step {
        std::string name;
        int loop = -1;
    };
    explicit OrderProtocol(std::vector<Step> steps) : steps_(std::move(steps)) {}

    /// The next round starts over from the first step.
    void NewRound() {
        at_ = -1;
        ++round_;
    }
    void Record(const std::string& step) {
        const int index = IndexOf(step);
        if (index < 0) {
            ADD_FAILURE() << "round " << round_ << ": \"" << step << "\" is not a step of the protocol";
            return;
        }
        if (!Allowed(index))
            ADD_FAILURE() << "round " << round_ << ": \"" << step << "\" came after \"" << steps_[size_t(at_)].name << "\"";
        at_ = index;
        events_.push_back(std::to_string(round_) + ":" + step);
        if (std::find(seen_.begin(), seen_.end(), step) == seen_.end()) seen_.push_back(step);
    }
    /// Steps recorded at least once, in the order first seen.
    const std::vector<std::string>& Seen() const { return seen_; }
    /// Every event so far as "round:step".
    const std::vector<std::string>& Events() const { return events_; }
    std::vector<std::string> StepNames() const {
        std::vector<std::string> out;
        for (const Step& s : steps_) out.push_back(s.name);
        return out;
    }

private:
    int IndexOf(const std::string& step) const {
        for (size_t i = 0; i < steps_.size(); ++i)
            if (steps_[i].name == step) return int(i);
        return -1;
    }
    bool Allowed(int index) const {
        if (at_ < 0 || index >= at_) return true;
        const int loop = steps_[size_t(at_)].loop;
        if (loop < 0 || steps_[size_t(index)].loop != loop) return false;
        return index == 0 || steps_[size_t(index) - 1].loop != loop;  // back to the loop's first step only
    }
    std::vector<Step> steps_;
    std::vector<std::string> events_, seen_;
    int at_ = -1;
    int round_ = 0;
};

}  // namespace test
