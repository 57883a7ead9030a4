#pragma once
// Advances every live animator once per frame in the animation phase, in the order they were
// enabled. Animators enabled during the phase start next frame.

#include "engine/core/Engine.h"

#include <vector>

namespace engine {

class Animator;

class AnimationSystem final : public EngineSystem {
public:
    void OnPhase(FramePhase phase, float dt) override;

    void Add(Animator& animator);
    void Remove(Animator& animator);
    size_t Count() const { return count_; }

private:
    std::vector<Animator*> animators_;  // null where one was removed; compacted after the phase
    size_t count_ = 0;
    bool dirty_ = false;
};

}  // namespace engine
