/*
 * Advances the clock state behind Time's static readers: a normal frame adds its real and scaled
 * seconds to the totals, a held one leaves them untouched.
 */
#include "engine/core/Time.h"

namespace engine {

void Time::BeginFrame(float realSeconds) {
    TimeState& s = *state_;
    ++s.frameCount;
    s.unscaledDeltaTime = realSeconds;
    s.deltaTime = s.frameDeltaTime = realSeconds * s.timeScale;
    s.realTime += realSeconds;
    s.gameTime += s.frameDeltaTime;
}

void Time::BeginHeldFrame() {
    TimeState& s = *state_;
    ++s.frameCount;
    s.unscaledDeltaTime = s.deltaTime = s.frameDeltaTime = 0;
}

}  // namespace engine
