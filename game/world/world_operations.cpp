// Operations the level, script and behaviour code share on the game's state: the HUD counters that
// refills fill, and the sound entries of objects.
#include <cstdlib>

#include "game/flow/game.h"
#include "game/flow/hud_statics.h"
#include "runtime/core/arrays.h"

// ---- counters ----

void Game::addToCounter(int32_t n, int32_t v) {
    if (!isScriptObjectFree() || n < 0 || n >= HudStatics::kGauges) return;
    HudStatics& h = hudStatics;
    h.s_refillPending[n] += std::abs(v) << 14;
    h.s_refillRate[n] = (v << 14) / 1000;  // per millisecond of the frame
}

// ---- sounds ----

void Game::startObjectSound(Graphics*, ASpriteInstance*, IntArray* record) {
    if (JArray::getInt(record, 0) == 1) setEntryValue(JArray::getInt(record, 3), JArray::getInt(record, 4));
}
