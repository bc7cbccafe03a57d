// Free slots of the pools, the group tables and the layer member lists; the strength test; the
// level-part tables of the layer objects; tile-aligned areas; the release of an object list.
// A full table is traced and the game goes on: nothing is overwritten.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/core/game_timers.h"
#include "framework/core/world_units.h"
#include "framework/sprite/sprite.h"
#include "framework/sprite/sprite_instance.h"
#include "game/flow/cell_grid_statics.h"
#include "game/flow/flow_statics.h"
#include "game/flow/game.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject.h"
#include "game/objects/cobject_statics.h"
#include "game/objects/level_setup_statics.h"
#include "game/support/byte_reads.h"
#include "game/support/cell_math.h"
#include "game/support/object_checks.h"
#include "game/world/level_data_statics.h"
#include "runtime/core/arrays.h"
#include "runtime/core/data_faults.h"
#include "runtime/core/runtime_access.h"
#include "runtime/lang/string.h"

namespace {


// Full tables and pools: the game's debug text.
void traceFull(int32_t text) {
    // Passes string constant number `text` to the debug text output at position 0,0 and returns
    // nothing, so each caller picks its own failure value.
    QXLib::debugText(Game::stateStatics.graphics, false, mrc::stringConstantOrNull(text), 0, 0);
}

// String-constant numbers for the debug output; each table, pool or load step passes its own, so a
// trace shows which one failed.
constexpr int32_t kDirectionalFullText = 151, kTileFullText = 152, kTableFullText = 159, kProjectileFullText = 164;
constexpr int32_t kGroupFullText = 149, kGroupUniqueFullText = 150, kMembersFullText = 158;
constexpr int32_t kNoKeyText = 155, kMissingKeyText = 156, kNoGridText = 157;
constexpr int32_t kNotAreaText = 160, kNotAreaSuffixText = 161;

// First-fit scan from index 0: a slot is free when its object exists and its PARAM_ENABLED is 0,
// and null entries are skipped, not taken. For enabled flags [1,0,0] the answer is 1. With no free
// slot it traces `text` and returns -1.
int32_t findFree(ObjectArray* pool, int32_t text) {
    for (int32_t i = 0; i < lengthOf(pool); ++i) {
        CObject* o = objectAtOrRaise(pool, i);
        if (!isNull(o) && o->param(CObject::PARAM_ENABLED) == 0) return i;
    }
    traceFull(text);
    return -1;
}

// The row is chosen by the owner's PARAM_SUBKIND. A null owner is reported and gives a null row,
// which the callers' scans then read as length 0.
ObjectArray* groupRow(ObjectArray* table, CObject* owner) {
    if (isNull(owner)) {
        reportNullPointer();
        return nullptr;
    }
    return static_cast<ObjectArray*>(JArray::getRef(table, owner->param(CObject::PARAM_SUBKIND)));
}

// The highest-index free slot: the scan starts at the end and stops at the first free one.
int32_t lastFree(ObjectArray* row) {
    // Here free means a null reference, unlike findFree, which tests the enabled flag. For
    // [a,null,null] the answer is 2, and an empty or null row gives -1.
    for (int32_t i = lengthOf(row) - 1; i >= 0; --i)
        if (isNull(JArray::getRef(row, i))) return i;
    return -1;
}

int32_t recordField5(ObjectArray* perItem, int32_t record) {
    // Entry 5 of the record, read as a short. A missing record, or one with five or fewer entries,
    // counts as 0.
    auto* r = mrc::elementOrNull<JArray>(perItem, record);
    return lengthOf(r) > 5 ? JArray::getShort(r, 5) : 0;
}

// Rounds toward minus infinity.

int32_t readU16(ByteArray* data, int32_t at) {
    // Unsigned little-endian: bytes 0x34,0x12 give 0x1234. Unlike s16 in byte_reads.h, the value
    // is not sign-extended, so the range is 0 to 65535.
    return (JArray::getByte(data, at) & 0xFF) | (JArray::getByte(data, at + 1) & 0xFF) << 8;
}

}  // namespace

// ---- pools and member lists ------------------------------------------------------------------------

int32_t Game::findFreeDirectionalSlot() { return findFree(objects.s_directionalPool, kDirectionalFullText); }
// Each pool passes its own full-table text to findFree, so a trace tells which pool had no free
// slot.
int32_t Game::findFreeTableSlot() { return findFree(objects.s_tableObjects, kTableFullText); }
int32_t Game::findFreeProjectileSlot() { return findFree(objects.s_projectiles, kProjectileFullText); }
int32_t Game::findFreeTileSlot() { return findFree(objects.s_tileObjects, kTileFullText); }

// n selects the member list. The highest null slot is filled, so a list fills from its end. The
// result is 1 when the object is placed, and 0 with a trace when the list is full.
int32_t Game::addLayerMember(CObject* o, int32_t n) {
    auto* members = static_cast<ObjectArray*>(JArray::getRef(CObject::statics.s_layerMembers, n));
    const int32_t slot = lastFree(members);
    if (slot < 0) {
        traceFull(kMembersFullText);
        return 0;
    }
    JArray::setRef(members, slot, o);
    return 1;
}

// A null object is reported and answers 1. An alerted actor is the only case answering 0 and is
// not added. Otherwise the answer is 1 whether the row had room or only traced that it was full.
int32_t CObject::addToGroupSlot(CObject* o, CObject* owner) {
    if (isNull(o)) {
        reportNullPointer();
        return 1;
    }
    if (o->m_type == ObjectType::kActor && o->param(ActorField::kAlerted) == 1) return 0;
    ObjectArray* row = groupRow(statics.s_kindTables, owner);
    const int32_t slot = lastFree(row);
    if (slot < 0)
        traceFull(kGroupFullText);
    else
        JArray::setRef(row, slot, o);
    return 1;
}

// Uses the hit tables and accepts only actors. An actor whose m_id is already in the owner's row
// answers 0, so each id appears at most once per row. A full row draws its text through
// Game::drawStringAt and still answers 1.
int32_t CObject::addToGroupUnique(CObject* o, CObject* owner) {
    if (isNull(o) || o->m_type != ObjectType::kActor) return 0;
    ObjectArray* row = groupRow(statics.s_kindHitTables, owner);
    for (int32_t i = 0; i < lengthOf(row); ++i) {
        CObject* member = objectAtOrRaise(row, i);
        if (!isNull(member) && member->m_id == o->m_id) return 0;
    }
    const int32_t slot = lastFree(row);
    if (slot < 0)
        Game::drawStringAt(false, mrc::stringConstantOrNull(kGroupUniqueFullText), 0, 0);
    else
        JArray::setRef(row, slot, o);
    return 1;
}

// ---- the strength test and the group's ready members ------------------------------------------------

bool CObject::isFinishedByAction(CObject* o) {
    // True when the current item's power p reaches the target's positive health. p is the larger
    // field 5 of two of the item's attack records: the one at s_itemSequence and the one at the
    // target's script value. With an upgrade level, p = (level+5)*p*2/10, multiplied before
    // dividing: p=10 at level 1 gives 12; p=7 at level 1 gives 84/10 = 8.
    if (isNull(o)) return false;
    const int32_t strength = o->param(ActorField::kHealth), state = o->param(PARAM_STATE);
    if (strength <= 0 || state == 5 || state == 6 || state == 11) return false;
    const int32_t j = o->getScriptValue();
    // A negative script value selects no record, so the target is never finished.
    if (j < 0) return false;
    const int32_t item = Game::objects.s_currentItem;
    auto* perItem = mrc::elementOrNull<ObjectArray>(Game::levelData.s_attackRecords, item);
    const int32_t current = recordField5(perItem, statics.s_itemSequence);
    const int32_t other = recordField5(perItem, j);
    int32_t p = current > other ? current : other;
    const int32_t level = Game::getUpgradeLevel(item);
    if (level > 0) p = (level + 5) * p * 2 / 10;
    return p >= strength;
}

CObject* CObject::findLastFinishable(CObject* o) {
    // Only applies when o's countKindEntries is exactly 1. It scans o's own kind-table row from
    // the end and answers the highest-index actor that isFinishedByAction accepts.
    if (isNull(o) || o->countKindEntries() != 1) return nullptr;
    ObjectArray* row = groupRow(statics.s_kindTables, o);
    for (int32_t i = lengthOf(row) - 1; i >= 0; --i) {
        CObject* member = objectAtOrRaise(row, i);
        if (!isNull(member) && member->m_type == ObjectType::kActor && isFinishedByAction(member)) return member;
    }
    return nullptr;
}

CObject* CObject::findReadyGroupMember(CObject* o) {
    if (isNull(o)) return nullptr;
    // With m below 2, the highest-index actor that is below its threshold is enough. With two or
    // more, that actor must also pass isFlagsOne.
    const int32_t m = o->countKindEntries();
    ObjectArray* row = groupRow(statics.s_kindTables, o);
    for (int32_t i = lengthOf(row) - 1; i >= 0; --i) {
        CObject* member = objectAtOrRaise(row, i);
        if (isNull(member) || member->m_type != ObjectType::kActor || !member->isBelowThreshold()) continue;
        if (m < 2 || member->isFlagsOne()) return member;
    }
    return nullptr;
}

// ---- level parts ------------------------------------------------------------------------------------

std::string Game::footprintCellsEntry(int32_t slot) {
    // Entries come in pairs per key, 2*key and 2*key+1, and this names the even one in
    // s_layerPart. A slot outside the key array, or a key of kLayerKeys or above, gives an empty
    // string.
    ByteArray* keys = CObject::statics.s_layerSlotKinds;
    if (slot < 0 || slot >= lengthOf(keys)) return {};
    const int32_t key = JArray::getByte(keys, slot) & 0xFF;
    return key < CObject::kLayerKeys ? loaderEntryName(CObject::statics.s_layerPart, 2 * key) : std::string();
}

void Game::loadLevelPart(ObjectArray* list, int32_t part, int32_t gridPart) {
    // Setup kind 4 loads nothing and leaves s_layerMaps and the grids as they were.
    if (levelSetup.s_levelSetupKind == 4) return;
    const mrc::ReaderReturnCheck check("Game::loadLevelPart");
    ByteArray* keys = CObject::statics.s_layerSlotKinds;
    const int32_t slots = lengthOf(keys);

    // Templates: one round per key, keys in ascending order so that the pack is read forward.
    CObject::statics.s_layerPart = part;
    openLoaderPack(part);
    int32_t previous = -1;
    // Selection by rounds: each round takes the slot with the smallest key above the previous one,
    // and the lowest index wins a tie. Keys [3,1,3] pick slot 1, then slot 0. Round 3 finds
    // nothing and traces, and slot 2 is left to the shared pass below.
    for (int32_t round = 0; round < slots; ++round) {
        int32_t picked = -1;
        for (int32_t i = 0; i < slots; ++i) {
            const int32_t key = JArray::getByte(keys, i) & 0xFF;
            if (key > previous && key < CObject::kLayerKeys &&
                (picked < 0 || key < (JArray::getByte(keys, picked) & 0xFF)))
                picked = i;
        }
        if (picked < 0) {
            traceFull(kNoKeyText);
            continue;
        }
        const int32_t key = JArray::getByte(keys, picked) & 0xFF;
        previous = key;
        // Locals keep both entries reachable while the second is read and the table built.
        ByteArray* a = readLoaderEntry(part, 2 * key);
        const std::string cellsEntry = mrc::currentDataEntry();
        ByteArray* b = readLoaderEntry(part, 2 * key + 1);
        // A template left out (its reader said why) leaves the slot empty. Its cells may be the
        // damaged entry as well as its size header: its lines name both.
        const mrc::DataEntryScope reading(mrc::entryWithPart(mrc::currentDataEntry(), "cells", cellsEntry));
        ObjectArray* table = buildShortTable3(a, b);
        // Only element 0 of the built table is stored, at the picked slot's index.
        JArray::setRef(CObject::statics.s_layerMaps, picked, mrc::elementOrNull<Object>(table, 0));
    }

    // Unshared objects (and later holders of a duplicate key) take the template of their key.
    for (int32_t i = 0; i < lengthOf(list); ++i) {
        CObject* o = objectAtOrRaise(list, i);
        // Only unshared objects whose slot is still empty take part. They take the reference
        // stored at the first slot whose key equals their kTemplate.
        if (isNull(o) || o->param(TileLayerField::kUnshared) != 1) continue;
        if (!isNull(JArray::getRef(CObject::statics.s_layerMaps, o->param(TileLayerField::kSlot)))) continue;
        int32_t at = -1;
        for (int32_t k = 0; k < slots && at < 0; ++k)
            if ((JArray::getByte(keys, k) & 0xFF) == o->param(TileLayerField::kTemplate)) at = k;
        if (at < 0) {
            traceFull(kMissingKeyText);
            continue;
        }
        JArray::setRef(CObject::statics.s_layerMaps, o->param(TileLayerField::kSlot),
                       JArray::getRef(CObject::statics.s_layerMaps, at));
    }

    // Grids, by group key in ascending order.
    openLoaderPack(gridPart);
    int32_t lastGroup = -1;
    ByteArray* entry = nullptr;
    // Each round picks, among objects with a slot but no grid yet, the smallest group key up to
    // 20; with <=, the last such object in the list wins a tie. Entry 2*v+1 is read again only
    // when the group changes: keys [2,0,2] read group 0, then group 2 once for both objects.
    for (int32_t round = 0; round < slots; ++round) {
        CObject* picked = nullptr;
        for (int32_t i = 0; i < lengthOf(list); ++i) {
            CObject* o = objectAtOrRaise(list, i);
            // A mover without a footprint slot (-1, its template absent) has no grid to load.
            if (isNull(o) || o->param(TileLayerField::kSlot) < 0 ||
                !isNull(JArray::getRef(grids.s_layerGrids, o->param(TileLayerField::kSlot))))
                continue;
            const int32_t v = o->param(TileLayerField::kGroupKey);
            if (v <= 20 && (isNull(picked) || v <= picked->param(TileLayerField::kGroupKey))) picked = o;
        }
        if (isNull(picked)) {
            traceFull(kNoGridText);
            continue;
        }
        const int32_t v = picked->param(TileLayerField::kGroupKey);
        if (v >= 20) continue;
        if (v != lastGroup || isNull(entry)) entry = readLoaderEntry(gridPart, 2 * v + 1);
        lastGroup = v;
        ObjectArray* grid = buildShortTable(static_cast<ObjectArray*>(JArray::getRef(
                                                CObject::statics.s_layerMaps, picked->param(TileLayerField::kSlot))),
                                            entry);
        JArray::setRef(grids.s_layerGrids, picked->param(TileLayerField::kSlot), grid);
    }
    // Closed: the loader's next read must open its pack again.
    closePack();
    // -1 in both fields records that no pack or entry is open.
    flowStatics.s_loadPack = -1;
    flowStatics.s_loadPackEntry = -1;
}

// ---- tile-aligned areas -------------------------------------------------------------------------------

int32_t Game::alignObjectToTile(ByteArray* data, int32_t p, CObject* o) {
    if (isNull(o) || isNull(o->m_sprite)) {
        reportNullPointer();
        return p;
    }
    ASpriteInstance* s = o->m_sprite;
    // Truncating division snaps the sprite down to a cell boundary: with kCell 16, x=37 becomes
    // 32.
    const int32_t x = s->getX() / kCell * kCell;
    const int32_t y = s->getY() / kCell * kCell;
    s->setPosition(x, y);
    using F = InteractZoneField;
    // The width is stretched so the right edge lands on the next boundary past the old edge. With
    // x=32 and width 20 the width becomes (52/16+1)*16-32 = 32; a width of 32, already on a
    // boundary, becomes 48.
    o->setParam(F::kWidth, ((o->param(F::kWidth) + x) / kCell + 1) * kCell - x);
    // The height counts whole cells from the cell holding y: y=16 and height 20 give
    // (36/16+1-1)*16 = 32.
    o->setParam(F::kHeight, ((o->param(F::kHeight) + y) / kCell + 1 - y / kCell) * kCell);

    // When the record at p is not a zone area, the object id is traced and p is returned
    // unchanged. The caller's read position then does not advance, and the object keeps its
    // snapped size without the extra params.
    if (ObjectType(JArray::getByte(data, p)) != ObjectType::kZoneArea) {
        String* text = mrc::stringConstantOrNull(kNotAreaText);
        String* id = String::valueOfInt(o->m_id);
        String* suffix = mrc::stringConstantOrNull(kNotAreaSuffixText);
        if (!isNull(text) && !isNull(id)) text = text->concat(id);
        if (!isNull(text) && !isNull(suffix)) text = text->concat(suffix);
        QXLib::debugText(stateStatics.graphics, false, text, 0, 0);
        return p;
    }
    // Record layout: a at p+3, b at p+5, the count n at p+7, then n 16-bit values. The values are
    // appended after the existing params, and p moves on by 8+2n, so n=2 consumes 12 bytes.
    const int32_t a = readU16(data, p + 3);
    const int32_t b = readU16(data, p + 5);
    const int32_t n = JArray::getByte(data, p + 7) & 0xFF;
    const int32_t old = lengthOf(o->m_params);
    o->growParams(n + 2);
    o->setParam(old, a);
    o->setParam(old + 1, b);
    for (int32_t i = 0; i < n; ++i) o->setParam(old + 2 + i, readU16(data, p + 8 + 2 * i));
    p += 8 + 2 * n;

    // Without a current room, or without its sprite, the origin stays at 0,0.
    int32_t rx = 0, ry = 0;
    auto* room = static_cast<CObject*>(overlayStatics.currentRoom);
    if (!isNull(room) && !isNull(room->m_sprite)) {
        rx = room->m_sprite->getX();
        ry = room->m_sprite->getY();
    }
    const int32_t x0 = o->param(F::kCameraX), y0 = o->param(F::kCameraY);
    const int32_t w = o->param(F::kCameraWidth), h = o->param(F::kCameraHeight);
    // floorDiv puts an edge left of or above the room origin in cell -1. With kCell 16, rx=0,
    // x0=-5 and w=40, the cells run from -1 to 2, so kCameraX becomes -16 and the width 64.
    const int32_t cx0 = floorDiv(x0 - rx, kCell), cy0 = floorDiv(y0 - ry, kCell);
    const int32_t cx1 = floorDiv(x0 + w - rx, kCell), cy1 = floorDiv(y0 + h - ry, kCell);
    o->setParam(F::kCameraX, rx + kCell * cx0);
    o->setParam(F::kCameraY, ry + kCell * cy0);
    // A width and a height: the layer's origin is not added to them.
    o->setParam(F::kCameraWidth, kCell * (cx1 - cx0 + 1));
    o->setParam(F::kCameraHeight, kCell * (cy1 - cy0 + 1));
    return p;
}

// ---- release --------------------------------------------------------------------------------------------

void Game::releaseObjectList(ObjectArray* list, bool freeSprites) {
    // Each object stays in the list with its sprite and params cleared. A sprite without a sprite
    // resource skips the unload.
    for (int32_t i = 0; i < lengthOf(list); ++i) {
        CObject* o = objectAtOrRaise(list, i);
        if (isNull(o)) continue;
        if (o->m_type == ObjectType::kLever) o->stopParamTimer();
        ASpriteInstance* s = o->m_sprite;
        if (!isNull(s) && !isNull(s->sprite)) {
            if (freeSprites) s->sprite->unload();
            s->sprite = nullptr;
        }
        o->m_sprite = nullptr;
        o->m_params = nullptr;
    }
}
