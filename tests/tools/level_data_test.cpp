// The levels' sample data: the level pack's entries, the object records of levels 1-3, the map of
// level 0 (two 60 x 30 layers, a pit through the ground, a backdrop of sky, clouds and hills, its
// tile sprites' type bytes), level 1's own layers and rock tiles, and the three linked locations.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "tests/tools/archive_packs.h"
#include "tools/sample_data/barracks_data.h"
#include "tools/sample_data/cliffs_data.h"
#include "tools/sample_data/courtyard_data.h"
#include "tools/sample_data/interface_data.h"
#include "tools/sample_data/lair_data.h"
#include "tools/sample_data/level_data.h"
#include "tools/sample_data/sample_data.h"

namespace {

using tools_test::Entries;
using tools_test::packOf;

int cell(const std::vector<uint8_t>& cells, int x, int y) {
    const std::size_t at = 2 * std::size_t(y * sample_data::kMapColumns + x);
    return int16_t(cells[at] | cells[at + 1] << 8);
}

TEST(LevelData, TheLevelPackAndTheMapOfLevelZeroHoldTheirEntries) {
    formats::ArchiveWriter archive = sample_data::buildArchive();
    const Entries level = packOf(archive, sample_data::kLevelPack);
    ASSERT_EQ(level.size(), 11u) << "typed tables, speakers, the five streams, four levels' records";
    EXPECT_EQ(level[0][0], 101) << "a flag record";
    for (int e = 2; e <= 6; ++e) EXPECT_FALSE(level[std::size_t(e)].empty()) << e;

    const Entries map = packOf(archive, sample_data::kMapPack), types = packOf(archive, sample_data::kMapTypesPack);
    ASSERT_EQ(map.size(), std::size_t(2 * sample_data::kBarracksBlockTemplateKey + 2))
        << "level 0's two layers, then level 1's, level 2's and level 3's; the barracks movers' templates "
           "(keys 20-24), the cliffs' block template (25), the lair serpent's head and scale (30, 31), the "
           "barracks' block template (32)";
    for (int key : {sample_data::kCliffsBlockTemplateKey, sample_data::kBarracksBlockTemplateKey}) {
        EXPECT_EQ(map[std::size_t(2 * key)], (std::vector<uint8_t>{0, 0})) << "one cell of tile 0, key " << key;
        EXPECT_EQ(map[std::size_t(2 * key + 1)], (std::vector<uint8_t>{1, 1})) << key;
    }
    ASSERT_EQ(types.size(), std::size_t(2 * sample_data::kSerpentTiles + 2))
        << "ground, wall, rock, flagstone, barracks wall, cave and lair rock tiles with their type bytes; the barracks "
           "movers' tiles (key 10), the lair serpent's (key 12)";
    for (int l = 0; l < 8; ++l) {
        EXPECT_EQ(map[std::size_t(2 * l)].size(), 2u * 60 * 30) << l;
        EXPECT_EQ(map[std::size_t(2 * l + 1)], (std::vector<uint8_t>{60, 30})) << l;
    }
    // Ground under the grass, the pit's floor at the bottom with sky above it, walls at the edges.
    const std::vector<uint8_t>& ground = map[0];
    const std::vector<uint8_t>& walls = map[2];
    EXPECT_EQ(types[1][std::size_t(cell(ground, 10, 27))], 12);
    EXPECT_EQ(types[1][std::size_t(cell(ground, 31, 29))], 7) << "the pit";
    EXPECT_EQ(types[1][std::size_t(cell(ground, 31, 26))], 0) << "open above the pit's floor";
    EXPECT_EQ(types[3][std::size_t(cell(walls, 0, 10))], 14);
    EXPECT_EQ(types[3][std::size_t(cell(walls, 29, 25))], 6) << "the pit's rim";
    EXPECT_EQ(cell(walls, 20, 10), -1);
    // The courtyard's corridor south of the player's start: walls at columns 8 and 12 over rows
    // 12-19, open between them and at both ends.
    for (int y = 12; y < 20; ++y) {
        EXPECT_EQ(types[3][std::size_t(cell(walls, 8, y))], 14) << y;
        EXPECT_EQ(types[3][std::size_t(cell(walls, 12, y))], 14) << y;
        for (int x = 9; x < 12; ++x) EXPECT_EQ(cell(walls, x, y), -1) << x << "," << y;
    }
    EXPECT_EQ(cell(walls, 10, 11), -1);
    EXPECT_EQ(cell(walls, 10, 20), -1);
    // The courtyard's pit north of its sunken square, where a climb out of the square lands.
    for (int y : {5, 6}) EXPECT_EQ(types[1][std::size_t(cell(ground, 14, y))], 7) << "a pit at 14," << y;
    // Above the grass the backdrop (three bands of sky, clouds, hills and their tops) never blocks,
    // and the hills' line changes along the map.
    std::set<int> backdrop, hillRows;
    for (int y = 0; y < 25; ++y)
        for (int x = 0; x < sample_data::kMapColumns; ++x) {
            if (x == 14 && (y == 5 || y == 6)) continue;
            backdrop.insert(cell(ground, x, y));
            EXPECT_EQ(types[1][std::size_t(cell(ground, x, y))], 0) << x << "," << y;
        }
    EXPECT_EQ(backdrop.size(), 6u);
    for (int x = 0; x < sample_data::kMapColumns; ++x) {
        int y = 21;  // the low sky: the hills rise at most three cells from the grass
        while (y < 25 && cell(ground, x, y) == cell(ground, x, 21)) ++y;
        hillRows.insert(y);
    }
    EXPECT_GE(hillRows.size(), 3u);
}

// One object record of a level's stream.
struct ObjectRecord {
    int type, id, x, y;
    std::vector<int> values;
};

// The records of an object stream, read as the level placement reads them, and the opcodes of its
// event scripts' commands; false (with a failure) when a record runs past the entry or a byte
// opens no known record.
bool readObjectRecords(const std::vector<uint8_t>& bytes, std::vector<uint8_t>& header, std::vector<ObjectRecord>& records,
                       std::vector<int>& scripts) {
    std::size_t at = 0;
    auto s16 = [&] {
        const int v = int16_t(bytes[at] | bytes[at + 1] << 8);
        at += 2;
        return v;
    };
    while (at < bytes.size()) {
        const int type = bytes[at++];
        if (type == 200) {
            const std::size_t n = bytes.at(at++);
            if (at + n > bytes.size()) return false;
            header.assign(bytes.begin() + long(at), bytes.begin() + long(at + n));
            at += n;
            continue;
        }
        if (type == 201) {  // a flag record: n 16-bit values
            at += 1 + 2 * std::size_t(bytes.at(at));
            continue;
        }
        if (type >= 101 && type <= 199) {
            // A typed record of the event scripts: an event record (id, payload length, payload),
            // an end record (its length byte) or a command (opcode, operand count, operands).
            if (type == 101) at += 2;
            const std::size_t n = bytes.at(at++);
            if (type >= 110) scripts.push_back(type);
            at += type == 101 ? n : type >= 110 ? 2 * n : 0;
            if (at > bytes.size()) return false;
            continue;
        }
        if (type > 100 || at + 7 > bytes.size()) {
            ADD_FAILURE() << "record type " << type << " at " << at - 1;
            return false;
        }
        ObjectRecord r{type, s16(), s16(), s16(), {}};
        const std::size_t n = type == 0 ? std::size_t(s16()) : bytes[at++];
        if (at + 2 * n > bytes.size()) return false;
        for (std::size_t i = 0; i < n; ++i) r.values.push_back(s16());
        records.push_back(r);
        // A room's action record (codes 51 and 52: a count and that many 16-bit values) follows it.
        if (type == 50 && at < bytes.size() && (bytes[at] == 51 || bytes[at] == 52)) {
            at += 2 + 2 * std::size_t(bytes.at(at + 1));
            if (at > bytes.size()) return false;
        }
    }
    return true;
}

// The header (15 bytes) and object records of a level's entry in the level pack of 11 entries.
bool levelEntry(const Entries& level, int entry, std::vector<uint8_t>& header, std::vector<ObjectRecord>& records) {
    std::vector<int> scripts;
    return level.size() == 11u && readObjectRecords(level[std::size_t(entry)], header, records, scripts) &&
           header.size() == 15u;
}

TEST(LevelData, LevelOneHasItsOwnMapBlocksAndActor) {
    formats::ArchiveWriter archive = sample_data::buildArchive();
    std::vector<uint8_t> header;
    std::vector<ObjectRecord> records;
    ASSERT_TRUE(levelEntry(packOf(archive, sample_data::kLevelPack), sample_data::kCliffsEntry, header, records));
    EXPECT_EQ((std::vector<int>{header[0], header[1], header[3], header[6], header[8], header[9]}),
              (std::vector<int>{0, sample_data::kCliffsGroundLayer, 2, 50, sample_data::kCliffsRockTiles,
                                sample_data::kCliffsRockLayer}))
        << "side view on its own layers, layer 0 at half speed";
    std::map<int, int> count;
    for (const ObjectRecord& r : records) {
        ++count[r.type];
        EXPECT_TRUE(r.x >= 0 && r.x < 32 * sample_data::kMapColumns && r.y >= 0 && r.y < 32 * sample_data::kMapRows)
            << r.id;
        if (r.type == 5) {
            EXPECT_EQ(r.values.size(), 13u);
        }
        // The blocks' footprint is the template of slot 0, the key of the level's only room.
        if (r.type == 13) {
            EXPECT_EQ(r.values.at(16), 0) << r.id;
        }
        if (r.type == 50) {
            EXPECT_EQ((std::vector<int>{r.values.at(3), r.values.at(8)}),
                      (std::vector<int>{sample_data::kCliffsBlockTemplateKey, -1}));
        }
    }
    EXPECT_EQ((std::vector<int>{count[0], count[5], count[13], count[17], count[27], count[28], count[24], count[50]}),
              (std::vector<int>{1, 1, 2, 1, 1, 1, 1, 1}))
        << "the player, the actor, two blocks, the hook, the interaction zone and its area record, the exit and "
           "the blocks' template room";
    EXPECT_TRUE(count[65] == 0 || count[64] > 0) << "the loader makes the zone table only beside a message record";
    const Entries types = packOf(archive, sample_data::kMapTypesPack);
    EXPECT_EQ(types[std::size_t(2 * sample_data::kCliffsRockTiles + 1)], (std::vector<uint8_t>{14, 6, 10, 12, 12, 7, 12}))
        << "rock, rim, ledge edge, ground, grass, a pit's floor and rock that is no ledge";
}

// Level 2 in top view on its own layers: walls all round and between its three rooms, each wall
// open in the same four rows, so the player walks from the hall through the yard to the exit. The
// walls are type 12 (flag 2): they stop shots as well as walkers.
TEST(LevelData, LevelTwoIsATopViewOfThreeRoomsOnItsOwnMap) {
    formats::ArchiveWriter archive = sample_data::buildArchive();
    std::vector<uint8_t> header;
    std::vector<ObjectRecord> records;
    ASSERT_TRUE(levelEntry(packOf(archive, sample_data::kLevelPack), sample_data::kBarracksEntry, header, records));
    EXPECT_EQ((std::vector<int>{header[0], header[1], header[3], header[8], header[9]}),
              (std::vector<int>{sample_data::kBarracksFloorTiles, sample_data::kBarracksFloorLayer, 0,
                                sample_data::kBarracksWallTiles, sample_data::kBarracksWallLayer}));
    const Entries map = packOf(archive, sample_data::kMapPack), types = packOf(archive, sample_data::kMapTypesPack);
    const std::vector<uint8_t>& walls = map[std::size_t(2 * sample_data::kBarracksWallLayer)];
    const std::vector<uint8_t>& wallTypes = types[std::size_t(2 * sample_data::kBarracksWallTiles + 1)];
    const auto blocked = [&](int x, int y) { return cell(walls, x, y) >= 0 && wallTypes[std::size_t(cell(walls, x, y))] == 12; };
    for (int x = 0; x < sample_data::kMapColumns; ++x) EXPECT_TRUE(blocked(x, 0) && blocked(x, 29)) << x;
    for (int y = 0; y < sample_data::kMapRows; ++y) {
        EXPECT_TRUE(blocked(0, y) && blocked(59, y)) << y;
        const bool doorway = y >= 13 && y <= 16;
        EXPECT_EQ(blocked(19, y), !doorway) << y;
        EXPECT_EQ(blocked(40, y), !doorway) << y;
    }
    for (int x = 1; x < 59; ++x) EXPECT_FALSE(blocked(x, 14)) << "the way through at " << x;
    std::map<int, int> count;
    for (const ObjectRecord& r : records) {
        ++count[r.type];
        if (r.type == 0) {
            EXPECT_FALSE(blocked(r.x / 32, r.y / 32)) << "the player starts free";
        }
    }
    EXPECT_EQ(count[0], 1);
    EXPECT_EQ(count[24], 1) << "the exit";
    EXPECT_TRUE(count[65] == 0 || count[64] > 0) << "the loader makes the zone table only beside a message record";
}

// The barracks' object records and its wall layer's cells.
void barracks(std::vector<ObjectRecord>& records, std::vector<uint8_t>& walls) {
    formats::ArchiveWriter archive = sample_data::buildArchive();
    std::vector<uint8_t> header;
    ASSERT_TRUE(levelEntry(packOf(archive, sample_data::kLevelPack), sample_data::kBarracksEntry, header, records));
    walls = packOf(archive, sample_data::kMapPack)[std::size_t(2 * sample_data::kBarracksWallLayer)];
}

// The hall's side rooms (ids 400-449) stay in the hall's columns, north or south of the main line
// (rows 12-17, the path the runs walk), on free floor; the crossbow waits in a group record.
TEST(LevelData, TheHallsSideRoomsKeepOffTheMainLine) {
    std::vector<ObjectRecord> records;
    std::vector<uint8_t> walls;
    ASSERT_NO_FATAL_FAILURE(barracks(records, walls));
    std::map<int, int> count;
    for (const ObjectRecord& r : records) {
        if (r.id < sample_data::kAltarFirstId || r.id > sample_data::kAltarFirstId + 49) continue;
        ++count[r.type];
        const int column = r.x / 32, row = (r.y - 1) / 32;
        EXPECT_TRUE(column >= 1 && column <= 18) << r.id << ": in the hall";
        EXPECT_TRUE((row >= 1 && row <= 11) || (row >= 18 && row <= 28)) << r.id << ": off the main line, row " << row;
        if (r.type != 15) {
            EXPECT_LT(cell(walls, column, row), 0) << r.id << ": on free floor";
        }
    }
    EXPECT_EQ(count[29], 1) << "the crossbow's group";
    EXPECT_EQ(count[62], 1) << "the lever";
    EXPECT_EQ(count[63], 1) << "the plate";
    EXPECT_EQ(count[33], 1) << "the group that counts them";
    EXPECT_EQ(count[15], 1) << "the storeroom's gate";
    EXPECT_EQ(count[22], 2) << "the altar's stones";
}

// The armoury's records (ids 300-399) stay east of the yard's wall and are made to act on their
// own: pickups of the three kinds that start no event script, emitters that follow no object,
// spikes and the grate on free floor; the exit stays the last thing at the far wall.
TEST(LevelData, TheArmouryPlacesItsPropsInItsOwnColumnsAndIds) {
    formats::ArchiveWriter archive = sample_data::buildArchive();
    std::vector<uint8_t> header;
    std::vector<ObjectRecord> records;
    ASSERT_TRUE(levelEntry(packOf(archive, sample_data::kLevelPack), sample_data::kBarracksEntry, header, records));
    const Entries map = packOf(archive, sample_data::kMapPack);
    const std::vector<uint8_t>& walls = map[std::size_t(2 * sample_data::kBarracksWallLayer)];
    std::map<int, int> count;
    std::set<int> ids, kinds;
    int exitX = -1;
    for (const ObjectRecord& r : records) {
        EXPECT_TRUE(ids.insert(r.id).second) << "id " << r.id << " twice";
        if (r.type == 24) exitX = r.x;
        if (r.id < 300 || r.id > 399) continue;
        ++count[r.type];
        EXPECT_GE(r.x, 41 * 32) << r.id << ": inside the armoury";
        EXPECT_LT(cell(walls, r.x / 32, r.y / 32), 0) << r.id << ": on free floor";
        const auto value = [&r](std::size_t i) { return i < r.values.size() ? r.values[i] : 0; };
        if (r.type == 69) {
            kinds.insert(value(0));
            EXPECT_EQ(value(6), -1) << r.id << ": no event script after the presentation";
        }
        if (r.type == 18) {
            EXPECT_EQ(value(0), sample_data::kTorchEmitterKind) << r.id;
            EXPECT_EQ(value(4), -1) << r.id << ": an emitter of its own place, following no object";
            EXPECT_EQ(value(10), 1) << r.id << ": active";
        }
        if (r.type == 34) {
            EXPECT_EQ(value(3), 1) << r.id << ": on";
            EXPECT_TRUE(value(7) == 2 || value(7) == 3) << r.id << ": a zone or a hitting area";
        }
    }
    EXPECT_EQ(kinds, (std::set<int>{0, 1, 2})) << "health, power and a key";
    EXPECT_EQ((std::vector<int>{count[20], count[34], count[18], count[61]}), (std::vector<int>{2, 2, 4, 1}));
    EXPECT_EQ(exitX, 57 * 32) << "the exit at the far wall";
}

// The yard's movers (ids 500-549) start on path points in its south half, away from the main line
// (rows 13-16), which the chasm never cuts; each footprint template a mover names is in the map
// pack with its size, and a mover centred on its point stands on whole cells; the broken bridge's
// cells are the chasm's type.
TEST(LevelData, TheYardsMoversStandOnTheirPointsInItsSouthHalf) {
    formats::ArchiveWriter archive = sample_data::buildArchive();
    std::vector<uint8_t> header;
    std::vector<ObjectRecord> records;
    ASSERT_TRUE(levelEntry(packOf(archive, sample_data::kLevelPack), sample_data::kBarracksEntry, header, records));
    const Entries map = packOf(archive, sample_data::kMapPack), types = packOf(archive, sample_data::kMapTypesPack);
    std::map<int, std::pair<int, int>> points;
    for (const ObjectRecord& r : records)
        if (r.type == 60 && r.id >= 500 && r.id < 550) points[r.id] = {r.x, r.y};
    std::map<int, int> count;
    for (const ObjectRecord& r : records) {
        if (r.id < 500 || r.id >= 550) continue;
        ++count[r.type];
        const auto value = [&r](std::size_t i) { return i < r.values.size() ? r.values[i] : 0; };
        if (r.type == 60) {
            EXPECT_TRUE(r.x / 32 >= 20 && r.x / 32 <= 39 && r.y / 32 >= 18 && r.y / 32 <= 28) << r.id;
            EXPECT_EQ(points.count(value(0)), 1u) << r.id << ": its next point is one of the yard's";
            continue;
        }
        const int start = value(r.type == 50 ? 6 : 3);
        ASSERT_EQ(points.count(start), 1u) << r.id << ": starts on a point";
        if (r.type != 50) continue;
        EXPECT_EQ(value(0), sample_data::kBarracksMoverTiles) << r.id;
        for (std::size_t k : {3u, 32u, 33u}) {
            const int key = value(k);
            if (k != 3 && key == 0) continue;
            ASSERT_LT(std::size_t(2 * key + 1), map.size()) << r.id << " template " << key;
            const std::vector<uint8_t>& size = map[std::size_t(2 * key + 1)];
            ASSERT_EQ(size.size(), 2u) << r.id;
            EXPECT_EQ(map[std::size_t(2 * key)].size(), 2u * size[0] * size[1]) << r.id << " template " << key;
            if (k != 3) continue;
            const auto [x, y] = points[start];
            EXPECT_EQ((std::vector<int>{(x - 16 * size[0]) % 32, (y - 16 * size[1]) % 32}), (std::vector<int>{0, 0}))
                << r.id << " on whole cells";
        }
    }
    EXPECT_EQ((std::vector<int>{count[50], count[20]}), (std::vector<int>{3, 1})) << "lift, crusher, bridge; spikes";
    const std::vector<uint8_t>& moverTypes = types[std::size_t(2 * sample_data::kBarracksMoverTiles + 1)];
    EXPECT_EQ(std::count(moverTypes.begin(), moverTypes.end(), 7), 2) << "the broken bridge's two tiles";
    const std::vector<uint8_t>& floor = map[std::size_t(2 * sample_data::kBarracksFloorLayer)];
    for (int x = 0; x < sample_data::kMapColumns; ++x)
        for (int y = 13; y <= 16; ++y) EXPECT_FALSE(sample_data::inBarracksChasm(x, y)) << x << "," << y;
    EXPECT_EQ(cell(floor, 25, 22), 4) << "the chasm's tile";
}

// A level's start snaps its path points to the cell lines: every level draws them there, so that
// what stands on them stands where its data puts it.
TEST(LevelData, EveryLevelsPathPointsLieOnTheCellLines) {
    formats::ArchiveWriter archive = sample_data::buildArchive();
    const Entries level = packOf(archive, sample_data::kLevelPack);
    std::map<int, int> count;
    for (int entry : {sample_data::kCourtyardEntry, sample_data::kCliffsEntry, sample_data::kBarracksEntry,
                      sample_data::kLairEntry}) {
        std::vector<uint8_t> header;
        std::vector<ObjectRecord> records;
        ASSERT_TRUE(levelEntry(level, entry, header, records)) << entry;
        for (const ObjectRecord& r : records) {
            if (r.type != 60) continue;
            ++count[entry];
            EXPECT_EQ((std::vector<int>{r.x % 32, r.y % 32}), (std::vector<int>{0, 0})) << "level entry " << entry
                                                                                          << " point " << r.id;
        }
    }
    EXPECT_EQ((std::vector<int>{count[sample_data::kCourtyardEntry], count[sample_data::kCliffsEntry],
                                count[sample_data::kBarracksEntry], count[sample_data::kLairEntry]}),
              (std::vector<int>{4, 1, 7, 8}))
        << "the cliffs: the block room's start; the lair: the boss's four and the ledges' four";
}

TEST(LevelData, LevelThreeIsTheLairWithTheBossAndItsFightsScripts) {
    formats::ArchiveWriter archive = sample_data::buildArchive();
    const Entries level = packOf(archive, sample_data::kLevelPack);
    ASSERT_EQ(level.size(), 11u);
    const int mapWidth = 32 * sample_data::kMapColumns, mapHeight = 32 * sample_data::kMapRows;
    std::vector<uint8_t> header;
    std::vector<ObjectRecord> records;
    std::vector<int> scripts;
    ASSERT_TRUE(readObjectRecords(level[std::size_t(sample_data::kLairEntry)], header, records, scripts));
    ASSERT_EQ(header.size(), 15u) << "the level header fills its 15 bytes";
    EXPECT_EQ(header[3], 2) << "side view";
    EXPECT_EQ((std::vector<int>{header[0], header[1], header[8], header[9]}),
              (std::vector<int>{sample_data::kLairCaveTiles, sample_data::kLairCaveLayer, sample_data::kLairRockTiles,
                                sample_data::kLairRockLayer}))
        << "its own tile sets and map layers";
    std::map<int, int> count;
    std::set<int> ids;
    for (const ObjectRecord& r : records) {
        ++count[r.type];
        EXPECT_TRUE(ids.insert(r.id).second) << "id " << r.id << " twice";
        EXPECT_TRUE(r.x >= 0 && r.x < mapWidth && r.y >= 0 && r.y < mapHeight) << r.id;
        if (r.type == 80) {
            ASSERT_GE(r.values.size(), 9u) << "the boss's record reaches its finish point and harm";
            EXPECT_EQ(r.values[1], sample_data::kBossSpriteEntry) << "the boss's own sprite";
        }
        if (r.type == 24) {
            EXPECT_EQ(r.values[4], 99) << "the exit leads to the game's end";
        }
    }
    EXPECT_EQ(count[0], 1) << "one player";
    EXPECT_EQ(count[80], 1) << "one boss";
    EXPECT_EQ(count[60], 8) << "the range points the scripts use, the ledges' slide points";
    EXPECT_EQ(count[81], 2) << "two ledges";
    EXPECT_EQ(count[15], 2) << "their slabs";
    EXPECT_EQ(count[83], 1) << "the serpent";
    EXPECT_EQ(count[24], 1);
    // The scripts drive the boss (165), wait (180), shake the view (144), walk the player out (184)
    // and close the bars (176, 177).
    for (int opcode : {165, 180, 144, 184, 176, 177})
        EXPECT_NE(std::find(scripts.begin(), scripts.end(), opcode), scripts.end()) << opcode;
    // Each map cell is a tile of its set or empty; the floor's top is a ledge (type 14) from wall to
    // wall, the stomp's ground with no open edge beside it, over solid rock (12).
    for (int x = 0; x < sample_data::kMapColumns; ++x) {
        EXPECT_EQ(sample_data::lairRockTypes()[std::size_t(sample_data::lairRockCell(x, 25))], 14) << x;
        EXPECT_EQ(sample_data::lairRockTypes()[std::size_t(sample_data::lairRockCell(x, 26))], 12) << x;
    }
    // The ledges' handle ([25]) is a place of the linked list: the handle's, after the boss's three
    // parts and any other linked object placed before it (a worked ledge moves and shows it).
    int linked = 0, handlePlace = -1;
    for (const ObjectRecord& r : records) {
        if (r.id == sample_data::kLedgeHandleId) handlePlace = linked;
        if (r.type == 80) linked += 3;
        else if (std::set<int>{10, 11, 12, 13, 17, 21, 30}.count(r.type) != 0) ++linked;
    }
    EXPECT_EQ(handlePlace, sample_data::kLedgeHandlePlace);
    for (const ObjectRecord& r : records) {
        if (r.type != 81) continue;
        ASSERT_GE(r.values.size(), 26u) << "ledge " << r.id << " reaches its handle";
        EXPECT_EQ(r.values[25], sample_data::kLedgeHandlePlace) << r.id;
    }
}

TEST(LevelData, TheLocationsLinkInAChain) {
    const std::vector<formats::DefinitionRecord> locations = sample_data::locationRecords();
    ASSERT_EQ(locations.size(), 4u);
    for (std::size_t i = 0; i + 1 < locations.size(); ++i)
        EXPECT_EQ(locations[i].values[0], locations[i + 1].p) << "location " << i << " leads to the next";
    EXPECT_EQ(locations.back().values[0], -1);
    for (const formats::DefinitionRecord& l : locations) EXPECT_EQ(l.values.size(), 6u) << "kind 11: six values";
}

// Text 29 + level names the level on its title card, and text 29 + a location's title heads the
// map at that location: each location's title is its own level (the barracks' card once read
// "Ashen Road", and the map after the cliffs, at the barracks' place, "Lair").
TEST(LevelData, TitleCardsAndMapPlacesNameTheirLevels) {
    const std::vector<std::string> labels = sample_data::menuLabels();
    const char* const names[] = {"Courtyard", "Cliffs", "Barracks", "Lair"};
    for (std::size_t level = 0; level < 4; ++level) EXPECT_EQ(labels[29 + level], names[level]) << level;
    for (const formats::DefinitionRecord& l : sample_data::locationRecords())
        EXPECT_EQ(l.values[2], l.values[1]) << "location " << l.p << ": its title is the level it leads to";
}

}  // namespace
