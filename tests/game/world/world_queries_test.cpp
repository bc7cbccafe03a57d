// Draw-order keys, ids resolved to indices after loading, the direction of moving objects, the
// facing test of a group, the refill counters and object sounds.
#include <gtest/gtest.h>

#include "framework/core/directions.h"
#include "game/flow/cell_grid_statics.h"
#include "game/flow/flow_statics.h"
#include "game/flow/game_table_statics.h"
#include "game/flow/hud_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject_statics.h"
#include "game/objects/interaction_statics.h"
#include "game/world/level_data_statics.h"
#include "game/world/world_operation_statics.h"
#include "tests/game/world_fixture.h"

namespace mrc::test {
namespace {

// Adds two builders to the world fixture. They make objects whose box comes from a footprint grid
// instead of a sprite. The rectangle, point and probe tests below read those boxes.
class WorldQueriesTest : public WorldTest {
protected:
    // Footprint grids: s_layerMaps[i] is columns x rows cells (of 32 pixels).
    static void footprints(std::initializer_list<std::pair<int32_t, int32_t>> sizes) {
        // This is a reference, so assigning it replaces the shared footprint table, which every
        // later box lookup reads. Each test that needs boxes calls this first.
        auto& maps = CObject::statics.s_layerMaps;
        // The outer array has one grid per size given. The footprint number stored in param 16
        // picks a grid by its position here.
        maps = om()->newObjectArray(kClass_ObjectArray, static_cast<int32_t>(sizes.size()));
        int32_t i = 0;
        for (auto [columns, rows] : sizes) {
            // Each grid is an array of columns, and each column is a short array of `rows` cells.
            // Only the counts matter here, since the cells keep the values they were allocated
            // with.
            ObjectArray* grid = om()->newObjectArray(kClass_ShortArray, columns);
            maps->elements()[i++] = grid;
            // The counts set the box in 32-pixel cells. For example {2, 1} gives 64 x 32, which is
            // why the wide object at (100, 100) spans 100-164 x 100-132.
            for (int32_t c = 0; c < columns; ++c) grid->elements()[c] = om()->newShortArray(rows);
        }
    }
    // A searchable object (collision kind 1) with footprint f at pixel (x, y).
    static CObject* boxed(int32_t id, int32_t f, int32_t x, int32_t y, std::map<int32_t, int32_t> more = {}) {
        // Param 16 always takes `f`, even if `more` holds one. Param 21 is added only when absent,
        // so a caller passing {21, 0} gets an object without collision kind.
        more[16] = f;
        more.emplace(21, 1);
        // 50 params is the same length the fixture's object() uses by default.
        return object(id, ObjectType::kTileLayer, std::move(more), 50, x, y);
    }
};

// Param 4 picks the layer. Value 1 adds a fixed 123680 to the same 522, and value 2 gives the same
// key as 0.
TEST_F(WorldQueriesTest, DrawOrderKeysGoByRowThenColumnWithTheUpperLayerLast) {
    EXPECT_EQ(object(1, ObjectType::kPickup, {{4, 0}}, 50, 10, 2)->getDrawOrderKey(), 522);
    EXPECT_EQ(object(2, ObjectType::kPickup, {{4, 1}}, 50, 10, 2)->getDrawOrderKey(), 522 + 123680);
    EXPECT_EQ(object(3, ObjectType::kPickup, {{4, 2}}, 50, 10, 2)->getDrawOrderKey(), 522);
    // The player's key is its tile, one row on toward its facing while in the timed prompt.
    CObject* player = object(4, ObjectType::kPlayer, {}, 50, 10, 2);
    auto& s = CObject::statics;
    struct Case {
        int32_t state, facing, key;
    };
    // Standing keeps the plain 522. In the timed prompt, facing up adds 256 (778) and facing down
    // takes 256 off (266). Facing left leaves 522.
    for (const Case& c : {Case{PlayerState::kStand, kDirUp, 522}, Case{PlayerState::kTimedPrompt, kDirUp, 778},
                          Case{PlayerState::kTimedPrompt, kDirDown, 266},
                          Case{PlayerState::kTimedPrompt, kDirLeft, 522}}) {
        s.s_playerState = c.state;
        s.s_inputDirection = c.facing;
        // The player is checked through getFacingTile rather than getDrawOrderKey.
        EXPECT_EQ(player->getFacingTile(), c.key) << c.state << " " << c.facing;
    }
    s.s_playerState = PlayerState::kStand;
}

// Spike ids 5, 8 sit at indices 0, 1. Layer ids 8, 9, 5 sit at 0, 1, 2.
TEST_F(WorldQueriesTest, IdsBecomeListIndicesAndOnlyPositiveIdsAreLookedUp) {
    Game::objects.s_type20Objects = list({object(5, ObjectType::kSpikes), object(8, ObjectType::kSpikes)});
    Game::objects.s_layerObjects =
        list({object(8, ObjectType::kTileLayer), object(9, ObjectType::kTileLayer), object(5, ObjectType::kTileLayer)});
    struct Case {
        int32_t id, entry, room;
    };
    // Traces: id 8 resolves to entry 1 (its spike index) and room 0 (its layer index). Id 9 is not
    // a spike, so its entry is -1, but its room is 1. Id 4 is in neither list, so both are -1. Ids
    // 0 and -3 are not looked up and stay as they are.
    for (const Case& c : {Case{8, 1, 0}, Case{5, 0, 2}, Case{9, -1, 1}, Case{4, -1, -1}, Case{0, 0, 0},
                          Case{-3, -3, -3}}) {
        // Both resolvers overwrite element 3 in place. That is why each gets its own fresh array.
        IntArray* a = params(4, {{3, c.id}});
        CObject::resolveEntryIdParam(a);
        EXPECT_EQ(a->elements()[3], c.entry) << c.id;
        IntArray* b = params(4, {{3, c.id}});
        CObject::resolveObjectIdParam(b);
        EXPECT_EQ(b->elements()[3], c.room) << c.id;
    }
}

TEST_F(WorldQueriesTest, MovingObjectsGoAlongTheirLargerVelocityAxis) {
    struct Case {
        int32_t enabled, flags, vx, vy, mode, otherFacing, code;
    };
    // Horizontal wins when |vx| >= |vy|, and its sign picks right or left. Examples: (5, 3) gives
    // right, (3, -3) gives right, and (2, -3) gives up. In mode 2 with flag 4, the result is the
    // reverse of the other object's facing whatever the velocity: right gives left and left gives
    // right. Param 0 at 0 gives code 0.
    const Case cases[] = {
        {1, 0, 5, 3, 0, 0, kDirRight},     {1, 0, -5, 3, 0, 0, kDirLeft},
        {1, 0, 3, -3, 0, 0, kDirRight},    // a tie is horizontal
        {1, 0, 0, 0, 0, 0, kDirRight},     {1, 0, 2, -3, 0, 0, kDirUp},
        {1, 0, 2, 3, 0, 0, kDirDown},      {1, 4, 2, 3, 0, 0, kDirDown},  // flag 4 counts in mode 2
        {1, 4, 2, 3, 2, kDirRight, kDirLeft},
        {1, 4, -9, 3, 2, kDirLeft, kDirRight},
        {0, 0, 5, 3, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // The play mode is a shared static. It is set per case and restored to top view after the
        // loop.
        Game::stateStatics.s_playMode = c.mode;
        // Param 0 enables the shot, params 3 and 4 are its velocity, and param 14 holds its flags.
        CObject* shot = object(1, ObjectType::kShot, {{0, c.enabled}, {3, c.vx}, {4, c.vy}, {14, c.flags}});
        CObject* other = object(2, ObjectType::kActor, {{CObject::PARAM_FACING, c.otherFacing}});
        EXPECT_EQ(CObject::getMoveDirectionCode(shot, other), c.code) << c.vx << "," << c.vy << " mode " << c.mode;
    }
    Game::stateStatics.s_playMode = PlayMode::kTopView;
}

TEST_F(WorldQueriesTest, TheFacingTestTakesTheDirectionFromTheObjectToAnInteractableOther) {
    // o at (100, 100); the others around it (the direction of the larger offset, ties going down or
    // right as the player's pointing does).
    CObject* o = object(1, ObjectType::kPlayer, {}, 50, 100, 100);
    struct Case {
        int32_t x, y, state, facing;
        bool faced;
    };
    // The expected direction follows the larger offset from (100, 100). (200, 100) is +100 x, so
    // right. (20, 110) is -80 x, so left. (110, 20) is -80 y, so up. (90, 180) is +80 y, so down.
    // A true result also needs the input direction to match.
    const Case cases[] = {
        {200, 100, 0, kDirRight, true}, {200, 100, 0, kDirLeft, false},
        {20, 110, 0, kDirLeft, true},   {110, 20, 0, kDirUp, true},
        {90, 180, 0, kDirDown, true},   {90, 180, 0, kDirUp, false},
        {200, 100, 5, kDirRight, false},  // state 5: cannot be interacted with
        {200, 100, 7, kDirRight, false},  // state 7: not visible
    };
    for (const Case& c : cases) {
        CObject::statics.s_inputDirection = c.facing;
        // Only param state varies for the other object. States 5 and 7 fail even when the
        // direction matches.
        CObject* other = object(2, ObjectType(7), {{CObject::PARAM_STATE, c.state}}, 50, c.x, c.y);
        EXPECT_EQ(CObject::isFacing(o, other), c.faced) << c.x << "," << c.y << " facing " << c.facing;
    }
    // A null other is never faced.
    EXPECT_FALSE(CObject::isFacing(o, nullptr));
}

TEST_F(WorldQueriesTest, AGroupMemberOfTheTypeIsFoundOnlyWhenFaced) {
    CObject* a = object(2, ObjectType(7), {}, 50, 20, 100);   // left of o
    CObject* b = object(3, ObjectType(8), {}, 50, 200, 100);  // right of o
    ObjectArray* row = list({a, nullptr, b});
    // Row 0 of this two-row table is never filled. That is what the final subkind-0 check relies
    // on.
    CObject::statics.s_kindTables = om()->newObjectArray(kClass_ObjectArray, 2);
    // Row 1 holds a null between a and b. The search passes over it without failing.
    CObject::statics.s_kindTables->elements()[1] = row;
    // Param subkind 1 picks row 1 of the kind table as the group searched.
    CObject* o = object(1, ObjectType::kActor, {{CObject::PARAM_SUBKIND, 1}}, 50, 100, 100);
    CObject::statics.s_inputDirection = kDirRight;
    // With input right, only b (type 8, at x 200) lies in the faced direction. a (type 7, at x 20)
    // is found only once input turns left.
    EXPECT_TRUE(CObject::getNextFrameIndex(o, ObjectType(8)));
    EXPECT_FALSE(CObject::getNextFrameIndex(o, ObjectType(7)));
    CObject::statics.s_inputDirection = kDirLeft;
    EXPECT_TRUE(CObject::getNextFrameIndex(o, ObjectType(7)));
    EXPECT_FALSE(CObject::getNextFrameIndex(object(4, ObjectType::kActor, {{CObject::PARAM_SUBKIND, 0}}),
                                            ObjectType(7)));  // an empty row
}

TEST_F(WorldQueriesTest, RectangleSearchesGoByTheCellBoxAndTouchingCounts) {
    // Footprint 0 gives 64 x 32 pixels and footprint 1 gives 96 x 96.
    footprints({{2, 1}, {3, 3}});
    CObject* wide = boxed(1, 0, 100, 100);  // 100-164 x 100-132
    CObject* big = boxed(2, 1, 300, 100);   // 300-396 x 100-196
    // `none` (collision kind 0) and `skipped` (param 22 = 99) share wide's place and come before
    // it in the list. The cases still find `wide`, so both are passed over.
    CObject* none = boxed(3, 1, 100, 100, {{21, 0}});
    CObject* skipped = boxed(4, 1, 100, 100, {{22, 99}});
    ObjectArray* l = list({none, skipped, wide, big});
    struct Case {
        int32_t x, y, w, h;
        CObject* overlapping;
        CObject* containing;
    };
    // Edges count on both sides. A rectangle at 90 with width 10 ends at 100, touching the box, so
    // it overlaps. At 89 it ends at 99 and misses. Containing needs the whole rectangle inside, so
    // 64 x 32 at the corner fits but 65 does not.
    const Case cases[] = {
        {110, 110, 10, 10, wide, wide},
        {90, 90, 10, 10, wide, nullptr},     // touches the top-left corner
        {89, 100, 10, 10, nullptr, nullptr},
        {164, 132, 5, 5, wide, nullptr},     // touches the bottom-right corner
        {165, 100, 5, 5, nullptr, nullptr},
        {100, 100, 64, 32, wide, wide},      // exactly the box
        {100, 100, 65, 32, wide, nullptr},
        {150, 120, 200, 10, wide, nullptr},  // meets both: the first
        {320, 120, 76, 76, big, big},
        {600, 600, 5, 5, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << c.w << "x" << c.h);
        // A count of 4 scans the whole list. A count of 3 would stop before `big`.
        EXPECT_EQ(Game::findObjectOverlappingRect(c.x, c.y, c.w, c.h, l, 4), c.overlapping);
        EXPECT_EQ(Game::findObjectContainingRect(c.x, c.y, c.w, c.h, l, 4), c.containing);
    }
    // The count bounds the scan; the frame list is searched up to its count.
    EXPECT_EQ(Game::findObjectOverlappingRect(320, 120, 5, 5, l, 3), nullptr);
    // The frame search takes its list and count from the flow statics, not from arguments.
    Game::flowStatics.s_frameObjects = list({wide, big});
    // With count 1 only `wide` is scanned, so a rectangle inside `big` finds nothing until the
    // count is 2.
    Game::flowStatics.s_frameObjectCount = 1;
    EXPECT_EQ(Game::findFrameObjectOverlappingRect(110, 110, 1, 1), wide);
    EXPECT_EQ(Game::findFrameObjectOverlappingRect(320, 120, 5, 5), nullptr);
    Game::flowStatics.s_frameObjectCount = 2;
    EXPECT_EQ(Game::findFrameObjectOverlappingRect(320, 120, 5, 5), big);
}

TEST_F(WorldQueriesTest, ThePointSearchReadsTheCellsAndCarriesTheLastOneOver) {
    // Four objects over the same 2 x 1 area at (0, 0); flag grid 0 has cell words 0x40 (left) and
    // 0x01 (right).
    footprints({{2, 1}});
    // One flag grid of two columns with one row each. Cell (0, 0) is 0x40 and covers x 0-31, where
    // x 10 lands. Cell (1, 0) is 0x01 and covers x 32-63, where x 40 lands. x 64 is outside.
    ObjectArray* flags = om()->newObjectArray(kClass_ShortArray, 2);
    flags->elements()[0] = shorts({0x40});
    flags->elements()[1] = shorts({0x01});
    // Flag grid 0 is the one these objects read, since all four use footprint 0.
    Game::grids.s_layerGrids = rows({flags});
    CObject* plain = boxed(1, 0, 0, 0);                  // mask 0
    CObject* wants40 = boxed(2, 0, 0, 0, {{31, 0x40}});
    // Param 31 is the mask compared with the cell word read for the object.
    CObject* wants1 = boxed(3, 0, 0, 0, {{31, 0x01}});   // passed over until a cell without bit 1 is read
    CObject* off = boxed(4, 0, 0, 0, {{21, 0}, {31, 0x41}});
    struct Case {
        const char* what;
        std::vector<CObject*> objects;
        int32_t x;
        bool maskOnly, stopAtFirst;
        CObject* found;
    };
    // The cell value read for one object carries over to the next, so order matters. With
    // maskOnly, [wants40, plain] finds wants40, but [plain, wants40] finds nothing. Without
    // maskOnly the last holder is returned, or the first with stopAtFirst.
    const Case cases[] = {
        {"a masked cell ends the scan", {wants40, plain}, 10, true, false, wants40},
        {"without maskOnly the last holder (0x40 read: bit 1 is tested)", {plain, wants1}, 10, false, false,
         wants1},
        {"...or the first with stopAtFirst", {plain, wants40}, 10, false, true, plain},
        {"maskOnly: nothing without a mask hit", {plain}, 10, true, false, nullptr},
        {"the start value 1 passes a mask of bit 1 over", {wants1}, 40, true, false, nullptr},
        {"a read 0x01 carries over too", {plain, wants1}, 40, true, false, nullptr},
        {"a read 0x40 passes a mask of 0x40 over", {plain, wants40}, 10, true, false, nullptr},
        {"no collision kind: skipped", {off, wants40}, 10, true, false, wants40},
        {"outside every area", {plain, wants40}, 64, false, false, nullptr},
    };
    for (const Case& c : cases) {
        // Each case gets a list exactly as long as its objects, and the scan runs from 0 to that
        // length.
        ObjectArray* l = om()->newObjectArray(kClass_CObject, static_cast<int32_t>(c.objects.size()));
        for (std::size_t i = 0; i < c.objects.size(); ++i) l->elements()[i] = c.objects[i];
        EXPECT_EQ(Game::findObjectInRange(c.x, 5, l, 0, l->length, c.maskOnly, c.stopAtFirst), c.found) << c.what;
    }
    // The range bounds the scan, clipped to the list.
    ObjectArray* l = list({wants40, plain});
    // The range [1, 2) covers only `plain`. Without maskOnly it is returned.
    EXPECT_EQ(Game::findObjectInRange(10, 5, l, 1, 2, false, false), plain);
    // The end of 9 is clipped to the list's 2. With maskOnly, `plain` alone gives no hit.
    EXPECT_EQ(Game::findObjectInRange(10, 5, l, 1, 9, true, false), nullptr);
    // The start of -3 is clipped to 0, so range [0, 1) finds wants40.
    EXPECT_EQ(Game::findObjectInRange(10, 5, l, -3, 1, true, false), wants40);
    // A null list gives null rather than a scan.
    EXPECT_EQ(Game::findObjectInRange(10, 5, nullptr, 0, 4, false, false), nullptr);
}

TEST_F(WorldQueriesTest, HeldBoxProbesTestTheLeadingEdgeByDirection) {
    footprints({{2, 2}});
    // A 2 x 2 footprint gives a 64 x 64 box. The last pixel is 163 on both axes, so the box ends
    // before 164.
    CObject* held = boxed(1, 0, 100, 100);  // 100-163 x 100-163
    struct Case {
        int32_t direction, x, y;
        bool leaves;
    };
    // A 10 x 20 box: its edge in the direction (both corners without one) must lie in the area.
    const Case cases[] = {
        {kDirRight, 150, 140, false}, {kDirRight, 155, 140, true},  // x 164 is past
        {kDirRight, 90, 140, true},   {kDirLeft, 90, 140, true},
        {kDirLeft, 100, 144, false},  {kDirLeft, 100, 145, true},   // y 164
        {kDirUp, 154, 150, false},    {kDirUp, 154, 99, true},
        {kDirDown, 100, 144, false},  {kDirDown, 100, 90, false},   // only its bottom edge
        {kDirDown, 100, 145, true},   {0, 100, 100, false},
        {0, 100, 145, true},                {0, 154, 100, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CObject::probeLeavesBox(c.direction, held, c.x, c.y, 10, 20), c.leaves)
            << c.direction << " at " << c.x << "," << c.y;
    // Without a held object the probe always counts as leaving.
    EXPECT_TRUE(CObject::probeLeavesBox(kDirUp, nullptr, 100, 100, 10, 20));
}

TEST_F(WorldQueriesTest, PointTestsAgainstTheBoxAndNearThePosition) {
    footprints({{2, 1}});
    CObject* o = boxed(1, 0, 100, 100);
    struct Case {
        int32_t x, y;
        bool inBox;
    };
    // The box covers 100-163 x 100-131 inclusive. 164 and 132 are the first pixels outside.
    for (const Case& c : {Case{100, 100, true}, Case{163, 131, true}, Case{164, 110, false}, Case{110, 132, false},
                          Case{99, 110, false}}) {
        EXPECT_EQ(Game::isPointInObjectBox(c.x, c.y, o), c.inBox) << c.x << "," << c.y;
    }
    EXPECT_FALSE(Game::isPointInObjectBox(100, 100, nullptr));
    // Near: the rectangle reaches within 16 pixels of (100, 100) on both axes.
    EXPECT_TRUE(Game::isPointNearObject(o, 116, 116, 10, 10));
    EXPECT_FALSE(Game::isPointNearObject(o, 117, 100, 10, 10));
    EXPECT_TRUE(Game::isPointNearObject(o, 74, 74, 10, 10));
    EXPECT_FALSE(Game::isPointNearObject(o, 73, 100, 10, 10));
    EXPECT_FALSE(Game::isPointNearObject(o, 100, 73, 10, 10));
    // A null object is never near.
    EXPECT_FALSE(Game::isPointNearObject(nullptr, 100, 100, 10, 10));
}

TEST_F(WorldQueriesTest, ListsByNumberAndPathHighlights) {
    GameObjectStatics& g = Game::objects;
    g.s_type16Objects = list({object(1, ObjectType::kGaugePickup), object(2, ObjectType::kGaugePickup)});
    g.s_attachedObjects = list({object(2, ObjectType::kLinkedPart)});
    g.s_type5Objects = list({nullptr, object(2, ObjectType::kActor)});
    g.s_type15Objects = list({object(3, ObjectType::kDoor), object(2, ObjectType::kDoor)});
    ObjectArray* lists[] = {g.s_type16Objects, g.s_attachedObjects, g.s_type5Objects, g.s_type15Objects};
    // The index of the id-2 object in each list. In list 2 it is at index 1, after a null that the
    // search passes over.
    const int32_t at[] = {1, 0, 1, 1};
    // Numbers 0-3 pick the four object lists in the order of `lists`.
    for (int32_t n = 0; n < 4; ++n) {
        EXPECT_EQ(Game::findInList(2, n), lists[n]->elements()[at[n]]) << n;
        EXPECT_EQ(Game::findInList(9, n), nullptr) << n;
    }
    // For number 4 the id picks a range row. Id 1 reads row 1, whose first two values (4, 9)
    // become the indicator point, while the call still returns null.
    Game::tables.s_rangeEntries = rows({shorts({0, 0}), shorts({4, 9, 1})});
    EXPECT_EQ(Game::findInList(1, 4), nullptr);
    EXPECT_EQ(Game::interaction.s_indicatorPointX, 4);
    EXPECT_EQ(Game::interaction.s_indicatorPointY, 9);
    // Numbers outside 0-4 return null and leave the indicator at (4, 9).
    EXPECT_EQ(Game::findInList(2, 5), nullptr);
    EXPECT_EQ(Game::findInList(2, -1), nullptr);
    EXPECT_EQ(Game::interaction.s_indicatorPointX, 4);  // only list 4 highlights
}

TEST_F(WorldQueriesTest, RegionsHoldInstancesButNarrowOnesAtTheLeftAnswerNone) {
    // Each row is x, y, width, height. Region 1 covers x 0-299, y 100-199, and region 2 covers x
    // 300-499, y 0-199.
    Game::levelData.s_regions = rows({shorts({0, 0, 20, 100}), shorts({0, 100, 300, 100}), shorts({300, 0, 200, 200})});
    struct Case {
        int32_t x, y, region;
    };
    // (10, 10) lies inside region 0 yet answers -1. (100, 50) is beyond region 0's x 0-19 and
    // above region 1, so no region holds it.
    for (const Case& c : {Case{10, 10, -1},  // inside region 0, whose right edge is 20
                          Case{10, 150, 1}, Case{299, 199, 1}, Case{300, 150, 2}, Case{499, 0, 2},
                          Case{500, 0, -1}, Case{100, 50, -1}}) {
        // The search takes the object's sprite instance and uses its position.
        EXPECT_EQ(Game::findRegionAt(object(1, ObjectType::kActor, {}, 50, c.x, c.y)->m_sprite), c.region)
            << c.x << "," << c.y;
    }
    EXPECT_EQ(Game::findRegionAt(nullptr), -1);
}

TEST_F(WorldQueriesTest, PartnersAndGroupTriggers) {
    GameObjectStatics& g = Game::objects;
    g.s_scriptObjects = list({object(7, ObjectType::kTouchTrigger),
                              object(8, ObjectType::kAmbushSquad, {{4, 2}, {19, 1}}),
                              object(9, ObjectType::kAmbushSquad, {{4, 1}, {19, 1}})});
    // Param 5 holds a partner id. Linking replaces it with that id's index in the script objects:
    // 9 becomes 2. It becomes -1 when no script object has the id, as with 4. The null entry is
    // passed over.
    ObjectArray* l = list({object(1, ObjectType::kActor, {{5, 9}}), object(2, ObjectType::kActor, {{5, 4}}), nullptr});
    Game::linkObjectsToPartners(l);
    EXPECT_EQ(static_cast<CObject*>(l->elements()[0])->param(5), 2);
    EXPECT_EQ(static_cast<CObject*>(l->elements()[1])->param(5), -1);

    // Group 8: its counter (1 of 2) is not full yet. Group 9: full; its members by state.
    InteractionStatics& s = Game::interaction;
    // Member and count tables are indexed by group id, so 10 slots cover ids 8 and 9.
    s.s_groupMembers = om()->newObjectArray(kClass_ByteArray, 10);
    s.s_groupCounts = om()->newIntArray(10);
    ByteArray* members = om()->newByteArray(2);
    members->elements()[0] = 0;
    members->elements()[1] = 1;
    s.s_groupMembers->elements()[9] = members;
    s.s_groupMembers->elements()[8] = om()->newByteArray(0);
    s.s_groupCounts->elements()[9] = 2;
    // Group 8 has no members and its count stays 0, so it is not triggered.
    EXPECT_FALSE(Game::triggerObjectsById(8));
    struct Case {
        int32_t stateA, subA, stateB, subB;
        bool triggered;
    };
    // A member at state 7 substate 0, or state 5 substate 2, lets the group trigger. State 5
    // substate 1, or state 6, stops it.
    for (const Case& c : {Case{7, 0, 7, 0, true}, Case{7, 0, 5, 2, true}, Case{5, 1, 7, 0, false},
                          Case{7, 0, 6, 0, false}}) {
        g.s_type5Objects = list(
            {object(1, ObjectType::kActor, {{CObject::PARAM_STATE, c.stateA}, {CObject::PARAM_SUBSTATE, c.subA}}),
             object(2, ObjectType::kActor, {{CObject::PARAM_STATE, c.stateB}, {CObject::PARAM_SUBSTATE, c.subB}})});
        EXPECT_EQ(Game::triggerObjectsById(9), c.triggered) << c.stateA << "/" << c.subA << " " << c.stateB << "/"
                                                             << c.subB;
    }
    // Id 5 has no script object, and its slots are empty; the call returns true.
    EXPECT_TRUE(Game::triggerObjectsById(5));  // no counter, no members
}

TEST_F(WorldQueriesTest, ModeOffsetsAndFlags) {
    struct Case {
        int32_t mode, key, offset, flag;
    };
    // The offset adds 4 (10 gives 14) in mode 2, and for key 1 in mode 0. Mode 1 with key 0, and
    // key 2 in mode 0, keep 10. The flag is 0 only in mode 0 with key 0, and -1 in every other
    // case.
    for (const Case& c : {Case{0, 0, 10, 0}, Case{0, 1, 14, -1}, Case{2, 0, 14, -1}, Case{2, 1, 14, -1},
                          Case{1, 0, 10, -1}, Case{0, 2, 10, -1}}) {
        Game::stateStatics.s_playMode = c.mode;
        EXPECT_EQ(Game::getModeOffset(10, c.key), c.offset) << c.mode << " " << c.key;
        EXPECT_EQ(Game::getModeFlag(c.key), c.flag) << c.mode << " " << c.key;
    }
    Game::stateStatics.s_playMode = PlayMode::kTopView;
}

TEST_F(WorldQueriesTest, CountersGrowByTheAmountAtItsRatePerSecondUnlessAScriptHoldsTheObject) {
    HudStatics& h = Game::hudStatics;
    h.s_refillPending[1] = 3;
    // Pending grows by the amount's magnitude shifted left 14: 250 << 14 = 4096000 is added to the
    // 3 already there. The rate keeps the sign and divides by 1000: -4096000 / 1000 = -4096.
    Game::addToCounter(1, -250);
    EXPECT_EQ(h.s_refillPending[1], 3 + (250 << 14));
    EXPECT_EQ(h.s_refillRate[1], -4096);  // (-250 << 14) / 1000
    Game::addToCounter(2, 7);
    // 7 << 14 = 114688, and 114688 / 1000 truncates to 114.
    EXPECT_EQ(h.s_refillRate[2], 114);  // 114.688 truncated
    // Nothing is checked for counter 3. The call only has to return.
    Game::addToCounter(3, 7);           // no such counter
    // A script holding the selected object keeps the counters.
    Game::objects.s_selectedObject = object(9, ObjectType::kProp, {{11, 3}});
    Game::objects.s_selectedObjectFlag = 1;
    Game::addToCounter(0, 100);
    EXPECT_EQ(h.s_refillPending[0], 0);
    Game::objects.s_selectedObjectFlag = 0;
    Game::addToCounter(0, 100);
    EXPECT_EQ(h.s_refillPending[0], 100 << 14);
}

TEST_F(WorldQueriesTest, ObjectSoundsSetTheirEntryOnlyForRecordsOfKindOne) {
    Game::objects.s_slotRecords = om()->newObjectArray(kClass_IntArray, 3);
    // Slot record 2 is a 14-int array, and the sound writes its last element, index 13.
    Game::objects.s_slotRecords->elements()[2] = params(14);
    auto entry = [] { return static_cast<IntArray*>(Game::objects.s_slotRecords->elements()[2])->elements()[13]; };
    // Sound params: [0] is the record kind, [3] the slot (2), [4] the value written (77). Kind 2
    // leaves the entry at 0, and kind 1 writes 77.
    Game::startObjectSound(nullptr, nullptr, params(5, {{0, 2}, {3, 2}, {4, 77}}));
    EXPECT_EQ(entry(), 0);
    Game::startObjectSound(nullptr, nullptr, params(5, {{0, 1}, {3, 2}, {4, 77}}));
    EXPECT_EQ(entry(), 77);
}

TEST_F(WorldQueriesTest, RangeFactorsScaleTheSpeedOfThePathPointForKindsTwoAndThree) {
    Game::tables.s_rangeEntries = om()->newObjectArray(kClass_ShortArray, 2);
    for (int32_t i = 0; i < 2; ++i) Game::tables.s_rangeEntries->elements()[i] = om()->newShortArray(7);
    // Range row 1, element 4, is -12. Every other entry is left as allocated.
    static_cast<ShortArray*>(Game::tables.s_rangeEntries->elements()[1])->elements()[4] = -12;
    for (int32_t kind : {0, 1, 2, 3, 4}) {
        // Param 23 = 1 picks range row 1 and param 26 is the speed. For kinds 2 and 3 the factor
        // is -12 x 300 = -3600, and any other kind gives 0.
        CObject* o = object(1, ObjectType::kTileLayer, {{21, kind}, {23, 1}, {26, 300}});
        EXPECT_EQ(CObject::getRangeFactor(o), kind == 2 || kind == 3 ? -3600 : 0) << kind;
    }
}

}  // namespace
}  // namespace mrc::test
