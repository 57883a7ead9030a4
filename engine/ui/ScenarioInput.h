#pragma once
// Input steps of headless scenarios, read from plain values so the runner can register them:
//
//   {"do": "touch",   "position": [640, 360]}         a finger goes down (pixels from the lower-left)
//   {"do": "touch",   "layout": [-200, 0]}             ... or a point of the reference layout, from its centre
//   {"do": "drag",    "to": [400, 360], "frames": 10}  the finger moves there, spread over frames (default 1)
//   {"do": "release"}                                  the finger lifts where it is (or at "position")
//   {"do": "key",     "key": "Escape"}                 pressed, released the frame after ("down" for one half)
//   {"do": "press",   "object": "/Canvas/Start"}       a tap at the centre of a named control; fails
//                                                      when something else would take the tap there
//
// "finger" picks a finger other than 0. Moves of a spread drag are queued at the end of each
// frame, so each shows in the next frame.

#include "engine/core/Engine.h"
#include "engine/core/Value.h"

#include <glm/vec2.hpp>

#include <string>
#include <vector>

namespace engine {

class GameObject;

class ScenarioInput final : public EngineSystem {
public:
    static ScenarioInput& Get();

    static bool Touch(const Value& step, std::string& error);
    static bool Drag(const Value& step, std::string& error);
    static bool Release(const Value& step, std::string& error);
    static bool Key(const Value& step, std::string& error);
    static bool Press(const Value& step, std::string& error);
    /// The control at `path` when a tap at its centre (`centre`, in pixels) would reach it: shown, on
    /// a visible canvas, taking the pointer there itself or through a child. Null otherwise, with
    /// why in `why` when one is given.
    static GameObject* TapTarget(const std::string& path, glm::vec2& centre, std::string* why = nullptr);

    void OnPhase(FramePhase phase, float deltaSeconds) override;
    /// Moves of spread drags still to come.
    size_t PendingMoves() const;
    /// Where a finger the scenario put down is now (its moves queued so far); false when it is up.
    bool FingerPosition(int finger, glm::vec2& position) const;

private:
    struct Finger {
        int id = 0;
        bool down = false;
        glm::vec2 position{0};
    };
    struct SpreadDrag {
        int finger = 0;
        glm::vec2 from{0}, to{0};
        int frames = 1, done = 0;
    };
    Finger& FingerState(int id);
    /// A spread drag of this finger has moves to come.
    bool Spreading(int finger) const;
    std::vector<Finger> fingers_;
    std::vector<SpreadDrag> drags_;
};

}  // namespace engine
