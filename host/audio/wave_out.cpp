/*
 * Implements the wave-out device on the mixer: each open makes a Stream that the mixer calls as a
 * source, playing its queue of headers and moving finished ones to a done list. All stream and
 * driver state is guarded by the mixer lock. Each message (open, done, close) is counted and its
 * stream put on the driver's scheduled list, and one callback thread takes streams off that list
 * and calls their callbacks with the lock released, so callbacks may call back into this API.
 * Calls that must wait for delivery compare message counters through awaitDelivery, and return at
 * once on the callback thread, where waiting could never end.
 */
#include "host/audio/wave_out.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <thread>
#include <vector>

#include "host/audio/mixer.h"
#include "host/audio/wave_out_driver.h"
#include "host/core/log.h"
#include "host/core/sync.h"

namespace host {
namespace {

constexpr uint32_t kMaxSpeed = 0x100000;  // 16x; the callers clamp far below

// Set only on the callback thread; close, reset and settle check it, since only that thread
// delivers messages.
thread_local bool t_callbackThread = false;

// One open stream. All of it is guarded by the mixer lock. The play queue and the list of buffers
// awaiting their done message are both linked through WaveHeader::next: a header is in one of them
// at a time, and keeps kWaveHeaderInQueue until its message goes out, so its owner cannot queue
// it again in between.
struct Stream final : MixSource {
    WaveOutHandle handle = 0;
    WaveFormat format;
    PcmLayout layout = PcmLayout::S16Stereo;
    uint32_t blockAlign = 4;
    WaveOutCallback callback = nullptr;
    uintptr_t instance = 0;

    uint32_t speed = 0x10000;
    bool paused = false;

    WaveHeader* head = nullptr;  // play queue
    WaveHeader* tail = nullptr;
    // The header being played. Inside a loop it runs ahead of head, because played loop buffers
    // stay queued for the next pass.
    WaveHeader* current = nullptr;
    uint64_t pos = 0;  // 32.32 frames into current
    // The loop's first buffer, the passes left, and the frames played in the current pass.
    WaveHeader* loopStart = nullptr;
    uint32_t loopsLeft = 0;
    uint64_t loopPassFrames = 0;
    uint64_t playedFrames = 0;  // frames of buffers finished since open or reset

    WaveHeader* doneHead = nullptr;  // awaiting their done message
    WaveHeader* doneTail = nullptr;
    bool openPending = false;
    bool closePending = false;
    bool closeDelivered = false;
    // On the driver's scheduled list.
    bool scheduled = false;
    // The callback thread is inside deliver for this stream.
    bool delivering = false;
    // Closed from a callback: the callback thread frees the stream after delivering its close
    // message.
    bool freeWhenDelivered = false;
    Stream* nextScheduled = nullptr;

    // A trailing partial frame is dropped: 10 bytes with blockAlign 4 give 2 frames.
    uint32_t frameCount(const WaveHeader* h) const { return h->bufferLength / blockAlign; }
    // The frames data holds; a frame that its silent tail cuts plays as silence.
    uint32_t heldFrames(const WaveHeader* h) const {
        // Example: bufferLength 4000, silentLength 1002, blockAlign 4 give 749 held frames of
        // 1000; frame 749 is partly silent and is skipped as silence.
        return (h->bufferLength - std::min(h->silentLength, h->bufferLength)) / blockAlign;
    }
    void mixInto(int32_t* acc, uint32_t frames) override;
    void enter(WaveHeader* h);
    void finishCurrent();
    void returnHead();
    void returnAll();
    // Per-stream counters, so reset waits only for this stream's messages.
    uint64_t messagesQueued = 0;
    uint64_t messagesDelivered = 0;
};

struct Driver {
    std::condition_variable wake;       // work for the callback thread
    std::condition_variable delivered;  // a batch of messages went out
    std::thread thread;
    bool running = false;
    bool quit = false;
    uint64_t messagesQueued = 0;
    uint64_t messagesDelivered = 0;
    Stream* scheduledHead = nullptr;
    Stream* scheduledTail = nullptr;
    std::vector<Stream*> streams;
    // Starts at 1 and skips 0 on wrap.
    WaveOutHandle nextHandle = 1;
};

Driver& driver() {
    // Never deleted, so stop and the callback thread may still reach it late in shutdown.
    static Driver* instance = new Driver;
    return *instance;
}

// Counts one more message for the stream and makes sure the callback thread will look at it.
void schedule(Stream* s) {
    Driver& d = driver();
    ++s->messagesQueued;
    ++d.messagesQueued;
    // deliver loops until the stream's lists are empty, so it finds new messages without the
    // stream being queued again.
    if (s->scheduled || s->delivering) return;  // a running delivery picks new messages up
    s->scheduled = true;
    s->nextScheduled = nullptr;
    if (d.scheduledTail) d.scheduledTail->nextScheduled = s;
    else d.scheduledHead = s;
    d.scheduledTail = s;
    d.wake.notify_one();
}

void Stream::enter(WaveHeader* h) {
    // Only a begin-loop buffer met outside a loop starts one; loops 0 plays it once, like 1.
    if ((h->flags & kWaveHeaderBeginLoop) && !loopStart) {
        loopStart = h;
        loopsLeft = std::max<uint32_t>(h->loops, 1);
        loopPassFrames = 0;
    }
}

// Moves the head to the end of the done list, keeping queue order; kWaveHeaderInQueue stays set
// until the message goes out.
void Stream::returnHead() {
    WaveHeader* h = head;
    head = h->next;
    if (!head) tail = nullptr;
    h->next = nullptr;
    if (doneTail) doneTail->next = h;
    else doneHead = h;
    doneTail = h;
    schedule(this);
}

void Stream::returnAll() {
    while (head) returnHead();
    // Everything queued, loop buffers included, is returned; position and loop state are cleared.
    current = nullptr;
    loopStart = nullptr;
    pos = 0;
}

void Stream::finishCurrent() {
    WaveHeader* h = current;
    uint32_t n = frameCount(h);
    // The overshoot is kept: a pos of 1000.5 frames in a 1000-frame buffer starts the next buffer
    // at 0.5, so the resampling phase carries across buffers.
    pos -= uint64_t(n) << 32;
    playedFrames += n;
    loopPassFrames += n;
    // Read before returnHead clears h->next.
    WaveHeader* following = h->next;
    if ((h->flags & kWaveHeaderEndLoop) && loopStart) {
        // A pass that plays no frame would spin here for ever: end such a loop at once.
        if (--loopsLeft > 0 && loopPassFrames > 0) {
            current = loopStart;
            loopPassFrames = 0;
            return;
        }
        while (head != h) returnHead();
        returnHead();
        loopStart = nullptr;
    } else if (!loopStart) {
        returnHead();
    }
    current = following;
    if (current) enter(current);
    else pos = 0;
}

void Stream::mixInto(int32_t* acc, uint32_t frames) {
    // Adds nothing while paused or with an empty queue.
    if (paused || !current) return;
    // Recomputed each chunk, so a new speed or mixer rate applies from the next chunk.
    const uint64_t step = resampleStep(format.samplesPerSec, mixer().rate(), speed);
    uint32_t made = 0;
    while (made < frames && current) {
        const uint32_t n = frameCount(current), held = heldFrames(current);
        // Held frames are mixed from data and the silent rest is skipped; if pos is still inside
        // the buffer the chunk is full, otherwise the buffer is finished and the next fills the
        // same chunk. A zero-frame buffer is finished at once.
        if ((pos >> 32) < held)
            made += mixPcm(current->data, held, layout, pos, step, kUnityGain, acc + 2 * made, frames - made);
        if ((pos >> 32) >= held) made += skipPcm(n, pos, step, frames - made);
        if ((pos >> 32) < n) break;
        finishCurrent();
    }
}

// Sends the stream's messages in order (open, done, close), each with the lock released.
void deliver(Stream* s, std::unique_lock<std::mutex>& lock) {
    // Order: open first, then each done in queue order, then close.
    for (;;) {
        uint32_t message;
        WaveHeader* h = nullptr;
        if (s->openPending) {
            s->openPending = false;
            message = kWaveOutOpenMessage;
        } else if (s->doneHead) {
            h = s->doneHead;
            s->doneHead = h->next;
            if (!s->doneHead) s->doneTail = nullptr;
            h->next = nullptr;
            // The flags change before the callback, so the callback may write the header again.
            h->flags = (h->flags & ~kWaveHeaderInQueue) | kWaveHeaderDone;
            message = kWaveOutDoneMessage;
        } else if (s->closePending) {
            s->closePending = false;
            message = kWaveOutCloseMessage;
        } else {
            return;
        }
        // Copied under the lock; the call itself runs unlocked so the callback may reenter.
        WaveOutCallback callback = s->callback;
        lock.unlock();
        if (callback) callback(s->handle, message, s->instance, reinterpret_cast<uintptr_t>(h), 0);
        lock.lock();
        ++s->messagesDelivered;
        ++driver().messagesDelivered;
        if (message == kWaveOutCloseMessage) s->closeDelivered = true;
        driver().delivered.notify_all();
        // Nothing follows a close; returning lets the stream be freed.
        if (s->closeDelivered) return;
    }
}

void callbackThreadMain() {
    t_callbackThread = true;
    Driver& d = driver();
    std::unique_lock lock(mixer().mutex());
    for (;;) {
        // The lock is held except during callbacks and while waiting here.
        d.wake.wait(lock, [&] { return d.scheduledHead || d.quit; });
        Stream* s = d.scheduledHead;
        // quit is acted on only once the scheduled list is empty, so pending messages are drained
        // first.
        if (!s) break;
        d.scheduledHead = s->nextScheduled;
        if (!d.scheduledHead) d.scheduledTail = nullptr;
        s->scheduled = false;
        s->delivering = true;
        deliver(s, lock);
        s->delivering = false;
        // Read while still locked; the stream is deleted here only when its close came from a
        // callback on this thread.
        bool free = s->closeDelivered && s->freeWhenDelivered;
        d.delivered.notify_all();  // closers wait for `delivering` to fall
        if (free) delete s;
    }
}

// Waits on the delivery condition with the lock released around the blocking hooks: they may
// wait for the collector, which must not find the mixer locked.
template <class Done>
void awaitDelivery(std::unique_lock<std::mutex>& lock, Done done) {
    // The condition is checked first, so nothing is unlocked when it already holds; afterwards the
    // caller's lock is retaken and state may have changed meanwhile.
    if (done()) return;
    lock.unlock();
    {
        BlockingRegion blocking;
        std::unique_lock inner(mixer().mutex());
        driver().delivered.wait(inner, done);
    }
    lock.lock();
}

Stream* find(WaveOutHandle handle) {
    Driver& d = driver();
    // Handle 0 is never a stream.
    if (handle == 0) return nullptr;
    for (Stream* s : d.streams)
        if (s->handle == handle) return s;
    return nullptr;
}

bool formatPlayable(const WaveFormat& f) {
    // blockAlign must match exactly, e.g. 4 for 16-bit stereo; rates from 1000 to 192000 Hz.
    return f.formatTag == kWaveFormatPcm && (f.channels == 1 || f.channels == 2) &&
           (f.bitsPerSample == 8 || f.bitsPerSample == 16) && f.samplesPerSec >= 1000 &&
           f.samplesPerSec <= 192000 && f.blockAlign == f.channels * f.bitsPerSample / 8;
}

PcmLayout layoutOf(const WaveFormat& f) {
    if (f.bitsPerSample == 8) return f.channels == 2 ? PcmLayout::U8Stereo : PcmLayout::U8Mono;
    return f.channels == 2 ? PcmLayout::S16Stereo : PcmLayout::S16Mono;
}

// Detaches a stream whose queue is empty and has its close message sent; frees it once delivered.
void closeStream(Stream* s, std::unique_lock<std::mutex>& lock) {
    Driver& d = driver();
    // Detached from lookup and mixing first, so nothing finds or plays it while its close is
    // pending.
    d.streams.erase(std::remove(d.streams.begin(), d.streams.end(), s), d.streams.end());
    mixer().remove(s);
    s->closePending = true;
    schedule(s);
    // Waiting here would block the only thread that delivers, so freeing is left to
    // callbackThreadMain.
    if (t_callbackThread) {
        s->freeWhenDelivered = true;
        return;
    }
    // Waits for the close and for the callback thread to leave deliver, so the delete cannot race
    // it.
    awaitDelivery(lock, [s] { return s->closeDelivered && !s->delivering; });
    delete s;
}

// Runs `op` on the stream under the lock, or answers InvalidHandle.
template <class Op>
WaveResult withStream(WaveOutHandle handle, Op op) {
    std::lock_guard lock(mixer().mutex());
    Stream* s = find(handle);
    if (!s) return WaveResult::InvalidHandle;
    return op(*s);
}

// The volume word belongs to the device: any open stream, or the device itself, reaches it.
WaveResult volumeTarget(WaveOutHandle stream) {
    // The device handle counts only while the audio system runs.
    if (stream == kWaveOutDevice0) return driver().running ? WaveResult::Ok : WaveResult::BadDevice;
    return find(stream) ? WaveResult::Ok : WaveResult::InvalidHandle;
}

}  // namespace

bool onAudioCallbackThread() { return t_callbackThread; }

void waveOutDriverStart() {
    Driver& d = driver();
    std::lock_guard lock(mixer().mutex());
    // A second start does nothing.
    if (d.running) return;
    d.quit = false;
    d.running = true;
    d.thread = std::thread(callbackThreadMain);
}

void waveOutDriverStop() {
    Driver& d = driver();
    std::unique_lock lock(mixer().mutex());
    if (!d.running) return;
    d.running = false;
    if (!d.streams.empty())
        mrc_log("audio: closing %zu wave-out stream(s) left open", d.streams.size());
    // Streams left open are emptied and closed; closeStream erases each from the list, so the loop
    // ends.
    while (!d.streams.empty()) {
        Stream* s = d.streams.front();
        s->returnAll();
        closeStream(s, lock);
    }
    // Only the messages queued so far; then quit lets the thread leave once the list is empty.
    uint64_t target = d.messagesQueued;
    awaitDelivery(lock, [&d, target] { return d.messagesDelivered >= target; });
    d.quit = true;
    d.wake.notify_one();
    // Unlocked before join, since the thread needs the lock to finish.
    lock.unlock();
    d.thread.join();
}

void waveOutDriverSettle() {
    if (t_callbackThread) return;
    Driver& d = driver();
    std::unique_lock lock(mixer().mutex());
    if (!d.running) return;
    // Waits for the messages queued before the call, not for later ones.
    const uint64_t target = d.messagesQueued;
    awaitDelivery(lock, [&d, target] { return d.messagesDelivered >= target; });
}

uint32_t waveOutDeviceCount() {
    std::lock_guard lock(mixer().mutex());
    return driver().running ? 1 : 0;
}

WaveResult waveOutCaps(uint32_t deviceId, WaveOutCaps* caps) {
    if (!caps) return WaveResult::InvalidParam;
    // Counts the device with its own locking, before the caps are filled.
    if (deviceId != 0 || waveOutDeviceCount() == 0) return WaveResult::BadDevice;
    *caps = WaveOutCaps{};
    std::snprintf(caps->name, sizeof caps->name, "%s", "Mixer");
    caps->channels = 2;
    caps->support = kWaveCapsPlaybackRate | kWaveCapsVolume | kWaveCapsSampleAccurate;
    return WaveResult::Ok;
}

WaveResult waveOutOpen(WaveOutHandle* stream, uint32_t deviceId, const WaveFormat& format,
                       WaveOutCallback callback, uintptr_t instance) {
    if (!stream) return WaveResult::InvalidParam;
    *stream = 0;
    // Checked before locking, with a log line describing the rejected format.
    if (!formatPlayable(format)) {
        mrc_log("waveOutOpen: unsupported format (tag %u, %u channels, %u Hz, %u bits, block %u)",
                format.formatTag, format.channels, format.samplesPerSec, format.bitsPerSample,
                format.blockAlign);
        return WaveResult::BadFormat;
    }
    Driver& d = driver();
    std::lock_guard lock(mixer().mutex());
    if (deviceId != 0 || !d.running) return WaveResult::BadDevice;
    auto* s = new Stream;
    s->handle = d.nextHandle++;
    // A wrapped counter skips 0, which is never a stream.
    if (d.nextHandle == 0) d.nextHandle = 1;
    s->format = format;
    s->layout = layoutOf(format);
    s->blockAlign = format.blockAlign;
    s->callback = callback;
    s->instance = instance;
    // The open message is delivered later by the callback thread, like every other.
    s->openPending = true;
    d.streams.push_back(s);
    mixer().add(s);
    schedule(s);
    *stream = s->handle;
    return WaveResult::Ok;
}

WaveResult waveOutClose(WaveOutHandle stream) {
    std::unique_lock lock(mixer().mutex());
    Stream* s = find(stream);
    if (!s) return WaveResult::InvalidHandle;
    // Only buffers still in the play queue block close; buffers awaiting their done message get it
    // before the close message.
    if (s->head) return WaveResult::StillPlaying;
    closeStream(s, lock);
    return WaveResult::Ok;
}

WaveResult waveOutPrepareHeader(WaveOutHandle stream, WaveHeader* header) {
    return withStream(stream, [header](Stream&) {
        // Data may be null only for a zero-length buffer.
        if (!header || (!header->data && header->bufferLength)) return WaveResult::InvalidParam;
        if (header->flags & kWaveHeaderInQueue) return WaveResult::StillPlaying;
        header->flags |= kWaveHeaderPrepared;
        return WaveResult::Ok;
    });
}

WaveResult waveOutUnprepareHeader(WaveOutHandle stream, WaveHeader* header) {
    return withStream(stream, [header](Stream&) {
        if (!header) return WaveResult::InvalidParam;
        if (header->flags & kWaveHeaderInQueue) return WaveResult::StillPlaying;
        header->flags &= ~kWaveHeaderPrepared;
        return WaveResult::Ok;
    });
}

WaveResult waveOutWrite(WaveOutHandle stream, WaveHeader* header) {
    return withStream(stream, [header](Stream& s) {
        if (!header || (!header->data && header->bufferLength)) return WaveResult::InvalidParam;
        if (!(header->flags & kWaveHeaderPrepared)) return WaveResult::Unprepared;
        if (header->flags & kWaveHeaderInQueue) return WaveResult::StillPlaying;
        // Done is cleared and InQueue set, so a second write of the same header fails until its
        // done message goes out.
        header->flags = (header->flags & ~kWaveHeaderDone) | kWaveHeaderInQueue;
        header->next = nullptr;
        if (s.tail) s.tail->next = header;
        else s.head = header;
        s.tail = header;
        // An idle stream starts on this header at position 0, which may begin a loop.
        if (!s.current) {
            s.current = header;
            s.pos = 0;
            s.enter(header);
        }
        return WaveResult::Ok;
    });
}

WaveResult waveOutReset(WaveOutHandle stream) {
    std::unique_lock lock(mixer().mutex());
    Stream* s = find(stream);
    if (!s) return WaveResult::InvalidHandle;
    s->returnAll();
    // The position restarts at 0 along with the queue.
    s->playedFrames = 0;
    if (!t_callbackThread) {
        // Only the messages queued so far: callbacks that write again must not keep us here.
        // The stream may be closed by a callback meanwhile, so it is looked up again each time.
        WaveOutHandle handle = s->handle;
        uint64_t target = s->messagesQueued;
        awaitDelivery(lock, [handle, target] {
            Stream* again = find(handle);
            return !again || again->messagesDelivered >= target;
        });
    }
    return WaveResult::Ok;
}

WaveResult waveOutPause(WaveOutHandle stream) {
    return withStream(stream, [](Stream& s) {
        s.paused = true;
        return WaveResult::Ok;
    });
}

WaveResult waveOutRestart(WaveOutHandle stream) {
    return withStream(stream, [](Stream& s) {
        s.paused = false;
        return WaveResult::Ok;
    });
}

WaveResult waveOutPosition(WaveOutHandle stream, WaveTime* time) {
    if (!time) return WaveResult::InvalidParam;
    return withStream(stream, [time](Stream& s) {
        uint64_t frames = s.playedFrames;
        // Frames of finished buffers, loop passes included, plus whole frames into the current
        // one, capped at its length.
        if (s.current) frames += std::min<uint64_t>(s.pos >> 32, s.frameCount(s.current));
        uint64_t value = frames;
        switch (time->format) {
        // Example: 22050 frames at 22050 Hz give 1000 ms.
        case WaveTimeFormat::Milliseconds: value = frames * 1000 / s.format.samplesPerSec; break;
        case WaveTimeFormat::Samples: break;
        case WaveTimeFormat::Bytes: value = frames * s.blockAlign; break;
        }
        // Truncated to 32 bits, so long positions wrap.
        time->value = uint32_t(value);
        return WaveResult::Ok;
    });
}

WaveResult waveOutGetVolume(WaveOutHandle stream, uint32_t* volume) {
    if (!volume) return WaveResult::InvalidParam;
    std::lock_guard lock(mixer().mutex());
    WaveResult result = volumeTarget(stream);
    // The same device word whichever handle asks.
    if (result == WaveResult::Ok) *volume = mixer().volume();
    return result;
}

WaveResult waveOutSetVolume(WaveOutHandle stream, uint32_t volume) {
    std::lock_guard lock(mixer().mutex());
    WaveResult result = volumeTarget(stream);
    if (result == WaveResult::Ok) mixer().setVolume(volume);
    return result;
}

WaveResult waveOutGetPlaybackRate(WaveOutHandle stream, uint32_t* rate) {
    if (!rate) return WaveResult::InvalidParam;
    return withStream(stream, [rate](Stream& s) {
        *rate = s.speed;
        return WaveResult::Ok;
    });
}

WaveResult waveOutSetPlaybackRate(WaveOutHandle stream, uint32_t rate) {
    return withStream(stream, [rate](Stream& s) {
        // Rate 0 would give step 0 and stall the stream; above 16x is refused too.
        if (rate == 0 || rate > kMaxSpeed) return WaveResult::InvalidParam;
        s.speed = rate;
        return WaveResult::Ok;
    });
}

void waveOutWaitForCallbacks() {
    // On the callback thread waiting could never end, so it returns at once.
    if (t_callbackThread) return;
    std::unique_lock lock(mixer().mutex());
    Driver& d = driver();
    // Until nothing is left: a callback may itself queue messages (a close from a done).
    awaitDelivery(lock, [&d] { return d.messagesDelivered >= d.messagesQueued; });
}

}  // namespace host
