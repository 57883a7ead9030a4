/*
 * Builds controllers from JSON text and logs each animation event together with the clocks at that
 * moment. A test puts an EventLog on the animator's object, steps the engine and compares Names()
 * with the order it expects.
 */
#pragma once
// Small controllers written inline and a component that records the animation events it gets.

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "tests/support/JsonText.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace test {

// A rejected layout fails the running test with the parser's message but does not stop it; the
// caller then gets null.
inline std::shared_ptr<const engine::AnimatorController> MakeController(std::string_view json) {
    std::string error;
    auto c = engine::AnimatorController::FromValue(Json(json), "inline", error);
    EXPECT_TRUE(c) << error;
    return c;
}

struct Received {
    std::string name;
    double stateTime, gameTime, realTime;
};

class EventLog : public engine::Component {
public:
    std::vector<Received> received;
    std::function<void(const std::string&)> onEvent;
    void AnimationEvent(const std::string& name) override {
        auto* a = GetComponent<engine::Animator>();
        received.push_back({name, a ? a->StateTime() : -1, engine::Time::GameTime(), engine::Time::RealTime()});
        // Runs after the event is stored, so a callback that rebinds, disables or destroys still
        // leaves it in the log.
        if (onEvent) onEvent(name);
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (const auto& r : received) out.push_back(r.name);
        return out;
    }
};

}  // namespace test
