#include "engine/core/Time.h"

namespace engine {

void Time::BeginFrame(float realSeconds) {
    TimeState& s = *state_;
    ++s.frameCount;
    s.unscaledDeltaTime = realSeconds;
    s.deltaTime = realSeconds * s.timeScale;
    s.realTime += realSeconds;
    s.gameTime += s.deltaTime;
}

}  // namespace engine
