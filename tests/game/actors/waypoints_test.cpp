#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "framework/core/game_math.h"
#include "framework/sprite/sprite.h"
#include "framework/sprite/sprite_instance.h"
#include "game/flow/object_operation_statics.h"
#include "game/objects/path_finding.h"
#include "host/core/log_sinks.h"
#include "tests/game/actors/player_fixture.h"
#include "tests/game/cell_grid_fixture.h"

namespace mrc::test {
namespace {

using Ints = std::vector<int32_t>;

// Frames of 100 ms; angles read through a table whose entry a is a (so sin(a) = a up to 180).
// Slot row 0 uses slots 0 and 2, row 1 slots 1 and 2; the start point (100, 200), the alternate
// end point (300, 50) and the return point (40, 60).
class WaypointsTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        useDegreeAngleTable();
        ObjectArray* slotRows = om()->newObjectArray(kClass_IntArray, 2);
        slotRows->elements()[0] = intsOf({1, 0, 1});
        slotRows->elements()[1] = intsOf({0, 1, 1});
        CObject::statics.s_slotTriples = slotRows;
        CObject::SegmentStatics& s = CObject::segments;
        s = CObject::SegmentStatics{};
        s.s_segmentStart[0] = 100, s.s_segmentStart[1] = 200;
        s.s_segmentEnd[0] = 300, s.s_segmentEnd[1] = 50;
        s.s_slotReturn[0] = 40, s.s_slotReturn[1] = 60;
    }
    static IntArray* intsOf(std::initializer_list<int32_t> values) {
        IntArray* a = om()->newIntArray(static_cast<int32_t>(values.size()));
        int32_t i = 0;
        for (int32_t v : values) a->elements()[i++] = v;
        return a;
    }
    static Ints pixels(CObject* o) { return {o->m_sprite->x >> 14, o->m_sprite->y >> 14}; }
    // The emitter table of `entries` entries, the first in use.
    static void emitterTable(int32_t entries) {
        Game::objects.s_slotRecords = om()->newObjectArray(kClass_IntArray, entries);
        Game::objects.s_slotOwners = om()->newObjectArray(kClass_CObject, entries);
        IntArray* used = om()->newIntArray(14);
        used->elements()[4] = 1;
        Game::objects.s_slotRecords->elements()[0] = used;
    }
    static IntArray* emitter(int32_t i) { return static_cast<IntArray*>(Game::objects.s_slotRecords->elements()[i]); }
};

TEST_F(WaypointsTest, TheSlotIsTheFirstUsedOneAndAMoverWithoutOneLeavesItsTable) {
    struct Case {
        ObjectType type;
        int32_t row, first;
        int32_t slot;  // -1: none left
    };
    const Case cases[] = {
        {ObjectType::kSlotFlyer, 0, 0, 0},
        {ObjectType::kSlotFlyer, 0, 1, 2},
        {ObjectType::kActor, 0, 0, 0},
        {ObjectType::kCirclingFlyer, 1, 0, 1},
        {ObjectType::kCirclingFlyer, 0, 1, 2},
        {ObjectType::kSlotFlyer, 0, 3, -1},
        {ObjectType::kActor, 1, 3, -1},
        {ObjectType::kSlotFlyer, 7, 0, -1},  // a row outside the table has no slot
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(typeCode(c.type)) + " row " + std::to_string(c.row) + " from " +
                     std::to_string(c.first));
        CObject::segments.s_segmentIndex = c.row;
        using S = SlotFlyerField;
        CObject* o =
            object(2, c.type, {{S::kFlying, 1}, {S::kSlot, 9}, {S::kEffect, 4}, {CirclingFlyerField::kSlot, 9}});
        CObject::updateSlots(o, c.first);
        const int32_t slotParam = c.type == ObjectType::kCirclingFlyer ? CirclingFlyerField::kSlot : S::kSlot;
        EXPECT_EQ(o->param(slotParam), c.slot < 0 ? 9 : c.slot);
        EXPECT_EQ(Ints({o->param(S::kFlying), o->param(S::kEffect)}), c.slot < 0 ? Ints({2, -1}) : Ints({1, 4}))
            << "out of its table";
    }
    // A type-86 flyer with no slot left changes its AI mode instead: it stays in its table.
    using S = SlotFlyerField;
    CObject* flyer =
        object(3, ObjectType::kCirclingFlyer, {{S::kFlying, 1}, {S::kEffect, 4}, {CirclingFlyerField::kSlot, 9}});
    CObject::updateSlots(flyer, 3);
    EXPECT_EQ(Ints({flyer->param(S::kFlying), flyer->param(S::kEffect), flyer->param(CirclingFlyerField::kSlot)}),
              Ints({1, 4, 9}));
}

TEST_F(WaypointsTest, AnArcSweepsAHundredDegreesASecondAndEndsOnItsEndPoint) {
    // limit 30 degrees, radius 70 shrinking by 30 % over the sweep, around (100, 200).
    constexpr int32_t kLimit = 30 << 14;
    for (const int32_t sign : {1, -1}) {
        SCOPED_TRACE(sign);
        CObject* o =
            object(2, ObjectType::kSlotFlyer, {{SlotFlyerField::kSlot, 0}, {SlotFlyerField::kSweep, 0}}, 50, 0, 0);
        for (int32_t frame = 1; frame <= 3; ++frame) {
            CObject::moveBySpeed(o, kLimit, sign, 90 << 14, 70, 30, 100, 200);
            const int32_t sweep = sign * frame * 163840;  // 10 degrees a frame
            EXPECT_EQ(o->param(SlotFlyerField::kSweep), sweep) << frame;
            const int32_t percent = sweep * 100 / kLimit, angle = (sweep >> 14) + 90;
            const int32_t r = 70 - percent * 30 / 100;
            const auto table = [](int32_t a) {
                a %= 360;
                if (a < 0) a += 360;
                return a <= 180 ? a : 360 - a;
            };
            EXPECT_EQ(pixels(o), Ints({100 + (table(angle) * r >> 8), 200 + (table(90 - angle) * r >> 8)})) << frame;
        }
        // Past the limit: on the return point (selector 0), the next slot (row 0: 2), sweep again 0.
        CObject::moveBySpeed(o, kLimit, sign, 90 << 14, 70, 30, 100, 200);
        EXPECT_EQ(pixels(o), Ints({40, 60}));
        EXPECT_EQ(Ints({o->param(SlotFlyerField::kSlot), o->param(SlotFlyerField::kSweep)}), Ints({2, 0}));
    }
    // With the alternate end selected: on the alternate point; slot 3 does not exist, so the mover ends.
    using S = SlotFlyerField;
    CObject* o =
        object(3, ObjectType::kSlotFlyer, {{S::kFlying, 1}, {S::kSlot, 2}, {S::kSweep, kLimit}, {S::kEffect, 4}});
    CObject::moveBySpeed(o, kLimit, 1, 0, 70, 0, 100, 200);
    EXPECT_EQ(pixels(o), Ints({300, 50}));
    EXPECT_EQ(Ints({o->param(S::kFlying), o->param(S::kSweep), o->param(S::kEffect)}), Ints({2, 0, -1}));
}

TEST_F(WaypointsTest, AStraightRunKeepsMovingAnArrivedAxisUntilBothHaveArrived) {
    // From (100, 100) to (100, 150): x is there at once and creeps on; y goes 10 px a frame.
    using S = SlotFlyerField;
    CObject* o = object(2, ObjectType::kSlotFlyer, {{S::kSlot, 0}, {S::kArrived, 0}}, 50, 100, 100);
    constexpr int32_t vx = 1638, vy = 16384;
    CObject::moveStep(o, vx, vy, 100, 150);
    EXPECT_EQ(o->param(S::kArrived), 1) << "x arrived in the first frame";
    EXPECT_EQ(Ints({o->m_sprite->x, o->m_sprite->y}), Ints({(100 << 14) + 16380, 110 << 14}));
    for (int32_t frame = 2; frame <= 4; ++frame) CObject::moveStep(o, vx, vy, 100, 150);
    EXPECT_EQ(Ints({o->m_sprite->x, o->m_sprite->y}), Ints({(100 << 14) + 4 * 16380, 140 << 14}));
    EXPECT_EQ(o->param(S::kArrived), 1);
    CObject::moveStep(o, vx, vy, 100, 150);  // y arrives: exactly on the target, on to the next slot
    EXPECT_EQ(Ints({o->m_sprite->x, o->m_sprite->y}), Ints({100 << 14, 150 << 14}));
    EXPECT_EQ(Ints({o->param(S::kArrived), o->param(S::kSlot)}), Ints({0, 2}));
    // Other movers keep their arrival flags in 24.
    CObject* other = object(3, ObjectType::kActor, {{CirclingFlyerField::kArrived, 0}}, 50, 0, 0);
    CObject::moveStep(other, 16384, 0, 50, 0);
    EXPECT_EQ(other->param(CirclingFlyerField::kArrived), 2);
}

TEST_F(WaypointsTest, ResetsPutTheFlyerOnItsStartOrAimItHome) {
    emitterTable(3);
    CObject::segments.s_segmentIndex = 1;
    // Without its child (params[12] -1) the reset gives it a kind-11 emitter entry of its own.
    for (const int32_t child : {-1, 2}) {
        using S = SlotFlyerField;
        CObject* o =
            object(2, ObjectType::kSlotFlyer, {{S::kSlot, 7}, {S::kArrived, 3}, {S::kSweep, 5}, {S::kEffect, child}},
                   50, 0, 0);
        o->clearTimers();
        EXPECT_EQ(pixels(o), Ints({100, 200}));
        EXPECT_EQ(Ints({o->param(S::kSlot), o->param(S::kArrived), o->param(S::kSweep), o->param(S::kEffect)}),
                  Ints({1, 0, 0, child < 0 ? 1 : 2}));
        if (child < 0) {
            EXPECT_EQ(emitter(1)->elements()[5], 11);
            EXPECT_EQ(Game::objects.s_slotOwners->elements()[1], o);
        }
    }
    using S = SlotFlyerField;
    CObject* o = object(3, ObjectType::kSlotFlyer, {{S::kSlot, 7}, {S::kArrived, 3}}, 50, 70, 100);
    CObject::resetSlots(o);
    CObject* probe = object(4, ObjectType::kSlotFlyer, {}, 50, 70, 100);
    probe->moveTowards(40 << 14, 60 << 14, S::kSpeedX, S::kSpeedY, 0);
    EXPECT_EQ(Ints({o->param(S::kSpeedX), o->param(S::kSpeedY), o->param(S::kArrived), o->param(S::kSlot)}),
              Ints({probe->param(S::kSpeedX), probe->param(S::kSpeedY), 0, 1}));
    EXPECT_LT(o->param(S::kSpeedX), 0) << "toward the return point, up and left";
    EXPECT_EQ(pixels(o), Ints({70, 100})) << "aimed, not moved";
}

TEST_F(WaypointsTest, ATargetClearedRestartsTheFirstAnimationAndAFrameWidthIsMeasured) {
    formats::SpriteData data;  // frame 1: modules 0 (6 wide) at x 0 and 1 (4 wide) at x 10: 14 wide
    data.modules.push_back({formats::ModuleKind::Filled, 6, 2, 0, 0, 0xFF00FF00u, {}, {}});
    data.modules.push_back({formats::ModuleKind::Filled, 4, 2, 0, 0, 0xFF00FF00u, {}, {}});
    data.frames.push_back({{{0, 0, 0, 0}}, {}, {}});
    data.frames.push_back({{{0, 0, 0, 0}, {1, 10, 3, 0}}, {}, {}});
    data.animations = {{{0, 1}}, {{1, 1}, {0, 1}}};
    data.palettes = {{0xFF00FF00u}};
    CObject* o = shownObject(newSprite(data), 2, ObjectType::kParallaxStrip, 80, 90, {{4, 1}, {5, 3}});
    o->m_sprite->setAnim(1);
    o->m_sprite->aframe = 1;
    CObject::fitWidthToFrame(o);
    EXPECT_EQ(o->param(StripField::kWidth), 14 << 14);
    EXPECT_EQ(o->m_sprite->x, 0);
    CObject::clearTarget(o);
    EXPECT_EQ(Ints({o->param(CObject::PARAM_ANIM), o->m_sprite->anim, o->m_sprite->aframe}), Ints({0, 0, 0}));
}

class PathSegmentsTest : public WaypointsTest {
protected:
    void SetUp() override {
        WaypointsTest::SetUp();
        // Points (x, y, next, wait, speed factor, -, previous): 0 (0, 0) -> 1 (100, 0) -> 2 (100, 50).
        Game::tables.s_rangeEntries = rows({shorts({0, 0, 1, 0, 300, 0, -1}), shorts({100, 0, 2, 0, 100, 0, 0}),
                                            shorts({100, 50, -1, 0, 100, 0, 1})});
    }
};

TEST_F(PathSegmentsTest, AFollowerStepsTowardItsTargetAndTakesTheNextSegmentThere) {
    using F = SpikesField;
    CObject* o = object(2, ObjectType::kSpikes, {{F::kStartPoint, 0}, {F::kRoute, 2}, {F::kWaitTimer, -1}}, 50, 55, 66);
    CObject::applyPathSegment(o);  // on point 0, heading for point 1
    EXPECT_EQ(pixels(o), Ints({0, 0}));
    EXPECT_EQ(Ints({o->param(F::kRoute), o->param(F::kPoint), o->param(F::kNextPoint), o->param(F::kSpeedY)}),
              Ints({2, 0, 1, 0}));
    const int32_t step = o->param(F::kSpeedX) * 300 * 100 / 1000;  // about 30 px a frame
    CObject::followPathSegment(o);
    EXPECT_EQ(o->param(F::kArrived), 2) << "y is already there";
    EXPECT_EQ(o->m_sprite->x, step);
    for (int32_t frame = 2; frame <= 3; ++frame) CObject::followPathSegment(o);
    EXPECT_EQ(o->m_sprite->x, 3 * step);
    CObject::followPathSegment(o);  // x passes 100: on point 1 exactly, the next segment toward 2
    EXPECT_EQ(pixels(o), Ints({100, 0}));
    EXPECT_EQ(Ints({o->param(F::kPoint), o->param(F::kNextPoint), o->param(F::kArrived), o->param(F::kSpeedX)}),
              Ints({1, 2, 0, 0}));
    EXPECT_GT(o->param(F::kSpeedY), 16000);
    // Waiting (mode 4) steps at once; a stopped follower (mode 1) stays.
    o->setParam(F::kRoute, 4);
    o->setParam(F::kWaitTimer, Game::timerAlloc());
    CObject::followPathSegment(o);
    EXPECT_EQ(Ints({o->param(F::kRoute), o->param(F::kWaitTimer)}), Ints({2, -1}));
    o->setParam(F::kRoute, 1);
    CObject::followPathSegment(o);
    EXPECT_EQ(pixels(o), Ints({100, 0}));
}

TEST_F(PathSegmentsTest, MovementScriptsCentreTheirMoversOnTheStartPoint) {
    // Footprint 0: 2 x 1 cells (64 x 32 px) showing animation 1; kind sprite 1.
    ObjectArray* map = om()->newObjectArray(kClass_ShortArray, 2);
    map->elements()[0] = shorts({1});
    map->elements()[1] = shorts({0});
    CObject::statics.s_layerMaps = rows({map});
    formats::SpriteData data;
    data.modules.push_back({formats::ModuleKind::Filled, 2, 2, 0, 0, 0xFF00FF00u, {}, {}});
    data.frames.push_back({{{0, 0, 0, 0}}, {}, {}});
    data.animations = {{{0, 1}}, {{0, 1}}};
    data.palettes = {{0xFF00FF00u}};
    ASprite* kindSprite = newSprite(data);
    CObject::statics.s_layerGroupValues = om()->newObjectArray(kClass_ASprite, 2);
    CObject::statics.s_layerGroupValues->elements()[1] = kindSprite;
    // Its start point 0 (200, 100): its top-left (168, 84) lies in cell (5, 2).
    Game::tables.s_rangeEntries = rows({shorts({200, 100, 1, 0, 100, 0, -1}), shorts({400, 100, -1, 0, 100, 0, 0})});
    grid(10, 10);
    struct Case {
        int32_t start, kind, cell;
        int32_t mode, mask;
    };
    const Case cases[] = {
        {0, 0, 0, 1, 9978},   // held at its start (params[9] 0)
        {1, 0, 64, 2, 1690},  // moving, over a ledge cell
        {0, 51, 0, 1, 9978},  // a crumbling mover synchronised
        {1, 51, 64, 1, 1690},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + " kind " + std::to_string(c.kind));
        static_cast<ShortArray*>(Game::grids.s_levelGrid->elements()[5])->elements()[2] = static_cast<int16_t>(c.cell);
        using F = TileLayerField;
        CObject* mover = object(2, ObjectType::kTileLayer,
                                {{F::kAnimated, 1}, {F::kStartPoint, 0}, {F::kKeepsMoving, c.start}, {F::kKind, c.kind},
                                 {F::kGroup, 1}, {F::kMode, 3}, {F::kRestX, 5}, {F::kRestY, 6}});
        CObject* idle = object(3, ObjectType::kTileLayer, {{F::kStartPoint, -1}}, 50, 7, 8);
        Game::startMovementScripts(list({idle, mover}));
        EXPECT_EQ(Ints({mover->m_sprite->x, mover->m_sprite->y}), Ints({168 << 14, 84 << 14}));
        EXPECT_EQ(Ints({mover->param(F::kRestX), mover->param(F::kRestY), mover->param(F::kMode),
                        mover->param(F::kNextPoint), mover->param(F::kCellMask)}),
                  Ints({0, 0, c.mode, 1, c.mask}));
        EXPECT_EQ(mover->m_sprite->sprite, kindSprite);
        EXPECT_EQ(mover->m_sprite->anim, 1);
        EXPECT_EQ(pixels(idle), Ints({7, 8})) << "no start point: left alone";
    }
    // A mover whose record stops short of the parameters a moving one keeps stays where it is
    // placed, traced, instead of writing past its record.
    host::LogCapture log;
    CObject* shortRecord = object(4, ObjectType::kTileLayer, {{TileLayerField::kStartPoint, 0}}, 24, 7, 8);
    Game::startMovementScripts(list({shortRecord}));
    EXPECT_EQ(pixels(shortRecord), Ints({7, 8}));
    EXPECT_EQ(app()->getPendingException(), nullptr);
    EXPECT_TRUE(log.contains("object 4 has 24 parameters, a mover keeps 32: it does not move"));
}

TEST_F(WaypointsTest, TheSequencerReleasesSevenObjects150MsApartThenTheEndPointsReact) {
    for (const int32_t count : {1, 3}) {
        SCOPED_TRACE(count);
        // Templates 0-6 the seven released objects, 7 the end point, 8 the start point.
        ObjectArray* table = om()->newObjectArray(kClass_CObject, 9);
        Game::objects.s_templates = table;
        for (int32_t i = 0; i < 9; ++i)
            table->elements()[i] = object(10 + i, ObjectType::kSlotFlyer, {{SlotFlyerField::kEffect, 0}}, 50, 0, 0);
        auto listed = [table](int32_t i) { return static_cast<CObject*>(table->elements()[i]); };
        listed(7)->m_sprite->anim = 15;
        using F = CirclingFlyerField;
        using S = SlotFlyerField;
        std::map<int32_t, int32_t> values = {{F::kRunStart, 7}, {F::kRunEnd, 8}, {F::kNotReplanning, count},
                                             {F::kLaunchTimer, Game::timerAlloc()}, {F::kLaunched, 0}};
        for (int32_t k = 0; k < 7; ++k) values[F::kFollowers + k] = 6 - k;  // released from template 6 down
        CObject* o = object(1, ObjectType::kCirclingFlyer, values);
        const int32_t timer = o->param(F::kLaunchTimer);
        Ints releasedAt;
        for (int32_t ms = 50; ms <= 1500; ms += 50) {
            step(50);
            const int32_t before = o->param(F::kLaunched);
            CObject::updateLaunchSequence(o);
            if (o->param(F::kLaunched) != before) releasedAt.push_back(ms);
        }
        EXPECT_EQ(releasedAt, Ints({150, 300, 450, 600, 750, 900, 1050}));
        for (int32_t i = 0; i < 7; ++i) {
            EXPECT_EQ(listed(i)->param(S::kFlying), 1) << i;
            EXPECT_EQ(pixels(listed(i)), Ints({100, 200})) << "on the start point";
        }
        EXPECT_EQ(o->param(F::kLaunchTimer), -1);
        EXPECT_FALSE(Game::isTimerSet(timer));
        EXPECT_EQ(Ints({listed(7)->param(RoostField::kMark), listed(7)->m_sprite->anim}),
                  count > 2 ? Ints({3, 17}) : Ints({2, 16}));
        // Once none of the seven is out any more, the start point reacts and the count restarts.
        for (int32_t i = 0; i < 7; ++i)
            if (i != 3) listed(i)->setParam(S::kFlying, 2);
        CObject::updateLaunchSequence(o);
        EXPECT_EQ(o->param(F::kLaunched), 7) << "one is still out";
        listed(3)->setParam(S::kFlying, 0);
        CObject::updateLaunchSequence(o);
        EXPECT_EQ(Ints({o->param(F::kLaunched), listed(8)->param(RoostField::kMark), listed(8)->m_sprite->anim}),
                  Ints({0, 4, 17}));
    }
}

}  // namespace
}  // namespace mrc::test

namespace mrc::test {
namespace {

class RouteFollowing : public CellGridTest {};

// Following a goal: without a route the object heads for the goal and asks for a route to a cell
// half of group 0's reach beyond or beside it (by the random generator); with a route it walks
// from point to point, stopping once in each point's cell, and lets the route go at its end.
TEST_F(RouteFollowing, AnObjectFollowsARouteToItsGoal) {
    QXLibPathFinding::clinit();
    Game::initPathFinding();
    ObjectArray* grid = om()->newObjectArray(kClass_ShortArray, 20);
    for (int32_t c = 0; c < 20; ++c) grid->elements()[c] = om()->newShortArray(12);
    Game::grids.s_levelGrid = grid;
    ObjectArray* reach = om()->newObjectArray(kClass_IntArray, 2);
    reach->elements()[0] = params(3, {{2, 64}});  // half: 32 pixels, one cell
    Game::operations.s_areaRadius = reach;
    Game::tables.s_summaryIndex = om()->newShortArray(1);
    Game::tables.s_summaryTable = om()->newShortArray(21);
    Game::tables.s_summaryTable->elements()[20] = 1000;  // the kind's speed
    Game::stateStatics.s_frameTime = 20;
    // Heading right and heading down, each with the cells its three variants aim at: on along the
    // way, a quarter turn clockwise on the screen, a quarter turn counter-clockwise. (Heading right,
    // a turn's mirror image, (uy, ux) for (-uy, ux), lands on the same cell: only heading down tells.)
    const struct {
        const char* heading;
        int32_t fromColumn, fromRow, goalColumn, goalRow, facing, vx, vy;
        std::pair<int32_t, int32_t> aims[3];
    } headings[] = {
        {"right", 2, 4, 10, 4, kDirRight, 1 << 14, 0, {{11, 4}, {10, 5}, {10, 3}}},
        {"down", 5, 1, 5, 9, kDirDown, 0, 1 << 14, {{5, 10}, {4, 9}, {6, 9}}},
    };
    auto centre = [](int32_t cell) { return cell * 32 + 16; };
    for (const auto& h : headings)
        for (int32_t seed : {1, 2, 3, 4, 5, 6}) {
            SCOPED_TRACE(std::string(h.heading) + ", seed " + std::to_string(seed));
            const int32_t goalX = centre(h.goalColumn) << 14, goalY = centre(h.goalRow) << 14;
            Game::initPathFinding();
            CObject* o = object(1, ObjectType::kActor,
                                {{CObject::PARAM_KIND, 0}, {ActorField::kRouteSlot, -1},
                                 {CObject::PARAM_FACING, h.facing}},
                                50, centre(h.fromColumn), centre(h.fromRow));
            GameMath::mathStatics.s_randomSeed = seed;
            const int32_t variant = GameMath::random() % 3;
            GameMath::mathStatics.s_randomSeed = seed;
            o->followPathStep(goalX, goalY);
            EXPECT_EQ(o->param(ActorField::kVelocityX), h.vx) << "heading at the goal";
            EXPECT_EQ(o->param(ActorField::kVelocityY), h.vy);
            const int32_t route = o->param(ActorField::kRouteSlot);
            ASSERT_GE(route, 0);
            const int32_t n = Game::objects.s_routeLength->elements()[route];
            ASSERT_GE(n, 2);
            const int32_t last = route * 25 + n - 1;
            EXPECT_EQ(Game::grids.s_routeX->elements()[last], h.aims[variant].first) << "variant " << variant;
            EXPECT_EQ(Game::grids.s_routeY->elements()[last], h.aims[variant].second) << "variant " << variant;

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
            EXPECT_EQ(o->param(ActorField::kRouteSlot), -1);
            EXPECT_EQ(Game::objects.s_routeLength->elements()[route], 0);
        }
}

}  // namespace
}  // namespace mrc::test
