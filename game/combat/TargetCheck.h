#pragma once
// The crosshair: red while the centre of the view rests on an enemy, a boss or a supply crate,
// white otherwise; tells the tutorial when its target is first aimed at.

#include "engine/core/Component.h"
#include "engine/ui/Image.h"

namespace game {

class TargetCheck : public engine::Component {
public:
    void Start() override;
    void Update() override;

    static void Fields(engine::FieldTable<TargetCheck>&) {}

private:
    engine::Handle<engine::Image> img;
};

}  // namespace game
