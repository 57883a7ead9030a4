#include "engine/audio/AudioSystem.h"

#include <algorithm>

namespace engine {

AudioSystem::AudioSystem()
    : mixer_(std::make_shared<SoftwareMixer>(kSampleRate)), scratch_(kScratchFrames * SoftwareMixer::kChannels) {}

void AudioSystem::Pull(double seconds) {
    if (!(seconds > 0)) return;
    pendingFrames_ += seconds * mixer_->SampleRate();
    auto frames = size_t(pendingFrames_);
    pendingFrames_ -= double(frames);
    // Every engine has an audio system; with nothing playing, mixing would only write silence.
    if (!mixVirtualOutput || mixer_->PlayingCount() == 0) {
        mixer_->Advance(frames);
        return;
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
