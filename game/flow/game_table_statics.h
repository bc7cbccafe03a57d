// The small tables many parts read: packed kind records, upgrades, flags, range records and map
// locations (the scene effect is the paint statics' s_sceneEffect). (The progress bytes and the saved object images are Game's flow
// statics s_levelProgress, s_doneObjectBits and s_type29Values.)
#pragma once

#include <cstdint>

#include "runtime/core/object.h"

class ASpriteInstance;
class IntArray;
class ObjectArray;
class ShortArray;

struct GameTableStatics {
    ShortArray* s_summaryTable;  // the packed per-kind records, one after another
    ShortArray* s_summaryIndex;  // per kind its record's offset (unsigned)
    ObjectArray* s_upgradeTable;  // short[5][6]
    IntArray* s_flagList;         // int[40]
    int32_t s_counterA, s_counterB, s_counterC;
    int32_t s_hasSavedGame;
    ObjectArray* s_rangeEntries;  // short[][]
    int32_t s_mapLocation;    // the selected location (layouts' s_defExtraRecords)
    int32_t s_infoMode;       // how the location screen was opened: 1 browsing the map
    bool s_levelSelectBack;   // leaving the location screen returns to the menu
    ASpriteInstance* s_infoInstance;

    MRC_REF_FIELDS(&GameTableStatics::s_summaryTable, &GameTableStatics::s_summaryIndex,
                   &GameTableStatics::s_upgradeTable, &GameTableStatics::s_flagList,
                   &GameTableStatics::s_rangeEntries,
                   &GameTableStatics::s_infoInstance);
};
