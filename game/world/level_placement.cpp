// The level's objects placed from its object records (game state 5): the level pack read, every
// table sized by the counting pass and filled by the creating pass (world/level_placement_records
// .cpp), then the pools, the level's key tables, the saved progress and the first half of the
// level's loading.
#include <algorithm>
#include <string>

#include "framework/core/game_timers.h"
#include "framework/sprite/sprite.h"
#include "framework/sprite/sprite_instance.h"
#include "game/flow/flow_statics.h"
#include "game/flow/game.h"
#include "game/flow/layout_statics.h"
#include "game/flow/object_action_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/paint_statics.h"
#include "game/flow/save_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject.h"
#include "game/objects/cobject_statics.h"
#include "game/objects/interaction_statics.h"
#include "game/objects/level_setup_statics.h"
#include "game/support/byte_reads.h"
#include "game/support/object_checks.h"
#include "game/world/cinematic_statics.h"
#include "game/world/level_data_statics.h"
#include "game/world/level_placement_passes.h"
#include "game/world/level_view_statics.h"
#include "host/core/log.h"
#include "platform/lcdui/graphics.h"
#include "runtime/core/arrays.h"
#include "runtime/core/data_faults.h"
#include "runtime/core/runtime_access.h"
#include "runtime/lang/string.h"

using namespace level_placement;

namespace {

constexpr int32_t kLevelPackText = 422;
constexpr int32_t kTaggedRecordsEntry = 0;  // the level pack's tagged records: event scripts, key tables
constexpr int32_t kObjectRecordsEntry = 7;  // + level
constexpr int32_t kMapPack = 17;
constexpr int32_t kMessageRow = 6, kZoneRow = 6;  // as the level records write their rows
constexpr int32_t kKeyTables = 3;
constexpr int32_t kSpriteRows = 60, kMappings = 10, kPalettes = 3;
constexpr int32_t kKeepsSprites = 4;  // load mode of a restart: the level's sprites stay
constexpr int32_t kSavedStateSummary = 15;
constexpr int32_t kFirstLoadScript = 6, kRestartLoadScript = 8;
constexpr int32_t kTitleLayout = 16, kTitleShown = 2, kTitleButton = 3, kLevelNameText = 29;
constexpr int32_t kCollectibleStat = 2, kMaxCollectibles = 250;

// Sets element i of a table row that may be missing (a short or absent table changes nothing).
void setIfPresent(IntArray* row, int32_t i, int32_t v) {
    if (i < lengthOf(row)) JArray::setInt(row, i, v);
}

// The level's key tables: event ids of the level's own tables (0) and of its object records (1)
// with the script each opens, and the range ids with their entries (2). Each entry is {id, index}.
ObjectArray* newKeyTables(int32_t table0, int32_t table1, int32_t ranges) {
    ObjectArray* tables = mrc::newObjectArray(mrc::kClass_ObjectArray, kKeyTables);
    Game::cinematics.s_levelKeyTables = tables;  // reachable while its rows are made
    const int32_t sizes[kKeyTables] = {table0, table1, ranges};
    for (int32_t t = 0; t < kKeyTables && !isNull(tables); ++t) {
        ObjectArray* rows = mrc::newObjectArray(mrc::kClass_IntArray, std::max(sizes[t], 0));
        JArray::setRef(tables, t, rows);
        for (int32_t i = 0; i < sizes[t] && !isNull(rows); ++i) {
            IntArray* row = mrc::newIntArray(2);
            JArray::setRef(rows, i, row);
            JArray::setInt(row, 1, -1);
        }
    }
    return tables;
}

// Every event script is opened in reading order: the level's own tables first (table 0), then
// the runs of the object records (table 1). An event id's index is the script it opened.
void indexEventKeys(ObjectArray* tables) {
    auto* table0 = mrc::elementOrNull<ObjectArray>(tables, 0);
    auto* table1 = mrc::elementOrNull<ObjectArray>(tables, 1);
    for (int32_t i = 0; i < lengthOf(table0); ++i) setIfPresent(mrc::elementOrNull<IntArray>(table0, i), 1, i);
    for (int32_t j = 0; j < lengthOf(table1); ++j) setIfPresent(mrc::elementOrNull<IntArray>(table1, j), 1, lengthOf(table0) + j);
}

// The first row of the script whose command is `command`.
IntArray* commandRow(ObjectArray* script, int32_t command) {
    for (int32_t i = 0; i < lengthOf(script); ++i) {
        auto* row = mrc::elementOrNull<IntArray>(script, i);
        if (lengthOf(row) > 0 && JArray::getInt(row, 0) == command) return row;
    }
    return nullptr;
}

void setRow(IntArray* row, int32_t a, int32_t b) {
    setIfPresent(row, 1, a);
    setIfPresent(row, 2, b);
}

}  // namespace

namespace level_placement {

void Placement::sizeTables() {
    GameObjectStatics& g = Game::objects;
    Game::levelView.s_levelHeader = mrc::newByteArray(kHeaderSize);
    for (int32_t l = 0; l < kNoLootAreas; ++l) {
        if (l == kRanges || l == kMessages || l == kZones) continue;
        listStorage(List(l)) = mrc::newObjectArray(mrc::kClass_CObject, counts[l] + (l == kEmitters ? signs : 0));
    }
    g.s_type70Objects = mrc::newObjectArray(mrc::kClass_IntArray, counts[kNoLootAreas]);
    g.s_type5Count = counts[kActors];
    Game::allocGroupByteArrays();
    Game::levelData.s_messages = mrc::newShortArray(kMessageRow * counts[kMessages]);
    // Sized by the zones themselves, with or without messages.
    Game::objectActions.s_cameraZones = mrc::newShortArray(kZoneRow * counts[kZones]);
    Game::levelData.s_cameraArea = mrc::newShortArray(6);
    Game::levelData.s_cameraAreaActive = 0;
    Game::allocRegionTable(counts[kStampedRegions]);
    newKeyTables(JArray::getInt(counters, 2), JArray::getInt(counters, 1), counts[kRanges]);
    Game::allocRangeTable(counts[kRanges]);
    Game::allocScriptTables(counters);
    if (mode != kKeepsSprites) {
        Game::allocSpriteSlotTables();
        ObjectArray* rows = mrc::newObjectArray(mrc::kClass_ObjectArray, kSpriteRows);
        g.s_mappingSelectors = rows;
        for (int32_t r = 0; r < kSpriteRows && !isNull(rows); ++r) {
            ObjectArray* mappings = mrc::newObjectArray(mrc::kClass_ByteArray, kMappings);
            JArray::setRef(rows, r, mappings);
            for (int32_t j = 0; j < kMappings && !isNull(mappings); ++j) {
                ByteArray* palettes = mrc::newByteArray(kPalettes);
                JArray::setRef(mappings, j, palettes);
                for (int32_t k = 0; k < kPalettes; ++k) JArray::setByte(palettes, k, -1);
            }
        }
    }
}

// A type-3 object shares the parameter array of the object it names and becomes type 1. One
// that names none (its record damaged) has no decor's values to act on: it stays a plain
// animated object, its values made as long as the painters read a copy's (its priority 15).
void Placement::resolvePropCopies() {
    ObjectArray* props = Game::objects.s_type1Objects;
    for (int32_t i = 0; i < lengthOf(props); ++i) {
        CObject* o = objectAtOrNull(props, i);
        if (isNull(o) || o->m_type != ObjectType::kPropCopy) continue;
        CObject* named = objectAtOrNull(props, o->param(PropField::kCopiedProp));
        if (isNull(named) || named->m_type != ObjectType::kProp) {
            if (const int32_t n = lengthOf(o->m_params); n <= PropField::kPriority) o->growParams(PropField::kPriority + 1 - n);
            continue;
        }
        o->m_params = named->m_params;
        o->m_type = ObjectType::kProp;
    }
}

}  // namespace level_placement

std::string Game::levelRecordsEntry() {
    const int32_t n = levelData.s_recordsEntry;
    return n < kObjectRecordsEntry ? std::string() : levelRecordsEntryOf(n - kObjectRecordsEntry);
}

namespace {

std::string levelPackEntry(int32_t entry) {
    String* pack = mrc::stringConstantOrNull(kLevelPackText);
    const std::string name = isNull(pack) ? std::string() : pack->toUtf8();
    return entry < 0 || name.empty() ? std::string() : mrc::packEntryName(entry, name);
}

}  // namespace

std::string Game::levelRecordsEntryOf(int32_t level) {
    return level < 0 ? std::string() : levelPackEntry(level + kObjectRecordsEntry);
}

std::string Game::levelScriptsEntry() { return levelPackEntry(kTaggedRecordsEntry); }

void Game::updateLevelLoad() {
    if (host::traceStates())
        mrc_log("level %d placed at frame %lld", stateStatics.s_currentLevel,
                static_cast<long long>(stateStatics.frameNumber));
    placeLevelObjects(stateStatics.s_currentLevel);
    updateCamera();
    // The pending highlight (the goal arrow's object or point) belongs to the level left.
    InteractionStatics& h = interaction;
    h.s_indicatorTarget = nullptr;
    h.s_indicatorPointX = h.s_indicatorPointY = -1;
}

std::string Game::mapPackEntryName(int32_t entry) { return loaderEntryName(kMapPack, entry); }

Game::LevelOutline Game::levelOutline(int32_t level) {
    LevelOutline outline{};
    outline.playMode = -1;
    outline.mapSizeEntry = -1;
    String* levelPack = mrc::stringConstantOrNull(kLevelPackText);
    if (isNull(levelPack)) return outline;
    String* wasOpen = GameBase::statics.packName;
    const int32_t loadPack = flowStatics.s_loadPack;
    loadResourceFile(levelPack);
    outline.known = GameBase::statics.packOffsetCount > 0;
    ByteArray* records = level >= 0 ? readPackEntry(level + kObjectRecordsEntry) : nullptr;
    ByteArray* header = isNull(records) ? nullptr : level_placement::headerOf(records);
    // A level whose records entry the pack lists is held even where the entry is damaged: loading
    // it says so and stops, while the saved game that names it is kept.
    const int32_t entry = level + kObjectRecordsEntry;
    outline.held = level >= 0 && entry < GameBase::statics.packOffsetCount - 1;
    if (!isNull(header)) {
        outline.playMode = JArray::getByte(header, 3);
        // Map layer 0 is the first of the load script's tile-map command (header byte 1): its
        // size entry follows its cells in the map pack.
        if (const int32_t layer = JArray::getByte(header, 1); layer >= 0) {
            openLoaderPack(kMapPack);
            ByteArray* size = readPackEntry(2 * layer + 1);
            if (lengthOf(size) >= 2) {
                outline.width = u8(size, 0) * kCell;
                outline.height = u8(size, 1) * kCell;
                outline.mapSizeEntry = 2 * layer + 1;
            }
        }
    }
    // The pack open before is open again, at its first entry (which lets its reader read on);
    // none, and the loader opens its pack again.
    if (isNull(wasOpen)) {
        closePack();
        flowStatics.s_loadPack = -1;
    } else {
        flowStatics.s_loadPack = loadPack;
        loadResourceFile(wasOpen);
    }
    return outline;
}

void Game::renewLevelTimers() {
    initTimers(0);
    forgetTimerIds();
    // Two owners keep their ids as plain ints: the timed prompt (bytes 1 and 2 of its packed
    // value, 255 none) and the sliding banner's hold (element 3, -1 none).
    LayoutStatics& l = layouts;
    l.s_promptPacked |= 0xFFFF00;
    if (!isNull(l.s_slidingBanner) && l.s_slidingBanner->length > 3) JArray::setInt(l.s_slidingBanner, 3, -1);
}

void Game::placeLevelObjects(int32_t level) {
    const mrc::ReaderReturnCheck check("Game::placeLevelObjects");
    GameObjectStatics& g = objects;
    Placement p;
    p.level = level;
    p.mode = levelSetup.s_levelSetupKind;

    // 1. The level pack: its tables and scene streams, then the level's records.
    loadResourceFile(mrc::stringConstant(kLevelPackText));
    ByteArray* tagged = readPackEntry(kTaggedRecordsEntry);
    const std::string taggedEntry = mrc::currentDataEntry();
    buildGrid();
    parsePaintEntries(readPackEntry(2));
    parseSceneDataB(readPackEntry(3));
    ByteArray* kinds = readPackEntry(4);
    p.kindsEntry = mrc::currentDataEntry();
    parseSceneData(kinds);
    parseSceneDataC(readPackEntry(5));
    parseParticleTypes(readPackEntry(6));
    p.data = readPackEntry(level + kObjectRecordsEntry);
    levelData.s_recordsEntry = level + kObjectRecordsEntry;
    p.entry = levelRecordsEntry();
    closePack();
    interaction.s_groupCounts = mrc::newIntArray(kGroups);
    interaction.s_highestGroup = 0;
    p.counters = mrc::newIntArray(6);
    if (!isNull(tagged)) {
        const mrc::DataEntryScope scope(taggedEntry);
        countLevelDataRecords(tagged, 0, p.counters, false);
    }

    // 2. Counting.
    p.countPass();

    // 3. The tables, sized.
    p.sizeTables();
    renewLevelTimers();
    if (!isNull(tagged)) {
        const mrc::DataEntryScope scope(taggedEntry);
        readTypedRecords(tagged, 0, p.counters, false, cinematics.s_levelKeyTables);
    }
    // The groups of three and four ints that follow the player's statics: the step anchor and
    // its index, and the player's box (the player's set-up measures the box anew).
    CObject::Statics& cs = CObject::statics;
    cs.s_anchorX = cs.s_anchorY = cs.s_stepIndex = 0;
    cs.s_boxWidth = cs.s_boxHeight = cs.s_boxOffsetX = cs.s_boxOffsetY = 0;
    setPlayerClipRect(0, 0, 0, 0);  // the region clip and its flag, off until a type-68 record

    // 4. Creation. A level without a player it can play stops the run; the rest of the placement
    // goes on.
    p.createPass();
    p.requirePlayer();

    // 5. The pools.
    g.s_projectiles = createObjectPool20();
    g.s_directionalPool = createObjectPoolB(p.highestId);
    g.s_tileObjects = createObjectPoolC();
    g.s_tableObjects = createObjectPool10();
    g.s_effectPool = createObjectPool15();
    g.s_emitterPool = createObjectPool30();
    // The emitter table beside pool 30, one entry and one owner per pool object; the entries are
    // made as emitters are placed.
    g.s_slotRecords = mrc::newObjectArray(mrc::kClass_IntArray, lengthOf(g.s_emitterPool));
    g.s_slotOwners = mrc::newObjectArray(mrc::kClass_CObject, lengthOf(g.s_emitterPool));

    // 6. The prop copies resolved.
    p.resolvePropCopies();
    // The done-object bits a save keeps and a Continue gives back: one per switchable object.
    saves.s_switchableCount = lengthOf(g.s_type5Objects);

    // 7. The key tables, the screen clip and the letterbox.
    indexEventKeys(cinematics.s_levelKeyTables);
    if (!isNull(stateStatics.s_bufferGraphics)) stateStatics.s_bufferGraphics->setClip(0, 0, kScreenWidth, kScreenHeight);
    // The letterbox bars: none, not active, and a script may be skipped.
    paintStatics.s_letterbox = 0;
    paintStatics.s_scriptSkipAllowed = 1;
    paintStatics.s_letterboxActive = 0;

    // 8. Saved progress.
    Graphics* buffer = stateStatics.s_bufferGraphics;
    auto clearBuffer = [&] {
        if (isNull(buffer)) return;
        buffer->setColor(0);
        buffer->fillRect(0, 0, kScreenWidth, kScreenHeight);
    };
    auto freshLevel = [&](bool clearProgress) {
        stateStatics.s_playMode = JArray::getByte(levelView.s_levelHeader, 3);
        clearBuffer();
        selectEntry(buffer, level);
        tallyLevelCollectibles(g.s_type5Objects, g.s_type69Objects);
        clearSavedObjectBytes();
        if (clearProgress) clearByteTable();
        syncSaveData(false, false);
    };
    if (p.mode != 0) {
        loadAndApplyProgressRecord();
        loadRecordProgress();
    }
    if (p.mode == 1 || p.mode == kKeepsSprites) {
        loadSavedGame(true);
        if (saves.s_savedState != kSavedStateSummary || p.mode == kKeepsSprites) {
            loadSavedGame(false);
            clearBuffer();
            randomEntry(buffer);
        } else {
            freshLevel(true);
        }
    } else {
        freshLevel(false);
    }

    // 9. The first half of the loading: the map, the grid and the level's cinematics.
    ObjectArray* scripts = overlayStatics.eventActions;
    if (p.mode != kKeepsSprites) {
        auto* script = mrc::elementOrNull<ObjectArray>(scripts, kFirstLoadScript);
        ByteArray* h = levelView.s_levelHeader;
        setRow(commandRow(script, 11), JArray::getByte(h, 1), JArray::getByte(h, 9));
        setRow(commandRow(script, 12), JArray::getByte(h, 0), JArray::getByte(h, 8));
        setIfPresent(commandRow(script, 13), 2, level);
        startSequence(script, true, 0, 50);
        if (!isNull(buffer) && isElementVisible(kTitleLayout, kTitleShown)) {
            drawButtonDefault(buffer, kTitleLayout, kTitleButton, 0, kLevelNameText + level);
            buffer->setClip(0, 0, kScreenWidth, kScreenHeight);
        }
    } else {
        auto* script = mrc::elementOrNull<ObjectArray>(scripts, kRestartLoadScript);
        setIfPresent(commandRow(script, 13), 2, level);
        startSequence(script, true, 0, 50);
    }

    // 10. The HUD instance of the level, the item effects, the sparks, the ability flags, the collectibles.
    if (auto* hud = mrc::elementOrNull<ASpriteInstance>(stateStatics.hudInstances, 1)) {
        hud->x = hud->y = 0;
        hud->aframe = hud->time = 0;
        hud->anim = -1;
        hud->lastFrame = isNull(hud->sprite) ? 0 : lengthOf(hud->sprite->animFrameCount) - 1;
    }
    createItemEffectInstances();
    clearSparks();
    CObject::applyAbilityFlags(-1);
    if (p.collectibles >= 0 && p.collectibles <= kMaxCollectibles)
        JArray::setByte(stateStatics.savedCounters, kCollectibleStat, p.collectibles);
    applyLevelProgress();
}
