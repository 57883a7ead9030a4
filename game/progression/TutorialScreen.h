#pragma once
// The tutorial's screen as the record names it (SaveManager::tutorial): the steps of the player it
// follows. The tutorial implements it.

#include "engine/core/Component.h"

namespace game {

class TutorialScreen : public engine::Component {
public:
    /// A touch starts aiming.
    virtual void TouchDown() = 0;
    /// The finger is lifted after aiming.
    virtual void TouchUp() = 0;
    /// The aim marker turned red over the target.
    virtual void LockTarget() = 0;
};

}  // namespace game
