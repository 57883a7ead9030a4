/*
 * Maps exposed names to mixer groups and passes decibel values through to them. The mixer stores
 * no volumes itself: both setting and getting go to the group behind the name.
 */
#include "engine/audio/AudioMixer.h"

#include "engine/core/Log.h"

namespace engine {

// The first entry with the name decides. Null means either an unknown name or a handle that no
// longer resolves, which callers treat alike.
AudioMixerGroup* AudioMixer::GroupOf(std::string_view name) const {
    for (const auto& p : exposedParameters_)
        if (p.name == name) return p.group.Get();
    return nullptr;
}

bool AudioMixer::SetFloat(std::string_view name, float value) {
    AudioMixerGroup* group = GroupOf(name);
    if (!group) {
        Log::Warning("audio", "mixer \"" + gameObject().name + "\" has no parameter \"" + std::string(name) + "\"");
        return false;
    }
    group->SetVolume(value);
    return true;
}

bool AudioMixer::GetFloat(std::string_view name, float& value) const {
    AudioMixerGroup* group = GroupOf(name);
    // On failure `value` is left untouched.
    if (!group) return false;
    value = group->Volume();
    return true;
}

void AudioMixer::ExposeParameter(std::string name, AudioMixerGroup* group) {
    for (auto& p : exposedParameters_) {
        if (p.name == name) {
            p.group = Handle<AudioMixerGroup>(group);
            return;
        }
    }
    exposedParameters_.push_back({std::move(name), Handle<AudioMixerGroup>(group)});
}

}  // namespace engine
