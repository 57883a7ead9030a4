/*
 * Plays a controller's state machine: parameter values, a current state with its time, and an
 * optional fade out of the state before it. Advance cuts a step into segments; each moves the
 * time, fires the clip's events and then looks for a transition, and the pose is sampled once the
 * step ends. The controller is shared and read-only, and is loaded by the first call that needs
 * it. generation_ changes when the controller is replaced or rebound, which is how a step under
 * way notices that an event receiver did so.
 */
#include "engine/anim/Animator.h"

#include "engine/anim/AnimationSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

using Type = AnimatorController::ParameterType;
using Mode = AnimatorController::ConditionMode;

// A step is cut at every loop end and every transition; this bounds the pieces of one step.
constexpr int kMaxSegments = 16;

const char* TypeName(Type t) {
    switch (t) {
        case Type::Float: return "float";
        case Type::Int: return "int";
        case Type::Bool: return "bool";
        case Type::Trigger: return "trigger";
    }
    return "?";
}

}  // namespace

// A controller that cannot be read ahead is left for Awake, which names the error where it always did.
void Animator::Preload() { Load(false); }

void Animator::Awake() {
    Controller();
    // Room for the receivers of an animation event: gathered from a frame, they are not grown there
    // (components added after the controller loaded included).
    receivers_.reserve(std::max<size_t>(8, gameObject().Components().size() + 4));
}

void Animator::OnEnable() { Engine::Get().GetSystem<AnimationSystem>().Add(*this); }

void Animator::OnDisable() {
    if (AnimationSystem* system = Engine::Get().FindSystem<AnimationSystem>()) system->Remove(*this);
}

const AnimatorController* Animator::Controller() {
    Load(true);
    return ctrl_.get();
}

// loadTried_ limits a failing file to one reported attempt. A quiet failure leaves it unset so
// that the next reporting call tries again, and an empty path does not count as an attempt.
void Animator::Load(bool reportFailure) {
    if (ctrl_ || loadTried_ || controller.empty()) return;
    auto loaded = AnimatorController::Load(controller);
    if (!loaded && !reportFailure) return;
    loadTried_ = true;
    if (!loaded) {
        Log::Error("anim", gameObject().Path() + ": " + loaded.Message());
        return;
    }
    ctrl_ = std::move(loaded).Get();
    // Every component of the object may receive an event: the list never grows while events fire.
    receivers_.reserve(std::max<size_t>(8, gameObject().Components().size() + 4));
    Reset();
}

void Animator::SetController(std::shared_ptr<const AnimatorController> c) {
    ctrl_ = std::move(c);
    // Keeps Load from later putting the file named by `controller` in place of what was given
    // here, a null controller included.
    loadTried_ = true;
    ++generation_;
    if (ctrl_) Reset();
}

void Animator::Rebind() {
    ++generation_;
    if (!Controller()) return;
    Reset();
    // An empty Change stands for the whole reset, as Reset itself reports no single values.
    if (observer) observer(Change{});
}

// Needs a controller. Sizing values_ to its parameter list is what makes the parameter indices
// used elsewhere valid.
void Animator::Reset() {
    values_.resize(ctrl_->Parameters().size());
    for (size_t i = 0; i < values_.size(); ++i) values_[i] = ctrl_->Parameters()[i].defaultValue;
    state_ = ctrl_->DefaultState();
    stateTime_ = 0;
    fromState_ = -1;
    fadeElapsed_ = fadeDuration_ = 0;
    RefreshPose();
}

// Gives -1 for an unknown name or another type, with a warning, and silently when there is no
// controller. Write ignores -1 and the getters turn it into zero or false.
int Animator::Index(std::string_view name, Type type, const char* op) {
    if (!Controller()) return -1;
    const int i = ctrl_->FindParameter(name);
    if (i < 0) {
        Log::Warning("anim", std::string(op) + ": controller \"" + ctrl_->Name() + "\" has no parameter \"" + std::string(name) + "\"");
        return -1;
    }
    const Type actual = ctrl_->Parameters()[size_t(i)].type;
    if (actual != type) {
        Log::Warning("anim", std::string(op) + ": parameter \"" + std::string(name) + "\" is a " + TypeName(actual));
        return -1;
    }
    return i;
}

// The observer hears of each write, even one that changes nothing. Triggers consumed in Enter
// bypass this and are not reported.
void Animator::Write(int index, float value) {
    if (index < 0) return;
    values_[size_t(index)] = value;
    if (observer) observer(Change{ctrl_->Parameters()[size_t(index)].name, value});
}

void Animator::SetFloat(std::string_view name, float value) { Write(Index(name, Type::Float, "SetFloat"), value); }
void Animator::SetInteger(std::string_view name, int value) { Write(Index(name, Type::Int, "SetInteger"), float(value)); }
void Animator::SetBool(std::string_view name, bool value) { Write(Index(name, Type::Bool, "SetBool"), value ? 1.0f : 0.0f); }
void Animator::SetTrigger(std::string_view name) { Write(Index(name, Type::Trigger, "SetTrigger"), 1); }
void Animator::ResetTrigger(std::string_view name) { Write(Index(name, Type::Trigger, "ResetTrigger"), 0); }

float Animator::GetFloat(std::string_view name) {
    int i = Index(name, Type::Float, "GetFloat");
    return i < 0 ? 0 : values_[size_t(i)];
}
int Animator::GetInteger(std::string_view name) {
    int i = Index(name, Type::Int, "GetInteger");
    return i < 0 ? 0 : int(values_[size_t(i)]);
}
bool Animator::GetBool(std::string_view name) {
    if (!Controller()) return false;
    // Triggers read as bools too: set until a transition consumes them.
    const int i = ctrl_->FindParameter(name);
    if (i >= 0 && ctrl_->Parameters()[size_t(i)].type == Type::Trigger) return values_[size_t(i)] != 0;
    int b = Index(name, Type::Bool, "GetBool");
    return b >= 0 && values_[size_t(b)] != 0;
}
bool Animator::HasParameter(std::string_view name) { return Controller() && ctrl_->FindParameter(name) >= 0; }

std::string_view Animator::CurrentStateName() {
    if (!Controller() || state_ < 0) return {};
    return ctrl_->States()[size_t(state_)].name;
}

// Time is not wrapped at a loop's end, so the result counts loops: 5 s into a 2 s clip gives 2.5.
// It passes 1 on a one-shot clip too.
double Animator::NormalizedTime() {
    if (!Controller() || state_ < 0) return 0;
    const auto* clip = ctrl_->ClipOf(state_);
    return clip ? stateTime_ / clip->length : 0;
}

Value Animator::Describe() {
    Value out = Value::MakeObject();
    // Asking for the state's name may load the controller, so this comes before the time and the
    // parameters are read.
    out.Set("state", std::string(CurrentStateName()));
    out.Set("time", stateTime_);
    Value parameters = Value::MakeObject();
    if (ctrl_) {
        for (size_t i = 0; i < values_.size(); ++i) {
            const auto& p = ctrl_->Parameters()[i];
            if (p.type == Type::Bool || p.type == Type::Trigger) parameters.Set(p.name, values_[i] != 0);
            else parameters.Set(p.name, double(values_[i]));
        }
    }
    out.Set("parameters", std::move(parameters));
    return out;
}

bool Animator::Holds(const AnimatorController::Condition& c) const {
    const float v = values_[size_t(c.parameter)];
    switch (c.mode) {
        case Mode::If: return v != 0;
        case Mode::IfNot: return v == 0;
        case Mode::Greater: return v > c.threshold;
        case Mode::Less: return v < c.threshold;
        case Mode::Equals: return v == c.threshold;
        case Mode::NotEqual: return v != c.threshold;
    }
    return false;
}

// Takes the first transition, in the controller's order, whose exit time and conditions are met.
// Exit times are in clip lengths and are ignored in a state without a clip; an empty condition
// list holds.
int Animator::PickTransition(double from, double to) {
    const auto* clip = ctrl_->ClipOf(state_);
    for (int index : ctrl_->TransitionsFrom(state_)) {
        const auto& t = ctrl_->Transitions()[size_t(index)];
        if (t.hasExitTime && clip) {
            const double na = from / clip->length, nb = to / clip->length;
            if (clip->loop) {
                // The exit point recurs every loop: was exitTime + k passed in (na, nb]?
                const double k = std::max(0.0, std::floor(na - t.exitTime) + 1);
                // With exitTime 0.75 and a step from 1.5 to 1.8, k is floor(0.75) + 1 = 1 and the
                // point 1.75 was passed. From 1.8 to 2.0, k is 2 and 2.75 is still ahead.
                if (t.exitTime + k > nb + 1e-9) continue;
            } else if (nb + 1e-9 < t.exitTime) {
                // A one-shot clip stays past its exit point, so `from` is not tested: a condition
                // that comes true later can still take the transition.
                continue;
            }
        }
        if (!std::all_of(t.conditions.begin(), t.conditions.end(), [this](const auto& c) { return Holds(c); })) continue;
        // A matching but disallowed return to the same state ends the search; later transitions
        // are not tried.
        if (t.to == state_ && !t.canTransitionToSelf) return -1;
        return index;
    }
    return -1;
}

void Animator::Enter(int index) {
    const auto& t = ctrl_->Transitions()[size_t(index)];
    // Only the triggers this transition tests are consumed. Left set, they could take a further
    // transition in the next segment of the same step.
    for (const auto& c : t.conditions)
        if (ctrl_->Parameters()[size_t(c.parameter)].type == Type::Trigger) values_[size_t(c.parameter)] = 0;
    if (t.duration > 0) {
        // A fade already running is dropped: the new one starts from the current state alone.
        fromState_ = state_;
        fromTime_ = stateTime_;
        fadeDuration_ = t.duration;
        fadeElapsed_ = 0;
    } else {
        fromState_ = -1;
    }
    state_ = t.to;
    stateTime_ = 0;
}

// Fires events in the half-open span from `from` to `to`, so one lying on a segment boundary fires
// once. The span must stay within one loop, as Advance ensures. False means the animator was
// destroyed, disabled or rebound by a receiver, and the step must stop.
bool Animator::FireEvents(double from, double to) {
    const auto* clip = ctrl_->ClipOf(state_);
    if (!clip || clip->events.empty() || !(to > from)) return true;
    const double length = clip->length;
    if (!clip->loop && from >= length) return true;  // a one-shot clip past its end holds its last frame
    // Start of the loop that `from` lies in: 4.5 in a 2 s clip gives 4. The small term keeps a
    // boundary rounded slightly low from counting as the previous loop.
    const double base = clip->loop ? std::floor(from / length + 1e-9) * length : 0;
    const double end = base + length;
    const Handle<Animator> self(this);
    const uint32_t generation = generation_;
    // The clip is shared and outlives this call even if a receiver swaps the controller.
    const std::shared_ptr<const AnimatorController> keep = ctrl_;
    for (const auto& e : clip->events) {
        const double at = base + e.time;
        // The second case is for events at or beyond the clip's end. Segments stop at that end, so
        // with length 2 and a segment from 1.5 to 2, an event at 2 fails at < to and fires here
        // instead.
        const bool due = (at >= from && at < to) || (e.time >= clip->length && to >= end && from < end);
        if (!due) continue;
        // Receivers are gathered first: a callback may add or remove components.
        receivers_.clear();
        for (const auto& c : gameObject().Components()) receivers_.emplace_back(c.get());
        for (const Handle<Component>& r : receivers_) {
            if (Component* c = r.Get(); c && c->IsActiveAndEnabled()) c->AnimationEvent(e.name);
            // `self` is tested first because the other two read members of an object that may be
            // gone.
            if (!self || generation_ != generation || !IsActiveAndEnabled()) return false;
        }
    }
    return true;
}

void Animator::Advance(float seconds) {
    if (!Controller() || state_ < 0) return;
    const Handle<Animator> self(this);
    // A negative speed stops time instead of reversing it. Even with nothing remaining, one
    // segment runs, so parameter changes can still cause transitions.
    double remaining = std::max(0.0, double(seconds) * double(speed));
    for (int segment = 0; segment < kMaxSegments; ++segment) {
        const auto& state = ctrl_->States()[size_t(state_)];
        const auto* clip = ctrl_->ClipOf(state_);
        const double rate = state.speed;
        const double a = stateTime_;
        double b = a + remaining * rate;
        // Stops at the next loop end: from 3.5 in a 2 s clip with 1 s left, b is 4, and the next
        // segment goes on to 4.5.
        if (clip && clip->loop) b = std::min(b, (std::floor(a / clip->length + 1e-9) + 1) * clip->length);
        else if (clip && a < clip->length) b = std::min(b, double(clip->length));
        // Converts clip time back to step time: 1 s of clip at rate 2 uses 0.5 s. A state at rate
        // 0 uses up the whole remainder, which avoids the division and ends the loop.
        const double used = rate > 0 ? (b - a) / rate : remaining;
        remaining = std::max(0.0, remaining - used);
        stateTime_ = b;
        if (fromState_ >= 0) {
            fadeElapsed_ += float(used);
            // The state being left keeps playing at its own speed during the fade, but fires no
            // events.
            fromTime_ += used * ctrl_->States()[size_t(fromState_)].speed;
            if (fadeElapsed_ >= fadeDuration_) fromState_ = -1;
        }
        if (!FireEvents(a, b)) {
            if (self) RefreshPose();
            return;
        }
        const int t = PickTransition(a, b);
        if (t >= 0) {
            Enter(t);
            // The rest of the step is spent in the new state. This goes round even with nothing
            // left, so transitions can chain, and kMaxSegments is what ends a cycle of them.
            continue;
        }
        if (remaining <= 1e-9) break;
    }
    RefreshPose();
}

void Animator::RefreshPose() {
    if (!ctrl_ || state_ < 0) return;
    if (const auto* clip = ctrl_->ClipOf(state_)) AnimatorController::Sample(*clip, stateTime_, pose_);
    else pose_ = Pose();
    // The positive duration guards the division below. A fade 0.1 s into 0.4 s passes Blend 0.25.
    if (fromState_ >= 0 && fadeDuration_ > 0) {
        if (const auto* clip = ctrl_->ClipOf(fromState_)) AnimatorController::Sample(*clip, fromTime_, scratch_);
        else scratch_ = Pose();
        pose_ = Pose::Blend(scratch_, pose_, fadeElapsed_ / fadeDuration_);
    }
}

}  // namespace engine
