// The level loader: the interpreter of loading scripts, the forward-only pack rule, text packs,
// the release lists, sprite loading and the touch-control images.
#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "framework/sprite/sprite.h"
#include "framework/sprite/sprite_instance.h"
#include "game/flow/cell_grid_statics.h"
#include "game/flow/flow_statics.h"
#include "game/flow/game.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject.h"
#include "game/objects/cobject_statics.h"
#include "game/support/byte_reads.h"
#include "game/world/level_view_statics.h"
#include "host/core/log.h"
#include "platform/lcdui/graphics.h"
#include "platform/lcdui/image.h"
#include "runtime/core/arrays.h"
#include "runtime/core/data_faults.h"
#include "runtime/core/runtime_access.h"
#include "runtime/lang/string.h"

namespace {

constexpr const char* kTextReader = "Game::loadTextPack";
constexpr int32_t kSubScript = 14;
constexpr int32_t kGameAction = 18;
constexpr int32_t kWaitForKey = 16;
constexpr int32_t kKeepRawData = ASprite::kKeepPixelData;
constexpr int32_t kMapPack = 17, kGridPack = 18;
constexpr int32_t kFirstTileSlot = 18, kSecondTileSlot = 19;
// Sprite ids come in groups of 30; the mapping selectors have rows for ids 0-59.
constexpr int32_t kSpriteIdsPerGroup = 30, kSelectorRows = 60;

IntArray* commandAt(ObjectArray* script, int32_t i) {
    if (isNull(script) || i < 0 || i >= script->length) return nullptr;
    auto* command = static_cast<IntArray*>(script->elements()[i]);
    return isNull(command) ? nullptr : command;
}

// Word i of the command; -1 past its end.
int32_t word(IntArray* command, int32_t i) {
    return command != nullptr && i < command->length ? command->elements()[i] : -1;
}

Object* slotOf(ObjectArray* array, int32_t i) {
    if (isNull(array) || i < 0 || i >= array->length) return nullptr;
    Object* o = array->elements()[i];
    return isNull(o) ? nullptr : o;
}

bool storeIn(ObjectArray* array, int32_t i, Object* value) {
    if (isNull(array) || i < 0 || i >= array->length) return false;
    array->elements()[i] = value;
    return true;
}

ObjectArray* presetScript(int32_t n) { return static_cast<ObjectArray*>(slotOf(GameOverlay::overlayStatics.eventActions, n)); }

// A sprite counts as loaded while its raw module data is present.
bool isLoaded(ASprite* sprite) { return !isNull(sprite) && !isNull(sprite->pixelData); }

void endScript() {
    Game::flowStatics.s_loadPack = -1;
    Game::stateStatics.s_loadScript = nullptr;
    Game::closePack();
}

// Releases the sprite in slot i of the array and empties the slot.
void releaseSpriteSlot(ObjectArray* sprites, int32_t i) {
    auto* sprite = static_cast<ASprite*>(slotOf(sprites, i));
    if (sprite == nullptr) return;
    sprite->unload();
    storeIn(sprites, i, nullptr);
}

}  // namespace

namespace {

// A loader pack's resource name; null for a pack the table does not name.
String* loaderPackPath(int32_t pack) {
    String* name = static_cast<String*>(slotOf(Game::flowStatics.s_packNames, pack));
    String* prefix = mrc::stringConstant(Game::kPackPathText);
    if (name != nullptr && !isNull(prefix)) name = prefix->concat(name);
    return name;
}

}  // namespace

void Game::openLoaderPack(int32_t pack) {
    loadResourceFile(loaderPackPath(pack));
    flowStatics.s_loadPack = pack;
}

std::string Game::loaderEntryName(int32_t pack, int32_t entry) {
    String* path = loaderPackPath(pack);
    return isNull(path) ? std::string() : mrc::packEntryName(entry, path->toUtf8());
}

std::string Game::mapLayerEntry(int32_t layer) {
    const int32_t n = layer == 0 || layer == 1 ? levelView.s_mapPackLayers[layer] : -1;
    if (n < 0) return std::string();
    return mrc::entryWithPart(loaderEntryName(kMapPack, 2 * n + 1), "cells", loaderEntryName(kMapPack, 2 * n));
}

ByteArray* Game::readLoaderEntry(int32_t pack, int32_t entry) {
    if (flowStatics.s_loadPack != pack || entry <= flowStatics.s_loadPackEntry) openLoaderPack(pack);
    ByteArray* data = readPackEntry(entry);
    flowStatics.s_loadPackEntry = entry;
    return data;
}

ByteArray* Game::loadTextPack(int32_t slot, ByteArray* data) {
    TextStatics& t = textStatics;
    if (slot >= 0 && slot < kTextPacks) t.textPackEntries[slot] = mrc::currentDataEntry();
    if (isNull(data) || data->length < 4 || slot < 0 || slot >= kTextPacks) return data;
    const uint8_t* b = reinterpret_cast<const uint8_t*>(data->elements());
    auto u32 = [&](int32_t at) { return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24; };
    const uint32_t count = u32(0);
    if (count == 0 || count > uint32_t(data->length - 4) / 4) {
        mrc::reportDataFault(kTextReader, mrc::currentDataEntry(), "slot %d: a table of %u ends outside its %d bytes", slot,
                             count, data->length);
        return data;
    }
    const int32_t n = static_cast<int32_t>(count);
    const int32_t textStart = 4 + 4 * n;
    const uint32_t textLength = u32(4 + 4 * (n - 1));
    if (textLength > uint32_t(data->length - textStart)) {
        mrc::reportDataFault(kTextReader, mrc::currentDataEntry(), "slot %d: %u text bytes, %d present", slot, textLength,
                             data->length - textStart);
        return data;
    }
    // The ends are read as unsigned 16-bit values, each string from the end before it.
    if (textLength > 0xFFFF) {
        mrc::reportDataFault(kTextReader, mrc::currentDataEntry(), "slot %d: %u text bytes, more than 16-bit ends reach", slot,
                             textLength);
        return data;
    }
    for (int32_t i = 1; i < n; ++i) {
        if (u32(4 + 4 * i) < u32(4 * i)) {
            mrc::reportDataFault(kTextReader, mrc::currentDataEntry(), "slot %d: string %d ends at %u, before string %d (%u)",
                                 slot, i, u32(4 + 4 * i), i - 1, u32(4 * i));
            return data;
        }
    }
    ShortArray* ends = mrc::newShortArray(n);
    ByteArray* text = mrc::newByteArray(static_cast<int32_t>(textLength));
    if (ends == nullptr || text == nullptr) return data;
    // Element pointers only after both allocations.
    b = reinterpret_cast<const uint8_t*>(data->elements());
    for (int32_t i = 0; i < n; ++i) ends->elements()[i] = static_cast<int16_t>(u32(4 + 4 * i));
    for (uint32_t i = 0; i < textLength; ++i) text->elements()[i] = static_cast<int8_t>(b[textStart + i]);
    storeIn(t.textPackOffsets, slot, ends);
    storeIn(t.textPackData, slot, text);
    resetTextCache();
    return text;
}

void Game::runEventActions(int32_t list) {
    ObjectArray* script = presetScript(list);
    if (script == nullptr) return;
    StateStatics& s = stateStatics;
    for (int32_t i = 0; i < script->length; ++i) {
        IntArray* c = commandAt(script, i);
        switch (word(c, 0)) {
            case 0: unloadTextTable(word(c, 1)); break;
            case 2: releaseSpriteSlot(s.fonts, word(c, 3)); break;
            case 3: releaseSpriteSlot(s.s_sprites, word(c, 3)); break;
            case 4: {
                const int32_t slot = word(c, 1);
                auto* instance = static_cast<ASpriteInstance*>(slotOf(s.hudInstances, slot));
                if (instance == nullptr) break;
                if (!isNull(instance->sprite)) instance->sprite->unload();
                instance->sprite = nullptr;
                storeIn(s.hudInstances, slot, nullptr);
                break;
            }
            default: break;
        }
    }
}

ASprite* Game::loadSprite(ASprite* sprite, int32_t pack, int32_t entry, int32_t palette, int32_t flags, bool openPack) {
    if (isNull(sprite)) {
        sprite = mrc::newObject<ASprite>();
        if (sprite == nullptr) return nullptr;
    }
    if (!isLoaded(sprite)) {
        if (openPack) openLoaderPack(pack);
        if (!isLoaded(sprite)) {
            ByteArray* data = readPackEntry(entry);
            // Where a reader's scope named the entry that names the sprite (a level's records), a
            // missing sprite is that entry's fault or its own: the line names both.
            if (isNull(data)) {
                sprite->setDataEntry(entryName(entry));
                mrc::reportDataFault("Game::loadSprite", mrc::entryWithPart(mrc::currentDataEntry(), "sprite", entryName(entry)),
                                     "pack %d has no entry %d", pack, entry);
            } else {
                const mrc::DataEntryScope reading(entryName(entry));
                const mrc::ReaderReturnCheck check("ASprite::load");
                sprite->load(data, 0);
            }
        }
        if (openPack) {
            closePack();
            flowStatics.s_loadPack = -1;  // closed: the next read opens it again
        }
    }
    const int32_t mode = flags & ~kKeepRawData;
    const int32_t first = palette >= 0 ? palette : 0;
    const int32_t last = palette >= 0 ? palette : sprite->paletteCount - 1;
    for (int32_t p = first; p <= last && p < sprite->paletteCount; ++p)
        if (!sprite->hasCachedPalette(p)) sprite->buildModuleCache(p, 0, -1, -1, -1, mode);
    if ((flags & kKeepRawData) == 0) sprite->releasePixelData();
    return sprite;
}

std::string Game::spriteEntry(ASprite* sprite) { return isNull(sprite) ? std::string() : sprite->dataEntry(); }

ASprite* Game::getSprite(int32_t pack, int32_t slot, int32_t entry, int32_t palette, int32_t flags,
                         ObjectArray* sprites) {
    if (isNull(sprites) || slot < 0 || slot >= sprites->length) {
        mrc_log("Game::getSprite: no slot %d", slot);
        return nullptr;
    }
    auto* sprite = static_cast<ASprite*>(slotOf(sprites, slot));
    const bool readable = flowStatics.s_loadPack == pack && entry > flowStatics.s_loadPackEntry;
    const bool reads = !isLoaded(sprite);
    if (!readable && reads) openLoaderPack(pack);
    sprite = loadSprite(sprite, pack, entry, palette, flags, false);
    storeIn(sprites, slot, sprite);
    // The pack reads forwards only: a sprite that kept its data read nothing, and marking its
    // entry would make the entries between it and the true position look readable.
    if (reads) flowStatics.s_loadPackEntry = entry;
    return sprite;
}

void Game::openDataStreams() {
    StateStatics& s = stateStatics;
    if (isNull(s.hudImages)) {
        s.hudImages = mrc::newObjectArray(mrc::kClass_javax_microedition_lcdui_Image, kControlImageCount);
        if (s.hudImages == nullptr) return;
    }
    for (int32_t i = 0; i < kControlImageCount; ++i) {
        if (slotOf(s.hudImages, i) != nullptr) continue;
        javax_microedition_lcdui_Image* image = loadImage(mrc::stringConstant(kControlImagesText + i));
        if (isNull(image)) {
            dbgPrintln(mrc::stringConstant(kControlImageFailText));
            return;
        }
        storeIn(s.hudImages, i, image);
    }
}

namespace {

// Whether the command reads a pack, and which.
bool readsPack(IntArray* c, int32_t& pack) {
    switch (word(c, 0)) {
        case 0: pack = 0; return true;
        case 1: case 2: case 3: case 5: case 9: case 13: case 15: case 17: pack = word(c, 1); return true;
        case 11: pack = kMapPack; return true;
        case 12: pack = kGridPack; return true;
        default: return false;
    }
}

ASprite* spriteSlot(int32_t slot) { return static_cast<ASprite*>(slotOf(Game::stateStatics.s_sprites, slot)); }

// Commands 9 and 17: module mapping w4 of the sprite in slot w3 from entry w2 of pack w1 (read
// only when the sprite lacks it), then the mapping's module images for palette w5. Bit 0 of the
// flags (w6) drops the raw data; with `release` (command 9) the images that no selected mapping
// reaches are released too.
void applyModuleMapping(IntArray* c, bool release) {
    Game::FlowStatics& f = Game::flowStatics;
    const int32_t pack = word(c, 1), entry = word(c, 2), slot = word(c, 3), mapping = word(c, 4);
    const int32_t palette = word(c, 5), flags = word(c, 6);
    ASprite* sprite = spriteSlot(slot);
    if (sprite == nullptr || !ASprite::hasModuleMapping(sprite, mapping)) {
        ByteArray* data = Game::readLoaderEntry(pack, entry);
        if (isNull(data)) {
            mrc_log("Game::loadStep: command %d: pack %d has no entry %d: sprite slot %d left as it was", word(c, 0),
                    pack, entry, slot);
            return;
        }
        if (sprite == nullptr) {
            mrc_log("Game::loadStep: command %d: no sprite in slot %d for mapping %d", word(c, 0), slot, mapping);
            return;
        }
        sprite->applyModuleMapping(mapping, data);
    } else if (release) {
        f.s_loadPackEntry = entry;
    }
    sprite->buildModuleCache(palette, 0, release ? 0 : -1, -1, mapping, ASprite::kCacheImages);
    if ((flags & 1) == 0) return;
    sprite->releasePixelData();
    if (!release) return;
    // Only ids of the selector rows (0-59) have selectors; a slot no id maps to releases nothing.
    ByteArray* slotOfId = Game::objects.s_spriteSlots;
    ObjectArray* selectors = Game::objects.s_mappingSelectors;
    for (int32_t id = 0; !isNull(slotOfId) && id < slotOfId->length; ++id) {
        if (slotOfId->elements()[id] != slot) continue;
        if (id < kSelectorRows && id < lengthOf(selectors))
            Game::releaseUnmappedModuleImages(static_cast<ObjectArray*>(slotOf(selectors, id)), sprite, palette);
        return;
    }
}

void setMapPackLayers(int32_t layer0, int32_t layer1) {
    Game::levelView.s_mapPackLayers[0] = layer0;
    Game::levelView.s_mapPackLayers[1] = layer1;
}

// A map layer's entries and the cell types read for it, as the grid's faults name them: any of
// them may be the damaged one.
std::string layerWithTypes(int32_t layer, int32_t typesEntry) {
    const std::string types = Game::loaderEntryName(kGridPack, typesEntry);
    const std::string map = Game::mapLayerEntry(layer);
    return map.empty() ? types : mrc::entryWithPart(map, "cell types", types);
}

// Command 11: the tile map from pack 17, one layer (B = -1) or two, entries read in ascending
// order. A missing entry leaves the map as it was.
void loadTileMap(int32_t a, int32_t b) {
    Game::openLoaderPack(kMapPack);
    ObjectArray* map = nullptr;
    if (b == -1) {
        ByteArray* cells = Game::readPackEntry(2 * a);
        ByteArray* size = Game::readPackEntry(2 * a + 1);
        if (isNull(cells) || isNull(size)) {
            mrc::reportDataFault("Game::loadStep", Game::entryName(isNull(cells) ? 2 * a : 2 * a + 1),
                                 "the tile map of layer %d is missing: the map is left as it was", a);
            return;
        }
        Game::setMapLayerCount(1);
        const mrc::DataEntryScope reading(mrc::entryWithPart(Game::entryName(2 * a + 1), "cells", Game::entryName(2 * a)));
        map = Game::buildMapLayer(cells, size);
        setMapPackLayers(a, -1);
    } else {
        const int32_t low = std::min(a, b), high = std::max(a, b);
        ByteArray* lowCells = Game::readPackEntry(2 * low);
        ByteArray* lowSize = Game::readPackEntry(2 * low + 1);
        // Each layer's lines name its size header and its cells: either may be the damaged one.
        const std::string lowEntry = mrc::entryWithPart(mrc::currentDataEntry(), "cells", Game::entryName(2 * low));
        // The same layer twice is read once: the pack reads only forwards.
        ByteArray* highCells = high == low ? lowCells : Game::readPackEntry(2 * high);
        ByteArray* highSize = high == low ? lowSize : Game::readPackEntry(2 * high + 1);
        const std::string highEntry = mrc::entryWithPart(mrc::currentDataEntry(), "cells", Game::entryName(2 * high));
        if (isNull(lowCells) || isNull(lowSize) || isNull(highCells) || isNull(highSize)) {
            const int32_t missing = isNull(lowCells)  ? 2 * low
                                    : isNull(lowSize) ? 2 * low + 1
                                    : isNull(highCells) ? 2 * high
                                                        : 2 * high + 1;
            mrc::reportDataFault("Game::loadStep", Game::entryName(missing),
                                 "the tile maps of layers %d and %d are missing: the map is left as it was", a, b);
            return;
        }
        Game::setMapLayerCount(2);
        if (a <= b) map = Game::buildMapLayers(lowCells, lowSize, highCells, highSize, lowEntry, highEntry);
        else map = Game::buildMapLayers(highCells, highSize, lowCells, lowSize, highEntry, lowEntry);
        setMapPackLayers(a, b);
    }
    Game::levelView.s_mapLayers = map;
}

// Command 12: the world's collision grid from the cell types of pack 18 over the tile map.
void loadCollisionGrid(int32_t a, int32_t b) {
    if (Game::flowStatics.s_loadPack != kGridPack) Game::openLoaderPack(kGridPack);
    ObjectArray* map = Game::levelView.s_mapLayers;
    ObjectArray* grid = nullptr;
    std::string entries;
    if (b == -1) {
        ByteArray* types = Game::readPackEntry(2 * a + 1);
        if (isNull(types)) {
            mrc::reportDataFault("Game::loadStep", mrc::currentDataEntry(),
                                 "the cell types of layer %d are missing: the grid is left as it was", a);
            return;
        }
        grid = Game::buildShortTable(static_cast<ObjectArray*>(slotOf(map, 0)), types);
        entries = layerWithTypes(0, 2 * a + 1);
        Game::checkMapHasRoom(map, types, nullptr, entries, std::string());
    } else {
        const int32_t low = std::min(a, b), high = std::max(a, b);
        ByteArray* lowTypes = Game::readPackEntry(2 * low + 1);
        ByteArray* highTypes = high == low ? lowTypes : Game::readPackEntry(2 * high + 1);
        if (isNull(lowTypes) || isNull(highTypes)) {
            mrc::reportDataFault("Game::loadStep", Game::entryName(2 * (isNull(lowTypes) ? low : high) + 1),
                                 "the cell types of layers %d and %d are missing: the grid is left as it was", a, b);
            return;
        }
        grid = a <= b ? Game::buildShortTableFromLayers(map, lowTypes, highTypes)
                      : Game::buildShortTableFromLayers(map, highTypes, lowTypes);
        const std::string entry0 = layerWithTypes(0, 2 * a + 1), entry1 = layerWithTypes(1, 2 * b + 1);
        entries = entry0 + " and " + entry1;
        Game::checkMapHasRoom(map, a <= b ? lowTypes : highTypes, a <= b ? highTypes : lowTypes, entry0, entry1);
    }
    std::snprintf(Game::grids.s_levelGridEntries, sizeof Game::grids.s_levelGridEntries, "%s", entries.c_str());
    Game::grids.s_levelGrid = grid;
    Game::grids.s_currentGrid = grid;
    Game::overlayStatics.currentRoom = nullptr;
    Game::stampType66Cells();
    Game::stampType67Cells();
}

// Command 15: sprite `slot` with only the modules cached that the level's objects of sprite id
// entry + 30 show, palette by palette; the others lose their images.
void cacheUsedModules(int32_t pack, int32_t entry, int32_t slot, int32_t palette) {
    constexpr int32_t kFlags = ASprite::kCacheNone | ASprite::kKeepPixelData;
    Game::StateStatics& s = Game::stateStatics;
    if (spriteSlot(slot) == nullptr) Game::getSprite(pack, slot, entry, palette, kFlags, s.s_sprites);
    ASprite* sprite = spriteSlot(slot);
    if (sprite == nullptr) return;
    const int32_t palettes = sprite->paletteCount, modules = sprite->moduleCount;
    ObjectArray* used = mrc::newObjectArray(mrc::kClass_BoolArray, palettes);
    for (int32_t p = 0; used != nullptr && p < palettes; ++p) {
        BoolArray* row = mrc::newBoolArray(modules);
        if (row == nullptr) return;
        used->elements()[p] = row;
    }
    if (used == nullptr) return;
    GameObjectStatics& g = Game::objects;
    for (ObjectArray* list : {g.s_attachedObjects, g.s_type15Objects, g.s_scriptObjects, g.s_type20Objects,
                              g.s_type61Objects, g.s_type62Objects, g.s_type16Objects, g.s_type21Objects})
        Game::markObjectModules(used, list, entry + kSpriteIdsPerGroup);
    for (int32_t p = 0; p < used->length; ++p) {
        if (p < sprite->paletteCount) sprite->setPalette(p);
        for (int32_t m = 0; m < modules; ++m) {
            auto* row = static_cast<BoolArray*>(used->elements()[p]);
            const bool wanted = m < row->length && row->elements()[m] != 0;
            auto* images = static_cast<ObjectArray*>(slotOf(sprite->moduleImageCache, p));
            const bool cached = slotOf(images, m) != nullptr;
            if (wanted && !cached) {
                if (isNull(sprite->pixelData)) sprite = Game::getSprite(pack, slot, entry, p, kFlags, s.s_sprites);
                if (sprite == nullptr) return;
                // The palette's image array is made on first need, every palette then in image mode.
                IntArray* modes = sprite->paletteCacheMode;
                if (slotOf(sprite->moduleImageCache, p) == nullptr && !isNull(modes))
                    std::fill_n(modes->elements(), modes->length, ASprite::kCacheImages);
                sprite->cacheModule(m, p, ASprite::kCacheImages);
            } else if (!wanted && cached) {
                images->elements()[m] = nullptr;
            }
        }
    }
    sprite->releasePixelData();
}

// Command 16: the tile cache of a kind's sprite (mode 2: the one stored for the key; mode 1:
// slot 19, any other: slot 18, then stored for the key), its raw data dropped afterwards.
void cacheKindTiles(int32_t key, int32_t mode) {
    ASprite* sprite = nullptr;
    if (mode == 2) {
        sprite = static_cast<ASprite*>(CObject::lookupKeyedValue(key));
    } else {
        sprite = spriteSlot(mode == 1 ? kSecondTileSlot : kFirstTileSlot);
        const int32_t k = CObject::indexOfKey(key);
        if (k >= 0) storeIn(CObject::statics.s_layerGroupValues, k, sprite);
    }
    if (isNull(sprite)) return;
    Game::buildTileCache(Game::levelView.s_mapLayers, Game::objects.s_layerObjects, sprite, key);
    sprite->releasePixelData();
}

// One command.
void runCommand(IntArray* c, int32_t& status) {
    const mrc::ReaderReturnCheck check("Game::loadStep");
    Game::StateStatics& s = Game::stateStatics;
    if (int32_t pack = -1; readsPack(c, pack) && slotOf(Game::flowStatics.s_packNames, pack) == nullptr) {
        mrc_log("Game::loadStep: command %d names pack %d, which has no name: skipped", word(c, 0), pack);
        return;
    }
    switch (word(c, 0)) {
        case 0: {
            ByteArray* data = Game::readLoaderEntry(0, word(c, 2));
            Game::loadTextPack(word(c, 1), data);
            break;
        }
        case 1: {
            ByteArray* data = Game::readLoaderEntry(word(c, 1), word(c, 2));
            if (!isNull(data)) Game::textStatics.glyphTable = data;
            else
                mrc::reportDataFault("Game::loadStep", mrc::currentDataEntry(), "pack %d has no glyph entry %d: the glyphs stay",
                                     word(c, 1), word(c, 2));
            break;
        }
        case 2: {
            ASprite* sprite = Game::getSprite(word(c, 1), word(c, 3), word(c, 2), word(c, 4), word(c, 5), s.fonts);
            if (sprite != nullptr) sprite->setLineSpacing(4);
            break;
        }
        case 3:
            if (word(c, 3) != -1) {
                // A sprite the level's objects show is named by their records: the entry missing
                // is their fault or the pack's, and its line names both.
                std::optional<mrc::DataEntryScope> naming;
                std::string records = Game::levelSpriteNamingEntry(word(c, 1), word(c, 2), word(c, 3));
                if (!records.empty()) naming.emplace(std::move(records));
                Game::getSprite(word(c, 1), word(c, 3), word(c, 2), word(c, 4), word(c, 5), s.s_sprites);
            } else if (const int32_t k = CObject::indexOfKey(word(c, 2) >> 1); k >= 0) {
                // A kind's sprite (entries 2k and 2k + 1 of its pack) goes to the kind's group, where
                // command 16 and the layer painter find it by the kind's key.
                Game::getSprite(word(c, 1), k, word(c, 2), word(c, 4), word(c, 5), CObject::statics.s_layerGroupValues);
            }
            break;
        case 4: {
            auto* sprite = static_cast<ASprite*>(slotOf(s.s_sprites, word(c, 2)));
            auto* parent = word(c, 5) == -1 ? nullptr : static_cast<ASpriteInstance*>(slotOf(s.hudInstances, word(c, 5)));
            ASpriteInstance* instance = mrc::newObject<ASpriteInstance>();
            if (instance == nullptr) break;
            instance->init(sprite, word(c, 3), word(c, 4), parent);
            storeIn(s.hudInstances, word(c, 1), instance);
            break;
        }
        case 5: Game::startSoundSet(word(c, 1), word(c, 2)); break;
        case 6:
            if (word(c, 2) == -1) Game::setStateOnly(word(c, 1));
            else Game::setState(word(c, 1), word(c, 2));
            endScript();
            break;
        case 7:
            Game::setMenu(word(c, 1), 1, -1);
            endScript();
            break;
        case 8: Game::runEventActions(word(c, 1)); break;
        case 9: applyModuleMapping(c, true); break;
        case 11: loadTileMap(word(c, 1), word(c, 2)); break;
        case 12: loadCollisionGrid(word(c, 1), word(c, 2)); break;
        case 13: {
            // Its own pack rule: the pack opens only when another is open, the entry is read as is.
            if (Game::flowStatics.s_loadPack != word(c, 1)) Game::openLoaderPack(word(c, 1));
            ByteArray* data = Game::readPackEntry(word(c, 2));
            if (isNull(data)) break;
            Game::clearCinematicActors();
            Game::gatherCinematicActors();
            Game::loadCinematicTracks(data);
            break;
        }
        case 15: cacheUsedModules(word(c, 1), word(c, 2), word(c, 3), word(c, 4)); break;
        case 16: cacheKindTiles(word(c, 1), word(c, 2)); break;
        case 17: applyModuleMapping(c, false); break;
        case kGameAction: Game::runLoadAction(word(c, 1), status); break;
        default: break;  // 10 does nothing; types past 18 are skipped
    }
}

}  // namespace

int32_t Game::loadStep() {
    StateStatics& s = stateStatics;
    if (isNull(s.s_loadScript) || s.s_loadIndex >= s.s_loadScript->length) {
        flowStatics.s_loadPack = -1;
        closePack();
        collectAndWait();
        return kLoadFinished;
    }
    const int32_t state = overlayStatics.s_gameState;
    int32_t status = 0;
    int32_t count = 1;
    ObjectArray* outerScript = nullptr;
    int32_t outerIndex = 0;
    bool sub = false;
    if (word(commandAt(s.s_loadScript, s.s_loadIndex), 0) == kSubScript) {
        sub = true;
        outerScript = s.s_loadScript;
        outerIndex = s.s_loadIndex;
        const int32_t preset = word(commandAt(outerScript, outerIndex), 1);
        ObjectArray* script = presetScript(preset);
        if (isNull(script)) {
            // Nothing to run: the outer script goes on with its next command.
            mrc_log("Game::loadStep: sub-script %d does not exist: skipped", preset);
            s.s_loadIndex = outerIndex + 1;
            return status;
        }
        s.s_loadIndex = 0;
        s.s_loadScript = script;
        count = script->length;
    }
    if (count == 1) {
        const int32_t length = isNull(s.s_loadScript) ? 0 : s.s_loadScript->length;
        if (s.s_loadIndex == length / 2) status |= kLoadBreak;
        IntArray* next = commandAt(s.s_loadScript, s.s_loadIndex + 1);
        if (word(next, 0) == kGameAction && word(next, 1) == kWaitForKey) status |= kLoadBreak;
    }
    for (int32_t i = 0; i < count; ++i) {
        IntArray* c = commandAt(s.s_loadScript, s.s_loadIndex);
        if (word(c, 0) != kSubScript) runCommand(c, status);
        ++s.s_loadIndex;
        if (isNull(s.s_loadScript)) break;  // the script ended itself
        // An entry the game cannot go on without: nothing more is read in the frame that ends the run.
        if (mrc::dataStopped()) {
            status |= kLoadBreak;
            break;
        }
    }
    if (overlayStatics.s_gameState != state) {
        flowStatics.s_loadPack = -1;
        closePack();
        collectAndWait();
    }
    if (sub && !isNull(s.s_loadScript)) {
        s.s_loadIndex = outerIndex + 1;
        s.s_loadScript = outerScript;
    }
    return status;
}
