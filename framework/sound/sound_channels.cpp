/*
 * Plays sounds on numbered channels that are driven by per-channel command rings. Callers queue
 * Prepare, Play, Stop, Pause, Resume and Release commands into commandQueue, and sndUpdate later
 * drains them and drives each channel's media Player. Each channel has kRingSize slots of
 * kCommandInts ints each; queueHead marks the oldest waiting command and queueCount the number
 * waiting. With SOUND_THREADED set, a channel thread calls sndUpdate at ticksPerSecond, and
 * RingLock synchronises both threads on the thread's Runnable. Otherwise the game thread drains
 * the rings itself. Channel state moves between Idle, Prepared, Playing and Paused as commands
 * run.
 */
#include "framework/sound/sound_channels.h"

#include "framework/config/qxlib_config.h"
#include "framework/sound/sound_manager.h"
#include "host/core/clock.h"
#include "host/core/log.h"
#include "platform/media/manager.h"
#include "platform/media/player.h"
#include "runtime/core/runtime_access.h"
#include "runtime/core/synchronized.h"
#include "runtime/io/byte_array_input_stream.h"
#include "runtime/lang/string.h"
#include "runtime/lang/thread.h"

#include <atomic>
#include <optional>

QXLibPlayer::Statics QXLibPlayer::statics;

using mrc::callFailed;
using Player = javax_microedition_media_Player;

namespace {

QXLibPlayer::Statics& S() { return QXLibPlayer::statics; }
bool soundOn() { return QXLibConfig::statics.SOUND_ENABLED != 0; }
bool threaded() { return QXLibConfig::statics.SOUND_THREADED != 0; }
// SOUND_OPTION_45 makes isSoundPlaying judge playback by elapsed ticks against the sound's length
// rather than by the player's state.
bool minimumInterval() { return QXLibConfig::statics.SOUND_OPTION_45 != 0; }

void assertFailed(const char* message) { mrc_log("QXLibPlayer: assertion failed: %s", message); }

Player* channelPlayer(int32_t channel) {
    // Returns null when the players array is missing; channel must already be a valid index into
    // it.
    return isNull(S().players) ? nullptr : mrc::media::playerOf(S().players->elements()[channel]);
}

const char* typeText(int32_t id) {
    static const char* const types[] = {WM_JSound::kWaveType, WM_JSound::kMidiType, WM_JSound::kOggType,
                                        WM_JSound::kOtherType};
    // Maps type ids 0 to 3 to kWaveType, kMidiType, kOggType and kOtherType; any other id falls
    // back to kOtherType.
    return id >= 0 && id < 4 ? types[id] : WM_JSound::kOtherType;
}

// The channel thread reads soundThread while the game thread may end it.
std::atomic_ref<Object*> soundThreadRef() { return std::atomic_ref<Object*>(S().soundThread); }

java_lang_Thread* soundThread() {
    // sndThreadLoop keeps running only while this returns non-null.
    Object* thread = soundThreadRef().load(std::memory_order_acquire);
    return isNull(thread) ? nullptr : static_cast<java_lang_Thread*>(thread);
}

// The rings' lock while the channel thread exists (the thread's Runnable); none otherwise, as
// then only the game thread touches them.
class RingLock {
public:
    RingLock() {
        // Locks only when a channel thread exists and has a Runnable target; the lock is held
        // until the RingLock goes out of scope.
        if (java_lang_Thread* t = soundThread(); t && !isNull(t->target)) m_lock.emplace(t->target);
    }

private:
    std::optional<mrc::Synchronized> m_lock;
};

}  // namespace

void* QXLibPlayer::getInterface(int32_t interfaceId) {
    // Answers the Runnable interface with this object, so it can be passed wherever a Runnable is
    // expected.
    if (interfaceId == mrc::kClass_java_lang_Runnable) return static_cast<java_lang_Runnable*>(this);
    return Object::getInterface(interfaceId);
}

void QXLibPlayer::sndThreadLoop() {
    while (soundThread()) {
        sndUpdate();
        int32_t rate = S().ticksPerSecond;
        // Sleeps 1000 / ticksPerSecond ms between drains, and a full second when the rate is 0.
        // For example, FRAME_TIME_MS 50 gives 20 ticks per second and a 50 ms sleep.
        java_lang_Thread::sleep(1000 / (rate > 0 ? rate : 1));
    }
}

void QXLibPlayer::resetTiming() {
    int32_t frame = QXLibConfig::statics.FRAME_TIME_MS;
    // Uses integer division: FRAME_TIME_MS 30 gives 33 ticks per second, and a non-positive frame
    // time gives 0.
    S().ticksPerSecond = frame > 0 ? 1000 / frame : 0;
    S().channelCount = QXLibConfig::statics.SOUND_CHANNELS;
    S().tickLimit = QXLibConfig::statics.SOUND_TICK_LIMIT;
    S().tickCounter = 0;
}

void QXLibPlayer::clinit() { resetTiming(); }

bool QXLibPlayer::validChannel(int32_t channel) {
    // A channel is valid only after initialisation, and only if it indexes queueCount.
    return S().initialised && !isNull(S().queueCount) && channel >= 0 && channel < S().queueCount->length;
}

int32_t QXLibPlayer::ringIndex(int32_t i) {
    // C++ % keeps the sign of i, so a negative remainder is shifted into 0..kRingSize-1. With a
    // ring of 8, for example, -1 gives 7.
    int32_t r = i % kRingSize;
    return r < 0 ? r + kRingSize : r;
}

// Slots are laid out channel by channel: slot r of channel c starts (c * kRingSize + r) *
// kCommandInts ints into commandQueue.
int32_t QXLibPlayer::slotBase(int32_t channel, int32_t r) { return (channel * kRingSize + r) * kCommandInts; }

void QXLibPlayer::sndQueueCommand(int32_t channel, int32_t code, int32_t a, int32_t b, int32_t c, int32_t d) {
    if (!S().initialised) return;
    RingLock lock;
    if (!validChannel(channel)) {
        mrc_log("QXLibPlayer::sndQueueCommand: no channel %d", channel);
        return;
    }
    int32_t head = S().queueHead->elements()[channel];
    int32_t count = S().queueCount->elements()[channel];
    if (count >= kRingSize) {
        // Queueing regardless would overwrite the oldest waiting command and leave a count
        // beyond the ring: the new command is dropped instead.
        assertFailed("sound command queue full");
        return;
    }
    int32_t* q = S().commandQueue->elements();
    // Cancels waiting commands with the same code. A waiting Prepare or Play survives only if its
    // field 2 is below the new b. Cancelled slots keep their place in the count, and drainChannels
    // pops them without acting on them.
    for (int32_t i = count - 1; i >= 0; --i) {
        int32_t* cmd = q + slotBase(channel, ringIndex(head + i));
        if (cmd[0] != code) continue;
        if ((code == Prepare || code == Play) && cmd[2] < b) continue;
        cmd[0] = Cancelled;
    }
    int32_t* slot = q + slotBase(channel, ringIndex(head + count));
    slot[0] = code;
    slot[1] = a;
    slot[2] = b;
    slot[3] = c;
    slot[4] = d;
    // The head does not move here: new commands go in at head + count, and advanceQueue moves the
    // head as commands are drained.
    S().queueCount->elements()[channel] = count + 1;
}

// Commands without arguments fill all four value fields with -1.
void QXLibPlayer::sndQueue(int32_t channel, int32_t code) { sndQueueCommand(channel, code, -1, -1, -1, -1); }

void QXLibPlayer::sndStopChannel(int32_t channel) {
    if (soundOn()) sndQueue(channel, Stop);
}

void QXLibPlayer::stopAllSoundChannels(bool gamePaused) {
    for (int32_t c = 0; c < S().channelCount; ++c)
        if (soundOn()) sndQueue(c, Stop);
    // Unthreaded, the rings are drained at once. Threaded, they are drained here only while the
    // game is paused and are otherwise left to the channel thread.
    if (!threaded()) stopCurrentPlayer();
    else if (gamePaused) sndUpdate();
}

void QXLibPlayer::stopCurrentPlayer() {
    if (!threaded()) {
        sndUpdate();
        return;
    }
    // Threaded: the channel thread drains the rings; it is started on first need.
    java_lang_Thread* thread = soundThread();
    // Starts the thread only if it exists and is not already alive.
    if (thread && !java_lang_Thread::isAlive(thread)) thread->start();
}

void QXLibPlayer::sndTick(bool gamePaused) {
    // While the game is paused in threaded mode, the game thread drains the rings itself on each
    // tick.
    if (threaded() && gamePaused) sndUpdate();
}

int32_t QXLibPlayer::getQueuedCommand(int32_t channel, int32_t field) {
    if (!validChannel(channel) || field < 0 || field >= kCommandInts) return 0;
    // Reads from the slot at the channel's head, which holds the oldest waiting command. An
    // invalid channel or field returns 0.
    return S().commandQueue->elements()[slotBase(channel, ringIndex(S().queueHead->elements()[channel])) + field];
}

void QXLibPlayer::advanceQueue(int32_t channel) {
    if (!validChannel(channel)) return;
    int32_t& head = S().queueHead->elements()[channel];
    // Decrements the count unconditionally; drainChannels calls this only while the count is
    // positive.
    head = ringIndex(head + 1);
    --S().queueCount->elements()[channel];
}

int32_t QXLibPlayer::getChannel(int32_t channel) {
    if (!S().initialised || isNull(S().channelSound) || channel < 0 || channel >= S().channelSound->length)
        return -1;
    // Returns the sound index last set by a Prepare or Play command, or -1 for an invalid channel.
    return S().channelSound->elements()[channel];
}

int64_t QXLibPlayer::ticks() { return host::tickCount64(); }

void QXLibPlayer::sndUpdate() {
    if (!soundOn() || !S().initialised) return;
    RingLock lock;
    drainChannels();
}

void QXLibPlayer::drainChannels() {
    // Stops at the first channel that fails validChannel, so a channelCount larger than the arrays
    // is cut short.
    for (int32_t c = 0; c < S().channelCount && validChannel(c); ++c) {
        int32_t& state = S().channelState->elements()[c];
        // A sound that has finished drops back to Prepared, so the channel can be replayed without
        // preparing it again.
        if (state == Playing && !isSoundPlaying(c)) state = Prepared;
        while (S().queueCount->elements()[c] > 0) {
            int32_t code = getQueuedCommand(c, 0);
            // The command's values are taken before the ring moves on.
            int32_t fields[kCommandInts];
            for (int32_t f = 0; f < kCommandInts; ++f) fields[f] = getQueuedCommand(c, f);
            advanceQueue(c);
            // Prepare and Play both name their sound in field 1. It is stored before the handler
            // runs because sndPrepare reads it back through getChannel.
            if (code == Prepare || code == Play) S().channelSound->elements()[c] = fields[1];
            switch (code) {
            case Prepare: sndPrepare(c); break;
            case Release: stopSound(c); break;
            case Play:
                // Play's fields 2 to 4 go to channelPriority, channelField3 and channelField4;
                // channelField3 also scales the sound length in isSoundPlaying.
                S().channelPriority->elements()[c] = fields[2];
                S().channelField3->elements()[c] = fields[3];
                S().channelField4->elements()[c] = fields[4];
                sndPlay(c);
                break;
            case Stop: sndStopPlayer(c); break;
            case Pause: sndPause(c); break;
            case Resume: sndResume(c); break;
            default: break;
            }
        }
    }
}

void QXLibPlayer::sndPrepare(int32_t channel) {
    // Closes any existing player first, so the channel is left Idle if the new sound cannot be
    // prepared.
    stopSound(channel);
    int32_t sound = getChannel(channel);
    if (isNull(S().soundData) || sound < 0 || sound >= S().soundData->length) return;
    Object* data = S().soundData->elements()[sound];
    if (isNull(data)) return;
    // A new player is built from the sound's bytes and content type on every prepare.
    auto* in = java_io_ByteArrayInputStream::newInstance(static_cast<ByteArray*>(data));
    Object* player = javax_microedition_media_Manager::createPlayer(
        in, mrc::newString(typeText(S().soundTypeText->elements()[sound])));
    Player* p = mrc::media::playerOf(player);
    if (!p) {
        mrc_log("QXLibPlayer: no player for sound %d", sound);
        return;
    }
    S().players->elements()[channel] = player;
    p->realize();
    if (!callFailed()) p->prefetch();
    // The result of this check is ignored, and the channel is marked Prepared even if realize or
    // prefetch failed.
    callFailed();
    S().channelState->elements()[channel] = Prepared;
}

void QXLibPlayer::stopSound(int32_t channel) {
    if (Player* p = channelPlayer(channel)) {
        p->stop();
        // Runs stop, deallocate and close in turn, then calls callFailed once afterwards and
        // ignores its result.
        p->deallocate();
        p->close();
        callFailed();
    }
    if (!isNull(S().players)) S().players->elements()[channel] = nullptr;
    S().channelState->elements()[channel] = Idle;
}

void QXLibPlayer::sndPlay(int32_t channel) {
    // A Play on a channel with no player prepares it first.
    if (!channelPlayer(channel)) sndPrepare(channel);
    Player* p = channelPlayer(channel);
    if (!p) return;
    if (p->getState() == Player::STARTED) p->stop();
    // Rewinds so that each Play starts the sound from the beginning, even if it was already
    // playing.
    p->setMediaTime(0);
    p->start();
    if (callFailed()) mrc_log("QXLibPlayer: starting channel %d failed", channel);
    S().channelState->elements()[channel] = Playing;
    // The start tick is what isSoundPlaying's elapsed-time test measures from.
    if (minimumInterval()) S().startTime->elements()[channel] = ticks();
}

void QXLibPlayer::sndStopPlayer(int32_t channel) {
    if (Player* p = channelPlayer(channel)) {
        if (p->getState() == Player::STARTED) p->stop();
        callFailed();
    }
    S().channelState->elements()[channel] = Idle;
}

void QXLibPlayer::sndPause(int32_t channel) {
    Player* p = channelPlayer(channel);
    // Pausing requires the channel to be Playing and its player STARTED; otherwise the command
    // only logs.
    if (S().channelState->elements()[channel] != Playing) return assertFailed("pausing a channel that does not play");
    if (!p || p->getState() != Player::STARTED) return assertFailed("pausing a player that is not started");
    p->stop();
    callFailed();
    S().channelState->elements()[channel] = Paused;
}

void QXLibPlayer::sndResume(int32_t channel) {
    Player* p = channelPlayer(channel);
    // Only a Paused channel resumes; in any other state the command is ignored without a log.
    if (!p || S().channelState->elements()[channel] != Paused) return;
    p->start();
    callFailed();
    S().channelState->elements()[channel] = Playing;
}

bool QXLibPlayer::isSoundPlaying(int32_t channel) {
    if (!soundOn() || !S().initialised) return false;
    Player* p = channelPlayer(channel);
    if (!p) return false;
    if (minimumInterval()) {
        int32_t sound = getChannel(channel);
        int64_t length = sound >= 0 && sound < S().soundLength->length ? S().soundLength->elements()[sound] : 0;
        // Reports playing while the current tick is within length × channelField3 of the start;
        // length 100 and field 3 of 2, for example, give 200 ticks. A sound index outside
        // soundLength counts as length 0.
        return ticks() <= S().startTime->elements()[channel] + length * S().channelField3->elements()[channel];
    }
    return p->getState() == Player::STARTED;
}
