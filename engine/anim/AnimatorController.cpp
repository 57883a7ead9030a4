/*
 * Turns a JSON controller document into a read-only graph of parameters, clips, states and
 * transitions, and samples clip poses from it. Load answers from the engine's cache or reads the
 * file and passes it to FromValue. FromValue first copies the document into plain definition
 * structs through field tables, then checks them and resolves names to indexes. It goes in the
 * order parameters, clips, states, transitions, because states refer to clips, and transitions
 * refer to states and parameters. The first error ends the build with a Status naming the culprit.
 * Sample uses only the clip it is given and relies on the sorting done during the build.
 */
#include "engine/anim/AnimatorController.h"

#include "engine/anim/AnimationSystem.h"
#include "engine/core/Application.h"
#include "engine/core/Fields.h"
#include "engine/core/Transform.h"
#include "engine/json/JsonValue.h"
#include "engine/scene/JsonFile.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace engine {
namespace {

/// A parameter default: a number, or true/false for bools.
struct DefaultNumber {
    float value = 0;
};

}  // namespace

// The unnamed namespace closes before this because a specialization must stand in a namespace that
// encloses its template. It also has to come ahead of ParameterDef, whose field table uses it.
template <>
struct FieldTypeOf<DefaultNumber> : ScalarField<DefaultNumber> {
    Status Read(void* f, const Value& v, ReadContext&) const override {
        // Booleans become 1 or 0, so later code handles one numeric form whatever the parameter
        // type.
        if (v.IsBool()) static_cast<DefaultNumber*>(f)->value = v.AsBool() ? 1.0f : 0.0f;
        else if (v.IsNumber()) return ReadNumber(v, static_cast<DefaultNumber*>(f)->value);
        else return Status::Failure("expects a number or a boolean");
        return Status::Success();
    }
    // Always writes a number: a default read as true comes back as 1.
    Value Write(const void* f) const override { return double(static_cast<const DefaultNumber*>(f)->value); }
};

namespace {

// The file format, read through field tables.
struct ParameterDef {
    std::string name, type = "float";
    DefaultNumber defaultValue;
    static void Fields(FieldTable<ParameterDef>& t) {
        t.Add("name", &ParameterDef::name).Add("type", &ParameterDef::type).Add("default", &ParameterDef::defaultValue);
    }
};
struct EventDef {
    float time = 0;
    std::string name;
    static void Fields(FieldTable<EventDef>& t) { t.Add("time", &EventDef::time).Add("name", &EventDef::name); }
};
struct TrackDef {
    std::string part;
    std::vector<glm::vec4> keys;  // time, then Euler angles in degrees
    static void Fields(FieldTable<TrackDef>& t) { t.Add("part", &TrackDef::part).Add("keys", &TrackDef::keys); }
};
struct ClipDef {
    std::string name;
    float length = 1;
    bool loop = false;
    std::vector<EventDef> events;
    std::vector<TrackDef> tracks;
    std::vector<glm::vec4> hips;  // time, then offset
    static void Fields(FieldTable<ClipDef>& t) {
        t.Add("name", &ClipDef::name).Add("length", &ClipDef::length).Add("loop", &ClipDef::loop)
            .Add("events", &ClipDef::events).Add("tracks", &ClipDef::tracks).Add("hips", &ClipDef::hips);
    }
};
struct StateDef {
    std::string name, clip, tag;
    float speed = 1;
    static void Fields(FieldTable<StateDef>& t) {
        t.Add("name", &StateDef::name).Add("clip", &StateDef::clip).Add("tag", &StateDef::tag).Add("speed", &StateDef::speed);
    }
};
struct ConditionDef {
    std::string parameter, mode = "if";
    float threshold = 0;
    static void Fields(FieldTable<ConditionDef>& t) {
        t.Add("parameter", &ConditionDef::parameter).Add("mode", &ConditionDef::mode).Add("threshold", &ConditionDef::threshold);
    }
};
struct TransitionDef {
    std::vector<std::string> from;  // state names, "*" for any state
    std::string fromTag;            // and every state with this tag
    std::string to;
    std::vector<ConditionDef> conditions;
    bool hasExitTime = false;
    float exitTime = 1;
    // FromValue copies this over the 0 that Transition::duration starts with, so this is the
    // initial value that counts.
    float duration = 0.1f;
    bool canTransitionToSelf = false;
    static void Fields(FieldTable<TransitionDef>& t) {
        t.Add("from", &TransitionDef::from).Add("fromTag", &TransitionDef::fromTag).Add("to", &TransitionDef::to)
            .Add("conditions", &TransitionDef::conditions).Add("hasExitTime", &TransitionDef::hasExitTime)
            .Add("exitTime", &TransitionDef::exitTime).Add("duration", &TransitionDef::duration)
            .Add("canTransitionToSelf", &TransitionDef::canTransitionToSelf);
    }
};
struct ControllerDef {
    std::string name;
    std::vector<ParameterDef> parameters;
    std::vector<ClipDef> clips;
    std::vector<StateDef> states;
    std::string defaultState;
    std::vector<TransitionDef> transitions;
    static void Fields(FieldTable<ControllerDef>& t) {
        t.Add("name", &ControllerDef::name).Add("parameters", &ControllerDef::parameters).Add("clips", &ControllerDef::clips)
            .Add("states", &ControllerDef::states).Add("defaultState", &ControllerDef::defaultState)
            .Add("transitions", &ControllerDef::transitions);
    }
};

/// Controller files hold no scene references.
class NoReferences final : public ReadContext {
public:
    Result<Object*> ResolveObject(const std::string&) override { return nullptr; }
    Result<Object*> ResolveComponent(const std::string&, bool (*)(Object*)) override { return nullptr; }
};

bool ParseType(const std::string& s, AnimatorController::ParameterType& out) {
    using T = AnimatorController::ParameterType;
    if (s == "float") out = T::Float;
    else if (s == "int") out = T::Int;
    else if (s == "bool") out = T::Bool;
    else if (s == "trigger") out = T::Trigger;
    else return false;
    return true;
}

bool ParseMode(const std::string& s, AnimatorController::ConditionMode& out) {
    using M = AnimatorController::ConditionMode;
    if (s == "if") out = M::If;
    else if (s == "ifNot") out = M::IfNot;
    else if (s == "greater") out = M::Greater;
    else if (s == "less") out = M::Less;
    else if (s == "equals") out = M::Equals;
    else if (s == "notEqual") out = M::NotEqual;
    else return false;
    return true;
}

template <class Key>
void SortByTime(std::vector<Key>& keys) {
    // Stable, so entries with equal times keep their file order: two events at 0.5 stay in the
    // order they were written.
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
}

/// The running engine's cache; null with no engine, when nothing is kept.
std::map<std::string, std::shared_ptr<const AnimatorController>>* Cache() {
    return Engine::Exists() ? &Engine::Get().GetSystem<AnimationSystem>().Controllers() : nullptr;
}

}  // namespace

void AnimatorController::ClearCache() {
    if (auto* cache = Cache()) cache->clear();
}

Result<std::shared_ptr<const AnimatorController>> AnimatorController::Load(const std::string& path) {
    const std::string full = Application::ContentPath(path);
    auto* cache = Cache();
    // The key is the full path, so different spellings share an entry only if ContentPath makes
    // them equal.
    if (cache)
        if (auto it = cache->find(full); it != cache->end()) return it->second;
    Result<Value> document = ReadJsonFile(full);
    // Failures return before the cache is written, so the next call for the same path reads the
    // file again.
    if (!document) return document.GetStatus();
    // The path as given serves as the name when the document has none.
    auto controller = FromValue(*document, path);
    if (!controller) return std::move(controller).AddContext(full);
    if (cache) (*cache)[full] = *controller;
    return controller;
}

Result<std::shared_ptr<const AnimatorController>> AnimatorController::FromValue(const Value& document, std::string name) {
    if (!document.IsObject()) {
        return Status::Failure("a controller is a JSON object");
    }
    ControllerDef def;
    NoReferences ctx;
    if (Status read = FieldsOf<ControllerDef>().Read(&def, document, ctx); !read) {
        return read;
    }
    // Filled through a non-const pointer and handed out as pointer to const. An early return below
    // drops the half-built object, so callers get a complete controller or a failure.
    auto c = std::make_shared<AnimatorController>();
    c->name_ = def.name.empty() ? std::move(name) : def.name;

    for (const ParameterDef& p : def.parameters) {
        Parameter out{p.name, ParameterType::Float, p.defaultValue.value};
        if (!ParseType(p.type, out.type)) {
            return Status::Failure("parameter \"" + p.name + "\" has unknown type \"" + p.type + "\"");
        }
        // Rounds halves away from zero: 2.5 becomes 3 and -2.5 becomes -3.
        if (out.type == ParameterType::Int) out.defaultValue = std::round(out.defaultValue);
        // Anything but zero counts as true, so 0.5 becomes 1.
        if (out.type == ParameterType::Bool || out.type == ParameterType::Trigger) out.defaultValue = out.defaultValue != 0 ? 1.0f : 0.0f;
        if (out.type == ParameterType::Trigger) out.defaultValue = 0;  // a trigger starts unset
        // The entry is not in the list yet, so a hit here means an earlier parameter has the same
        // name. Clips and states are checked the same way, which keeps their name lookups
        // unambiguous.
        if (p.name.empty() || c->FindParameter(p.name) >= 0) {
            return Status::Failure("parameter name \"" + p.name + "\" is empty or used twice");
        }
        c->parameters_.push_back(std::move(out));
    }

    for (const ClipDef& d : def.clips) {
        if (d.name.empty() || c->FindClip(d.name) >= 0) {
            return Status::Failure("clip name \"" + d.name + "\" is empty or used twice");
        }
        // Written as a negation so that NaN is refused as well; `length <= 0` would let it
        // through. Sample needs a positive length to wrap looping time.
        if (!(d.length > 0)) {
            return Status::Failure("clip \"" + d.name + "\" needs a length above 0");
        }
        Clip clip{d.name, d.length, d.loop, {}, {}, {}};
        for (const EventDef& e : d.events) {
            // Both ends are allowed: in a clip of length 2, events at 0 and at 2 are accepted.
            if (e.time < 0 || e.time > d.length || e.name.empty()) {
                return Status::Failure("clip \"" + d.name + "\": event \"" + e.name + "\" needs a name and a time within the clip");
            }
            clip.events.push_back({e.time, e.name});
        }
        SortByTime(clip.events);
        for (const TrackDef& t : d.tracks) {
            Track track;
            track.part = FindBodyPart(t.part);
            if (track.part == BodyPart::Count) {
                return Status::Failure("clip \"" + d.name + "\": unknown body part \"" + t.part + "\"");
            }
            // A key of (0.5, 0, 90, 0) is a rotation at 0.5 seconds with Euler angles (0, 90, 0)
            // in degrees.
            for (const glm::vec4& k : t.keys) track.keys.push_back({k.x, Transform::FromEuler({k.y, k.z, k.w})});
            SortByTime(track.keys);
            // A track without keys is dropped, which leaves its part at the bind rotation.
            if (!track.keys.empty()) clip.tracks.push_back(std::move(track));
        }
        for (const glm::vec4& k : d.hips) clip.hips.push_back({k.x, {k.y, k.z, k.w}});
        SortByTime(clip.hips);
        c->clips_.push_back(std::move(clip));
    }

    for (const StateDef& s : def.states) {
        if (s.name.empty() || c->FindState(s.name) >= 0) {
            return Status::Failure("state name \"" + s.name + "\" is empty or used twice");
        }
        // The clip starts as -1, which stays when the state names none. A negative speed becomes
        // 0, so -2 holds the state still instead of playing it backwards.
        State state{s.name, s.tag, -1, s.speed < 0 ? 0 : s.speed};
        // The lookup result is stored inside the test, so it runs only for a non-empty clip name;
        // a name that is not found is an error, unlike an empty one.
        if (!s.clip.empty() && (state.clip = c->FindClip(s.clip)) < 0) {
            return Status::Failure("state \"" + s.name + "\" names no clip \"" + s.clip + "\"");
        }
        c->states_.push_back(std::move(state));
    }
    if (c->states_.empty()) {
        return Status::Failure("a controller needs at least one state");
    }
    // With no default named, the first state in the file is used; the check above guarantees that
    // it exists.
    c->defaultState_ = def.defaultState.empty() ? 0 : c->FindState(def.defaultState);
    if (c->defaultState_ < 0) {
        return Status::Failure("default state \"" + def.defaultState + "\" does not exist");
    }

    // One list per state, sized once the states are final, so every state can be looked up even if
    // nothing leaves it.
    c->transitionsFrom_.resize(c->states_.size());
    for (size_t i = 0; i < def.transitions.size(); ++i) {
        const TransitionDef& d = def.transitions[i];
        const std::string where = "transition " + std::to_string(i) + " (to \"" + d.to + "\")";
        Transition t;
        t.to = c->FindState(d.to);
        if (t.to < 0) {
            return Status::Failure(where + " leads to no state");
        }
        t.hasExitTime = d.hasExitTime;
        t.exitTime = d.exitTime;
        // A negative duration becomes 0, a fade of no length.
        t.duration = std::max(0.0f, d.duration);
        t.canTransitionToSelf = d.canTransitionToSelf;
        for (const ConditionDef& cd : d.conditions) {
            Condition cond;
            cond.parameter = c->FindParameter(cd.parameter);
            cond.threshold = cd.threshold;
            if (cond.parameter < 0) {
                return Status::Failure(where + " tests no parameter \"" + cd.parameter + "\"");
            }
            if (!ParseMode(cd.mode, cond.mode)) {
                return Status::Failure(where + " has unknown condition mode \"" + cd.mode + "\"");
            }
            t.conditions.push_back(cond);
        }
        // With neither, nothing would hold the transition back and it would qualify whenever it
        // was tried.
        if (!t.hasExitTime && t.conditions.empty()) {
            return Status::Failure(where + " needs a condition or an exit time");
        }
        // One flag per state, so a state matched by name, by "*" and by tag still gets the
        // transition once. With states Idle, Run and Jump, where Run is tagged "move", from
        // ["Idle"] and fromTag "move" give true, true, false.
        std::vector<bool> sources(c->states_.size(), false);
        for (const std::string& from : d.from) {
            if (from == "*") {
                // This includes the target state itself; canTransitionToSelf is kept separately
                // for that case. The loop goes on so that later names are still checked.
                sources.assign(sources.size(), true);
                continue;
            }
            int s = c->FindState(from);
            if (s < 0) {
                return Status::Failure(where + " leaves from no state \"" + from + "\"");
            }
            sources[size_t(s)] = true;
        }
        bool any = false;
        for (size_t s = 0; s < sources.size(); ++s) {
            if (!d.fromTag.empty() && c->states_[s].tag == d.fromTag) sources[s] = true;
            any = any || sources[s];
        }
        // Also catches a fromTag that no state carries when `from` is empty.
        if (!any) {
            return Status::Failure(where + " leaves from no state");
        }
        // Taken before the push, so it is the new element's position. Transitions are added in
        // file order, so the indexes in each state's list ascend and that order is their priority.
        const int index = int(c->transitions_.size());
        c->transitions_.push_back(std::move(t));
        for (size_t s = 0; s < sources.size(); ++s)
            if (sources[s]) c->transitionsFrom_[s].push_back(index);
    }
    return c;
}

// Linear search by exact, case-sensitive name; -1 when absent. FromValue also calls it on the
// partly filled list to detect duplicates.
int AnimatorController::FindParameter(std::string_view name) const {
    for (size_t i = 0; i < parameters_.size(); ++i)
        if (parameters_[i].name == name) return int(i);
    return -1;
}

int AnimatorController::FindState(std::string_view name) const {
    for (size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == name) return int(i);
    return -1;
}

int AnimatorController::FindClip(std::string_view name) const {
    for (size_t i = 0; i < clips_.size(); ++i)
        if (clips_[i].name == name) return int(i);
    return -1;
}

namespace {

/// The index of the last key at or before `t` and the fraction towards the next one.
template <class Key>
bool Locate(const std::vector<Key>& keys, float t, size_t& i, float& f) {
    if (keys.empty()) return false;
    // The scan stops at the last key not later than `t`, passing over keys that share a time. If
    // `t` lies before the first key, `i` stays 0.
    i = 0;
    while (i + 1 < keys.size() && keys[i + 1].time <= t) ++i;
    f = 0;
    // The next key is later than `t` here, so the divisor is above zero. Keys at 0, 1 and 3 with t
    // = 2 give i = 1 and f = 0.5. Before the first key or after the last, f stays 0 and that key
    // is held.
    if (i + 1 < keys.size() && t > keys[i].time) f = (t - keys[i].time) / (keys[i + 1].time - keys[i].time);
    return true;
}

}  // namespace

void AnimatorController::Sample(const Clip& clip, double time, Pose& out) {
    // Resets to the bind pose first, so parts without a track don't keep rotations from an earlier
    // use of `out`.
    out = Pose();
    float t;
    // With length 2, time 5 wraps to 1 and time 2 to 0, while a clip that doesn't loop holds at 2
    // for both. Negative times become 0. Wrapping in double before narrowing keeps precision after
    // long play.
    if (clip.loop) t = float(std::fmod(std::max(0.0, time), double(clip.length)));
    else t = float(std::clamp(time, 0.0, double(clip.length)));
    size_t i;
    float f;
    // If two tracks name the same part, the later one overwrites the earlier.
    for (const Track& track : clip.tracks) {
        if (!Locate(track.keys, t, i, f)) continue;
        // Key i + 1 is read only when f is above 0, which Locate sets only if that key exists.
        out.rotations[size_t(track.part)] =
            f > 0 ? glm::slerp(track.keys[i].rotation, track.keys[i + 1].rotation, f) : track.keys[i].rotation;
    }
    if (Locate(clip.hips, t, i, f))
        out.hipsOffset = f > 0 ? glm::mix(clip.hips[i].position, clip.hips[i + 1].position, f) : clip.hips[i].position;
}

}  // namespace engine
