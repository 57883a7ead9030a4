#pragma once
// The game clock. Game time = real time × time scale; real time ignores the scale.
// Values are read at the start of a frame and stay fixed through it.

#include <cstdint>

namespace engine {

/// What the clock reads: each engine has its own (see internal/RunState.h); the process defaults serve
/// code that runs while no engine exists.
struct TimeState {
    // What DeltaTime() reads, kept ready so that the read in every Update is one load: the frame's
    // game seconds, or the fixed step inside one.
    float deltaTime = 0;
    float frameDeltaTime = 0;
    float unscaledDeltaTime = 0, timeScale = 1, fixedDeltaTime = 0.02f;
    double gameTime = 0, realTime = 0;
    uint64_t frameCount = 0;
    bool inFixedStep = false;
};

class Time {
public:
    /// Game seconds of this frame (real × scale); inside a fixed step, the fixed step.
    static float DeltaTime() { return state_->deltaTime; }
    static float UnscaledDeltaTime() { return state_->unscaledDeltaTime; }
    /// Game seconds since the engine started, at the start of this frame.
    static double GameTime() { return state_->gameTime; }
    /// Real seconds since the engine started, at the start of this frame.
    static double RealTime() { return state_->realTime; }
    static float TimeScale() { return state_->timeScale; }
    static void SetTimeScale(float scale) { state_->timeScale = scale < 0 ? 0 : scale; }
    static float FixedDeltaTime() { return state_->fixedDeltaTime; }
    static void SetFixedDeltaTime(float step) {
        state_->fixedDeltaTime = step;
        if (state_->inFixedStep) state_->deltaTime = step;
    }
    static bool InFixedStep() { return state_->inFixedStep; }
    /// The number of the current frame (the first is 1); between frames, the last one.
    static uint64_t FrameCount() { return state_->frameCount; }

    // Driven by the engine's frame loop.
    static void BeginFrame(float realSeconds);
    /// A frame while the game is held (Engine::Hold): the frame count goes on, no seconds pass.
    static void BeginHeldFrame();
    static void EndFrame() {}
    static void SetInFixedStep(bool inside) {
        state_->inFixedStep = inside;
        state_->deltaTime = inside ? state_->fixedDeltaTime : state_->frameDeltaTime;
    }

private:
    friend struct RunState;
    // Set outside any engine, the time scale and the fixed step are what a new engine starts from.
    static constinit inline TimeState defaults_{};
    static constinit inline TimeState* state_ = &defaults_;  // the running engine's, or the defaults
};

}  // namespace engine
