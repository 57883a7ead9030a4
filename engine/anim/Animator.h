#pragma once
// The animation controller of a character: parameters, the current state and its clip, events
// delivered as AnimationEvent(name) to every component on the animator's object, and a pose.
// Advanced by AnimationSystem in the animation phase of each frame, on game time unless
// `unscaledTime` is set, so events slow down with the time scale.
//
// The state and the parameter values survive deactivation; Rebind() returns both to the defaults.

#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/core/Preload.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Animator : public Component, public Preloadable {
public:
    /// Controller file, relative to Application::ContentFolder(); empty: none until one is named
    /// or set.
    std::string controller;
    /// Playback rate of every state.
    float speed = 1;
    /// Advance on real time instead of game time.
    bool unscaledTime = false;

    static void Fields(FieldTable<Animator>& t) {
        t.Add("controller", &Animator::controller).Add("speed", &Animator::speed).Add("unscaledTime", &Animator::unscaledTime)
            .Method("Rebind", &Animator::Rebind);
    }

    /// Reads the controller ahead of a background load's activation (Awake reads it otherwise).
    void Preload() override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    /// Uses `c` instead of the file named by `controller`; rebinds.
    void SetController(std::shared_ptr<const AnimatorController> c);
    /// The controller in use, loading it on first use; null when it could not be loaded.
    const AnimatorController* Controller();

    // Parameters by name. A name the controller lacks, or of another type, logs a warning and
    // changes nothing; getters then read 0 / false.
    void SetFloat(std::string_view name, float value);
    void SetInteger(std::string_view name, int value);
    void SetBool(std::string_view name, bool value);
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    float GetFloat(std::string_view name);
    int GetInteger(std::string_view name);
    bool GetBool(std::string_view name);
    bool HasParameter(std::string_view name);

    /// Back to the default state at its start, every parameter at its default, triggers unset.
    void Rebind();

    /// The current state's name ("" without a controller).
    std::string_view CurrentStateName();
    bool IsInState(std::string_view name) { return CurrentStateName() == name; }
    /// Seconds played in the current state (not wrapped), and the same over the clip's length.
    double StateTime() const { return stateTime_; }
    double NormalizedTime();
    bool InTransition() const { return fromState_ >= 0; }
    /// {"state", "time", "parameters": {name: value}} for state dumps.
    Value Describe();
    /// The pose after the last step (cross-fades included).
    const Pose& CurrentPose() const { return pose_; }

    /// Advances by `seconds` of this animator's clock; AnimationSystem calls it once per frame.
    void Advance(float seconds);

    /// Reports every parameter write and every rebind, in order (for debugging and tests).
    struct Change {
        std::string_view parameter;  // empty for a rebind
        float value = 0;
    };
    std::function<void(const Change&)> observer;

private:
    friend class AnimationSystem;
    void Reset();
    /// Reads the controller once; a failure is logged and kept only when `reportFailure`.
    void Load(bool reportFailure);
    int Index(std::string_view name, AnimatorController::ParameterType type, const char* op);
    void Write(int index, float value);
    bool Holds(const AnimatorController::Condition& c) const;
    int PickTransition(double from, double to);
    void Enter(int transition);
    /// Delivers the current clip's events in [from, to); false when the step must stop.
    bool FireEvents(double from, double to);
    void RefreshPose();

    std::shared_ptr<const AnimatorController> ctrl_;
    bool loadTried_ = false;
    std::vector<float> values_;
    int state_ = -1;
    double stateTime_ = 0;
    int fromState_ = -1;  // cross-fading from this state
    double fromTime_ = 0;
    float fadeDuration_ = 0, fadeElapsed_ = 0;
    uint32_t generation_ = 0;  // bumped by Rebind: an event run in progress stops
    Pose pose_, scratch_;
    std::vector<Handle<Component>> receivers_;
    ListSlot systemSlot_;
};

}  // namespace engine
