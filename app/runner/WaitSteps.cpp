// Scenario steps that wait on the game rather than on the clock:
//
//   {"do": "waitUntil", "object": "/SaveManager", "field": "SaveManager.stage", "equals": 4, "seconds": 120}
//   {"do": "pressWhenShown", "object": "/HUD/Result/Continue", "seconds": 600, "finger": 1}
//
// waitUntil holds later steps back until a dump field of the object (a property such as
// "activeSelf", or "Component.field") reads the value given; when "seconds" of real time (60 by
// default) run out first, the run fails naming the value last read.
//
// pressWhenShown watches beside later steps, for "seconds" of real time or until the run ends, and
// taps the control each time it is shown, interactable (when it is a button) and takes the pointer
// at its centre. It taps with "finger" (1 by default), so a finger another step keeps down stays
// down; after a tap it waits until the control has stopped being ready, or a second has passed,
// before it taps again.

#include "app/runner/HeadlessRunner.h"
#include "app/runner/NumberReader.h"
#include "app/runner/Scenario.h"
#include "app/runner/StateDump.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/json/JsonValue.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScenarioInput.h"

#include <limits>
#include <string>

namespace app {
namespace {

using engine::GameObject;
using engine::Value;
using Progress = Scenario::Progress;

constexpr double kDefaultWait = 60;
constexpr double kTapAgainAfter = 1;

bool ReadPath(const Value& step, std::string& path, std::string& error) {
    const Value* v = step.Find("object");
    if (!v || !v->IsString()) return (error = "step needs an \"object\" path"), false;
    path = v->AsString();
    return true;
}

bool WaitUntilStep(const Value& step, std::string& error) {
    std::string path;
    if (!ReadPath(step, path, error)) return false;
    const Value* field = step.Find("field");
    if (!field || !field->IsString()) return (error = "waitUntil needs a \"field\" (a property or Component.field)"), false;
    if (!StateDump::KnownField(field->AsString()))
        return (error = "field \"" + field->AsString() + "\" is neither a property nor Component.field"), false;
    const Value* equals = step.Find("equals");
    if (!equals) return (error = "waitUntil needs the value it waits for in \"equals\""), false;
    double seconds = kDefaultWait;
    if (const Value* v = step.Find("seconds"); v && !ReadNumber("\"seconds\"", *v, 0, kMaxSeconds, seconds, error)) return false;

    auto read = [path, name = field->AsString()]() {
        GameObject* o = GameObject::Find(path);
        return o ? StateDump::Field(*o, name) : Value();
    };
    if (read() == *equals) return true;
    const double until = engine::Time::RealTime() + seconds;
    Scenario::Continue(
        [read, until, seconds, want = *equals, path, name = field->AsString()](double realTime, std::string& error) {
            const Value now = read();
            if (now == want) return Progress::Done;
            if (realTime + 1e-9 < until) return Progress::Running;
            error = path + " " + name + " reads " + engine::ToJsonText(now, -1) + ", not " + engine::ToJsonText(want, -1) +
                    ", after " + FormatNumber(seconds) + " s";
            return Progress::Failed;
        },
        true);
    return true;
}

/// The control at `path` would take a tap now: shown, interactable, not covered.
bool ReadyToTap(const std::string& path, glm::vec2& at) {
    const GameObject* control = engine::ScenarioInput::TapTarget(path, at);
    if (!control) return false;
    const auto* button = control->GetComponent<engine::Button>();
    return !button || button->interactable;
}

bool PressWhenShownStep(const Value& step, std::string& error) {
    std::string path;
    if (!ReadPath(step, path, error)) return false;
    if (!GameObject::Find(path)) return (error = "no object at " + path), false;
    double until = std::numeric_limits<double>::infinity();
    if (const Value* v = step.Find("seconds")) {
        double seconds;
        if (!ReadNumber("\"seconds\"", *v, 0, kMaxSeconds, seconds, error)) return false;
        until = engine::Time::RealTime() + seconds;
    }
    int finger;
    if (!ReadFinger(step, 1, finger, error)) return false;
    Value tap = Value::MakeObject();
    tap.Set("object", path);
    tap.Set("finger", double(finger));
    double tappedAt = -1;
    Scenario::Continue(
        [path, until, tap, tappedAt](double realTime, std::string& error) mutable {
            if (realTime + 1e-9 >= until) return Progress::Done;
            glm::vec2 at;
            const bool ready = ReadyToTap(path, at);
            if (tappedAt >= 0) {
                // The tap lands over the coming frames: the control is left alone until it has reacted.
                if (ready && realTime < tappedAt + kTapAgainAfter) return Progress::Running;
                tappedAt = -1;
            }
            if (!ready) return Progress::Running;
            if (!engine::ScenarioInput::Press(tap, error)) return Progress::Failed;
            engine::Log::Info("scenario", "pressWhenShown: pressed " + path);
            tappedAt = realTime;
            return Progress::Running;
        },
        false);
    return true;
}

}  // namespace

void RegisterWaitSteps() {
    Scenario::RegisterStep("waitUntil", WaitUntilStep);
    Scenario::RegisterStep("pressWhenShown", PressWhenShownStep);
}

}  // namespace app
