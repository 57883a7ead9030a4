/*
 * Ties a group's decibel volume to a bus in the shared software mixer. The bus is made on the
 * first call of Bus(); until then SetVolume only stores the number.
 */
#include "engine/audio/AudioMixerGroup.h"

#include "engine/audio/AudioSystem.h"

#include <cmath>

namespace engine {

float AudioMixerGroup::DecibelsToGain(float decibels) {
    // NaN needs its own test, since it compares false with everything. Otherwise 0 dB gives 1, and
    // 20 dB or more gives 10.
    if (std::isnan(decibels) || decibels <= kSilentDecibels) return 0;
    return std::pow(10.0f, std::min(decibels, kMaxDecibels) / 20.0f);
}

void AudioMixerGroup::SetVolume(float decibels) {
    volume_ = decibels;
    if (mixer_ && bus_ >= 0) mixer_->SetBusGain(bus_, DecibelsToGain(volume_));
}

int AudioMixerGroup::Bus() {
    if (!mixer_) {
        int parentBus = SoftwareMixer::kMasterBus;
        // Asking the group above for its bus first makes the whole chain from the top down.
        if (GameObject* parent = gameObject().Parent())
            if (auto* above = parent->GetComponentInParent<AudioMixerGroup>()) parentBus = above->Bus();
        mixer_ = Engine::Get().GetSystem<AudioSystem>().SharedMixer();
        bus_ = mixer_->AddBus(parentBus);
    }
    // The volume may have been written through the field table since.
    if (bus_ >= 0) mixer_->SetBusGain(bus_, DecibelsToGain(volume_));
    return bus_;
}

AudioMixerGroup::~AudioMixerGroup() {
    if (mixer_ && bus_ >= 0) mixer_->RemoveBus(bus_);
}

}  // namespace engine
