// The save games: five fixed records in the platform's record store named by string constant
// 108, each with a byte image in a static of Game that is read once, changed in memory and
// written back whole. 16-bit fields are little-endian and read back sign-extended.
//
// Every store access opens the store, does one operation and closes it; a failure is traced
// with its string constant and the game goes on with the images in memory. A record shorter
// than its layout (a one-byte record never rewritten) restores nothing, and a writer replaces
// such an image with a new one instead of writing past its end.
#include <algorithm>
#include <string>

#include "framework/core/world_units.h"
#include "framework/sprite/sprite_instance.h"
#include "game/flow/flow_statics.h"
#include "game/flow/game.h"
#include "game/flow/game_table_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/paint_statics.h"
#include "game/flow/save_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject.h"
#include "game/support/byte_reads.h"
#include "game/support/frame_state.h"
#include "game/support/object_checks.h"
#include "host/core/log.h"
#include "platform/rms/record_store.h"
#include "runtime/core/runtime_access.h"
#include "runtime/lang/string.h"
#include "runtime/lang/throwable.h"

namespace {

using Store = javax_microedition_rms_RecordStore;

constexpr int32_t kSettingsRecord = 1, kGameRecord = 2, kProgressRecord = 4, kStatsRecord = 5;
// Trace constants: the operation, then the close.
constexpr int32_t kReadFailed = 489, kReadCloseFailed = 488;
constexpr int32_t kAddFailed = 487, kAddCloseFailed = 486;
constexpr int32_t kWriteFailed = 491, kWriteCloseFailed = 490;

// Record 1.
constexpr int32_t kBestCompletionAt = 7, kLevelCount = 20;
// Record 2.
constexpr int32_t kDoneBitsAt = 12, kDoneBitsLength = 10, kType29At = 22, kType29Length = 40, kKindsAt = 62,
                  kCountersAt = 107;
// Record 5.
constexpr int32_t kCountersABCAt = 80, kStatsItemsAt = 83, kStatsFlagsAt = 85, kUpgradesAt = 87, kPlayerPointsAt = 147,
                  kPlayerPointsFilledAt = 149;

// Takes a pending exception, tracing it under the constant; true when there was one. Each class
// of exception is said once a run: a store that cannot be written fails every save alike.
bool caught(int32_t constant) {
    Object* e = mrc::takePendingException();
    if (e == nullptr) return false;
    String* text = mrc::stringConstantOrNull(constant);
    const std::string kind = std::string("saves: ") + mrc::kClassNames[e->classId()];
    std::string what = mrc::kClassNames[e->classId()];
    auto* message = Object::instanceOf(e, mrc::kClass_java_lang_Throwable) ? static_cast<java_lang_Throwable*>(e)->message
                                                                          : nullptr;
    if (!isNull(message)) what += ": " + message->toUtf8();
    const std::string prefix = isNull(text) ? "" : text->toUtf8();
    mrc_logOnce(kind.c_str(), "%s %s", prefix.c_str(), what.c_str());
    return true;
}

// The game's store, created when missing; null (traced under `constant`) when it cannot be opened.
Store* openStore(int32_t constant) {
    String* name = mrc::stringConstant(Game::kStoreNameConstant);
    Store* store = Store::openRecordStore(name, true);
    if (caught(constant) || isNull(store)) return nullptr;
    return store;
}

void closeStore(Store* store, int32_t constant) {
    store->closeRecordStore();
    caught(constant);
}

bool lists(Store* store, int32_t id) {
    for (int32_t i = 0; i < store->getNumRecords(); ++i)
        if (store->idAt(i) == id) return true;
    return false;
}

// ---- byte images ----

void put8(ByteArray* b, int32_t at, int32_t v) { b->elements()[at] = static_cast<int8_t>(v); }
void put16(ByteArray* b, int32_t at, int32_t v) {
    b->elements()[at] = static_cast<int8_t>(v);
    b->elements()[at + 1] = static_cast<int8_t>(v >> 8);
}
// `count` bytes between an image and a table; nothing when the table is shorter.
void copyBytes(ByteArray* from, int32_t fromAt, ByteArray* to, int32_t toAt, int32_t count) {
    if (isNull(from) || isNull(to) || from->length < fromAt + count || to->length < toAt + count) return;
    for (int32_t i = 0; i < count; ++i) to->elements()[toAt + i] = from->elements()[fromAt + i];
}

bool complete(ByteArray* image, int32_t length) { return !isNull(image) && image->length >= length; }

// The cached image when it holds the whole layout, else a new zeroed one (stored in `slot`).
ByteArray* imageFor(ByteArray*& slot, int32_t length, bool fresh) {
    if (fresh || !complete(slot, length)) slot = mrc::newByteArray(length);
    return slot;
}

// The player's sprite instance, or null.
ASpriteInstance* playerSprite() {
    CObject* p = player();
    return p && !isNull(p->m_sprite) ? p->m_sprite : nullptr;
}

// The health a save keeps and a Continue gives back: at least half the points gauge's maximum, as
// the record always held, but never past the end of the health bar. Where the points gauge is
// the larger (the courtyard's 1000 against a bar of 100) that floor alone would hand back five
// bars; a record already holding more comes back full.
int32_t savedHealth(CObject* p, int32_t health) {
    const int32_t floor = p->param(PlayerField::kPointsMax) >> 1;
    return std::min(std::max(health, floor), p->param(PlayerField::kHealthMax));
}

}  // namespace

// ---- store access ----

ByteArray* Game::loadSaveData(int32_t id) {
    Store* store = openStore(kReadFailed);
    if (!store) return nullptr;
    // A record the store does not list is not read: a first start's new store lists none, and
    // what a damaged one lacks is told by the start's check of the store (rmsWriteNew).
    const bool listed = lists(store, id);
    caught(kReadFailed);
    ByteArray* data = listed ? store->getRecord(id) : nullptr;
    if (caught(kReadFailed)) data = nullptr;
    closeStore(store, kReadCloseFailed);
    return isNull(data) ? nullptr : data;
}

namespace {

// The ids 1..count the store lists, as bits (bit id), and whether it lists any other id.
uint32_t listedRecords(Store* store, int32_t count, bool& others) {
    uint32_t listed = 0;
    others = false;
    for (int32_t i = 0; i < store->getNumRecords(); ++i) {
        const int32_t id = store->idAt(i);
        if (id >= 1 && id <= count) listed |= 1u << id;
        else others = true;
    }
    return listed;
}

std::string idList(uint32_t bits, int32_t count) {
    std::string text;
    for (int32_t id = 1; id <= count; ++id)
        if (bits & (1u << id)) text += (text.empty() ? "" : " ") + std::to_string(id);
    return text.empty() ? "none" : text;
}

// The listed ids among `listed` whose record file is missing, as bits: a file removed by hand
// while the index still lists it. Such a record reads as null with a size of 0 (a file that is
// there but cannot be read has its size, and is left alone).
uint32_t missingFiles(Store* store, uint32_t listed, int32_t count) {
    uint32_t missing = 0;
    for (int32_t id = 1; id <= count; ++id) {
        if (!(listed & (1u << id)) || store->getRecordSize(id) != 0) continue;
        const bool none = isNull(store->getRecord(id));
        if (!caught(kReadFailed) && none) missing |= 1u << id;
    }
    return missing;
}

// Gives each id of `missing` the one zero byte of a new record, so that the store lists no record
// without its file. False at a write that fails (traced).
bool writeAnew(Store* store, uint32_t missing, int32_t count) {
    ByteArray* bytes = Game::saves.s_oneByte;
    for (int32_t id = 1; id <= count; ++id) {
        if (!(missing & (1u << id))) continue;
        store->setRecord(id, bytes, 0, isNull(bytes) ? 0 : bytes->length);
        if (caught(kWriteFailed)) return false;
    }
    return true;
}

std::string missingText(uint32_t missing, int32_t count, bool written) {
    return "no file for records " + idList(missing, count) +
           (written ? ", new ones written" : ", no new ones could be written");
}

enum class Added { All, Failed, OtherId };

// Adds one record per id from `first` to `count`: the kept bytes for that id when there are
// some, else the one zero byte of a new record. Stops at an add that fails (traced) or that the
// store gives another id than the one the game addresses the record by (a record file no index
// lists sat under it).
Added addRecords(Store* store, int32_t first, int32_t count, ObjectArray* kept) {
    for (int32_t id = first; id <= count; ++id) {
        auto* bytes = static_cast<ByteArray*>(kept == nullptr ? nullptr : kept->elements()[id - 1]);
        if (isNull(bytes)) bytes = Game::saves.s_oneByte;
        const int32_t given = store->addRecord(bytes, 0, isNull(bytes) ? 0 : bytes->length);
        if (caught(kAddFailed)) return Added::Failed;
        if (given != id) return Added::OtherId;
    }
    return Added::All;
}

}  // namespace

bool Game::rmsWriteNew(int32_t count) {
    if (count <= 0 || count > 30) return count <= 0;
    Store* store = openStore(kAddFailed);
    if (!store) return false;
    bool others = false;
    uint32_t listed = listedRecords(store, count, others);
    const uint32_t all = ((2u << count) - 1) & ~1u;
    const uint32_t missing = missingFiles(store, listed, count);
    if (listed == all) {
        const bool written = writeAnew(store, missing, count);
        if (missing)
            mrc_log("Saves: the store listed records %s of %d (last id %d): %s, records %s kept",
                    idList(listed, count).c_str(), count, store->lastId, missingText(missing, count, written).c_str(),
                    idList(listed & ~missing, count).c_str());
        closeStore(store, kAddCloseFailed);
        return written;
    }
    // Records 1..k with no id after them ever given out (a first start, or one stopped after k
    // adds): the missing ones are added.
    int32_t k = 0;
    while (k < count && (listed & (1u << (k + 1)))) ++k;
    if (!others && listed == (((2u << k) - 1) & ~1u) && store->getNextRecordID() == k + 1) {
        const Added added = addRecords(store, k + 1, count, nullptr);
        if (added != Added::OtherId) {
            const bool written = added == Added::All && writeAnew(store, missing, count);
            const std::string alsoMissing = missing ? ", " + missingText(missing, count, written) : "";
            if (k > 0)
                mrc_log("Saves: the store held records %s of %d: the others %s%s", idList(listed, count).c_str(), count,
                        added == Added::All ? "are added" : "could not be added", alsoMissing.c_str());
            closeStore(store, kAddCloseFailed);
            return added == Added::All && written;
        }
        listed = listedRecords(store, count, others);  // made anew below, with what was added
    }
    caught(kAddFailed);

    // Any other store cannot give the records their ids again: it is made anew, with every record
    // that can still be read copied to its id.
    ObjectArray* kept = mrc::newObjectArray(mrc::kClass_ByteArray, count);
    if (isNull(kept)) {
        closeStore(store, kAddCloseFailed);
        return false;
    }
    uint32_t copied = 0;
    for (int32_t id = 1; id <= count; ++id) {
        if (!(listed & (1u << id))) continue;
        ByteArray* bytes = store->getRecord(id);
        if (caught(kReadFailed) || isNull(bytes)) continue;
        kept->elements()[id - 1] = bytes;
        copied |= 1u << id;
    }
    closeStore(store, kAddCloseFailed);
    const int32_t lastId = store->lastId;
    bool done = false;
    Store::deleteRecordStore(mrc::stringConstant(kStoreNameConstant));
    if (!caught(kAddFailed)) {
        store = openStore(kAddFailed);
        done = store && addRecords(store, 1, count, kept) == Added::All;
        if (store) closeStore(store, kAddCloseFailed);
    }
    mrc_log("Saves: the store listed records %s of %d (last id %d): %s, records %s kept", idList(listed, count).c_str(),
            count, lastId, done ? "made anew" : "could not be made anew", idList(copied, count).c_str());
    return done;
}

bool Game::rmsWrite(int32_t id, ByteArray* data) {
    if (isNull(data)) return false;
    Store* store = openStore(kWriteFailed);
    if (!store) return false;
    store->setRecord(id, data, 0, data->length);
    const bool written = !caught(kWriteFailed);
    closeStore(store, kWriteCloseFailed);
    return written;
}

// ---- start values ----

void Game::initWorldStatics() {
    saves.s_saveEnabled = true;
    saves.s_oneByte = mrc::newByteArray(1);
    createLevelObjects();
    paintStatics.s_sceneEffect = mrc::newIntArray(17);
}

// ---- readers ----

void Game::initSaveData() {
    if (saves.s_saveEnabled) saves.s_settingsRecord = loadSaveData(kSettingsRecord);
    ByteArray* r = saves.s_settingsRecord;
    // Every start makes sure the store holds the five records that the writers address by id.
    if (saves.s_saveEnabled || isNull(r)) rmsWriteNew(kRecordCount);
    if (!complete(r, kSettingsRecordLength)) {
        // A first start, or a settings record lost or cut short: it is written from the statics,
        // and the progress record too unless it holds the progress of a store made anew.
        writeSettingsRecord();
        if (!saves.s_saveEnabled || !complete(loadSaveData(kProgressRecord), kLevelProgressLength)) writeLevelProgress();
        return;
    }
    tables.s_hasSavedGame = s8(r, 0);
    stateStatics.s_currentLevel = u8(r, 1);
    saves.s_reservedByte = s8(r, 2);
    JArray::setByte(flowStatics.s_settings, 0, s8(r, 3));
    tables.s_mapLocation = s8(r, 4);
    saves.s_openLevelSelect = s8(r, 5);
    saves.s_firstRunDone = s8(r, 6) == 1;
    copyBytes(r, kBestCompletionAt, flowStatics.s_bestCompletion, 0, kLevelCount);
    // "Continue" only over a game record that can be restored.
    if (tables.s_hasSavedGame == 1 && saves.s_saveEnabled && !complete(loadSaveData(kGameRecord), kGameRecordLength))
        tables.s_hasSavedGame = 0;
}

void Game::loadRecordOptions() {
    saves.s_settingsRecord = loadSaveData(kSettingsRecord);
    if (complete(saves.s_settingsRecord, kSettingsRecordLength))
        copyBytes(saves.s_settingsRecord, kBestCompletionAt, flowStatics.s_bestCompletion, 0, kLevelCount);
}

void Game::loadRecordProgress() {
    if (saves.s_saveEnabled) saves.s_levelProgressRecord = loadSaveData(kProgressRecord);
    if (complete(saves.s_levelProgressRecord, kLevelProgressLength))
        copyBytes(saves.s_levelProgressRecord, 0, flowStatics.s_levelProgress, 0, kLevelProgressLength);
}

void Game::loadSavedGame(bool headerOnly) {
    if (saves.s_saveEnabled) saves.s_gameRecord = loadSaveData(kGameRecord);
    ByteArray* r = saves.s_gameRecord;
    if (!complete(r, kGameRecordLength)) return;
    stateStatics.s_currentLevel = s8(r, 0);
    saves.s_resumeIndex = u8(r, 1);
    stateStatics.s_playMode = u8(r, 2);
    saves.s_nextLevel = u8(r, 3);
    saves.s_savedState = u8(r, 4);
    objects.s_currentItem = s8(r, 5);
    if (headerOnly) return;

    if (CObject* p = player()) {
        if (ASpriteInstance* s = playerSprite()) {
            s->x = s16(r, 6) << kFixed;
            s->y = s16(r, 8) << kFixed;
        }
        // The bar's end as play will have it: the counters of record 5 are back, and the level
        // start has not yet sized the gauges from them.
        computeViewCenter();
        p->setParam(PlayerField::kHealth, savedHealth(p, s16(r, 10) << kFixed));
    }

    // One bit per switchable object: 80 objects at most.
    copyBytes(r, kDoneBitsAt, flowStatics.s_doneObjectBits, 0, kDoneBitsLength);
    for (int32_t i = 0; i < kDoneBitsLength; ++i) {
        const int32_t bits = u8(r, kDoneBitsAt + i);
        for (int32_t b = 0; b < 8; ++b) {
            const int32_t index = 8 * i + b;
            if ((bits & (1 << b)) == 0 || index >= saves.s_switchableCount) continue;
            auto* o = objectAtOrRaise(objects.s_type5Objects, index);
            if (isNull(o)) continue;
            o->setParam(CObject::PARAM_STATE, 5);
            o->setParam(CObject::PARAM_SUBSTATE, 2);
            o->releaseTimers();
        }
    }

    // The values of the first 40 type-29 objects.
    copyBytes(r, kType29At, flowStatics.s_type29Values, 0, kType29Length);
    ObjectArray* list = objects.s_scriptObjects;
    for (int32_t i = 0, k = 0; !isNull(list) && i < list->length && k < kType29Length; ++i) {
        auto* o = static_cast<CObject*>(list->elements()[i]);
        if (isNull(o) || o->m_type != ObjectType::kAmbushSquad) continue;
        const int32_t v = s8(r, kType29At + k++);
        o->setParam(AmbushSquadField::kSent, v);
        o->setParam(AmbushSquadField::kDown, v);
    }

    for (int32_t i = 0; i < kKindCount; ++i) {
        JArray::setByte(stateStatics.kindCounts, i, s8(r, kKindsAt + 3 * i));
        JArray::setShort(stateStatics.kindIndex, i, s16(r, kKindsAt + 3 * i + 1));
    }
    copyBytes(r, kCountersAt, stateStatics.savedCounters, 0, kSavedCounterCount);
}

void Game::loadAndApplyProgressRecord() {
    if (saves.s_saveEnabled) saves.s_statsRecord = loadSaveData(kStatsRecord);
    ByteArray* r = saves.s_statsRecord;
    if (!complete(r, kStatsRecordLength)) {
        saveGameState(true);
        return;
    }
    for (int32_t i = 0; i < kFlagListLength; ++i) JArray::setInt(tables.s_flagList, i, s16(r, 2 * i));
    tables.s_counterA = u8(r, kCountersABCAt);
    tables.s_counterB = u8(r, kCountersABCAt + 1);
    tables.s_counterC = u8(r, kCountersABCAt + 2);
    objects.s_currentItem = s8(r, kStatsItemsAt);
    objects.s_nextItem = s8(r, kStatsItemsAt + 1);
    if (JArray::getByte(flowStatics.s_settings, 4) == 2)
        setAllAbilityFlags();
    else
        objects.s_playerFlags = s16(r, kStatsFlagsAt);
    if (JArray::getByte(flowStatics.s_settings, 6) == 2) {
        tables.s_counterA = tables.s_counterB = 20;
        objects.s_playerFlags |= CObject::kPendingB | CObject::kPendingA | CObject::kPendingC;
        CObject::commitPendingFlags();
    }
    for (int32_t k = 0; k < kUpgradeKinds; ++k)
        for (int32_t c = 0; c < kUpgradeColumns; ++c)
            setUpgradeShort(k, c, s16(r, kUpgradesAt + 2 * (k * kUpgradeColumns + c)));
    if (CObject* p = player()) {
        p->setParam(PlayerField::kPoints, s16(r, kPlayerPointsAt) << kFixed);
        p->setParam(PlayerField::kPointsFilled,
                    JArray::getByte(flowStatics.s_settings, 5) == 2 ? 99 : s16(r, kPlayerPointsFilledAt));
    }
}

// ---- writers ----

void Game::writeSettingsRecord() {
    ByteArray* r = imageFor(saves.s_settingsRecord, kSettingsRecordLength, false);
    if (isNull(r)) return;
    put8(r, 0, tables.s_hasSavedGame);
    put8(r, 1, stateStatics.s_currentLevel);
    put8(r, 2, saves.s_reservedByte);
    put8(r, 3, JArray::getByte(flowStatics.s_settings, 0));
    put8(r, 4, tables.s_mapLocation);
    put8(r, 5, saves.s_openLevelSelect);
    put8(r, 6, saves.s_firstRunDone ? 1 : 0);
    copyBytes(flowStatics.s_bestCompletion, 0, r, kBestCompletionAt, kLevelCount);
    if (saves.s_saveEnabled) rmsWrite(kSettingsRecord, r);
}

void Game::writeBestCompletion() {
    ByteArray* r = saves.s_settingsRecord;
    if (!complete(r, kSettingsRecordLength)) return;
    copyBytes(flowStatics.s_bestCompletion, 0, r, kBestCompletionAt, kLevelCount);
    rmsWrite(kSettingsRecord, r);
}

void Game::writeLevelProgress() {
    if (!complete(saves.s_levelProgressRecord, kLevelProgressLength)) {
        imageFor(saves.s_levelProgressRecord, kLevelProgressLength, true);
        clearByteTable();
    }
    ByteArray* r = saves.s_levelProgressRecord;
    if (isNull(r)) return;
    copyBytes(flowStatics.s_levelProgress, 0, r, 0, kLevelProgressLength);
    if (saves.s_saveEnabled) rmsWrite(kProgressRecord, r);
}

void Game::saveGameState(bool fresh) {
    ByteArray* r = imageFor(saves.s_statsRecord, kStatsRecordLength, fresh);
    if (isNull(r)) return;
    for (int32_t i = 0; i < kFlagListLength; ++i) put16(r, 2 * i, JArray::getInt(tables.s_flagList, i));
    put8(r, kCountersABCAt, tables.s_counterA);
    put8(r, kCountersABCAt + 1, tables.s_counterB);
    put8(r, kCountersABCAt + 2, tables.s_counterC);
    put8(r, kStatsItemsAt, objects.s_currentItem);
    put8(r, kStatsItemsAt + 1, objects.s_nextItem);
    put16(r, kStatsFlagsAt, objects.s_playerFlags);
    for (int32_t k = 0; k < kUpgradeKinds; ++k)
        for (int32_t c = 0; c < kUpgradeColumns; ++c)
            put16(r, kUpgradesAt + 2 * (k * kUpgradeColumns + c), getUpgradeShort(k, c));
    if (CObject* p = player()) {
        put16(r, kPlayerPointsAt, p->param(PlayerField::kPoints) >> kFixed);
        put16(r, kPlayerPointsFilledAt, p->param(PlayerField::kPointsFilled));
    }
    if (saves.s_saveEnabled) rmsWrite(kStatsRecord, r);
}

void Game::syncSaveData(bool fresh, bool headerOnly) {
    saves.s_lastSaveStored = false;
    if (fresh || !complete(saves.s_gameRecord, kGameRecordLength)) {
        imageFor(saves.s_gameRecord, kGameRecordLength, true);
        if (CObject* p = player()) p->setParam(PlayerField::kPoints, 0);
        clearSavedObjectBytes();
    }
    ByteArray* r = saves.s_gameRecord;
    if (isNull(r)) return;
    put8(r, 0, stateStatics.s_currentLevel);
    put8(r, 1, saves.s_resumeIndex);
    put8(r, 2, stateStatics.s_playMode);
    put8(r, 3, saves.s_nextLevel);
    put8(r, 4, overlayStatics.s_gameState);
    put8(r, 5, objects.s_currentItem);

    if (!headerOnly) {
        // Without a player, bytes 6-11 keep what they hold.
        if (CObject* p = player()) {
            if (ASpriteInstance* s = playerSprite()) {
                put16(r, 6, s->x >> kFixed);
                put16(r, 8, s->y >> kFixed);
            }
            put16(r, 10, savedHealth(p, p->param(PlayerField::kHealth)) >> kFixed);
        }

        // Bits are only ever added; the record holds 80 objects.
        ByteArray* done = flowStatics.s_doneObjectBits;
        ObjectArray* switchables = objects.s_type5Objects;
        const int32_t bitCount = 8 * kDoneBitsLength;
        for (int32_t i = 0; !isNull(switchables) && !isNull(done) && i < switchables->length && i < bitCount; ++i) {
            auto* o = static_cast<CObject*>(switchables->elements()[i]);
            if (isNull(o) || o->param(CObject::PARAM_STATE) != 5 || o->param(CObject::PARAM_SUBSTATE) != 2) continue;
            JArray::setByte(done, i >> 3, JArray::getByte(done, i >> 3) | (1 << (i & 7)));
        }
        copyBytes(done, 0, r, kDoneBitsAt, kDoneBitsLength);

        // The values of the first 40 type-29 objects.
        ObjectArray* list = objects.s_scriptObjects;
        for (int32_t i = 0, k = 0; !isNull(list) && i < list->length && k < kType29Length; ++i) {
            auto* o = static_cast<CObject*>(list->elements()[i]);
            if (isNull(o) || o->m_type != ObjectType::kAmbushSquad) continue;
            JArray::setByte(flowStatics.s_type29Values, k++, o->param(AmbushSquadField::kDown));
        }
        copyBytes(flowStatics.s_type29Values, 0, r, kType29At, kType29Length);

        for (int32_t i = 0; i < kKindCount; ++i) {
            put8(r, kKindsAt + 3 * i, JArray::getByte(stateStatics.kindCounts, i));
            put16(r, kKindsAt + 3 * i + 1, JArray::getShort(stateStatics.kindIndex, i));
        }
        copyBytes(stateStatics.savedCounters, 0, r, kCountersAt, kSavedCounterCount);
    }

    // Only a game record that reached the store is offered to continue.
    saves.s_lastSaveStored = saves.s_saveEnabled && rmsWrite(kGameRecord, r);
    if (saves.s_lastSaveStored) tables.s_hasSavedGame = 1;
    writeSettingsRecord();
    if (headerOnly) return;
    writeLevelProgress();
    saveGameState(fresh);
}

void Game::resetSaveData() {
    ByteArray* best = flowStatics.s_bestCompletion;
    if (!isNull(best))
        for (int32_t i = 0; i < best->length; ++i) best->elements()[i] = 0;
    stateStatics.s_playMode = 0;
    saves.s_settingsRecord = nullptr;
    saves.s_statsRecord = nullptr;
    resetStatistics();
    tables.s_hasSavedGame = 0;
    saves.s_gameRecord = nullptr;
    tables.s_mapLocation = 0;
    saves.s_openLevelSelect = 0;
    writeSettingsRecord();
    saves.s_levelProgressRecord = nullptr;
    writeLevelProgress();
}
