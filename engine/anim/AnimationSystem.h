#pragma once
// Advances every live animator once per frame in the animation phase, in the order they were
// enabled. Animators enabled during the phase start next frame.

#include "engine/core/ComponentList.h"
#include "engine/core/Engine.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Animator;
class AnimatorController;

class AnimationSystem final : public EngineSystem {
public:
    void OnPhase(FramePhase phase, float dt) override;

    void Add(Animator& animator);
    void Remove(Animator& animator);
    size_t Count() const { return animators_.Count(); }

    /// The controllers this run has loaded, by file path: each file is read once per engine.
    std::map<std::string, std::shared_ptr<const AnimatorController>>& Controllers() { return controllers_; }

private:
    std::map<std::string, std::shared_ptr<const AnimatorController>> controllers_;
    ComponentList<Animator> animators_;
};

}  // namespace engine
