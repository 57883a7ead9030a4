/*
 * Builds immutable clips from raw samples and maps clip fields in scene data to names. FromInt16
 * converts its input and hands it to FromFloat, the one place where format checks, clamping and
 * peak measurement happen. Reading a field resolves its name through AudioClipLibrary; writing
 * stores the clip's name.
 */
#include "engine/audio/AudioClip.h"

#include "engine/audio/AudioClipLibrary.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

bool CheckFormat(const std::string& name, int sampleRate, int channels, size_t samples) {
    std::string problem;
    // The channel count is tested first, so the remainder below never divides by zero.
    if (channels != 1 && channels != 2) problem = "has " + std::to_string(channels) + " channels";
    else if (sampleRate < 8000 || sampleRate > 192000) problem = "has a sample rate of " + std::to_string(sampleRate);
    else if (samples % size_t(channels) != 0) problem = "ends in a partial frame";
    if (problem.empty()) return true;
    Log::Warning("audio", "clip \"" + name + "\" " + problem + "; not loaded");
    return false;
}

}  // namespace

std::shared_ptr<const AudioClip> AudioClip::FromFloat(std::string name, int sampleRate, int channels,
                                                      std::vector<float> samples) {
    if (!CheckFormat(name, sampleRate, channels, samples.size())) return nullptr;
    // The constructor is private, which rules out make_shared.
    std::shared_ptr<AudioClip> clip(new AudioClip());
    float peak = 0;
    for (float& s : samples) {
        // NaN would pass through clamp unchanged, so non-finite samples are replaced first.
        s = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
        peak = std::max(peak, std::fabs(s));
    }
    clip->name_ = std::move(name);
    clip->sampleRate_ = sampleRate;
    clip->channels_ = channels;
    clip->peak_ = peak;
    clip->samples_ = std::move(samples);
    return clip;
}

std::shared_ptr<const AudioClip> AudioClip::FromInt16(std::string name, int sampleRate, int channels,
                                                      std::span<const int16_t> samples) {
    std::vector<float> converted(samples.size());
    // Maps -32768 to -1, 16384 to 0.5 and 32767 to just under 1.
    for (size_t i = 0; i < samples.size(); ++i) converted[i] = float(samples[i]) / 32768.0f;
    return FromFloat(std::move(name), sampleRate, channels, std::move(converted));
}

Status FieldTypeOf<AudioClipPtr>::Read(void* field, const Value& value, ReadContext&) const {
    auto& clip = *static_cast<AudioClipPtr*>(field);
    if (value.IsNull()) {
        clip.reset();
        return Status::Success();
    }
    if (!value.IsString()) return Status::Failure("expects an audio clip name");
    // Held in a local, so an unknown name leaves the field's current clip in place.
    AudioClipPtr found = AudioClipLibrary::Find(value.AsString());
    if (!found) return Status::Failure("names no audio clip: \"" + value.AsString() + "\"");
    clip = std::move(found);
    return Status::Success();
}

Value FieldTypeOf<AudioClipPtr>::Write(const void* field) const {
    const auto& clip = *static_cast<const AudioClipPtr*>(field);
    // Null pairs with the null case in Read, so an empty field survives a round trip.
    if (!clip) return nullptr;
    return clip->Name();
}

}  // namespace engine
