// The save records' images and the values only the saves keep.
#pragma once

#include <cstdint>

#include "host/fs/file.h"
#include "platform/rms/record_store_files.h"
#include "runtime/core/object.h"

class ByteArray;

// What a check of the saves (at the start, and again when Continue is chosen) found wrong with
// one record and what it did about it, kept as values and put into words once, in its one line.
struct SaveRecordNote {
    enum class Found : uint8_t { Nothing, NoFile, NotAFile, CannotRead, Empty, Cut, Long, OutOfRange, NotUsable };
    // The field out of range or not usable here.
    enum class Field : uint8_t { Level, PlayMode, NextLevel, SavedState, Item, NextItem, SavedGameFlag, Position };
    // What was done, said in this order.
    enum Done : uint16_t {
        kListedAgain = 1 << 0,
        kNotListedAgain = 1 << 1,
        kAdded = 1 << 2,
        kNotAdded = 1 << 3,
        kWrittenAnew = 1 << 4,
        kNotWritten = 1 << 5,
        kCutToLayout = 1 << 6,
        kLeftAlone = 1 << 7,
        kSettingsWritten = 1 << 8,
        kProgressWritten = 1 << 9,
        kProgressNotWritten = 1 << 10,
        kSavedGameLost = 1 << 11,
        kSettingsNotWritten = 1 << 12,
        kContinueOff = 1 << 13,
        kSavedGameKept = 1 << 14,
    };
    Found found;
    bool notListed;  // the index did not list it
    Field field;
    // Cut and Long: its bytes, and the layout's; CannotRead: the system's error number; OutOfRange and
    // NotUsable: the field's value (and a position's y, the level's play mode or level count).
    int32_t value, of;
    int32_t entry;  // NotUsable position: the map pack's entry of the level map's size
    uint16_t done;
    bool operator==(const SaveRecordNote&) const = default;
};

struct SaveStartNotes {
    static constexpr int32_t kSlots = 31;     // ids 0-30: a start makes sure of up to 30 records
    static constexpr int32_t kFoundShown = 16;  // record ids named beside a lost index
    // The index, when it was not whole, and the records found in their files beside it.
    bool indexNoted;
    bool indexWritten;
    mrc::rms::IndexCondition index;
    host::fs::Unreadable indexWhy;
    int32_t indexError, indexSize, indexExpected;
    int32_t foundCount;
    int32_t found[kFoundShown];
    SaveRecordNote records[kSlots];  // by id
    uint32_t leftAlone;    // ids (bit id) whose files the last check could not read: nothing writes over them
    uint32_t saidRecords;  // ids this run's lines have named: a later check says only what is new
    bool saidIndex;
};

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
    bool s_starting;        // a check of the saves is on: its one line names what could not be written
    uint32_t s_unwrittenSaid;  // ids (bit id) of records a save could not write that the run has named
    SaveStartNotes s_startNotes;

    MRC_REF_FIELDS(&GameSaveStatics::s_settingsRecord, &GameSaveStatics::s_gameRecord,
                   &GameSaveStatics::s_levelProgressRecord, &GameSaveStatics::s_statsRecord,
                   &GameSaveStatics::s_oneByte);
};
