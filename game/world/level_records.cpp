// The level's record tables: the object records that become rows of small tables instead of
// objects (messages, camera zones, regions, ranges, group member lists), their look-ups, the
// counting of the tagged record runs, the link passes of the loader, the camera-area clamp and the
// event-script call stack's pop.
#include <algorithm>

#include "framework/core/world_units.h"
#include "framework/sprite/sprite_instance.h"
#include "game/flow/game.h"
#include "game/flow/game_table_statics.h"
#include "game/flow/layout_statics.h"
#include "game/flow/object_action_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/objects/cobject.h"
#include "game/objects/interaction_statics.h"
#include "game/support/byte_reads.h"
#include "game/support/object_checks.h"
#include "game/world/cinematic_statics.h"
#include "game/world/level_data_statics.h"
#include "host/core/log.h"
#include "runtime/core/arrays.h"
#include "runtime/core/data_faults.h"
#include "runtime/core/runtime_access.h"

namespace {

// Row widths in shorts. A message row holds x, y, three values and its id in cell 5. A range row
// holds x, y, four values and -1 in cell 6. kGroups caps the number of group member lists.
constexpr int32_t kMessageRow = 6, kZoneRow = kCameraZoneFields, kRangeRow = 7, kGroups = 20;
// Tagged records use tag bytes 101 to 199. A 101 record has its own layout: its body length is in
// byte 3, after a four-byte header.
constexpr int32_t kFirstTag = 101, kLastTag = 199, kFlagTag = 101;
// A tag from 102 to 109 closes an event script, which ends the run of tagged records.
constexpr int32_t kScriptEndTagFirst = 102, kScriptEndTagLast = 109;
// View size in pixels, before the insets are taken off.
constexpr int32_t kViewWidth = 800, kViewHeight = 480;

// An index past the array's end reads as 0. That lets clampAxis and allocGroupByteArrays treat
// missing entries as zero.
int32_t value(IntArray* values, int32_t i) { return i < lengthOf(values) ? JArray::getInt(values, i) : 0; }

// Row n of a flat table of `stride` shorts: x, y, then the values while inside the row.
void setFlatRow(ShortArray* table, int32_t stride, int32_t n, int32_t x, int32_t y, IntArray* values, int32_t last) {
    // A row is written only if it fits completely. For example, with stride 6 and n = 3 the row
    // starts at 18, so the table needs at least 24 shorts.
    const int32_t at = n * stride;
    if (isNull(table) || n < 0 || at + stride > table->length) return;
    JArray::setShort(table, at, x);
    JArray::setShort(table, at + 1, y);
    // Writes cells 2 through last from values[0...]. It stops when values runs out, leaving later
    // cells as they were. With last = 4 and two values, cell 4 is untouched.
    for (int32_t i = 2; i <= last && i - 2 < lengthOf(values); ++i) JArray::setShort(table, at + i, value(values, i - 2));
}

// Assumes lo <= hi. clampAxis only calls this when the view is smaller than the area, so that
// holds.
int32_t keepWithin(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : v > hi ? hi : v; }

// One axis of the clamp: centred on an area no larger than the view, else kept inside it.
int32_t clampAxis(int32_t camera, int32_t start, int32_t extent, int32_t view) {
    // When the view is at least as wide as the area, the camera is placed so the area sits in the
    // middle of the view. With start 100, extent 600 and view 800 the camera goes to 100 +
    // (-200)/2 = 0. Otherwise the camera stays within [start, start + extent - view].
    if (view >= extent) return start + (extent - view) / 2;
    return keepWithin(camera, start, start + extent - view);
}

// Replaces the id in param p with its index in keys. resolveLayerIndices reads a negative result
// as a point the level does not have.
void resolveParam(CObject* o, int32_t p, ObjectArray* keys) {
    if (!isNull(o)) o->setParam(p, Game::findIndex(keys, o->param(p)));
}

}  // namespace

void Game::setMessageEntry(int32_t n, int32_t x, int32_t y, IntArray* values, int32_t id) {
    ShortArray* t = levelData.s_messages;
    setFlatRow(t, kMessageRow, n, x, y, values, 4);
    // setFlatRow gives no sign of failure, so the bounds check is repeated before the id goes into
    // cell 5.
    if (!isNull(t) && n >= 0 && (n + 1) * kMessageRow <= t->length) JArray::setShort(t, n * kMessageRow + 5, id);
}

// Linear search of the id column that returns the first matching row, or -1. After
// resetMessageIds, id n is found at row n.
int32_t Game::findMessageEntryById(int32_t id) {
    ShortArray* t = levelData.s_messages;
    for (int32_t n = 0; (n + 1) * kMessageRow <= lengthOf(t); ++n)
        if (JArray::getShort(t, n * kMessageRow + 5) == id) return n;
    return -1;
}

// Gives each row its own row number as its id. resolveObjectLinks runs this last.
void Game::resetMessageIds() {
    ShortArray* t = levelData.s_messages;
    for (int32_t n = 0; (n + 1) * kMessageRow <= lengthOf(t); ++n) JArray::setShort(t, n * kMessageRow + 5, n);
}

// A row outside the table counts as false, not as an error.
bool Game::isMessageConditionOne(int32_t n) {
    ShortArray* t = levelData.s_messages;
    return n >= 0 && (n + 1) * kMessageRow <= lengthOf(t) && JArray::getShort(t, n * kMessageRow + 4) == 1;
}

// Unlike messages, a camera zone row fills every cell after x and y with values.
void Game::setCameraZoneRect(int32_t n, int32_t x, int32_t y, IntArray* values) {
    setFlatRow(objectActions.s_cameraZones, kZoneRow, n, x, y, values, kZoneRow - 1);
}

void Game::clampCameraToArea() {
    LevelDataStatics& s = levelData;
    // Does nothing unless the area is active and holds x, y, w and h.
    if (s.s_cameraAreaActive == 0 || lengthOf(s.s_cameraArea) < 4) return;
    IntArray* insets = s.s_viewInsets;
    // Insets 2 and 3 are subtracted from the width and height. Missing insets read as 0, which
    // leaves the full 800 by 480. The result is shifted into the camera's fixed-point scale.
    const int32_t viewW = (kViewWidth - value(insets, 2)) << kFixed, viewH = (kViewHeight - value(insets, 3)) << kFixed;
    ShortArray* a = s.s_cameraArea;
    const int32_t x = JArray::getShort(a, 0) << kFixed, y = JArray::getShort(a, 1) << kFixed;
    const int32_t w = JArray::getShort(a, 2) << kFixed, h = JArray::getShort(a, 3) << kFixed;
    mathStatics.s_cameraX = clampAxis(mathStatics.s_cameraX, x, w, viewW);
    mathStatics.s_cameraY = clampAxis(mathStatics.s_cameraY, y, h, viewH);
}

void Game::allocGroupByteArrays() {
    InteractionStatics& s = interaction;
    // One list per group, from 0 to s_highestGroup, with at most kGroups lists. A negative highest
    // group yields none.
    const int32_t groups = std::clamp(s.s_highestGroup + 1, 0, kGroups);
    s.s_groupMembers = mrc::newObjectArray(mrc::kClass_ByteArray, groups);
    for (int32_t g = 0; g < groups && !isNull(s.s_groupMembers); ++g) {
        // Each group's byte array is sized by its count, and a negative count becomes 0.
        ByteArray* members = mrc::newByteArray(std::max(value(s.s_groupCounts, g), 0));
        if (members == nullptr) return;
        JArray::setRef(s.s_groupMembers, g, members);
    }
    // Counts are zeroed only after every array has its size. An allocation failure returns before
    // this line, so the counts are kept.
    for (int32_t g = 0; g < lengthOf(s.s_groupCounts); ++g) JArray::setInt(s.s_groupCounts, g, 0);
}

void Game::allocRegionTable(int32_t n) {
    levelData.s_regions = mrc::newObjectArray(mrc::kClass_ShortArray, std::max(n, 0));
    for (int32_t i = 0; i < n && !isNull(levelData.s_regions); ++i) {
        ShortArray* r = mrc::newShortArray(4);
        if (r == nullptr) return;
        JArray::setRef(levelData.s_regions, i, r);
    }
}

// Regions snap to the cell grid. The origin rounds down to a cell boundary. The size rounds down
// and then extends to the last pixel of the next cell: with cell size C, a width of 3C+5 becomes
// 3C + C - 1 = 4C - 1.
void Game::setRegionRect(int32_t n, int32_t x, int32_t y, IntArray* size) {
    auto* r = mrc::elementOrNull<ShortArray>(levelData.s_regions, n);
    if (r == nullptr) return;
    const int32_t rect[4] = {x / kCell * kCell, y / kCell * kCell,
                             value(size, CellStampField::kWidth) / kCell * kCell + kCell - 1,
                             value(size, CellStampField::kHeight) / kCell * kCell + kCell - 1};
    for (int32_t i = 0; i < 4; ++i) JArray::setShort(r, i, rect[i]);
}

void Game::allocRangeTable(int32_t n) {
    tables.s_rangeEntries = mrc::newObjectArray(mrc::kClass_ShortArray, std::max(n, 0));
    for (int32_t i = 0; i < n && !isNull(tables.s_rangeEntries); ++i) {
        ShortArray* r = mrc::newShortArray(kRangeRow);
        if (r == nullptr) return;
        JArray::setRef(tables.s_rangeEntries, i, r);
    }
}

void Game::setRangeEntry(int32_t n, int32_t x, int32_t y, IntArray* values) {
    auto* r = mrc::elementOrNull<ShortArray>(tables.s_rangeEntries, n);
    if (r == nullptr || r->length < kRangeRow) return;
    JArray::setShort(r, 0, x);
    JArray::setShort(r, 1, y);
    for (int32_t i = 2; i <= 5 && i - 2 < lengthOf(values); ++i) JArray::setShort(r, i, value(values, i - 2));
    // Cell 6 starts at -1. Cell 2 later holds an id that resolveLayerIndices turns into an index.
    JArray::setShort(r, 6, -1);
}

// Walks tagged records from start and adds to the counters as it goes. It stops at the first byte
// outside 101 to 199 or at the end of data, and returns the offset where it stopped. Counters past
// the end of counters are skipped, and bytes past the end read as 0.
int32_t Game::countLevelDataRecords(ByteArray* data, int32_t start, IntArray* counters, bool inObjectStream) {
    const int32_t size = lengthOf(data);
    auto u8 = [&](int32_t at) { return at < size ? JArray::getByte(data, at) & 0xFF : 0; };
    auto count = [&](int32_t i, int32_t by) {
        if (i < lengthOf(counters)) JArray::setInt(counters, i, JArray::getInt(counters, i) + by);
    };
    int32_t at = std::max(start, 0);
    while (at < size) {
        const int32_t tag = u8(at);
        if (tag < kFirstTag || tag > kLastTag) break;
        if (tag == kFlagTag) {
            const int32_t n = u8(at + 3);
            count(0, 1);
            // Counter 1 counts flag records in the object stream and counter 2 counts them
            // elsewhere. Counter 0 counts both.
            count(inObjectStream ? 1 : 2, 1);
            // The min keeps the read inside the array. The at + 4 < size check then discards that
            // read when the body's first byte lies past the end. Counter 5 counts bodies whose
            // first byte is 1.
            if (n > 0 && JArray::getByte(data, std::min(at + 4, size - 1)) == 1 && at + 4 < size) count(5, 1);
            at += 4 + n;
            continue;
        }
        const int32_t n = u8(at + 1);
        // A script's end tag ends the run as the reader of the typed records ends it: past its length byte.
        if (tag >= kScriptEndTagFirst && tag <= kScriptEndTagLast) return std::min(at + 2, size);
        // A plain record is a tag, a count n, and n pairs of bytes. For example, n = 3 takes 8
        // bytes and adds 8 to counter 4.
        count(4, 2 * n + 2);
        at += 2 + 2 * n;
    }
    return std::min(at, size);
}

void Game::scriptReturn() {
    LevelDataStatics& s = levelData;
    LayoutStatics& l = layouts;
    // Pops frames until the resumed script has time left, or until the stack is empty (depth -1).
    while (l.s_scriptLeft <= 0 && s.s_scriptCallDepth >= 0) {
        const int32_t k = s.s_scriptCallDepth;
        if (k >= lengthOf(l.s_scriptTimers)) {
            s.s_scriptCallDepth = -1;
            return;
        }
        // Each frame packs three fields. The high 32 bits hold the position. Bits 16 to 31 hold
        // the time left, read with sign. The low 16 bits hold the script index. For example,
        // 0x0000000A00030005 resumes at position 10 with 3 left in script 5.
        const int64_t frame = JArray::getLong(l.s_scriptTimers, k);
        const int32_t low = int32_t(frame);
        l.s_scriptLeft = low >> 16;
        l.s_scriptIndex = low & 0xFFFF;
        l.s_scriptPos = int32_t(frame >> 32);
        s.s_scriptCallDepth = k - 1;
    }
}

void Game::resolveLayerLinks(ObjectArray* keys) {
    ObjectArray* entries = levelData.s_paintEntries;
    for (int32_t i = 0; i < lengthOf(entries); ++i) {
        auto* r = mrc::elementOrNull<ShortArray>(entries, i);
        for (int32_t e : {4, 7})
            if (r != nullptr && e < r->length) JArray::setShort(r, e, findIndex(keys, JArray::getShort(r, e)));
    }
}

void Game::resolveLinkedIndices(ObjectArray* list) {
    ObjectArray* linked = objects.s_attachedObjects;
    for (int32_t i = 0; i < lengthOf(list); ++i) {
        CObject* o = objectAtOrRaise(list, i);
        // A negative param 3 means no attachment and is left as it is.
        if (isNull(o) || o->param(3) < 0) continue;
        int32_t index = -1;
        for (int32_t j = 0; j < lengthOf(linked) && index < 0; ++j) {
            CObject* l = objectAtOrRaise(linked, j);
            if (!isNull(l) && l->m_id == o->param(3)) index = j;
        }
        // The id becomes the position of the first attached object with that m_id, or -1 if there
        // is none.
        o->setParam(3, index);
    }
}

void Game::resolveLayerIndices(ObjectArray* keys) {
    ObjectArray* ranges = tables.s_rangeEntries;
    for (int32_t i = 0; i < lengthOf(ranges); ++i) {
        auto* r = mrc::elementOrNull<ShortArray>(ranges, i);
        if (r != nullptr && r->length > 2) JArray::setShort(r, 2, findIndex(keys, JArray::getShort(r, 2)));
    }
    GameObjectStatics& g = objects;
    for (int32_t i = 0; i < lengthOf(g.s_layerObjects); ++i) {
        // A mover's start point: one the level has not leaves it where its record puts it, unmoved.
        // (A character's places, made by the game, have no point of their own.)
        CObject* o = objectAtOrRaise(g.s_layerObjects, i);
        // The original id is read before resolution so the fault message can name it. Objects with
        // ids from kFirstChildId up are still resolved but never reported.
        const int32_t point = isNull(o) || o->m_id >= kFirstChildId ? -1 : o->param(TileLayerField::kStartPoint);
        resolveParam(o, TileLayerField::kStartPoint, keys);
        // A fault is reported only when a real point id found no match in keys.
        if (point >= 0 && o->param(TileLayerField::kStartPoint) < 0)
            mrc::reportDataFault("Game::resolveLayerIndices", levelRecordsEntry(),
                                 "mover %d starts on point %d, which the level has not: it does not move", o->m_id,
                                 point);
    }
    for (int32_t i = 0; i < lengthOf(g.s_type20Objects); ++i)
        resolveParam(objectAtOrRaise(g.s_type20Objects, i), SpikesField::kStartPoint, keys);
    for (int32_t i = 0; i < lengthOf(g.s_templates); ++i) {
        CObject* o = objectAtOrRaise(g.s_templates, i);
        if (isNull(o)) continue;
        if (o->m_type == ObjectType::kPlatformPart) resolveParam(o, PlatformPartField::kOwnPoint, keys);
        if (o->m_type == ObjectType::kBoss) resolveParam(o, BossField::kFinishPoint, keys);
    }
    for (int32_t i = 0; i < lengthOf(g.s_scriptObjects); ++i) {
        CObject* o = objectAtOrRaise(g.s_scriptObjects, i);
        if (!isNull(o) &&
            (o->m_type == ObjectType::kMoverCountTrigger || o->m_type == ObjectType::kFollowerCountTrigger))
            resolveParam(o, CountTriggerField::kPoint, keys);
    }
}

// ---- the links of a loaded level ----

void Game::resolveObjectLinks() {
    // The level's key tables: the object records' event ids (1) and the range ids (2), each row
    // {id, index}.
    enum : int32_t { kEventKeys = 1, kRangeKeys = 2 };
    ObjectArray* tables = cinematics.s_levelKeyTables;
    // Key table 0 is not read here.
    ObjectArray* eventKeys = mrc::elementOrNull<ObjectArray>(tables, kEventKeys);
    ObjectArray* rangeKeys = mrc::elementOrNull<ObjectArray>(tables, kRangeKeys);
    GameObjectStatics& g = objects;
    // The lists whose objects open event scripts by id (the types of linkObjectKeys' table). Each
    // list is read through its static: linking allocates nothing, but a list is never held across.
    for (ObjectArray* GameObjectStatics::*list : {&GameObjectStatics::s_type5Objects, &GameObjectStatics::s_type15Objects,
                                                  &GameObjectStatics::s_scriptObjects, &GameObjectStatics::s_type69Objects,
                                                  &GameObjectStatics::s_templates})
        linkObjectKeys(g.*list, eventKeys);
    // The script objects' list ids are resolved before linkEventScript and the later passes run.
    CObject::resolveListIds(g.s_scriptObjects);
    resolveLinkIds(g.s_templates);
    // The event scripts lie one after another in one array of commands: linked in one walk.
    linkEventScript(eventKeys, layouts.s_scriptBytes);
    resolveLayerLinks(rangeKeys);
    resolveLayerIndices(rangeKeys);
    // The group-counted objects (types 62 and 63) name their group object by id.
    linkObjectsToPartners(g.s_type62Objects);
    // Run after all linking, so message ids end up equal to their row numbers.
    resetMessageIds();
    // The key tables are emptied and dropped, so they exist only for the length of this call.
    for (int32_t t = 0; t < lengthOf(tables); ++t) JArray::setRef(tables, t, nullptr);
    cinematics.s_levelKeyTables = nullptr;
}
