/*
 * Loads every sound of a pack into its own slot, gives each one a media player, and plays or
 * pauses sounds on request. reload reads each entry's bytes through the pack reader, picks a
 * content type from the first bytes, then builds and prefetches a player. A slot whose entry is
 * missing keeps no data and no player, so every later play, pause or query on it finds no ready
 * player and does nothing. playRequest starts a sound only while the layer is enabled and no other
 * sound is playing. controlPlayer brings a player up to prefetched and then restarts or resumes
 * it, and the loaded flag makes init(packName) read the pack only once.
 */
#include "framework/sound/sound_manager.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "host/core/log.h"
#include "platform/media/manager.h"
#include "platform/media/player.h"
#include "runtime/core/application.h"
#include "runtime/core/data_faults.h"
#include "runtime/core/object_manager.h"
#include "runtime/core/runtime_access.h"
#include "runtime/io/byte_array_input_stream.h"
#include "runtime/lang/string.h"

WM_JSound_SND::Statics WM_JSound_SND::statics;

using mrc::callFailed;
using mrc::om;
using Player = javax_microedition_media_Player;

// Sets up a one-entry rebuild list holding -1. playRequest compares ids against this list, and -1
// names no slot because slot() rejects negative ids. If the array cannot be allocated, the list
// stays null and playRequest skips the check.
void WM_JSound_SND::clinit() {
    IntArray* ids = om()->newIntArray(1);
    if (ids) ids->elements()[0] = -1;
    statics.rebuildIds = ids;
}

// controlPlayer compares against the three control modes fixed here. If the slot array cannot be
// allocated, sounds stays null and slot() answers null for every id, so nothing loads or plays.
void WM_JSound::init() {
    modeRestart = 1;
    modeResume = 2;
    modeStop = 3;
    defaultVolume = 100;
    loaded = false;
    enabled = false;
    lastRequest = 0;
    io = mrc::newObject<WM_JSound_IO>();
    sounds = om()->newObjectArray(mrc::kClass_WM_JSound_SND, kSoundCount);
    if (isNull(sounds)) return;
    for (int32_t i = 0; i < kSoundCount; ++i) sounds->elements()[i] = mrc::newObject<WM_JSound_SND>();
}

void* WM_JSound::getInterface(int32_t interfaceId) {
    if (interfaceId == mrc::kClass_WM_JSound_Config) return static_cast<WM_JSound_Config*>(this);
    return Object::getInterface(interfaceId);
}

// Answers null for an id outside the array or for an unfilled entry. Every other method goes
// through it, so a bad id never indexes the array.
WM_JSound_SND* WM_JSound::slot(int32_t id) {
    if (isNull(sounds) || id < 0 || id >= sounds->length) return nullptr;
    Object* s = sounds->elements()[id];
    return isNull(s) ? nullptr : static_cast<WM_JSound_SND*>(s);
}

// A slot counts as ready only when it has both data and a player.
Player* WM_JSound::readyPlayer(int32_t id) {
    WM_JSound_SND* s = slot(id);
    if (!s || isNull(s->data) || isNull(s->player)) return nullptr;
    return mrc::media::playerOf(s->player);
}

void WM_JSound::init(String* packName) {
    if (loaded) return;
    reload(packName);
}

namespace {

// Picks the content type from the first four bytes. Data shorter than four bytes, or with none of
// the three signatures, gets the other type.
const char* typeFor(const ByteArray* data) {
    if (data->length < 4) return WM_JSound::kOtherType;
    const char* head = reinterpret_cast<const char*>(const_cast<ByteArray*>(data)->elements());
    if (std::memcmp(head, "RIFF", 4) == 0) return WM_JSound::kWaveType;
    if (std::memcmp(head, "MThd", 4) == 0) return WM_JSound::kMidiType;
    if (std::memcmp(head, "OggS", 4) == 0) return WM_JSound::kOggType;
    return WM_JSound::kOtherType;
}

}  // namespace

// The player is cleared first, so a failure below leaves the slot with no player rather than the
// previous one. prefetch is tried only when realize did not fail, and either failure is reported
// with the current entry in scope.
void WM_JSound::createPlayer(WM_JSound_SND* s) {
    s->player = nullptr;
    // An entry the pack did not have leaves the slot empty: no data, no player.
    if (isNull(s->data)) return;
    java_io_ByteArrayInputStream* in = java_io_ByteArrayInputStream::newInstance(s->data);
    s->player = javax_microedition_media_Manager::createPlayer(in, s->contentType);
    Player* p = mrc::media::playerOf(s->player);
    if (!p) {
        s->player = nullptr;
        mrc::reportDataFault("WM_JSound", mrc::currentDataEntry(), "no player for a sound of %d bytes", s->data->length);
        return;
    }
    p->realize();
    if (!callFailed()) p->prefetch();
    if (callFailed()) mrc::reportDataFault("WM_JSound", mrc::currentDataEntry(), "preparing a player failed");
}

// Makes four passes over the slots, in the order each one needs. The bytes are read first, the
// content type is taken from them, the player is built from both, and finally the playback
// settings are reset. If the pack cannot be opened, every seekEntry answers -1, so all slots end
// up empty, yet loaded is still set.
void WM_JSound::reload(String* packName) {
    const mrc::ReaderReturnCheck check("WM_JSound::reload");
    if (isNull(io) || isNull(sounds)) return;
    io->open(packName);
    const std::string pack = isNull(packName) ? std::string("(null)") : packName->toUtf8();
    auto entry = [&pack](int32_t i) { return mrc::packEntryName(i, pack); };
    for (int32_t i = 0; i < kSoundCount; ++i) {
        WM_JSound_SND* s = slot(i);
        if (!s) continue;
        int32_t size = io->seekEntry(i);
        // The pack lacks the entry, or claims a negative size: the slot stays empty.
        ByteArray* data = size < 0 ? nullptr : om()->newByteArray(size);
        if (data) io->readBytes(data, 0, size);
        s->data = data;
        // The reader said why.
        if (isNull(s->data)) mrc_debug("WM_JSound: sound %d has no data", i);
    }
    // An empty entry is reported here and gets no content type.
    for (int32_t i = 0; i < kSoundCount; ++i) {
        WM_JSound_SND* s = slot(i);
        if (!s || isNull(s->data)) continue;
        if (s->data->length == 0) {
            mrc::reportDataFault("WM_JSound", entry(i), "sound %d is empty", i);
            continue;
        }
        s->contentType = mrc::newString(typeFor(s->data));
    }
    // Each player is built with its entry's name in scope, so any report from createPlayer names
    // that entry.
    for (int32_t i = 0; i < kSoundCount; ++i)
        if (WM_JSound_SND* s = slot(i)) {
            mrc::DataEntryScope named(entry(i));
            createPlayer(s);
        }
    for (int32_t i = 0; i < kSoundCount; ++i)
        if (WM_JSound_SND* s = slot(i)) {
            s->volume = 100;
            s->loopCount = 1;
            s->mediaTime = 0;
        }
    // Closes the pack file once every player holds its data. The reader keeps the pack's name, so
    // seekEntry reopens the file the next time it is needed.
    io->release();
    loaded = true;
}

// The first argument is not used, and volume matters only when it is 0, which suppresses the play.
// An id on the rebuild list first gets a fresh player. After that, the request is dropped while
// any sound is playing, so sounds started through this path never overlap.
void WM_JSound::playRequest(int32_t, int32_t id, int32_t loops, int32_t volume) {
    if (!enabled) return;
    IntArray* rebuild = WM_JSound_SND::statics.rebuildIds;
    if (!isNull(rebuild))
        for (int32_t i = 0; i < rebuild->length; ++i)
            if (rebuild->elements()[i] == id) {
                rebuildPlayer(id);
                break;
            }
    if (volume == 0) return;
    if (anySoundMatches()) return;
    lastRequest = id;
    prepareSound(id, loops);
}

void WM_JSound::play(int32_t id, int32_t loops) { playRequest(0, id, loops, 100); }

// An unready id inside the slots logs at debug level. For an id beyond the slots, the formatted
// line, which includes the id, is the key given to mrc_logOnce.
void WM_JSound::prepareSound(int32_t id, int32_t loops) {
    if (!readyPlayer(id)) {
        // A sound its pack could not give was said as the pack was read; one the game asks for
        // beyond the slots, once.
        char line[64];
        std::snprintf(line, sizeof line, "WM_JSound: sound %d is not ready", id);
        if (slot(id)) mrc_debug("%s", line);
        else mrc_logOnce(line, "%s", line);
        return;
    }
    // The loop count is stored on the slot because controlPlayer applies it just before start.
    slot(id)->loopCount = loops;
    controlPlayer(id, modeRestart);
    if (callFailed()) mrc_log("WM_JSound: playing sound %d failed", id);
}

bool WM_JSound::isSoundPlaying(int32_t id) {
    Player* p = readyPlayer(id);
    return p && p->getState() == Player::STARTED;
}

void WM_JSound::forEachSound() { pauseAll(); }

void WM_JSound::pauseAll() {
    for (int32_t i = 0; i < kSoundCount; ++i) pauseSound(i);
}

// Records the media time before stopping. Stop mode acts only on a player that is started.
void WM_JSound::pauseSound(int32_t id) {
    Player* p = readyPlayer(id);
    if (!p) return;
    slot(id)->mediaTime = p->getMediaTime();
    controlPlayer(id, modeStop);
    if (callFailed()) mrc_log("WM_JSound: pausing sound %d failed", id);
}

bool WM_JSound::anySoundMatches() {
    for (int32_t i = 0; i < kSoundCount; ++i)
        if (isSoundPlaying(i)) return true;
    return false;
}

// Brings the player up through realize and prefetch, then stops a started or prefetched player so
// that start begins afresh. Restart also rewinds to 0, while resume keeps the media time. It
// always answers true, even for an unready id.
bool WM_JSound::controlPlayer(int32_t id, int32_t mode) {
    Player* p = readyPlayer(id);
    if (!p) return true;
    if (mode == modeStop) {
        if (p->getState() == Player::STARTED) p->stop();
        return true;
    }
    if (p->getState() == Player::UNREALIZED) p->realize();
    if (p->getState() == Player::REALIZED) p->prefetch();
    int32_t s = p->getState();
    if (s == Player::STARTED || s == Player::PREFETCHED) {
        p->stop();
        if (mode == modeRestart) p->setMediaTime(0);
    }
    p->setLoopCount(slot(id)->loopCount);
    p->start();
    return true;
}

// Deallocates and closes the old player, clearing any exception either call raised, then builds a
// new player from the slot's kept data and content type.
void WM_JSound::rebuildPlayer(int32_t id) {
    WM_JSound_SND* s = slot(id);
    if (!s) return;
    if (Player* old = mrc::media::playerOf(s->player)) {
        old->deallocate();
        old->close();
        callFailed();
    }
    createPlayer(s);
}

void pauseAllSounds(WM_JSound* sound) {
    if (!isNull(sound)) sound->forEachSound();
}
