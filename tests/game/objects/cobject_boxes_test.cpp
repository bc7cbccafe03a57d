/*
 * Exercises CObject's collision boxes, tile probes, placement beside the player, range motion,
 * attached parts, template flags and route points against a CellGridTest level. Sprite positions
 * are fixed point with 14 fraction bits, so one pixel is 16384 units and the helpers shift by 14
 * both ways. Level cells are 32 pixels square, which is how the comments' pixel ranges turn into
 * the column and row numbers the tests pass to levelWith. Each test sets the global tables and
 * CObject::statics it needs before calling the method under test, so the order inside a test
 * matters.
 */
#include <gtest/gtest.h>

#include "framework/core/directions.h"
#include "game/flow/cell_grid_statics.h"
#include "game/flow/game_table_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject_statics.h"
#include "game/world/level_data_statics.h"
#include "tests/game/cell_grid_fixture.h"

namespace mrc::test {
namespace {

// Kind 0: centred box 40 x 20 lifted 8, standing box 50 x 60. Kind 1: 20 x 20 both ways. Kind 2:
// as kind 0 with auxiliary record 0. The player's box is 40 x 60 with its feet at the position.
class ObjectBoxes : public CellGridTest {
protected:
    void SetUp() override {
        CellGridTest::SetUp();
        root(player);
        // Each kind is a list of key/value pairs: key 12 picks the auxiliary record (-1 for none),
        // 30 is the lift, 31 and 32 are the centred box's size, and 33 and 34 are the standing
        // box's size.
        packedKinds({{{12, -1}, {30, -8}, {31, 40}, {32, 20}, {33, 50}, {34, 60}},
                     {{12, -1}, {30, 0}, {31, 20}, {32, 20}, {33, 20}, {34, 20}},
                     {{12, 0}, {30, -8}, {31, 40}, {32, 20}, {33, 50}, {34, 60}}});
        // The player is placed only after the kinds are installed, at (160, 160), which the
        // placement tests below measure their slots from.
        player = placePlayer(160, 160);
    }
    // Whole pixels are shifted into the fixed-point fields, so any fraction the sprite had is
    // dropped; px and py shift back down and discard the fraction.
    static void at(CObject* o, int32_t x, int32_t y) {
        o->m_sprite->x = x << 14;
        o->m_sprite->y = y << 14;
    }
    static int32_t px(CObject* o) { return o->m_sprite->x >> 14; }
    static int32_t py(CObject* o) { return o->m_sprite->y >> 14; }

    CObject* player = nullptr;
};

// An object at (200, 100) gives the centred box left 200 - 20 = 180 and top 100 - 8 - 10 = 82,
// while the standing box has its feet on the position: left 200 - 25 = 175 and top 100 - 60 = 40.
TEST_F(ObjectBoxes, BoxesByKindAndTheirMasks) {
    CObject* centred = object(2, ObjectType::kActor, {}, 50, 200, 100);
    CObject* standing = object(3, ObjectType::kActor, {{ActorField::kMoveMode, 1}}, 50, 200, 100);
    const CObject::Box a = centred->box(), b = standing->box();
    EXPECT_EQ(std::vector<int32_t>({a.left, a.top, a.width, a.height, a.mask}),
              std::vector<int32_t>({180, 82, 40, 20, 0x26FA}));
    EXPECT_EQ(std::vector<int32_t>({b.left, b.top, b.width, b.height, b.mask}),
              std::vector<int32_t>({175, 40, 50, 60, 0x069A}));

    struct Case {
        char cell;
        bool standingBox;
        int32_t exclude;
        bool blocked;
    };
    // The centred box covers columns 5-6, rows 2-3; the cell is (6, 3).
    const Case cases[] = {
        {'S', false, 0, true},       {'S', false, -8289, true},   // 0x20 is in 0x2060
        {'2', false, 0, true},       {'2', false, -8289, false},  // the mask without the argument's bits
        {'S', true, 0, false},       {'2', true, 0, true},
        {'2', true, -8289, false},   {'M', true, 16, false},      {'M', true, 0, true},
    };
    for (const Case& c : cases) {
        // Each case loads a fresh level whose only set cell is (6, 3), so no cell from an earlier
        // case is left behind.
        useLevel(levelWith({{6, 3}}, c.cell));
        EXPECT_EQ((c.standingBox ? standing : centred)->hitTestRect(c.exclude), c.blocked)
            << c.cell << " standing " << c.standingBox << " exclude " << c.exclude;
    }
}

TEST_F(ObjectBoxes, TileProbesFindTheDiagonalCell) {
    CObject* o = object(2, ObjectType::kActor, {}, 50, 100, 100);
    // With an empty level nothing is found; the two levels that follow show that only the diagonal
    // cell is reported, not one farther along x.
    EXPECT_FALSE(o->probeTiles());
    useLevel(levelWith({{2, 4}}, 'M'));  // (68, 132): x - 32, y + 32
    EXPECT_TRUE(o->probeTiles());
    useLevel(levelWith({{6, 3}}, 'M'));  // x + 64: out of reach
    EXPECT_FALSE(o->probeTiles());
}

TEST_F(ObjectBoxes, PlayerBoxAgainstTheCellsOfABox) {
    // The player's box spans x - 20 to x + 20 and y - 60 to y, and the cases show that touching
    // edges count: at x 140 its right edge lands on 160 and meets, while at 139 it stops at 159
    // and misses; at x 244 its left edge is on 224.
    CObject* o = object(2, ObjectType::kActor, {}, 50, 200, 100);  // centred cells: x 160-224, y 64-128
    struct Case {
        int32_t x, y;
        bool meets;
    };
    // The y cases follow the same rule: at y 64 the player's feet touch the top row, and at 188
    // its top 188 - 60 = 128 touches the bottom edge.
    for (const Case& c : {Case{140, 124, true}, Case{139, 124, false}, Case{244, 124, true}, Case{245, 124, false},
                          Case{200, 64, true}, Case{200, 63, false}, Case{200, 188, true}, Case{200, 189, false}}) {
        at(player, c.x, c.y);
        EXPECT_EQ(o->hitTestRectB(player), c.meets) << c.x << ", " << c.y;
    }
    // The standing box's cells: x 160-256, y 32-128; the player box placed at this object.
    CObject* self = object(4, ObjectType::kActor, {}, 50, 0, 0);
    for (const Case& c : {Case{140, 124, true}, Case{139, 124, false}, Case{276, 124, true}, Case{277, 124, false},
                          Case{200, 32, true}, Case{200, 31, false}}) {
        at(self, c.x, c.y);
        EXPECT_EQ(self->playerBoxTouchesCells(o), c.meets) << c.x << ", " << c.y;
    }
}

TEST_F(ObjectBoxes, RangeTestsSampleTheSpanAgainstTheCells) {
    CObject* o = object(2, ObjectType::kActor, {}, 50, 200, 100);  // x 160-256, y 32-128
    CObject* self = object(3, ObjectType::kActor);
    struct Case {
        int32_t x0, x1, y;
        bool inside;
    };
    // The cases show that a zero-length span is never inside, not even at x 170 within the cells;
    // 100-164 is inside but 100-163 is not; y counts from 32 up to but not including 128; and a
    // reversed span (300 to 100) gives false.
    for (const Case& c : {Case{100, 100, 50, false}, Case{170, 170, 50, false}, Case{100, 163, 50, false},
                          Case{100, 164, 50, true}, Case{100, 164, 128, false}, Case{100, 164, 32, true},
                          Case{100, 164, 31, false}, Case{256, 400, 50, false}, Case{255, 256, 50, true},
                          Case{300, 100, 50, false}})
        EXPECT_EQ(self->scriptRangeTest(c.x0, c.x1, c.y, o), c.inside) << c.x0 << "-" << c.x1 << " at " << c.y;
}

TEST_F(ObjectBoxes, PlatformsOnScreenIncludeTheViewEdges) {
    struct Case {
        ObjectType type;
        int32_t mode, x, y;
        bool onScreen;
    };
    // With the camera at 0, emitters in mode 1 count from x -10 to 810 and up to y 490, each bound
    // inclusive; mode 2 and a hook are never reported, whatever the position.
    const Case cases[] = {
        {ObjectType::kEmitter, 1, 805, 100, true},  {ObjectType::kEmitter, 1, 810, 100, true},
        {ObjectType::kEmitter, 1, 811, 100, false}, {ObjectType::kEmitter, 1, -10, 100, true},
        {ObjectType::kEmitter, 1, -11, 100, false}, {ObjectType::kEmitter, 1, 100, 490, true},
        {ObjectType::kEmitter, 1, 100, 491, false}, {ObjectType::kEmitter, 2, 100, 100, false},
        {ObjectType::kHook, 1, 100, 100, false},
    };
    for (const Case& c : cases) {
        CObject* o = object(2, c.type, {{1, 10}, {2, 10}, {CObject::PARAM_MODE, c.mode}}, 50, c.x, c.y);
        EXPECT_EQ(o->isPlatformOnScreen(), c.onScreen) << c.type << " mode " << c.mode << " at " << c.x << ", " << c.y;
    }
    // Moving the camera 1000 pixels makes the same x 805 fall outside, so the bounds are taken
    // relative to the camera.
    Game::mathStatics.s_cameraX = 1000 << 14;
    EXPECT_FALSE(object(2, ObjectType::kEmitter, {{1, 10}, {2, 10}, {CObject::PARAM_MODE, 1}}, 50, 805, 100)
                     ->isPlatformOnScreen());
}

TEST_F(ObjectBoxes, PlacingBesideThePlayer) {
    // The other's slot is 72 x 52 from y 126; left slot x 68-139 (columns 2-4), right slot x
    // 180-251 (columns 5-7), rows 3-5.
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> blocked;
        int32_t input;
        bool possible;
        int32_t playerFacing, otherFacing, otherX;
    };
    // With no input the left slot is preferred, and pushing right prefers the right one; a blocked
    // slot sends the other to the free one, and with both blocked the call fails and the other
    // keeps its facing (up) and x 300.
    const Case cases[] = {
        {"both free: left", {}, 0, true, kDirLeft, kDirRight, 104},
        {"pushing right: right", {}, kDirRight, true, kDirRight, kDirLeft, 216},
        {"left blocked: right", {{3, 4}}, 0, true, kDirRight, kDirLeft, 216},
        {"right blocked: left", {{6, 4}}, kDirRight, true, kDirLeft, kDirRight, 104},
        {"both blocked", {{3, 4}, {6, 4}}, 0, false, 0, kDirUp, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        useLevel(levelWith(c.blocked));
        // The other starts at (300, 40), so its centred box is 280-319 by 22-41, the same
        // rectangle the grid flags are set over below.
        CObject* other = object(5, ObjectType::kActor, {{44, -1}, {CObject::PARAM_FACING, kDirUp}}, 50, 300, 40);
        // The 123 fraction on the player's y lets the check after a successful move show that the
        // other receives only the whole-pixel part.
        player->m_sprite->y = (160 << 14) + 123;
        CObject::statics.s_inputDirection = c.input;
        CObject::statics.s_moveDirection = 0;
        CObject::statics.s_stepIndex = 3;
        // Its footprint (280..319 x 22..41) stays while only asked, and is lifted by the move.
        Game::setGridFlagsInRect(280, 22, 40, 20, 0x10, 0);
        const std::vector<std::pair<int32_t, int32_t>> footprint = {{8, 0}, {8, 1}, {9, 0}, {9, 1}};
        EXPECT_EQ(player->placeOtherBeside(other, true), c.possible);
        EXPECT_EQ(cellsWith(Game::grids.s_levelGrid, 0x10), footprint);
        EXPECT_EQ(px(other), 300);

        // The clear happens in every case, including when both slots are blocked and the other
        // stays put, so the call returns true even though nothing moved.
        EXPECT_TRUE(player->placeOtherBeside(other, false));  // true even when nothing moved
        EXPECT_TRUE(cellsWith(Game::grids.s_levelGrid, 0x10).empty());
        EXPECT_EQ(other->param(CObject::PARAM_FACING), c.otherFacing);
        EXPECT_EQ(px(other), c.otherX);
        // On failure the player's step and input state are left exactly as set above; on success
        // the direction and move statics take the player's new facing, the step index restarts at
        // 0 and the anchor is the player's exact position.
        if (!c.possible) {
            EXPECT_EQ(other->m_sprite->y, 40 << 14);
            EXPECT_EQ(CObject::statics.s_stepIndex, 3);
            EXPECT_EQ(CObject::statics.s_inputDirection, c.input);
            continue;
        }
        EXPECT_EQ(other->m_sprite->y, 160 << 14);  // the player's y without its fraction
        EXPECT_EQ(CObject::statics.s_inputDirection, c.playerFacing);
        EXPECT_EQ(CObject::statics.s_moveDirection, c.playerFacing);
        EXPECT_EQ(CObject::statics.s_stepIndex, 0);
        EXPECT_EQ(CObject::statics.s_anchorX, player->m_sprite->x);
        EXPECT_EQ(CObject::statics.s_anchorY, player->m_sprite->y);
    }
}

TEST_F(ObjectBoxes, LowValuesAskWhetherTheObjectCanBePlacedBeside) {
    struct Case {
        int32_t value, rule, full, state;
        bool below;
    };
    // With full 10, rule 1 accepts 4 but not 5 and rule 2 accepts 9 but not 10; rule 0 and a value
    // of 0 give false, and so do states 5, 6, 11 and 14, while states 0 and 7 allow the answer.
    const Case cases[] = {
        {4, 1, 10, 0, true},  {5, 1, 10, 0, false}, {9, 2, 10, 0, true},  {10, 2, 10, 0, false},
        {1, 0, 10, 0, false}, {0, 1, 10, 0, false}, {4, 1, 10, 5, false}, {4, 1, 10, 6, false},
        {4, 1, 10, 11, false}, {4, 1, 10, 14, false}, {4, 1, 10, 7, true},
    };
    for (const Case& c : cases) {
        CObject* o =
            object(2, ObjectType::kActor, {{37, c.value}, {38, c.rule}, {32, c.full}, {CObject::PARAM_STATE, c.state}});
        EXPECT_EQ(o->isBelowThreshold(), c.below) << c.value << " rule " << c.rule << " state " << c.state;
    }
    // An auxiliary record with entry 11 = 2: the answer is whether a slot beside the player is free.
    Game::levelData.s_promptHeaders = om()->newObjectArray(kClass_ShortArray, 1);
    ShortArray* aux = om()->newShortArray(12);
    aux->elements()[11] = 2;
    Game::levelData.s_promptHeaders->elements()[0] = aux;
    CObject* held = object(2, ObjectType::kActor, {{CObject::PARAM_KIND, 2}, {37, 4}, {38, 1}, {32, 10}}, 50, 300, 40);
    EXPECT_TRUE(held->isBelowThreshold());
    // Blocking both slots makes the answer false, and px staying at 300 shows the question never
    // moves the object.
    useLevel(levelWith({{3, 4}, {6, 4}}));
    EXPECT_FALSE(held->isBelowThreshold());
    EXPECT_EQ(px(held), 300);
    // Once entry 11 is no longer 2, the value rule answers again, and 4 under rule 1 is true
    // despite the blocked slots.
    aux->elements()[11] = 1;
    EXPECT_TRUE(held->isBelowThreshold());
}

TEST_F(ObjectBoxes, SnappingToTheTileEdgeBesideThePlayer) {
    // Kind 1: 20 wide, standing. The player box's right edge R = 64 snaps to 64 + 10.
    CObject* o =
        object(2, ObjectType::kActor, {{CObject::PARAM_KIND, 1}, {ActorField::kMoveMode, 1}, {19, -3}}, 50, 50, 100);
    // The player's right edge is 44 + 20 = 64, so the snapped x is 64 plus half of kind 1's width
    // of 20, which is 74.
    at(player, 44, 160);
    EXPECT_TRUE(o->snapToTileEdge(kDirRight, 100 << 14, player));
    EXPECT_EQ(o->m_sprite->x, 74 << 14);
    // Param 19 keeps its magnitude but takes the sign of the direction: -3 becomes 3 when moving
    // right, and 2 becomes -2 when moving left.
    EXPECT_EQ(o->param(19), 3);
    // The step is limited; left: L = 100, target 10 + 96 - 20 = 86.
    at(o, 100, 100);
    at(player, 120, 160);
    o->setParam(19, 2);
    // The target 86 is 14 pixels away, but the limit of 5 << 14 stops the object at 100 - 5 = 95.
    EXPECT_TRUE(o->snapToTileEdge(kDirLeft, 5 << 14, player));
    EXPECT_EQ(o->m_sprite->x, 95 << 14);
    EXPECT_EQ(o->param(19), -2);
    // Blocked at the target: nothing moves.
    useLevel(levelWith({{2, 2}}));  // the box at x 86: 76-95, y 80-99
    at(o, 100, 100);
    // A false result leaves x at 100, and param 19 still reads -2.
    EXPECT_FALSE(o->snapToTileEdge(kDirLeft, 5 << 14, player));
    EXPECT_EQ(o->m_sprite->x, 100 << 14);
    EXPECT_EQ(o->param(19), -2);
}

TEST_F(ObjectBoxes, MovingBetweenRangeRecords) {
    Game::tables.s_rangeEntries = om()->newObjectArray(kClass_ShortArray, 2);
    ShortArray* own = om()->newShortArray(3);
    ShortArray* base = om()->newShortArray(3);
    // Only entries 0 and 2 of each record are set; the base distance 60 is the difference between
    // the first entries, 100 - 40.
    own->elements()[0] = 40;
    own->elements()[2] = 1;
    base->elements()[0] = 100;
    base->elements()[2] = -1;
    Game::tables.s_rangeEntries->elements()[0] = own;
    Game::tables.s_rangeEntries->elements()[1] = base;
    CObject* part = object(3, ObjectType::kDoor, {}, 50, 50, 0);
    // part is the single object in the type-15 list, and it is the object the moves below shift,
    // not o.
    Game::objects.s_type15Objects = list({part});
    Game::stateStatics.s_frameTime = 100;
    CObject* o = object(2, ObjectType::kDoor,
                        {{CObject::PARAM_MODE, 0}, {CObject::PARAM_FLAGS, 0}, {CObject::PARAM_FACING, 10}});
    EXPECT_EQ(o->getBaseType(), 1);
    EXPECT_EQ(o->getBaseDistance(), 60);

    // 10 x 100 ms << 14 / 1000: one pixel per call.
    EXPECT_FALSE(o->moveTowardsRangeBase(true, 1000));
    EXPECT_EQ(part->m_sprite->x, 51 << 14);
    part->m_sprite->x = (99 << 14) + 8192;  // half a pixel short: the step reaches the base
    EXPECT_TRUE(o->moveTowardsRangeBase(true, 1000));
    // The step from 99.5 would overshoot, yet x ends at exactly 100 << 14, so the result is
    // clamped to the base and the call reports arrival.
    EXPECT_EQ(part->m_sprite->x, 100 << 14);
    // false moves back towards the own record's 40, one pixel per call, and returns true only on
    // reaching it.
    EXPECT_FALSE(o->moveTowardsRangeBase(false, 1000));
    EXPECT_EQ(part->m_sprite->x, 99 << 14);
    part->m_sprite->x = 41 << 14;
    EXPECT_TRUE(o->moveTowardsRangeBase(false, 1000));
    EXPECT_EQ(part->m_sprite->x, 40 << 14);
}

TEST_F(ObjectBoxes, AttachedPartsFollowOrHide) {
    CObject* target = object(3, ObjectType::kLinkedPart, {}, 50, 10, 10);
    CObject* linked = object(4, ObjectType::kMeter, {}, 50, 20, 20);
    Game::objects.s_attachedObjects = list({target, linked});
    CObject* o = object(2, ObjectType::kActor, {{23, 0}, {CObject::PARAM_ATTACHED, 1}}, 50, 300, 200);

    // The linked object receives the x and y exactly as passed, with no shift, along with param 8;
    // its anim and time become -1 and its frame is the first argument.
    o->placeLinkedFrame(3, 1000, 2000, 9);
    EXPECT_EQ(std::vector<int32_t>({linked->m_sprite->x, linked->m_sprite->y, linked->param(8), linked->m_sprite->anim,
                                    linked->m_sprite->time, linked->m_sprite->aframe}),
              std::vector<int32_t>({1000, 2000, 9, -1, -1, 3}));

    o->resetLinkedTarget();
    // -1638400 is -100 << 14, so the target is moved to -100 pixels on both axes.
    EXPECT_EQ(target->m_sprite->x, -1638400);
    EXPECT_EQ(target->m_sprite->y, -1638400);

    for (int32_t mode : {4, 5, 7}) {
        CObject::statics.s_interactionMode = mode;
        // Zeroing x before each call shows that resetLinkedPosition itself writes the position in
        // modes 4, 5 and 7.
        linked->m_sprite->x = 0;
        o->resetLinkedPosition();
        EXPECT_EQ(px(linked), 300) << mode;
        EXPECT_EQ(py(linked), 200) << mode;
        EXPECT_EQ(linked->m_sprite->time, -1) << mode;
    }
    // Mode 3 hides the linked object instead of moving it onto o.
    CObject::statics.s_interactionMode = 3;
    o->resetLinkedPosition();
    EXPECT_EQ(linked->m_sprite->x, CObject::kHiddenPosition);
    EXPECT_EQ(linked->m_sprite->y, CObject::kHiddenPosition);
}

TEST_F(ObjectBoxes, FlagsFromTheRecordsTemplate) {
    Game::objects.s_templates = list({object(5, ObjectType::kBoss, {{8, 0}}), object(6, ObjectType::kBoss, {{8, 5}})});
    struct Case {
        int32_t record, fallback, value, flag;
    };
    // A value of 0 or more is returned as it stands; a negative value falls back to the default
    // when there is no record, and otherwise to the record's template: param 8 of 0 gives 1, and 5
    // gives 0.
    const Case cases[] = {
        {-1, 7, 3, 3}, {-1, 7, -1, 7}, {0, 7, -1, 1}, {1, 7, -1, 0}, {1, 7, 0, 0}, {0, 7, 5, 5},
    };
    for (const Case& c : cases) {
        CObject* o = object(2, ObjectType::kSpikes, {{CObject::PARAM_RECORD, c.record}});
        EXPECT_EQ(o->getFlagOrDefault(c.fallback, c.value), c.flag) << c.record << " " << c.value;
        o->setParam18(c.fallback, c.value);
        EXPECT_EQ(o->param(18), c.flag);
        if (c.value < 0) {
            // checkUnlocked takes no value, and it is checked only where value is negative because
            // its result matches that path.
            EXPECT_EQ(o->checkUnlocked(c.fallback), c.flag);
        }
    }
}

TEST_F(ObjectBoxes, RoutesWrapAndAimAtTheirPoints) {
    Game::grids.s_routeX = om()->newByteArray(50);
    Game::grids.s_routeY = om()->newByteArray(50);
    Game::grids.s_routePoint = om()->newByteArray(2);
    Game::objects.s_routeLength = om()->newByteArray(2);
    // Points are stored in cell units in slots 25 to 27, route 1's part of the tables, and are
    // read back as cell centres: 1 * 32 + 16 = 48, 2 * 32 + 16 = 80 and 3 * 32 + 16 = 112.
    const std::pair<int8_t, int8_t> points[] = {{1, 1}, {2, 1}, {2, 3}};
    for (int i = 0; i < 3; ++i) {
        Game::grids.s_routeX->elements()[25 + i] = points[i].first;
        Game::grids.s_routeY->elements()[25 + i] = points[i].second;
    }
    Game::objects.s_routeLength->elements()[1] = 3;

    EXPECT_EQ(Game::getPathPointX(1), 48);
    EXPECT_EQ(Game::getPathPointY(1), 48);
    EXPECT_FALSE(Game::advancePathPoint(1));
    EXPECT_EQ(Game::getPathPointX(1), 80);
    EXPECT_FALSE(Game::advancePathPoint(1));
    EXPECT_EQ(Game::getPathPointY(1), 112);
    // Advancing past the third point wraps the index back to 0 and returns true; the earlier
    // advances return false.
    EXPECT_TRUE(Game::advancePathPoint(1));
    EXPECT_EQ(Game::grids.s_routePoint->elements()[1], 0);

    struct Case {
        int32_t x, y, ahead, direction;
    };
    // After the wrap the current point is (48, 48); ahead counts points beyond the current one and
    // stops at the last point, (80, 112), so ahead 9 aims there.
    const Case cases[] = {
        {48, 48, 0, 0},                                  // on the point
        {0, 0, 0, kDirDown | kDirRight},
        {100, 100, 0, kDirUp | kDirLeft},
        {48, 0, 0, kDirDown},
        {0, 48, 0, kDirRight},
        {80, 48, 1, 0},
        {80, 112, 9, 0},                                 // past the end: the last point
        {80, 0, 9, kDirDown},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Game::directionToPathPoint(c.x, c.y, 1, c.ahead), c.direction) << c.x << ", " << c.y << " +" << c.ahead;
}

// An empty route has no point: neither the point before its table (route 0) nor the previous
// route's last one. Its follower is given no point and no direction, and keeps its own.
TEST_F(ObjectBoxes, AnEmptyRouteYieldsNoPoint) {
    Game::grids.s_routeX = om()->newByteArray(50);
    Game::grids.s_routeY = om()->newByteArray(50);
    Game::grids.s_routePoint = om()->newByteArray(2);
    Game::objects.s_routeLength = om()->newByteArray(2);
    // Slot 24 is the last of route 0's 25 slots, directly before route 1's first, so reading it
    // for route 1 would return 5.
    Game::grids.s_routeX->elements()[24] = 5;  // route 0's last place, a point route 1 must not take
    Game::grids.s_routeY->elements()[24] = 5;
    // No length is written for either route, and the test expects both to report kNoPathPoint and
    // direction 0, even when asked to look two points ahead.
    for (int32_t route : {0, 1}) {
        EXPECT_EQ(Game::getPathPointX(route), Game::kNoPathPoint) << route;
        EXPECT_EQ(Game::getPathPointY(route), Game::kNoPathPoint) << route;
        EXPECT_EQ(Game::directionToPathPoint(0, 0, route, 0), 0) << route;
        EXPECT_EQ(Game::directionToPathPoint(400, 400, route, 2), 0) << route;
    }
    EXPECT_EQ(app()->getPendingException(), nullptr) << "nothing was read outside the tables";
}

}  // namespace
}  // namespace mrc::test
