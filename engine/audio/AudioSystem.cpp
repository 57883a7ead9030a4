#include "engine/audio/AudioSystem.h"

#include <algorithm>

namespace engine {

AudioSystem::AudioSystem()
    : mixer_(std::make_shared<SoftwareMixer>(kSampleRate)), scratch_(kScratchFrames * SoftwareMixer::kChannels) {}

void AudioSystem::Pull(double seconds) {
    if (!(seconds > 0)) return;
    // A hitch longer than an hour ends every sound anyway; the cap keeps the frame count in range.
    constexpr double kMostSeconds = 3600;
    pendingFrames_ += std::min(seconds, kMostSeconds) * mixer_->SampleRate();
    auto frames = size_t(pendingFrames_);
    pendingFrames_ -= double(frames);
    // Every engine has an audio system; with nothing playing, mixing would only write silence.
    if (!mixVirtualOutput || mixer_->PlayingCount() == 0) {
        mixer_->Advance(frames);
        return;
    }
    // Past a second of output, what a long frame would mix is skipped rather than mixed.
    if (const size_t most = size_t(mixer_->SampleRate()); frames > most) {
        mixer_->Advance(frames - most);
        frames = most;
    }
    while (frames > 0) {
        const size_t n = std::min(frames, kScratchFrames);
        mixer_->Mix(scratch_.data(), n);
        frames -= n;
    }
}

void AudioSystem::OnPhase(FramePhase phase, float deltaSeconds) {
    // Real time: sounds go on while the game's time scale is 0.
    if (phase == FramePhase::Render && virtualOutput && !mixer_->HasDevice()) Pull(deltaSeconds);
}

}  // namespace engine
