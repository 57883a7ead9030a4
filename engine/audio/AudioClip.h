#pragma once
// Sound clips: immutable PCM, kept as interleaved float samples and shared by the players that use them.

#include "engine/core/Fields.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
public:
    /// A clip from float samples (interleaved when stereo). Samples outside -1…1 are clamped and
    /// non-finite ones silenced. Null, with a log line, for a format we do not play: 1 or 2 channels,
    /// 8–192 kHz, a whole number of frames.
    static std::shared_ptr<const AudioClip> FromFloat(std::string name, int sampleRate, int channels,
                                                      std::vector<float> samples);
    /// A clip from signed 16-bit samples (interleaved when stereo).
    static std::shared_ptr<const AudioClip> FromInt16(std::string name, int sampleRate, int channels,
                                                      std::span<const int16_t> samples);

    const std::string& Name() const { return name_; }
    int SampleRate() const { return sampleRate_; }
    int Channels() const { return channels_; }
    size_t Frames() const { return samples_.size() / size_t(channels_); }
    /// Length in seconds.
    double Length() const { return double(Frames()) / sampleRate_; }
    const std::vector<float>& Samples() const { return samples_; }
    /// The largest absolute sample.
    float Peak() const { return peak_; }

private:
    AudioClip() = default;
    std::string name_;
    int sampleRate_ = 0;
    int channels_ = 0;
    float peak_ = 0;
    std::vector<float> samples_;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

/// Clip fields are written by name in scene files ("sfx/door") and looked up in AudioClipLibrary.
template <>
struct FieldTypeOf<AudioClipPtr> : FieldType {
    Status Read(void* field, const Value& value, ReadContext& ctx) const override;
    Value Write(const void* field) const override;
    void Copy(void* dst, const void* src, const CopyContext&) const override {
        *static_cast<AudioClipPtr*>(dst) = *static_cast<const AudioClipPtr*>(src);
    }
};

}  // namespace engine
