#pragma once
// A group of a mixer: a volume in decibels over every player routed to it. Groups nest through
// the object hierarchy: a group's volume adds to those of the groups on its ancestors.

#include "engine/core/Component.h"

#include <memory>

namespace engine {

class SoftwareMixer;

class AudioMixerGroup final : public Component {
public:
    /// Volumes at or below this are silence; above kMaxDecibels they are held at it.
    static constexpr float kSilentDecibels = -80.0f;
    static constexpr float kMaxDecibels = 20.0f;
    static float DecibelsToGain(float decibels);

    /// The volume in decibels, as it was set.
    float Volume() const { return volume_; }
    void SetVolume(float decibels);

    /// The mixer bus of this group, made on first use under the nearest group above it.
    int Bus();

    ~AudioMixerGroup() override;

    static void Fields(FieldTable<AudioMixerGroup>& t) { t.Add("volume", &AudioMixerGroup::volume_); }

private:
    float volume_ = 0;
    int bus_ = -1;
    std::shared_ptr<SoftwareMixer> mixer_;
};

}  // namespace engine
