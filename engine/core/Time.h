#pragma once
// The game clock. Game time = real time × time scale; real time ignores the scale.
// Values are read at the start of a frame and stay fixed through it.

#include <cstdint>

namespace engine {

class Time {
public:
    /// Game seconds of this frame (real × scale); inside a fixed step, the fixed step.
    static float DeltaTime() { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
    static float UnscaledDeltaTime() { return unscaledDeltaTime_; }
    /// Game seconds since the engine started, at the start of this frame.
    static double GameTime() { return gameTime_; }
    /// Real seconds since the engine started, at the start of this frame.
    static double RealTime() { return realTime_; }
    static float TimeScale() { return timeScale_; }
    static void SetTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
    static float FixedDeltaTime() { return fixedDeltaTime_; }
    static void SetFixedDeltaTime(float step) { fixedDeltaTime_ = step; }
    static bool InFixedStep() { return inFixedStep_; }
    /// The number of the current frame (the first is 1); between frames, the last one.
    static uint64_t FrameCount() { return frameCount_; }

    // Driven by the engine's frame loop.
    static void Reset();
    static void BeginFrame(float realSeconds);
    static void EndFrame() {}
    static void SetInFixedStep(bool inside) { inFixedStep_ = inside; }

private:
    static inline float deltaTime_ = 0, unscaledDeltaTime_ = 0, timeScale_ = 1, fixedDeltaTime_ = 0.02f;
    static inline double gameTime_ = 0, realTime_ = 0;
    static inline uint64_t frameCount_ = 0;
    static inline bool inFixedStep_ = false;
};

}  // namespace engine
