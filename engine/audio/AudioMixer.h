#pragma once
// A mixer: its groups are AudioMixerGroup components on the objects below it, and it exposes
// named float parameters, each the volume (in decibels) of one group.

#include "engine/audio/AudioMixerGroup.h"
#include "engine/core/Component.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AudioMixer final : public Component {
public:
    struct ExposedParameter {
        std::string name;
        Handle<AudioMixerGroup> group;
        static void Fields(FieldTable<ExposedParameter>& t) {
            t.Add("name", &ExposedParameter::name).Add("group", &ExposedParameter::group);
        }
    };

    /// Sets an exposed parameter to `value` as given; false (with a log line) when there is no such
    /// parameter or its group is gone.
    bool SetFloat(std::string_view name, float value);
    /// Reads an exposed parameter; false when there is none.
    bool GetFloat(std::string_view name, float& value) const;
    /// Exposes the volume of `group` as `name`, or points an existing parameter at it.
    void ExposeParameter(std::string name, AudioMixerGroup* group);
    const std::vector<ExposedParameter>& ExposedParameters() const { return exposedParameters_; }

    static void Fields(FieldTable<AudioMixer>& t) { t.Add("exposedParameters", &AudioMixer::exposedParameters_); }

private:
    AudioMixerGroup* GroupOf(std::string_view name) const;
    std::vector<ExposedParameter> exposedParameters_;
};

}  // namespace engine
