/*
 * Runs the game's numbered timers from one long array, timed by a frame clock. An entry holds the
 * clock value when the timer last started, kFree (-1), or, while paused, minus its elapsed time.
 * Every per-id operation goes through timerEntry, so a bad id acts as a timer that is not set.
 * TimerId objects are chained in a linked list so that forgetTimerIds can clear all of them at
 * once. updateGameTime sets gameTime, which every start, test and resume reads.
 */
#include "framework/core/game_timers.h"

#include <algorithm>

#include "host/core/clock.h"
#include "host/core/log.h"
#include "runtime/core/application.h"
#include "runtime/core/arrays.h"
#include "runtime/core/object_manager.h"

GameTimers::TimerStatics GameTimers::timerStatics;
GameTimers::TimerId* GameTimers::TimerId::s_first = nullptr;

// Links the new TimerId in at the head: it becomes s_first, and the old head's m_prev points back
// to it.
GameTimers::TimerId::TimerId(int32_t id) noexcept : m_id(id), m_next(s_first) {
    if (m_next != nullptr) m_next->m_prev = this;
    s_first = this;
}

// Unlinks itself. A TimerId with no m_prev was the head, so s_first moves on to its successor.
GameTimers::TimerId::~TimerId() {
    if (m_prev != nullptr) m_prev->m_next = m_next;
    else s_first = m_next;
    if (m_next != nullptr) m_next->m_prev = m_prev;
}

void GameTimers::forgetTimerIds() {
    // Sets every live TimerId to -1, which timerEntry refuses because it is negative.
    for (TimerId* t = TimerId::s_first; t != nullptr; t = t->m_next) t->m_id = -1;
}

namespace {

// Pause writes entries of -3 or lower, so they never clash with kFree (-1).
bool isPaused(int64_t entry) { return entry < -2; }

}  // namespace

void GameTimers::updateGameTime() { timerStatics.gameTime = static_cast<int64_t>(host::tickCount()); }

int64_t* GameTimers::timerEntry(int32_t id) {
    Long64Array* table = timerStatics.timerTable;
    // A null table, a table without data, or an id outside [0, length) yields null.
    if (isNull(table) || !table->data || id < 0 || id >= table->length) return nullptr;
    return table->elements() + id;
}

void GameTimers::initTimers(int32_t extra) {
    // With extra = 10 the table has 240 entries; resetTimers then marks each one free.
    timerStatics.timerTable =
        mrc::ApplicationImpl::getApplication()->objectManager->newLongArray(extra + kTimerCount);
    resetTimers();
}

void GameTimers::resetTimers() {
    Long64Array* table = timerStatics.timerTable;
    if (isNull(table) || !table->data) return;
    std::fill_n(table->elements(), table->length, kFree);
}

// Linear scan: the lowest free id wins and is stamped with the current frame clock.
int32_t GameTimers::timerAlloc() {
    Long64Array* table = timerStatics.timerTable;
    int32_t n = isNull(table) || !table->data ? 0 : table->length;
    for (int32_t id = 0; id < n; ++id) {
        int64_t& entry = table->elements()[id];
        if (entry == kFree) {
            entry = timerStatics.gameTime;
            return id;
        }
    }
    mrc_log("Game::timerAlloc: no free timer among %d", n);
    return -1;
}

bool GameTimers::isTimerSet(int32_t id) {
    int64_t* entry = timerEntry(id);
    return entry && *entry != kFree;
}

bool GameTimers::isTimerBelowMinusTwo(int32_t id) {
    int64_t* entry = timerEntry(id);
    return entry && *entry != kFree && isPaused(*entry);
}

void GameTimers::restartTimer(int32_t id) {
    int64_t* entry = timerEntry(id);
    if (entry && *entry != kFree) *entry = timerStatics.gameTime;
}

void GameTimers::stopTimer(int32_t id) {
    if (int64_t* entry = timerEntry(id)) *entry = kFree;
}

int32_t GameTimers::getTimerElapsed(int32_t id) {
    int64_t* entry = timerEntry(id);
    if (!entry || *entry == kFree) return 0;
    // Paused entry -250 gives 250. A running timer that started at 400 with gameTime 1000 gives
    // 600. The result keeps only the low 32 bits.
    int64_t elapsed = isPaused(*entry) ? -*entry : timerStatics.gameTime - *entry;
    return static_cast<int32_t>(static_cast<uint64_t>(elapsed));
}

bool GameTimers::isTimerElapsed(int32_t id, int32_t duration) {
    int64_t* entry = timerEntry(id);
    if (!entry || *entry == kFree) return true;
    if (isPaused(*entry)) return false;
    // With start 400, duration 500 and gameTime 1000: 1000 - 400 - 500 = 100 ≥ 0, so the timer has
    // elapsed and the next period counts from 1000.
    if (timerStatics.gameTime - *entry - duration < 0) return false;
    *entry = timerStatics.gameTime;
    return true;
}

void GameTimers::pauseTimer(int32_t id) {
    int64_t* entry = timerEntry(id);
    if (!entry || *entry == kFree || isPaused(*entry)) return;
    int32_t elapsed = getTimerElapsed(id);
    *entry = -static_cast<int64_t>(std::max(elapsed, static_cast<int32_t>(kMinPaused)));
}

void GameTimers::resumeTimer(int32_t id) {
    int64_t* entry = timerEntry(id);
    if (!entry || *entry == kFree || !isPaused(*entry)) return;
    *entry += timerStatics.gameTime;
}

void GameTimers::pauseAllTimers() {
    Long64Array* table = timerStatics.timerTable;
    // The loop is bounded by the length alone; each pauseTimer still checks the table's data
    // through timerEntry.
    int32_t n = isNull(table) ? 0 : table->length;
    for (int32_t id = 0; id < n; ++id) pauseTimer(id);
}

void GameTimers::resumeAllTimers() {
    Long64Array* table = timerStatics.timerTable;
    int32_t n = isNull(table) ? 0 : table->length;
    for (int32_t id = 0; id < n; ++id) resumeTimer(id);
}
