// The definition sets of the definitions pack (the interface layouts and the level's placed
// things) and the level's tile sprites with their module mappings.
#include "framework/sprite/sprite.h"
#include "framework/sprite/sprite_instance.h"
#include "game/flow/flow_statics.h"
#include "game/flow/game.h"
#include "game/flow/layout_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject.h"
#include "game/objects/cobject_statics.h"
#include "game/support/byte_reads.h"
#include "host/core/log.h"
#include "runtime/core/arrays.h"
#include "runtime/core/data_faults.h"
#include "runtime/core/runtime_access.h"
#include "runtime/lang/string.h"

namespace {

// Record kinds are read from byte 0 of each record. Kind 0 may get a sprite instance, and kind 5
// sets the set's selection. Kinds 10 and 11 are parsed into the shared extra records instead of
// the set's tables.
constexpr int32_t kKindSprite = 0, kKindPanel = 5, kKindExtraA = 10, kKindExtraB = 11;
// Each extra record is an int table of this many values, filled by parseObjectDefinition: [0]-[2]
// from the header, [3]-[9] from the record's values or fixed defaults.
constexpr int32_t kExtraLength = 10;
constexpr int32_t kNoSprite = 10;  // a kind-0 record of slot 10 gets an instance without a sprite
// A record is this header followed by its 16-bit values. Byte 0 is the kind, bytes 1, 3 and 5
// start three 16-bit values, and byte 7 is the count of values.
constexpr int32_t kRecordHeader = 8;
// The fields the painters and accessors read of an element whatever its kind (a button's [11]-[15]
// among them): a record with fewer values reads 0 past them rather than outside the element.
constexpr int32_t kElementFields = 16;
constexpr const char* kReader = "Game::loadObjectDefinitions";
constexpr int32_t kLevelSpritePack = 6, kMappingsPack = 16;
// Slot 12 receives the data shared by slots 10 and 11 in loadLevelSprites.
constexpr int32_t kTileSprite = 10, kTileSpriteB = 11, kTileSpriteShared = 12;
constexpr int32_t kPlayerSpriteIdA = 60, kPlayerSpriteIdB = 61;
constexpr int32_t kLevelSpritesFlag = 0x200;

// Bytes are read by index on every access: the tables allocated while walking may move the data.
int32_t valueCount(ByteArray* d, int32_t at) { return u8(d, at + 7); }
// For example, a record of 6 values takes 8 + 2 * 6 = 20 bytes.
int32_t recordSize(ByteArray* d, int32_t at) { return kRecordHeader + 2 * valueCount(d, at); }
bool isExtra(int32_t kind) { return kind == kKindExtraA || kind == kKindExtraB; }

// The end of the records that fit whole in the entry. A record running past it loses the set's
// later elements, which the game addresses by number: the game cannot go on without them.
int32_t recordsEnd(ByteArray* d, int32_t set) {
    int32_t at = 0;
    while (at < d->length) {
        // The header is checked first, so the count byte at at + 7 is read only when it lies
        // inside the entry.
        if (at + kRecordHeader > d->length || at + recordSize(d, at) > d->length) {
            mrc::stopOnDataFault(kReader, mrc::currentDataEntry(),
                                 "set %d: a record at byte %d runs past its %d bytes", set, at, d->length);
            break;
        }
        at += recordSize(d, at);
    }
    return at;
}

// Set n's table out of one of the per-set arrays of tables, such as s_layoutInstances.
ObjectArray* setTable(ObjectArray* table, int32_t n) { return static_cast<ObjectArray*>(JArray::getRef(table, n)); }

// Rebuilds set n in two passes over the same records. The first pass counts what to allocate, and
// the second fills the tables in record order. So the r-th non-extra record is element r of
// s_layouts[n].
void loadSet(int32_t n, ByteArray* data) {
    LayoutStatics& l = Game::layouts;
    // The selection and both element tables are cleared first, so a set whose entry is missing
    // keeps nothing from an earlier load.
    JArray::setInt(Game::flowStatics.s_layoutSelection, n, -1);
    JArray::setRef(l.s_layouts, n, nullptr);
    JArray::setRef(l.s_layoutDefaults, n, nullptr);
    if (isNull(data)) {
        mrc::reportDataFault("Game::loadObjectDefinitions", mrc::currentDataEntry(), "no set %d in it", n);
        return;
    }
    const std::string entry = mrc::currentDataEntry();
    const int32_t end = recordsEnd(data, n);
    int32_t extras = 0, records = 0, instances = 0;
    for (int32_t at = 0; at < end; at += recordSize(data, at)) {
        const int32_t kind = u8(data, at);
        if (isExtra(kind)) {
            ++extras;
            continue;
        }
        ++records;
        // d5 of a record with fewer than six values counts as none.
        if (kind == kKindSprite && valueCount(data, at) >= 6 && s16(data, at + kRecordHeader + 10) >= 0) ++instances;
    }
    // The extra records are one table shared by all sets. Each set holding extras replaces it, and
    // a set without any leaves the previous table in place.
    if (extras > 0) {
        ObjectArray* x = mrc::newObjectArray(mrc::kClass_IntArray, extras);
        l.s_defExtraRecords = x;
        for (int32_t i = 0; i < extras && !isNull(x); ++i) JArray::setRef(l.s_defExtraRecords, i, mrc::newIntArray(kExtraLength));
    }
    JArray::setRef(l.s_layouts, n, mrc::newObjectArray(mrc::kClass_ShortArray, records));
    JArray::setRef(l.s_layoutDefaults, n, mrc::newObjectArray(mrc::kClass_ShortArray, records));
    // The instance tables are sized on the first pass's count, and creation below stops at that
    // size.
    JArray::setRef(l.s_layoutInstances, n, mrc::newObjectArray(mrc::kClass_ASpriteInstance, instances));
    JArray::setRef(l.s_layoutValuesA, n, mrc::newShortArray(instances));
    JArray::setRef(l.s_layoutValuesB, n, mrc::newShortArray(instances));

    int32_t r = 0, i = 0, e = 0, still = 0;
    for (int32_t at = 0; at < end; at += recordSize(data, at)) {
        const int32_t kind = u8(data, at);
        if (isExtra(kind)) {
            Game::parseObjectDefinition(e++, data, at);
            continue;
        }
        const int32_t c = valueCount(data, at);
        // Element layout: [0] kind, [1] and [2] the header values at bytes 3 and 5, [3 + v] value
        // v. For example, 4 values fill [3]-[6] and leave [7]-[15] at 0.
        ShortArray* record = mrc::newShortArray(std::max(c + 5, kElementFields));
        // A separate copy of the same two header values, stored in s_layoutDefaults.
        ShortArray* origin = mrc::newShortArray(2);
        // An allocation failure leaves the set filled up to the previous record.
        if (isNull(record) || isNull(origin)) return;
        JArray::setShort(record, 0, kind);
        JArray::setShort(record, 1, s16(data, at + 3));
        JArray::setShort(record, 2, s16(data, at + 5));
        JArray::setShort(origin, 0, s16(data, at + 3));
        JArray::setShort(origin, 1, s16(data, at + 5));
        for (int32_t v = 0; v < c; ++v) JArray::setShort(record, 3 + v, s16(data, at + kRecordHeader + 2 * v));
        // For a sprite element, d0 is the sprite slot, d1 (at [4]) must be negative for an
        // instance, and d2 is the animation. A made instance replaces [4] with its index in the
        // set's instance table; an element without one gets [5] = -1.
        if (kind == kKindSprite && c >= 3) {
            const int32_t sprite = JArray::getShort(record, 3), bound = JArray::getShort(record, 4);
            const int32_t anim = JArray::getShort(record, 5);
            auto* table = setTable(l.s_layoutInstances, n);
            if (const int32_t slots = lengthOf(Game::stateStatics.s_sprites);
                slots > 0 && sprite != kNoSprite && (sprite < 0 || sprite >= slots))
                mrc::reportDataFault(kReader, entry,
                                     "set %d: the element at byte %d names sprite %d of %d: it shows none", n, at,
                                     sprite, slots);
            // Instances stop when the set's tables are full.
            if (anim >= 0 && bound < 0 && !isNull(table) && i >= table->length) ++still;
            // Instances are made only while the table counted on d5 has room. Any further
            // animating element is added to still and reported after the loop.
            if (anim >= 0 && bound < 0 && !isNull(table) && i < table->length) {
                auto* instance = mrc::newObject<ASpriteInstance>();
                if (instance == nullptr) return;
                ASprite* s = sprite == kNoSprite ? nullptr : Game::spriteSlot(sprite);
                instance->init(s, 0, 0, nullptr);
                instance->setAnim(anim);
                JArray::setRef(setTable(l.s_layoutInstances, n), i, instance);
                JArray::setShort(record, 4, i);
                // The instance's sprite slot and animation are also kept at index i of
                // s_layoutValuesA and s_layoutValuesB.
                JArray::setShort(static_cast<JArray*>(JArray::getRef(l.s_layoutValuesA, n)), i, sprite);
                JArray::setShort(static_cast<JArray*>(JArray::getRef(l.s_layoutValuesB, n)), i, anim);
                ++i;
            } else {
                JArray::setShort(record, 5, -1);
            }
        }
        // With several panel records, the last one's element index stays the selection.
        if (kind == kKindPanel && c >= 1) JArray::setInt(Game::flowStatics.s_layoutSelection, n, r);
        JArray::setRef(setTable(l.s_layouts, n), r, record);
        JArray::setRef(setTable(l.s_layoutDefaults, n), r, origin);
        ++r;
    }
    // The instances are counted on d5 and made on d2 and d1, which the data keeps in step.
    if (still > 0)
        mrc::reportDataFault(kReader, entry, "set %d: %d more elements animate than the %d counted: they stay still", n,
                             still, i);
}

// True when all five per-set tables are allocated, as loadAllLayouts does.
bool tablesExist() {
    const LayoutStatics& l = Game::layouts;
    return !isNull(l.s_layouts) && !isNull(l.s_layoutDefaults) && !isNull(l.s_layoutInstances) &&
           !isNull(l.s_layoutValuesA) && !isNull(l.s_layoutValuesB);
}

}  // namespace

// Fills extra record index from the record at offset and returns the next record's offset. For
// example, offset 40 with 6 values returns 60. With a count of 0, value 0 reads -1, so x[3] is -1.
int32_t Game::parseObjectDefinition(int32_t index, ByteArray* data, int32_t offset) {
    auto* x = static_cast<IntArray*>(JArray::getRef(layouts.s_defExtraRecords, index));
    const int32_t kind = u8(data, offset);
    const int32_t count = valueCount(data, offset);
    // Only the values the record holds: the bytes after it are the next record's.
    auto value = [&](int32_t v) { return v < count ? s16(data, offset + kRecordHeader + 2 * v) : -1; };
    if (kind == kKindExtraB && count < 6)
        mrc::reportDataFault(kReader, mrc::currentDataEntry(),
                             "a kind-11 record at byte %d holds %d of its 6 values: the others read -1", offset, count);
    if (!isNull(x)) {
        JArray::setInt(x, 0, s16(data, offset + 1));
        JArray::setInt(x, 1, s16(data, offset + 3));
        JArray::setInt(x, 2, s16(data, offset + 5));
        JArray::setInt(x, 3, value(0));
        JArray::setInt(x, 4, -1);
        // Kind 11 copies values 1-5 into [5]-[9]. Kind 10 gets the fixed defaults there, whatever
        // values it holds.
        if (kind == kKindExtraB) {
            for (int32_t v = 1; v <= 5; ++v) JArray::setInt(x, 4 + v, value(v));
        } else {
            static constexpr int32_t kTail[] = {-1, 1, -1, -1, -1};
            for (int32_t v = 0; v < 5; ++v) JArray::setInt(x, 5 + v, kTail[v]);
        }
    }
    return offset + recordSize(data, offset);
}

// Loads sets first through last from the definitions pack's entries, skipping numbers outside 0 to
// kLayoutCount - 1. Without the per-set tables, the pack is still opened and closed but nothing is
// loaded.
void Game::loadObjectDefinitions(int32_t first, int32_t last) {
    loadResourceFile(mrc::stringConstant(kDefinitionsPackText));
    if (tablesExist())
        for (int32_t n = first; n <= last; ++n) {
            if (n < 0 || n >= kLayoutCount) continue;
            loadSet(n, readPackEntry(n + kDefinitionsFirstEntry));
        }
    closePack();
}

// The pack entry name of a set, or an empty string when the pack's name constant is absent.
std::string Game::definitionsEntry(int32_t set) {
    String* pack = mrc::stringConstantOrNull(kDefinitionsPackText);
    return isNull(pack) ? std::string() : mrc::packEntryName(set + kDefinitionsFirstEntry, pack->toUtf8());
}

// Allocates the five per-set tables and sets every selection to -1. It then loads every set but
// the last (kLayoutCount - 1), which loadLayout(n) can load on its own.
void Game::loadAllLayouts() {
    LayoutStatics& l = layouts;
    l.s_layouts = mrc::newObjectArray(mrc::kClass_Object, kLayoutCount);
    l.s_layoutDefaults = mrc::newObjectArray(mrc::kClass_Object, kLayoutCount);
    l.s_layoutInstances = mrc::newObjectArray(mrc::kClass_Object, kLayoutCount);
    l.s_layoutValuesA = mrc::newObjectArray(mrc::kClass_Object, kLayoutCount);
    l.s_layoutValuesB = mrc::newObjectArray(mrc::kClass_Object, kLayoutCount);
    for (int32_t n = 0; n < kLayoutCount; ++n) JArray::setInt(flowStatics.s_layoutSelection, n, -1);
    loadObjectDefinitions(0, kLayoutCount - 2);
    updateAnimatedTiles();
}

void Game::loadLayout(int32_t n) { loadObjectDefinitions(n, n); }

// Reloads tile sprites 10 and 11 from pack 6 and shares their data into slot 12. It then builds
// both sprites' module caches for each mapping that the item lists name.
void Game::loadLevelSprites() {
    StateStatics& s = stateStatics;
    JArray::setRef(s.s_sprites, kTileSprite, nullptr);
    JArray::setRef(s.s_sprites, kTileSpriteB, nullptr);
    constexpr int32_t kFlags = ASprite::kCacheImages | ASprite::kKeepPixelData;
    getSprite(kLevelSpritePack, kTileSpriteB, 1, 0, kFlags, s.s_sprites);
    getSprite(kLevelSpritePack, kTileSprite, 0, 0, kFlags, s.s_sprites);
    shareSpriteData(kTileSprite, kTileSpriteB, kTileSpriteShared, true);
    // Each mapping is prepared once, however many list entries name it. Numbers outside 0 to
    // kMappingSlots - 1 are ignored.
    bool used[ASprite::kMappingSlots] = {};
    for (IntArray* list : {CObject::statics.s_itemAnims, CObject::statics.s_pair37}) {
        if (isNull(list)) continue;
        for (int32_t i = 0; i < list->length; ++i) {
            const int32_t m = list->elements()[i];
            if (m >= 0 && m < ASprite::kMappingSlots) used[m] = true;
        }
    }
    ASprite* b = spriteSlot(kTileSpriteB);
    ASprite* a = spriteSlot(kTileSprite);
    for (int32_t m = 0; m < ASprite::kMappingSlots; ++m) {
        if (!used[m]) continue;
        // Mapping m is read from pack 16 and applied to sprite B only when B lacks it. The caches
        // of both B and A are then built under that mapping.
        if (b != nullptr && !ASprite::hasModuleMapping(b, m)) b->applyModuleMapping(m, readLoaderEntry(kMappingsPack, m));
        for (ASprite* sprite : {b, a})
            if (sprite != nullptr) sprite->buildModuleCache(sprite->getPalette(), 0, -1, -1, m, ASprite::kCacheImages);
    }
    // Both sprites are left on mapping 0 once the caches are built.
    if (b != nullptr) b->setModuleMapping(0);
    if (a != nullptr) a->setModuleMapping(0);
    updateAnimatedTiles();
}

// Game action 15: the level's tile sprites.
void Game::loadLevelTileSprites() {
    StateStatics& s = stateStatics;
    const bool hasPlayer = !isNull(objects.s_player);
    // Without a player, flag 0x200 clears both tile slots, so the check below falls through to a
    // fresh loadLevelSprites.
    if (!hasPlayer && (objects.s_playerFlags & kLevelSpritesFlag) != 0) {
        JArray::setRef(s.s_sprites, kTileSprite, nullptr);
        JArray::setRef(s.s_sprites, kTileSpriteB, nullptr);
    }
    // A tile sprite already in slot 10 ends the action here, without calling updateAnimatedTiles.
    if (!isNull(JArray::getRef(s.s_sprites, kTileSprite))) return;
    if (!hasPlayer) {
        loadLevelSprites();
        return;
    }
    // With a player and an empty slot 10, nothing is loaded: sprite ids 60 and 61 are only pointed
    // at slots 10 and 11.
    JArray::setByte(objects.s_spriteSlots, kPlayerSpriteIdA, kTileSprite);
    JArray::setByte(objects.s_spriteSlots, kPlayerSpriteIdB, kTileSpriteB);
    updateAnimatedTiles();
}
