#pragma once
// The per-stage camera data of the player: facing, stage camera, run time and zoom of each of the
// 23 firing positions, indexed by the stage.

#include "engine/core/Component.h"

#include <glm/vec3.hpp>

#include <vector>

namespace game {

class CamRotation : public engine::Component {
public:
    /// The player's facing at each position (Euler degrees); x and y are also the starting aim.
    std::vector<glm::vec3> rotations;
    /// The view in cover at each position; the aim camera follows the current one.
    std::vector<engine::Handle<engine::GameObject>> cams;
    /// Seconds of the run to each position and of the camera blend before it.
    std::vector<float> camMoveTime;
    /// The zoom slider's value when each stage starts or a record is loaded.
    std::vector<int> zoomValue;

    static void Fields(engine::FieldTable<CamRotation>& t) {
        t.Add("rotations", &CamRotation::rotations)
            .Add("cams", &CamRotation::cams)
            .Add("camMoveTime", &CamRotation::camMoveTime)
            .Add("zoomValue", &CamRotation::zoomValue);
    }
};

}  // namespace game
