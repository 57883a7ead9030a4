/*
 * Keeps the enabled animators in a list and advances them in the animation phase. Each animator
 * stores its own slot, so adding and removing need no search. Removal leaves a null, closed up
 * only after the loop, so slots do not shift while animation callbacks run.
 */
#include "engine/anim/AnimationSystem.h"

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"

namespace engine {

void AnimationSystem::Add(Animator& a) {
    if (a.systemIndex_ >= 0) return;
    a.systemIndex_ = int(animators_.size());
    animators_.push_back(&a);
    ++count_;
}

void AnimationSystem::Remove(Animator& a) {
    if (a.systemIndex_ < 0) return;
    animators_[size_t(a.systemIndex_)] = nullptr;
    a.systemIndex_ = -1;
    --count_;
    dirty_ = true;
}

void AnimationSystem::OnPhase(FramePhase phase, float dt) {
    if (phase != FramePhase::Animation) return;
    const float real = Time::UnscaledDeltaTime();
    // Fixed before the loop: animators added by a callback land beyond n, and indexing survives
    // the vector's growth.
    const size_t n = animators_.size();
    for (size_t i = 0; i < n; ++i)
        if (Animator* a = animators_[i]) a->Advance(a->unscaledTime ? real : dt);
    if (dirty_) {
        size_t out = 0;
        for (Animator* a : animators_) {
            if (!a) continue;
            a->systemIndex_ = int(out);
            animators_[out++] = a;
        }
        animators_.resize(out);
        dirty_ = false;
    }
}

}  // namespace engine
