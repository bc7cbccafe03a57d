// Path movers stepping between path points with their riders, crushing and crumbling; item
// pickups presented phase by phase on the manual clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/directions.h"
#include "framework/sprite/sprite.h"
#include "framework/sprite/sprite_instance.h"
#include "game/flow/layout_statics.h"
#include "game/flow/prompt_statics.h"
#include "game/objects/motion_table_statics.h"
#include "game/world/map_movement_statics.h"
#include "tests/game/actors/player_fixture.h"
#include "tests/game/stepped_sprite.h"

namespace mrc::test {
namespace {

// Converts a sprite's fixed-point position, which has 14 fraction bits, to whole pixels. The
// arithmetic shift floors negative values, so -163840 >> 14 gives -10.
std::vector<int32_t> position(CObject* o) { return {o->m_sprite->x >> 14, o->m_sprite->y >> 14}; }

// A tile-layer mover, object 7, anchored at (100, 100) on a 40 x 30 grid whose cells are 32 px,
// with a four-point route and a 25-slot rider list. Point 0 at (132, 116), less the footprint
// offset (32, 16), puts the anchor at (100, 100). Point 1 at (232, 116) puts it at (200, 100).
class MoversTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        root(mover);
        grid(40, 30);
        // Points: x, y, next, wait, factor, -, previous. 0 -> 1 -> 2 -> 3; 3 ends the route.
        Game::tables.s_rangeEntries = rows({shorts({132, 116, 1, 0, 1000, 0, -1}), shorts({232, 116, 2, 0, 1000, 0, 0}),
                                            shorts({232, 316, 3, 0, 1000, 0, 1}), shorts({432, 316, 3, 0, 1000, 0, 2})});
        // A footprint of 2 x 1 cells: the anchor is 32 left of and 16 above the point.
        CObject::statics.s_layerMaps = rows({rows({shorts({0}), shorts({0})})});
        // The riders are layer 0's member array. Tests place riders by slot (0, 2, 3, 7, 24), and
        // the mover carries whatever it finds there.
        CObject::statics.s_layerMembers = rows({om()->newObjectArray(kClass_CObject, 25)});
        // Param 21 2 is the moving mode. 23 and 24 are the segment's from and to points (0 -> 1),
        // 41 -1 means no timer is held, and 26 and 27 (the per-axis speeds) start at 0, so nothing
        // moves until a test sets a speed.
        mover = object(7, ObjectType::kTileLayer,
                       {{15, 50}, {16, 0}, {20, 0}, {21, 2}, {22, 0}, {23, 0}, {24, 1}, {26, 0}, {27, 0}, {41, -1}}, 50,
                       100, 100);
        // The player's box: 20 x 40 up-left of its anchor, against walls (bit 2).
        cs().s_boxWidth = 20;
        // With offsets 10 and 40, the box spans x - 10 .. x + 9 and y - 40 .. y - 1 about the
        // anchor. The kind boxes below describe the same rectangle, {-10, -40, 20, 40}.
        cs().s_boxHeight = 40;
        cs().s_boxOffsetX = 10;
        cs().s_boxOffsetY = 40;
        // Only cells carrying bit 2 block the player here. Tests that add bit 16 widen the mask
        // themselves.
        cs().s_playerCollisionMask = 2;
        Game::motionTables.s_kindBoxes = rows({rows({shorts({-10, -40, 20, 40}), shorts({-10, -40, 20, 40})})});
    }
    // The same array SetUp placed in layer 0's member list, so filling its slots is what makes an
    // object a rider.
    static ObjectArray* riders() { return static_cast<ObjectArray*>(CObject::statics.s_layerMembers->elements()[0]); }
    // The level grid is indexed column first, then row. With 32 px cells, column 9 covers x
    // 288-319.
    static void wall(int32_t column, int32_t row) {
        static_cast<ShortArray*>(Game::grids.s_levelGrid->elements()[column])->elements()[row] = 2;
    }
    CObject* mover = nullptr;
};

// Per axis, a step's displacement is speed x factor x 100 / 1000 in fixed point. The factor x 100
// product picks the order: at or below 131071 it multiplies first, and above it divides first.
// Whole pixels move the sprite, and the remainder stays in param 28.
TEST_F(MoversTest, TheStepScalesBeforeOrAfterTheDivisionByTheProduct) {
    struct Case {
        int32_t speed, factor;
        int32_t dx, rest;
    };
    // Case 1: 1234 x 1300 x 100 / 1000 = 160420, which is 9 px (147456) plus 12964. Case 2 divides
    // first: 1234 x 100 / 1000 = 123, and 123 x 1500 = 184500, where multiplying first would give
    // 185100. Case 3: 10000 x 2000 = 20000000, so 1220 px. Case 4: -160420 floors to -10 px,
    // leaving 3420.
    const Case cases[] = {
        {1234, 1300, 9, 160420 - 9 * 16384},     // 130000 <= 131071: 1234 x 1300 x 100 / 1000
        {1234, 1500, 11, 184500 - 11 * 16384},   // 150000: 1234 x 100 / 1000 x 1500
        {100000, 2000, 1220, 20000000 - 1220 * 16384},  // the other order would overflow
        {-1234, 1300, -10, 16384 * 10 - 160420},  // whole pixels toward minus infinity
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.factor);
        // Point 0 carries the case's factor. Point 1 is pushed out to x 30000 so that x cannot
        // arrive within one step and the whole displacement shows.
        Game::tables.s_rangeEntries->elements()[0] = shorts({132, 116, 1, 0, static_cast<int16_t>(c.factor), 0, -1});
        Game::tables.s_rangeEntries->elements()[1] = shorts({30000, 116, 2, 0, 1000, 0, 0});
        // The mover sits at y 100, which is already point 1's 116 less 16, so only x has anywhere
        // to go.
        mover->m_sprite->setPosition(15000, 100);
        mover->setParam(26, c.speed);
        mover->setParam(28, 0);
        mover->setParam(30, 2);  // y has arrived, x not
        // A single step. The 100 in the cases' products is the step's time in ms.
        mover->movePropOnPath();
        EXPECT_EQ(position(mover)[0], 15000 + c.dx);
        // Whole pixels are floored, so in every case the kept remainder is non-negative even for a
        // negative speed.
        EXPECT_EQ(mover->param(28), c.rest);
    }
}

// A speed of 9831 gives 9831 x 100 = 983100 fixed point, which is 60 px (983040) plus a fraction.
// From x 100, the first step reaches 160 and the second would reach 220.
TEST_F(MoversTest, AMoverArrivesOnBothAxesThenTakesTheNextSegment) {
    mover->setParam(26, 9831);  // 60 pixels in 100 ms at factor 1000
    // update() on a tile-layer mover moves it along its path, as the position change after it
    // shows.
    mover->update();
    EXPECT_EQ(position(mover), (std::vector<int32_t>{160, 100}));
    EXPECT_EQ(mover->param(30), 2) << "only y is where it goes";
    // The step overshoots point 1's anchor at 200, so it is clamped there. Arrival on both axes
    // then clears the arrival flags and advances the segment.
    mover->updatePathProp();
    EXPECT_EQ(position(mover), (std::vector<int32_t>{200, 100})) << "cut at the target";
    EXPECT_EQ(mover->param(30), 0);
    EXPECT_EQ(mover->param(23), 1) << "on to the segment 1 -> 2";
    EXPECT_EQ(mover->param(24), 2);
    EXPECT_EQ(mover->param(21), 2);
    // While props stand still, or with mode 0, nothing moves.
    const std::vector<int32_t> at = position(mover);
    mover->setParam(26, 9831);
    mover->setParam(27, 9831);
    cs().s_propsMoving = false;
    mover->updatePathProp();
    EXPECT_EQ(position(mover), at);
    cs().s_propsMoving = true;
    mover->setParam(21, 0);
    mover->updatePathProp();
    EXPECT_EQ(position(mover), at);
}

// The mover starts 10 px short of point 1 with a 60 px step, so each case arrives at (200, 100),
// and point 1's next entry decides what follows. In the -1 case point 1's previous entry (0)
// becomes the new target and the mode becomes 3.
TEST_F(MoversTest, RouteEndsStopAndMissingPointsTurn) {
    struct Case {
        int16_t next;  // of point 1
        int32_t mode, target;
    };
    const Case cases[] = {
        {2, 2, 2},   // on
        {1, 1, 1},   // a point leading to itself ends the route
        {-1, 3, 0},  // no next point: back the way it came
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.next);
        Game::tables.s_rangeEntries->elements()[1] = shorts({232, 116, c.next, 0, 1000, 0, 0});
        mover->m_sprite->setPosition(190, 100);
        mover->setParam(21, 2);
        mover->setParam(23, 0);
        mover->setParam(24, 1);
        mover->setParam(26, 9831);
        mover->setParam(27, 0);
        mover->movePropOnPath();
        EXPECT_EQ(position(mover), (std::vector<int32_t>{200, 100}));
        EXPECT_EQ(mover->param(21), c.mode);
        EXPECT_EQ(mover->param(24), c.target);
    }
}

// Riders in any slot, an actor in slot 2 and the player in slot 7, move by the mover's whole 60 px
// step, and the standing player stays standing.
TEST_F(MoversTest, RidersAreCarriedByTheStep) {
    CObject* actor = object(8, ObjectType::kActor, {}, 50, 150, 90);
    riders()->elements()[2] = actor;
    riders()->elements()[7] = player;
    mover->setParam(26, 9831);
    mover->movePropOnPath();
    EXPECT_EQ(position(actor), (std::vector<int32_t>{210, 90}));
    EXPECT_EQ(position(player), (std::vector<int32_t>{kX + 60, kY}));
    EXPECT_EQ(cs().s_playerState, PlayerState::kStand);
    // A crumbling platform that falls leaves its riders half a step behind on its axis.
    mover->setParam(15, 51);
    mover->setParam(22, 11);
    for (auto [view, x] : {std::pair{0, 240}, std::pair{2, 270}}) {
        Game::stateStatics.s_playMode = view;
        mover->m_sprite->setPosition(100, 100);
        actor->m_sprite->setPosition(210, 90);
        // The remainder is cleared so each pass steps exactly 60 px from x 100.
        mover->setParam(28, 0);
        mover->movePropOnPath();
        EXPECT_EQ(position(actor), (std::vector<int32_t>{x, 90})) << "view " << view;
    }
}

// The player, at (320, 224) with its box at 310..329 by 184..223, is carried to x 380, into walls
// at columns 11-13 (x 352-447) and rows 4-8 (y 128-287). The move happens either way, and only the
// state decides whether the crush kills.
TEST_F(MoversTest, ARiderCarriedIntoTheMapIsCrushed) {
    riders()->elements()[0] = player;
    // Walled in where the step of 60 takes it, it has nowhere to go; the push-out survives it.
    for (int32_t c = 11; c <= 13; ++c)
        for (int32_t r = 4; r <= 8; ++r) wall(c, r);
    // A player already being pushed out keeps that state. A standing one becomes dying.
    for (auto [state, after] : {std::pair{PlayerState::kPushedOut, PlayerState::kPushedOut},
                                std::pair{PlayerState::kStand, PlayerState::kDying}}) {
        cs().s_playerState = state;
        player->m_sprite->setPosition(kX, kY);
        mover->moveMover(60, 0, 0);
        EXPECT_EQ(position(player), (std::vector<int32_t>{kX + 60, kY}));
        EXPECT_EQ(cs().s_playerState, after) << state;
    }
}

// A player hanging from an edge (state 10, sub-states 0-2, 7, 8) is pushed by the part of its box
// under its hands, its lowest 8 pixels, 32 below its anchor: a wall beside it in that row stops
// the push; a wall in the row above or below is not in its way.
TEST_F(MoversTest, AHangingPlayerIsPushedByTheBoxUnderItsHands) {
    // With anchor y 224 the part's top is 256, the first pixel of row 8. With 255 it is 287, the
    // last pixel of row 8. In both cases only a wall in row 8 blocks, and rows 7 and 9 do not.
    const struct {
        int32_t y, wallRow;  // the part's top: y + 32, in row 8 (256-287) either way
        bool blocked;
    } cases[] = {{224, 8, true}, {224, 7, false}, {255, 8, true}, {255, 9, false}};
    for (const auto& c : cases) {
        // A fresh grid for each case, so a wall from an earlier case cannot block a later one.
        grid(40, 30);
        wall(9, c.wallRow);  // x 288-319, the box's left edge (310) inside it
        player->m_sprite->setPosition(kX, c.y);
        cs().s_playerState = PlayerState::kHang;
        cs().s_playerStateParam = 0;
        // pushPlayer returns true when the push was blocked.
        EXPECT_EQ(CObject::pushPlayer(player, kDirRight, true), c.blocked)
            << "anchor y " << c.y << ", a wall in row " << c.wallRow;
    }
}

// The prop's own cells: a grid of its footprint's size (2 x 1 cells) holding walls (bit 2), read
// from the prop's position.
class PropCellsTest : public MoversTest {
protected:
    void SetUp() override {
        MoversTest::SetUp();
        // The prop's own 2 x 1 grid with bit 2 in both cells. A crush is judged against these
        // cells, not the level's walls alone.
        Game::grids.s_layerGrids = rows({rows({shorts({2}), shorts({2})})});
        mover->setParam(19, 0);
    }
    // The prop's cells over the player's box (x 310..329, y 184..223).
    void propOverPlayer() { mover->m_sprite->setPosition(kX - 20, kY - 20); }
};

// The level walls surround the player, but the prop at (100, 100) does not overlap it, so
// crushCheck leaves it standing. s_stepIndex is preset to show that a crush clears it.
TEST_F(PropCellsTest, OnlyThePropsOwnCellsCrushThePlayer) {
    // Walls of the level around the player, but the prop elsewhere: nothing happens.
    for (int32_t c = 8; c <= 11; ++c)
        for (int32_t r = 4; r <= 8; ++r) wall(c, r);
    cs().s_stepIndex = 2;
    mover->crushCheck(kDirRight);
    EXPECT_EQ(cs().s_playerState, PlayerState::kStand);
    propOverPlayer();
    mover->crushCheck(kDirRight);
    EXPECT_EQ(cs().s_playerState, PlayerState::kDying) << "against the prop with nowhere to go";
    EXPECT_EQ(cs().s_stepIndex, 0) << "the run values cleared";
}

// Walls at columns 8-13 and rows 4-9 (x 256-447, y 128-319) close every way out of the prop's
// cells. Each of the three state and sub-state pairs is tried free and walled in.
TEST_F(PropCellsTest, APropPushesAFreePlayerOnAndCrushesAStuckOneInEveryState) {
    // Hanging from an edge or standing: pushed free it lives, walled in it dies.
    for (auto [state, sub] :
         {std::pair{PlayerState::kStand, 0}, std::pair{PlayerState::kHang, 0}, std::pair{PlayerState::kHang, 4}}) {
        for (bool walled : {false, true}) {
            SCOPED_TRACE(testing::Message() << "state " << state << "." << sub << (walled ? " walled" : " free"));
            grid(40, 30);
            if (walled)
                for (int32_t c = 8; c <= 13; ++c)
                    for (int32_t r = 4; r <= 9; ++r) wall(c, r);
            cs().s_playerState = state;
            cs().s_playerStateParam = sub;
            player->m_sprite->setPosition(kX, kY);
            propOverPlayer();
            mover->crushCheck(kDirRight);
            EXPECT_EQ(cs().s_playerState == PlayerState::kDying, walled);
        }
    }
}

// Without walls the hanging player is pushed clear of the prop, so the result is false. The same
// push into the walled block returns true.
TEST_F(PropCellsTest, TheResultOfAPushIsWhetherItWasBlocked) {
    cs().s_playerState = PlayerState::kHang;
    cs().s_playerStateParam = 0;
    propOverPlayer();
    EXPECT_FALSE(CObject::pushPlayer(player, kDirRight, true)) << "pushed clear";
    grid(40, 30);
    for (int32_t c = 8; c <= 13; ++c)
        for (int32_t r = 4; r <= 9; ++r) wall(c, r);
    player->m_sprite->setPosition(kX, kY);
    cs().s_playerState = PlayerState::kHang;
    cs().s_playerStateParam = 0;
    EXPECT_TRUE(CObject::pushPlayer(player, kDirRight, true)) << "nowhere to go";
}

// crushCheck's last two arguments are the prop's move (5, 7). A prop away at (500, 500) leaves the
// climb alone. Over the player it shifts the climb's start x and y by (5, 7), keeping each value's
// own scale (s_climbStartY is whole pixels, the others are << 14). It shifts the climb's axis by 5
// when facing right and by 7 when facing down.
TEST_F(PropCellsTest, AClimbThePropRunsIntoMovesWithIt) {
    MapMovementStatics& m = Game::mapMovement;
    for (auto [facing, axisMoves] : {std::pair{kDirRight, 5}, std::pair{kDirDown, 7}}) {
        SCOPED_TRACE(facing);
        Game::stateStatics.s_playMode = PlayMode::kTopView;
        cs().s_playerState = PlayerState::kClimb;
        cs().s_playerStateParam = 2;
        cs().s_inputDirection = facing;
        m.s_climbStartX = 300 << 14;
        m.s_arcStartY = 200 << 14;
        m.s_climbStartY = 200;
        m.s_climbAxisPos = 310 << 14;
        player->m_sprite->setPosition(kX, kY);
        mover->m_sprite->setPosition(500, 500);
        mover->crushCheck(kDirRight | kDirDown, 5, 7);
        EXPECT_EQ(m.s_climbStartX, 300 << 14) << "not touched: nothing moves";
        propOverPlayer();
        mover->crushCheck(kDirRight | kDirDown, 5, 7);
        EXPECT_EQ(cs().s_playerState, PlayerState::kClimb);
        EXPECT_EQ(m.s_climbStartX, 305 << 14);
        EXPECT_EQ(m.s_arcStartY, 207 << 14);
        EXPECT_EQ(m.s_climbStartY, 207);
        EXPECT_EQ(m.s_climbAxisPos, (310 + axisMoves) << 14) << "along the climb's axis";
    }
}

// Cell (10, 6), at x 320-351 and y 192-223, carries bit 16. Moved 20 px down from (320, 184), the
// player's box (y 164..203) enters it. The top view (0) keeps the player standing, while side
// views 2 and 3 make it airborne.
TEST_F(MoversTest, ARiderCarriedOntoAnotherTargetIsSetDownInTheSideViews) {
    riders()->elements()[0] = player;
    // A cell another object marks (bit 16 of the player's mask) under where the step takes it.
    cs().s_playerCollisionMask = 2 | 16;
    static_cast<ShortArray*>(Game::grids.s_levelGrid->elements()[10])->elements()[6] = 16;
    for (auto [view, state] : {std::pair{0, PlayerState::kStand}, std::pair{2, PlayerState::kAirborne},
                               std::pair{3, PlayerState::kAirborne}}) {
        SCOPED_TRACE(view);
        Game::stateStatics.s_playMode = view;
        cs().s_playerState = PlayerState::kStand;
        player->m_sprite->setPosition(kX, kY - 40);
        mover->moveMover(0, 20, 0);
        EXPECT_EQ(cs().s_playerState, state);
    }
}

// Point 1 has neither a next nor a previous point, so from both mode 2 and mode 3 the route stops
// there (mode 1, target 1) with no exception left pending. stepPathSegment does the same with its
// own params 10 and 12.
TEST_F(MoversTest, APointWithoutNeighboursEndsTheRoute) {
    Game::tables.s_rangeEntries->elements()[1] = shorts({232, 116, -1, 0, 1000, 0, -1});
    for (int32_t mode : {2, 3}) {
        SCOPED_TRACE(mode);
        mover->setParam(21, mode);
        Game::stepMoverRoute(mover, 1, true);
        EXPECT_TRUE(isNull(ApplicationImpl::getApplication()->getPendingException()));
        EXPECT_EQ(mover->param(21), 1) << "stopped there";
        EXPECT_EQ(mover->param(24), 1);
        mover->setParam(10, mode);
        mover->stepPathSegment(1);
        EXPECT_TRUE(isNull(ApplicationImpl::getApplication()->getPendingException()));
        EXPECT_EQ(mover->param(10), 1);
        EXPECT_EQ(mover->param(12), 1);
    }
}

class CrumblingTest : public MoversTest {
protected:
    // Param 22 = 10 is the armed state, param 34 the 500 ms delay, and param 41 a running timer.
    // With props standing still, updatePathProp only advances the states.
    void SetUp() override {
        MoversTest::SetUp();
        root(sprite);
        sprite = newSprite(steppedFrames(1, 1, 1));
        mover->m_sprite->setSprite(sprite);
        mover->m_sprite->setAnim(0);
        mover->setParam(1, 1);
        mover->setParam(15, 51);
        mover->setParam(22, 10);
        mover->setParam(34, 500);
        mover->setParam(41, Game::timerAlloc());
        mover->setParam(36, 1);
        mover->setParam(40, 0);
        cs().s_propsMoving = false;  // the states alone
    }
    ASprite* sprite = nullptr;
};

// At 499 ms the mover is still armed. At 500 it falls (22 = 11), gives back its timer (41 = -1)
// and the timer is no longer set.
TEST_F(CrumblingTest, ItCrumblesAfterItsDelayAndBreaksWhereItStops) {
    const int32_t timer = mover->param(41);
    step(499);
    mover->updatePathProp();
    EXPECT_EQ(mover->param(22), 10);
    step(1);
    mover->updatePathProp();
    EXPECT_EQ(mover->param(22), 11);
    EXPECT_EQ(mover->param(41), -1);
    EXPECT_FALSE(Game::isTimerSet(timer));
    // Falling: its animation runs, then a riding player is dropped while it has not stopped.
    riders()->elements()[3] = player;
    cs().s_heldObject = mover;
    mover->setParam(21, 2);
    mover->updatePathProp();
    EXPECT_EQ(cs().s_playerState, PlayerState::kStand) << "the animation still runs";
    // One logic step this frame lets the sprite's animation advance and end. Only after that is
    // the riding player dropped.
    ASpriteInstance::statics.logicStepsThisFrame = 1;
    mover->updatePathProp();  // the animation ends in this frame's step
    mover->updatePathProp();
    EXPECT_EQ(cs().s_playerState, PlayerState::kAirborne);
    // Stopped: it lands, hits, sounds and lets its riders go.
    g_sounds.clear();
    // Mode 1 makes the fall stop. The mover then rests in mode 0, plays sound 7, empties its rider
    // slot and clears the held object. The step count is put back to 0 for later frames.
    mover->setParam(21, 1);
    mover->updatePathProp();
    ASpriteInstance::statics.logicStepsThisFrame = 0;
    EXPECT_EQ(mover->param(21), 0);
    EXPECT_EQ(g_sounds, std::vector<int32_t>{7});
    EXPECT_EQ(riders()->elements()[3], nullptr);
    EXPECT_EQ(cs().s_heldObject, nullptr);
}

TEST_F(CrumblingTest, SteppedOnItCracksAndGivesWayOnlyOnceItsDelayHasRun) {
    // The timer from SetUp is stopped, so arming must come from the player stepping on.
    Game::stopTimer(mover->param(41));
    mover->setParam(39, 0);  // its cracked template
    cs().s_propsMoving = true;
    // Stepped on and left after 400 ms: one that stays armed gives way at its delay (500 ms),
    // one that disarms on leaving does not.
    for (int32_t disarms : {0, 1}) {
        SCOPED_TRACE(disarms);
        mover->setParam(41, -1);
        mover->setParam(22, 0);
        mover->setParam(21, 1);  // resting on its point
        mover->setParam(35, disarms);
        // Linking the player returns 1, arms the mover (22 = 10) with a running delay, and puts
        // the player in rider slot 24 while the mover stays resting.
        EXPECT_EQ(Game::updatePlayerLink(mover), 1);
        EXPECT_EQ(mover->param(22), 10) << "armed, not fallen";
        EXPECT_GE(mover->param(41), 0) << "its delay runs";
        EXPECT_EQ(mover->param(21), 1) << "still resting";
        EXPECT_EQ(riders()->elements()[24], player);
        step(400);
        mover->updatePathProp();
        // The player leaves after 400 ms. At 499 ms one that disarms on leaving is back to 0,
        // while the other is still armed.
        Game::updatePlayerLink(nullptr);
        step(99);
        mover->updatePathProp();
        EXPECT_EQ(mover->param(22), disarms == 1 ? 0 : 10);
        step(1);
        mover->updatePathProp();
        EXPECT_EQ(mover->param(22), disarms == 1 ? 0 : 11) << "at its delay";
        EXPECT_EQ(mover->param(41), -1);
    }
}

// The walker is carried 10 px down. In the top view (0) it keeps walking at kY + 10, and in the
// side view (2) it becomes airborne.
TEST_F(MoversTest, ACarriedWalkerSettlesOnTheGroundOnlyInTheSideView) {
    riders()->elements()[0] = player;
    for (auto [view, state] : {std::pair{0, PlayerState::kWalk}, std::pair{2, PlayerState::kAirborne}}) {
        Game::stateStatics.s_playMode = view;
        cs().s_playerState = PlayerState::kStand;
        Game::setPlayerStateKeepParam(PlayerState::kWalk, player);
        player->m_sprite->setPosition(kX, kY);
        mover->moveMover(0, 10, 0);
        EXPECT_EQ(cs().s_playerState, state) << "view " << view;
        if (view == 0) {
            EXPECT_EQ(position(player), (std::vector<int32_t>{kX, kY + 10})) << "walks on, carried";
        }
    }
}

// ---- pickups ----

class PickupTest : public PlayerTest {
protected:
    // The item, object 30, sits 8 px above the player. Param 3 = 5 is the bit later set in the
    // level's flag word, 4 = 0 means not yet touched, and 5 is the presentation phase. Level 2
    // selects flag word 2, and the counters start at zero.
    void SetUp() override {
        PlayerTest::SetUp();
        root(sprite, item);
        Game::overlayStatics.s_gameState = Game::kStateGameplay;
        Game::overlayStatics.s_gameSubState = 0;
        Game::motionTables.s_kindBoxes = rows({rows({shorts({-10, -40, 20, 40}), shorts({-10, -40, 20, 40})})});
        cs().s_boxHeight = 40;
        sprite = newSprite(steppedFrames(250, 1, 1));
        cs().s_itemSprites = om()->newObjectArray(kClass_ASprite, 3);
        cs().s_itemSprites->elements()[0] = sprite;
        player->m_sprite->setSprite(sprite);
        item = shownObject(sprite, 30, ObjectType::kPickup, kX, kY - 8, {{0, 0}, {3, 5}, {4, 0}, {5, 0}, {6, -1}}, 20);
        Game::tables.s_flagList = om()->newIntArray(40);
        Game::stateStatics.s_currentLevel = 2;
        Game::tables.s_counterA = Game::tables.s_counterB = Game::tables.s_counterC = 0;
    }
    // Both statics outlive a test, so they are reset here to keep one test's logic steps or open
    // prompt from leaking into the next.
    void TearDown() override {
        ASpriteInstance::statics.logicStepsThisFrame = 0;
        Game::layouts.s_promptState = 0;
        PlayerTest::TearDown();
    }
    // Frames of `ms` each until the phase changes; the time it took.
    int32_t untilPhaseChanges(int32_t ms) {
        const int32_t phase = item->param(5);
        int32_t waited = 0;
        while (item->param(5) == phase && waited < 5000) {
            step(ms);
            waited += ms;
            item->updatePickup();
        }
        return waited;
    }
    ASprite* sprite = nullptr;
    CObject* item = nullptr;
};

// Touching the item starts the presentation (param 4 = 1, phase 0). The player moves to scripted
// animation 222 and the game to sub-state 2. The item drops from kY - 8 to kY + 1, and the kind
// (param 0) and count (counter B, 7) are copied for the display.
TEST_F(PickupTest, TouchingAnItemStartsItsPresentation) {
    cs().s_inputDirection = kDirUp;
    Game::tables.s_counterB = 7;
    item->setParam(0, 1);
    cs().s_playerStateParam = 3;
    item->update();
    EXPECT_EQ(item->param(4), 1);
    EXPECT_EQ(item->param(5), 0);
    EXPECT_EQ(cs().s_playerState, PlayerState::kScriptedAnim);
    EXPECT_EQ(cs().s_playerStateParam, 3) << "the scripted frame keeps the sub-state";
    EXPECT_EQ(cs().s_inputDirection, kDirLeft) << "not facing right: turned left";
    EXPECT_EQ(player->m_sprite->anim, 220 + 2);
    EXPECT_EQ(Game::overlayStatics.s_gameSubState, 2);
    EXPECT_EQ(position(item), (std::vector<int32_t>{kX, kY + 1}));
    EXPECT_EQ(ps().s_pickupKind, 1);
    EXPECT_EQ(ps().s_pickupCount, 7);
    EXPECT_EQ(ps().s_pickupPieces, 2);
    EXPECT_EQ(JArray::getByte(Game::stateStatics.savedCounters, 8), 1) << "statistic 8 counted";
}

// Climbing, airborne, or a game sub-state other than 0 each stop a pickup, and so does an item 40
// px away.
TEST_F(PickupTest, NoPickupWhileThePlayerClimbsOrTheGameIsElsewhere) {
    for (auto [state, sub] :
         {std::pair{PlayerState::kClimb, 0}, std::pair{PlayerState::kAirborne, 0}, std::pair{PlayerState::kStand, 1}}) {
        cs().s_playerState = state;
        Game::overlayStatics.s_gameSubState = sub;
        item->updatePickup();
        EXPECT_EQ(item->param(4), 0) << state << "." << sub;
    }
    cs().s_playerState = PlayerState::kStand;
    Game::overlayStatics.s_gameSubState = 0;
    item->m_sprite->setPosition(kX + 40, kY);
    item->updatePickup();
    EXPECT_EQ(item->param(4), 0) << "out of reach";
}

// Phase 0 lasts 400 ms on animation 20. The rise is linear, so 200 ms in puts the item 20 of its
// 40 px up, and phase 1 ends 200 ms later. Phase 2 grows the glow for 500 ms to 500 x 68 / 1000 +
// 2 = 36 px. The message phase waits for the prompt to close, then the item's flag is set, counter
// A counts it, and the glow shrinks back to 2 over 500 ms before the item is taken 400 ms later.
TEST_F(PickupTest, TheFirstFindRisesGrowsShowsItsMessageAndResumes) {
    ASpriteInstance::statics.logicStepsThisFrame = 1;
    item->updatePickup();
    ASSERT_EQ(item->param(4), 1);
    item->updatePickup();  // the presentation's clock starts with its first frame
    EXPECT_EQ(untilPhaseChanges(100), 400);
    EXPECT_EQ(item->m_sprite->anim, 20);
    // Rising 40 pixels over 400 ms.
    step(200);
    item->updatePickup();
    EXPECT_EQ(position(item)[1], kY + 1 - 20);
    EXPECT_EQ(untilPhaseChanges(100), 200);
    EXPECT_EQ(untilPhaseChanges(100), 500);
    EXPECT_EQ(ps().s_pickupGlowW, 500 * 68 / 1000 + 2);
    EXPECT_EQ(item->m_sprite->anim, 33);
    item->updatePickup();
    EXPECT_EQ(item->param(5), 4) << "the first of its kind: the message";
    // Text 16 + kind of the HUD's text group 6 (once group 16's text 6, which no pack holds).
    EXPECT_EQ(Game::prompts.s_promptTextGroup, 6);
    EXPECT_EQ(Game::prompts.s_promptTextId, 16);
    item->updatePickup();
    EXPECT_EQ(item->param(5), 4) << "until the message is closed";
    Game::layouts.s_promptState = 2;
    item->updatePickup();
    EXPECT_EQ(item->param(5), 7);
    EXPECT_EQ(item->m_sprite->anim, 34);
    EXPECT_EQ(Game::tables.s_flagList->elements()[2], 1 << 5) << "the item's flag";
    EXPECT_EQ(Game::tables.s_counterA, 1);
    item->updatePickup();
    EXPECT_EQ(item->param(5), 8);
    EXPECT_EQ(untilPhaseChanges(100), 500) << "the glow shrinks";
    EXPECT_EQ(ps().s_pickupGlowW, 2);
    int32_t waited = 0;
    while (item->param(4) == 1 && waited < 5000) {
        step(100);
        waited += 100;
        item->updatePickup();
    }
    EXPECT_EQ(waited, 400);
    EXPECT_EQ(cs().s_playerState, PlayerState::kStand);
    EXPECT_EQ(Game::overlayStatics.s_gameSubState, 0);
    EXPECT_EQ(item->param(4), 2) << "taken";
    EXPECT_EQ(ps().s_pickupTimer, -1);
}

// Summary entries 3 and 5 set both gauges' maxima to 10. Counter A at 4 makes this the fifth
// piece, which shows message 19 (phase 5), then counts it (phase 6), then fills health to 10 << 14
// (phase 7).
TEST_F(PickupTest, AFifthPieceCompletesTheGauge) {
    ASpriteInstance::statics.logicStepsThisFrame = 1;
    // The gauges' maxima from the player's kind row: 10 points.
    Game::tables.s_summaryTable = om()->newShortArray(30);
    Game::tables.s_summaryTable->elements()[3] = Game::tables.s_summaryTable->elements()[5] = 10;
    Game::tables.s_counterA = 4;
    player->setParam(PlayerField::kHealth, 4 << 14);
    item->updatePickup();
    for (int32_t phase : {1, 2, 3}) {
        untilPhaseChanges(100);
        EXPECT_EQ(item->param(5), phase);
    }
    item->updatePickup();
    EXPECT_EQ(item->param(5), 5) << "the full-set message";
    EXPECT_EQ(Game::prompts.s_promptTextGroup, 6);
    EXPECT_EQ(Game::prompts.s_promptTextId, 19);
    Game::layouts.s_promptState = 2;
    item->updatePickup();
    EXPECT_EQ(item->param(5), 6);
    EXPECT_EQ(Game::tables.s_counterA, 5);
    item->updatePickup();
    EXPECT_EQ(item->param(5), 7);
    EXPECT_EQ(player->param(PlayerField::kHealth), 10 << 14) << "filled";
    // A tenth piece completes without a message.
    Game::layouts.s_promptState = 0;
    // Counter A at 9 makes the next find the tenth. The item and player are reset for a second
    // pickup, which goes from the glow phases straight to phase 6 without a message.
    Game::tables.s_counterA = 9;
    item->setParam(4, 0);
    item->m_sprite->setPosition(kX, kY - 8);
    cs().s_playerState = PlayerState::kStand;
    Game::overlayStatics.s_gameSubState = 0;
    item->updatePickup();
    for (int32_t i = 0; i < 3; ++i) untilPhaseChanges(100);
    item->updatePickup();
    EXPECT_EQ(item->param(5), 6);
}

}  // namespace
}  // namespace mrc::test
