#pragma once
// The engine's audio: owns the software mixer and, while no device pulls it, mixes each frame's
// real time itself so that headless runs play every sound through the same code.

#include "engine/audio/SoftwareMixer.h"
#include "engine/core/Engine.h"

#include <memory>
#include <vector>

namespace engine {

class AudioSystem final : public EngineSystem {
public:
    static constexpr int kSampleRate = 48000;

    AudioSystem();

    SoftwareMixer& Mixer() { return *mixer_; }
    /// Shared so that a device or a player may outlive the engine's teardown order safely.
    const std::shared_ptr<SoftwareMixer>& SharedMixer() const { return mixer_; }

    /// Mixes `seconds` of output into a scratch buffer (what a device would have pulled).
    void Pull(double seconds);

    /// While true and no device is attached, every frame pulls its real time in the render phase.
    bool virtualOutput = true;
    /// With false, the frame loop's pull only moves the voices on (see SoftwareMixer::Advance):
    /// the cheapest way for bots to run with sounds ending on time.
    bool mixVirtualOutput = true;

    void OnPhase(FramePhase phase, float deltaSeconds) override;

private:
    static constexpr size_t kScratchFrames = 1024;
    std::shared_ptr<SoftwareMixer> mixer_;
    std::vector<float> scratch_;
    double pendingFrames_ = 0;
};

}  // namespace engine
