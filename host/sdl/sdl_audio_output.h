// Audio output through SDL: the sound card pulls frames from the mixer on SDL's audio thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace host {

class Mixer;

class SdlAudioOutput {
public:
    // Null when no audio device can be opened, with SDL's reason in `why`.
    static std::unique_ptr<SdlAudioOutput> open(Mixer& mixer, uint32_t sampleRate, std::string& why);
    ~SdlAudioOutput();
    SdlAudioOutput(const SdlAudioOutput&) = delete;
    SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

private:
    explicit SdlAudioOutput(uint32_t device) : m_device(device) {}
    uint32_t m_device;
};

}  // namespace host
