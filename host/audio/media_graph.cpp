/*
 * Plays a MIDI or AMR file through the shared mixer. renderFile picks a renderer by the file
 * extension, then reads and decodes the file without the mixer lock. It attaches the renderer
 * under that lock only if no other graph was built meanwhile and the mixer rate is unchanged. Impl
 * is the mixer source: while Running, mixInto drives the renderer and posts one completion event
 * once the stop position is reached. Every control call goes through Impl::locked and fails until
 * a graph exists. Events wait in a 16-slot ring under their own mutex for waitEvent, and MIDI
 * renderers borrow a SoundFont loaded once per path.
 */
#include "host/audio/media_graph.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <vector>

#include "host/audio/amr_file.h"
#include "host/audio/midi_file.h"
#include "host/audio/mixer.h"
#include "host/core/log.h"
#include "host/core/sync.h"

namespace host {
namespace {

// Both conversions truncate toward zero; half a second of units at 8000 Hz gives 4000 frames, and
// toUnits maps those frames back.
int64_t toFrames(int64_t units, uint32_t rate) { return units * rate / kMediaUnitsPerSecond; }
int64_t toUnits(int64_t frames, uint32_t rate) { return frames * kMediaUnitsPerSecond / rate; }

// What plays the stream; every call under the mixer lock, but destruction, which runs without it.
class Renderer {
public:
    virtual ~Renderer() = default;
    virtual int64_t duration() const = 0;
    virtual int64_t position() const = 0;
    virtual void seek(int64_t units) = 0;
    // Adds up to `frames` frames of content, which ends at `stop`; true once the position is there.
    virtual bool render(int32_t* acc, uint32_t frames, int32_t gain, int64_t stop) = 0;
    // Cuts whatever still sounds (the graph stops).
    virtual void silence() {}
};

// Decoded PCM, resampled to the mixer.
class PcmRenderer final : public Renderer {
public:
    // The samples stay at their own rate; each render call resamples them to the mixer's current
    // rate.
    PcmRenderer(std::vector<int16_t> samples, uint32_t rate)
        : m_samples(std::move(samples)), m_rate(rate) {}

    int64_t duration() const override { return toUnits(int64_t(m_samples.size()), m_rate); }
    int64_t position() const override {
        // m_pos is a 32.32 fixed-point frame index, so the shift by 32 gives whole frames; the
        // result is clamped to the sample count.
        return toUnits(std::min<int64_t>(int64_t(m_pos >> 32), int64_t(m_samples.size())), m_rate);
    }
    void seek(int64_t units) override { m_pos = uint64_t(toFrames(units, m_rate)) << 32; }
    bool render(int32_t* acc, uint32_t frames, int32_t gain, int64_t stop) override {
        // Play ends at the stop position or at the last sample, whichever comes first, so a stop
        // past the data still completes.
        uint32_t end = uint32_t(std::min<int64_t>(toFrames(stop, m_rate), int64_t(m_samples.size())));
        if ((m_pos >> 32) < end)
            mixPcm(reinterpret_cast<const uint8_t*>(m_samples.data()), end, PcmLayout::S16Mono,
                   m_pos, resampleStep(m_rate, mixer().rate()), gain, acc, frames);
        return (m_pos >> 32) >= end;
    }

private:
    std::vector<int16_t> m_samples;
    uint32_t m_rate;
    uint64_t m_pos = 0;
};

std::mutex g_soundFontMutex;
std::string g_soundFont;

}  // namespace

std::string MediaGraph::soundFontPath() {
    std::lock_guard lock(g_soundFontMutex);
    if (!g_soundFont.empty()) return g_soundFont;
    // A path set by setSoundFontPath takes precedence; otherwise the first of these files that can
    // be opened is used, with no caching of the choice. An empty string means none was found.
    for (const char* candidate : {"/usr/share/sounds/sf2/TimGM6mb.sf2",
                                  "/usr/share/sounds/sf2/default-GM.sf2",
                                  "/usr/share/sounds/sf2/FluidR3_GM.sf2"}) {
        if (std::ifstream(candidate).good()) return candidate;
    }
    return {};
}

namespace {

// Set while a renderer's synthesizer gives the shared font back: its channels, reset without the
// font, find no presets, which FluidSynth warns of once per channel.
thread_local bool t_returningFont = false;

void fluidLog(int level, const char* message, void*) {
    if (t_returningFont && level == FLUID_WARN) return;
    // FLUID_PANIC and FLUID_ERR, the two lowest levels, are tagged as errors; warnings pass
    // through untagged.
    mrc_log("fluidsynth%s: %s", level <= FLUID_ERR ? " error" : "", message);
}

// A synthesizer's settings at the mixer's rate, without what the renderers do not use.
fluid_settings_t* newSettings(uint32_t rate) {
    // Chorus is switched off, and the threadsafe API is off because callers serialize access to
    // the synth themselves.
    fluid_settings_t* settings = new_fluid_settings();
    if (!settings) return nullptr;
    fluid_settings_setnum(settings, "synth.sample-rate", rate);
    fluid_settings_setint(settings, "synth.lock-memory", 0);
    fluid_settings_setint(settings, "synth.threadsafe-api", 0);  // the mixer lock guards it
    fluid_settings_setint(settings, "synth.chorus.active", 0);
    return settings;
}

// Loading a SoundFont takes longer than anything else at start-up (a game opens several players),
// so each file is loaded once per process, into a synthesizer of its own that keeps it, and lent
// to every renderer's synthesizer. Playing touches the font's samples (their use counts), so the
// borrowers do everything under the mixer lock. Null, with a log line, when it cannot be loaded.
fluid_sfont_t* sharedSoundFont(const std::string& path, uint32_t rate) {
    // Holders are never freed, so a lent font stays valid for any renderer that outlives the
    // others.
    struct Holder {
        fluid_settings_t* settings;
        fluid_synth_t* synth;
        fluid_sfont_t* font;
    };
    static std::mutex loadMutex;
    static auto& loaded = *new std::map<std::string, Holder>;  // for the process's lifetime
    std::lock_guard lock(loadMutex);
    // Only the first load of a path uses `rate`; a failed load is not cached, so the next call
    // tries the file again.
    if (auto it = loaded.find(path); it != loaded.end()) return it->second.font;
    Holder h{newSettings(rate), nullptr, nullptr};
    if (h.settings) h.synth = new_fluid_synth(h.settings);
    int id = h.synth ? fluid_synth_sfload(h.synth, path.c_str(), 0) : FLUID_FAILED;
    if (id != FLUID_FAILED) h.font = fluid_synth_get_sfont_by_id(h.synth, id);
    if (!h.font) {
        mrc_log("MediaGraph: cannot load the SoundFont \"%s\"", path.c_str());
        if (h.synth) delete_fluid_synth(h.synth);
        if (h.settings) delete_fluid_settings(h.settings);
        return nullptr;
    }
    mrc_debug("MediaGraph: SoundFont \"%s\" loaded", path.c_str());
    loaded.emplace(path, h);
    return h.font;
}

// A sequencer of our own over a FluidSynth synthesizer, stepped by the frames it renders: the
// timing is exact and repeatable, and seeking is a reset plus a replay of the channel settings.
class MidiRenderer final : public Renderer {
public:
    static std::unique_ptr<MidiRenderer> create(MidiSong song, uint32_t rate) {
        static std::once_flag quietLogs;
        // Installed once per process; info and debug messages get no function and are dropped.
        std::call_once(quietLogs, [] {
            fluid_set_log_function(FLUID_PANIC, fluidLog, nullptr);
            fluid_set_log_function(FLUID_ERR, fluidLog, nullptr);
            fluid_set_log_function(FLUID_WARN, fluidLog, nullptr);
            fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
            fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
        });
        std::string path = MediaGraph::soundFontPath();
        if (path.empty()) {
            mrc_log("MediaGraph: no General MIDI SoundFont installed");
            return nullptr;
        }
        fluid_sfont_t* font = sharedSoundFont(path, rate);
        if (!font) return nullptr;
        std::unique_ptr<MidiRenderer> r(new MidiRenderer(std::move(song), rate));
        // On any failure from here the unique_ptr frees what was made so far; m_font is still
        // null, so the destructor does not try to return a font it never borrowed.
        r->m_settings = newSettings(rate);
        if (!r->m_settings) return nullptr;
        r->m_synth = new_fluid_synth(r->m_settings);
        if (!r->m_synth) return nullptr;
        bool lent;
        {
            std::lock_guard lock(mixer().mutex());
            // Lending touches the shared font, which other renderers may be playing, hence the
            // mixer lock.
            lent = fluid_synth_add_sfont(r->m_synth, font) != FLUID_FAILED;
        }
        if (!lent) return nullptr;
        r->m_font = font;
        return r;
    }

    // Without the mixer lock held: the synthesizer lets go of the shared font's samples under it.
    ~MidiRenderer() override {
        if (m_synth) {
            std::lock_guard lock(mixer().mutex());
            if (m_font) {
                // Set only around the removal, so FluidSynth warnings at any other time still
                // reach the log.
                t_returningFont = true;
                fluid_synth_remove_sfont(m_synth, m_font);
                t_returningFont = false;
            }
            delete_fluid_synth(m_synth);
        }
        if (m_settings) delete_fluid_settings(m_settings);
    }

    // MIDI durations are kept in microseconds; ten media units make one microsecond.
    int64_t duration() const override { return int64_t(m_song.durationMicros) * 10; }
    int64_t position() const override { return toUnits(m_frame, m_rate); }

    void seek(int64_t units) override {
        m_frame = toFrames(units, m_rate);
        // After the reset the channel settings are rebuilt by replaying every earlier event except
        // note-off, note-on and key pressure, so programs, controllers and pitch bends come back
        // with no note sounding. Events at exactly the target frame are left for render, which
        // dispatches with <=.
        fluid_synth_system_reset(m_synth);
        m_next = 0;
        for (; m_next < m_frames.size() && m_frames[m_next] < m_frame; ++m_next) {
            uint8_t kind = m_song.events[m_next].status & 0xF0;
            if (kind != 0x80 && kind != 0x90 && kind != 0xA0) dispatch(m_song.events[m_next]);
        }
    }

    bool render(int32_t* acc, uint32_t frames, int32_t gain, int64_t stop) override {
        const int64_t end = toFrames(stop, m_rate);
        int16_t buffer[kMixChunkFrames * 2];
        uint32_t made = 0;
        while (made < frames) {
            uint32_t n = std::min(frames - made, kMixChunkFrames);
            // Every event due at the current frame is sent before its audio is written; the chunk
            // is then cut short at the next event's frame, so each event lands on its exact frame
            // (at 44100 Hz, an event at 500000 µs falls on frame 22050).
            if (m_frame <= end) {
                while (m_next < m_frames.size() && m_frames[m_next] <= m_frame)
                    dispatch(m_song.events[m_next++]);
            }
            if (m_frame < end) {
                int64_t until = end;
                if (m_next < m_frames.size()) until = std::min(until, m_frames[m_next]);
                n = uint32_t(std::min<int64_t>(n, until - m_frame));
            } else if (fluid_synth_get_active_voice_count(m_synth) == 0) {
                break;  // the end reached and the last notes have died away
            }
            // Left and right are written interleaved into one buffer (offsets 0 and 1, stride 2),
            // matching the stereo layout of acc.
            fluid_synth_write_s16(m_synth, int(n), buffer, 0, 2, buffer, 1, 2);
            mixScaled(buffer, gain, acc + 2 * made, n);
            made += n;
            if (m_frame < end) m_frame += n;
        }
        // Reports completion as soon as the end frame is reached, even while the tail is still
        // being mixed.
        return m_frame >= end;
    }

    void silence() override { fluid_synth_all_sounds_off(m_synth, -1); }

private:
    MidiRenderer(MidiSong song, uint32_t rate) : m_song(std::move(song)), m_rate(rate) {
        m_frames.reserve(m_song.events.size());
        // Event times in microseconds become frame indices at the renderer's rate, truncated.
        for (const MidiEvent& e : m_song.events)
            m_frames.push_back(int64_t(e.micros) * rate / 1000000);
    }

    void dispatch(const MidiEvent& e) {
        int channel = e.status & 0x0F;
        switch (e.status & 0xF0) {
        case 0x80: fluid_synth_noteoff(m_synth, channel, e.data1); break;
        case 0x90:
            // A note-on with velocity 0 is a note-off under the MIDI convention.
            if (e.data2) fluid_synth_noteon(m_synth, channel, e.data1, e.data2);
            else fluid_synth_noteoff(m_synth, channel, e.data1);
            break;
        case 0xA0: fluid_synth_key_pressure(m_synth, channel, e.data1, e.data2); break;
        case 0xB0: fluid_synth_cc(m_synth, channel, e.data1, e.data2); break;
        case 0xC0: fluid_synth_program_change(m_synth, channel, e.data1); break;
        case 0xD0: fluid_synth_channel_pressure(m_synth, channel, e.data1); break;
        // Pitch bend is 14 bits: data2 holds the high seven bits, so data1 = 0 with data2 = 64
        // gives 8192, the centre. Statuses 0xF0 and above are ignored.
        case 0xE0: fluid_synth_pitch_bend(m_synth, channel, e.data2 << 7 | e.data1); break;
        }
    }

    MidiSong m_song;
    std::vector<int64_t> m_frames;  // each event's frame
    uint32_t m_rate;
    fluid_settings_t* m_settings = nullptr;
    fluid_synth_t* m_synth = nullptr;
    fluid_sfont_t* m_font = nullptr;  // shared, lent while the synthesizer lives
    int64_t m_frame = 0;
    std::size_t m_next = 0;
};

std::string lowerExtension(const std::string& path) {
    std::size_t slash = path.find_last_of("/\\");
    std::size_t dot = path.rfind('.');
    // A dot that comes before the last slash belongs to a directory, so "a.b/song" has no
    // extension; "Song.MID" gives "mid".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string ext = path.substr(dot + 1);
    for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

bool readFile(const std::string& path, std::vector<uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // An empty file still succeeds, with no bytes.
    return !in.bad();
}

int32_t gainOfVolume(int32_t level) {
    if (level <= kMediaVolumeSilent) return 0;
    // The level is in hundredths of a decibel: gain = unity × 10^(level/2000), so -2000 gives a
    // tenth of unity gain and -6000 a thousandth.
    return int32_t(std::lround(kUnityGain * std::pow(10.0, level / 2000.0)));
}

constexpr std::size_t kEventCapacity = 16;

}  // namespace

struct MediaGraph::Impl final : MixSource {
    // Under the mixer lock.
    std::unique_ptr<Renderer> renderer;
    GraphState state = GraphState::Stopped;
    // The stop position in media units, set to the full duration when the graph is attached and
    // changed only by setPositions.
    int64_t stop = 0;
    int32_t volume = kMediaVolumeFull;
    int32_t gain = kUnityGain;
    // Makes sure completion is posted once per run; run and setPositions clear it.
    bool completeSent = false;

    // Under eventMutex.
    std::mutex eventMutex;
    std::condition_variable eventReady;
    GraphEvent events[kEventCapacity];
    std::size_t firstEvent = 0;
    std::size_t eventCount = 0;
    bool aborted = false;

    void mixInto(int32_t* acc, uint32_t frames) override {
        // Paused and Stopped graphs add nothing, and the renderer's position stays where it is.
        if (state != GraphState::Running) return;
        if (renderer->render(acc, frames, gain, stop) && !completeSent) {
            completeSent = true;
            post(GraphEvent{kGraphEventComplete, 0, 0});
        }
    }

    // Runs `op` under the mixer lock once the graph is built; false before.
    template <class Op>
    bool locked(Op op);

    // Under eventMutex.
    GraphWait take(GraphEvent& e) {
        // An abort wins over any queued event; an empty ring reports Timeout.
        if (aborted) return GraphWait::Aborted;
        if (eventCount == 0) return GraphWait::Timeout;
        e = events[firstEvent];
        firstEvent = (firstEvent + 1) % kEventCapacity;
        --eventCount;
        return GraphWait::Event;
    }

    void post(const GraphEvent& e) {
        {
            std::lock_guard lock(eventMutex);
            // With 16 events queued and firstEvent at 3, the oldest is dropped (firstEvent 4,
            // count 15), and the new event goes into slot (4 + 15) % 16 = 3, the slot just freed.
            if (eventCount == kEventCapacity) {  // nobody reads: the oldest goes
                firstEvent = (firstEvent + 1) % kEventCapacity;
                --eventCount;
            }
            events[(firstEvent + eventCount++) % kEventCapacity] = e;
        }
        eventReady.notify_one();
    }
};

MediaGraph::MediaGraph() : m(std::make_unique<Impl>()) {}

MediaGraph::~MediaGraph() {
    // The renderer is moved out under the mixer lock and destroyed after the lock is released,
    // because a MIDI renderer's destructor takes that same non-recursive lock itself.
    std::unique_ptr<Renderer> renderer;
    {
        std::lock_guard lock(mixer().mutex());
        mixer().remove(m.get());
        renderer = std::move(m->renderer);
    }
}

void MediaGraph::setSoundFontPath(const std::string& path) {
    std::lock_guard lock(g_soundFontMutex);
    g_soundFont = path;
}

bool MediaGraph::renderFile(const std::string& path) {
    {
        std::lock_guard lock(mixer().mutex());
        // An early check so a second build fails before any file work; the decisive check comes
        // again at attach time.
        if (m->renderer) {
            mrc_log("MediaGraph: a graph is already built (\"%s\")", path.c_str());
            return false;
        }
    }
    std::string ext = lowerExtension(path);
    bool midi = ext == "mid" || ext == "midi" || ext == "rmi";
    if (!midi && ext != "amr") {
        mrc_log("MediaGraph: no renderer for \"%s\"", path.c_str());
        return false;
    }
    std::vector<uint8_t> bytes;
    if (!readFile(path, bytes)) {
        mrc_log("MediaGraph: cannot read \"%s\"", path.c_str());
        return false;
    }
    uint32_t rate;
    {
        std::lock_guard lock(mixer().mutex());
        // The renderer is built for this rate, and the rate is checked again before the renderer
        // is attached.
        rate = mixer().rate();
    }
    std::unique_ptr<Renderer> renderer;
    std::string error;
    if (midi) {
        MidiSong song;
        if (parseMidiFile(bytes.data(), bytes.size(), song, error))
            renderer = MidiRenderer::create(std::move(song), rate);
    } else {
        std::vector<int16_t> pcm;
        if (decodeAmrFile(bytes.data(), bytes.size(), pcm, error))
            renderer = std::make_unique<PcmRenderer>(std::move(pcm), kAmrSampleRate);
    }
    if (!renderer) {
        // Only parse and decode errors are logged here; MidiRenderer::create logs its own
        // failures.
        if (!error.empty()) mrc_log("MediaGraph: \"%s\": %s", path.c_str(), error.c_str());
        return false;
    }
    std::lock_guard lock(mixer().mutex());
    // Attaching a renderer built for an old rate, or replacing another graph's renderer, is
    // refused, and the new renderer is destroyed after the lock is released.
    if (m->renderer || mixer().rate() != rate) {  // raced with another build or a restart
        mrc_log("MediaGraph: \"%s\" not attached: the graph or the output changed meanwhile",
                path.c_str());
        return false;
    }
    m->stop = renderer->duration();
    m->renderer = std::move(renderer);
    mixer().add(m.get());
    return true;
}

template <class Op>
bool MediaGraph::Impl::locked(Op op) {
    std::lock_guard lock(mixer().mutex());
    if (!renderer) return false;
    op();
    return true;
}

bool MediaGraph::run() {
    return m->locked([this] {
        // Calling run while already Running leaves completeSent set, so a finished graph posts
        // completion again only after a pause, a stop or setPositions.
        if (m->state != GraphState::Running) m->completeSent = false;
        m->state = GraphState::Running;
    });
}

bool MediaGraph::pause() {
    return m->locked([this] { m->state = GraphState::Paused; });
}

bool MediaGraph::stop() {
    return m->locked([this] {
        // Stopping silences sounding notes but does not rewind; a later run continues from the
        // same position.
        if (m->state != GraphState::Stopped) m->renderer->silence();
        m->state = GraphState::Stopped;
    });
}

GraphState MediaGraph::state() const {
    std::lock_guard lock(mixer().mutex());
    return m->state;
}

GraphWait MediaGraph::waitEvent(GraphEvent& event, uint32_t timeoutMs) {
    auto ready = [this] { return m->eventCount > 0 || m->aborted; };
    {
        std::lock_guard lock(m->eventMutex);
        // A timeout of 0 only polls. A ready event or an abort is taken without blocking.
        if (ready() || timeoutMs == 0) return m->take(event);
    }
    BlockingRegion blocking;  // entered and left without the event lock held
    std::unique_lock lock(m->eventMutex);
    if (timeoutMs == kInfinite) m->eventReady.wait(lock, ready);
    else m->eventReady.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready);
    // After a timed-out wait the ring is still empty, so take reports Timeout unless an abort
    // arrived.
    return m->take(event);
}

void MediaGraph::abortEventWaits(bool abort) {
    {
        std::lock_guard lock(m->eventMutex);
        // While set, every wait returns Aborted even when events are queued; passing false allows
        // waiting again.
        m->aborted = abort;
    }
    m->eventReady.notify_all();
}

bool MediaGraph::duration(int64_t& units) const {
    return m->locked([&] { units = m->renderer->duration(); });
}

bool MediaGraph::currentPosition(int64_t& units) const {
    // Clamped to the stop position, so a PCM position read after the end never reports beyond it.
    return m->locked([&] { units = std::min(m->renderer->position(), m->stop); });
}

bool MediaGraph::stopPosition(int64_t& units) const {
    return m->locked([&] { units = m->stop; });
}

bool MediaGraph::setPositions(int64_t current, int64_t stop) {
    bool valid = false;
    bool built = m->locked([&] {
        // Rejects a negative start, a start past the stop, or a stop past the duration, leaving
        // everything unchanged; success re-arms completion for the new stop.
        if (current < 0 || current > stop || stop > m->renderer->duration()) return;
        m->renderer->seek(current);
        m->stop = stop;
        m->completeSent = false;
        valid = true;
    });
    return built && valid;
}

bool MediaGraph::volume(int32_t& level) const {
    return m->locked([&] { level = m->volume; });
}

bool MediaGraph::setVolume(int32_t level) {
    // The range is checked and the gain computed before the lock is taken, so an out-of-range
    // level fails even before a graph is built.
    if (level < kMediaVolumeSilent || level > kMediaVolumeFull) return false;
    int32_t gain = gainOfVolume(level);
    return m->locked([&] {
        m->volume = level;
        m->gain = gain;
    });
}

}  // namespace host
