// The save records' images and the values only the saves keep.
#pragma once

#include <cstdint>

#include "runtime/core/object.h"

class ByteArray;

struct GameSaveStatics {
    bool s_saveEnabled;  // while clear, the writers only rebuild the images
    ByteArray* s_settingsRecord;       // record 1 (29 bytes)
    ByteArray* s_gameRecord;           // record 2 (118)
    ByteArray* s_levelProgressRecord;  // record 4 (1280)
    ByteArray* s_statsRecord;          // record 5 (151)
    ByteArray* s_oneByte;              // byte[1]: the content of each new record
    int32_t s_reservedByte;
    int32_t s_openLevelSelect;
    bool s_firstRunDone;
    int32_t s_resumeIndex;
    int32_t s_nextLevel;
    int32_t s_summaryChoice;  // after the level summary: 0 next level, 1 the offer, 2 the final level
    int32_t s_savedState;
    int32_t s_switchableCount;
    bool s_lastSaveStored;  // the last syncSaveData's game record reached the store

    MRC_REF_FIELDS(&GameSaveStatics::s_settingsRecord, &GameSaveStatics::s_gameRecord,
                   &GameSaveStatics::s_levelProgressRecord, &GameSaveStatics::s_statsRecord,
                   &GameSaveStatics::s_oneByte);
};
