// Game's small tables: the packed per-kind records, the upgrade table, the flag list, the
// per-level progress bytes, the range records, the scene-effect parameters and the map
// locations, with their one-line accessors and resets. The indexes are the game's own constants
// and data: they are not checked beyond what every array access checks.
#include "framework/core/world_units.h"
#include "framework/sprite/sprite_instance.h"
#include "game/flow/flow_statics.h"
#include "game/flow/game.h"
#include "game/flow/layout_statics.h"
#include "game/flow/game_table_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/paint_statics.h"
#include "game/objects/cobject.h"
#include "game/support/byte_reads.h"
#include "game/support/object_checks.h"
#include "runtime/core/runtime_access.h"

namespace {

// A kind or column the level's kind records lack (damaged scene data) reads 0.
int32_t packedEntry(int32_t kind, int32_t i) {
    // The kind's index entry is masked to 0..65535 before use, so an entry that shortAt returns as
    // negative still yields a forward offset (for example -32768 becomes 32768). Column i is then
    // read at that offset plus i, so each kind's columns form one consecutive run in the summary
    // table.
    const int32_t offset = shortAt(Game::tables.s_summaryIndex, kind) & 0xFFFF;
    return shortAt(Game::tables.s_summaryTable, offset + i);
}

JArray* upgradeRow(int32_t kind) { return static_cast<JArray*>(JArray::getRef(Game::tables.s_upgradeTable, kind)); }

}  // namespace

// The short accessor masks the entry to 0..65535, while the signed accessor returns it exactly as
// packedEntry gives it. A stored value that shortAt returns as -1 therefore reads 65535 here and
// -1 there.
int32_t Game::getPackedShort(int32_t kind, int32_t i) { return packedEntry(kind, i) & 0xFFFF; }
int32_t Game::getPackedSigned(int32_t kind, int32_t i) { return packedEntry(kind, i); }

// Every accessor addresses the same short row of the kind, shifted by 0, 2 or 4. For example, c =
// 1 with the At2 forms touches column 3, and c = 1 with the At4 form touches column 5.
int32_t Game::getUpgradeShort(int32_t kind, int32_t c) { return JArray::getShort(upgradeRow(kind), c); }
int32_t Game::getUpgradeShortAt2(int32_t kind, int32_t c) { return JArray::getShort(upgradeRow(kind), c + 2); }
void Game::setUpgradeShort(int32_t kind, int32_t c, int32_t v) { JArray::setShort(upgradeRow(kind), c, v); }
void Game::setUpgradeShortAt2(int32_t kind, int32_t c, int32_t v) { JArray::setShort(upgradeRow(kind), c + 2, v); }
void Game::setUpgradeShortAt4(int32_t kind, int32_t c, int32_t v) { JArray::setShort(upgradeRow(kind), c + 4, v); }

// Each row is stored into the table immediately after it is allocated, so every row is reachable
// as soon as it exists.
void Game::initSlots3440() {
    // The table is a root before its rows are allocated.
    tables.s_upgradeTable = mrc::newObjectArray(mrc::kClass_ShortArray, kUpgradeKinds);
    // The table holds kUpgradeKinds rows, and each row holds kUpgradeColumns shorts.
    for (int32_t k = 0; k < kUpgradeKinds; ++k) JArray::setRef(tables.s_upgradeTable, k, mrc::newShortArray(kUpgradeColumns));
}

// The three counters are zeroed and the flag list is replaced by a new array of kFlagListLength
// ints, so the old list's bits no longer apply.
void Game::initList40() {
    tables.s_counterA = tables.s_counterB = tables.s_counterC = 0;
    tables.s_flagList = mrc::newIntArray(kFlagListLength);
}

// Word a of the flag list is tested at the bit given by the low byte of b. For example, b = 0x105
// tests bit 5, and b = 40 returns false, so the shift never reaches past the int's 32 bits.
bool Game::testFlagListBit(int32_t a, int32_t b) {
    const int32_t bit = b & 0xFF;
    if (bit >= 32) return false;
    return (JArray::getInt(tables.s_flagList, a) & (1 << bit)) != 0;
}

// Every progress byte is set to -1, and a missing table is skipped.
void Game::clearByteTable() {
    ByteArray* progress = flowStatics.s_levelProgress;
    if (isNull(progress)) return;
    for (int32_t i = 0; i < progress->length; ++i) progress->elements()[i] = -1;
}

// The level's bytes start at level × kProgressPerLevel and are cleared to -1 in order. Clearing
// stops early at the array's end, at an index that fails the access check, or at the first byte
// that is already negative. Bytes after that byte are left untouched.
void Game::clearLevelProgress(int32_t level) {
    ByteArray* progress = flowStatics.s_levelProgress;
    if (isNull(progress)) return;
    const int32_t first = level * kProgressPerLevel;
    for (int32_t i = first; i < first + kProgressPerLevel && i < progress->length; ++i) {
        if (!mrc::arrayAccessOk(progress, i) || progress->elements()[i] < 0) return;
        progress->elements()[i] = -1;
    }
}

// True only when the flag is exactly 1. Any other value, including 2, reads as false.
bool Game::isModeOne() { return tables.s_hasSavedGame == 1; }

// Both arrays are zeroed element by element, and either one is skipped when it is null.
void Game::clearSavedObjectBytes() {
    for (ByteArray* bytes : {flowStatics.s_doneObjectBits, flowStatics.s_type29Values})
        if (!isNull(bytes))
            for (int32_t i = 0; i < bytes->length; ++i) bytes->elements()[i] = 0;
}

// False when there is no player. Otherwise true only when the player's charge parameter is above
// zero.
bool Game::isHeldObjectActive() {
    CObject* player = objects.s_player;
    return !isNull(player) && player->param(PlayerField::kCharge) > 0;
}

// Returns short b of row a of the range entries.
int32_t Game::getShortAt(int32_t a, int32_t b) {
    return JArray::getShort(static_cast<JArray*>(JArray::getRef(tables.s_rangeEntries, a)), b);
}

// Entry 9 is read before it is cleared. For example, 9 = 7 leaves 10 = 7 and 9 = 0.
void Game::copyParam9To10() {
    IntArray* effect = paintStatics.s_sceneEffect;
    JArray::setInt(effect, 10, JArray::getInt(effect, 9));
    JArray::setInt(effect, 9, 0);
}

// p is the whole part of entry 3. When entry 11 is nonzero, p is returned as is. Otherwise the
// result is (100 − p) × 2 with integer division. For example, p = 80 gives 40, p = 50 gives 100
// and p = 100 gives 0.
int32_t Game::percentOfMax() {
    const int32_t p = JArray::getInt(paintStatics.s_sceneEffect, 3) >> kFixed;
    return JArray::getInt(paintStatics.s_sceneEffect, 11) != 0 ? p : (100 - p) * 100 / 50;
}

// The record's ints 1 and 2 are whole units and are shifted into the marker's fixed-point
// position. They are read only when a marker exists. The location index n is stored even when the
// marker is missing and only the null report is made.
void Game::selectMapLocation(int32_t n) {
    auto* record = static_cast<JArray*>(JArray::getRef(layouts.s_defExtraRecords, n));
    ASpriteInstance* marker = tables.s_infoInstance;
    if (isNull(marker)) {
        reportNullPointer();
    } else {
        marker->x = JArray::getInt(record, 1) << kFixed;
        marker->y = JArray::getInt(record, 2) << kFixed;
    }
    tables.s_mapLocation = n;
}
