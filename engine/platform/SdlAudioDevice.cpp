#include "engine/platform/SdlAudioDevice.h"

#include "engine/core/Log.h"

#include <SDL.h>

namespace engine {

SdlAudioDevice::SdlAudioDevice(std::shared_ptr<SoftwareMixer> mixer) : mixer_(std::move(mixer)) {}

SdlAudioDevice::~SdlAudioDevice() { Close(); }

void SdlAudioDevice::Callback(void* user, uint8_t* stream, int length) {
    auto* self = static_cast<SdlAudioDevice*>(user);
    const size_t frames = size_t(length) / (sizeof(float) * SoftwareMixer::kChannels);
    self->mixer_->Mix(reinterpret_cast<float*>(stream), frames);
    self->framesPulled_.fetch_add(frames, std::memory_order_relaxed);
}

bool SdlAudioDevice::TryOpen(int bufferFrames) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{};
    want.freq = mixer_->SampleRate();
    want.format = AUDIO_F32SYS;
    want.channels = Uint8(SoftwareMixer::kChannels);
    want.samples = Uint16(bufferFrames > 0 && bufferFrames <= 16384 ? bufferFrames : 1024);
    want.callback = &SdlAudioDevice::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the card plays, so the callback always sees our format.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    driver_ = driver ? driver : "";
    return true;
}

Status SdlAudioDevice::Open(int bufferFrames) {
    if (device_ != 0) return Status::Success();
    if (!mixer_) return Status::Failure("no mixer to play");
    framesPulled_.store(0);
    if (!TryOpen(bufferFrames)) {
        Log::Warning("audio", std::string("no sound device (") + SDL_GetError() + "); using the dummy driver");
        // The hint must override the SDL_AUDIODRIVER variable that may have named the failing driver.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        // The hint only counts when audio starts: if the platform holds it started on the failing
        // driver, restart it on the dummy one (no device of that driver could open anyway).
        if (SDL_WasInit(SDL_INIT_AUDIO)) {
            SDL_AudioQuit();
            SDL_AudioInit("dummy");
        }
        const bool opened = TryOpen(bufferFrames);
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        if (!opened) {
            Status failed = Status::Failure(std::string("the dummy sound driver failed too: ") + SDL_GetError());
            Log::Error("audio", failed.Message());
            return failed;
        }
    }
    mixer_->AttachDevice();
    SDL_PauseAudioDevice(device_, 0);
    return Status::Success();
}

void SdlAudioDevice::SetPaused(bool paused) {
    if (device_ != 0) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

void SdlAudioDevice::Close() {
    if (device_ == 0) return;
    SDL_CloseAudioDevice(device_);
    device_ = 0;
    driver_.clear();
    mixer_->DetachDevice();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace engine
