/*
 * Runs one process-wide audio output: either an SDL sound device or a headless sink that mixes on
 * demand or in real time and can record what it mixed. audioInit shuts down any running output,
 * sets the mixer's rate and volume under the mixer lock, and opens the SDL device, falling back to
 * a real-time headless sink when no device opens. It then starts the wave-out driver. Shutdown
 * stops that driver before the outputs close and keeps the headless sink's recording result. Every
 * piece of system state sits behind one mutex, and init and shutdown refuse to run on the audio
 * callback thread.
 */
#include "host/audio/audio.h"

#include <memory>
#include <mutex>

#include "host/audio/mixer.h"
#include "host/audio/wave_out.h"
#include "host/audio/wave_out_driver.h"
#include "host/core/log.h"
#include "host/headless/headless_audio_sink.h"
#include "host/sdl/sdl_audio_output.h"

namespace host {
namespace {

struct AudioSystem {
    std::mutex mutex;  // start-up and shutdown; never taken by the output or the callbacks
    bool running = false;
    AudioBackend backend = AudioBackend::Headless;
    std::unique_ptr<SdlAudioOutput> sdl;
    std::unique_ptr<HeadlessAudioSink> headless;
    // The result of finishRecording from the last shutdown of a headless sink; audioInit clears
    // it, so after an SDL run it stays false.
    bool recordingComplete = false;
};

AudioSystem& audioSystem() {
    // Never deleted, so no destructor runs for it at exit and calls made late in shutdown still
    // find it.
    static AudioSystem* instance = new AudioSystem;
    return *instance;
}

// The caller holds a.mutex; nothing happens when no output is running, so a second shutdown is
// harmless.
void shutdownLocked(AudioSystem& a) {
    if (!a.running) return;
    // Streams are closed while the output still runs, so that nothing waits on a dead mixer.
    waveOutDriverStop();
    a.sdl.reset();
    // The recording's completeness is read before the sink is destroyed, because reset discards
    // the sink together with its state.
    if (a.headless) a.recordingComplete = a.headless->finishRecording();
    a.headless.reset();
    a.running = false;
}

// Shutting down waits for the callback thread to deliver everything: not from that thread.
bool refusedOnCallbackThread(const char* what) {
    if (!onAudioCallbackThread()) return false;
    mrc_log("%s: not possible inside an audio callback", what);
    return true;
}

}  // namespace

// Returns the backend actually in use, which is Headless when SDL was asked for but no device
// opened; a refused call changes nothing and reports the current backend.
AudioBackend audioInit(AudioBackend backend, const AudioConfig& config) {
    AudioSystem& a = audioSystem();
    if (refusedOnCallbackThread("audioInit")) return a.backend;
    std::lock_guard lock(a.mutex);
    shutdownLocked(a);
    a.recordingComplete = false;
    {
        std::lock_guard mixLock(mixer().mutex());
        // setRate can refuse, and the mixer then keeps its old rate; both outputs are opened at
        // mixer().rate(), never at the requested rate.
        if (!mixer().setRate(config.sampleRate))
            mrc_log("audio: keeping %u Hz while media graphs exist (asked %u Hz)", mixer().rate(),
                    config.sampleRate);
        mixer().setVolume(0xFFFFFFFFu);
    }
    bool realtime = config.realtime;
    if (backend == AudioBackend::Sdl) {
        std::string why;
        a.sdl = SdlAudioOutput::open(mixer(), mixer().rate(), why);
        if (!a.sdl) {
            mrc_log("audio: no sound device (%s), using the headless sink", why.c_str());
            backend = AudioBackend::Headless;
            // The fallback is forced to real time, so it mixes on its own and audioPump and
            // audioPumpToClock will refuse it.
            realtime = true;
        }
    }
    if (backend == AudioBackend::Headless)
        a.headless = std::make_unique<HeadlessAudioSink>(mixer(), realtime, config.recordLimitFrames);
    a.backend = backend;
    a.running = true;
    waveOutDriverStart();
    return backend;
}

void audioShutdown() {
    AudioSystem& a = audioSystem();
    if (refusedOnCallbackThread("audioShutdown")) return;
    std::lock_guard lock(a.mutex);
    shutdownLocked(a);
}

// These accessors take only the system mutex, so they may be called while the output is running.
bool audioRunning() {
    std::lock_guard lock(audioSystem().mutex);
    return audioSystem().running;
}

AudioBackend audioBackend() {
    std::lock_guard lock(audioSystem().mutex);
    return audioSystem().backend;
}

uint32_t audioSampleRate() {
    // The rate belongs to the mixer, so this reads under the mixer lock and not the system mutex.
    std::lock_guard lock(mixer().mutex());
    return mixer().rate();
}

uint32_t audioPump(uint32_t frames) {
    AudioSystem& a = audioSystem();
    std::lock_guard lock(a.mutex);
    // Only a headless sink that is not real time can be driven by hand; anything else returns 0
    // frames.
    if (!a.headless || a.headless->realtime()) {
        mrc_log("audioPump: only a pumped headless sink can be pumped");
        return 0;
    }
    return a.headless->pump(frames);
}

// Returns 0 without settling when there is no sink to pump; the system mutex is released before
// settling.
uint64_t audioPumpToClock() {
    uint64_t mixed;
    {
        AudioSystem& a = audioSystem();
        std::lock_guard lock(a.mutex);
        if (!a.headless || a.headless->realtime()) return 0;
        mixed = a.headless->pumpToClock();
    }
    // The done messages of what this mix finished reach their players before the next frame.
    waveOutDriverSettle();
    return mixed;
}

bool audioRecordToFile(const std::string& path) {
    AudioSystem& a = audioSystem();
    std::lock_guard lock(a.mutex);
    if (!a.headless) {
        mrc_log("audio: no headless sink to record %s", path.c_str());
        return false;
    }
    return a.headless->recordToFile(path);
}

bool audioRecordingComplete() {
    std::lock_guard lock(audioSystem().mutex);
    return audioSystem().recordingComplete;
}

// Without a headless sink the result is an empty vector.
std::vector<int16_t> audioTakeRecording() {
    AudioSystem& a = audioSystem();
    std::lock_guard lock(a.mutex);
    return a.headless ? a.headless->takeRecording() : std::vector<int16_t>{};
}

}  // namespace host
