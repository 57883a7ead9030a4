#pragma once
// Tweens and delayed calls. A Tween is a small value handle: it reads inactive once the tween has
// completed or been killed. Killing never completes. A tween whose target is destroyed dies quietly.
// Tweens run on game time unless SetRealTime(); delayed calls run on real time unless told otherwise.
//
//   fadeTween.Kill();
//   fadeTween = Tween::To([&] { return alpha; }, [&](float a) { alpha = a; }, 1.0f, 0.5f)
//                   .SetEase(Ease::Linear).SetTarget(this).OnComplete([this] { Close(); });

#include "engine/core/Handle.h"
#include "engine/tween/Ease.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace engine {

class Object;
class Transform;

/// What a tween animates. Capture reads the start values when the tween starts (after its delay);
/// Apply writes the value for the eased fraction t, in loop number `loop`.
class TweenDriver {
public:
    virtual ~TweenDriver() = default;
    virtual void Capture() {}
    virtual void Apply(float t, int loop) {}
    /// Drivers come and go with short tweens (a counter's text on every shot): a freed driver's
    /// memory waits for the next driver of its size rather than going back to the heap. Tweens are
    /// made on the main thread only.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;
};

class Tween {
public:
    enum class LoopType { Restart, Yoyo, Incremental };
    enum class Scramble { None, Numerals };

    Tween() = default;

    // Transform tweens; their target is the transform's object.
    static Tween Move(Transform& t, const glm::vec3& to, float duration);
    static Tween MoveX(Transform& t, float to, float duration);
    static Tween MoveY(Transform& t, float to, float duration);
    static Tween MoveZ(Transform& t, float to, float duration);
    static Tween LocalMove(Transform& t, const glm::vec3& to, float duration);
    static Tween LocalMoveX(Transform& t, float to, float duration);
    static Tween LocalMoveY(Transform& t, float to, float duration);
    static Tween LocalMoveZ(Transform& t, float to, float duration);
    /// Turns the shortest way to the Euler angles (degrees).
    static Tween Rotate(Transform& t, const glm::vec3& euler, float duration);
    static Tween LocalRotate(Transform& t, const glm::vec3& euler, float duration);
    static Tween LocalRotate(Transform& t, const glm::quat& to, float duration);
    static Tween Scale(Transform& t, const glm::vec3& to, float duration);
    static Tween Scale(Transform& t, float uniform, float duration) { return Scale(t, glm::vec3(uniform), duration); }
    static Tween ScaleX(Transform& t, float to, float duration);
    static Tween ScaleY(Transform& t, float to, float duration);
    static Tween ScaleZ(Transform& t, float to, float duration);

    // Free values through a getter and a setter (colours are vec4).
    static Tween To(std::function<float()> get, std::function<void(float)> set, float to, float duration);
    static Tween To(std::function<glm::vec2()> get, std::function<void(glm::vec2)> set, glm::vec2 to, float duration);
    static Tween To(std::function<glm::vec3()> get, std::function<void(glm::vec3)> set, glm::vec3 to, float duration);
    static Tween To(std::function<glm::vec4()> get, std::function<void(glm::vec4)> set, glm::vec4 to, float duration);
    /// A value from `from` to `to`, handed to `onValue` at every step.
    static Tween Value(float from, float to, float duration, std::function<void(float)> onValue);
    /// Reveals `to` from left to right; positions not yet revealed show the old text (`get`, may be
    /// empty) or, with Scramble::Numerals, random digits. Rich-text tags are kept whole.
    static Tween Text(std::function<std::string()> get, std::function<void(const std::string&)> set, std::string to,
                      float duration, bool richText = true, Scramble scramble = Scramble::None);
    /// Calls `action` once after `delay` seconds of real time (SetRealTime(false) for game time).
    static Tween DelayedCall(float delay, std::function<void()> action);
    /// A tween of any driver; the building block of the typed tweens above and of other facilities'.
    static Tween Make(std::unique_ptr<TweenDriver> driver, float duration, const Object* target);

    /// Kills every tween whose target is `target`; returns how many. None of them completes.
    static int Kill(const Object* target);
    static int KillAll();
    static int ActiveCount();

    Tween& SetEase(Ease ease);
    /// -1 loops forever; Yoyo plays every second loop backwards.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    Tween& SetDelay(float seconds);
    /// True: runs on real time, ignoring the time scale.
    Tween& SetRealTime(bool realTime = true);
    Tween& SetTarget(const Object* target);
    Tween& OnUpdate(std::function<void()> action);
    Tween& OnComplete(std::function<void()> action);

    void Kill();
    bool IsActive() const;
    explicit operator bool() const { return IsActive(); }

private:
    friend class TweenSystem;
    explicit Tween(SlotId id) : id_(id) {}
    SlotId id_;
};

}  // namespace engine
