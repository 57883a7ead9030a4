#include "engine/core/Time.h"

namespace engine {

void Time::Reset() {
    deltaTime_ = unscaledDeltaTime_ = 0;
    timeScale_ = 1;
    fixedDeltaTime_ = 0.02f;
    gameTime_ = realTime_ = 0;
    frameCount_ = 0;
    inFixedStep_ = false;
}

void Time::BeginFrame(float realSeconds) {
    ++frameCount_;
    unscaledDeltaTime_ = realSeconds;
    deltaTime_ = realSeconds * timeScale_;
    realTime_ += realSeconds;
    gameTime_ += deltaTime_;
}

}  // namespace engine
