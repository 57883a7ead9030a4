#pragma once
// Small controllers written inline and a component that records the animation events it gets.

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "tests/support/JsonText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace test {

inline std::shared_ptr<const engine::AnimatorController> MakeController(std::string_view json) {
    auto c = engine::AnimatorController::FromValue(Json(json), "inline");
    EXPECT_TRUE(c) << c.Message();
    return c.ValueOr(nullptr);
}

struct Received {
    std::string name;
    double stateTime, gameTime, realTime;
};

/// Records the animation events it gets and checks each against what the animator promises as it
/// comes, failing the test at the first one out of turn: an event reaches only an active, enabled
/// receiver, from an active, enabled animator on the same object; it is an event of the clip of the
/// animator's current state, at or behind the playhead; and while the playhead of one state moves
/// on within a frame, events follow the clip's time, never going back.
class EventLog : public engine::Component {
public:
    std::vector<Received> received;
    std::function<void(const std::string&)> onEvent;
    void AnimationEvent(const std::string& name) override {
        auto* a = GetComponent<engine::Animator>();
        received.push_back({name, a ? a->StateTime() : -1, engine::Time::GameTime(), engine::Time::RealTime()});
        Check(name);
        if (onEvent) onEvent(name);
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (const auto& r : received) out.push_back(r.name);
        return out;
    }

private:
    void Check(const std::string& name) {
        if (!IsActiveAndEnabled()) return Fail(name, "reached a receiver that is not active and enabled");
        // Not GetComponent: an object queued for destruction still plays out its frame.
        engine::Animator* a = nullptr;
        for (const auto& c : gameObject().Components())
            if (!a) a = dynamic_cast<engine::Animator*>(c.get());
        if (!a || !a->IsActiveAndEnabled()) return Fail(name, "came from no active, enabled animator on the object");
        const engine::AnimatorController* controller = a->Controller();
        const int state = controller ? controller->FindState(a->CurrentStateName()) : -1;
        const engine::AnimatorController::Clip* clip = state >= 0 ? controller->ClipOf(state) : nullptr;
        if (!clip) return Fail(name, "came from a state that plays no clip");

        // The playhead is not wrapped; the events due lie in the loop it is in.
        const double playhead = a->StateTime();
        const double length = clip->length;
        const double base = clip->loop ? (std::ceil(playhead / length - 1e-9) - 1) * length : 0;
        const uint64_t frame = engine::Time::FrameCount();
        if (frame != frame_ || state != state_ || playhead < playhead_) last_ = -1;  // a new run of the playhead
        frame_ = frame;
        state_ = state;
        playhead_ = playhead;
        bool inClip = false;
        double at = -1;
        for (const auto& e : clip->events) {
            if (e.name != name) continue;
            inClip = true;
            const double t = base + std::min(double(e.time), length);
            if (t >= last_ - 1e-9 && t <= playhead + 1e-9 && at < 0) at = t;
        }
        if (!inClip) return Fail(name, "is no event of the current state's clip");
        if (at < 0) return Fail(name, "came ahead of the playhead or behind an event already delivered");
        last_ = at;
    }
    void Fail(const std::string& name, const char* fault) {
        ADD_FAILURE() << gameObject().name << ": animation event \"" << name << "\" " << fault << " (frame "
                      << engine::Time::FrameCount() << ")";
    }
    uint64_t frame_ = ~uint64_t(0);
    int state_ = -1;
    double playhead_ = 0, last_ = -1;
};

}  // namespace test
