/*
 * Sets the state block's start values, including a 3 by 3 grid of key characters built one row at
 * a time.
 */
#include "game/flow/game_state_statics.h"

#include "game/flow/state_statics.h"
#include "runtime/core/arrays.h"
#include "runtime/core/runtime_access.h"

void GameStateStatics::initStateStatics() {
    StateStatics& s = stateStatics;
    s.s_redraw = 1;
    s.stateTicks = 0;
    s.s_loadScript = nullptr;
    s.s_loadIndex = 0;
    s.padTop = 268;
    s.padCellWidth = 70;
    s.padCellHeight = 70;
    s.padShown = 1;
    s.dialogArrow = -1;
    ObjectArray* keys = mrc::newObjectArray(mrc::kClass_IntArray, 3);
    s.padKeys = keys;
    for (int32_t r = 0; r < 3; ++r) {
        IntArray* row = mrc::newIntArray(3);
        if (row == nullptr || isNull(s.padKeys)) continue;
        // Cell (r, c) holds the character '1' + 3r + c, so rows read "123", "456", "789"; for
        // example, r=1, c=2 gives '6'.
        for (int32_t c = 0; c < 3; ++c) row->elements()[c] = '1' + r * 3 + c;
        s.padKeys->elements()[r] = row;
    }
}
