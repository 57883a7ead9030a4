#pragma once
// At creation, sets how far from the camera shadows are drawn. A run without a renderer (headless)
// has no shadows to bound.

#include "engine/core/Component.h"

namespace game {

class ShadowDistance : public engine::Component {
public:
    float shadowDistance = 2000;

    static void Fields(engine::FieldTable<ShadowDistance>& t) { t.Add("shadowDistance", &ShadowDistance::shadowDistance); }

    void Awake() override;
};

}  // namespace game
