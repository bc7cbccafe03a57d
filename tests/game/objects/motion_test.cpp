/*
 * Google Test cases drive CObject's motion and state routines and the Game helpers behind them by
 * writing the shared statics directly (frame time, play mode, random seed, motion, level and
 * template tables) and then checking the params, statics and sprite positions left behind.
 * MotionTest builds on CellGridTest: before every test it sets frame time to 100 and the top-view
 * play mode. It also adds helpers that build short-array tables, replay the game's random step and
 * read sprite pixels. MoveToTest adds a placed player and a kind-0 record for walkers on a cell
 * grid. ApproachTest adds an empty level and a one-record action table, so that updateBehaviour's
 * steps and events can be traced.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "framework/sprite/sprite.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject_statics.h"
#include "game/objects/motion_table_statics.h"
#include "game/world/level_data_statics.h"
#include "tests/game/cell_grid_fixture.h"

namespace {

using namespace mrc;

using test::CellGridTest;

// Each constant equals the key mask that maps to it in play mode 0 below (258 is 0x102, 16388 is
// 0x4004, 1032 is 0x408, 4112 is 0x1010), so the expected directions read as the keys that
// produced them.
constexpr int32_t kUp = 258, kDown = 16388, kLeft = 1032, kRight = 4112;

class MotionTest : public CellGridTest {
protected:
    // Rates in the expectations are scaled by s_frameTime / 1000. For example, ApproachTest's
    // speed of 100 moves an actor 100 * 100 / 1000 = 10 px in one update, so later tests depend on
    // the 100 set here.
    void SetUp() override {
        CellGridTest::SetUp();
        Game::stateStatics.s_frameTime = 100;
        Game::stateStatics.s_playMode = PlayMode::kTopView;
    }
    // An actor's state and sub-state (what the events it was sent made of them).
    static std::vector<int32_t> stateOf(CObject* o) {
        return {o->param(CObject::PARAM_STATE), o->param(CObject::PARAM_SUBSTATE)};
    }
    // Builds an ObjectArray of ShortArrays, one per map in `records`, each `length` entries long.
    // Only the listed indices are written. Values are cast to int16_t, so anything above 32767 is
    // stored wrapped.
    static ObjectArray* shortRecords(std::initializer_list<std::map<int32_t, int32_t>> records, int32_t length) {
        ObjectArray* a = om()->newObjectArray(kClass_ShortArray, static_cast<int32_t>(records.size()));
        int32_t i = 0;
        for (const auto& r : records) {
            ShortArray* s = om()->newShortArray(length);
            for (const auto& [k, v] : r) s->elements()[k] = static_cast<int16_t>(v);
            a->elements()[i++] = s;
        }
        return a;
    }
    // The next value of the game's generator from `seed` (the high 16 bits, unsigned).
    static int32_t nextRandom(int32_t seed) {
        // Replays one step of the seed update (multiply, add, wrap modulo 2^32 through unsigned
        // arithmetic) and keeps the top 16 bits. For example, seed 0 gives 1013904223 >> 16 =
        // 15470. Tests use its low bits to predict the game's choices.
        return static_cast<int32_t>((static_cast<uint32_t>(seed) * 1664525u + 1013904223u) >> 16);
    }
    // Sprite coordinates carry 14 fraction bits, so shifting right by 14 gives whole pixels. A
    // fraction added to y (as SideWalkersTurnAtThePlayerOnTheirRow does) therefore leaves py
    // unchanged.
    static int32_t px(CObject* o) { return o->m_sprite->x >> 14; }
    static int32_t py(CObject* o) { return o->m_sprite->y >> 14; }
};

// ---- directions and ballistic motion ------------------------------------------------------------

TEST_F(MotionTest, KeysBecomeOneDirectionByPlayMode) {
    // Each case gives a play mode, the pressed key bits and the single direction remapKeys must
    // return. In mode 0 a vertical and a horizontal mask combine into diagonal values such as
    // 4370. In modes 1 and 3 the listed keys give 0. In mode 2 only left and right count, and left
    // wins when both are held.
    struct Case {
        int32_t mode, keys, direction;
    };
    const Case cases[] = {
        {0, 0x80 | 0x200, 4370}, {0, 0x80, 1290},    {0, 0x2000 | 0x8000, 17420}, {0, 0x8000, 20500},
        {0, 0x102 | 0x408, 1290}, {0, 0x4004 | 0x1010, 20500}, {0, 0x102, kUp}, {0, 0x4004, kDown},
        {0, 0x408 | 0x1010, kLeft}, {0, 0x1010, kRight}, {0, 0, 0},
        {1, 0x408, 0}, {1, 0x200, 0}, {3, 0x102, 0},
        {2, 0x408 | 0x1010, kLeft}, {2, 0x1010 | 0x102, kRight}, {2, 0x102, 0},
    };
    for (const Case& c : cases) {
        // s_playMode stays at the last case's value after the loop, and the fixture's SetUp resets
        // it for the next test.
        Game::stateStatics.s_playMode = c.mode;
        EXPECT_EQ(Game::remapKeys(c.keys), c.direction) << c.mode << " " << c.keys;
    }
}

TEST_F(MotionTest, DirectionToAnObjectFromTheItemPoint) {
    CObject* player = object(1, ObjectType::kPlayer, {}, 50, 100, 100);
    Game::objects.s_currentItem = 1;
    Game::motionTables.s_itemOffsets = shortRecords({{}, {{0, 10}, {1, -20}}}, 2);  // item point (110, 80)
    struct Case {
        int32_t x, y, direction;
    };
    // Directions are measured from the item point (110, 80), not from the player's position. A
    // point on that spot gives kDown, and points on the diagonals settle toward down, or right
    // when above and to the right.
    const Case cases[] = {
        {110, 130, kDown},  {160, 80, kRight}, {110, 80, kDown}, {60, 80, kLeft}, {110, 30, kUp},
        {140, 110, kDown},  // on the diagonal dy = dx
        {140, 50, kRight},  // on dy = -dx, right of it
        {80, 110, kDown},   // dy = -dx below: down
    };
    for (const Case& c : cases) {
        // The same id 2 is reused for each case, so each iteration's object stands alone at the
        // case's position.
        CObject* other = object(2, ObjectType::kUnplacedHoldable, {}, 50, c.x, c.y);
        EXPECT_EQ(player->directionToObject(other), c.direction) << c.x << "," << c.y;
    }
    // A type-5 object aims at the centre of its kind box; record 1 in play mode 2.
    ObjectArray* boxes = om()->newObjectArray(kClass_ObjectArray, 2);
    Game::motionTables.s_kindBoxes = boxes;
    // Kind 1's records: in the default mode record 0 moves the aim point 100 px left (to the left
    // of x = 110), and in side view record 1 moves it 200 px up, which is why the same box turns
    // from kLeft to kUp.
    boxes->elements()[1] = shortRecords({{{0, -100}, {2, 0}, {1, 0}, {3, 0}}, {{0, 0}, {1, -200}, {3, 0}}}, 4);
    CObject* box = object(3, ObjectType::kActor, {{CObject::PARAM_KIND, 1}}, 50, 110, 90);
    EXPECT_EQ(player->directionToObject(box), kLeft);
    Game::stateStatics.s_playMode = PlayMode::kSideView;
    EXPECT_EQ(player->directionToObject(box), kUp);
    // Type 21 adds 16 px per unit of params[2], params[3].
    CObject* area = object(4, ObjectType::kHitArea, {{2, 0}, {3, -2}}, 50, 110, 81);
    EXPECT_EQ(player->directionToObject(area), kUp);
}

// startArc, startFall and startShortFall write their results into CObject::statics, so each
// expectation reads the statics right after the call.
TEST_F(MotionTest, ArcsAndFallsFromHeightAndFrameTime) {
    auto& s = CObject::statics;
    s.s_arcHeight = 128;
    s.s_arcDistance = 0;
    s.s_velocityX = 77;
    s.s_accelX = 88;
    CObject::startArc();
    // accelY is set so that accelY * 300 / 1000 cancels velocityY. By the per-frame rule
    // integrateVelocity uses, the climb lasts 300 units of frame time.
    EXPECT_EQ(s.s_velocityY, -853 << 14);
    EXPECT_EQ(s.s_accelY, ((853 << 14) / 300) * 1000);
    EXPECT_EQ(s.s_velocityX, 77);  // no sideways distance: untouched
    EXPECT_EQ(s.s_accelX, 88);

    // With a sideways distance, velocityX becomes 1638400 = 100 << 14 and accelX becomes 2000 <<
    // 14. Their sign follows s_inputDirection, as the left and right runs show.
    s.s_arcDistance = 900;
    s.s_inputDirection = kLeft;
    CObject::startArc();
    EXPECT_EQ(s.s_velocityX, -1638400);
    EXPECT_EQ(s.s_accelX, -(2000 << 14));
    s.s_inputDirection = kRight;
    CObject::startArc();
    EXPECT_EQ(s.s_velocityX, 1638400);
    EXPECT_EQ(s.s_accelX, 2000 << 14);

    Game::stateStatics.s_frameTime = 100;
    CObject::startFall();
    EXPECT_EQ(s.s_velocityY, 0);
    EXPECT_EQ(s.s_accelY, 1024 << 14);
    // 128 * 2000000 / 200 / 200 = 6400, the acceleration that covers 128 px from rest in 200 ms
    // with time counted in thousandths. It is shifted by 14 into the fixed-point scale.
    CObject::startShortFall();  // 128 px in 200 ms
    EXPECT_EQ(s.s_accelY, (128 * 2000000 / 200 / 200) << 14);
}

// Each step adds (a / 1000) * frameTime to v. With frame time 50: if v would cross zero or land at
// 1 or more from below, the result is 0 instead. For example, -1000 + 100000 / 1000 * 50 = 4000
// gives 0, while -10000 + 5000 keeps -5000.
TEST_F(MotionTest, IntegrationStopsAtTheTurningPointAndLimitsStateTwentyFive) {
    auto& s = CObject::statics;
    Game::stateStatics.s_frameTime = 50;
    struct Case {
        int32_t v, a, state, expected;
    };
    const Case cases[] = {
        {100 << 14, -(40000 << 14), PlayerState::kStand, 0},     // would reverse: stops
        {-1000, 100000, PlayerState::kStand, 0},                 // -1000 + 5000 >= 1: stops
        {-10000, 100000, PlayerState::kStand, -5000},
        {100 << 14, 1000 << 14, PlayerState::kStand, (100 << 14) + ((1000 << 14) / 1000) * 50},
        {3276000, 1000 << 14, PlayerState::kAirborne, 3276800},  // at most 200 px/s down while airborne
    };
    for (const Case& c : cases) {
        s.s_playerState = c.state;
        s.s_velocityX = s.s_velocityY = c.v;
        s.s_accelX = s.s_accelY = c.a;
        CObject::integrateVelocity();
        EXPECT_EQ(s.s_velocityY, c.expected) << c.v;
    }
    // The airborne limit applies to velocityX in the negative direction too: -3276700 stepped by
    // -(1000 << 14) / 1000 * 50 is held at -3276800.
    s.s_playerState = PlayerState::kAirborne;
    s.s_velocityX = -3276700;
    s.s_accelX = -(1000 << 14);
    CObject::integrateVelocity();
    EXPECT_EQ(s.s_velocityX, -3276800);
}

TEST_F(MotionTest, PulsesRunDownThenUpEveryHalfSecond) {
    struct Case {
        int32_t t, a, b;
    };
    // s_pulseA falls from 70 to 55 over the first 250 units and climbs back by 500, and s_pulseB
    // stays 30 below it. For example, t = 249 gives 70 - 249 * 15 / 250 = 56, t = 499 gives 55 +
    // 14 = 69, and t = 1000 repeats t = 0.
    for (const Case& c : {Case{0, 70, 40}, Case{249, 56, 26}, Case{250, 55, 25}, Case{499, 69, 39}, Case{1000, 70, 40}}) {
        CObject::updatePulse(c.t);
        EXPECT_EQ(CObject::statics.s_pulseA, c.a) << c.t;
        EXPECT_EQ(CObject::statics.s_pulseB, c.b) << c.t;
    }
}

TEST_F(MotionTest, DirectionHelpersAndTemplateAnimations) {
    // Single directions map to their opposites, while a diagonal such as 1290 comes back
    // unchanged. directionIndex maps kRight to 3 and the diagonal 4370 to 0.
    EXPECT_EQ(CObject::oppositeDirectionOrSame(kUp), kDown);
    EXPECT_EQ(CObject::oppositeDirectionOrSame(kRight), kLeft);
    EXPECT_EQ(CObject::oppositeDirectionOrSame(1290), 1290);
    EXPECT_EQ(CObject::directionIndex(kRight), 3);
    EXPECT_EQ(CObject::directionIndex(4370), 0);
    CObject::statics.s_boxOffsetX = 20;
    CObject::statics.s_boxWidth = 40;
    EXPECT_EQ(CObject::facingOffsetX(kRight), 20);
    EXPECT_EQ(CObject::facingOffsetX(kLeft), -20);
    Game::objects.s_currentItem = 0;
    // Both helpers negate the sum of the argument and the current item's record entry, shifted
    // into fixed point: -(1 + 3) << 14 = -4 << 14 for X, and -(-10 + 4) << 14 = 6 << 14 for Y.
    Game::motionTables.s_itemOffsets = shortRecords({{{0, 3}, {1, 4}}}, 2);
    EXPECT_EQ(CObject::negatedItemOffsetX(1), -4 << 14);
    EXPECT_EQ(CObject::negatedItemOffsetY(-10), 6 << 14);

    // Kind 0's entry 28 is 2 and kind 1's is -3. The player and prop-copy types give 1 and 0
    // whatever the object holds, while actors take their kind's entry and facing into account.
    packedKinds({{{28, 2}}, {{28, -3}}});
    CObject* o = object(1, ObjectType::kActor, {{CObject::PARAM_FACING, kLeft}});
    EXPECT_EQ(CObject::getAnimForDirection(ObjectType::kPlayer, o), 1);
    EXPECT_EQ(CObject::getAnimForDirection(ObjectType::kPropCopy, o), 0);
    EXPECT_EQ(CObject::getAnimForDirection(ObjectType::kActor, o), 12);
    o->setParam(CObject::PARAM_KIND, 1);  // negative entry: n = 0
    o->setParam(CObject::PARAM_FACING, kUp);
    EXPECT_EQ(CObject::getAnimForDirection(ObjectType::kActor, o), 2);
}

TEST_F(MotionTest, PlayerStateOffsetTables) {
    // Each state table is checked at one pair of indices that gives a larger offset and one that
    // gives a small one. The item cases check both item offset functions with layout 0 over items
    // 0 to 5, where item 5 gives zero in both.
    EXPECT_EQ(CObject::stateAnimOffset9(1, 5), 13);
    EXPECT_EQ(CObject::stateAnimOffset9(1, 3), 1);
    EXPECT_EQ(CObject::stateAnimOffset21(2, 3), 143);
    EXPECT_EQ(CObject::stateAnimOffset21(2, 8), 2);
    EXPECT_EQ(CObject::stateAnimOffset25(0, 9), 12);
    EXPECT_EQ(CObject::stateAnimOffset25(0, 5), 0);
    struct Case {
        int32_t item, p, a, b;
    };
    const Case cases[] = {
        {0, 0, 118, 110}, {2, 1, 122, 110}, {1, 0, 110, 0}, {1, 2, -264, 0}, {3, 1, 114, 114},
        {3, 2, -146, -146}, {4, 0, 118, 126}, {4, 5, -402, 126}, {5, 0, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Game::itemAnimOffset(0, c.item, c.p), c.a) << c.item << " " << c.p;
        EXPECT_EQ(Game::itemAnimOffsetB(0, c.item, c.p), c.b) << c.item << " " << c.p;
    }
}

// ---- object state changes -----------------------------------------------------------------------

TEST_F(MotionTest, DeathTurnsADownwardObjectSidewaysByOneDraw) {
    // A non-downward facing is left alone and no random draw is made, so the seed stays 5. The
    // state becomes 5 with sub-state 0.
    CObject* o = object(1, ObjectType::kActor, {{CObject::PARAM_FACING, kLeft}});
    Game::mathStatics.s_randomSeed = 5;
    o->startDeath();
    EXPECT_EQ(o->param(CObject::PARAM_STATE), 5);
    EXPECT_EQ(o->param(CObject::PARAM_SUBSTATE), 0);
    EXPECT_EQ(o->param(CObject::PARAM_FACING), kLeft);
    EXPECT_EQ(Game::mathStatics.s_randomSeed, 5);  // no draw
    // A downward facing costs exactly one draw: the low bit of the next value picks kRight (1) or
    // kLeft (0), and the seed becomes the full wrapped product. Negative seeds go through the
    // unsigned wrap.
    for (int32_t seed : {0, 1, 2, 3, 12345, -77}) {
        o->setParam(CObject::PARAM_FACING, kDown);
        Game::mathStatics.s_randomSeed = seed;
        o->startDeath();
        EXPECT_EQ(o->param(CObject::PARAM_FACING), (nextRandom(seed) & 1) ? kRight : kLeft) << seed;
        EXPECT_EQ(Game::mathStatics.s_randomSeed,
                  static_cast<int32_t>(static_cast<uint32_t>(seed) * 1664525u + 1013904223u));
    }
}

TEST_F(MotionTest, ModeSwitchesStartTheirVariants) {
    CObject* o = object(1, ObjectType::kActor, {{CObject::PARAM_FLAGS, 1}});
    o->m_sprite->anim = 99;
    struct Case {
        int32_t old, m, mode, anim, phase;
    };
    // Each case gives the previous sub-kind, the requested mode, and the resulting sub-kind, anim
    // and param 13. Sub-kind 2 or 3 keeps request 8 from changing the anim, and sub-kind 2 stays
    // 2. Sub-kind 10 keeps its mode but maps requests 3, 6 and 7 to anims 26, 30 and 29 with
    // phases 1 to 3.
    const Case cases[] = {
        {0, 0, 0, 22, 5},   {0, 1, 1, 22, 5},  {0, 2, 2, 23, 0}, {0, 3, 3, 25, 5},  {0, 5, 5, 33, 0},
        {0, 6, 6, 36, 0},   {0, 7, 7, 35, 5},  {1, 8, 8, 31, 5}, {3, 8, 8, 99, 5},  {2, 8, 2, 99, 5},
        {0, 10, 10, 28, 0}, {0, 4, 4, 99, 5},
        {10, 3, 10, 26, 1}, {10, 6, 10, 30, 2}, {10, 7, 10, 29, 3}, {10, 0, 10, 99, 5},
    };
    for (const Case& c : cases) {
        o->setParam(CObject::PARAM_SUBKIND, c.old);
        // Param 13 and the anim are reset to 5 and 99 before every case, so a 5 or 99 in the
        // expectations means setAnimFromState left that value untouched.
        o->setParam(13, 5);
        o->m_sprite->anim = 99;
        o->setAnimFromState(c.m);
        EXPECT_EQ(o->param(CObject::PARAM_SUBKIND), c.mode) << c.old << "->" << c.m;
        EXPECT_EQ(o->m_sprite->anim, c.anim) << c.old << "->" << c.m;
        EXPECT_EQ(o->param(13), c.phase) << c.old << "->" << c.m;
    }
}

TEST_F(MotionTest, ScriptedFramesSlotsAndPaintEffectParameters) {
    packedKinds({{}, {{20, 0xFFFF}}});
    Game::levelData.s_actionTable = om()->newObjectArray(kClass_ObjectArray, 2);
    // Kind 1's action list. Param 42 = 1 selects record 1 within it, whose entry 4 (6) becomes the
    // sub-state. Entry 20 of kind 1's packed data (0xFFFF) comes back in param 30 without sign
    // extension.
    Game::levelData.s_actionTable->elements()[1] = shortRecords({{}, {{4, 6}}}, 8);
    CObject* o = object(1, ObjectType::kActor, {{CObject::PARAM_KIND, 1}, {42, 1}, {CObject::PARAM_FACING, kRight}});
    o->startScriptedFrame();
    EXPECT_EQ(o->param(CObject::PARAM_STATE), 12);
    EXPECT_EQ(o->param(CObject::PARAM_SUBSTATE), 6);
    EXPECT_EQ(o->param(30), 0xFFFF);  // unsigned
    EXPECT_EQ(o->param(ActorField::kSavedFacing), kRight);

    ObjectArray* slots = om()->newObjectArray(kClass_IntArray, 2);
    Game::objects.s_slotRecords = slots;
    // Slot record 1 is chosen by the sub-kind set next. detachFromTable clears entry 3 of that
    // record and sets the sub-kind to -1. A second call with -1 leaves the sub-kind at -1.
    slots->elements()[1] = params(4, {{3, 1}});
    o->setParam(CObject::PARAM_SUBKIND, 1);
    o->detachFromTable();
    EXPECT_EQ(static_cast<IntArray*>(slots->elements()[1])->elements()[3], 0);
    EXPECT_EQ(o->param(CObject::PARAM_SUBKIND), -1);
    o->detachFromTable();
    EXPECT_EQ(o->param(CObject::PARAM_SUBKIND), -1);

    makeEffectParams(14);
    setEffectParam(11, 6, 9);
    GameBase::statics.paintEffectFlags = 0;
    for (int32_t i = 20; i < 24; ++i) o->setParam(i, i * 2);
    // Params 20 to 23 (40, 42, 44, 46) are copied into row 11 from its start, and the remaining
    // entries up to index 6 are zeroed, including the 9 placed by setEffectParam. The flag 0x800
    // is 1 << 11, the bit for the row written.
    o->setPaintEffectParams(20, 23);
    IntArray* row = Game::paintEffectRow(11);
    EXPECT_EQ(std::vector<int32_t>(row->elements(), row->elements() + 7), (std::vector<int32_t>{40, 42, 44, 46, 0, 0, 0}));
    EXPECT_EQ(GameBase::statics.paintEffectFlags, 0x800);
}

TEST_F(MotionTest, RandomActionsSkipTheCurrentAndPassiveTemplates) {
    ObjectArray* templates = om()->newObjectArray(kClass_CObject, 6);
    Game::objects.s_templates = templates;
    for (int32_t i = 0; i < 6; ++i)
        templates->elements()[i] = object(10 + i, ObjectType::kBoss, {{CObject::PARAM_MODE, i == 5 ? 2 : 3}});
    // Linked templates in params[9..16]; only template 5 is active, listed at c = 4.
    CObject* o =
        object(1, ObjectType::kActor, {{9, 0}, {10, 1}, {11, 2}, {12, 5}, {13, 3}, {14, 4}, {15, 0}, {16, 1}, {20, 0}});
    for (int32_t seed : {0, 1, 2, 3, 4, 5, 6, 7, 99}) {
        Game::mathStatics.s_randomSeed = seed;
        EXPECT_EQ(o->chooseRandomAction(), 4) << seed;
    }
    // The active one is the current one: every try fails, the last try's c is the answer.
    o->setParam(20, 5);
    for (int32_t seed : {0, 1, 2, 3, 4, 5, 6, 7}) {
        Game::mathStatics.s_randomSeed = seed;
        // r is the draw's low three bits plus 1, so r runs from 1 to 8, and (r + 8) % 9 equals r -
        // 1. For example, r = 1 gives 0 and r = 8 gives 7.
        const int32_t r = (nextRandom(seed) & 7) + 1;
        EXPECT_EQ(o->chooseRandomAction(), (r + 8) % 9) << seed;
    }
}

// A listed roost is a choice unless its mark is 0, 3 or 4 (spent): one roost of each mark among
// spent ones is picked whatever the draw, or, when spent itself, every try fails and the last try's
// choice stands.
TEST_F(MotionTest, RandomActionsPassOverRoostsMarked0_3Or4) {
    ObjectArray* templates = om()->newObjectArray(kClass_CObject, 6);
    Game::objects.s_templates = templates;
    // Linked templates in params[9..16]; template 5 is listed at c = 4, the others are spent.
    CObject* o =
        object(1, ObjectType::kActor, {{9, 0}, {10, 1}, {11, 2}, {12, 5}, {13, 3}, {14, 4}, {15, 0}, {16, 1}, {20, 0}});
    // Marks 0 to 6 are tried on template 5 while the rest are set to mark 4. Only marks 1, 2, 5
    // and 6 make template 5 a choice, whatever the seed.
    for (int32_t mark = 0; mark <= 6; ++mark) {
        for (int32_t i = 0; i < 6; ++i)
            templates->elements()[i] = object(10 + i, ObjectType::kBoss, {{RoostField::kMark, i == 5 ? mark : 4}});
        const bool choice = mark != 0 && mark != 3 && mark != 4;
        for (int32_t seed : {0, 1, 2, 3, 4, 5, 6, 7}) {
            Game::mathStatics.s_randomSeed = seed;
            const int32_t r = (nextRandom(seed) & 7) + 1;
            EXPECT_EQ(o->chooseRandomAction(), choice ? 4 : (r + 8) % 9) << "mark " << mark << ", seed " << seed;
        }
    }
}

// ---- movement toward targets --------------------------------------------------------------------

TEST_F(MotionTest, UnitVectorsInTheirDistanceBands) {
    CObject* o = object(1, ObjectType::kActor, {}, 50, 1000, 1000);
    struct Case {
        int32_t dx, dy;
        bool scaled, none;
    };
    const Case cases[] = {
        {160, 80, false, false},    // d2 = 32000: the plain root
        {99, 149, true, false},     // d2 = 32002: the scaled root
        {-26, 177, true, false},
        {5632, 1024, false, true},  // d2 = 32768000: no vector
        {0, 0, false, true},        // on the object: no division
        {3, 4, false, false},
    };
    for (const Case& c : cases) {
        // The target is given in fixed point around the object at (1000, 1000). Params 19 and 20
        // receive the vector, and the last argument 0 aims toward the point.
        o->moveTowards((1000 + c.dx) << 14, (1000 + c.dy) << 14, 19, 20, 0);
        // The band is chosen by d2. 160, 80 gives 32000 and takes the plain root, 99, 149 gives
        // 32002 and takes the root of d2 >> 10 shifted left by 5, and 32768000 gives no vector at
        // all.
        const int64_t d2 = int64_t{c.dx} * c.dx + int64_t{c.dy} * c.dy;
        if (c.none) {
            EXPECT_EQ(o->param(19), 0) << c.dx;
            EXPECT_EQ(o->param(20), 0) << c.dx;
            continue;
        }
        // The game's root (eight Newton steps) of the band's argument.
        const int64_t root = c.scaled ? int64_t{Game::sqrtFixed(static_cast<int32_t>(d2 >> 10), true)} << 5
                                      : Game::sqrtFixed(static_cast<int32_t>(d2), true);
        // Dividing dx << 28 by a root with 14 fraction bits gives dx / distance scaled to 16384,
        // which is why the hypotenuse check below lands near 16384. The scaled band loses a little
        // precision, hence the tolerance of 200.
        EXPECT_EQ(o->param(19), (int64_t{c.dx} << 28) / root) << c.dx;
        EXPECT_EQ(o->param(20), (int64_t{c.dy} << 28) / root) << c.dx;
        EXPECT_NEAR(std::hypot(o->param(19), o->param(20)), 16384, 200) << c.dx;
        // Away from the point.
        o->moveTowards((1000 + c.dx) << 14, (1000 + c.dy) << 14, 21, 22, 1);
        EXPECT_EQ(o->param(21), -((int64_t{c.dx} << 28) / root));
    }
}

TEST_F(MotionTest, TargetDistanceKeepsItsValueInTheTopBand) {
    CObject* o = object(1, ObjectType::kActor, {}, 50, 100, 100);
    // The point's x lands in param 22 and the distance in whole pixels lands in param 27: the root
    // of 2500 is 50.
    o->setTargetInfo(50 << 14, 100 << 14, 2500);
    EXPECT_EQ(o->param(22), 50 << 14);
    EXPECT_EQ(o->param(27), 50);
    EXPECT_NEAR(o->param(24), 0, 1 << 13);  // seen from the point: along +x
    o->setTargetInfo(0, 0, 32000);
    EXPECT_EQ(o->param(27), Game::sqrtFixed(32000, true) >> 14);  // the unscaled root
    // 1000000 is in the scaled band: the root of 976 shifted by 5 gives just under 1000 px.
    o->setTargetInfo(0, 0, 1000000);
    EXPECT_EQ(o->param(27), (Game::sqrtFixed(1000000 >> 10, true) << 5) >> 14);
    // A squared distance of 32768000 is in the top band: param 27 keeps the previous distance
    // while param 22 still takes the new x.
    o->setTargetInfo(0, 0, 32768000);
    EXPECT_EQ(o->param(27), (Game::sqrtFixed(1000000 >> 10, true) << 5) >> 14);
    EXPECT_EQ(o->param(22), 0);
}

TEST_F(MotionTest, OrbitRadiusAtLeastOneWobbleCappedAndKeptOnTheSamePoint) {
    // With an identity angle table, each looked-up value equals its index, so the angle results
    // below can be predicted.
    ShortArray* table = om()->newShortArray(181);
    for (int32_t i = 0; i <= 180; ++i) table->elements()[i] = static_cast<int16_t>(i);
    Game::mathStatics.angleTable = table;
    // Params 22 and 23 start at -1, so the first orbitTarget call treats (100, 100) as a new point
    // and starts a wobble, which uses one random draw.
    CObject* o = object(1, ObjectType::kActor, {{22, -1}, {23, -1}}, 50, 100, 100);
    Game::mathStatics.s_randomSeed = 7;
    o->orbitTarget(100 << 14, 100 << 14, 1, 0);  // squared distance 0: radius 0, used as 1
    EXPECT_EQ(o->param(27), 0);
    EXPECT_EQ(Game::mathStatics.s_randomSeed, static_cast<int32_t>(7u * 1664525u + 1013904223u));
    // The wobble angle starts at the draw modulo 360 degrees in fixed point and advances by
    // 2048000 (125 << 14) per 1000 units of frame time, here 12.5 degrees. It wraps once it passes
    // 360 << 14.
    int32_t wobbleAngle = ((nextRandom(7) % 360) << 14) + 100 * 2048000 / 1000;
    if (wobbleAngle > (360 << 14)) wobbleAngle -= 360 << 14;
    EXPECT_EQ(o->param(25), wobbleAngle);
    EXPECT_EQ(o->param(26), 16384);
    const int32_t angle = o->param(24);
    o->orbitTarget(100 << 14, 100 << 14, 1, 0);
    // w = (1 * (360 << 14)) / ((1 * 102940) >> 14) degrees per second << 14.
    EXPECT_EQ(o->param(24) - angle, 100 * ((360 << 14) / 6) / 1000);
    for (int32_t i = 0; i < 10; ++i) o->orbitTarget(100 << 14, 100 << 14, 1, 0);
    // After ten more calls on the same point, param 26 has grown from 16384 to 0x20000 (8 << 14)
    // and goes no higher.
    EXPECT_EQ(o->param(26), 0x20000);
    // Another point starts a new wobble.
    o->orbitTarget(200 << 14, 100 << 14, 1, 10000);
    EXPECT_EQ(o->param(26), 16384);
    EXPECT_NEAR(o->param(27), 100, 1);
}

class MoveToTest : public MotionTest {
protected:
    void SetUp() override {
        MotionTest::SetUp();
        placePlayer(300, 250);
        // Kind 0: speed 320 px/s (32 px a frame), a centred 20 x 20 box; side-plane width 20.
        packedKinds({{{20, 320}, {31, 20}, {32, 20}, {33, 20}, {34, 20}}});
    }
    // 20 x 10 empty cells: every box of these tests inside.
    static std::vector<std::string> wide() { return std::vector<std::string>(10, std::string(20, '.')); }
    CObject* walker(int32_t x, int32_t y, std::map<int32_t, int32_t> values = {}) {
        // Param 48 defaults to -1 unless a test supplies it. With 3, moveTo releases route entry 3
        // (length set to 0, one more free route) and sets param 48 back to -1.
        values[48] = values.count(48) ? values[48] : -1;
        return object(5, ObjectType::kActor, values, 50, x, y);
    }
};

TEST_F(MoveToTest, TriesStartAcrossTheLargerSpeedComponent) {
    struct Case {
        std::vector<std::pair<int, int>> blocked;
        int32_t vx, vy;
        int32_t x, y;
    };
    // The walker comes back from a blocked cell (5, 5) to try around (80, 80).
    const Case cases[] = {
        {{{5, 5}}, 1, 0, 80, 48},                          // first try: up
        {{{5, 5}, {2, 1}}, 1, 0, 80, 112},                 // then down
        {{{5, 5}, {2, 1}, {2, 3}}, 1, 0, 112, 112},        // right keeps the +s vertical
        {{{5, 5}, {2, 1}, {2, 3}, {3, 3}}, 1, 0, 48, 112}, // left too
        {{{5, 5}, {2, 1}, {2, 3}, {3, 3}, {1, 3}}, 1, 0, 80, 80},
        {{{5, 5}}, 0, 1, 112, 80},                         // vertical speed: right first
        {{{5, 5}, {3, 2}}, 0, 1, 48, 80},
        {{{5, 5}, {3, 2}, {1, 2}}, 0, 1, 48, 48},          // then up, keeping the -s
        {{{5, 5}, {3, 2}, {1, 2}, {1, 1}}, 0, 1, 48, 112},
    };
    for (const Case& c : cases) {
        useLevel(levelWith(c.blocked));
        CObject* o = walker(176, 176, {{19, c.vx}, {20, c.vy}, {48, 3}});
        // The route bookkeeping is rebuilt for every case because each moveTo call releases entry
        // 3 and changes the free count.
        Game::objects.s_routeLength = om()->newByteArray(5);
        Game::objects.s_routeLength->elements()[3] = 9;
        Game::objects.s_freeRoutes = 1;
        o->moveTo(80 << 14, 80 << 14);
        EXPECT_EQ(px(o), c.x) << c.blocked.size() << " " << c.vx;
        EXPECT_EQ(py(o), c.y) << c.blocked.size() << " " << c.vx;
        EXPECT_EQ(o->param(48), -1);
        EXPECT_EQ(Game::objects.s_routeLength->elements()[3], 0);
        EXPECT_EQ(Game::objects.s_freeRoutes, 2);
    }
}

TEST_F(MoveToTest, AFreeObjectKeepsEverythingAndKindTwoOnlyTurns) {
    useLevel(levelWith({{5, 5}}));
    // A walker standing in a free cell keeps its position and its route 3 when moveTo is called.
    CObject* free = walker(80, 80, {{48, 3}});
    free->moveTo(10 << 14, 10 << 14);
    EXPECT_EQ(px(free), 80);
    EXPECT_EQ(free->param(48), 3);
    // With param 18 set to 0x10002, the walker from the blocked cell still lands on (80, 80), and
    // moveTo also negates param 30 (55 to -55).
    CObject* turning = walker(176, 176, {{18, 0x10002}, {30, 55}});
    turning->moveTo(80 << 14, 80 << 14);
    EXPECT_EQ(px(turning), 80);
    EXPECT_EQ(py(turning), 80);
    EXPECT_EQ(turning->param(30), -55);
}

TEST_F(MoveToTest, SideWalkersTurnAtThePlayerOnTheirRow) {
    // The player's box 280..320 spans the cells 256..320. The walkers stand on a floor (row 7,
    // which their body box may not move onto; their standing box does not test it).
    auto floored = wide();
    floored[7] = std::string(20, 'F');
    struct Case {
        int32_t x, y, state, param;
        bool turns;
    };
    useLevel(floored);
    const Case cases[] = {
        {330, 250, PlayerState::kStand, 0, true},   // left edge 320 on the cell edge
        {340, 250, PlayerState::kStand, 0, false},  // 330..349: past it
        {246, 250, PlayerState::kStand, 0, false},  // 236..255 ends before the cells
        {250, 250, PlayerState::kStand, 0, true},   // right edge 259
        {330, 251, PlayerState::kStand, 0, false},  // a pixel lower
        {330, 249, PlayerState::kStand, 0, false},
        {330, 250, PlayerState::kHang, 1, false},   // hanging hides the player
        {330, 250, PlayerState::kHang, 3, true},
        {330, 250, PlayerState::kHang, 6, true},
    };
    for (const Case& c : cases) {
        CObject::statics.s_playerState = c.state;
        CObject::statics.s_playerStateParam = c.param;
        // Each walker has speed 700 in param 19. A turn moves it to x = 17 (the position passed
        // in) and negates the speed, so both checks detect the same turn.
        CObject* o = walker(c.x, c.y, {{ActorField::kMoveMode, 1}, {19, 700}});
        o->m_sprite->y += 100;  // the fraction does not count
        o->sameRowCheck(Game::objects.s_player, 17 << 14);
        const bool turned = px(o) == 17;
        EXPECT_EQ(turned, c.turns) << c.x << " " << c.y << " " << c.state << " " << c.param;
        EXPECT_EQ(o->param(19), turned ? -700 : 700);
    }
    // Away from the player it turns only where it is blocked or the body box says so.
    CObject::statics.s_playerState = PlayerState::kStand;
    CObject* o = walker(200, 250, {{ActorField::kMoveMode, 1}, {19, 700}});
    o->sameRowCheck(Game::objects.s_player, 17 << 14);
    EXPECT_EQ(px(o), 200);
    // Without the floor row, the body box may move, so the same walker now turns at 17 even away
    // from the player.
    useLevel(wide());  // no floor: the body box may move
    o->sameRowCheck(Game::objects.s_player, 17 << 14);
    EXPECT_EQ(px(o), 17);
}

class ApproachTest : public MoveToTest {
protected:
    void SetUp() override {
        MoveToTest::SetUp();
        useLevel(wide());
        // Without a target no action area touches.
        Game::levelData.s_actionTable = om()->newObjectArray(kClass_ObjectArray, 1);
        // Record 0 of kind 0's action list starts with kind 2 in entry 4, matching the actors'
        // sub-state 2. recordKind reads that entry back.
        Game::levelData.s_actionTable->elements()[0] = shortRecords({{{4, 2}}}, 20);
    }
    CObject* actor(int32_t x, int32_t y, int32_t axis) {
        // Param 30 is the speed (100, so 10 px per update at frame time 100), param 41 is the
        // aiming axis given by the caller, and param 42 selects action record 0.
        return walker(x, y, {{30, 100}, {CObject::PARAM_SUBSTATE, 2}, {41, axis}, {42, 0}});
    }
    static int32_t recordKind() {
        return static_cast<ShortArray*>(static_cast<ObjectArray*>(Game::levelData.s_actionTable->elements()[0])->elements()[0])
            ->elements()[4];
    }
};

TEST_F(ApproachTest, ActorsCloseInWithoutPassingTheirTarget) {
    // The player at (300, 250) is to the right, so the actor steps 10 px toward it, faces right
    // and stays in state 0 with sub-state 2.
    CObject* o = actor(100, 250, 0x102);  // aims along x at the player at (300, 250)
    o->updateBehaviour(nullptr, 0);
    EXPECT_EQ(px(o), 110);
    EXPECT_EQ(o->param(CObject::PARAM_FACING), kRight);
    EXPECT_EQ(o->param(42), 0);
    EXPECT_EQ(stateOf(o), (std::vector<int32_t>{0, 2})) << "no event";

    // From 295, a 10 px step would pass 300, so the actor stays put, its speed is zeroed, and
    // arrival sends event 5.
    CObject* near = actor(295, 250, 0x102);
    near->setParam(CObject::PARAM_SUBSTATE, 3);
    const int32_t x = near->m_sprite->x;
    near->updateBehaviour(nullptr, 0);
    EXPECT_EQ(near->m_sprite->x, x);  // a step would pass 300: it stops short
    EXPECT_EQ(near->param(19), 0);
    EXPECT_EQ(stateOf(near), (std::vector<int32_t>{1, 1})) << "event 5 starts the action";
    EXPECT_EQ(recordKind(), 3);  // the arrival stores the sub-state as the action's kind
}

TEST_F(ApproachTest, BlockedFarAwaySendsSevenThenStillAims) {
    // Cell (3, 3) covers 96 to 127 on both axes, so the actor at (100, 100) is blocked where it
    // stands.
    useLevel(levelWith({{3, 3}}));
    CObject* o = actor(100, 100, 0);
    // An alerted actor in its timed state: event 7 takes it back to state 2, its sub-state kept.
    o->setParam(CObject::PARAM_STATE, 14);
    o->setParam(17, 1);
    o->updateBehaviour(nullptr, 0);
    EXPECT_EQ(px(o), 100);
    EXPECT_EQ(py(o), 100);
    EXPECT_EQ(stateOf(o), (std::vector<int32_t>{2, 2})) << "event 7";
    EXPECT_EQ(o->param(CObject::PARAM_FACING), kRight);
    // An action of another kind than the sub-state ends the approach.
    o->setParam(CObject::PARAM_SUBSTATE, 4);
    o->setParam(CObject::PARAM_STATE, 0);  // resting: event 5 starts the action
    o->updateBehaviour(nullptr, 0);
    EXPECT_EQ(stateOf(o), (std::vector<int32_t>{1, 1})) << "event 5";
}

}  // namespace

namespace {

TEST_F(MotionTest, SegmentsAimFromOffsetEnds) {
    ShortArray* table = om()->newShortArray(181);
    for (int32_t i = 0; i <= 180; ++i) table->elements()[i] = static_cast<int16_t>(i);
    Game::mathStatics.angleTable = table;
    auto& g = CObject::segments;
    g.s_segmentStart[0] = 0;
    g.s_segmentStart[1] = 0;
    g.s_segmentEnd[0] = 100;
    g.s_segmentEnd[1] = 0;
    // With segment index 1, row 1 of s_slotTriples supplies the start kind (entry 0) and the end
    // kind (entry 2). Kinds 3 and 8 shift the ends by 140 px along table values.
    g.s_segmentIndex = 1;
    auto* row = static_cast<IntArray*>(CObject::statics.s_slotTriples->elements()[1]);
    row->elements()[0] = 3;  // 140 px
    row->elements()[2] = 8;  // 140 px
    CObject* o = object(1, ObjectType::kActor, {{26, 9}}, 50, 7, 7);
    o->aimBetweenPoints();
    EXPECT_EQ(g.s_segmentAngle, 0);
    EXPECT_EQ(o->param(26), 0);
    // With the identity table, the start moves by 90 * 140 >> 8 = 49 in x and 0 in y, and the end
    // by 49 in x and 180 * 140 >> 8 = 98 in y. The direction runs from the shifted start toward
    // the shifted end.
    EXPECT_EQ(g.s_segmentFrom[0], 90 * 140 >> 8);  // sin(90)
    EXPECT_EQ(g.s_segmentFrom[1], 0);               // sin(0)
    EXPECT_EQ(g.s_segmentTo[0], 100 + (90 * 140 >> 8));
    EXPECT_EQ(g.s_segmentTo[1], 180 * 140 >> 8);
    EXPECT_EQ(g.s_segmentDirection[0], o->param(22));
    EXPECT_GT(g.s_segmentDirection[0], 0);
    EXPECT_GT(g.s_segmentDirection[1], 0);
    // aimBetweenPoints also zeroes param 26 and puts the instance back at the segment start, x =
    // 0.
    EXPECT_EQ(px(o), 0);  // back at the start
    // Start kind 0 and end kind 0: the plain points, the instance left at the start.
    row->elements()[0] = 0;
    row->elements()[2] = 0;
    o->aimBetweenPoints();
    EXPECT_EQ(g.s_segmentFrom[0], 0);
    EXPECT_EQ(g.s_segmentTo[0], 100);
    // With kind 0 at both ends, the points are used as given, and the direction is the unit vector
    // (16384, 0) along x, give or take the root's rounding.
    EXPECT_NEAR(g.s_segmentDirection[0], 16384, 8);
    EXPECT_EQ(g.s_segmentDirection[1], 0);
}

TEST_F(MotionTest, DirectionsToPointsAndObjects) {
    CObject* o = object(1, ObjectType::kActor, {}, 50, 100, 100);
    // Directions run from the given point toward the object at (100, 100): a point to the left
    // gives kRight, and a point above gives kDown. In side view only x counts, so (95, 50) gives
    // kRight.
    EXPECT_EQ(o->directionTo(nullptr, 13, 50, 90), kRight);
    EXPECT_EQ(o->directionTo(nullptr, 13, 150, 90), kLeft);
    EXPECT_EQ(o->directionTo(nullptr, 13, 95, 50), kDown);
    EXPECT_EQ(o->directionTo(nullptr, 13, 95, 150), kUp);
    Game::stateStatics.s_playMode = PlayMode::kSideView;
    EXPECT_EQ(o->directionTo(nullptr, 13, 95, 50), kRight);
    CObject::statics.s_inputDirection = kUp;
    // In mode 1 the target object decides: the player gives s_inputDirection, kind 9 facing left
    // gives kDown, kind 2 gives its facing, an animated part gives kLeft, and type 7 gives 0.
    EXPECT_EQ(o->directionTo(object(2, ObjectType::kPlayer, {}), 1, 0, 0), kUp);
    EXPECT_EQ(o->directionTo(object(3, ObjectType::kActor, {{CObject::PARAM_KIND, 9}, {CObject::PARAM_FACING, kLeft}}),
                             1, 0, 0),
              kDown);
    EXPECT_EQ(o->directionTo(object(4, ObjectType::kActor, {{CObject::PARAM_KIND, 2}, {CObject::PARAM_FACING, kLeft}}),
                             1, 0, 0),
              kLeft);
    EXPECT_EQ(o->directionTo(object(5, ObjectType::kAnimatedPart, {}), 1, 0, 0), kLeft);
    EXPECT_EQ(o->directionTo(object(6, ObjectType(7), {}), 1, 0, 0), 0);
}

TEST_F(MotionTest, ViewMarginsStepsAndNearbyTemplates) {
    Game::mathStatics.s_cameraX = 0;
    Game::mathStatics.s_cameraY = 0;
    struct Case {
        int32_t x, y;
        bool near;
    };
    // With the camera at (0, 0), an object counts as near for x from -100 to 900 and y from -60 to
    // 540, both ends included. Each pair of cases checks one bound and the pixel past it.
    for (const Case& c : {Case{900, 100, true}, Case{901, 100, false}, Case{-100, 100, true}, Case{-101, 100, false},
                          Case{100, 540, true}, Case{100, 541, false}, Case{100, -60, true}, Case{100, -61, false}}) {
        EXPECT_EQ(object(1, ObjectType::kActor, {}, 50, c.x, c.y)->isNearView(), c.near) << c.x << "," << c.y;
    }
    EXPECT_FALSE(object(1, ObjectType::kActor, {{0, -1}}, 50, 10, 10)->isNearView());

    CObject* o = object(1, ObjectType::kActor, {{19, 16384}, {20, -16384}}, 50, 100, 100);
    // Velocity (16384, -16384) moves the object 5 px right and 5 px up over 50 units of frame
    // time.
    o->stepAlongVelocity(50);
    EXPECT_EQ(px(o), 105);
    EXPECT_EQ(py(o), 95);
    // With move mode 2, clearTargetAndStep moves only x (105 to 110), leaves y at 95 and sets
    // param 22 to -1.
    o->setParam(ActorField::kMoveMode, 2);
    o->clearTargetAndStep(50);
    EXPECT_EQ(px(o), 110);
    EXPECT_EQ(py(o), 95);
    EXPECT_EQ(o->param(22), -1);

    Game::levelData.s_actionTable = om()->newObjectArray(kClass_ObjectArray, 1);
    Game::levelData.s_actionTable->elements()[0] = shortRecords({{{14, 40}}}, 16);
    CObject* stepper =
        object(2, ObjectType::kActor, {{CObject::PARAM_FACING, kLeft}, {CObject::PARAM_SUBSTATE, 4}}, 50, 100, 100);
    // The action record's entry 14 (40) is the step length. Facing left from x = 100, the target x
    // becomes 60, the target y stays 100 and the speed is -16384. The sub-state is reset to 0.
    stepper->startStepInFacing();
    EXPECT_EQ(stepper->param(CObject::PARAM_SUBSTATE), 0);
    EXPECT_EQ(stepper->param(22), 60);
    EXPECT_EQ(stepper->param(23), 100);
    EXPECT_EQ(stepper->param(19), -16384);

    ObjectArray* templates = om()->newObjectArray(kClass_CObject, 3);
    Game::objects.s_templates = templates;
    templates->elements()[0] = object(10, ObjectType::kBoss, {{9, 10}}, 50, 120, 0);
    templates->elements()[1] = object(11, ObjectType::kPlatformPart, {{9, 10}}, 50, 100, 0);
    templates->elements()[2] = object(12, ObjectType::kBoss, {{9, 10}}, 50, 81, 0);
    // o is at (110, 95) after the steps above. Template 0 at 120 is 10 px away and is found. From
    // x = 100, template 0 is 20 px away and too far, template 1's type is skipped, and template 2
    // at 81 (19 px) is found. With interaction mode 1, nothing is found.
    CObject::statics.s_interactionMode = 0;
    EXPECT_EQ(o->findNearType80(), templates->elements()[0]);  // o is at 110: 10 px away
    o->m_sprite->setPosition(100, 100);
    EXPECT_EQ(o->findNearType80(), templates->elements()[2]);  // 20 px is too far; type 81 does not count
    CObject::statics.s_interactionMode = 1;
    EXPECT_EQ(o->findNearType80(), nullptr);
}

}  // namespace
