#include "game/ui/FPSDisplay.h"

#include "engine/core/Application.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace game {

void FPSDisplay::Update() { deltaTime += (engine::Time::DeltaTime() - deltaTime) * 0.1f; }

std::string_view FPSDisplay::Format(float smoothed, char (&buffer)[96]) {
    // Halves round away from zero, as the number formats of interfaces do (std::round), not to the
    // nearest binary neighbour as printf alone would.
    const double ms = std::round(double(smoothed) * 1000 * 10) / 10;
    const double fps = 1 / double(smoothed);
    int n = 0;
    if (std::isfinite(fps))
        n = std::snprintf(buffer, sizeof buffer, "%.1f ms (%.0f fps)", ms, std::round(fps));
    else
        n = std::snprintf(buffer, sizeof buffer, "%.1f ms (Infinity fps)", ms);
    return {buffer, n < 0 ? 0 : std::min(size_t(n), sizeof buffer - 1)};
}

void FPSDisplay::OnGui() {
    const int w = engine::Screen::Width(), h = engine::Screen::Height();
    const engine::GuiStyle style{engine::Text::Alignment::UpperLeft, fontSize, color};
    engine::Gui::Label({0, 0, float(w), float(h * 2 / 100)}, Format(deltaTime, text_), style);
}

}  // namespace game
