// Whether the player has an interaction pending or held (either of its two flags). Game thread
// only.
#pragma once

#include "game/flow/game.h"
#include "game/flow/object_operation_statics.h"

inline bool interactionPendingOrHeld() {
    const ObjectOperationStatics& o = Game::operations;
    return o.s_interactionPending[0] || o.s_interactionPending[1];
}
