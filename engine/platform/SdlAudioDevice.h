#pragma once
// The sound card: an SDL audio device whose callback pulls the software mixer on SDL's audio
// thread. When the configured driver cannot open a device it falls back to SDL's "dummy" driver,
// which consumes sound at wall-clock speed. While it is open the engine stops pulling the mixer.

#include "engine/audio/SoftwareMixer.h"
#include "engine/core/Status.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class SdlAudioDevice {
public:
    explicit SdlAudioDevice(std::shared_ptr<SoftwareMixer> mixer);
    ~SdlAudioDevice();
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    /// Opens and starts the device (stereo float at the mixer's rate; SDL converts if the card
    /// wants otherwise). Failed, with a log line, only when even the dummy driver fails (or
    /// there is no mixer).
    Status Open(int bufferFrames = 1024);
    /// Stops the callback (waiting for a running one to finish) and releases the device.
    void Close();
    bool IsOpen() const { return device_ != 0; }
    /// Holds the output (silence, the mixer not pulled) while the game is in the background.
    void SetPaused(bool paused);
    /// The SDL driver in use ("pulseaudio", "alsa", "dummy", …); empty while closed.
    const std::string& DriverName() const { return driver_; }
    /// Frames the callback has pulled from the mixer since the device opened.
    uint64_t FramesPulled() const { return framesPulled_.load(std::memory_order_relaxed); }

private:
    bool TryOpen(int bufferFrames);
    static void Callback(void* self, uint8_t* stream, int length);

    std::shared_ptr<SoftwareMixer> mixer_;  // fixed while the device is open: the callback reads it
    uint32_t device_ = 0;
    std::string driver_;
    std::atomic<uint64_t> framesPulled_{0};
};

}  // namespace engine
