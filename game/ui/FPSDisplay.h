#pragma once
// The frame-time overlay: a label in the upper-left corner, "16.7 ms (60 fps)", from the frame
// time on game time smoothed over about ten frames. While time stands still the smoothed time
// falls towards 0 and the rate shown climbs.

#include "engine/ui/Gui.h"

#include <glm/vec4.hpp>

#include <string_view>

namespace game {

class FPSDisplay : public engine::GuiBehaviour {
public:
    /// Smoothed frame time in seconds.
    float deltaTime = 0;
    int fontSize = 20;
    glm::vec4 color{1, 1, 1, 1};

    static void Fields(engine::FieldTable<FPSDisplay>& t) {
        t.Add("deltaTime", &FPSDisplay::deltaTime).Add("fontSize", &FPSDisplay::fontSize).Add("color", &FPSDisplay::color);
    }

    void Update() override;
    void OnGui() override;

    /// The label for a smoothed frame time: milliseconds with one decimal, the rate rounded to a
    /// whole number. Written into `buffer`; valid until the next call with it.
    static std::string_view Format(float deltaTime, char (&buffer)[96]);

private:
    char text_[96] = {};
};

}  // namespace game
