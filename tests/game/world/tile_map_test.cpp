// The tile map: layers from their cells and size headers (mismatched sizes, short entries), the
// flag grid and its upper-layer replacement, a layer that walls in every cell, the bounds queries
// with and without an origin object, and the trimming of the tile sprites' module caches to the
// modules the map shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "framework/sprite/sprite.h"
#include "framework/tiles/game_tiles.h"
#include "game/flow/cell_grid_statics.h"
#include "game/objects/cobject_statics.h"
#include "game/world/level_view_statics.h"
#include "host/core/log_sinks.h"
#include "runtime/core/application.h"
#include "runtime/core/data_faults.h"
#include "runtime/heap/memory_manager.h"
#include "runtime/lang/construct.h"
#include "tests/game/world/level_data_stream.h"
#include "tests/game/world_fixture.h"
#include "tools/formats/sprite_file.h"

namespace {

using mrc::test::LevelStream;
using mrc::test::lengthOf;
using mrc::test::rowValues;
using Ints = std::vector<int32_t>;

// A layer of w x h cells, each cell(x, y); its cells entry and size header.
template <class F>
std::pair<ByteArray*, ByteArray*> layer(int w, int h, F cell) {
    LevelStream cells;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) cells.s16(cell(x, y));
    return {cells.array(), LevelStream{}.u8(w).u8(h).array()};
}

ObjectArray* grid(const std::vector<Ints>& columns) {
    ObjectArray* g = om()->newObjectArray(mrc::kClass_ShortArray, int32_t(columns.size()));
    int32_t x = 0;
    for (const Ints& c : columns) {
        ShortArray* column = om()->newShortArray(int32_t(c.size()));
        for (std::size_t y = 0; y < c.size(); ++y) column->elements()[y] = int16_t(c[y]);
        g->elements()[x++] = column;
    }
    return g;
}

// The line said is `line`, whose "%s" (the sizes' trace, made of the game's texts) stands for any text.
void expectLine(const std::string& said, const std::string& line) {
    const std::size_t gap = line.find("%s");
    if (gap == std::string::npos) {
        EXPECT_EQ(said, line);
        return;
    }
    EXPECT_EQ(said.substr(0, gap), line.substr(0, gap));
    EXPECT_TRUE(said.ends_with(line.substr(gap + 2))) << said;
}

class TileMapTest : public mrc::test::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        Game::overlayStatics.currentRoom = nullptr;
        GameTiles::tileStatics.mapLayerCount = 2;
    }
    void TearDown() override {
        Game::overlayStatics.currentRoom = nullptr;
        WorldTest::TearDown();
    }
};

TEST_F(TileMapTest, LayersOfDifferentSizesKeepTheCommonCornerEachWithItsOwnStride) {
    auto [cells0, size0] = layer(40, 15, [](int x, int y) { return y * 100 + x; });
    auto [cells1, size1] = layer(38, 15, [](int x, int y) { return 5000 + y * 100 + x; });
    ObjectArray* map = Game::buildMapLayers(cells0, size0, cells1, size1, "", "");
    ASSERT_EQ(lengthOf(map), 2);
    for (int32_t l = 0; l < 2; ++l) {
        auto* columns = static_cast<ObjectArray*>(JArray::getRef(map, l));
        ASSERT_EQ(lengthOf(columns), 38);
        EXPECT_EQ(lengthOf(JArray::getRef(columns, 0)), 15);
    }
    // Row 14, column 37 of each layer as it was stored.
    EXPECT_EQ(rowValues(static_cast<ObjectArray*>(JArray::getRef(map, 0)), 37)[14], 1437);
    EXPECT_EQ(rowValues(static_cast<ObjectArray*>(JArray::getRef(map, 1)), 37)[14], 6437);
    EXPECT_EQ(GameTiles::tileStatics.mapLayerCount, 2);

    auto [one, oneSize] = layer(3, 2, [](int x, int y) { return x - y; });
    ObjectArray* single = Game::buildShortTable3(one, oneSize);
    ASSERT_EQ(lengthOf(single), 1);
    EXPECT_EQ(rowValues(static_cast<ObjectArray*>(JArray::getRef(single, 0)), 2), (Ints{2, 1}));
}

TEST_F(TileMapTest, ALayerShorterThanItsHeaderIsLeftOutAndTheLayerCountLowered) {
    auto [cells0, size0] = layer(4, 4, [](int, int) { return 1; });
    ByteArray* shortCells = LevelStream{}.s16(1).s16(2).array();
    ObjectArray* map = Game::buildMapLayers(cells0, size0, shortCells, size0, "", "");
    EXPECT_EQ(lengthOf(map), 1);
    EXPECT_EQ(GameTiles::tileStatics.mapLayerCount, 1);
    map = Game::buildShortTable3(shortCells, size0);
    EXPECT_EQ(lengthOf(map), 0);
    EXPECT_EQ(GameTiles::tileStatics.mapLayerCount, 0);
    EXPECT_EQ(lengthOf(Game::buildShortTable3(cells0, LevelStream{}.u8(4).array())), 0) << "no size header";
}

// A fault of the map's layers is one line naming the pack entry of the size header it concerns
// (the loader passes them; a single layer names the thread's entry, its header read last): sizes that
// differ name both, a layer left out says so once for itself and the layers above it.
TEST_F(TileMapTest, AFaultOfTheLayersIsOneLineNamingItsSizeHeadersEntry) {
    auto [cells, size] = layer(4, 4, [](int, int) { return 1; });
    auto [wide, wideSize] = layer(5, 4, [](int, int) { return 1; });
    ByteArray* shortCells = LevelStream{}.s16(1).s16(2).array();
    ByteArray* noHeader = LevelStream{}.u8(4).array();
    const struct {
        ByteArray *cells0, *size0, *cells1, *size1;
        const char* line;
        int32_t layers;
    } cases[] = {
        {cells, size, wide, wideSize,
         "Game::buildMapLayers: entry 1 of /m: %s (layer 1: entry 3 of /m): their common corner is kept", 2},
        {cells, size, shortCells, size,
         "Game::buildMapLayers: entry 3 of /m: map layer 1 claims 4 x 4 cells in 4 bytes, 32 needed: the layer is left "
         "out, and any above it",
         1},
        {cells, size, cells, noHeader,
         "Game::buildMapLayers: entry 3 of /m: map layer 1 has no size header: the layer is left out", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        GameTiles::tileStatics.mapLayerCount = 2;
        host::LogCapture log(/*echo=*/true);
        testing::internal::CaptureStderr();
        EXPECT_EQ(lengthOf(Game::buildMapLayers(c.cells0, c.size0, c.cells1, c.size1, "entry 1 of /m", "entry 3 of /m")),
                  c.layers);
        const std::string said = testing::internal::GetCapturedStderr();
        expectLine(said, std::string(c.line) + "\n");
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    }
}

// A level map without its ground cannot be played: the run stops, its line naming the ground's
// size header; a layer of one cell is a map (one case a run: a run stops once). A footprint of no
// cells is said and kept, empty.
struct GroundFault {
    const char* name;
    int w0, h0;          // the ground's header; its cells hold 4 x 4
    int w1, h1;          // the upper layer's, -1: a map of one layer
    const char* stop;    // the stop's line; null: none
};

const GroundFault kGroundFaults[] = {
    {"CellsShortOfTheHeader", 5, 4, 4, 4, "Game::buildMapLayers: entry 1 of /m: map layer 0 claims 5 x 4 cells in 32 bytes, 40 needed: the level has no map"},
    {"NoCells", 0, 0, 0, 0, "Game::buildMapLayers: entry 1 of /m: map layer 0 claims 0 x 0 cells: the level has no map"},
    {"NoRows", 4, 0, 4, 0, "Game::buildMapLayers: entry 1 of /m: map layer 0 claims 4 x 0 cells: the level has no map"},
    {"NoCommonCorner", 4, 4, 0, 4, "Game::buildMapLayers: entry 1 of /m: %s (layer 1: entry 3 of /m): their common corner holds no cells: the level has no map"},
    {"OneCell", 1, 1, 1, 1, nullptr},
    {"OneLayerShort", 5, 4, -1, -1, "Game::buildShortTable3: entry 1 of /m: map layer 0 claims 5 x 4 cells in 32 bytes, 40 needed: the level has no map"},
    {"OneLayerOfNoCells", 0, 4, -1, -1, "Game::buildShortTable3: entry 1 of /m: map layer 0 claims 0 x 4 cells: the level has no map"},
    {"OneLayerOfOneCell", 1, 1, -1, -1, nullptr},
};

void PrintTo(const GroundFault& fault, std::ostream* out) { *out << fault.name; }

class TileMapGroundTest : public TileMapTest, public ::testing::WithParamInterface<GroundFault> {};

TEST_P(TileMapGroundTest, AMapWithoutItsGroundStopsTheRunNamingItsHeader) {
    const GroundFault& c = GetParam();
    auto [cells, size] = layer(4, 4, [](int, int) { return 1; });
    ByteArray* size0 = LevelStream{}.u8(c.w0).u8(c.h0).array();
    ByteArray* size1 = LevelStream{}.u8(std::max(c.w1, 0)).u8(std::max(c.h1, 0)).array();
    testing::internal::CaptureStderr();
    ObjectArray* map;
    {
        const mrc::DataEntryScope reading("entry 1 of /m");
        map = c.w1 < 0 ? Game::buildMapLayer(cells, size0)
                       : Game::buildMapLayers(cells, size0, cells, size1, "entry 1 of /m", "entry 3 of /m");
    }
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(app()->getPendingException(), nullptr);
    if (!c.stop) {
        EXPECT_EQ(said, "");
        EXPECT_FALSE(mrc::dataStopped());
        EXPECT_EQ(lengthOf(map), c.w1 < 0 ? 1 : 2);
        return;
    }
    EXPECT_TRUE(mrc::dataStopped());
    expectLine(mrc::ApplicationImpl::getInstance()->dataStop(), c.stop);
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << "the stop's line alone\n" << said;
}

INSTANTIATE_TEST_SUITE_P(Faults, TileMapGroundTest, ::testing::ValuesIn(kGroundFaults),
                         [](const ::testing::TestParamInfo<GroundFault>& info) { return std::string(info.param.name); });

// A level map one of whose layers makes every cell a wall, barrier or ledge (its cells zero-filled
// all name the first tile) has no cell to stand on: the run stops, naming that layer's entries. One
// cell of any other kind, empty or past the type table leaves room (one case a run: a run stops once).
struct RoomCase {
    const char* name;
    std::vector<Ints> ground, upper;  // no upper columns: a map of one layer
    const char* stop;                 // the stop's line; null: none
};

// Animations 0-7 of types 12 (wall), 14 (ledge), 8 (barrier), 7 (water), 6 (pit), 10 (side-on), 0, 4
// (foreground); 8 lies past the table.
const RoomCase kRoomCases[] = {
    {"EveryCellWallLedgeOrBarrier", {{0, 1}, {2, 0}}, {},
     "Game::checkMapHasRoom: entry 1 of /m: each of map layer 0's 2 x 2 cells is a wall, barrier or ledge: the level "
     "has no cell to stand on"},
    {"OneWaterCell", {{0, 1}, {2, 3}}, {}, nullptr},
    {"OnePitCell", {{0, 1}, {4, 0}}, {}, nullptr},
    {"OneSideOnCell", {{5, 1}, {2, 0}}, {}, nullptr},
    {"OnePlainCell", {{0, 6}, {2, 0}}, {}, nullptr},
    {"OneForegroundCell", {{0, 1}, {7, 0}}, {}, nullptr},
    {"OneEmptyCell", {{0, 1}, {2, -1}}, {}, nullptr},
    {"OneCellPastTheTypes", {{0, 8}, {2, 0}}, {}, nullptr},
    {"NoCells", {}, {}, nullptr},
    {"UpperLayerEveryCell", {{6, 6}, {6, 6}}, {{1, 1}, {0, 2}},
     "Game::checkMapHasRoom: entry 3 of /m: each of map layer 1's 2 x 2 cells is a wall, barrier or ledge: the level "
     "has no cell to stand on"},
    {"UpperLayerOneEmptyCell", {{6, 6}, {6, 6}}, {{1, 1}, {-1, 2}}, nullptr},
    {"GroundBlockedUnderAnEmptyUpperLayer", {{0, 0}, {0, 0}}, {{-1, -1}, {-1, -1}},
     "Game::checkMapHasRoom: entry 1 of /m: each of map layer 0's 2 x 2 cells is a wall, barrier or ledge: the level "
     "has no cell to stand on"},
};

void PrintTo(const RoomCase& c, std::ostream* out) { *out << c.name; }

class TileMapRoomTest : public TileMapTest, public ::testing::WithParamInterface<RoomCase> {};

TEST_P(TileMapRoomTest, AMapLayerOfOnlyWallsStopsTheRunNamingItsEntries) {
    const RoomCase& c = GetParam();
    ByteArray* types = LevelStream{}.u8(12).u8(14).u8(8).u8(7).u8(6).u8(10).u8(0).u8(4).array();
    const bool two = c.upper.size() > 0;
    ObjectArray* layers = om()->newObjectArray(mrc::kClass_ObjectArray, two ? 2 : 1);
    layers->elements()[0] = grid(c.ground);
    if (two) layers->elements()[1] = grid(c.upper);
    testing::internal::CaptureStderr();
    Game::checkMapHasRoom(layers, types, two ? types : nullptr, "entry 1 of /m", "entry 3 of /m");
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(app()->getPendingException(), nullptr);
    EXPECT_EQ(mrc::dataStopped(), c.stop != nullptr);
    if (!c.stop) {
        EXPECT_EQ(said, "");
        return;
    }
    EXPECT_EQ(mrc::ApplicationImpl::getInstance()->dataStop(), c.stop);
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << "the stop's line alone\n" << said;
}

INSTANTIATE_TEST_SUITE_P(Layers, TileMapRoomTest, ::testing::ValuesIn(kRoomCases),
                         [](const ::testing::TestParamInfo<RoomCase>& info) { return std::string(info.param.name); });

TEST_F(TileMapTest, AFootprintOfNoCellsIsSaidAndKeptEmpty) {
    host::LogCapture log(/*echo=*/false);
    ObjectArray* table = Game::buildShortTable3(LevelStream{}.array(), LevelStream{}.u8(0).u8(0).array());
    ASSERT_EQ(lengthOf(table), 1);
    EXPECT_EQ(lengthOf(JArray::getRef(table, 0)), 0);
    EXPECT_TRUE(log.contains("Game::buildShortTable3: map layer 0 claims 0 x 0 cells"));
    EXPECT_FALSE(mrc::dataStopped());
}

TEST_F(TileMapTest, LayerCountsAboveTwoMeanTwo) {
    for (auto [n, expected] : {std::pair{5, 2}, {0, 0}, {1, 1}, {2, 2}}) {
        Game::setMapLayerCount(n);
        EXPECT_EQ(GameTiles::tileStatics.mapLayerCount, expected) << n;
        EXPECT_EQ(GameTiles::tileStatics.mapLayerSprite->elements()[0], 18);
        EXPECT_EQ(GameTiles::tileStatics.mapLayerSprite->elements()[1], 19);
    }
}

TEST_F(TileMapTest, FlagGridsComeFromTheTypeBytesAndTheUpperLayerReplacesWithItsOwn) {
    // Animations 0-9 of types 4, 6, 7, 8, 10, 12, 14, 3, 0, 6; animation 10 lies past the table.
    ByteArray* types0 = LevelStream{}.u8(4).u8(6).u8(7).u8(8).u8(10).u8(12).u8(14).u8(3).u8(0).u8(6).array();
    ObjectArray* ground = grid({{0, 1, 2, 3}, {4, 5, 6, 7}, {-1, 10, 0x10002, 8}});
    ObjectArray* flags = Game::buildShortTable(ground, types0);
    EXPECT_EQ(rowValues(flags, 0), (Ints{4, 32, 8192, 128}));
    EXPECT_EQ(rowValues(flags, 1), (Ints{64, 2, 512, 1}));
    EXPECT_EQ(rowValues(flags, 2), (Ints{1, 1, 8192, 1}));

    // The upper layer's cells: empty, of a plain type (kept below), of types 6 and 12 (replace).
    ByteArray* types1 = LevelStream{}.u8(0).u8(6).u8(12).array();
    ObjectArray* walls = grid({{-1, 0, 1, 2}, {-1, -1, -1, -1}, {1, 0, -1, 2}});
    ObjectArray* layers = om()->newObjectArray(mrc::kClass_ObjectArray, 2);
    layers->elements()[0] = ground;
    layers->elements()[1] = walls;
    flags = Game::buildShortTableFromLayers(layers, types0, types1);
    EXPECT_EQ(rowValues(flags, 0), (Ints{4, 32, 32, 2}));
    EXPECT_EQ(rowValues(flags, 1), (Ints{64, 2, 512, 1}));
    EXPECT_EQ(rowValues(flags, 2), (Ints{32, 1, 8192, 2}));

    Game::clearGridBits(flags, 32 | 2);
    EXPECT_EQ(rowValues(flags, 0), (Ints{4, 0, 0, 0}));
}

TEST_F(TileMapTest, BoundsQueriesTruncateOrFloorAsTheirCallersExpect) {
    ObjectArray* g = grid({{0, 0, 0}, {0x4000, -0x8000, -0x4000}});
    struct Case {
        int32_t x, y;
        bool inside;
    };
    // Truncation toward zero: -10 is column 0, -40 column -1.
    for (const Case& c : {Case{-10, 5, true}, {-40, 5, false}, {63, 95, true}, {64, 5, false}, {5, 96, false},
                          {5, -31, true}, {5, -32, false}})
        EXPECT_EQ(Game::isInsideGrid(g, c.x, c.y), c.inside) << c.x << ", " << c.y;

    Game::grids.s_currentGrid = g;
    CObject* origin = object(1, ObjectType::kTileLayer, {}, 20, 100, 200);
    Game::overlayStatics.currentRoom = origin;
    EXPECT_EQ(Game::getCellHeight(132, 200), 1);
    EXPECT_EQ(Game::getCellHeight(140, 240), -2);
    EXPECT_EQ(Game::getCellHeight(163, 295), -1);
    EXPECT_EQ(Game::getCellHeight(99, 200), 0) << "left of the origin is column -1";
    EXPECT_EQ(Game::getCellHeight(100, 199), 0);

    Game::levelView.s_mapLayers = om()->newObjectArray(mrc::kClass_ObjectArray, 1);
    Game::levelView.s_mapLayers->elements()[0] = g;
    EXPECT_EQ(Game::getMapWidthPixels(), 2 * 32 + 100);
    EXPECT_EQ(Game::getMapHeightPixels(), 3 * 32 + 200);
    Game::overlayStatics.currentRoom = nullptr;
    EXPECT_EQ(Game::getMapWidthPixels(), 64);
    Game::levelView.s_mapLayers = nullptr;
    EXPECT_EQ(Game::getMapWidthPixels(), 0);
    EXPECT_EQ(Game::getMapHeightPixels(), 0);
}

// A walk off a damaged grid probes outside it every frame: the log says the first probe of the run
// (the game's trace), naming the level grid's entries when the level grid is probed and the damage
// when the run said one; the rest are debug lines.
TEST_F(TileMapTest, AProbeOutsideTheGridIsSaidOncePerRunNamingTheDamage) {
    struct Row {
        const char* name;
        const char* damaged;  // the entry a fault named before, or null
        bool levelGrid;       // the level's grid probed, else a room's
        std::string begins, ends;
    };
    const std::string map = "entry 3 of /pack17 (its cells: entry 2 of /pack17) (its cell types: entry 1 of /pack18)";
    for (const Row& row : {Row{"no damage said", nullptr, false, "tile map: ", ""},
                           Row{"damage said", "entry 0 of /pack09", false, "tile map: ",
                               ", after entry 0 of /pack09 was found damaged"},
                           Row{"the level grid", nullptr, true, "tile map: " + map + ": ", ""}}) {
        SCOPED_TRACE(row.name);
        mrc::forgetDataFaults();
        Game::grids.s_outsideCellSaid = false;  // as a new run starts
        Game::grids.s_currentGrid = grid({{0, 0}});
        Game::grids.s_levelGrid = row.levelGrid ? Game::grids.s_currentGrid : grid({{0, 0}});
        std::snprintf(Game::grids.s_levelGridEntries, sizeof Game::grids.s_levelGridEntries, "%s", map.c_str());
        host::LogCapture log(/*echo=*/true);  // standard error as a run's: without debug lines
        if (row.damaged) mrc::reportDataFault("Game::buildMapLayers", row.damaged, "damaged");
        ::testing::internal::CaptureStderr();
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(Game::getCellHeight(-40 - i, 5), 0);
            EXPECT_EQ(Game::getCellHeight(5, 64 + i), 0);
        }
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(log.lines().size(), (row.damaged ? 1u : 0u) + 6) << "the log file keeps every probe";
        std::vector<std::string> said;
        for (std::size_t at = 0, end; (end = err.find('\n', at)) != std::string::npos; at = end + 1)
            said.push_back(err.substr(at, end - at));
        ASSERT_EQ(said.size(), 1u) << err;
        EXPECT_EQ(said[0].rfind(row.begins, 0), 0u) << said[0];
        EXPECT_EQ(said[0].find(map) != std::string::npos, row.levelGrid) << said[0];
        EXPECT_NE(said[0].find("-40"), std::string::npos) << said[0];
        EXPECT_TRUE(said[0].ends_with(row.ends)) << said[0];
        EXPECT_EQ(said[0].find(", after"), row.ends.empty() ? std::string::npos : said[0].size() - row.ends.size());
    }
}

// A tile sprite of five 8 x 8 image modules over two palettes; animation a shows module a.
ASprite* tileSprite() {
    formats::SpriteData d;
    for (int m = 0; m < 5; ++m) {
        d.modules.push_back({formats::ModuleKind::Image, 8, 8, 0, 0, 0, std::vector<uint8_t>(64, 1), {}});
        d.frames.push_back({{{m, 0, 0, 0}}, {}, {}});
        d.animations.push_back({{m, 1, 0, 0, 0}});
    }
    d.palettes = {{0x00000000u, 0xFFFF0000u}, {0x00000000u, 0xFF00FF00u}};
    auto* s = mrc::newObject<ASprite>();
    std::vector<uint8_t> bytes = formats::spriteFile(d);
    ByteArray* data = om()->newByteArray(int32_t(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), reinterpret_cast<uint8_t*>(data->elements()));
    s->load(data, 0);
    return s;
}

Ints cachedModules(ASprite* s, int32_t palette) {
    Ints cached;
    auto* images = mrc::elementOrNull<ObjectArray>(s->moduleImageCache, palette);
    for (int32_t m = 0; images != nullptr && m < images->length; ++m)
        if (!isNull(images->elements()[m])) cached.push_back(m);
    return cached;
}

TEST_F(TileMapTest, TileCachesKeepTheModulesOfTheMapAndOfTheRoomsOfEachPalette) {
    constexpr int32_t kKey = 7;
    ASprite* sprite = tileSprite();
    // The header: layer 0's tiles are key 7 in palette 0.
    Game::levelView.s_levelHeader = LevelStream{}.u8(kKey).u8(0).u8(0).u8(2).u8(0).u8(0).u8(0).u8(0).u8(9).u8(0).u8(1).array();
    ObjectArray* map = om()->newObjectArray(mrc::kClass_ObjectArray, 1);
    map->elements()[0] = grid({{0, -1}, {2, 0}});
    // Room objects of the sprite: one in palette 0 showing animation 3, one in palette 1 showing
    // animation 1, one of another sprite showing 4.
    CObject::statics.s_layerMaps = om()->newObjectArray(mrc::kClass_Object, 3);
    CObject::statics.s_layerMaps->elements()[0] = grid({{3}});
    CObject::statics.s_layerMaps->elements()[1] = grid({{1, 1}});
    CObject::statics.s_layerMaps->elements()[2] = grid({{4}});
    ObjectArray* rooms = list({object(1, ObjectType::kTileLayer, {{0, kKey}, {2, 0}, {16, 0}}),
                               object(2, ObjectType::kTileLayer, {{0, kKey}, {2, 1}, {16, 1}}),
                               object(3, ObjectType::kTileLayer, {{0, 8}, {2, 0}, {16, 2}})});
    Game::buildTileCache(map, rooms, sprite, kKey);
    EXPECT_EQ(cachedModules(sprite, 0), (Ints{0, 2, 3}));
    EXPECT_EQ(cachedModules(sprite, 1), (Ints{1}));
}

TEST_F(TileMapTest, MarkingALayersModulesTakesNoLargeBlockOfTheDataHeap) {
    ASprite* sprite = tileSprite();
    ObjectArray* layer = grid({{0, -1}, {2, 3}});
    ByteArray* used = om()->newByteArray(sprite->moduleCount);
    mrc::MemoryManager* heap = om()->dataHeap();
    const int32_t before = heap->used();
    Game::markUsedTileModules(layer, sprite, true, 0, used);
    EXPECT_LT(heap->used() - before, 4096) << "the animations seen are kept off the data heap";
    Ints marked;
    for (int32_t m = 0; m < used->length; ++m)
        if (used->elements()[m] != 0) marked.push_back(m);
    EXPECT_EQ(marked, (Ints{0, 2, 3}));
}

// The trimming builds only the marked modules that have no image yet: one the palette holds
// already is kept as it is, not decoded again.
TEST_F(TileMapTest, TileCacheTrimmingKeepsTheImagesAPaletteHolds) {
    constexpr int32_t kKey = 7;
    ASprite* sprite = tileSprite();
    Game::levelView.s_levelHeader = LevelStream{}.u8(kKey).u8(0).u8(0).u8(2).u8(0).u8(0).u8(0).u8(0).u8(9).u8(0).u8(1).array();
    ObjectArray* map = om()->newObjectArray(mrc::kClass_ObjectArray, 1);
    map->elements()[0] = grid({{0, 2}});
    sprite->buildModuleCache(0, 0, 1, -1, -1, ASprite::kCacheImages);
    auto* images = mrc::elementOrNull<ObjectArray>(sprite->moduleImageCache, 0);
    ASSERT_NE(images, nullptr);
    Object* held = images->elements()[0];
    ASSERT_FALSE(isNull(held));
    Game::buildTileCache(map, om()->newObjectArray(mrc::kClass_Object, 0), sprite, kKey);
    EXPECT_EQ(cachedModules(sprite, 0), (Ints{0, 2}));
    EXPECT_EQ(images->elements()[0], held);
}

}  // namespace
