/*
 * Plays sound data through a host::MediaGraph. construct writes the bytes to a numbered temporary
 * file, and create has the graph render that file. The Player calls move m_state through
 * UNREALIZED, REALIZED, PREFETCHED, STARTED, kStopped and CLOSED while running, pausing, stopping
 * and seeking the graph. Looping runs on a separate thread that waits on graph events and rewinds
 * and reruns on each completion. That thread reaches the graph through a LoopBlock and marks its
 * end by zeroing m_loopThreadId. stop and close end that thread before working the graph, and
 * close also frees the graph and deletes the file.
 */
#include "platform/media/dshow_player.h"

#include <cstdio>
#include <cstring>
#include <system_error>

#include "host/audio/media_graph.h"
#include "host/core/clock.h"
#include "host/core/log.h"
#include "platform/media/media_support.h"
#include "runtime/lang/string.h"

namespace mrc {

// Counts players ever constructed; each construct takes the next number for its file name.
std::atomic<int32_t> DShowPlayer::s_madeCount{0};

// What the loop thread works on. Owned by the player, freed once the thread has been joined.
struct DShowPlayer::LoopBlock {
    // Points at the player's m_loopThreadId, which the thread zeroes when it leaves.
    std::atomic<host::ThreadId>* threadId;
    host::MediaGraph* graph;
    // Plays still owed, counting the current one; the loop reruns while it is at least 2.
    int32_t rounds;
};

namespace {

// Converts microseconds to the graph's 100-nanosecond units: 1 µs is 10 units.
constexpr int64_t kUnitsPerMicrosecond = 10;

// Compares ASCII letters without regard to case. The strings are equal only when both end
// together, so "mid" does not match "midi".
bool equalsIgnoringCase(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b) {
        char x = (*a >= 'A' && *a <= 'Z') ? static_cast<char>(*a + 32) : *a;
        char y = (*b >= 'A' && *b <= 'Z') ? static_cast<char>(*b + 32) : *b;
        if (x != y) return false;
    }
    return *a == *b;
}

}  // namespace

// Matches the whole subtype after the first '/', ignoring case: "audio/MIDI" gives "mid" and
// "audio/x-wav" gives "wav". An unknown subtype gives the literal "NULL", which then goes into the
// temporary file name.
const char* DShowPlayer::extensionOf(const char* contentType) {
    const char* slash = std::strchr(contentType, '/');
    const char* subtype = slash ? slash + 1 : contentType;
    static constexpr const char* kMap[][2] = {
        {"x-wav", "wav"}, {"midi", "mid"}, {"amr", "amr"}, {"mpeg", "mp3"}, {"aac", "aac"}};
    for (const auto& entry : kMap)
        if (equalsIgnoringCase(subtype, entry[0])) return entry[1];
    return "NULL";
}

DShowPlayer* DShowPlayer::newInstance(const uint8_t* data, uint32_t length, const char* contentType) {
    DShowPlayer* player = newObject<DShowPlayer>();
    if (player) player->construct(data, length, contentType);
    return player;
}

void DShowPlayer::construct(const uint8_t* data, uint32_t length, const char* contentType) {
    m_state = UNREALIZED;
    // fetch_add returns the old value, so the first player gets number 1. The atomic keeps numbers
    // distinct across threads.
    int32_t number = s_madeCount.fetch_add(1) + 1;
    m_contentType = contentType;
    m_extension = extensionOf(contentType);
    m_fileName = media::temporaryFileName(number, m_extension);
    m_filePath = media::temporaryFilePath(m_fileName);
    std::FILE* file = std::fopen(m_filePath.c_str(), "wb");
    // written holds only if the file opened, every byte was written and fclose succeeded. A
    // failure is logged once for its key, and the player is still constructed.
    bool written = file && std::fwrite(data, 1, length, file) == length;
    if (file && std::fclose(file) != 0) written = false;
    if (!written)
        mrc_logOnce("DShowPlayer: temporary file", "DShowPlayer: cannot write the temporary file \"%s\"", m_filePath.c_str());
}

bool DShowPlayer::create() {
    // A new graph replaces any earlier one, and it is kept even when rendering fails.
    m_graph = std::make_unique<host::MediaGraph>();
    if (!m_graph->renderFile(m_filePath.string())) {
        mrc_log("ERROR - Could not construct a filter graph that will play the specified file.\n");
        return false;
    }
    return true;
}

// close frees the loop thread, the graph and the temporary file; on an already closed player it
// does nothing.
DShowPlayer::~DShowPlayer() { close(); }

void* DShowPlayer::getInterface(int32_t interfaceId) {
    switch (interfaceId) {
    // Controllable and Player both answer with the Player base.
    case kClass_javax_microedition_media_Controllable:
    case kClass_javax_microedition_media_Player:
        return static_cast<javax_microedition_media_Player*>(this);
    case kClass_javax_microedition_media_control_VolumeControl:
        return static_cast<javax_microedition_media_control_VolumeControl*>(this);
    default:
        return nullptr;
    }
}

// No control is offered by name or as a list; VolumeControl is reached through getInterface.
Object* DShowPlayer::getControl(String*) { return nullptr; }

ObjectArray* DShowPlayer::getControls() { return nullptr; }

void DShowPlayer::realize() {
    // Any state other than CLOSED becomes REALIZED; the graph itself is built by create.
    if (m_state != CLOSED) m_state = REALIZED;
}

void DShowPlayer::prefetch() {
    if (m_state == CLOSED) return;
    if (m_state != REALIZED) realize();
    m_state = PREFETCHED;
}

void DShowPlayer::start() {
    if (m_state == CLOSED || !m_graph) return;
    if (m_state != PREFETCHED) prefetch();
    // Starting at or past the end rewinds to 0 first. When both position queries fail they answer
    // 0, so the rewind runs then too.
    if (getMediaTime() >= getDuration()) setMediaTime(0);
    if (!m_graph->run()) {
        mrc_log("ERROR - Could not switch filter graph to running state.\n");
        return;
    }
    // STARTED is stored only after the graph runs.
    m_state = STARTED;
}

void DShowPlayer::stop() {
    // Only a prefetched or started player stops; any other state is left as it is.
    if (m_state != PREFETCHED && m_state != STARTED) return;
    // The loop thread ends first, so that it cannot run the graph again behind the stop.
    endLoopThread();
    if (!m_graph->stop()) {
        mrc_log("ERROR - Could not switch filter graph to stopped state.\n");
        return;
    }
    m_state = kStopped;
}

void DShowPlayer::deallocate() {}

void DShowPlayer::close() {
    if (m_state == CLOSED) return;
    // The loop thread holds a raw pointer to the graph, so it is joined before the graph is
    // destroyed.
    endLoopThread();
    m_graph.reset();
    if (!m_filePath.empty()) {
        std::error_code error;
        // The error_code overload keeps a failed delete from throwing out of close, which the
        // destructor calls.
        std::filesystem::remove(m_filePath, error);
    }
    m_fileName.clear();
    m_filePath.clear();
    m_state = CLOSED;
}

int64_t DShowPlayer::setMediaTime(int64_t now) {
    // Seeks while paused, keeping the stop position: now=1500 µs becomes 15000 units. The answer
    // is the requested time, not a position read back.
    if (m_state < REALIZED || !m_graph) return -1;
    m_graph->pause();
    int64_t stop = 0;
    m_graph->stopPosition(stop);
    if (!m_graph->setPositions(now * kUnitsPerMicrosecond, stop)) {
        mrc_log("ERROR - Could not set needed position of the media stream.\n");
        return -1;
    }
    return now;
}

// Calls the given MediaGraph query through a member pointer and converts the units to
// microseconds: 25,000,000 units give 2,500,000 µs.
int64_t DShowPlayer::graphTime(bool (host::MediaGraph::*query)(int64_t&) const, const char* failure) {
    if (m_state < REALIZED || !m_graph) return 0;
    int64_t units = 0;
    if (!(m_graph.get()->*query)(units)) {
        mrc_log("%s", failure);
        return 0;
    }
    return units / kUnitsPerMicrosecond;
}

int64_t DShowPlayer::getMediaTime() {
    return graphTime(&host::MediaGraph::currentPosition, "ERROR - Could not return current position of the media stream.\n");
}

int64_t DShowPlayer::getDuration() {
    return graphTime(&host::MediaGraph::duration, "ERROR - Could not return stream duration.\n");
}

int32_t DShowPlayer::getState() {
    // The atomic is read once, so the check and the answer use the same value.
    int32_t state = m_state;
    if (state < REALIZED || !m_graph) return 0;
    // Playing means running and short of the end: at its end the graph runs on, silent.
    if (m_graph->state() != host::GraphState::Running) return 0;
    return getMediaTime() < getDuration() ? state : 0;
}

String* DShowPlayer::getContentType() { return newString(m_contentType.c_str()); }

void DShowPlayer::setLoopCount(int32_t count) {
    if (m_state == CLOSED || !m_graph) return;
    // A negative count loops kEndlessRounds times. Counts 0 and 1 need no thread and return before
    // anything changes.
    int32_t rounds = count;
    if (count < 0) rounds = kEndlessRounds;
    else if (count == 0 || count == 1) return;
    realize();
    // A loop that is still running is left alone; its rounds are not changed.
    if (m_loopThreadId.load() != 0) return;
    endLoopThread();  // one that ended by itself: joined at once
    // Completions of earlier plays must not count as the end of this one.
    host::GraphEvent stale;
    while (m_graph->waitEvent(stale, 0) == host::GraphWait::Event) {
    }
    m_loopBlock = std::make_unique<LoopBlock>(LoopBlock{&m_loopThreadId, m_graph.get(), rounds});
    // The thread is created suspended so that its id is stored before it can run. Otherwise a
    // thread that ended at once could zero m_loopThreadId before this store, and the stale id
    // would remain.
    m_loopThread = host::Thread::createSuspended(&DShowPlayer::loopThreadMain, m_loopBlock.get());
    if (!m_loopThread) {
        mrc_log("DShowPlayer: cannot start the loop thread");
        // Without a thread, the block is freed at once.
        m_loopBlock.reset();
        return;
    }
    m_loopThreadId = m_loopThread->id();
    m_loopThread->resume();
}

uint32_t DShowPlayer::loopThreadMain(void* arg) {
    LoopBlock* block = static_cast<LoopBlock*>(arg);
    host::MediaGraph* graph = block->graph;
    // With rounds=3 the loop reruns the graph twice, three plays in all; each completion event
    // uses up one round.
    while (block->rounds >= 2) {
        host::GraphEvent event;
        host::GraphWait wait = graph->waitEvent(event, host::kInfinite);
        // endLoopThread aborts the wait to make the thread leave.
        if (wait == host::GraphWait::Aborted) break;  // stop or close
        if (wait != host::GraphWait::Event) {
            // Any other wait result is retried after a 20 ms pause.
            host::sleepMs(20);
            mrc_log("ERROR - Could not get event.\n");
            continue;
        }
        if (event.code != host::kGraphEventComplete) continue;
        graph->pause();
        int64_t stop = 0;
        graph->stopPosition(stop);
        if (!graph->setPositions(0, stop)) {
            mrc_log("ERROR - Could not rewind the stream.\n");
            break;
        }
        graph->run();
        --block->rounds;
    }
    // Zeroing the shared id tells the player the loop has finished. The block stays until
    // endLoopThread frees it.
    block->threadId->store(0);
    return 0;
}

void DShowPlayer::endLoopThread() {
    if (!m_loopThread) return;
    // Aborting event waits makes waitEvent in the thread return Aborted, so the join cannot hang.
    // The abort is lifted afterwards so that later waits work, such as the draining in
    // setLoopCount.
    m_graph->abortEventWaits(true);
    m_loopThread->join();
    m_graph->abortEventWaits(false);
    m_loopThread.reset();
    m_loopBlock.reset();
    m_loopThreadId = 0;
}

// ---- VolumeControl --------------------------------------------------------------------------

int32_t DShowPlayer::getLevel() {
    if (m_state < REALIZED || !m_graph) return 0;
    int32_t level = 0;
    if (!m_graph->volume(level)) {
        mrc_log("ERROR - Could not retrieve volume level.\n");
        return 0;
    }
    // The graph's level is divided by 100: -2500 gives -25.
    return level / 100;
}

// Muted means a scaled level of -100, that is, a graph level from -10000 to -10099.
bool DShowPlayer::isMuted() { return m_state >= REALIZED && getLevel() == -100; }

int32_t DShowPlayer::setLevel(int32_t level) {
    if (m_state < REALIZED || !m_graph) return -1;
    int32_t previous = m_level;
    // m_level is updated before the graph call, so even a failed set changes what setMute(false)
    // restores. The level goes to the graph as given.
    m_level = level;
    if (!m_graph->setVolume(level)) {
        mrc_log("ERROR - Could not set volume level.\n");
        return -1;
    }
    return previous;
}

void DShowPlayer::setMute(bool mute) {
    if (m_state < REALIZED || !m_graph) return;
    // Unmuting sends m_level again; muting leaves m_level untouched.
    if (!m_graph->setVolume(mute ? host::kMediaVolumeSilent : m_level))
        mrc_log("ERROR - Could not set volume level.\n");
}

}  // namespace mrc
