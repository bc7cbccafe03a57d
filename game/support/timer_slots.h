// A timer id held in a field, in an object's parameter or in a record's entry, given back or
// started anew. Two rules for each, kept apart because their owners differ in what a stale id
// means. Game thread only.
#pragma once

#include <cstdint>

#include "framework/core/game_timers.h"
#include "game/objects/cobject.h"
#include "runtime/core/arrays.h"

// Frees the timer that entry i of a record names, if any; the entry then names none (-1) in any
// case: for the timers whose release always leaves the entry cleared.
inline void releaseTimer(IntArray* record, int32_t i) {
    const int32_t timer = JArray::getInt(record, i);
    if (timer >= 0) GameTimers::stopTimer(timer);
    JArray::setInt(record, i, -1);
}
inline void releaseTimer(CObject* o, int32_t i) { releaseTimer(o->m_params, i); }

// Frees the timer that entry i of a record names and clears it; a negative value is left as it
// is. For the effect pool's entries, taken over with whatever their fields hold.
inline void releaseTimerIfSet(IntArray* record, int32_t i) {
    if (JArray::getInt(record, i) < 0) return;
    GameTimers::stopTimer(JArray::getInt(record, i));
    JArray::setInt(record, i, -1);
}
inline void releaseTimerIfSet(CObject* o, int32_t i) { releaseTimerIfSet(o->m_params, i); }

// Frees the timer the field names, if any; the field then names none.
inline void freeTimer(GameTimers::TimerId& timer) {
    if (timer >= 0) GameTimers::stopTimer(timer);
    timer = -1;
}

// A new timer when the id is none; a running one restarted. An id whose slot was freed behind
// its owner's back is kept, stopped: the player's timer and the level screens' timer are let go
// only by their owners, who set the id to -1 themselves.
inline void restartOrAllocTimer(GameTimers::TimerId& timer) {
    if (timer < 0) timer = GameTimers::timerAlloc();
    else GameTimers::restartTimer(timer);  // a freed slot stays stopped
}

// The same rule for a timer that params[i] names: the linked parts' timers.
inline void restartOrAllocTimer(CObject* o, int32_t i) {
    if (o->param(i) < 0) o->setParam(i, GameTimers::timerAlloc());
    else GameTimers::restartTimer(o->param(i));
}

// A running timer restarted; an id whose slot another owner let go is taken anew: restarted, it
// would stay stopped, and a prompt waiting on it would hold the player for ever.
inline void startTimer(GameTimers::TimerId& timer) {
    if (timer < 0 || !GameTimers::isTimerSet(timer)) timer = GameTimers::timerAlloc();
    else GameTimers::restartTimer(timer);
}
