// The waitUntil and pressWhenShown scenario steps through the headless runner, on a canvas of two
// buttons that hide themselves when clicked: Go, shown at 0.5 s, and Locked, shown but not interactable.

#include "app/runner/HeadlessRunner.h"
#include "tests/support/SceneTextRun.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::Value;

// Plays short scenarios on a panel of two buttons and judges each by the run's result and the
// labelled snapshots it leaves. The fixture loads the panel before each test, Play wraps the steps
// it is given in a scenario of 3 s that dumps activeSelf for both buttons, and Shown reads that
// flag back out of a snapshot. The tests cover steps that do their work, a wait that runs out,
// steps refused with a named error, and a scenario that ends before its steps do.
constexpr const char* kPanel = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
     {"name": "Go", "active": false, "position": [-300, 0, 0], "components": [
        {"type": "RectTransform", "size": [200, 100]}, {"type": "Image", "raycastTarget": true}, {"type": "ObjectActivation"},
        {"type": "Button", "onClick": {"object": "/Canvas/Go", "method": "ObjectActivation.Deactivate"}}]},
     {"name": "Locked", "position": [300, 0, 0], "components": [
        {"type": "RectTransform", "size": [200, 100]}, {"type": "Image", "raycastTarget": true}, {"type": "ObjectActivation"},
        {"type": "Button", "interactable": false, "onClick": {"object": "/Canvas/Locked", "method": "ObjectActivation.Deactivate"}}]}]}
]})";

class WaitSteps : public ::testing::Test {
protected:
    void SetUp() override { run.SetScene(kPanel); }
    // The steps are pasted in as text, so they must be JSON objects parted by commas, with none
    // after the last.
    app::RunResult Play(const std::string& steps) {
        return run.Play(R"({"seconds": 3, "steps": [)" + steps + R"(],
            "dump": {"objects": [{"path": "/Canvas/Go", "fields": ["activeSelf"]}, {"path": "/Canvas/Locked", "fields": ["activeSelf"]}]}})");
    }
    const Value& Snapshot(const std::string& label) const { return run.Snapshot(label); }
    // The path must be one that Play lists in its dump, since the result of each Find is used
    // without a check.
    static bool Shown(const Value& s, const char* path) { return s.Find("objects")->Find(path)->Find("activeSelf")->AsBool(); }

    test::SceneTextRun run{"fl_wait_steps"};
};

// The watcher taps Go once it shows, never the locked button; waitUntil holds the dump back until
// Go has gone again.
TEST_F(WaitSteps, PressWhenShownTapsOnlyAShownInteractableControlAndWaitUntilHoldsLaterStepsBack) {
    // pressWhenShown does not hold back the steps after it: both watchers begin in frame 1, yet
    // the dump at 0.25 s still finds Go hidden.
    const app::RunResult result = Play(R"(
        {"frame": 1, "do": "pressWhenShown", "object": "/Canvas/Go"},
        {"frame": 1, "do": "pressWhenShown", "object": "/Canvas/Locked"},
        {"at": 0.25, "do": "dump", "label": "before"},
        {"at": 0.5, "do": "setActive", "object": "/Canvas/Go", "value": true},
        {"at": 0.5, "do": "waitUntil", "object": "/Canvas/Go", "field": "activeSelf", "equals": false, "seconds": 1},
        {"at": 0.5, "do": "dump", "label": "after"})");
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_FALSE(Shown(Snapshot("before"), "/Canvas/Go"));
    const Value& after = Snapshot("after");
    EXPECT_FALSE(Shown(after, "/Canvas/Go"));
    // The dump is due at 0.5 s, so a later time shows that waitUntil delayed it, and a time under
    // 0.6 shows that it let go long before its 1 s was up.
    EXPECT_GT(after.Find("realTime")->AsNumber(), 0.5) << "the dump waited for the tap to land";
    EXPECT_LT(after.Find("realTime")->AsNumber(), 0.6);
    // A click would have hidden Locked, so finding it shown means that no tap got through. Its
    // watcher was still waiting, which does not fail the run.
    EXPECT_TRUE(Shown(Snapshot("end"), "/Canvas/Locked"));
}

TEST_F(WaitSteps, WaitUntilFailsTheRunNamingWhatItReadWhenItsSecondsRunOut) {
    // Locked is shown from the start and nothing hides it, so the wait cannot be met. Its 1 s ends
    // well inside the scenario's 3 s, so the error is the step's own and not the limit's.
    const app::RunResult result = Play(R"(
        {"frame": 1, "do": "waitUntil", "object": "/Canvas/Locked", "field": "activeSelf", "equals": false, "seconds": 1})");
    ASSERT_FALSE(result.ok);
    EXPECT_EQ(result.error, "scenario step \"waitUntil\": /Canvas/Locked activeSelf reads true, not false, after 1 s");
}

TEST_F(WaitSteps, BadStepsAreNamedErrors) {
    const struct {
        // The step is the whole list for one run; the error is only a piece of the message to be
        // found in it.
        const char* step;
        const char* error;
    } cases[] = {
        {R"({"frame": 1, "do": "waitUntil", "object": "/Canvas/Go", "equals": true})", "waitUntil needs a \"field\""},
        {R"({"frame": 1, "do": "waitUntil", "object": "/Canvas/Go", "field": "Nothing.at", "equals": true})", "is neither a property"},
        {R"({"frame": 1, "do": "waitUntil", "object": "/Canvas/Go", "field": "activeSelf"})", "needs the value it waits for"},
        {R"({"frame": 1, "do": "pressWhenShown", "object": "/Canvas/None"})", "no object at /Canvas/None"},
        {R"({"frame": 1, "do": "pressWhenShown", "object": "/Canvas/Go", "finger": 10})", "\"finger\""},
    };
    for (const auto& c : cases) {
        const app::RunResult result = Play(c.step);
        EXPECT_FALSE(result.ok) << c.step;
        EXPECT_NE(result.error.find(c.error), std::string::npos) << c.step << ": " << result.error;
    }
}

}  // namespace

// A scenario's own limit is where its steps should be done: steps never begun by then fail the run
// (the game never got where they lead), while steps still going on may be cut off by it.
TEST_F(WaitSteps, AScenariosOwnLimitFailsTheRunWhenStepsAreLeftUnbegun) {
    // The wait could last until 10.5 s and nothing shows Go, so the 3 s limit comes first, with
    // the dump behind it not yet begun.
    const app::RunResult unbegun = Play(R"(
        {"at": 0.5, "do": "waitUntil", "object": "/Canvas/Go", "field": "activeSelf", "equals": true, "seconds": 10},
        {"at": 0.5, "do": "dump", "label": "never"})");
    ASSERT_FALSE(unbegun.ok);
    EXPECT_NE(unbegun.error.find("its limit ended the run before its steps did (next: \"dump\""), std::string::npos)
        << unbegun.error;

    // This step has begun and has nothing queued behind it, so the limit may cut it off without an
    // error.
    const app::RunResult cutOff = Play(R"(
        {"frame": 1, "do": "pressWhenShown", "object": "/Canvas/Locked", "seconds": 10})");
    EXPECT_TRUE(cutOff.ok) << cutOff.error;
}
