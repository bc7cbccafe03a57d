// The level's loading plan: once the level's objects are placed, which sprites and module
// mappings they show, which of the loaded ones can go, and the loading script (the second half of
// the loading bar) that loads exactly what is missing. And the collecting mode of the objects'
// load scripts, the one rule by which an object names what it shows.
#include <algorithm>

#include "framework/sprite/sprite.h"
#include "game/flow/game.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject.h"
#include "game/objects/cobject_statics.h"
#include "game/objects/level_setup_statics.h"
#include "game/support/byte_reads.h"
#include "game/support/object_checks.h"
#include "game/world/cinematic_statics.h"
#include "game/world/level_view_statics.h"
#include "host/core/log.h"
#include "runtime/core/arrays.h"
#include "runtime/core/data_faults.h"
#include "runtime/core/runtime_access.h"
#include "runtime/util/vector.h"

namespace {

constexpr int32_t kSpriteIds = 120, kIdsPerGroup = 30;
constexpr int32_t kSelectorRows = 60, kMappings = 10, kPalettes = 3;
constexpr int32_t kFirstGroup = 4, kPlayerGroup = 6, kHudGroup = 8, kDirectSlotGroup = 26;
constexpr int32_t kFirstLevelSlot = 37;
constexpr int32_t kPlayerSlot = 10, kPlayerSlotB = 11, kPlayerId = 60, kPlayerIdB = 61;
constexpr int32_t kSavedPalette = 2;
constexpr int32_t kRestartMode = 4;
constexpr int32_t kReleasedSelector = -2;
constexpr int32_t kLoadFlagDefault = 2, kLoadWhole = 4;
constexpr int32_t kLevelTail = 7, kRestartTail = 9;
constexpr int32_t kFirstTileSlot = 18, kSecondTileSlot = 19;

int32_t byteAt(ByteArray* a, int32_t i) { return i >= 0 && i < lengthOf(a) ? a->elements()[i] : -1; }

void setByteAt(ByteArray* a, int32_t i, int32_t v) {
    if (i >= 0 && i < lengthOf(a)) a->elements()[i] = static_cast<int8_t>(v);
}

ByteArray* filledBytes(int32_t n, int32_t v) {
    ByteArray* a = mrc::newByteArray(n);
    if (!isNull(a)) std::fill_n(a->elements(), n, static_cast<int8_t>(v));
    return a;
}

// The byte[3] of palettes of selector (row, mapping), or null.
ByteArray* selectorPalettes(ObjectArray* selectors, int32_t row, int32_t mapping) {
    return mrc::elementOrNull<ByteArray>(mrc::elementOrNull<ObjectArray>(selectors, row), mapping);
}

int32_t selectorAt(ObjectArray* selectors, int32_t row, int32_t mapping, int32_t palette) {
    return byteAt(selectorPalettes(selectors, row, mapping), palette);
}

// The selector row of a sprite id: ids 0-29 take their mappings from packs 9-38 (row = id), ids
// 60-89 (the player's sets) from pack 16 (row = id - 30, as the sets' plan rows 30 + set); the
// other ids have no mappings (-1).
int32_t selectorRowOfId(int32_t id) {
    if (id >= 0 && id < kIdsPerGroup) return id;
    if (id >= 2 * kIdsPerGroup && id < 3 * kIdsPerGroup) return id - kIdsPerGroup;
    return -1;
}
int32_t idOfSelectorRow(int32_t row) { return row < kIdsPerGroup ? row : row + kIdsPerGroup; }

// The first slot from `from` on that holds no sprite (the table's length when none).
int32_t firstEmptySlot(int32_t from) {
    ObjectArray* sprites = Game::stateStatics.s_sprites;
    while (from < lengthOf(sprites) && !isNull(sprites->elements()[from])) ++from;
    return from;
}

ASprite* spriteAt(int32_t slot) { return Game::spriteIn(Game::stateStatics.s_sprites, slot); }

void unloadSlot(int32_t slot) {
    ASprite* sprite = spriteAt(slot);
    if (sprite == nullptr) return;
    sprite->unload();
    JArray::setRef(Game::stateStatics.s_sprites, slot, nullptr);
}

}  // namespace

// ---- the collecting mode ----

ObjectArray* Game::newSelectorTable() {
    ObjectArray* table = mrc::newObjectArray(mrc::kClass_ObjectArray, kSelectorRows);
    for (int32_t r = 0; !isNull(table) && r < kSelectorRows; ++r) {
        ObjectArray* row = mrc::newObjectArray(mrc::kClass_ByteArray, kMappings);
        if (isNull(row)) return nullptr;
        table->elements()[r] = row;
        for (int32_t j = 0; j < kMappings; ++j) {
            ByteArray* palettes = filledBytes(kPalettes, -1);
            if (isNull(palettes)) return nullptr;
            row->elements()[j] = palettes;
        }
    }
    return table;
}

// What an object shows, by the way it takes its sprite (Game::applySpriteToObject) and paints:
// - params[0] is the sprite group and params[1] the entry: groups 4-7 show sprite id
//   (group - 4) x 30 + entry. Group 8 (the interface's sprites) and group 26 (a slot named
//   directly) are loaded by others and need nothing here.
// - The player (type 0) of group 6 plans its nine sprite sets (Game::planObjectSpriteSlots).
// - Types 0, 1 and 5 paint with module mapping params[2] in the palette of their type column
//   (CObject::getTypeProperty): they need selector [row of the id][params[2]][column] (rows:
//   selectorRowOfId). The other types paint their sprite's own modules.
// - A door that switches (type 15, params[11] set) changes its picture, which the used-module
//   caching of its sprite does not foresee: with a flags table, its id is marked to load whole (4).
// An id not yet in `ids` takes nextSlot, and nextSlot moves on to the next slot that holds no
// sprite; past the 60 sprite slots the id is refused (traced). Selectors are set only when unset.
int32_t CObject::runScript(ByteArray* ids, ByteArray* flags, int32_t nextSlot, ObjectArray* selectors, CObject* o) {
    if (isNull(ids) || isNull(o)) return nextSlot;
    const int32_t group = o->param(PARAM_SPRITE_GROUP);
    if (group == kHudGroup || group == kDirectSlotGroup) return nextSlot;
    if (group == kPlayerGroup && o->m_type == ObjectType::kPlayer)
        return Game::planObjectSpriteSlots(ids, flags, nextSlot, selectors, o);
    if (group < kFirstGroup || group >= kFirstGroup + kSpriteIds / kIdsPerGroup) return nextSlot;
    const int32_t id = (group - kFirstGroup) * kIdsPerGroup + o->param(PARAM_SPRITE_ENTRY);
    if (id < 0 || id >= std::min(kSpriteIds, ids->length)) {
        mrc::reportDataFault("CObject::runScript", Game::levelRecordsEntry(),
                             "object %d shows sprite %d of group %d, which does not exist", o->m_id,
                             o->param(PARAM_SPRITE_ENTRY), group);
        return nextSlot;
    }
    int32_t slot = ids->elements()[id];
    if (slot < 0) {
        if (nextSlot < 0 || nextSlot >= std::min(Game::kSpriteSlots, lengthOf(Game::stateStatics.s_sprites))) {
            mrc_log("CObject::runScript: no sprite slot left for sprite id %d (object %d)", id, o->m_id);
            return nextSlot;
        }
        slot = nextSlot;
        ids->elements()[id] = static_cast<int8_t>(slot);
        nextSlot = firstEmptySlot(slot + 1);
    }
    if (o->m_type == ObjectType::kDoor && o->param(DoorField::kSwitchable) != 0 && id >= kIdsPerGroup &&
        id < 2 * kIdsPerGroup)
        setByteAt(flags, id, kLoadWhole);
    if (o->m_type == ObjectType::kPlayer || o->m_type == ObjectType::kProp || o->m_type == ObjectType::kActor) {
        ByteArray* palettes = selectorPalettes(selectors, selectorRowOfId(id), o->param(PARAM_MODULE_MAPPING));
        const int32_t palette = getTypeProperty(o);
        if (byteAt(palettes, palette) < 0 && palette >= 0) setByteAt(palettes, palette, slot);
    }
    return nextSlot;
}

// ---- the plan ----

namespace {

// The level's object lists in the order their needs are collected; `flagged` gets the load flags.
struct PlanList {
    ObjectArray* GameObjectStatics::*list;
    bool flagged;
};
constexpr PlanList kPlanLists[] = {
    {&GameObjectStatics::s_attachedObjects, false}, {&GameObjectStatics::s_type15Objects, true},
    {&GameObjectStatics::s_type1Objects, false},    {&GameObjectStatics::s_type5Objects, false},
    {&GameObjectStatics::s_templates, false},       {&GameObjectStatics::s_type20Objects, false},
    {&GameObjectStatics::s_type61Objects, false},   {&GameObjectStatics::s_type62Objects, false},
    {&GameObjectStatics::s_type16Objects, false},
};

// Runs the collecting mode over every list (and the kind-34 script objects), from `nextSlot`.
int32_t collectLevelNeeds(ByteArray* ids, ByteArray* flags, int32_t nextSlot, ObjectArray* selectors) {
    GameObjectStatics& g = Game::objects;
    for (const PlanList& l : kPlanLists)
        nextSlot = CObject::runScriptList(ids, l.flagged ? flags : nullptr, nextSlot, selectors, g.*l.list);
    return Game::addScriptObjectLoads(ids, nextSlot, selectors, g.s_scriptObjects);
}

// Whether the player's two sprites (slots 10 and 11) load again: a player in palette 2 whose
// sprite has no image of that palette, or a type-5 object showing the player's group.
bool playerSpritesReload() {
    CObject* player = Game::objects.s_player;
    ASprite* sprite = spriteAt(kPlayerSlot);
    if (!isNull(player) && player->param(PlayerField::kPalette) == kSavedPalette && sprite != nullptr) {
        auto* images = mrc::elementOrNull<ObjectArray>(sprite->moduleImageCache, kSavedPalette);
        const bool cached = images != nullptr && std::any_of(images->elements(), images->elements() + images->length,
                                                             [](Object* image) { return !isNull(image); });
        if (!cached) return true;
    }
    ObjectArray* actors = Game::objects.s_type5Objects;
    for (int32_t i = 0; i < lengthOf(actors); ++i)
        if (auto* o = objectAtOrNull(actors, i); o != nullptr && o->param(CObject::PARAM_SPRITE_GROUP) == kPlayerGroup)
            return true;
    return false;
}

// The script, built in a growable list: how many commands it takes is known only once it is built.
class ScriptBuilder {
public:
    explicit ScriptBuilder(java_util_Vector* commands) : m_commands(commands) {}
    IntArray* add(std::initializer_list<int32_t> words) {
        IntArray* c = mrc::newIntArray(static_cast<int32_t>(words.size()));
        if (isNull(c)) return nullptr;
        std::copy(words.begin(), words.end(), c->elements());
        m_commands->addElement(c);
        return c;
    }
    // The commands of preset script n themselves (a later rewrite of one shows in every copy).
    void addPreset(int32_t n) {
        auto* preset = mrc::elementOrNull<ObjectArray>(Game::overlayStatics.eventActions, n);
        for (int32_t i = 0; i < lengthOf(preset); ++i) m_commands->addElement(preset->elements()[i]);
    }
    ObjectArray* script() {
        ObjectArray* s = mrc::newObjectArray(mrc::kClass_IntArray, m_commands->size());
        if (!isNull(s)) m_commands->copyInto(s);
        return s;
    }

private:
    java_util_Vector* m_commands;
};

void startLevelScript(ScriptBuilder& b) {
    Game::startSequence(b.script(), true, 50, 100);
    Game::collectAndWait();
}

// The plan's tables, held by the stack while it runs.
struct PlanTables {
    ByteArray* needed;     // per id a slot when needed, else -1
    ByteArray* reload;     // per id its slot when it loads again, else -1
    ObjectArray* neededSelectors;
    BoolArray* toLoad;     // per (row, mapping, palette), flat
};

int32_t flatSelector(int32_t r, int32_t j, int32_t k) { return (r * kMappings + j) * kPalettes + k; }

// Compares the loaded selectors with the needed ones: releases what is no longer needed (marked
// -2, the mapping dropped from its sprite when none of its palettes stays), marks what is to load
// and the loaded sprites that must load again for it. Returns the number of mapping loads.
int32_t compareSelectors(PlanTables& t) {
    ObjectArray* loaded = Game::objects.s_mappingSelectors;
    ByteArray* slotOfId = Game::objects.s_spriteSlots;
    int32_t loads = 0;
    for (int32_t r = 0; r < kSelectorRows; ++r)
        for (int32_t j = 0; j < kMappings; ++j) {
            ByteArray* have = selectorPalettes(loaded, r, j);
            int32_t released = -1;
            bool anyNeeded = false;
            for (int32_t k = 0; k < kPalettes; ++k) {
                const int32_t need = selectorAt(t.neededSelectors, r, j, k);
                anyNeeded |= need >= 0;
                if (byteAt(have, k) >= 0 && need < 0) {
                    released = byteAt(have, k);
                    setByteAt(have, k, kReleasedSelector);
                }
            }
            if (!anyNeeded) {
                if (ASprite* s = spriteAt(released); s != nullptr && j < lengthOf(s->moduleMappings))
                    s->moduleMappings->elements()[j] = nullptr;
                continue;
            }
            for (int32_t k = 0; k < kPalettes; ++k) {
                const int32_t slot = byteAt(have, k), need = selectorAt(t.neededSelectors, r, j, k);
                const bool fresh = slot == -1 && need >= 0;
                const bool lost = slot >= 0 && !ASprite::hasModuleMapping(spriteAt(slot), j);
                if (!fresh && !lost) continue;
                t.toLoad->elements()[flatSelector(r, j, k)] = 1;
                ++loads;
                const int32_t id = idOfSelectorRow(r);
                if (const int32_t at = byteAt(slotOfId, id); at >= 0 && spriteAt(at) != nullptr && byteAt(t.reload, id) < 0)
                    setByteAt(t.reload, id, at);
            }
        }
    return loads;
}

// Sprite id `id` loads: it has a slot and its slot holds no sprite, or it is marked to load again.
bool idLoads(const PlanTables& t, int32_t id) {
    const int32_t slot = byteAt(Game::objects.s_spriteSlots, id);
    return slot >= 0 && (spriteAt(slot) == nullptr || byteAt(t.reload, id) >= 0);
}

// The mapping loads of rows [from, to): command (code, pack of the row, mapping, selector slot,
// mapping, palette, flags); the last of each row drops the raw sprite data (flag bit 0).
void addMappingLoads(ScriptBuilder& b, const PlanTables& t, int32_t from, int32_t to, int32_t code, bool packPerRow) {
    for (int32_t r = from; r < to; ++r) {
        IntArray* last = nullptr;
        for (int32_t j = 0; j < kMappings; ++j)
            for (int32_t k = 0; k < kPalettes; ++k)
                if (t.toLoad->elements()[flatSelector(r, j, k)] != 0)
                    last = b.add({code, packPerRow ? r + 9 : 16, j, selectorAt(Game::objects.s_mappingSelectors, r, j, k),
                                  j, k, 0});
        if (last != nullptr) last->elements()[6] |= 1;
    }
}

void addSpriteLoads(ScriptBuilder& b, const PlanTables& t, int32_t group, int32_t pack, int32_t flags) {
    for (int32_t id = group * kIdsPerGroup; id < (group + 1) * kIdsPerGroup; ++id)
        if (idLoads(t, id))
            b.add({3, pack, id - group * kIdsPerGroup, byteAt(Game::objects.s_spriteSlots, id), -1, flags});
}

}  // namespace

std::string Game::levelSpriteNamingEntry(int32_t pack, int32_t entry, int32_t slot) {
    // Groups 4-7 are packs 4-7 (CObject::runScript), their ids the table's; an entry past a group's
    // 30 would read the next group's id.
    const bool shown = pack >= kFirstGroup && entry >= 0 && entry < kIdsPerGroup && slot >= 0 &&
                       byteAt(objects.s_spriteSlots, (pack - kFirstGroup) * kIdsPerGroup + entry) == slot;
    return shown ? levelRecordsEntry() : std::string();
}

void Game::buildLevelLoadList() {
    GameObjectStatics& g = objects;
    for (int32_t t = 0; t < cinematics.s_cineTrackCount; ++t) resetCinematicTrack(t);
    java_util_Vector* commands = java_util_Vector::newInstance();
    if (isNull(commands)) return;
    ScriptBuilder b(commands);
    if (levelSetup.s_levelSetupKind == kRestartMode) {
        // A restart of the same level: its sprites are all still loaded.
        b.add({18, 13});
        b.addPreset(kRestartTail);
        startLevelScript(b);
        return;
    }
    if (isNull(g.s_spriteSlots) || isNull(g.s_mappingSelectors)) {
        mrc_log("Game::buildLevelLoadList: the level's sprite tables are missing: nothing loads");
        return;
    }

    PlanTables t{filledBytes(kSpriteIds, -1), filledBytes(kSpriteIds, -1), newSelectorTable(),
                 mrc::newBoolArray(kSelectorRows * kMappings * kPalettes)};
    if (isNull(t.needed) || isNull(t.reload) || isNull(t.neededSelectors) || isNull(t.toLoad)) return;

    // The needs of the level's objects, and of the player unless its sprites stay in slots 10
    // and 11 (then ids 60 and 61 are needed there: they must not be released below).
    const bool reloadPlayer = playerSpritesReload();
    const int32_t neededNext = collectLevelNeeds(t.needed, nullptr, kFirstLevelSlot, t.neededSelectors);
    if (reloadPlayer) {
        unloadSlot(kPlayerSlot);
        unloadSlot(kPlayerSlotB);
    }
    const bool playerFresh = spriteAt(kPlayerSlot) == nullptr;
    if (playerFresh) {
        CObject::runScript(t.needed, nullptr, neededNext, t.neededSelectors, g.s_player);
    } else {
        setByteAt(t.needed, kPlayerId, kPlayerSlot);
        setByteAt(t.needed, kPlayerIdB, kPlayerSlotB);
    }

    // Release what is loaded and not needed.
    for (int32_t id = 0; id < kSpriteIds; ++id) {
        const int32_t slot = byteAt(g.s_spriteSlots, id);
        if (slot < 0 || byteAt(t.needed, id) >= 0) continue;
        unloadSlot(slot);
        setByteAt(g.s_spriteSlots, id, -1);
    }
    compareSelectors(t);

    // Assign slots to what is missing, into the level's own tables.
    const int32_t firstFree = firstEmptySlot(kFirstLevelSlot);
    ByteArray* loadFlags = filledBytes(kSpriteIds, kLoadFlagDefault);
    if (isNull(loadFlags)) return;
    int32_t next = collectLevelNeeds(g.s_spriteSlots, loadFlags, firstFree, g.s_mappingSelectors);
    if (playerFresh) {
        next = CObject::runScript(g.s_spriteSlots, nullptr, next, g.s_mappingSelectors, g.s_player);
    } else {
        setByteAt(g.s_spriteSlots, kPlayerId, kPlayerSlot);
        setByteAt(g.s_spriteSlots, kPlayerIdB, kPlayerSlotB);
        setByteAt(t.reload, kPlayerId, -1);
        setByteAt(t.reload, kPlayerIdB, -1);
    }
    // The interface sprite loads after this script into the next free slot: past the slots handed
    // out here, which are still empty, or it would replace a level sprite its id still names.
    g.s_nextSpriteSlot = next;

    // The script.
    addSpriteLoads(b, t, 2, 6, 9);
    b.add({18, 13});
    addMappingLoads(b, t, kIdsPerGroup, kSelectorRows, 17, false);
    addSpriteLoads(b, t, 0, 4, 9);
    addMappingLoads(b, t, 0, kIdsPerGroup, 9, true);
    b.add({18, 8});
    for (int32_t id = kIdsPerGroup; id < 2 * kIdsPerGroup; ++id) {
        const int32_t slot = byteAt(g.s_spriteSlots, id);
        if (slot < 0) continue;
        if (byteAt(loadFlags, id) == kLoadWhole) b.add({3, 5, id - kIdsPerGroup, slot, 0, kLoadWhole});
        else b.add({15, 5, id - kIdsPerGroup, slot, 0, 0});
    }
    addSpriteLoads(b, t, 3, 7, 2);
    ByteArray* header = levelView.s_levelHeader;
    const int32_t keyA = byteAt(header, 0), keyB = byteAt(header, 8);
    b.add({3, 18, 2 * keyA, kFirstTileSlot, byteAt(header, 2), 9});
    b.add({16, keyA, 0});
    if (keyB >= 0) {
        b.add({3, 18, 2 * keyB, kSecondTileSlot, byteAt(header, 10), 9});
        b.add({16, keyB, 1});
    }
    ByteArray* keys = CObject::statics.s_layerGroupKeys;
    for (int32_t i = 0; i < lengthOf(keys); ++i) {
        const int32_t k = keys->elements()[i];
        if (k == keyA || k == keyB) continue;
        b.add({3, 18, 2 * k, -1, 0, 9});
        b.add({16, k, 2});
    }
    // The tail's text command names the level being loaded, in the preset itself.
    auto* tail = mrc::elementOrNull<ObjectArray>(overlayStatics.eventActions, kLevelTail);
    if (auto* text = mrc::elementOrNull<IntArray>(tail, 0); text != nullptr && text->length >= 3 && text->elements()[0] == 0) {
        text->elements()[1] = stateStatics.s_currentLevel + kLevelTail;
        text->elements()[2] = stateStatics.s_currentLevel + kLevelTail;
    }
    b.addPreset(kLevelTail);
    startLevelScript(b);
}
