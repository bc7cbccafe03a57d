// The loader's level commands over a real data archive: module mappings with and without the
// release of unmapped images, the tile map and collision grid built from small map entries, the
// used-module cache, the kind sprites' tile caches, the game actions' pack rules, and what missing
// entries and unnamed packs leave alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "framework/sprite/sprite.h"
#include "framework/tiles/game_tiles.h"
#include "game/flow/cell_grid_statics.h"
#include "game/flow/flow_statics.h"
#include "game/flow/game_table_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject.h"
#include "game/objects/cobject_statics.h"
#include "game/objects/level_setup_statics.h"
#include "game/world/level_view_statics.h"
#include "host/core/log_sinks.h"
#include "tests/game/archive_game_fixture.h"
#include "tests/game/world_fixture.h"
#include "tools/formats/archive_file.h"
#include "tools/formats/constants_file.h"
#include "tools/formats/pack_file.h"
#include "tools/formats/sprite_file.h"

namespace {

using namespace mrc;
using Script = std::vector<std::vector<int32_t>>;

constexpr int32_t kSpritesPack = 2, kMappingsPack = 3, kTileMapPack = 17, kCellTypesPack = 18;

// Two 2 x 2 image modules; frame 0 shows module 0, frame 1 module 1.
formats::SpriteData twoModuleSprite() {
    formats::SpriteData s;
    s.modules.push_back({formats::ModuleKind::Image, 2, 2, 0, 0, 0, {0, 0, 0, 0}, {}});
    s.modules.push_back({formats::ModuleKind::Image, 2, 2, 0, 0, 0, {0, 0, 0, 0}, {}});
    s.frames.push_back({{{0, 0, 0, 0}}, {}, {}});
    s.frames.push_back({{{1, 0, 0, 0}}, {}, {}});
    s.animations.push_back({{0, 1, 0, 0, 0}});
    s.palettes = {{0xFFFF0000u}, {0xFF00FF00u}};
    return s;
}

// Pack 17 holds layer L's cells (entry 2L) and size (entry 2L + 1): 2 x 1 cells, L and 10 + L.
// Pack 18 holds layer L's cell types (entry 2L + 1): animation 0 has type kLowTypes[L], 1 has
// kHighTypes[L]; the grid flags of these types are kLowFlags and kHighFlags.
constexpr int kLayers = 4;
constexpr int8_t kLowTypes[kLayers] = {4, 6, 7, 8}, kHighTypes[kLayers] = {10, 12, 14, 4};
constexpr int32_t kLowFlags[kLayers] = {4, 32, 8192, 128}, kHighFlags[kLayers] = {64, 2, 512, 4};

std::vector<uint8_t> bytesOf(ByteArray* b) {
    if (isNull(b)) return {};
    auto* p = reinterpret_cast<const uint8_t*>(b->elements());
    return {p, p + b->length};
}

// A map of layers of columns of cells, as the map builders make it.
ObjectArray* mapOf(const std::vector<std::vector<std::vector<int16_t>>>& layers) {
    ObjectManager* om = ApplicationImpl::getApplication()->objectManager;
    ObjectArray* map = om->newObjectArray(kClass_ObjectArray, int32_t(layers.size()));
    for (std::size_t l = 0; l < layers.size(); ++l) {
        ObjectArray* columns = om->newObjectArray(kClass_ShortArray, int32_t(layers[l].size()));
        map->elements()[l] = columns;
        for (std::size_t x = 0; x < layers[l].size(); ++x) {
            ShortArray* cells = om->newShortArray(int32_t(layers[l][x].size()));
            columns->elements()[x] = cells;
            std::copy(layers[l][x].begin(), layers[l][x].end(), cells->elements());
        }
    }
    return map;
}

// Each layer's cells, column by column (empty for no map).
std::vector<std::vector<int32_t>> cellsOf(ObjectArray* map) {
    std::vector<std::vector<int32_t>> out;
    for (int32_t l = 0; !isNull(map) && l < map->length; ++l) {
        auto* columns = static_cast<ObjectArray*>(map->elements()[l]);
        out.emplace_back();
        for (int32_t x = 0; x < columns->length; ++x) {
            auto* cells = static_cast<ShortArray*>(columns->elements()[x]);
            out.back().insert(out.back().end(), cells->elements(), cells->elements() + cells->length);
        }
    }
    return out;
}

class LevelLoadTest : public test::ArchiveGameTest {
protected:
    LevelLoadTest() : ArchiveGameTest("veltrano-level-load") {}

    void saveData() override {
        formats::ArchiveWriter archive;
        archive.add("constants.bin", formats::writeConstantsFile(packConstants()));
        formats::PackWriter sprites;
        sprites.add(formats::spriteFile(twoModuleSprite()));
        formats::SpriteData twoAnims = twoModuleSprite();  // animations 0 and 1 both show frame 0
        twoAnims.animations.push_back({{0, 1, 0, 0, 0}});
        sprites.add(formats::spriteFile(twoAnims));
        archive.add("pk/p2", sprites.build());
        // Mapping entry 0 turns module 0 into module 1; entry 1 is empty (missing).
        formats::PackWriter mappings;
        mappings.add({0, 0, 1, 0});
        archive.add("pk/p3", mappings.build());
        formats::PackWriter tiles, types;
        for (int l = 0; l < kLayers; ++l) {
            tiles.add({uint8_t(l), 0, uint8_t(10 + l), 0});
            tiles.add({2, 1});
            types.add({});
            types.add({uint8_t(kLowTypes[l]), uint8_t(kHighTypes[l])});
        }
        archive.add("pk/p" + std::to_string(kTileMapPack), tiles.build());
        archive.add("pk/p" + std::to_string(kCellTypesPack), types.build());
        ASSERT_TRUE(archive.save(m_root / "data" / "data.bar"));
    }

    void SetUp() override {
        ArchiveGameTest::SetUp();
        Game::objects.s_spriteSlots = om()->newByteArray(120);
        for (int32_t i = 0; i < 120; ++i) Game::objects.s_spriteSlots->elements()[i] = -1;
    }

    void run(const Script& commands) {
        // Up to the last command: the step after it only closes the pack and rests.
        Game::startSequence(script(commands), false, 0, 100);
        while (!isNull(st.s_loadScript) && st.s_loadIndex < st.s_loadScript->length) Game::loadStep();
    }
    // The sprite of slot `slot` loaded from the sprite pack, with its raw data kept.
    ASprite* loaded(int32_t slot, int32_t flags) {
        ASprite* sprite = Game::getSprite(kSpritesPack, slot, 0, -1, flags | ASprite::kKeepPixelData, st.s_sprites);
        Game::flowStatics.s_loadPack = -1;
        return sprite;
    }
    static bool cached(ASprite* sprite, int32_t palette, int32_t module) {
        auto* images = static_cast<ObjectArray*>(isNull(sprite->moduleImageCache) ? nullptr
                                                     : sprite->moduleImageCache->elements()[palette]);
        return !isNull(images) && !isNull(images->elements()[module]);
    }
    // Selectors for sprite id `id`: mapping `mapping` chosen for palette 0 (slot `slot`).
    static void select(int32_t id, int32_t mapping, int32_t slot) {
        ObjectArray* rows = om()->newObjectArray(kClass_ObjectArray, 60);
        Game::objects.s_mappingSelectors = rows;
        for (int32_t r = 0; r < 60; ++r) {
            ObjectArray* row = om()->newObjectArray(kClass_ByteArray, 10);
            rows->elements()[r] = row;
            for (int32_t j = 0; j < 10; ++j) {
                ByteArray* b = om()->newByteArray(3);
                for (int32_t k = 0; k < 3; ++k) b->elements()[k] = -1;
                row->elements()[j] = b;
            }
        }
        if (id >= 0 && id < 60) {
            auto* row = static_cast<ObjectArray*>(rows->elements()[id]);
            static_cast<ByteArray*>(row->elements()[mapping])->elements()[0] = static_cast<int8_t>(slot);
        }
    }
};

// Command 17 builds the images the mapping makes the frames use; command 9 also releases the
// images no selected mapping reaches, but only for a sprite id of the selector rows (0-59).
TEST_F(LevelLoadTest, ModuleMappingsBuildTheirImagesAndReleaseOnlyForSelectorRows) {
    ASprite* sprite = loaded(5, ASprite::kCacheNone);
    run({{17, kMappingsPack, 0, 5, 2, 0, 0}});
    EXPECT_TRUE(ASprite::hasModuleMapping(sprite, 2));
    EXPECT_FALSE(cached(sprite, 0, 0)) << "mapping 2 sends frame 0's module 0 to module 1";
    EXPECT_TRUE(cached(sprite, 0, 1));
    EXPECT_FALSE(isNull(sprite->pixelData)) << "flag bit 0 clear: the raw data stays";

    const struct {
        int32_t id;  // the sprite id whose slot is 6 (-1: none)
        bool released;
    } cases[] = {{12, true}, {59, true}, {60, false}, {70, false}, {-1, false}};
    for (const auto& c : cases) {
        for (int32_t i = 0; i < 120; ++i) Game::objects.s_spriteSlots->elements()[i] = -1;
        st.s_sprites->elements()[6] = nullptr;
        ASprite* s = loaded(6, ASprite::kCacheImages);
        ASSERT_TRUE(cached(s, 0, 0) && cached(s, 0, 1));
        if (c.id >= 0) Game::objects.s_spriteSlots->elements()[c.id] = 6;
        select(c.id, 2, 6);
        run({{9, kMappingsPack, 0, 6, 2, 0, 1}});
        EXPECT_TRUE(isNull(s->pixelData)) << c.id << ": flag bit 0 drops the raw data";
        EXPECT_EQ(cached(s, 0, 0), !c.released) << "sprite id " << c.id;
        EXPECT_TRUE(cached(s, 0, 1)) << c.id;
    }
}

// A mapping the sprite has is not read again: command 17 then leaves the last entry read, command
// 9 sets it in all cases.
TEST_F(LevelLoadTest, AMappingTheSpriteHasIsNotReadAgain) {
    ASprite* sprite = loaded(5, ASprite::kCacheNone);
    run({{17, kMappingsPack, 0, 5, 2, 0, 0}});
    ASSERT_TRUE(ASprite::hasModuleMapping(sprite, 2));
    for (const auto& [command, entry] : {std::pair{17, -1}, std::pair{9, 0}}) {
        Game::startSequence(script({{command, kMappingsPack, 0, 5, 2, 0, 0}}), false, 0, 100);
        Game::loadStep();
        EXPECT_EQ(Game::flowStatics.s_loadPack, -1) << command << ": nothing was opened";
        EXPECT_EQ(Game::flowStatics.s_loadPackEntry, entry) << command;
    }
}

// A missing entry leaves each command's target as it was; a pack number past the named packs is
// refused before anything is opened.
TEST_F(LevelLoadTest, MissingEntriesAndUnnamedPacksLeaveTheTargetsAlone) {
    ASprite* sprite = loaded(5, ASprite::kCacheNone);
    Game::textStatics.glyphTable = bytes({7, 7});
    Game::loadTextPack(3, bytes({1, 0, 0, 0, 2, 0, 0, 0, 'o', 'k'}));
    ObjectArray* map = om()->newObjectArray(kClass_ObjectArray, 1);
    ObjectArray* grid = om()->newObjectArray(kClass_ObjectArray, 1);
    Game::levelView.s_mapLayers = map;
    Game::grids.s_levelGrid = grid;
    GameTiles::tileStatics.mapLayerCount = 2;
    host::LogCapture log;
    run({{0, 3, 40}, {1, kMappingsPack, 40}, {9, kMappingsPack, 1, 5, 3, 0, 1}, {17, kMappingsPack, 40, 5, 4, 0, 1},
         {11, 30, -1}, {11, 0, 30}, {12, 30, -1}, {12, 0, 30}});
    EXPECT_EQ(Game::getTextLength(3, 0, Game::getTextStart(3, 0)), 2) << "the text table stays";
    EXPECT_EQ(bytesOf(Game::textStatics.glyphTable), (std::vector<uint8_t>{7, 7}));
    EXPECT_FALSE(ASprite::hasModuleMapping(sprite, 3));
    EXPECT_FALSE(ASprite::hasModuleMapping(sprite, 4));
    EXPECT_FALSE(isNull(sprite->pixelData)) << "a mapping that was not read drops nothing";
    EXPECT_EQ(Game::levelView.s_mapLayers, map);
    EXPECT_EQ(Game::grids.s_levelGrid, grid);
    EXPECT_EQ(GameTiles::tileStatics.mapLayerCount, 2) << "the layer count stays";

    // Plan rows 19-29 name packs 28-38, which have no names.
    Game::flowStatics.s_loadPack = kMappingsPack;
    Game::flowStatics.s_loadPackEntry = 0;
    log.clear();
    Game::startSequence(script({{9, 28, 0, 5, 5, 0, 1}, {17, 38, 0, 5, 6, 0, 1}, {1, 28, 0}}), false, 0, 100);
    Game::flowStatics.s_loadPack = kMappingsPack;
    for (int i = 0; i < 3; ++i) Game::loadStep();
    EXPECT_EQ(st.s_loadIndex, 3) << "each counts as run";
    EXPECT_EQ(Game::flowStatics.s_loadPack, kMappingsPack) << "no pack was opened";
    EXPECT_FALSE(ASprite::hasModuleMapping(sprite, 5));
    EXPECT_TRUE(log.contains("names pack 28, which has no name"));
    EXPECT_TRUE(log.contains("names pack 38, which has no name"));
}

// Commands 11 and 12 read their entries in ascending order (the pack reads only forwards) and
// build layer A first; one layer (B = -1) reads the entries of layer A only. The grid over the map
// becomes the current one: lower layer A's flags, where upper layer B's cell has none of its own.
TEST_F(LevelLoadTest, MapAndGridEntriesAreReadInAscendingOrderAndBuiltLayerAFirst) {
    using Layers = std::vector<std::vector<int32_t>>;
    const struct {
        int32_t a, b;
        Layers map;
    } maps[] = {
        {1, -1, {{1, 11}}},
        {0, 2, {{0, 10}, {2, 12}}},
        {3, 1, {{3, 13}, {1, 11}}},
        {2, 2, {{2, 12}, {2, 12}}},
    };
    for (const auto& c : maps) {
        Game::levelView.s_mapLayers = nullptr;
        run({{11, c.a, c.b}});
        EXPECT_EQ(cellsOf(Game::levelView.s_mapLayers), c.map) << c.a << " " << c.b;
        EXPECT_EQ(GameTiles::tileStatics.mapLayerCount, c.b == -1 ? 1 : 2) << c.a << " " << c.b;
    }

    const struct {
        int32_t a, b;
        std::vector<int32_t> grid;
    } grids[] = {
        {2, -1, {kLowFlags[2], kLowFlags[2]}},
        {0, 3, {kLowFlags[0], kHighFlags[3]}},
        {3, 0, {kLowFlags[3], kHighFlags[0]}},
        {1, 1, {kLowFlags[1], kHighFlags[1]}},
    };
    for (const auto& c : grids) {
        // Column 0: animation 0 below, an untyped cell above; column 1: animation 1 above.
        Game::levelView.s_mapLayers = mapOf({{{0}, {0}}, {{2}, {1}}});
        ov.currentRoom = om()->newObjectArray(kClass_ObjectArray, 1);
        run({{12, c.a, c.b}});
        ObjectArray* grid = Game::grids.s_levelGrid;
        ASSERT_FALSE(isNull(grid)) << c.a << " " << c.b;
        std::vector<int32_t> flags;
        for (int32_t x = 0; x < grid->length; ++x)
            flags.push_back(static_cast<ShortArray*>(grid->elements()[x])->elements()[0]);
        EXPECT_EQ(flags, c.grid) << c.a << " " << c.b;
        EXPECT_EQ(Game::grids.s_currentGrid, grid);
        EXPECT_TRUE(isNull(ov.currentRoom)) << "the world's grid is current";
    }
}

// Command 16: mode 2 takes the sprite stored for the key, modes 1 and 0 slots 19 and 18, stored for
// the key when it has a group. The tile cache keeps the module images of the cells of the map layer
// whose tile set the key is (header bytes 0 and 8, palettes in bytes 2 and 10), built from the raw
// data, which is dropped after.
TEST_F(LevelLoadTest, KindSpritesGetTheirTileCacheAndLoseTheirRawData) {
    auto& c = CObject::statics;
    c.s_layerGroupKeys = om()->newByteArray(2);
    c.s_layerGroupKeys->elements()[0] = 9;
    c.s_layerGroupKeys->elements()[1] = 4;
    c.s_layerGroupValues = om()->newObjectArray(kClass_Object, 2);
    ByteArray* header = om()->newByteArray(11);
    header->elements()[0] = 4;
    header->elements()[2] = 0;
    header->elements()[8] = 7;
    header->elements()[10] = 1;
    Game::levelView.s_levelHeader = header;
    // Both layers show animation 0 (module 0): the palettes tell the layers apart.
    Game::levelView.s_mapLayers = mapOf({{{0}}, {{0}}});
    ASprite* first = loaded(18, ASprite::kCacheNone);
    ASprite* second = loaded(19, ASprite::kCacheNone);
    ASSERT_FALSE(cached(second, 0, 0));
    run({{16, 4, 1}});
    EXPECT_TRUE(cached(second, 0, 0)) << "built from the raw data";
    EXPECT_FALSE(cached(second, 0, 1)) << "no cell shows module 1";
    EXPECT_FALSE(cached(second, 1, 0)) << "layer 1's palette is another key's";
    EXPECT_TRUE(isNull(second->pixelData));
    EXPECT_EQ(c.s_layerGroupValues->elements()[1], second);
    run({{16, 7, 0}});
    EXPECT_TRUE(cached(first, 1, 0)) << "a key without a group still gets its cache";
    EXPECT_FALSE(cached(first, 1, 1));
    EXPECT_TRUE(isNull(first->pixelData));
    EXPECT_TRUE(isNull(c.s_layerGroupValues->elements()[0]));
    ASprite* stored = loaded(20, ASprite::kCacheNone);
    c.s_layerGroupValues->elements()[1] = stored;
    run({{16, 4, 2}});
    EXPECT_TRUE(cached(stored, 0, 0)) << "mode 2: the sprite stored for the key";
    EXPECT_TRUE(isNull(stored->pixelData));
    // Nothing stored for key 9: no cache, and the tile slots are not taken instead.
    st.s_sprites->elements()[18] = nullptr;
    st.s_sprites->elements()[19] = nullptr;
    ASprite* slot18 = loaded(18, ASprite::kCacheNone);
    ASprite* slot19 = loaded(19, ASprite::kCacheNone);
    run({{16, 9, 2}});
    EXPECT_FALSE(isNull(slot18->pixelData));
    EXPECT_FALSE(isNull(slot19->pixelData));
    c.s_layerGroupKeys = nullptr;
    c.s_layerGroupValues = nullptr;
    Game::levelView.s_levelHeader = nullptr;
}

// Command 15 without objects that show the sprite: it is loaded once, every module image is
// dropped, and so is the raw data.
TEST_F(LevelLoadTest, ASpriteNoObjectShowsKeepsNoModuleImages) {
    ASprite* sprite = loaded(7, ASprite::kCacheImages);
    ASSERT_TRUE(cached(sprite, 0, 0) && cached(sprite, 0, 1));
    run({{15, kSpritesPack, 0, 7, 0, 0}});
    EXPECT_EQ(st.s_sprites->elements()[7], sprite) << "a sprite in its slot is not loaded again";
    EXPECT_FALSE(cached(sprite, 0, 0));
    EXPECT_FALSE(cached(sprite, 0, 1));
    EXPECT_TRUE(isNull(sprite->pixelData));
    st.s_sprites->elements()[8] = nullptr;
    run({{15, kSpritesPack, 0, 8, 1, 0}});
    auto* fresh = static_cast<ASprite*>(st.s_sprites->elements()[8]);
    ASSERT_FALSE(isNull(fresh));
    EXPECT_EQ(fresh->moduleCount, 2);
    EXPECT_FALSE(cached(fresh, 1, 0));
    EXPECT_TRUE(isNull(fresh->pixelData));
}

// Command 15 marks the modules of the objects of all eight lists that can show the sprite: one
// object per list, of sprite id 31 (entry 1), showing frame 0 (module 0) through its type's
// parameters. Types 21 and 30 take their sprite id from their companion in the linked list.
TEST_F(LevelLoadTest, EveryListOfShownObjectsKeepsItsModuleImages) {
    using List = ObjectArray* GameObjectStatics::*;
    const struct {
        List list;
        ObjectType type;
        std::map<int32_t, int32_t> params;
    } cases[] = {
        {&GameObjectStatics::s_attachedObjects, ObjectType::kLinkedPart, {{1, 1}, {4, 0}}},
        {&GameObjectStatics::s_type15Objects, ObjectType::kDoor, {{1, 1}, {4, 0}}},
        {&GameObjectStatics::s_scriptObjects, ObjectType::kCheckpoint, {{1, 5}, {4, 0}, {6, 0}, {7, 0}}},
        {&GameObjectStatics::s_type20Objects, ObjectType::kSpikes, {{1, 1}, {4, 0}}},
        {&GameObjectStatics::s_type61Objects, ObjectType::kDelayedTrigger, {{1, 1}}},
        {&GameObjectStatics::s_type62Objects, ObjectType::kLever, {{1, 1}}},
        {&GameObjectStatics::s_type16Objects, ObjectType::kGaugePickup, {{1, 1}, {2, 0}}},
        {&GameObjectStatics::s_type21Objects, ObjectType::kHitArea, {{1, 5}, {0, 0}, {10, 0}}},
    };
    GameObjectStatics& g = Game::objects;
    Game::objects.s_spriteSlots->elements()[31] = 7;
    // Type 16's type record (record 0): its animation (element 3) 0 and its palette row (element 13) 0.
    Game::levelSetup.s_typeRecords = om()->newObjectArray(kClass_ShortArray, 1);
    Game::levelSetup.s_typeRecords->elements()[0] = om()->newShortArray(15);
    for (const auto& c : cases) {
        for (List l : {&GameObjectStatics::s_attachedObjects, &GameObjectStatics::s_type15Objects,
                       &GameObjectStatics::s_scriptObjects, &GameObjectStatics::s_type20Objects,
                       &GameObjectStatics::s_type61Objects, &GameObjectStatics::s_type62Objects,
                       &GameObjectStatics::s_type16Objects, &GameObjectStatics::s_type21Objects})
            g.*l = nullptr;
        IntArray* values = om()->newIntArray(30);
        for (const auto& [i, v] : c.params) values->elements()[i] = v;
        g.*c.list = test::objectList({CObject::create(1, c.type, 0, 0, values)});
        if (c.type == ObjectType::kHitArea || c.type == ObjectType::kCheckpoint) {
            // The companion names sprite id 31 and marks nothing of its own.
            IntArray* companion = om()->newIntArray(30);
            companion->elements()[1] = 1;
            g.s_attachedObjects = test::objectList({CObject::create(2, ObjectType(99), 0, 0, companion)});
        }
        st.s_sprites->elements()[7] = nullptr;
        run({{15, kSpritesPack, 1, 7, 0, 0}});
        auto* sprite = static_cast<ASprite*>(st.s_sprites->elements()[7]);
        ASSERT_FALSE(isNull(sprite)) << c.type;
        EXPECT_TRUE(cached(sprite, 0, 0)) << "type " << c.type << ": its module is kept";
        EXPECT_FALSE(cached(sprite, 0, 1)) << "type " << c.type;
    }
}

// Action 14 opens pack 19 unless it is open before entry 21; either way entry 21 counts as read.
// Action 4 runs the level's script from its command 0, and moves on when no script was started;
// action 10 leaves no pack of the loader's open.
TEST_F(LevelLoadTest, GameActionsKeepThePackRule) {
    const struct {
        int32_t open, last;
        bool reopened;
    } cases[] = {{-1, -1, true}, {19, 20, false}, {19, 21, true}, {19, 30, true}, {3, 0, true}};
    for (const auto& c : cases) {
        Game::startSequence(script({{18, 14}}), false, 0, 100);
        Game::flowStatics.s_loadPack = c.open;
        Game::flowStatics.s_loadPackEntry = c.last;
        Object* before = GameBase::statics.packName;
        Game::loadStep();
        EXPECT_EQ(GameBase::statics.packName != before, c.reopened) << c.open << " " << c.last;
        EXPECT_EQ(Game::flowStatics.s_loadPack, 19);
        EXPECT_EQ(Game::flowStatics.s_loadPackEntry, 21);
    }
    // The level plan starts the level's script (a restart: {18, 13} then preset 9): the step leaves
    // its index at 0 of it.
    Game::overlayStatics.eventActions = om()->newObjectArray(kClass_ObjectArray, 10);
    JArray::setRef(Game::overlayStatics.eventActions, 9, script({{1, kMappingsPack, 0}, {10}}));
    Game::levelSetup.s_levelSetupKind = 4;
    Game::startSequence(script({{10}, {18, 4}, {10}}), false, 0, 100);
    Game::loadStep();
    Game::loadStep();
    EXPECT_EQ(st.s_loadScript->length, 3) << "the level's script";
    EXPECT_EQ(st.s_loadIndex, 0);
    Game::loadStep();
    Game::loadStep();
    EXPECT_EQ(bytesOf(Game::textStatics.glyphTable), (std::vector<uint8_t>{0, 0, 1, 0})) << "its command 1 ran";
    Game::levelSetup.s_levelSetupKind = 0;

    Game::startSequence(script({{18, 10}, {18, 4}, {18, 7}, {18, 18}, {19, 1}, {10}}), false, 0, 100);
    Game::flowStatics.s_loadPack = 3;
    Game::loadStep();
    EXPECT_EQ(Game::flowStatics.s_loadPack, -1);
    for (int32_t index = 2; index <= 6; ++index) {
        Game::loadStep();
        EXPECT_EQ(st.s_loadIndex, index) << "each step counts as run";
    }
}

}  // namespace
