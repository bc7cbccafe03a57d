// Game's trigger statics: what an exit hands to the level's end (its entry point and option, and
// whether the exit earned its bonus), the two counters that decide that bonus, and whether a timer
// trigger has run since the level started. The exit's destination is the saves' s_nextLevel, which
// the level summary plays next. `Game::triggers` holds the one block; no references.
#pragma once

#include <cstdint>

struct TriggerStatics {
    int32_t s_exitEntryPoint = 0;
    int32_t s_exitOption = 0;  // the option of the last exit that named one
    int32_t s_exitBonus = 0;
    int32_t s_exitCounterA = 0, s_exitCounterB = 0;
    int32_t s_timerTriggerSeen = 0;
    int32_t s_alertSeen = 0;  // a watched object was seen alerted in view
};
