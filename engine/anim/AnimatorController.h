#pragma once
// The shared, read-only layout of an animator: parameters with their defaults, clips (length,
// loop, named events at set times, body-part keys), states and the transitions between them.
// Loaded once per file from the content folder and shared by every animator that names the file.
//
// Transitions are tried in file order at the end of each stretch of play; the first whose source,
// exit time and conditions all hold wins. A winner that leads back to the current state (and may
// not re-enter it) keeps the state, so an earlier transition has priority over later ones.

#include "engine/anim/Pose.h"
#include "engine/core/Status.h"
#include "engine/core/Value.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AnimatorController {
public:
    enum class ParameterType { Float, Int, Bool, Trigger };
    enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

    struct Parameter {
        std::string name;
        ParameterType type = ParameterType::Float;
        float defaultValue = 0;
    };
    struct Event {
        float time = 0;
        std::string name;
    };
    struct RotationKey {
        float time = 0;
        glm::quat rotation{1, 0, 0, 0};
    };
    struct PositionKey {
        float time = 0;
        glm::vec3 position{0};
    };
    struct Track {
        BodyPart part = BodyPart::Hips;
        std::vector<RotationKey> keys;  // sorted by time
    };
    struct Clip {
        std::string name;
        float length = 1;
        bool loop = false;
        std::vector<Event> events;  // sorted by time
        std::vector<Track> tracks;
        std::vector<PositionKey> hips;  // hips offset keys, sorted by time
    };
    struct State {
        std::string name;
        std::string tag;
        int clip = -1;  // -1: holds the bind pose, no events
        float speed = 1;
    };
    struct Condition {
        int parameter = -1;
        ConditionMode mode = ConditionMode::If;
        float threshold = 0;
    };
    struct Transition {
        int to = -1;
        std::vector<Condition> conditions;
        bool hasExitTime = false;
        float exitTime = 1;  // normalised: 1 = the end of the source clip
        float duration = 0;  // cross-fade of the pose, seconds
        bool canTransitionToSelf = false;
    };

    /// The controller in `path` (relative paths start at Application::ContentFolder()); cached by
    /// full path for the running engine (with no engine, read afresh each time). A failure names the file.
    static Result<std::shared_ptr<const AnimatorController>> Load(const std::string& path);
    /// Builds a controller from a parsed document (the file format).
    static Result<std::shared_ptr<const AnimatorController>> FromValue(const Value& document, std::string name);
    /// Forgets the running engine's cached controllers.
    static void ClearCache();

    const std::string& Name() const { return name_; }
    const std::vector<Parameter>& Parameters() const { return parameters_; }
    const std::vector<Clip>& Clips() const { return clips_; }
    const std::vector<State>& States() const { return states_; }
    const std::vector<Transition>& Transitions() const { return transitions_; }
    int DefaultState() const { return defaultState_; }
    /// Indexes of the transitions that may leave `state`, in priority order.
    const std::vector<int>& TransitionsFrom(int state) const { return transitionsFrom_[size_t(state)]; }

    int FindParameter(std::string_view name) const;
    int FindState(std::string_view name) const;
    int FindClip(std::string_view name) const;
    const Clip* ClipOf(int state) const {
        int c = states_[size_t(state)].clip;
        return c < 0 ? nullptr : &clips_[size_t(c)];
    }

    /// Writes the clip's pose at clip time `time` (wrapped for loops, clamped otherwise) into `out`.
    static void Sample(const Clip& clip, double time, Pose& out);

private:
    std::string name_;
    std::vector<Parameter> parameters_;
    std::vector<Clip> clips_;
    std::vector<State> states_;
    std::vector<Transition> transitions_;
    std::vector<std::vector<int>> transitionsFrom_;
    int defaultState_ = 0;
};

}  // namespace engine
