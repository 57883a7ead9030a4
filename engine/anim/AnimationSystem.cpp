/*
 * Keeps the list of enabled animators and advances them in the animation phase, by the phase's dt
 * or, where unscaledTime is set, by the unscaled delta.
 */
#include "engine/anim/AnimationSystem.h"

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"

namespace engine {

void AnimationSystem::Add(Animator& a) { animators_.Add(a, a.systemSlot_); }

void AnimationSystem::Remove(Animator& a) { animators_.Remove(a.systemSlot_); }

void AnimationSystem::OnPhase(FramePhase phase, float dt) {
    if (phase != FramePhase::Animation) return;
    const float real = Time::UnscaledDeltaTime();
    animators_.ForEach([&](Animator& a) { a.Advance(a.unscaledTime ? real : dt); });
}

}  // namespace engine
