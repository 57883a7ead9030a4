/*
 * Turns the "steps" of a JSON document into a sorted schedule and runs what is due before each
 * frame. Read checks and sorts the steps; RunDue first advances the steps that go on over frames,
 * then starts due ones through a process-wide table of handlers by kind. While a handler runs, the
 * static running_ points at its scenario, which is how Continue knows where to keep the rest of
 * the step. A step that has started has its kind emptied. Kinds have to be registered before Read,
 * which refuses unknown ones.
 */
#include "app/runner/Scenario.h"

#include "app/runner/HeadlessRunner.h"
#include "app/runner/NumberReader.h"

#include "engine/core/Application.h"
#include "engine/core/ComponentCalls.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/SceneManager.h"

#include <algorithm>
#include <limits>
#include <map>

namespace app {
namespace {

using engine::Value;

constexpr double kMaxTimeScale = 100;

// A static inside the function is built on first use, so static initialisers in other files can
// register steps whatever order they run in.
std::map<std::string, Scenario::StepHandler>& Handlers() {
    static std::map<std::string, Scenario::StepHandler> handlers;
    return handlers;
}

engine::GameObject* FindObject(const Value& step, std::string& error) {
    const Value* path = step.Find("object");
    if (!path || !path->IsString()) {
        error = "step needs an \"object\" path";
        return nullptr;
    }
    engine::GameObject* o = engine::GameObject::Find(path->AsString());
    if (!o) error = "no object at " + path->AsString();
    return o;
}

// {"do": "call", "object": "/SaveManager", "method": "SaveManager.Clear", "argument": 3}
bool CallStep(const Value& step, std::string& error) {
    engine::GameObject* o = FindObject(step, error);
    if (!o) return false;
    const Value* method = step.Find("method");
    if (!method || !method->IsString()) return (error = "call needs a \"method\" like \"Type.Operation\""), false;
    const std::string& name = method->AsString();
    const engine::ComponentType* type = nullptr;
    const engine::MethodInfo* info = nullptr;
    if (!engine::ResolveOperation(name, type, info, error)) return false;
    engine::Component* c = engine::FindComponentOfType(*o, type);
    if (!c) return (error = "no " + type->name + " on " + o->Path()), false;
    engine::SceneReadContext ctx;
    const Value* arg = step.Find("argument");
    if (engine::Status called = info->Invoke(c, arg ? *arg : Value(), ctx); !called)
        return (error = name + ": argument " + called.Message()), false;
    return true;
}

// {"do": "setField", "object": "/SaveManager", "field": "SaveManager.stage", "value": 22}
bool SetFieldStep(const Value& step, std::string& error) {
    engine::GameObject* o = FindObject(step, error);
    if (!o) return false;
    const Value* field = step.Find("field");
    const Value* value = step.Find("value");
    if (!field || !field->IsString()) return (error = "setField needs a \"field\" like \"Type.field\""), false;
    if (!value) return (error = "setField needs a \"value\""), false;
    const std::string& name = field->AsString();
    // The last dot splits the name: in "SaveManager.stage" it is at 11, giving the type
    // "SaveManager" and the field "stage". A name without a dot, ".stage" and "SaveManager." are
    // refused.
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == name.size())
        return (error = "setField needs a \"field\" like \"Type.field\", not \"" + name + "\""), false;
    if (!engine::WriteField(*o, name.substr(0, dot), name.substr(dot + 1), *value))
        return (error = "setField could not set " + name + " on " + o->Path() + "; see the log"), false;
    return true;
}

bool SetActiveStep(const Value& step, std::string& error) {
    engine::GameObject* o = FindObject(step, error);
    if (!o) return false;
    const Value* v = step.Find("value");
    if (!v || !v->IsBool()) return (error = "setActive needs a boolean \"value\""), false;
    o->SetActive(v->AsBool());
    return true;
}

bool TimeScaleStep(const Value& step, std::string& error) {
    const Value* v = step.Find("value");
    if (!v || !v->IsNumber()) return (error = "timeScale needs a number \"value\""), false;
    double scale;
    if (!ReadNumber("\"value\"", *v, 0, kMaxTimeScale, scale, error)) return false;
    engine::Time::SetTimeScale(float(scale));
    return true;
}

bool LoadSceneStep(const Value& step, std::string& error) {
    const Value* v = step.Find("index");
    if (!v || !v->IsNumber()) return (error = "loadScene needs a number \"index\""), false;
    uint64_t index;
    // The bound is the largest int, so the cast below cannot change the index.
    if (!ReadWholeNumber("\"index\"", *v, uint64_t(std::numeric_limits<int>::max()), index, error)) return false;
    engine::SceneManager& scenes = engine::SceneManager::Get();
    if (scenes.LoadScene(int(index))) return true;
    error = "no scene " + std::to_string(index) + " in a build list of " + std::to_string(scenes.BuildList().size());
    return false;
}

bool QuitStep(const Value&, std::string&) {
    engine::Application::Quit();
    return true;
}

const bool kBuiltIns = [] {
    Scenario::RegisterStep("call", CallStep);
    Scenario::RegisterStep("setActive", SetActiveStep);
    Scenario::RegisterStep("setField", SetFieldStep);
    Scenario::RegisterStep("timeScale", TimeScaleStep);
    Scenario::RegisterStep("loadScene", LoadSceneStep);
    Scenario::RegisterStep("quit", QuitStep);
    return true;
}();

}  // namespace

// True when the kind is new, false when the handler replaced an earlier one of that name: the last
// registration wins.
bool Scenario::RegisterStep(const std::string& kind, StepHandler handler) {
    return Handlers().insert_or_assign(kind, std::move(handler)).second;
}

const Scenario::StepHandler* Scenario::FindStep(const std::string& kind) {
    (void)kBuiltIns;
    auto it = Handlers().find(kind);
    return it == Handlers().end() ? nullptr : &it->second;
}

std::vector<std::string> Scenario::StepKinds() {
    std::vector<std::string> kinds;
    for (const auto& [k, _] : Handlers()) kinds.push_back(k);
    return kinds;
}

// What is added during a frame is first called on the next one, since RunDue has already gone
// through ongoing_ by the time handlers run. Outside a handler running_ is null and the call does
// nothing.
void Scenario::Continue(Ongoing ongoing, bool holdsBack) {
    if (running_) running_->ongoing_.push_back({runningKind_, std::move(ongoing), holdsBack});
}

// Drops whatever an earlier Read left. A document without "steps" is a valid, empty scenario;
// after a failure the list is partial and unsorted, so it must not be run.
bool Scenario::Read(const Value& document, std::string& error) {
    steps_.clear();
    ongoing_.clear();
    next_ = 0;
    const Value* steps = document.Find("steps");
    if (!steps) return true;
    if (!steps->IsArray()) return (error = "\"steps\" expects an array"), false;
    for (size_t i = 0; i < steps->AsArray().size(); ++i) {
        const Value& s = steps->AsArray()[i];
        std::string where = "step " + std::to_string(i) + ": ";
        const Value* kind = s.Find("do");
        if (!kind || !kind->IsString()) return (error = where + "needs a \"do\" string"), false;
        if (kind->AsString() != "dump" && !FindStep(kind->AsString()))
            return (error = where + "unknown step \"" + kind->AsString() + "\""), false;
        Step step;
        step.kind = kind->AsString();
        step.json = s;
        // "at" wins when a step has both as numbers; an "at" that is no number falls through to
        // "frame".
        if (const Value* at = s.Find("at"); at && at->IsNumber()) {
            if (!ReadNumber("\"at\"", *at, 0, kMaxSeconds, step.at, error)) return (error = where + error), false;
        } else if (const Value* f = s.Find("frame"); f && f->IsNumber()) {
            uint64_t frame;
            if (!ReadWholeNumber("\"frame\"", *f, kMaxFrames, frame, error)) return (error = where + error), false;
            step.frame = int64_t(frame);
        } else {
            return (error = where + "needs a number \"at\" (seconds) or \"frame\""), false;
        }
        steps_.push_back(std::move(step));
    }
    framesOnly_ = std::all_of(steps_.begin(), steps_.end(), [](const Step& s) { return s.frame >= 0; });
    // Steps keep their file order among equal times.
    std::stable_sort(steps_.begin(), steps_.end(), [](const Step& a, const Step& b) {
        double ta = a.at >= 0 ? a.at : 0, tb = b.at >= 0 ? b.at : 0;
        if (a.frame >= 0 && b.frame >= 0) return a.frame < b.frame;
        if (a.frame >= 0 || b.frame >= 0) return false;
        return ta < tb;
    });
    return true;
}

bool Scenario::RunDue(uint64_t frame, double realTime, const std::function<void(const std::string&)>& dump,
                      std::string& error) {
    // The index stays put after an erase, as the next entry has moved into its place. running_ is
    // null here, so these calls cannot add to ongoing_ while it is walked.
    for (size_t i = 0; i < ongoing_.size();) {
        const Progress progress = ongoing_[i].step(realTime, error);
        if (progress == Progress::Failed) {
            error = "scenario step \"" + ongoing_[i].kind + "\": " + error;
            ongoing_.clear();
            return false;
        }
        if (progress == Progress::Done) ongoing_.erase(ongoing_.begin() + std::ptrdiff_t(i));
        else ++i;
    }
    // Asked again before each step, because the step just run may have called Continue with
    // holdsBack; steps due on the same frame then wait too. A hold that ended in the loop above
    // lets them start on this very frame.
    auto heldBack = [this] {
        return std::any_of(ongoing_.begin(), ongoing_.end(), [](const Going& g) { return g.holdsBack; });
    };
    // next_ is the first step not yet begun, not a count of those begun. With steps at 5 s and at
    // frame 10, frame 10 may come at 1 s: the second runs, and next_ stays on the first.
    for (size_t i = next_; i < steps_.size() && !heldBack(); ++i) {
        Step& s = steps_[i];
        if (s.kind.empty()) continue;  // already run
        // The margin absorbs rounding in summed frame times: ten times 0.1 adds up to
        // 0.9999999999999999, which still starts a step at 1 s. A frame already past counts as
        // due, so held-back steps catch up.
        bool due = s.frame >= 0 ? uint64_t(s.frame) <= frame : s.at <= realTime + 1e-9;
        if (!due) {
            if (framesOnly_) break;  // sorted by frame: none after it is due either (a long recording)
            continue;
        }
        // Emptied before the handler is called, so a step starts at most once even if it fails. A
        // moved-from string has no set value, hence the clear.
        std::string kind = std::move(s.kind);
        s.kind.clear();
        if (kind == "dump") {
            const engine::Value* label = s.json.Find("label");
            // The fallback number is the place in the sorted list, which can differ from the place
            // in the file.
            dump(label && label->IsString() ? label->AsString() : "step " + std::to_string(i));
            continue;
        }
        if (stepListener_) stepListener_(stepListenerUser_, kind, s.json);
        running_ = this;
        runningKind_ = kind;
        // Read let through only kinds with a handler, and the table never loses one, so the lookup
        // cannot give null here.
        const bool ok = (*FindStep(kind))(s.json, error);
        running_ = nullptr;
        if (!ok) {
            error = "scenario step \"" + kind + "\": " + error;
            return false;
        }
    }
    while (next_ < steps_.size() && steps_[next_].kind.empty()) ++next_;
    return true;
}

}  // namespace app
