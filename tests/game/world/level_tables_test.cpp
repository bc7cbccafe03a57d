// The level's per-frame tables: emitters placed in the first free entry, the id slot tables, and
// the marks objects leave in the level grid and in the grid of the room standing there.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "framework/core/directions.h"
#include "framework/sprite/sprite.h"
#include "framework/sprite/sprite_instance.h"
#include "framework/core/game_math.h"
#include "game/flow/cell_grid_statics.h"
#include "game/flow/game_table_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/object_operation_statics.h"
#include "game/objects/path_finding.h"
#include "game/objects/cobject_statics.h"
#include "game/flow/state_statics.h"
#include "game/flow/particle_statics.h"
#include "game/flow/layout_statics.h"
#include "tests/game/cell_grid_fixture.h"
#include "tools/formats/sprite_file.h"

namespace mrc::test {
namespace {

using Cells = std::vector<std::pair<int32_t, int32_t>>;

class LevelTables : public CellGridTest {
protected:
    // An emitter table of `n` entries with their pool objects, and one emitter kind: default angle 45,
    // interval 300 ms, active time 2000 ms.
    void emitterTable(int32_t n) {
        GameObjectStatics& g = Game::objects;
        g.s_slotRecords = om()->newObjectArray(kClass_IntArray, n);
        g.s_slotOwners = om()->newObjectArray(kClass_CObject, n);
        g.s_emitterPool = om()->newObjectArray(kClass_CObject, n);
        for (int32_t i = 0; i < n; ++i) {
            g.s_slotRecords->elements()[i] = om()->newIntArray(14);
            g.s_emitterPool->elements()[i] = object(300 + i, ObjectType::kParticleEmitter, {{0, -1}});
        }
        ShortArray* kind = om()->newShortArray(10);
        kind->elements()[0] = 45;
        kind->elements()[7] = 300;
        kind->elements()[8] = 150;  // live-slot limit
        kind->elements()[9] = 2000;
        Game::particles.s_emitterKinds = om()->newObjectArray(kClass_ShortArray, 1);
        Game::particles.s_emitterKinds->elements()[0] = kind;
    }
    static std::vector<int32_t> entry(int32_t i) {
        auto* e = static_cast<IntArray*>(Game::objects.s_slotRecords->elements()[i]);
        return {e->elements(), e->elements() + e->length};
    }
    // A particle pool for n emitters, every record free; the first `live` of emitter e alive (100 ms).
    void particlePool(int32_t n) {
        Game::particles.s_particles = om()->newObjectArray(kClass_IntArray, n * Game::kParticleSlots);
        for (int32_t i = 0; i < n * Game::kParticleSlots; ++i) Game::particles.s_particles->elements()[i] = params(10, {{6, -1}});
    }
    static void liveParticles(int32_t e, int32_t live) {
        for (int32_t i = 0; i < live; ++i) particleRecord(e * Game::kParticleSlots + i)[6] = 100;
    }
    static int32_t* particleRecord(int32_t i) {
        return static_cast<IntArray*>(Game::particles.s_particles->elements()[i])->elements();
    }
    static int32_t particleLife(int32_t i) { return particleRecord(i)[6]; }
    static CObject* emitterObject(int32_t i) { return static_cast<CObject*>(Game::objects.s_emitterPool->elements()[i]); }
};

TEST_F(LevelTables, EmittersTakeTheFirstFreeEntry) {
    emitterTable(3);
    CObject* owner = object(7, ObjectType::kEmitter);
    JArray::setInt(static_cast<IntArray*>(Game::objects.s_slotRecords->elements()[0]), 4, 1);  // in use
    const int32_t at = Game::placeNewObject(100 << 14, 50 << 14, 0, owner, 90, 1, 2, 3, 4, 8 << 14, -(4 << 14));
    ASSERT_EQ(at, 1);
    EXPECT_EQ(entry(1), (std::vector<int32_t>{108 << 14, 46 << 14, 300, 2000, 1, 0, 1, 2, 3, 4, 90, 8 << 14,
                                              -(4 << 14), 0}));
    EXPECT_EQ(Game::objects.s_slotOwners->elements()[1], owner);
    EXPECT_EQ(emitterObject(1)->param(0), 1);
    EXPECT_EQ(emitterObject(1)->m_sprite->x, 108 << 14);
    EXPECT_EQ(emitterObject(1)->m_sprite->y, 46 << 14);
    // Without an angle the kind's default applies.
    EXPECT_EQ(Game::placeNewObject(0, 0, 0, nullptr, -1, 0, 0, 0, 0, 0, 0), 2);
    EXPECT_EQ(entry(2)[10], 45);
}

TEST_F(LevelTables, AFullOrMissingEmitterTableRefusesAndChangesNothing) {
    emitterTable(2);
    for (int32_t i = 0; i < 2; ++i) JArray::setInt(static_cast<IntArray*>(Game::objects.s_slotRecords->elements()[i]), 4, 1);
    const std::vector<int32_t> before = entry(1);
    EXPECT_EQ(Game::placeNewObject(1, 2, 0, nullptr, 10, 0, 0, 0, 0, 0, 0), -1);
    EXPECT_EQ(entry(1), before);
    EXPECT_EQ(emitterObject(1)->param(0), -1);
    Game::objects.s_slotRecords = nullptr;
    EXPECT_EQ(Game::placeNewObject(1, 2, 0, nullptr, 10, 0, 0, 0, 0, 0, 0), -1);
}

// Up to 1000 live particles every entry steps 150 slots; above, the entries in use share 1000.
// Only entries in use are counted and stepped (their active time runs down), each once.
TEST_F(LevelTables, TheParticleBudgetIsSharedAmongTheEntriesInUse) {
    Game::stateStatics.s_frameTime = 20;
    // Entries 0, 1, 3-7 in use: six with 150 live particles, the last with `last`; the free entry 2
    // holds 150 more, which would tip the first case over the budget if they were counted.
    for (auto [last, limit] : {std::pair{100, 150}, {101, 1000 / 7}}) {
        SCOPED_TRACE(last);
        emitterTable(8);
        particlePool(8);
        for (int32_t i : {0, 1, 3, 4, 5, 6, 7}) {
            JArray::setInt(static_cast<IntArray*>(Game::objects.s_slotRecords->elements()[i]), 4, 1);
            JArray::setInt(static_cast<IntArray*>(Game::objects.s_slotRecords->elements()[i]), 3, 500);
        }
        for (int32_t e = 0; e < 8; ++e) liveParticles(e, e == 7 ? last : Game::kParticleSlots);
        Game::particles.s_particleSlotLimit = 7;
        Game::updateEmitterTable();
        EXPECT_EQ(Game::particles.s_particleSlotLimit, limit);
        EXPECT_EQ(Game::particles.s_liveParticleCount, 0);
        for (int32_t i : {0, 1, 3, 4, 5, 6, 7}) EXPECT_EQ(entry(i)[3], 480) << "entry " << i << " stepped once";
        EXPECT_EQ(entry(2)[3], 0) << "a free entry is not stepped";
        EXPECT_EQ(particleLife(2 * Game::kParticleSlots), 100) << "nor are its particles";
        EXPECT_EQ(particleLife(0), 80);
    }
    // No entry in use: the full budget.
    emitterTable(2);
    particlePool(2);
    liveParticles(0, Game::kParticleSlots);
    Game::particles.s_particleSlotLimit = 7;
    Game::updateEmitterTable();
    EXPECT_EQ(Game::particles.s_particleSlotLimit, 150);
    EXPECT_EQ(particleLife(0), 100);
}

// An opening door joins the members of the room it stands in and moves to the corner of its cell
// in that room's grid (cells counted from the room's origin); closed doors and doors outside every
// room stay where they are.
TEST_F(LevelTables, OpeningDoorsJoinTheirRoomOnAWholeCell) {
    CObject::statics.s_layerMembers = om()->newObjectArray(kClass_ObjectArray, 1);
    CObject::statics.s_layerMembers->elements()[0] = om()->newObjectArray(kClass_CObject, 3);
    layer->setParam(20, 0);
    CObject* opening = object(5, ObjectType::kDoor, {{14, 1}}, 20, kLayerX + 50, kLayerY + 30);
    CObject* closed = object(6, ObjectType::kDoor, {{14, 0}}, 20, kLayerX + 50, kLayerY + 30);
    CObject* outside = object(7, ObjectType::kDoor, {{14, 1}}, 20, 20, 20);
    Game::updateDoors(list({opening, closed, outside}));
    EXPECT_EQ(opening->m_sprite->x, (kLayerX + 32) << 14);
    EXPECT_EQ(opening->m_sprite->y, kLayerY << 14);
    auto* members = static_cast<ObjectArray*>(CObject::statics.s_layerMembers->elements()[0]);
    EXPECT_EQ(members->elements()[2], opening) << "the last free member slot";
    EXPECT_EQ(members->elements()[1], nullptr);
    EXPECT_EQ(closed->m_sprite->x, (kLayerX + 50) << 14);
    EXPECT_EQ(outside->m_sprite->x, 20 << 14);
}

TEST_F(LevelTables, IdSlotTablesStartWithoutScripts) {
    for (int32_t n : {5, 64}) {
        Game::allocIdSlotTables(n);
        const LayoutStatics& t = Game::layouts;
        ASSERT_EQ(t.s_eventScriptOfId->length, n);
        ASSERT_EQ(t.s_eventSaveFlags->length, n);  // 64 is reported, and allocated all the same
        for (int32_t i = 0; i < n; ++i) EXPECT_EQ(t.s_eventScriptOfId->elements()[i] & 0xFFFF, 0xFFFF);
    }
}

TEST_F(LevelTables, FlagRectanglesCoverEveryCellTheyTouchAndNoMore) {
    struct Case {
        int32_t x, y, w, h;
        Cells level, room;
    };
    // The room at (100, 70) holds points in x 68..227, y 38..197 (the fixture's query).
    const Case cases[] = {
        // Ends exactly on a cell border: 0..31 x 0..31 is one cell.
        {0, 0, 32, 32, {{0, 0}}, {}},
        // One pixel more reaches the next column.
        {0, 0, 33, 32, {{0, 0}, {1, 0}}, {}},
        // Partial edge cells count; the room's cells are those of the same points.
        {110, 80, 30, 10, {{3, 2}, {4, 2}}, {{0, 0}, {1, 0}}},
        // Outside the level: clipped; empty rectangles touch nothing.
        {-40, -40, 50, 50, {{0, 0}}, {}},
        {64, 64, 0, 10, {}, {}},
    };
    for (const Case& c : cases) {
        standardLevel();
        Game::setGridFlagsInRect(c.x, c.y, c.w, c.h, 0x0100, 0);
        EXPECT_EQ(cellsWith(Game::grids.s_levelGrid, 0x0100), c.level) << c.x << "," << c.y;
        EXPECT_EQ(cellsWith(roomGrid(), 0x0100), c.room) << c.x << "," << c.y;
        Game::setGridFlagsInRect(c.x, c.y, c.w, c.h, 0x0100, 1);
        EXPECT_TRUE(cellsWith(Game::grids.s_levelGrid, 0x0100).empty());
        EXPECT_TRUE(cellsWith(roomGrid(), 0x0100).empty());
    }
    // Clearing leaves the other bits of a cell: the floor row keeps 0x2000.
    Game::setGridFlagsInRect(0, 224, 320, 32, 0x2100, 0);
    Game::setGridFlagsInRect(0, 224, 320, 32, 0x0100, 1);
    EXPECT_EQ(cellsWith(Game::grids.s_levelGrid, 0x2000).size(), 10U);
}

TEST_F(LevelTables, TargetsMarkTheLevelGridAndRestoreTheSelection) {
    Game::setCurrentRoom(layer);
    CObject* block = object(2, ObjectType::kHook, {{2, 2}, {3, 2}}, 50, 150, 100);  // cell (4, 3), 2 x 2 cells
    Game::selectTarget(block, 0);
    EXPECT_EQ(cellsWith(Game::grids.s_levelGrid, 0x1000), (Cells{{4, 3}, {4, 4}, {5, 3}, {5, 4}}));
    EXPECT_TRUE(cellsWith(roomGrid(), 0x1000).empty());
    EXPECT_EQ(Game::overlayStatics.currentRoom, layer);
    EXPECT_EQ(Game::grids.s_currentGrid, roomGrid());
    EXPECT_EQ(block->m_sprite->x, 150 << 14);  // no snap asked
    Game::clearTarget(block);
    EXPECT_TRUE(cellsWith(Game::grids.s_levelGrid, 0x1000).empty());
    EXPECT_EQ(cellsWith(Game::grids.s_levelGrid, 0x0200), (Cells{{4, 3}}));  // the level's own bit stays
    EXPECT_EQ(Game::overlayStatics.currentRoom, layer);
    // Type 16 marks nothing but still snaps; cells outside the grid are skipped.
    CObject* sign = object(3, ObjectType::kGaugePickup, {{2, 1}, {3, 1}}, 50, 40, 40);
    Game::selectTarget(sign, 1);
    EXPECT_TRUE(cellsWith(Game::grids.s_levelGrid, 0x0008).empty());
    EXPECT_EQ(sign->m_sprite->x, 32 << 14);
    CObject* edge = object(4, ObjectType::kLinkedPart, {{2, 3}, {3, 3}}, 50, 300, 240);
    Game::selectTarget(edge, 0);
    EXPECT_EQ(cellsWith(Game::grids.s_levelGrid, 0x0008), (Cells{{9, 7}}));
}

TEST_F(LevelTables, AFootprintFarLargerThanTheGridMarksTheGridsCellsOnly) {
    // From cell (-2, -1), 2^31 - 1 cells each way: every cell of the 10 x 8 grid and no other work
    // (cell by cell, the footprint would take years).
    Game::setCurrentRoom(layer);
    CObject* huge = object(2, ObjectType::kHook, {{2, 0x7FFFFFFF}, {3, 0x7FFFFFFF}}, 50, -64, -32);
    Game::selectTarget(huge, 0);
    EXPECT_EQ(cellsWith(Game::grids.s_levelGrid, 0x1000).size(), 80U);
    Game::clearTarget(huge);
    EXPECT_TRUE(cellsWith(Game::grids.s_levelGrid, 0x1000).empty());
    // Clipped on the far sides only: from cell (8, 6), 5 x 5 cells give the corner's 2 x 2.
    CObject* corner = object(3, ObjectType::kHook, {{2, 5}, {3, 5}}, 50, 8 * 32, 6 * 32);
    Game::selectTarget(corner, 0);
    EXPECT_EQ(cellsWith(Game::grids.s_levelGrid, 0x1000), (Cells{{8, 6}, {8, 7}, {9, 6}, {9, 7}}));
    EXPECT_EQ(Game::overlayStatics.currentRoom, layer);
}

TEST_F(LevelTables, CellEdgesAtAPointAreMeasuredInTheRoomsThere) {
    // A second room at (110, 60) over the first one at (100, 70).
    CObject* second = object(2, ObjectType::kTileLayer, {{19, 0}, {21, 1}}, 50, 110, 60);
    Game::objects.s_layerObjects = list({layer, second});
    Game::flowStatics.s_frameObjects = list({layer, second});
    Game::flowStatics.s_frameObjectCount = 2;
    // At (150, 100): column edges 132 (first room) and 142 (second); row edges 70 and 92.
    EXPECT_EQ(Game::findOnScreenObject(150, 100, 0, 0, 0), 142);
    EXPECT_EQ(Game::findOnScreenObject(150, 100, 0, 1, 0), 132);
    EXPECT_EQ(Game::findOnScreenObject(150, 100, 0, 0, 1), 92);
    EXPECT_EQ(Game::findOnScreenObject(150, 100, 0, 1, 1), 70);
    // Outside every room: the level grid's edge.
    EXPECT_EQ(Game::findOnScreenObject(300, 230, 0, 0, 0), 288);
    // Out of view the rooms come from the level's room list: here none.
    Game::objects.s_layerObjects = list({});
    EXPECT_EQ(Game::findOnScreenObject(900, 100, 0, 0, 0), 896);
    EXPECT_EQ(Game::overlayStatics.currentRoom, nullptr);
}

TEST_F(LevelTables, TheCellColumnAtAPointIsTheCellEdgeOfTheRoomsThere) {
    CObject* second = object(2, ObjectType::kTileLayer, {{19, 0}, {21, 1}}, 50, 110, 60);
    Game::objects.s_layerObjects = list({layer, second});
    Game::flowStatics.s_frameObjects = list({layer, second});
    Game::flowStatics.s_frameObjectCount = 2;
    EXPECT_EQ(Game::snapXToCellColumn(150, 100, 0), 142);
    EXPECT_EQ(Game::snapXToCellColumn(150, 100, 1), 132);
    EXPECT_EQ(Game::snapXToCellColumn(300, 230, 1), 288) << "no room there: the level grid";
}

TEST_F(LevelTables, ARectangleIsInsideTheGridInUseWhenEveryCellItCoversIs) {
    // The level grid is 10 x 8 cells (320 x 256 px); the room at (100, 70) has 3 x 3 cells.
    const struct {
        CObject* room;
        int32_t x, y, w, h;
        bool inside;
    } cases[] = {
        {nullptr, 0, 0, 320, 256, true},  {nullptr, 1, 0, 320, 1, false}, {nullptr, -1, 0, 4, 4, false},
        {nullptr, 0, 250, 10, 6, true},   {nullptr, 0, 250, 10, 7, false}, {nullptr, 0, 0, 0, 5, false},
        {layer, 100, 70, 96, 96, true},   {layer, 99, 70, 8, 8, false},    {layer, 150, 120, 46, 46, true},
        {layer, 150, 120, 47, 46, false},
    };
    for (const auto& c : cases) {
        Game::setCurrentRoom(c.room);
        EXPECT_EQ(Game::isRectInsideTargetGrid(c.x, c.y, c.w, c.h), c.inside)
            << (c.room ? "room " : "level ") << c.x << "," << c.y << " " << c.w << "x" << c.h;
    }
}

// The leading edge of a box (offset subtracted) in each direction probes one cell for 0x0100;
// outside the grid there is nothing.
TEST_F(LevelTables, TheLeadingEdgeProbeLooksAtTheCellAheadOnly) {
    useLevel(empty());
    static_cast<ShortArray*>(Game::grids.s_levelGrid->elements()[3])->elements()[2] = 0x0100;  // cell (3, 2)
    // The box: 20 x 30 with offset (10, 30), at (100, 80).
    const struct {
        int32_t x, direction;
        bool blocked;
    } cases[] = {
        {100, kDirUp, false},    // (100, 50): cell (3, 1)
        {100, kDirLeft, false},  // (90, 80): cell (2, 2)
        {100, kDirRight, true},  // (109, 80)
        {100, kDirDown, true},   // (100, 79)
        {100, 0, true},                // no direction: the point itself
        {-5, 0, false},                // left of the grid
        {106, kDirLeft, true},   // (96, 80)
    };
    for (const auto& c : cases)
        EXPECT_EQ(Game::offsetByDirection(c.x, 80, c.direction, 20, 30, 10, 30), c.blocked) << c.x << " " << c.direction;
}

// Stamps write their value into bits 14-15 of every cell they cover (edges included, clipped to
// the grid), keeping the flags below; the regions' sprites lose their data afterwards.
TEST_F(LevelTables, StampsWriteTheirCellHeights) {
    useLevel(levelWith({{1, 2}}, 'F'));
    auto cell = [](int32_t c, int32_t r) {
        return static_cast<uint16_t>(static_cast<ShortArray*>(Game::grids.s_levelGrid->elements()[c])->elements()[r]);
    };
    static_cast<ShortArray*>(Game::grids.s_levelGrid->elements()[2])->elements()[2] = int16_t(0x4000);
    // 40 x 32 at (30, 64): columns 0-2 of row 2, value -1 (0xC000).
    Game::objects.s_type66Objects = list({object(1, ObjectType::kCellStamp, {{0, 40}, {1, 32}, {2, -1}}, 50, 30, 64)});
    // 64 x 64 at (-40, 200): columns 0-0 (the rest outside), rows 6-7, value 1; with a sprite.
    CObject* region = object(2, ObjectType::kStampedRegion, {{0, 64}, {1, 64}, {2, 1}}, 50, -40, 200);
    ASprite* sprite = newObject<ASprite>();
    sprite->palettes = om()->newObjectArray(kClass_IntArray, 1);
    region->m_sprite->sprite = sprite;
    Game::objects.s_type67Objects = list({region});
    Game::stampType66Cells();
    Game::stampType67Cells();
    EXPECT_EQ(cell(0, 2), 0xC000);
    EXPECT_EQ(cell(1, 2), 0xC000 | 0x2000) << "the flags stay";
    EXPECT_EQ(cell(2, 2), 0xC000) << "the old height is replaced";
    EXPECT_EQ(cell(3, 2), 0);
    EXPECT_EQ(cell(0, 6), 0x4000);
    EXPECT_EQ(cell(0, 7), 0x4000);
    EXPECT_EQ(cell(1, 7), 0);
    EXPECT_EQ(cellsWith(Game::grids.s_levelGrid, 0xC000).size(), 5U);
    EXPECT_TRUE(isNull(sprite->palettes)) << "released";
}

// The level's objects take their sprites from the slots of their ids again; the player's
// second sprite shares its first's data.
TEST_F(LevelTables, ObjectSpritesComeFromTheirIdsSlots) {
    GameObjectStatics& g = Game::objects;
    Game::stateStatics.s_sprites = om()->newObjectArray(kClass_ASprite, Game::kSpriteSlots);
    g.s_spriteSlots = om()->newByteArray(120);
    std::fill_n(g.s_spriteSlots->elements(), 120, int8_t(-1));
    for (auto [id, slot] : {std::pair{2, 40}, {60, 10}, {61, 11}, {35, 41}}) {
        g.s_spriteSlots->elements()[id] = int8_t(slot);
        JArray::setRef(Game::stateStatics.s_sprites, slot, newSprite(formats::SpriteData{}));
    }
    auto sprite = [](int32_t slot) { return Game::spriteSlot(slot); };
    g.s_player = object(1, ObjectType::kPlayer, {{0, 6}, {1, 0}});
    g.s_type1Objects = list({object(2, ObjectType::kProp, {{0, 4}, {1, 2}})});
    g.s_type67Objects = list({object(3, ObjectType::kStampedRegion, {{0, 5}, {1, 5}})});
    Game::stampObjectSprites();
    EXPECT_EQ(g.s_player->m_sprite->sprite, sprite(10));
    EXPECT_EQ(static_cast<CObject*>(g.s_type1Objects->elements()[0])->m_sprite->sprite, sprite(40));
    EXPECT_EQ(static_cast<CObject*>(g.s_type67Objects->elements()[0])->m_sprite->sprite, sprite(41));
    // Objects whose first values are no sprite id (a pickup's kind, a stamp's size) keep their
    // sprite, and nothing is read outside the slot table.
    CObject* pickup = object(4, ObjectType::kPickup, {{0, 1}, {1, 0}});
    CObject* stamp = object(5, ObjectType::kCellStamp, {{0, 64}, {1, 64}});
    CObject* past = object(6, ObjectType::kProp, {{0, 7}, {1, 200}});
    ASprite* before = pickup->m_sprite->sprite;
    g.s_type69Objects = list({pickup});
    g.s_type66Objects = list({stamp});
    g.s_type1Objects = list({past});
    Game::stampObjectSprites();
    EXPECT_EQ(pickup->m_sprite->sprite, before);
    EXPECT_EQ(ApplicationImpl::getApplication()->getPendingException(), nullptr);

    Game::shareSpriteDataOf(60);
    EXPECT_EQ(sprite(11)->fmModule, sprite(10)->fmModule);
    EXPECT_EQ(sprite(11)->moduleImageCache, sprite(10)->moduleImageCache);
    EXPECT_NE(sprite(40)->moduleImageCache, sprite(10)->moduleImageCache) << "only the next id";
    Game::shareSpriteDataOf(3);  // no slot: nothing
}

// Selectors marked -2 by the level plan are freed, and their sprite's images that no selected
// mapping still reaches are released from that palette.
TEST_F(LevelTables, GivenUpMappingsReleaseTheirImages) {
    GameObjectStatics& g = Game::objects;
    Game::stateStatics.s_sprites = om()->newObjectArray(kClass_ASprite, Game::kSpriteSlots);
    g.s_spriteSlots = om()->newByteArray(120);
    std::fill_n(g.s_spriteSlots->elements(), 120, int8_t(-1));
    g.s_mappingSelectors = Game::newSelectorTable();
    // Sprite id 4 in slot 40: one frame of module 0; mapping 0 shows module 1 instead, mapping 1
    // keeps module 0. Both mappings' images are cached in palette 0.
    formats::SpriteData data;
    data.modules.assign(2, {formats::ModuleKind::Image, 2, 2, 0, 0, 0, {0, 0, 0, 0}, {}});
    data.frames.push_back({{{0, 0, 0, 0}}, {}, {}});
    data.animations.push_back({{0, 1, 0, 0, 0}});
    data.palettes = {{0xFFFF0000u}};
    ASprite* sprite = newSprite(data);
    JArray::setRef(Game::stateStatics.s_sprites, 40, sprite);
    g.s_spriteSlots->elements()[4] = 40;
    sprite->applyModuleMapping(0, bytes({0, 0, 1, 0}));
    sprite->applyModuleMapping(1, bytes({0, 0, 0, 0}));
    for (int32_t m = 0; m < 2; ++m) sprite->buildModuleCache(0, 0, -1, -1, m, ASprite::kCacheImages);
    auto cached = [&](int32_t module) {
        auto* images = static_cast<ObjectArray*>(JArray::getRef(sprite->moduleImageCache, 0));
        return !isNull(images) && !isNull(JArray::getRef(images, module));
    };
    ASSERT_TRUE(cached(0));
    ASSERT_TRUE(cached(1));
    auto palettes = [](int32_t row, int32_t mapping) {
        return static_cast<ByteArray*>(static_cast<ObjectArray*>(Game::objects.s_mappingSelectors->elements()[row])->elements()[mapping]);
    };
    palettes(4, 0)->elements()[0] = -2;  // given up
    palettes(4, 1)->elements()[0] = 40;  // still selected
    palettes(7, 2)->elements()[1] = -2;  // id 7 has no sprite: only freed
    Game::releaseModuleImages();
    EXPECT_EQ(palettes(4, 0)->elements()[0], -1);
    EXPECT_EQ(palettes(4, 1)->elements()[0], 40);
    EXPECT_EQ(palettes(7, 2)->elements()[1], -1);
    EXPECT_TRUE(cached(0)) << "mapping 1 still shows it";
    EXPECT_FALSE(cached(1));
}

// The item overlay plays the ring's animation (63), or the empty slot's (64) without an item.
TEST_F(LevelTables, TheItemOverlayShowsTheRingOrTheEmptySlot) {
    formats::SpriteData data;
    data.modules.push_back({formats::ModuleKind::Image, 2, 2, 0, 0, 0, {0, 0, 0, 0}, {}});
    data.frames.push_back({{{0, 0, 0, 0}}, {}, {}});
    data.animations.assign(65, {{0, 1, 0, 0, 0}});
    data.palettes = {{0xFFFF0000u}};
    Game::stateStatics.hudInstances = om()->newObjectArray(kClass_ASpriteInstance, 12);
    auto* overlay = newObject<ASpriteInstance>();
    overlay->init(newSprite(data), 0, 0, nullptr);
    Game::stateStatics.hudInstances->elements()[11] = overlay;
    for (auto [item, anim] : {std::pair{-1, 64}, {2, 63}}) {
        Game::objects.s_currentItem = item;
        Game::startOverlayAnimation();
        EXPECT_EQ(overlay->anim, anim) << item;
    }
}

// An object turns toward another by the larger axis of their distance; along a row it faces the
// other, off the row it faces by the sign of its velocity (the player meets it on its row only
// outside state 10, or in its sub-states 3 and 6).
TEST_F(LevelTables, ObjectsTurnTowardOthers) {
    CObject* a = object(1, ObjectType::kActor, {}, 50, 100, 100);
    const struct {
        int32_t x, y, facing;
    } toward[] = {{130, 110, kDirRight}, {70, 90, kDirLeft}, {105, 60, kDirUp},
                  {95, 140, kDirDown}, {120, 120, kDirRight}};  // equal axes: horizontal
    for (const auto& c : toward) {
        CObject::touches(a, object(2, ObjectType::kActor, {}, 50, c.x, c.y));
        EXPECT_EQ(a->param(CObject::PARAM_FACING), c.facing) << c.x << "," << c.y;
    }
    CObject::sameRowReact(a, object(3, ObjectType::kActor, {}, 50, 40, 100));
    EXPECT_EQ(a->param(CObject::PARAM_FACING), kDirLeft) << "on its row, to the left";
    a->setParam(19, -5);
    CObject::sameRowReact(a, object(4, ObjectType::kActor, {}, 50, 400, 101));
    EXPECT_EQ(a->param(CObject::PARAM_FACING), kDirLeft) << "off the row: by its velocity";
    CObject* player = object(5, ObjectType::kPlayer, {}, 50, 300, 100);
    for (const auto& c : std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {10, 0}, {10, 3}}) {
        CObject::statics.s_playerState = c.first;
        CObject::statics.s_playerStateParam = c.second;
        a->setParam(19, -5);
        CObject::sameRowReact(a, player);
        const bool met = c.first != 10 || c.second == 3;
        EXPECT_EQ(a->param(CObject::PARAM_FACING), met ? kDirRight : kDirLeft) << c.first << "." << c.second;
    }
}


// A summary entry goes to parameter 25 of the first object of its kind, read unsigned; a kind
// past the tables or naming no object changes nothing and reads 0 or its count.
TEST_F(LevelTables, ASummaryEntryIsCopiedToTheFirstObjectOfItsKind) {
    auto& st = Game::stateStatics;
    st.kindCounts = om()->newByteArray(15);
    st.kindIndex = om()->newShortArray(15);
    Game::objects.s_type5Objects = list({object(1, ObjectType::kActor, {}), object(2, ObjectType::kActor, {})});
    JArray::setByte(st.kindCounts, 3, 200);
    JArray::setShort(st.kindIndex, 3, 1);
    JArray::setByte(st.kindCounts, 4, 7);
    JArray::setShort(st.kindIndex, 4, 9);  // no such object
    EXPECT_EQ(Game::loadSummaryEntryValue(3), 200);
    EXPECT_EQ(static_cast<CObject*>(Game::objects.s_type5Objects->elements()[1])->param(25), 200);
    EXPECT_EQ(static_cast<CObject*>(Game::objects.s_type5Objects->elements()[0])->param(25), 0);
    EXPECT_EQ(Game::loadSummaryEntryValue(4), 7);
    EXPECT_EQ(Game::loadSummaryEntryValue(15), 0);
    EXPECT_EQ(Game::loadSummaryEntryValue(-1), 0);
}

// A new player's gauges start full from its kind record (row params[4]) and its points empty under
// the record's own maximum; the record's box (7-10) and other values stay; element 11 is set.
TEST_F(LevelTables, ANewPlayerStartsWithFullGaugesFromItsKindRecord) {
    // Kind records: row 0 empty, row 1 at offset 6 with health 100 (3) and power 60 (5).
    Game::tables.s_summaryIndex = om()->newShortArray(2);
    Game::tables.s_summaryIndex->elements()[1] = 6;
    Game::tables.s_summaryTable = om()->newShortArray(12);
    Game::tables.s_summaryTable->elements()[6 + 3] = 100;
    Game::tables.s_summaryTable->elements()[6 + 5] = 60;
    const struct {
        int32_t row, length;
        bool tables;
        std::vector<int32_t> expected;  // elements 0-20
    } cases[] = {
        {1, 33, true, {6, 0, 0, 0, 1, 0, 0, 24, 44, -2, 3, 1, 0, 100 << 14, 0, 60 << 14, 0, 100 << 14, 60 << 14, 200 << 14, 9}},
        {0, 33, true, {6, 0, 0, 0, 0, 0, 0, 24, 44, -2, 3, 1, 0, 0, 0, 0, 0, 0, 0, 200 << 14, 9}},
        {5, 33, true, {6, 0, 0, 0, 5, 0, 0, 24, 44, -2, 3, 1, 0, 0, 0, 0, 0, 0, 0, 200 << 14, 9}},   // no such row
        {1, 33, false, {6, 0, 0, 0, 1, 0, 0, 24, 44, -2, 3, 1, 0, 0, 0, 0, 0, 0, 0, 200 << 14, 9}},  // no tables
        {1, 12, true, {6, 0, 0, 0, 1, 0, 0, 24, 44, -2, 3, 1}},  // a short array: what it holds
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << " " << c.length << " " << c.tables);
        if (!c.tables) Game::tables.s_summaryTable = nullptr;
        // The record's values, some of them where the gauges go (overwritten).
        IntArray* p = params(c.length, {{0, 6}, {4, c.row}, {7, 24}, {8, 44}, {9, -2}, {10, 3}});
        for (auto [i, v] : {std::pair{13, 7}, {15, 7}, {16, 5}, {19, 200}, {20, 9}})
            if (i < c.length) p->elements()[i] = v;
        Game::initPlayerParams(p);
        Game::markParam11(p);
        EXPECT_EQ(std::vector<int32_t>(p->elements(), p->elements() + c.expected.size()), c.expected);
    }
    Game::initPlayerParams(nullptr);
    Game::markParam11(nullptr);
}

// The item overlay advances until its animation has ended, then holds its last frame.
TEST_F(LevelTables, TheItemOverlayPlaysOnceAndHoldsItsLastFrame) {
    formats::SpriteData data;
    data.modules.push_back({formats::ModuleKind::Image, 2, 2, 0, 0, 0, {0, 0, 0, 0}, {}});
    data.frames.push_back({{{0, 0, 0, 0}}, {}, {}});
    data.animations.assign(64, {{0, 1, 0, 0, 0}, {0, 1, 0, 0, 0}, {0, 1, 0, 0, 0}});
    data.palettes = {{0xFFFF0000u}};
    Game::stateStatics.hudInstances = om()->newObjectArray(kClass_ASpriteInstance, 12);
    Game::updateOverlayAnimation();  // no overlay: nothing
    auto* overlay = newObject<ASpriteInstance>();
    overlay->init(newSprite(data), 0, 0, nullptr);
    Game::stateStatics.hudInstances->elements()[11] = overlay;
    overlay->setAnimLoop(63, 0);
    ASpriteInstance::statics.logicStepsThisFrame = 1;
    for (int32_t frame : {1, 2, 2, 2, 2}) {
        Game::updateOverlayAnimation();
        EXPECT_EQ(overlay->aframe, frame);
        EXPECT_EQ(overlay->anim, 63);
    }
    EXPECT_TRUE(overlay->isAnimEnded());
}

// The popup being filled takes the icons of sprite id (group, index) and the two frames; a
// goal-count row also its counts. Records not being filled, and ids outside the sprite table, keep
// or clear their icons.
TEST_F(LevelTables, ThePopupRecordTakesTheIconsOfItsSpriteId) {
    Game::objects.s_spriteSlots = om()->newByteArray(120);
    for (int32_t i = 0; i < 120; ++i) Game::objects.s_spriteSlots->elements()[i] = int8_t(i % 50);
    CObject::statics.s_goalCountA = 3;
    CObject::statics.s_goalCountB = 1;
    const struct {
        int32_t counter, group, index;
        int32_t sprite, done, total;
    } cases[] = {
        {6, 5, 3, 33, 2, 3},   // id 33
        {6, 7, 29, 19, 2, 3},  // id 119, the last
        {6, 8, 0, -1, 2, 3},   // id 120: past the table
        {6, 3, 5, -1, 2, 3},   // below the first sprite group
        {6, 5, 30, -1, 2, 3},  // past a group's 30 sprites
        {4, 5, 3, 33, -1, -1}, // another counter kind keeps its counts
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.counter << " " << c.group << " " << c.index);
        Game::createRecordTable();
        ASSERT_EQ(Game::openPopup(), 0);
        Game::setPopupArg1(4);
        Game::setPopupArg2(c.counter);
        Game::updateRecord(c.group, c.index, 59, 60);
        auto* r = static_cast<IntArray*>(Game::layouts.s_popups->elements()[0])->elements();
        EXPECT_EQ(r[10], c.sprite);
        EXPECT_EQ(r[13], 59);
        EXPECT_EQ(r[14], 60);
        EXPECT_EQ(r[6], c.done);
        EXPECT_EQ(r[7], c.total);
    }
    // Once shown it is not being filled: nothing changes.
    Game::activatePopup();
    Game::updateRecord(5, 4, 1, 2);
    auto* r = static_cast<IntArray*>(Game::layouts.s_popups->elements()[0])->elements();
    EXPECT_EQ(r[10], 33);
    EXPECT_EQ(r[13], 59);
    Game::layouts.s_currentPopup = -1;
    Game::updateRecord(5, 4, 1, 2);  // no current record
}

// A record's value is its time limit, the scale of its time bar (the boss's grab sets 3000 ms);
// a record no longer being filled keeps its own.
TEST_F(LevelTables, TheRecordValueIsTheTimeLimitOfTheRecordBeingFilled) {
    Game::createRecordTable();
    ASSERT_EQ(Game::openPopup(), 0);
    Game::setPopupArg1(1);
    Game::setRecordValue(3000);
    auto* r = static_cast<IntArray*>(Game::layouts.s_popups->elements()[0])->elements();
    EXPECT_EQ(r[4], 3000);
    EXPECT_EQ(r[3], -1) << "argument 3 is another field";
    Game::activatePopup();
    Game::setRecordValue(500);
    EXPECT_EQ(r[4], 3000);
}

// Following a goal: without a route the object heads for the goal and asks for a route to a cell
// half of group 0's reach beyond or beside it (by the random generator); with a route it walks
// from point to point, stopping once in each point's cell, and lets the route go at its end.
TEST_F(LevelTables, AnObjectFollowsARouteToItsGoal) {
    QXLibPathFinding::clinit();
    Game::initPathFinding();
    ObjectArray* grid = om()->newObjectArray(kClass_ShortArray, 20);
    for (int32_t c = 0; c < 20; ++c) grid->elements()[c] = om()->newShortArray(10);
    Game::grids.s_levelGrid = grid;
    ObjectArray* reach = om()->newObjectArray(kClass_IntArray, 2);
    reach->elements()[0] = params(3, {{2, 64}});  // half: 32 pixels, one cell
    Game::operations.s_areaRadius = reach;
    Game::tables.s_summaryIndex = om()->newShortArray(1);
    Game::tables.s_summaryTable = om()->newShortArray(21);
    Game::tables.s_summaryTable->elements()[20] = 1000;  // the kind's speed
    Game::stateStatics.s_frameTime = 20;
    const int32_t goalX = (10 * 32 + 16) << 14, goalY = (4 * 32 + 16) << 14;
    // The cell each of the three variants aims at: on along the way, to its left, to its right.
    const std::pair<int32_t, int32_t> aims[] = {{11, 4}, {10, 5}, {10, 3}};
    for (int32_t seed : {1, 2, 3, 4, 5, 6}) {
        SCOPED_TRACE(seed);
        Game::initPathFinding();
        CObject* o =
            object(1, ObjectType::kActor, {{3, 0}, {48, -1}, {16, kDirRight}}, 50, 2 * 32 + 16, 4 * 32 + 16);
        GameMath::mathStatics.s_randomSeed = seed;
        const int32_t variant = GameMath::random() % 3;
        GameMath::mathStatics.s_randomSeed = seed;
        o->followPathStep(goalX, goalY);
        EXPECT_EQ(o->param(19), 1 << 14) << "heading right at the goal";
        EXPECT_EQ(o->param(20), 0);
        const int32_t route = o->param(48);
        ASSERT_GE(route, 0);
        const int32_t n = Game::objects.s_routeLength->elements()[route];
        ASSERT_GE(n, 2);
        EXPECT_EQ(Game::grids.s_routeX->elements()[route * 25 + n - 1], aims[variant].first);
        EXPECT_EQ(Game::grids.s_routeY->elements()[route * 25 + n - 1], aims[variant].second);

        // Point 0 is the object's own cell: it moves on to point 1 without a step.
        const int32_t x = o->m_sprite->x;
        o->followPathStep(goalX, goalY);
        EXPECT_EQ(o->m_sprite->x, x);
        EXPECT_EQ(Game::grids.s_routePoint->elements()[route], 1);
        // Out of point 1's cell it steps toward its centre at the kind's speed (20 ms of 1000 px/s).
        const int32_t px = Game::getPathPointX(route) << 14, py = Game::getPathPointY(route) << 14;
        auto distance = [&] {
            const double dx = (px - o->m_sprite->x) / 16384.0, dy = (py - o->m_sprite->y) / 16384.0;
            return std::sqrt(dx * dx + dy * dy);
        };
        const double before = distance();
        o->followPathStep(goalX, goalY);
        EXPECT_NEAR(before - distance(), 20.0, 0.5);
        // Standing on the last point ends the route.
        Game::grids.s_routePoint->elements()[route] = int8_t(n - 1);
        o->m_sprite->x = Game::getPathPointX(route) << 14;
        o->m_sprite->y = Game::getPathPointY(route) << 14;
        o->followPathStep(goalX, goalY);
        EXPECT_EQ(o->param(48), -1);
        EXPECT_EQ(Game::objects.s_routeLength->elements()[route], 0);
    }
}

}  // namespace
}  // namespace mrc::test
