/*
 * Plays a whole RIFF/WAVE sound held in memory through the host wave-out device. realize reads the
 * format and PCM length from fixed offsets of the 44-byte header, copies the PCM into a buffer
 * owned by m_waveHeader, frees the file bytes and opens the device. prefetch prepares that buffer,
 * start writes it once, and stop, deallocate and close step the state back down. m_state is atomic
 * because waveCallback, on the driver's thread, sets it to PREFETCHED when playback ends. Getters
 * that must raise a Java exception run their bodies inside media::javaBoundary.
 */
#include "platform/media/sound_player_wave.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "host/core/log.h"
#include "platform/media/media_support.h"
#include "runtime/core/application.h"
#include "runtime/lang/string.h"

namespace mrc {

namespace {

// Little-endian reads: the bytes 0x44 0xAC give 0xAC44, which is 44100.
uint16_t u16At(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t u32At(const uint8_t* p) { return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24; }

// Matches any of the three names regardless of case; getControl answers with the player itself,
// since it carries all three control words.
bool isControlName(String* name) {
    return name->equalsIgnoreCaseCString("VolumeControl") || name->equalsIgnoreCaseCString("RateControl") ||
           name->equalsIgnoreCaseCString("TempoControl");
}

}  // namespace

// construct runs only when newObject gave an object, so a null result needs no cleanup.
SoundPlayerWAVE* SoundPlayerWAVE::newInstance(const uint8_t* data, uint32_t length) {
    SoundPlayerWAVE* player = newObject<SoundPlayerWAVE>();
    if (player) player->construct(data, length);
    return player;
}

void SoundPlayerWAVE::construct(const uint8_t* data, uint32_t length) {
    // At least one byte is allocated, so an empty sound still gets a buffer; with a length of 0,
    // readWaveHeader refuses it later.
    m_pSoundFileData = static_cast<uint8_t*>(std::malloc(std::max<uint32_t>(length, 1)));
    if (m_pSoundFileData) {
        if (length) std::memcpy(m_pSoundFileData, data, length);
    } else {
        mrc_log("SoundPlayerWAVE(): failed to allocate memory for %d bytes\n", static_cast<int>(length));
    }
    // A failed copy leaves a length of 0, which makes readWaveHeader fail without touching
    // m_pSoundFileData.
    m_dataLength = m_pSoundFileData ? length : 0;
    m_state = UNREALIZED;
    m_level = 100;
}

SoundPlayerWAVE::~SoundPlayerWAVE() { close(); }

void* SoundPlayerWAVE::getInterface(int32_t interfaceId) {
    switch (interfaceId) {
    case kClass_javax_microedition_media_Controllable:
        // There are two Controllable sub-objects, the Player's base and WaveControllableWord, so
        // the cast goes through WaveControllableWord to choose one without ambiguity.
        return static_cast<javax_microedition_media_Controllable*>(static_cast<WaveControllableWord*>(this));
    case kClass_javax_microedition_media_Player:
        return static_cast<javax_microedition_media_Player*>(this);
    case kClass_javax_microedition_media_control_RateControl:
        return static_cast<javax_microedition_media_control_RateControl*>(this);
    case kClass_javax_microedition_media_control_TempoControl:
        return static_cast<javax_microedition_media_control_TempoControl*>(this);
    case kClass_javax_microedition_media_control_VolumeControl:
        return static_cast<javax_microedition_media_control_VolumeControl*>(this);
    default:
        return nullptr;
    }
}

// ---- reading the sound ----------------------------------------------------------------------

int32_t SoundPlayerWAVE::readWaveHeader(uint8_t* buffer) {
    // Shorter data has no header to take the format from.
    if (!m_pSoundFileData || m_dataLength < kWaveHeaderSize) return 0;
    std::memcpy(buffer, m_pSoundFileData, kWaveHeaderSize);
    return 1;
}

int32_t SoundPlayerWAVE::parseWaveHeader() {
    uint8_t header[kWaveHeaderSize];
    if (!readWaveHeader(header) || std::memcmp(header, "RIFF", 4) != 0) return 0;
    // The format and the PCM sit at the canonical header's fixed places; no chunk is walked.
    m_waveFormat.formatTag = u16At(header + 20);
    m_waveFormat.channels = u16At(header + 22);
    m_waveFormat.samplesPerSec = u32At(header + 24);
    m_waveFormat.avgBytesPerSec = u32At(header + 28);
    m_waveFormat.blockAlign = u16At(header + 32);
    m_waveFormat.bitsPerSample = u16At(header + 34);
    m_waveFormat.extraSize = 0;
    // A length past the data keeps the sound that long: the rest plays as silence.
    m_pcmDataLength = u32At(header + 40);
    // Channels are not part of this rate. At 44100 Hz and 16 bits it is 44*16/8 = 88 bytes per ms,
    // so 88044 bytes give 1000 ms, stored as 1000000 µs. Below 1000 Hz the rate is 0 and
    // m_duration stays as it was.
    uint32_t bytesPerMs = (m_waveFormat.samplesPerSec / 1000) * m_waveFormat.bitsPerSample / 8;
    if (bytesPerMs != 0) m_duration = int64_t{m_dataLength / bytesPerMs} * 1000;
    return 1;
}

int32_t SoundPlayerWAVE::readSoundFilePcmData(uint8_t** pcm) {
    if (!m_pSoundFileData) {
        mrc_log("SoundPlayerWAVE::readSoundFilePcmData(): m_pSoundFileData == NULL\n");
        return -1;
    }
    if (m_pcmDataLength == 0) {
        mrc_log("SoundPlayerWAVE::readSoundFilePcmData(): m_pcmDataLength <= 0\n");
        return -1;
    }
    // Only the bytes the data holds are kept: the rest of the length claimed plays as the header's
    // silent tail, so a header claiming gigabytes costs what its file carries. A length the returned
    // count cannot carry fails like memory that is not there.
    const uint32_t held = std::min(m_pcmDataLength, m_dataLength - kWaveHeaderSize);
    // The size check uses the claimed length rather than held, because the return value is that
    // length cast to int32_t.
    uint8_t* buffer = m_pcmDataLength <= INT32_MAX ? static_cast<uint8_t*>(std::malloc(std::max<uint32_t>(held, 1)))
                                                   : nullptr;
    if (!buffer) {
        mrc_log("SoundPlayerWAVE::readSoundFilePcmData(): *ppData == NULL\n  tried to calloc %u bytes",
                m_pcmDataLength);
        return -1;
    }
    if (held) std::memcpy(buffer, m_pSoundFileData + kWaveHeaderSize, held);
    // Example: a header claiming 100000 bytes over a file holding 44+60000 keeps 60000, leaves a
    // 40000-byte silent tail and returns 100000.
    m_waveHeader.silentLength = m_pcmDataLength - held;
    *pcm = buffer;
    return static_cast<int32_t>(m_pcmDataLength);
}

// ---- Player ---------------------------------------------------------------------------------

Object* SoundPlayerWAVE::getControl(String* controlType) {
    if (isNull(controlType)) {
        ApplicationImpl::getApplication()->reportError("NullPointer");
        return nullptr;
    }
    return isControlName(controlType) ? this : nullptr;
}

ObjectArray* SoundPlayerWAVE::getControls() { return nullptr; }

void SoundPlayerWAVE::realize() {
    if (m_state != UNREALIZED) return;
    if (!parseWaveHeader()) return;
    // The loop count goes into the header now; later changes do not reach it.
    m_waveHeader = host::WaveHeader{};
    m_waveHeader.flags = host::kWaveHeaderBeginLoop | host::kWaveHeaderEndLoop;
    // setLoopCount has already mapped the Java counts: -1 becomes kLoopForever and 0 becomes 1.
    m_waveHeader.loops = static_cast<uint32_t>(m_loopCount);
    m_loopCount = 1;
    uint8_t* pcm = nullptr;
    if (readSoundFilePcmData(&pcm) == -1) {
        mrc_log("SoundPlayerWAVE::realize(): readSoundFilePcmData returned -1.\n");
        return;
    }
    m_waveHeader.data = pcm;
    m_waveHeader.bufferLength = m_pcmDataLength;
    // The PCM copy now owns the sound, so the file bytes are freed even if opening the device
    // fails below.
    std::free(m_pSoundFileData);
    m_pSoundFileData = nullptr;

    // With no device, the state stays UNREALIZED even though the PCM is already held.
    if (host::waveOutDeviceCount() == 0) return;
    host::WaveOutHandle device = 0;
    // The player pointer is passed as the callback's instance word, and waveCallback casts it
    // back.
    if (host::waveOutOpen(&device, 0, m_waveFormat, &SoundPlayerWAVE::waveCallback,
                          reinterpret_cast<uintptr_t>(this)) != host::WaveResult::Ok)
        return;
    m_device = device;
    m_state = REALIZED;
    host::WaveOutCaps caps;
    if (host::waveOutCaps(0, &caps) == host::WaveResult::Ok && (caps.support & host::kWaveCapsVolume))
        m_volumeSupported = true;
}

void SoundPlayerWAVE::prefetch() {
    if (m_state == UNREALIZED) realize();
    if (m_state != REALIZED) return;
    // A prepare failure leaves the player REALIZED, so a later start tries again.
    if (host::waveOutPrepareHeader(m_device, &m_waveHeader) != host::WaveResult::Ok) return;
    uint32_t volume = 0;
    if (m_volumeSupported && host::waveOutGetVolume(m_device, &volume) == host::WaveResult::Ok) {
        m_savedVolume = volume;
        m_volumeSaved = true;
        // Only the low half of the volume word is read: 0x8000 gives 32768*100/65535 = 50.
        m_level = static_cast<int32_t>((volume & 0xFFFF) * 100 / 65535);
    }
    m_state = PREFETCHED;
}

void SoundPlayerWAVE::start() {
    int32_t state = m_state;
    // The state is read once, so prefetch runs only from the two lower states. A STARTED or CLOSED
    // player falls through to the PREFETCHED test and returns.
    if (state == UNREALIZED || state == REALIZED) prefetch();
    if (m_state != PREFETCHED || m_muted) return;
    // STARTED before the write: a short sound's done message may come before the write returns.
    m_state = STARTED;
    if (host::waveOutWrite(m_device, &m_waveHeader) != host::WaveResult::Ok) {
        int32_t started = STARTED;
        // The state goes back only if it is still STARTED, so a done message that already set
        // PREFETCHED is not overwritten.
        m_state.compare_exchange_strong(started, PREFETCHED);
    }
}

void SoundPlayerWAVE::stop() {
    if (m_state != STARTED) return;
    host::waveOutReset(m_device);  // its done message comes before it returns
    m_state = PREFETCHED;
}

void SoundPlayerWAVE::deallocate() {
    if (m_state != PREFETCHED) return;
    host::waveOutUnprepareHeader(m_device, &m_waveHeader);
    m_state = REALIZED;
}

void SoundPlayerWAVE::close() {
    if (m_state == CLOSED) return;
    // The steps run top down. stop brings a STARTED player to PREFETCHED, so deallocate can
    // unprepare the buffer before it is freed and the device is closed.
    stop();
    // Only a word read from the device goes back; a player never prefetched saved none.
    if (m_volumeSupported && m_volumeSaved) host::waveOutSetVolume(m_device, m_savedVolume);
    deallocate();
    std::free(m_waveHeader.data);
    m_waveHeader.data = nullptr;
    // A handle of 0 means realize never opened the device.
    if (m_device) host::waveOutClose(m_device);
    m_device = 0;
    std::free(m_pSoundFileData);
    m_pSoundFileData = nullptr;
    m_pcmDataLength = 0;
    m_state = CLOSED;
}

void SoundPlayerWAVE::waveCallback(host::WaveOutHandle, uint32_t message, uintptr_t instance, uintptr_t,
                                   uintptr_t) {
    // Only the done message counts, and it is not guarded by the current state.
    if (message == host::kWaveOutDoneMessage && instance)
        reinterpret_cast<SoundPlayerWAVE*>(instance)->m_state = PREFETCHED;
}

int64_t SoundPlayerWAVE::setMediaTime(int64_t now) {
    // A time of zero or less restarts the device. Either way the argument comes back unchanged,
    // not the position that results.
    if (now <= 0) {
        host::waveOutRestart(m_device);
    } else {
        mrc_log("WARNING: setMediaTime(long64 now) not implemented for now > 0\n");
    }
    return now;
}

int64_t SoundPlayerWAVE::getMediaTime() {
    return media::javaBoundary<int64_t>(0, [this]() -> int64_t {
        if (m_state == CLOSED) media::throwIllegalState();
        host::WaveTime time;
        time.format = host::WaveTimeFormat::Milliseconds;
        if (host::waveOutPosition(m_device, &time) != host::WaveResult::Ok ||
            time.format != host::WaveTimeFormat::Milliseconds)
            return -1;
        // The device counts milliseconds and the Java API uses microseconds, so 250 ms returns
        // 250000. A device that cannot report milliseconds yields -1.
        return int64_t{time.value} * 1000;
    });
}

int32_t SoundPlayerWAVE::getState() { return m_state; }

int64_t SoundPlayerWAVE::getDuration() {
    return media::javaBoundary<int64_t>(0, [this] {
        if (m_state == CLOSED) media::throwIllegalState();
        return m_duration;
    });
}

String* SoundPlayerWAVE::getContentType() {
    return media::javaBoundary<String*>(nullptr, [this] {
        if (m_state == CLOSED || m_state == UNREALIZED) media::throwIllegalState();
        return newString("audio/x-wav");
    });
}

void SoundPlayerWAVE::setLoopCount(int32_t count) {
    // A negative count loops forever and 0 is treated as 1. The value reaches the device only at
    // the next realize.
    if (count < 0) m_loopCount = kLoopForever;
    else if (count == 0) m_loopCount = 1;
    else m_loopCount = count;
}

// ---- VolumeControl --------------------------------------------------------------------------

int32_t SoundPlayerWAVE::getLevel() { return m_level; }

bool SoundPlayerWAVE::isMuted() { return m_muted; }

int32_t SoundPlayerWAVE::setLevel(int32_t level) {
    // The stored level changes even when the device has no volume control, and the value returned
    // is the level before this call.
    level = std::clamp(level, 0, 100);
    int32_t previous = m_level;
    m_level = level;
    // The low half sets both channels; the high half stays 0.
    if (m_volumeSupported) host::waveOutSetVolume(m_device, static_cast<uint32_t>(level) * 65535 / 100);
    return previous;
}

// Only later starts are kept silent; a sound already playing goes on.
void SoundPlayerWAVE::setMute(bool mute) { m_muted = mute; }

// ---- RateControl and TempoControl -----------------------------------------------------------

int32_t SoundPlayerWAVE::getMinRate() { return kMinRate; }

int32_t SoundPlayerWAVE::getMaxRate() { return kMaxRate; }

int32_t SoundPlayerWAVE::getRate() {
    uint32_t rate = 0;
    // The device's rate is a fixed-point factor where 65536 is normal speed, so 65536 gives
    // 100000. Results are clamped to the range 50000 to 200000.
    if (!m_device || host::waveOutGetPlaybackRate(m_device, &rate) != host::WaveResult::Ok) return -1;
    double factor = std::clamp(rate / 65536.0, kMinRate / 100000.0, kMaxRate / 100000.0);
    return static_cast<int32_t>(factor * 100000);
}

int32_t SoundPlayerWAVE::setRate(int32_t rate) {
    if (!m_device || rate < 0) return -1;
    double factor = std::clamp(rate / 100000.0, kMinRate / 100000.0, kMaxRate / 100000.0);
    // Example: 150000 writes 1.5*65536 = 98304 and returns 150000. 300000 is clamped and writes
    // 131072.
    if (host::waveOutSetPlaybackRate(m_device, static_cast<uint32_t>(factor * 65536 + 0.5)) != host::WaveResult::Ok)
        return -1;
    return static_cast<int32_t>(factor * 100000);
}

// Tempo and rate share the same device setting, so either control can read back what the other
// set.
int32_t SoundPlayerWAVE::setTempo(int32_t tempo) { return setRate(tempo); }

int32_t SoundPlayerWAVE::getTempo() { return getRate(); }

}  // namespace mrc
