// Routines that the game already calls but whose own code is not written yet live in
// game/pending.cpp: each traces "not built yet: NAME" (a debug line) the first time it runs and answers a
// neutral value (nothing, false, -1, null). Each moves out when it is built.
#pragma once

#include <atomic>
#include <cstdint>

#include "host/core/log.h"

class ASprite;
class ASpriteInstance;
class ByteArray;
class CObject;
class IntArray;
class ObjectArray;

namespace game_pending {
// The record of the stand-ins: when set, called with the routine's name on every call.
inline void (*observer)(const char* name) = nullptr;

// One call of a stand-in: the trace the first time `traced` is set, the observer every time.
inline void notBuiltYet(std::atomic_flag& traced, const char* name) {
    if (!traced.test_and_set()) mrc_debug("not built yet: %s", name);
    if (observer != nullptr) observer(name);
}
}  // namespace game_pending

#define GAME_NOT_BUILT_YET(name)                                  \
    do {                                                          \
        static std::atomic_flag traced_ = ATOMIC_FLAG_INIT;       \
        game_pending::notBuiltYet(traced_, name);                 \
    } while (0)

namespace mrc {

// Answers of the stand-ins, in the blocks of game/pending.cpp: while a seam is set, the stand-in
// calls it (tests answer from a table or record the arguments); unset, it gives its neutral result.
// The game's base test fixtures reset them all after each test.
struct PendingSeams {
};

// The one set of seams.
PendingSeams& pendingSeams();

}  // namespace mrc
