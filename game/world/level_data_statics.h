// Game's statics of the level data read from the level pack: the tagged scene tables, the level
// record tables, the location screen's state and the recorded progress ids. `Game::levelData`
// holds the one block; empty until a level loads. (The per-kind collision boxes and the item
// chain anchors are the motion tables' s_kindBoxes and s_itemOffsets; the emitter kinds are the
// particles' s_emitterKinds; the range records are the tables' s_rangeEntries; the group member
// lists are the interaction block's s_groupMembers and s_groupCounts.)
#pragma once

#include <cstdint>

#include "runtime/core/object.h"

class ByteArray;
class IntArray;
class Long64Array;
class ObjectArray;
class ShortArray;

struct LevelDataStatics {
    // Stream A: per actor kind (group) its pair, action records, hit effect (its values and their
    // starts are GameTableStatics' packed kind records).
    ObjectArray* s_actionTable;     // Object[G] of short[entries][values + 2]
    ObjectArray* s_scenePairs;      // short[G][2]
    ObjectArray* s_hitEffectTable;  // short[G][6]
    // Stream B: per selectable item its attack records (the levels its upgrades offer are the
    // player statics' s_upgradeOffered).
    ObjectArray* s_attackRecords;   // short[G][entries][values + 2]
    // Stream C: per prompt its header and steps.
    ObjectArray* s_promptHeaders;   // short[G][values]
    ObjectArray* s_promptSteps;     // Object[G] of Object[steps] of short[]
    // Stream D: the particle types (their emitter kinds are the particles' block's).
    ObjectArray* s_particleTypes;   // short[T][values]
    ObjectArray* s_paintEntries;    // short[n][values + 2]

    // Record tables of the level's placement.
    ShortArray* s_messages;     // 6 shorts a row: x, y, three values, id (then the row's index)
    ShortArray* s_cameraArea;   // short[6]: x, y, width, height, 1, value
    int32_t s_cameraAreaActive;
    ObjectArray* s_regions;     // short[n][4]: cell-aligned x, y, width, height
    IntArray* s_viewInsets;     // int[4]: the view's insets; [2] and [3] narrow and shorten it

    // The top frame of the event scripts' call stack (the layouts' s_scriptTimers), -1 empty.
    int32_t s_scriptCallDepth;

    // The level pack's entry of the level's object records, as the faults met in them later name it
    // (Game::levelRecordsEntry); 0 before a level is placed (the records are entries 7 and on).
    int32_t s_recordsEntry;

    // The location screen: what is saved with the location, and whether it opens at the first.
    int32_t s_locationValue;
    bool s_locationMode;

    MRC_REF_FIELDS(&LevelDataStatics::s_actionTable, &LevelDataStatics::s_scenePairs,
                   &LevelDataStatics::s_hitEffectTable, &LevelDataStatics::s_attackRecords,
                   &LevelDataStatics::s_promptHeaders,
                   &LevelDataStatics::s_promptSteps, &LevelDataStatics::s_particleTypes,
                   &LevelDataStatics::s_paintEntries, &LevelDataStatics::s_messages,
                   &LevelDataStatics::s_cameraArea, &LevelDataStatics::s_regions, &LevelDataStatics::s_viewInsets);
};
