// The level's id slot tables (`Game::levelTables`): per id slot the event script it fires
// (0xFFFF none) and its save flags, allocated by the level's script tables and filled by the typed
// records.
#pragma once

#include <cstdint>

#include "runtime/core/object.h"

class ByteArray;
class ShortArray;

struct LevelTableStatics {
    ShortArray* s_eventScriptOfId;  // 0xFFFF: no script
    ByteArray* s_eventSaveFlags;

    MRC_REF_FIELDS(&LevelTableStatics::s_eventScriptOfId, &LevelTableStatics::s_eventSaveFlags);
};
