// The level's objects in their per-type lists and pools: look-ups, the level pool made, pool and
// slot releases, the painter's display-list sort, the collectible tallies kept for the save game,
// and small per-object parameter operations shared by many behaviours. Look-ups answer -1 or null
// rather than failing.
#include <initializer_list>

#include "framework/core/world_units.h"
#include "framework/sprite/sprite.h"
#include "framework/sprite/sprite_instance.h"
#include "game/flow/cell_grid_statics.h"
#include "game/flow/flow_statics.h"
#include "game/flow/game.h"
#include "game/flow/layout_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject.h"
#include "game/objects/cobject_statics.h"
#include "game/objects/object_types.h"
#include "game/objects/path_finding_statics.h"
#include "game/support/byte_reads.h"
#include "game/support/object_checks.h"
#include "game/world/event_script_ops.h"
#include "game/world/level_view_statics.h"
#include "runtime/core/data_faults.h"
#include "runtime/core/runtime_access.h"

namespace {

// Marks a kind that has no object in the type-5 list. tallyLevelCollectibles replaces it with the
// list index of the first object of that kind.
constexpr int32_t kNoKindIndex = -1;  // 0xFFFF as a short
// Saved counters read back as 0 to 250. lookupByte clamps stored values of 251 to 254 down to 250,
// and incSavedCounter stops adding once a counter reads 250.
constexpr int32_t kCounterLimit = 250;
// The unplaced holdable's flag that the screen filter sets where it sets the player's and an
// actor's painted-above flag (nothing paints one).
constexpr int32_t kHoldablePaintedAbove = 33;

// A null display entry is reported and sorts as key 0, so sorting goes on instead of stopping.
// Entries are taken to be CObjects.
int32_t sortKey(Object* o) {
    if (isNull(o)) {
        reportNullPointer();
        return 0;
    }
    return static_cast<CObject*>(o)->m_sortKey;
}

// Packs a sprite's whole-pixel position as y * 256 + x. For example, a sprite at pixel (40, 3)
// gets 3 * 256 + 40 = 808. A null instance gives 0.
int32_t pixelKey(ASpriteInstance* s) { return isNull(s) ? 0 : (s->y >> kFixed) * 256 + (s->x >> kFixed); }

}  // namespace

// ---- look-ups ----

int32_t Game::findObjectIndexById(ObjectType type, int32_t id) {
    // The player is always entry 0 of its own list, whatever id is asked for.
    if (type == ObjectType::kPlayer) return 0;
    const ObjectTypeRow& row = objectType(type);
    // Only types whose traits include kFoundById are searched. Any other type has no list here and
    // answers -1.
    ObjectArray* list = (row.traits & kFoundById) != 0 ? level_placement::listStorage(row.list) : nullptr;
    if (isNull(list)) return -1;
    // A linear scan that skips null entries. The first object with the id wins, so a duplicate id
    // further on is never found.
    for (int32_t i = 0; i < list->length; ++i) {
        auto* o = static_cast<CObject*>(list->elements()[i]);
        if (!isNull(o) && o->m_id == id) return i;
    }
    return -1;
}

namespace {

// Entry i of a list a script or a record names: one past the list (the level's records cut, a
// script naming an object the level has not) is said once, naming the records and the scripts,
// and is none.
CObject* namedEntry(ObjectArray* list, int32_t code, int32_t i) {
    // An index outside a non-null list is reported as a data fault against the scripts' entry and
    // answers null instead of raising. An index inside the list, or a null list, is left to
    // objectAtOrRaise.
    if (!isNull(list) && (i < 0 || i >= list->length)) {
        mrc::reportDataFault("Game::getEntryByType", event_scripts::scriptsEntry(),
                             "object %d of list %d is named, which holds %d: none", i, code, list->length);
        return nullptr;
    }
    return objectAtOrRaise(list, i);
}

}  // namespace

// Maps a list code to its list. Code 0 answers the player and ignores i. Code 4 and any code above
// 9 have no list and answer null.
CObject* Game::getEntryByType(int32_t code, int32_t i) {
    GameObjectStatics& g = objects;
    switch (code) {
        case 0: return g.s_player;
        case 1: return namedEntry(g.s_type1Objects, code, i);
        case 2: return namedEntry(g.s_type15Objects, code, i);
        case 3: return namedEntry(g.s_type5Objects, code, i);
        case 5: return namedEntry(g.s_type18Objects, code, i);
        case 6: return namedEntry(g.s_templates, code, i);
        case 7: return namedEntry(g.s_attachedObjects, code, i);
        case 8: return namedEntry(g.s_type20Objects, code, i);
        case 9: return namedEntry(g.s_type69Objects, code, i);
        default: return nullptr;
    }
}

ObjectType Game::listCodeToType(int32_t code) {
    using enum ObjectType;
    // Indexed by the same list codes as getEntryByType. The kNone at code 4 matches that method
    // having no list for code 4.
    static constexpr ObjectType kTypes[] = {kPlayer, kProp,       kDoor,      kActor,  kRangePoint,
                                            kNone,   kBoss,       kPushBlock, kSpikes, kPickup};
    // For example, code 3 gives kActor, while code 10 or -1 gives kNone.
    return code >= 0 && code < 10 ? kTypes[code] : kNone;
}

// Finds the next ambush squad whose group parameter equals id, starting at index start. A caller
// can resume the search by passing the previous answer plus one.
int32_t Game::findType29ById(int32_t id, int32_t start) {
    ObjectArray* list = objects.s_scriptObjects;
    if (isNull(list)) return -1;
    // A negative start is handed to JArray::getRef, so the runtime raises its out-of-range fault.
    // The -1 is returned only if that raise comes back. A start past the end skips the loop and
    // gives -1.
    if (start < 0) {
        JArray::getRef(list, start);  // raises: outside the list
        return -1;
    }
    for (int32_t i = start; i < list->length; ++i) {
        auto* o = static_cast<CObject*>(list->elements()[i]);
        if (!isNull(o) && o->m_type == ObjectType::kAmbushSquad && o->param(AmbushSquadField::kGroup) == id) return i;
    }
    return -1;
}

// Each record is an int array holding (key, value). The scan stops at the first matching record
// whose value is not negative. If every match is negative, the last match's value is returned. For
// example, {(5,-2),(5,7),(5,9)} gives 7, {(5,-2),(5,-3)} gives -3, and no match gives -1.
int32_t Game::findIndex(ObjectArray* records, int32_t key) {
    if (isNull(records)) return -1;
    int32_t answer = -1;
    for (int32_t r = 0; r < records->length; ++r) {
        auto* record = static_cast<JArray*>(records->elements()[r]);
        if (JArray::getInt(record, 0) != key) continue;
        answer = JArray::getInt(record, 1);
        if (answer >= 0) break;
    }
    return answer;
}

// Each listed type is tested on its own on/selectable parameter. Any other type, or null, is never
// special.
bool Game::isSpecialListedObject(CObject* o) {
    if (isNull(o)) return false;
    switch (o->m_type) {
        case ObjectType::kProp: return o->param(PropField::kOn) == 1;
        case ObjectType::kDoor: return o->param(DoorField::kSwitchedOn) == 1;
        case ObjectType::kDelayedTrigger: return o->param(DelayedTriggerField::kSelectable) == 1;
        case ObjectType::kPushBlock: return CObject::isEnabledUnlessPending(o);
        default: return false;
    }
}

// The script object counts as held only while a selection exists, its flag is set, and it is a
// prop at cycle 3 or a door in state 3. Every other case answers free.
bool Game::isScriptObjectFree() {
    CObject* s = objects.s_selectedObject;
    if (isNull(s) || !objects.s_selectedObjectFlag) return true;
    const bool held = (s->m_type == ObjectType::kProp && s->param(PropField::kCycle) == 3) ||
                      (s->m_type == ObjectType::kDoor && s->param(DoorField::kState) == 3);
    return !held;
}

// Walks the script's commands and answers false as soon as one has an opcode of 170 or above. A
// script index outside either table answers true.
bool Game::countLevelEntries(int32_t script) {
    LayoutStatics& g = layouts;
    // A script the level lacks (an absent one, -1) has no commands.
    if (script < 0 || script >= lengthOf(g.s_scriptOffsets) || script >= lengthOf(g.s_scriptCommandCounts)) return true;
    int32_t pos = JArray::getInt(g.s_scriptOffsets, script);
    const int32_t count = JArray::getByte(g.s_scriptCommandCounts, script);
    for (int32_t c = 0; c < count; ++c) {
        if (!mrc::arrayAccessOk(g.s_scriptBytes, pos)) return true;
        // The mask reads the opcode as unsigned, so byte values 170 to 255 are all caught and none
        // looks negative.
        if ((g.s_scriptBytes->elements()[pos] & 0xFF) >= 170) return false;
        const int32_t length = JArray::getByte(g.s_scriptBytes, pos + 1);
        // Each command is an opcode byte, a length byte, and then its data. The walk moves 2 *
        // (length + 1) bytes, so a length of 2 moves pos by 6. Running past the byte table stops
        // the walk and answers true.
        pos += 2 * (length + 1);
    }
    return true;
}

// Puts the player next to the selected object, measured from its centre (sprite pixel + 16), n
// cells along that side. Side 0 is one cell above, 1 below, 2 one cell to the left, and 3 to the
// right. Any other side leaves the player on the centre.
void Game::placePlayerBeside(int32_t side, int32_t n) {
    CObject* s = objects.s_selectedObject;
    CObject* player = objects.s_player;
    if (isNull(s) || isNull(s->m_sprite)) return;
    const int32_t cx = (s->m_sprite->x >> kFixed) + 16, cy = (s->m_sprite->y >> kFixed) + 16;
    int32_t x = cx, y = cy;
    const bool door = s->m_type == ObjectType::kDoor;
    switch (side) {
        case 0: x = cx + kCell * n, y = cy - kCell; break;
        // A door's own size counts here. For a door with 2 rows, side 1 sets y to cy + 2 * kCell,
        // which is past its far edge. Other objects stay on cy.
        case 1: x = cx + kCell * n, y = door ? cy + kCell * s->param(CellBlockField::kRows) : cy; break;
        case 2: x = cx - kCell, y = cy + kCell * n; break;
        case 3: x = door ? cx + kCell * s->param(CellBlockField::kColumns) : cx, y = cy + kCell * n; break;
        default: break;
    }
    // A missing selection returns silently, but a missing player is reported. The position is
    // worked out first either way.
    if (isNull(player) || isNull(player->m_sprite)) {
        reportNullPointer();
        return;
    }
    // The pixel results are shifted back into the sprite's fixed-point units.
    player->m_sprite->x = x << kFixed;
    player->m_sprite->y = y << kFixed;
}

// ---- per-object parameters ----

int32_t Game::getTypeKeyParam(CObject* o) {
    if (isNull(o)) return 0;
    // A negative paletteParam in the type row means the type has no key parameter, and the answer
    // is 0.
    const int32_t k = objectType(o->m_type).paletteParam;
    return k >= 0 ? o->param(k) : 0;
}

// Writes the painted-above flag at the index each type keeps it. Any other type's params are left
// untouched.
void Game::setParamForType(IntArray* params, int32_t value, ObjectType type) {
    switch (type) {
        case ObjectType::kPlayer: JArray::setInt(params, PlayerField::kPaintedAbove, value); break;
        case ObjectType::kActor: JArray::setInt(params, ActorField::kPaintedAbove, value); break;
        case ObjectType::kUnplacedHoldable: JArray::setInt(params, kHoldablePaintedAbove, value); break;
        default: break;
    }
}

void Game::clearParamLinks(IntArray* params) {
    // Sets the prop's cinematic track, timer and link to -1, which means none.
    for (int32_t i : {PropField::kCinematicTrack, PropField::kTimer, PropField::kLink}) JArray::setInt(params, i, -1);
}

void Game::setParam18Low(CObject* o, int32_t v) {
    // Keeps the high half of param 18 and replaces only the low half. For example, 0x00030005 with
    // v = 0x12345 becomes 0x00032345.
    if (!isNull(o)) o->setParam(18, (o->param(18) & static_cast<int32_t>(0xFFFF0000)) | (v & 0xFFFF));
}

void Game::orParam18High(CObject* o, int32_t v) {
    if (isNull(o)) return;
    // Only the high half of v is ORed in. Its low half is dropped, and bits already set stay set.
    o->setParam(ActorField::kRingState, o->param(ActorField::kRingState) | (v & static_cast<int32_t>(0xFFFF0000)));
}

void Game::setDirectionTowardsX(CObject* o, int32_t x, int32_t i, int32_t j, int32_t flags) {
    if (isNull(o) || isNull(o->m_sprite)) return;
    // Compares in the sprite's own units, so x must be fixed-point. An equal x steers right (+1).
    // Flag bit 0 turns the direction away from x.
    int32_t s = o->m_sprite->x > x ? -1 : 1;
    if ((flags & 1) != 0) s = -s;
    // Horizontal velocity becomes one whole unit in fixed point, and the vertical velocity at j is
    // zeroed.
    o->setParam(i, s << kFixed);
    o->setParam(j, 0);
}

// ---- pools, cell table, sparks, particles ----

void Game::releasePoolSlot(int32_t slot) {
    GameObjectStatics& g = objects;
    // A level's reset drops the pool with its slots: nothing is held then.
    if (isNull(g.s_levelPoolSlots) || slot < 0 || slot >= g.s_levelPoolSlots->length) return;
    // A slot holds an index into the level pool, or -1 when it is empty.
    const int32_t index = JArray::getInt(g.s_levelPoolSlots, slot);
    if (index < 0) return;
    CObject* o = objectAtOrRaise(g.s_levelPool, index);
    // Giving the pooled object type kNone is what frees it. The object itself stays in the pool
    // for reuse.
    if (!isNull(o)) o->m_type = ObjectType::kNone;
    // Emptying the slot makes a second release of it a no-op.
    JArray::setInt(g.s_levelPoolSlots, slot, -1);
}

// Frees every slot and every pooled object at once. Both arrays and their objects are kept, ready
// for the next level's use.
void Game::resetPooledObjects() {
    GameObjectStatics& g = objects;
    if (!isNull(g.s_levelPoolSlots))
        for (int32_t i = 0; i < g.s_levelPoolSlots->length; ++i) g.s_levelPoolSlots->elements()[i] = -1;
    if (!isNull(g.s_levelPool))
        for (int32_t i = 0; i < g.s_levelPool->length; ++i)
            if (CObject* o = objectAtOrNull(g.s_levelPool, i)) o->m_type = ObjectType::kNone;
}

void Game::releaseLevelGrid() {
    ObjectArray* grid = objects.s_speakers;
    if (isNull(grid)) return;
    // The entries are nulled before the array itself is dropped.
    for (int32_t i = 0; i < grid->length; ++i) grid->elements()[i] = nullptr;
    objects.s_speakers = nullptr;
}

void Game::clearSparks() {
    IntArray* sparks = objects.s_sparkList;
    if (!isNull(sparks))
        for (int32_t i = 0; i < sparks->length; ++i) sparks->elements()[i] = -1;
    objects.s_sparkCount = 0;
}

void Game::clearShotInstances() {
    GameObjectStatics& g = objects;
    // With the variant flag set, nothing changes, not even the count.
    if (g.s_variantFlag) return;
    if (!isNull(g.s_randomParticles)) {
        // Only the first two instances lose their sprite and entry. The whole array is dropped
        // afterwards anyway.
        for (int32_t i = 0; i < 2 && i < g.s_randomParticles->length; ++i) {
            auto* p = static_cast<ASpriteInstance*>(g.s_randomParticles->elements()[i]);
            if (!isNull(p)) p->sprite = nullptr;
            g.s_randomParticles->elements()[i] = nullptr;
        }
    }
    g.s_randomParticles = nullptr;
    g.s_randomParticleCount = 0;
}

void Game::clearObjectLists(bool clear) {
    FlowStatics& f = flowStatics;
    // The counts are always zeroed. The lists' contents are nulled only when clear is true.
    f.s_displayCount = 0;
    f.s_hitListACount = 0;
    f.s_type0Count = 0;
    f.s_frameObjectCount = 0;
    f.s_specialCount = 0;
    f.s_frameActiveCount = 0;
    f.s_frontType5Count = 0;
    f.s_type20Count = 0;
    // s_frontType5Count and s_type20Count are zeroed above, but no list of theirs is touched here.
    if (!clear) return;
    for (ObjectArray* list :
         {f.s_displayList, f.s_hitListA, f.s_type0List, f.s_frameObjects, f.s_specialList, f.s_frameActiveObjects}) {
        if (isNull(list)) continue;
        for (int32_t i = 0; i < list->length; ++i) JArray::setRef(list, i, nullptr);
    }
}

// Quicksort by sort key, partitioning as the game always did: equal keys keep no order.
void Game::sortDisplayList(int32_t lo, int32_t hi) {
    // lo and hi are inclusive indices. Bounds outside the list leave it unsorted.
    ObjectArray* list = flowStatics.s_displayList;
    if (lo >= hi) return;
    if (!mrc::arrayAccessOk(list, lo) || !mrc::arrayAccessOk(list, hi)) return;
    Object** e = list->elements();  // nothing below allocates
    while (lo < hi) {
        // The pivot is the key value of the middle entry. Entries equal to it may end up on either
        // side.
        const int32_t pivot = sortKey(e[(lo + hi) / 2]);
        int32_t i = lo, j = hi;
        for (;;) {
            while (i < hi && sortKey(e[i]) < pivot) ++i;
            while (j > lo && sortKey(e[j]) > pivot) --j;
            // When i and j have crossed, the partition is done. Entries from lo to j are not above
            // the pivot, and entries from i to hi are not below it.
            if (i > j) break;
            Object* t = e[i];
            e[i] = e[j];
            e[j] = t;
            ++i;
            --j;
            if (i >= j) break;
        }
        // Only the left part is sorted by recursion. The right part is handled by the next round
        // of the loop. For example, keys [3,1,2] become [1,3,2], then the right part [3,2] is
        // sorted to [1,2,3].
        if (lo < j) sortDisplayList(lo, j);
        lo = i;
    }
}

// ---- sprite slots ----

int32_t Game::getSpriteSlot(int32_t group, int32_t index) {
    // The table holds 30 entries per group, starting at group 4. Group 5, index 3 reads byte 33.
    return JArray::getByte(objects.s_spriteSlots, (group - 4) * 30 + index);
}

void Game::applySpriteToObject(CObject* o) {
    // Objects with fewer than two parameters cannot name a sprite and keep the one they have.
    if (isNull(o) || isNull(o->m_params) || o->m_params->length < 2) return;
    const int32_t group = o->param(CObject::PARAM_SPRITE_GROUP), i = o->param(CObject::PARAM_SPRITE_ENTRY);
    int32_t slot = i;
    // Group 26 names a sprite slot directly, with no table read.
    if (group != 26) {
        // Objects whose first values are not a sprite (a stamp's size, a pickup's kind) name no
        // sprite id: they keep theirs rather than read outside the slot table.
        const int32_t id = group == 8 ? 24 + i : (group - 4) * 30 + i;
        const ByteArray* slots = objects.s_spriteSlots;
        if (group < 4 || group > 8 || i < 0 || isNull(slots) || id >= slots->length) return;
        slot = JArray::getByte(objects.s_spriteSlots, id);
        // A negative table byte means no sprite is loaded for that id, and the object keeps its
        // sprite.
        if (slot < 0) return;
    }
    o->setSprite(static_cast<ASprite*>(JArray::getRef(stateStatics.s_sprites, slot)), 0);
}

// The item sprite list is always emptied. Only when all is true are slots 18 and 19 and every slot
// the slot table names released.
void Game::releaseLevelSprites(bool all) {
    GameObjectStatics& g = objects;
    ObjectArray* sprites = stateStatics.s_sprites;
    // Unloads a slot's sprite and nulls the slot. It answers false when the slot is already empty.
    auto release = [&](int32_t slot) {
        auto* sprite = static_cast<ASprite*>(JArray::getRef(sprites, slot));
        if (isNull(sprite)) return false;
        sprite->unload();
        JArray::setRef(sprites, slot, nullptr);
        return true;
    };
    if (all && !isNull(sprites)) {
        release(18);
        if (sprites->length > 19) release(19);
        // Sprites are compared by identity. A table entry sharing a sprite with slot 10 or 11 is
        // not released and keeps its slot number.
        Object* kept[] = {JArray::getRef(sprites, 10), JArray::getRef(sprites, 11)};
        for (int32_t r = 0; !isNull(g.s_spriteSlots) && r < g.s_spriteSlots->length; ++r) {
            const int32_t slot = g.s_spriteSlots->elements()[r];
            if (slot < 0) continue;
            Object* sprite = JArray::getRef(sprites, slot);
            // When two table entries name one slot, the first releases it and is set to -1. The
            // second then finds the slot empty and keeps its number.
            if (isNull(sprite) || sprite == kept[0] || sprite == kept[1]) continue;
            release(slot);
            g.s_spriteSlots->elements()[r] = -1;
        }
    }
    ObjectArray* items = CObject::statics.s_itemSprites;
    if (!isNull(items))
        for (int32_t i = 0; i < items->length; ++i) items->elements()[i] = nullptr;
}

void Game::shareSpriteData(int32_t source, int32_t from, int32_t to, bool direct) {
    // A negative source or an empty source slot changes nothing, and no caches are made.
    if (source < 0) return;
    ObjectArray* sprites = stateStatics.s_sprites;
    auto* src = static_cast<ASprite*>(JArray::getRef(sprites, source));
    if (isNull(src)) return;
    // The per-palette image cache, each missing palette's entry made and marked as cached images.
    if (isNull(src->moduleImageCache)) src->moduleImageCache = mrc::newObjectArray(mrc::kClass_ObjectArray, src->paletteCount);
    if (isNull(src->paletteCacheMode)) src->paletteCacheMode = mrc::newIntArray(src->paletteCount);
    // Only palettes with no cache yet get one. Caches that already exist are kept with their mode.
    for (int32_t p = 0; !isNull(src->moduleImageCache) && p < src->moduleImageCache->length; ++p) {
        if (!isNull(src->moduleImageCache->elements()[p])) continue;
        ObjectArray* images = mrc::newObjectArray(mrc::kClass_Object, src->moduleCount);
        JArray::setRef(src->moduleImageCache, p, images);
        JArray::setInt(src->paletteCacheMode, p, ASprite::kCacheImages);
    }
    for (int32_t k = from; k < to; ++k) {
        // With direct, k is itself the sprite slot. Otherwise k indexes the slot table, and a
        // negative table byte is skipped.
        const int32_t slot = direct ? k : JArray::getByte(objects.s_spriteSlots, k);
        if (slot < 0) continue;
        auto* target = static_cast<ASprite*>(JArray::getRef(sprites, slot));
        // The source never copies onto itself. An empty target slot is skipped.
        if (isNull(target) || target == src) continue;
        // Everything but the palette and mapping each sprite selects for itself.
        target->lineSpacing = src->lineSpacing;
        target->moduleCount = src->moduleCount;
        target->moduleX = src->moduleX;
        target->moduleY = src->moduleY;
        target->moduleWidth = src->moduleWidth;
        target->moduleHeight = src->moduleHeight;
        target->frameModuleCount = src->frameModuleCount;
        target->frameFirstModule = src->frameFirstModule;
        target->fmModule = src->fmModule;
        target->fmOffsetX = src->fmOffsetX;
        target->fmOffsetY = src->fmOffsetY;
        target->fmFlags = src->fmFlags;
        target->animFrameCount = src->animFrameCount;
        target->animFirstFrame = src->animFirstFrame;
        target->aframeFrame = src->aframeFrame;
        target->aframeTime = src->aframeTime;
        target->aframeOffsetX = src->aframeOffsetX;
        target->aframeOffsetY = src->aframeOffsetY;
        target->aframeFlags = src->aframeFlags;
        target->frameRects = src->frameRects;
        target->frameFirstRect = src->frameFirstRect;
        target->frameRectCount = src->frameRectCount;
        target->moduleMappings = src->moduleMappings;
        target->dataFlags = src->dataFlags;
        target->palettes = src->palettes;
        target->paletteCount = src->paletteCount;
        target->colorsPerPalette = src->colorsPerPalette;
        target->hasAlpha = src->hasAlpha;
        target->pixelFormat = src->pixelFormat;
        target->pixelMask = src->pixelMask;
        target->bitsPerPixel = src->bitsPerPixel;
        target->pixelData = src->pixelData;
        target->moduleDataOffset = src->moduleDataOffset;
        // The caches made above are assigned as the same arrays, so an image cached through one
        // sprite is there for every sprite sharing it.
        target->moduleImageCache = src->moduleImageCache;
        target->modulePixelCache = src->modulePixelCache;
        target->paletteCacheMode = src->paletteCacheMode;
        target->moduleKind = src->moduleKind;
        target->moduleColor = src->moduleColor;
        // Its faults are now the source entry's: the tables it draws from were read there.
        target->setDataEntry(src->dataEntry());
        target->lackSaid = src->lackSaid;
    }
}

// ---- emitter slots and routes ----

void Game::applyLayerPalettes() {
    ByteArray* header = levelView.s_levelHeader;
    ByteArray* slots = GameTiles::tileStatics.mapLayerSprite;
    ObjectArray* sprites = stateStatics.s_sprites;
    if (isNull(header) || isNull(slots) || isNull(sprites)) return;
    // The slot byte is read unsigned. A slot that holds no ASprite, or a palette not below the
    // sprite's count, leaves it unchanged.
    auto apply = [&](int32_t layer, int32_t headerIndex) {
        if (layer >= slots->length || headerIndex >= header->length) return;
        int32_t slot = uint8_t(slots->elements()[layer]);
        if (slot >= sprites->length) return;
        Object* o = sprites->elements()[slot];
        if (isNull(o) || o->classId() != ASprite::kClassId) return;
        auto* sprite = static_cast<ASprite*>(o);
        int32_t palette = header->elements()[headerIndex];
        if (palette < sprite->paletteCount) sprite->currentPalette = palette;
    };
    // Layer 0 takes its palette from header byte 2. Layer 1 takes it from byte 10, and only when
    // the map has at least two layers.
    apply(0, 2);
    if (GameTiles::tileStatics.mapLayerCount >= 2) apply(1, 10);
}

void Game::freeSlotRecord(int32_t slot) {
    GameObjectStatics& g = objects;
    // Zeroes field 4 of the slot's record before the owner is let go.
    JArray::setInt(static_cast<JArray*>(JArray::getRef(g.s_slotRecords, slot)), 4, 0);
    // The owner is read before its entry is nulled below. An emitter drops its link only if it
    // still names this slot, and a homing pick-up is marked not live.
    CObject* owner = objectAtOrRaise(g.s_slotOwners, slot);
    if (!isNull(owner)) {
        if (owner->m_type == ObjectType::kEmitter) owner->clearLinkIfMatches(slot);
        else if (owner->m_type == ObjectType::kHomingPickup) owner->setParam(HomingPickupField::kLive, 0);
    }
    JArray::setRef(g.s_slotOwners, slot, nullptr);
    // The pooled emitter at the same index is told it holds no slot.
    if (CObject* emitter = objectAtOrRaise(g.s_emitterPool, slot)) emitter->setParam(ParticleEmitterField::kSlot, -1);
}

namespace {

// The record of a valid emitter slot, or null.
JArray* slotRecord(int32_t slot) {
    ObjectArray* records = Game::objects.s_slotRecords;
    // A slot outside the record table, or a null table, gives null, and the callers below then do
    // nothing.
    if (isNull(records) || slot < 0 || slot >= records->length) return nullptr;
    return static_cast<JArray*>(records->elements()[slot]);
}

}  // namespace

void Game::setEntry(int32_t slot, int32_t dx, int32_t dy) {
    JArray* r = slotRecord(slot);
    if (isNull(r)) return;
    // Fields 11 and 12 are the base position, and fields 0 and 1 are the base plus the offset. For
    // example, base (100, 200) with dx 5 and dy -3 gives (105, 197).
    JArray::setInt(r, 0, JArray::getInt(r, 11) + dx);
    JArray::setInt(r, 1, JArray::getInt(r, 12) + dy);
    CObject* emitter = objectAtOrNull(objects.s_emitterPool, slot);
    // The emitter's sprite is given the record's values as they are, so the record holds sprite
    // units.
    if (emitter && !isNull(emitter->m_sprite)) {
        emitter->m_sprite->x = JArray::getInt(r, 0);
        emitter->m_sprite->y = JArray::getInt(r, 1);
    }
}

void Game::clearEntry(int32_t slot) {
    // Zeroes field 3 of the slot's record.
    if (JArray* r = slotRecord(slot)) JArray::setInt(r, 3, 0);
}

void Game::setEntryValue(int32_t slot, int32_t v) {
    // Writes v to field 13 of the slot's record.
    if (JArray* r = slotRecord(slot)) JArray::setInt(r, 13, v);
}

int32_t Game::slotDrawKey(CObject* emitter) {
    if (isNull(emitter)) return 0;
    const int32_t slot = emitter->param(ParticleEmitterField::kSlot);
    // The default is the emitter's own pixel key. It stands when the slot has no owner.
    int32_t key = pixelKey(emitter->m_sprite);
    CObject* owner = objectAtOrNull(objects.s_slotOwners, slot);
    if (!owner) return key;
    JArray* record = slotRecord(slot);
    // An actor owner of kind 8, or a circling flyer whose record field 5 is 12, adds 123680 to the
    // emitter's own key.
    if ((owner->m_type == ObjectType::kActor && owner->param(CObject::PARAM_KIND) == 8) ||
        (owner->m_type == ObjectType::kCirclingFlyer && JArray::getInt(record, 5) == 12))
        return key + 123680;
    // Other circling and slot flyers sort by their own sprite's place instead of the emitter's.
    if (owner->m_type == ObjectType::kCirclingFlyer || owner->m_type == ObjectType::kSlotFlyer)
        key = pixelKey(owner->m_sprite);
    return key;
}

// A slot that held a route also gives back its count of live routes.
void Game::clearByteAt(int32_t route) {
    if (route < 0) return;
    ByteArray* lengths = objects.s_routeLength;
    // Only a non-zero length means the route was live. The free count rises whether or not it was,
    // and the request count never goes below 0.
    const bool held = !isNull(lengths) && route < lengths->length && JArray::getByte(lengths, route) != 0;
    JArray::setByte(objects.s_routeLength, route, 0);
    ++objects.s_freeRoutes;
    if (held && pathFinding.s_routeRequests > 0) --pathFinding.s_routeRequests;
}

// ---- collectible tallies ----

void Game::resetKindTallies() {
    StateStatics& s = stateStatics;
    // Every kind is marked absent, with a count byte of 255 and no index.
    for (int32_t k = 0; k < kKindCount; ++k) {
        JArray::setByte(s.kindCounts, k, -1);
        JArray::setShort(s.kindIndex, k, kNoKindIndex);
    }
    if (!isNull(s.savedCounters))
        for (int32_t i = 0; i < s.savedCounters->length; ++i)
            if (i != 2) s.savedCounters->elements()[i] = 0;
}

void Game::tallyLevelCollectibles(ObjectArray* type5, ObjectArray* type69) {
    // Each tally starts from a reset, so counter 1 ends up as the number of distinct kinds found.
    resetKindTallies();
    StateStatics& s = stateStatics;
    if (!isNull(type5)) {
        for (int32_t i = 0; i < type5->length; ++i) {
            CObject* o = objectAtOrNull(type5, i);
            if (!o) continue;
            const int32_t kind = o->param(CObject::PARAM_KIND);
            // Kind 9 is never tallied. A kind already seen is no longer 255, so only its first
            // object is recorded.
            if (kind == 9 || (JArray::getByte(s.kindCounts, kind) & 0xFF) != 255) continue;
            JArray::setByte(s.kindCounts, kind, 0);
            // For example, type-5 kinds [2,2,9,4] mark kinds 2 and 4 present at indices 0 and 3,
            // and counter 1 ends at 2.
            JArray::setShort(s.kindIndex, kind, i);
            incSavedCounter(1);
        }
    }
    if (!isNull(type69)) {
        for (int32_t i = 0; i < type69->length; ++i) {
            CObject* o = objectAtOrNull(type69, i);
            if (!o) continue;
            const int32_t kind = o->param(PickupField::kItemKind);
            // Pick-ups of item kind 0 count in counter 7, and item kind 1 in counter 9. Any other
            // kind is not counted.
            if (kind == 0) incSavedCounter(7);
            else if (kind == 1) incSavedCounter(9);
        }
    }
}

int32_t Game::lookupByte(int32_t i) {
    const int32_t v = JArray::getByte(stateStatics.savedCounters, i) & 0xFF;
    // A byte of 255 reads as -1, meaning unset. Values from 251 to 254 read as 250.
    if (v > 254) return -1;
    return v > kCounterLimit ? kCounterLimit : v;
}

int32_t Game::incSavedCounter(int32_t i) {
    const int32_t old = lookupByte(i);
    // Returns the value read before the change. An unset counter (-1) is stored as 0, 249 becomes
    // 250, and 250 stays 250.
    if (old <= kCounterLimit - 1) JArray::setByte(stateStatics.savedCounters, i, old + 1);
    return old;
}

int32_t Game::findNextPresentKind(int32_t start) {
    ByteArray* counts = stateStatics.kindCounts;
    if (isNull(counts)) return -1;
    // A negative start is handed to getByte so the runtime raises its out-of-range fault. A start
    // past the end answers -1.
    if (start < 0) {
        JArray::getByte(counts, start);  // raises: outside the table
        return -1;
    }
    for (int32_t k = start; k < counts->length; ++k)
        if ((counts->elements()[k] & 0xFF) < 255) return k;
    return -1;
}

void Game::incKindCount(CObject* o) {
    if (isNull(o)) return;
    const int32_t kind = o->param(CObject::PARAM_KIND);
    const int32_t count = JArray::getByte(stateStatics.kindCounts, kind) & 0xFF;
    // A count of 255 is left alone, so an absent kind stays absent. For example, a count of 0
    // becomes 1.
    if (count <= 254) JArray::setByte(stateStatics.kindCounts, kind, count + 1);
}

void Game::createLevelObjects() {
    // 17 pooled objects with 31 parameters each, and 13 slots that each name a pool index or -1.
    constexpr int32_t kPoolObjects = 17, kPoolSlots = 13, kPoolParams = 31, kNoSlot = -1;
    GameObjectStatics& g = objects;
    g.s_levelPool = mrc::newObjectArray(mrc::kClass_CObject, kPoolObjects);
    for (int32_t i = 0; i < lengthOf(g.s_levelPool); ++i) {
        CObject* o = mrc::newObject<CObject>();
        // A failed allocation leaves that pool entry empty.
        if (o == nullptr) continue;
        // Made free: a pooled object is taken by giving it a type.
        o->CObjectWithSprite(ObjectType::kNone, 0, 0, nullptr, mrc::newIntArray(kPoolParams));
        JArray::setRef(g.s_levelPool, i, o);
    }
    // Every slot starts empty, as releasePoolSlot and resetPooledObjects leave them.
    g.s_levelPoolSlots = mrc::newIntArray(kPoolSlots);
    if (!isNull(g.s_levelPoolSlots)) std::fill_n(g.s_levelPoolSlots->elements(), kPoolSlots, kNoSlot);
}
