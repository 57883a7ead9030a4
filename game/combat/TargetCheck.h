#pragma once
// The crosshair: red while the centre of the view rests on an enemy, a boss or a supply crate,
// white otherwise; tells the tutorial when its target is first aimed at.
//
// The mark is worked out at the end of the frame, once the cameras and the figures' poses of that
// frame are in place (AimMarkSystem), so the colour drawn is that of the view drawn with it: a
// shot fired on the next frame meets what the mark showed.

#include "engine/core/Component.h"
#include "engine/core/ComponentList.h"
#include "engine/core/Engine.h"
#include "engine/ui/Image.h"
#include "game/Signal.h"

#include <vector>

namespace game {

class TargetCheck : public engine::Component {
public:
    /// The tutorial's target crate turned the mark red: the tutorial says how to shoot.
    static inline Signal<> tutorialTargetAimed;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    /// Colours the crosshair by what a shot along the centre of the view would meet now.
    void Check();

    static void Fields(engine::FieldTable<TargetCheck>&) {}

private:
    friend class AimMarkSystem;
    engine::Handle<engine::Image> img;
    engine::ListSlot systemSlot_;
};

/// Brings the physics volumes to the frame's placements, then checks every enabled crosshair; runs
/// at the end of the frame, after the cameras.
class AimMarkSystem final : public engine::EngineSystem {
public:
    void OnPhase(engine::FramePhase phase, float dt) override;
    void Add(TargetCheck& mark);
    void Remove(TargetCheck& mark);

private:
    engine::ComponentList<TargetCheck> marks_;
};

}  // namespace game
