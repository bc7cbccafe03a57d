// Layer template slots and groups, the layer objects' member lists, the per-kind object tables
// and the ids of level data resolved into list indices.
#include <cstdint>

#include "framework/core/world_units.h"
#include "framework/sprite/sprite_instance.h"
#include "game/flow/cell_grid_statics.h"
#include "game/flow/game.h"
#include "game/flow/object_list_statics.h"
#include "game/objects/cobject.h"
#include "game/objects/cobject_statics.h"
#include "game/objects/level_setup_statics.h"
#include "game/support/byte_reads.h"
#include "game/support/cell_masks.h"
#include "game/support/object_checks.h"
#include "runtime/core/data_faults.h"
#include "runtime/core/runtime_access.h"

namespace {

// The first index of the object with that id; -1 when none (or no list).
int32_t indexOfId(ObjectArray* list, int32_t id) {
    // Scans front to back, so when ids repeat the lowest index wins; null entries are passed over
    // and never match.
    for (int32_t i = 0; i < lengthOf(list); ++i) {
        CObject* o = objectAtOrRaise(list, i);
        if (!isNull(o) && o->m_id == id) return i;
    }
    return -1;
}

// Reads a little-endian unsigned 16-bit value: byte 0x34 at `at` and 0x12 at `at + 1` give 0x1234.
// The `& 0xFF` masks stop a negative byte from filling the upper bits.
int32_t readU16(ByteArray* data, int32_t at) {
    return (JArray::getByte(data, at) & 0xFF) | (JArray::getByte(data, at + 1) & 0xFF) << 8;
}
// Inverse of readU16: the low byte goes at `at` and the high byte at `at + 1`. A value that fits
// in 16 bits reads back unchanged.
void writeU16(ByteArray* data, int32_t at, int32_t v) {
    JArray::setByte(data, at, v);
    JArray::setByte(data, at + 1, v >> 8);
}

// The keys come from the level's records: a damaged one is said naming their entry, once for the
// first object of each sort of key (the scales of a damaged serpent share theirs).
void traceKeyOutside(bool& said, CObject* o, const char* what, int32_t key, int32_t limit, const char* outcome) {
    // The flag belongs to the caller and lives for the whole pass. After the first report, every
    // later outside key of the same sort goes unreported. Template keys and group keys use
    // separate flags, so one of each can still be said.
    if (said) return;
    said = true;
    mrc::reportDataFault("CObject::assignKindSlots", Game::levelRecordsEntry(),
                         "object %d: %s key %d is outside 0-%d; no %s (said for the first such object)", o->m_id, what,
                         key, limit - 1, outcome);
}

// The slot of template key `key` for object o: unshared objects always get a new one. A key
// outside the table is refused (traced) with no slot, -1: slot 0 belongs to another template.
int32_t slotFor(CObject* o, int32_t key, IntArray* keySlots, int32_t& slots, bool& said) {
    // An unshared object never touches the key table: each call hands out the next slot number,
    // whatever the key. One such object can take up to four slots (resting, moving, cracked,
    // broken), and its key is not range-checked.
    if (o->param(TileLayerField::kUnshared) == 1) return slots++;
    // This check comes before the table read, so keySlots is only indexed inside its kLayerKeys
    // entries.
    if (key < 0 || key >= CObject::kLayerKeys) {
        traceKeyOutside(said, o, "template", key, CObject::kLayerKeys, "slot");
        return -1;
    }
    // -1 marks a key not yet seen. The first object using a key fixes its slot, and later objects
    // with that key share it. Example with no unshared objects: keys 7, 3, 7 give slots 0, 1, 0.
    int32_t slot = JArray::getInt(keySlots, key);
    if (slot < 0) {
        slot = slots++;
        JArray::setInt(keySlots, key, slot);
    }
    return slot;
}

}  // namespace

// ---- slots and groups ---------------------------------------------------------------------------

void CObject::assignKindSlots(ObjectArray* layers) {
    // Both tables are locals: reached through their arrays after every allocation.
    IntArray* keySlots = mrc::newIntArray(kLayerKeys);
    IntArray* groupNumbers = mrc::newIntArray(kLayerGroups);
    // If either table cannot be made, the pass stops before any object param or static is changed.
    if (isNull(keySlots) || isNull(groupNumbers)) return;
    // -1 in both tables means "not numbered yet". slotFor and the group step below test for
    // exactly that value.
    for (int32_t i = 0; i < kLayerKeys; ++i) JArray::setInt(keySlots, i, -1);
    for (int32_t i = 0; i < kLayerGroups; ++i) JArray::setInt(groupNumbers, i, -1);
    // These are running counters of slots and groups handed out. At the end of the loop they are
    // the sizes of the tables built below.
    int32_t slots = 0, groups = 0;
    bool templateSaid = false, groupSaid = false;
    // The count is taken once. It also sizes s_layerMembers: one member list per entry of
    // `layers`, null entries included.
    const int32_t count = lengthOf(layers);
    for (int32_t i = 0; i < count; ++i) {
        CObject* o = objectAtOrRaise(layers, i);
        if (isNull(o)) continue;
        // A refused template key stores -1 as the slot, and the resting slot copied on the next
        // line becomes -1 as well.
        o->setParam(TileLayerField::kSlot,
                    slotFor(o, o->param(TileLayerField::kTemplate), keySlots, slots, templateSaid));
        o->setParam(TileLayerField::kRestingSlot, o->param(TileLayerField::kSlot));
        // A negative moving template means no separate moving look. The moving slot reuses the
        // resting slot and no new slot is taken.
        o->setParam(TileLayerField::kMovingSlot,
                    o->param(TileLayerField::kMovingTemplate) < 0
                        ? o->param(TileLayerField::kSlot)
                        : slotFor(o, o->param(TileLayerField::kMovingTemplate), keySlots, slots, templateSaid));
        // Only kind 51 takes cracked and broken slots. Other kinds leave those params as they
        // were.
        if (o->param(TileLayerField::kKind) == 51) {
            o->setParam(TileLayerField::kCrackedSlot,
                        slotFor(o, o->param(TileLayerField::kCrackedTemplate), keySlots, slots, templateSaid));
            o->setParam(TileLayerField::kBrokenSlot,
                        slotFor(o, o->param(TileLayerField::kBrokenTemplate), keySlots, slots, templateSaid));
        }
        const int32_t key = o->param(TileLayerField::kGroupKey);
        // An outside group key gives group -1 and skips to the next object. The slots already
        // written above stay in place.
        if (key < 0 || key >= kLayerGroups) {
            traceKeyOutside(groupSaid, o, "group", key, kLayerGroups, "group");
            o->setParam(TileLayerField::kGroup, -1);
            continue;
        }
        // Groups are numbered in first-seen order like template slots, but with no unshared rule:
        // every object with the same key shares its group. Keys 5, 2, 5 give groups 0, 1, 0.
        int32_t group = JArray::getInt(groupNumbers, key);
        if (group < 0) {
            group = groups++;
            JArray::setInt(groupNumbers, key, group);
        }
        o->setParam(TileLayerField::kGroup, group);
    }
    // At this point every object's slot and group params have been written. Set-up kind 4 returns
    // with all the tables below left as they were.
    if (Game::levelSetup.s_levelSetupKind == 4) return;

    Statics& s = statics;
    s.s_heldObject = nullptr;
    // The maps and grids get one entry per slot. The entries are created empty here and filled
    // elsewhere.
    s.s_layerMaps = mrc::newObjectArray(mrc::kClass_Object, slots);
    Game::grids.s_layerGrids = mrc::newObjectArray(mrc::kClass_Object, slots);
    s.s_layerSlotKinds = mrc::newByteArray(slots);
    // Every slot starts as kUnsharedSlot, and shared slots are then overwritten with their
    // template key. Example: key 7 on slot 0 plus one unshared slot 1 gives [7, kUnsharedSlot].
    for (int32_t i = 0; i < slots; ++i) JArray::setByte(s.s_layerSlotKinds, i, kUnsharedSlot);
    for (int32_t key = 0; key < kLayerKeys; ++key) {
        const int32_t slot = JArray::getInt(keySlots, key);
        if (slot >= 0) JArray::setByte(s.s_layerSlotKinds, slot, key);
    }
    // s_layerGroupKeys maps a group number back to its key, the reverse of groupNumbers.
    // s_layerGroupValues is parallel to it, indexed by the same group number.
    s.s_layerGroupKeys = mrc::newByteArray(groups);
    s.s_layerGroupValues = mrc::newObjectArray(mrc::kClass_Object, groups);
    for (int32_t key = 0; key < kLayerGroups; ++key) {
        const int32_t group = JArray::getInt(groupNumbers, key);
        if (group >= 0) JArray::setByte(s.s_layerGroupKeys, group, key);
    }
    // Each entry gets a fresh list of kLayerMembers places, so any earlier member lists are
    // dropped whole.
    s.s_layerMembers = mrc::newObjectArray(mrc::kClass_ObjectArray, count);
    for (int32_t i = 0; i < count; ++i)
        JArray::setRef(s.s_layerMembers, i, mrc::newObjectArray(mrc::kClass_CObject, kLayerMembers));
}

// Searches the reverse table for key k. Each key receives one group number, so there is at most
// one match; the result is -1 when no group uses k.
int32_t CObject::indexOfKey(int32_t k) {
    ByteArray* keys = statics.s_layerGroupKeys;
    for (int32_t i = 0; i < lengthOf(keys); ++i)
        if (JArray::getByte(keys, i) == k) return i;
    return -1;
}

Object* CObject::lookupKeyedValue(int32_t k) {
    const int32_t i = indexOfKey(k);
    // The value is read at the same group index as the key, because the two group tables are
    // parallel.
    return i < 0 ? nullptr : JArray::getRef(statics.s_layerGroupValues, i);
}

// Counts the groups whose key is neither a nor b. When a == b, only one key is excluded. Keys are
// distinct per group, so the result is the group count minus however many of a and b are present.
int32_t CObject::countKeysExcept(int32_t a, int32_t b) {
    ByteArray* keys = statics.s_layerGroupKeys;
    int32_t n = 0;
    for (int32_t i = 0; i < lengthOf(keys); ++i) {
        const int32_t key = JArray::getByte(keys, i);
        if (key != a && key != b) ++n;
    }
    return n;
}

// Null for a room without a grid slot (-1, its template absent).
ObjectArray* CObject::getLayerGrid() {
    // The grid is chosen by the resting slot, while width and height below use kSlot.
    return mrc::elementOrNull<ObjectArray>(Game::grids.s_layerGrids, param(TileLayerField::kRestingSlot));
}

// An index past the templates (a block placed without one) has none either: reported, size 0.
int32_t CObject::getLayerWidth() {
    // The map's length is its column count, so a map of 20 columns is 20 * kCell wide.
    auto* map = mrc::elementOrNull<ObjectArray>(statics.s_layerMaps, param(TileLayerField::kSlot));
    if (isNull(map)) {
        reportNullPointer();
        return 0;
    }
    return kCell * map->length;
}

int32_t CObject::getLayerHeight() {
    auto* map = mrc::elementOrNull<ObjectArray>(statics.s_layerMaps, param(TileLayerField::kSlot));
    if (isNull(map)) {
        reportNullPointer();
        return 0;
    }
    // Height comes from column 0 alone, so all columns are taken to share its length.
    return kCell * lengthOf(mrc::elementOrNull<JArray>(map, 0));  // none without columns
}

// ---- member lists -------------------------------------------------------------------------------

void CObject::removeMemberById(int32_t id, int32_t k) {
    // k indexes s_layerMembers; the callers in this document pass a layer's kRiders param. The
    // scan runs from the end and clears only the last entry with this id. The list keeps its
    // length, and the cleared place becomes null.
    auto* members = static_cast<ObjectArray*>(JArray::getRef(statics.s_layerMembers, k));
    for (int32_t i = lengthOf(members) - 1; i >= 0; --i) {
        CObject* o = objectAtOrRaise(members, i);
        if (!isNull(o) && o->m_id == id) {
            JArray::setRef(members, i, nullptr);
            return;
        }
    }
}

// Like removeMemberById, but it matches the object pointer itself and takes the list index from
// the layer's kRiders param.
void CObject::removeFromOwnList(CObject* o, CObject* layer) {
    if (isNull(layer)) {
        reportNullPointer();
        return;
    }
    auto* members =
        static_cast<ObjectArray*>(JArray::getRef(statics.s_layerMembers, layer->param(TileLayerField::kRiders)));
    for (int32_t i = lengthOf(members) - 1; i >= 0; --i) {
        if (objectAtOrRaise(members, i) == o) {
            JArray::setRef(members, i, nullptr);
            return;
        }
    }
}

// The scan is capped by both n and the list length. An object counts only with group key b and
// palette a, and then only if one of its template params equals k. Cracked and broken templates
// are checked for kind 51 alone.
bool CObject::anyUsesKind(ObjectArray* list, int32_t n, int32_t b, int32_t a, int32_t k) {
    for (int32_t i = 0; i < n && i < lengthOf(list); ++i) {
        CObject* o = objectAtOrRaise(list, i);
        if (isNull(o) || o->param(TileLayerField::kGroupKey) != b || o->param(TileLayerField::kPalette) != a) continue;
        if (o->param(TileLayerField::kTemplate) == k || o->param(TileLayerField::kMovingTemplate) == k) return true;
        if (o->param(TileLayerField::kKind) == 51 &&
            (o->param(TileLayerField::kCrackedTemplate) == k || o->param(TileLayerField::kBrokenTemplate) == k))
            return true;
    }
    return false;
}

// The first index at or after start that opens a new params[2] (other than b) in group a.
int32_t CObject::nextDistinctGroup(int32_t b, ObjectArray* list, int32_t start, int32_t a) {
    // A start at or past the end is returned unchanged, even when it exceeds n.
    const int32_t n = lengthOf(list);
    if (start >= n) return start;
    int32_t from = start;
    for (;;) {
        int32_t j = from;
        // Finds the next object in group a whose palette differs from b. Null entries and other
        // objects are stepped over.
        while (j < n) {
            CObject* o = objectAtOrRaise(list, j);
            if (!isNull(o) && o->param(TileLayerField::kGroupKey) == a && o->param(TileLayerField::kPalette) != b)
                break;
            ++j;
        }
        if (j >= n) return n;
        // The break above guarantees this entry is non-null.
        const int32_t g = objectAtOrRaise(list, j)->param(TileLayerField::kPalette);
        bool seen = false;
        // The palette is new only if no group-a object before `from` carries it. Example: group-a
        // palettes [1, 2, 1, 3], b = 0, start 2: index 2 has 1, seen at 0, so the search moves on;
        // index 3 has 3, unseen, so 3 is returned.
        for (int32_t i = 0; i < from && !seen; ++i) {
            CObject* o = objectAtOrRaise(list, i);
            seen = !isNull(o) && o->param(TileLayerField::kGroupKey) == a && o->param(TileLayerField::kPalette) == g;
        }
        if (!seen) return j;
        from = j + 1;
    }
}

void CObject::sealLinkedLayers() {
    for (int32_t k = 0; k < Game::kChildCount; ++k) {
        // Each mover param holds an index into s_layerObjects, not an id.
        CObject* layer = objectAtOrRaise(Game::objects.s_layerObjects, param(ScriptedCharacterField::kMovers + k));
        if (isNull(layer)) continue;
        ObjectArray* grid = layer->getLayerGrid();
        for (int32_t c = 0; c < lengthOf(grid); ++c) {
            auto* column = static_cast<ShortArray*>(JArray::getRef(grid, c));
            // Each cell is replaced, not or-ed, so any bits it held before are lost.
            for (int32_t r = 0; r < lengthOf(column); ++r) JArray::setShort(column, r, kPlainCellBit);
        }
        auto* members =
            static_cast<ObjectArray*>(JArray::getRef(statics.s_layerMembers, layer->param(TileLayerField::kRiders)));
        for (int32_t i = 0; i < lengthOf(members); ++i) {
            CObject* member = objectAtOrRaise(members, i);
            if (isNull(member) || member->m_type != ObjectType::kDoor) continue;
            // A door's sprite is moved to (0, 0) before the door leaves the list.
            if (!isNull(member->m_sprite)) member->m_sprite->x = member->m_sprite->y = 0;
            // Removal goes by id from the end of the list, not by index i. The list keeps its
            // length, so this forward loop's index stays valid.
            removeMemberById(member->m_id, layer->param(TileLayerField::kRiders));
        }
        layer->setParam(TileLayerField::kState, 99);
    }
    ObjectArray* switchables = Game::objects.s_type5Objects;
    for (int32_t i = 0; i < lengthOf(switchables); ++i) {
        CObject* o = objectAtOrRaise(switchables, i);
        if (isNull(o)) continue;
        // Only visible objects get their footprint marked, but every non-null object gets state 7.
        if (o->isVisibleState()) Game::markObjectFootprint(o, 1);
        o->setParam(PARAM_STATE, 7);
    }
}

// ---- per-kind tables and the effect pool ---------------------------------------------------------

// Nothing counts the kinds: the player's row (its PARAM_SUBKIND, 0) is always made, or every
// attack of the player, which counts the objects in that row, would read outside the table.
int32_t CObject::kindRowCount() { return statics.s_kindCount < 1 ? 1 : statics.s_kindCount; }

// Builds two parallel tables, kind rows and kind hit rows, each row holding kKindRowLength places.
// Both tables are replaced whole, so earlier rows are dropped.
void CObject::allocTypeLists() {
    Statics& s = statics;
    const int32_t rows = kindRowCount();
    s.s_kindTables = mrc::newObjectArray(mrc::kClass_ObjectArray, rows);
    for (int32_t i = 0; i < rows; ++i)
        JArray::setRef(s.s_kindTables, i, mrc::newObjectArray(mrc::kClass_CObject, kKindRowLength));
    s.s_kindHitTables = mrc::newObjectArray(mrc::kClass_ObjectArray, rows);
    for (int32_t i = 0; i < rows; ++i)
        JArray::setRef(s.s_kindHitTables, i, mrc::newObjectArray(mrc::kClass_CObject, kKindRowLength));
}

void CObject::clearKindRows() {
    // Only this object's row, chosen by PARAM_SUBKIND, is cleared in both tables. The places
    // become null and the lengths are kept.
    for (ObjectArray* table : {statics.s_kindTables, statics.s_kindHitTables}) {
        auto* row = static_cast<ObjectArray*>(JArray::getRef(table, param(PARAM_SUBKIND)));
        for (int32_t i = lengthOf(row) - 1; i >= 0; --i) JArray::setRef(row, i, nullptr);
    }
}

// Counts the filled places in this object's kind row. Unlike countNeighbours, hit areas count here
// whatever their kCounted param is.
int32_t CObject::countKindEntries() {
    auto* row = static_cast<ObjectArray*>(JArray::getRef(statics.s_kindTables, param(PARAM_SUBKIND)));
    int32_t n = 0;
    for (int32_t i = 0; i < lengthOf(row); ++i)
        if (!isNull(JArray::getRef(row, i))) ++n;
    return n;
}

int32_t CObject::countNeighbours() {
    auto* row = static_cast<ObjectArray*>(JArray::getRef(statics.s_kindTables, param(PARAM_SUBKIND)));
    int32_t n = 0;
    for (int32_t i = 0; i < lengthOf(row); ++i) {
        CObject* o = objectAtOrRaise(row, i);
        // A hit area counts only when its kCounted param is 1; every other non-null object counts.
        if (!isNull(o) && (o->m_type != ObjectType::kHitArea || o->param(HitAreaField::kCounted) == 1)) ++n;
    }
    return n;
}

// Returns the first pool index holding a disabled object (PARAM_ENABLED 0). Null places are never
// chosen, and -1 means every object is enabled or the pool is empty.
int32_t CObject::findFreeInPool15() {
    ObjectArray* pool = Game::objects.s_effectPool;
    for (int32_t i = 0; i < lengthOf(pool); ++i) {
        CObject* o = objectAtOrRaise(pool, i);
        if (!isNull(o) && o->param(PARAM_ENABLED) == 0) return i;
    }
    return -1;
}

// Sets up a two-way link: piston param i holds template index t, and that template's kPlace holds
// i. The piston param is written even when the template is missing.
void CObject::setSlotValue(int32_t i, int32_t t) {
    setParam(PartControllerField::kPistons + i, t);
    CObject* templ = objectAtOrRaise(Game::objects.s_templates, t);
    if (isNull(templ))
        reportNullPointer();
    else templ->setParam(AnimatedPartField::kPlace, i);
}

// ---- ids of level data resolved into indices -----------------------------------------------------

void Game::resolveLinkIds(ObjectArray* list) {
    // Rewrites ids in params into list indices in place. A second pass over the same list would
    // look those indices up as ids, so each loaded list goes through once.
    for (int32_t i = 0; i < lengthOf(list); ++i) {
        CObject* o = objectAtOrRaise(list, i);
        if (isNull(o)) continue;
        if (o->m_type == ObjectType::kPlatformPart) {
            // Both slab params are resolved unconditionally; an id with no match becomes -1.
            for (int32_t p : {PlatformPartField::kShownSlab, PlatformPartField::kSlab})
                o->setParam(p, indexOfId(objects.s_type15Objects, o->param(p)));
        } else if (o->m_type == ObjectType::kScriptedCharacter) {
            // Negative goal params are left as they are, so an empty goal stays empty.
            for (int32_t p = ScriptedCharacterField::kGoals;
                 p < ScriptedCharacterField::kGoals + ScriptedCharacterField::kGoalCount; ++p)
                if (o->param(p) >= 0) o->setParam(p, indexOfId(objects.s_type15Objects, o->param(p)));
        } else if (o->m_type == ObjectType::kCirclingFlyer) {
            // Listed ids resolve against s_templates, not s_type15Objects.
            for (int32_t p = CirclingFlyerField::kListed;
                 p < CirclingFlyerField::kListed + CirclingFlyerField::kListedCount; ++p)
                if (o->param(p) >= 0) o->setParam(p, indexOfId(objects.s_templates, o->param(p)));
        }
    }
}

void Game::remapRecordId(ByteArray* data, int32_t kind, int32_t offset) {
    // Only kind 2 records carry an id here. The 16-bit field at offset + 4 is replaced by its list
    // index.
    if (kind != 2) return;
    writeU16(data, offset + 4, indexOfId(objects.s_type15Objects, readU16(data, offset + 4)));
}

void CObject::patchRecord(ByteArray* data, int32_t kind, int32_t offset, ObjectArray* listA, ObjectArray* listB) {
    // Kinds 1 and 2 carry two fields: the one at offset + 4 resolves against listB and the one at
    // offset + 8 against listA.
    if (kind != 1 && kind != 2) return;
    writeU16(data, offset + 4, Game::findIndex(listB, readU16(data, offset + 4)));
    writeU16(data, offset + 8, Game::findIndex(listA, readU16(data, offset + 8)));
}

// ---- event flags -----------------------------------------------------------------------------------

void CObject::consumeEventFlags(int32_t mask) {
    // Walks only the first s_eventFlagCount entries. Each flag sharing a bit with mask adds one to
    // kStruggleCount. A matching flag never counts as "other", because of the else-if.
    bool hit = false, other = false;
    IntArray* flags = Game::levelSetup.s_eventFlagList;
    for (int32_t i = 0; i < Game::levelSetup.s_eventFlagCount; ++i) {
        const int32_t e = JArray::getInt(flags, i);
        if ((e & mask) != 0) {
            setParam(BossField::kStruggleCount, param(BossField::kStruggleCount) + 1);
            hit = true;
        } else if ((e & kOtherEventBits) != 0) {
            other = true;
        }
    }
    // The count is reset, so each raised flag is consumed once.
    Game::levelSetup.s_eventFlagCount = 0;
    // Choice of popup: mask B if any flag matched, A if none matched and none had other bits,
    // otherwise C. Example: flags [other bits only] give C.
    if (hit)
        Game::setPopupItemMaskB(mask);
    else if (!other)
        Game::setPopupItemMaskA(mask);
    else
        Game::setPopupItemMaskC(mask);
}
