/*
 * Checks how game objects choose and advance sprite animations. Actors are driven by state,
 * facing, offset and template, and the player by state, item, held object and effect tables spread
 * over two sprites. Barriers, switches, plates, direction effects and speeds derived from
 * animation durations are covered too. Most tests build objects on the CellGridTest fixture and
 * give them sprites from spriteWith, so an animation number is valid only below the sprite's
 * count. Each then calls one CObject or Game method and reads back the sprite instance's anim,
 * time, loops or ended flag and the object's params. PlayerAnimationTest keeps a 300-animation
 * common sprite and a 420-animation item sprite reachable from the statics, so the player can
 * switch between them.
 */
#include <gtest/gtest.h>

#include "framework/sprite/sprite.h"
#include "game/flow/cell_grid_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject_statics.h"
#include "game/objects/motion_table_statics.h"
#include "game/world/level_data_statics.h"
#include "game/world/map_movement_statics.h"
#include "tests/game/cell_grid_fixture.h"

namespace {

using namespace mrc;
using test::CellGridTest;

// Each direction is two bits: kUp 0x102, kDown 0x4004, kLeft 0x408, kRight 0x1010. Diagonals are
// their ORs, e.g. 4370 is kUp | kRight and 20500 is kDown | kRight.
constexpr int32_t kUp = 258, kDown = 16388, kLeft = 1032, kRight = 4112;

// A sprite of `count` animations, each one frame of the one frame, shown for `time` steps.
formats::SpriteData spriteWith(int32_t count, uint8_t time = 1) {
    // Each animation is one entry pointing at frame 0 with `time` as its duration, so `count`
    // alone decides which numbers are valid: 0..count-1.
    formats::SpriteData s;
    s.modules.push_back({formats::ModuleKind::Image, 1, 1, 0, 0, 0, {0}, {}});
    s.frames.push_back({{{0, 0, 0, 0}}, {}, {}});
    for (int32_t i = 0; i < count; ++i) s.animations.push_back({{0, time, 0, 0, 0}});
    s.palettes = {{0xFF00FF00u}};
    return s;
}

// Adds grid cell access and an actor builder to CellGridTest; the call record is emptied again
// after the base SetUp.
class AnimationTest : public CellGridTest {
protected:
    void SetUp() override {
        CellGridTest::SetUp();
        seen().clear();
    }
    // Aliases the shared call record so a test can assert that no hook noted anything (see the
    // Diagonals and Speeds tests).
    static std::vector<std::string>& seen() { return test::g_pendingCalls; }
    // The level grid is an array of columns, each a ShortArray indexed by row; values are narrowed
    // to int16.
    static void setCell(int32_t c, int32_t r, int32_t v) {
        static_cast<ShortArray*>(Game::grids.s_levelGrid->elements()[c])->elements()[r] = static_cast<int16_t>(v);
    }
    static int32_t cell(int32_t c, int32_t r) {
        return static_cast<ShortArray*>(Game::grids.s_levelGrid->elements()[c])->elements()[r];
    }
    // An actor with an 80-animation sprite, running animation 79 with some time on it.
    CObject* actor(std::map<int32_t, int32_t> values = {}) {
        // With 80 animations, 79 is the last valid number. A time of 5 lets a test tell an
        // untouched animation from a restart, which shows time 0.
        CObject* o = object(1, ObjectType::kActor, values);
        o->m_sprite->sprite = newSprite(spriteWith(80));
        o->m_sprite->setAnim(79);
        o->m_sprite->time = 5;
        return o;
    }
};

// ---- actors ---------------------------------------------------------------------------------------

TEST_F(AnimationTest, ActorAnimationByStateAndFacing) {
    struct Case {
        int32_t state, sub, facing, offset, anim;
    };
    const Case cases[] = {
        {0, 1, kLeft, -1, 14}, {0, 0, kLeft, -1, 2},   {1, 0, kRight, -1, 61}, {3, 0, kDown, -1, 17},
        {4, 0, kUp, -1, 16},   {5, 3, kLeft, -1, 79},  {5, 1, kLeft, -1, 10},  {5, 0, kLeft, -1, 32},
        {6, 0, kLeft, -1, 22}, {6, 1, kLeft, -1, 26},  {6, 2, kLeft, -1, 2},   {8, 0, kLeft, -1, 28},
        {8, 0, kUp, -1, 28},   {11, 0, kRight, -1, 41}, {12, 0, kDown, -1, 13}, {14, 0, kLeft, -1, 6},
        {15, 0, kLeft, -1, 36}, {2, 0, kRight, -1, 3}, {7, 0, 4370, -1, 0},
        {5, 3, kLeft, 10, 12},  // an offset wins over the state
        {0, 0, kRight, 77, 79}, // 80 is past the sprite: nothing changes
    };
    // Each case builds a fresh actor, so no selection sees the animation chosen by the case before
    // it.
    for (const Case& c : cases) {
        CObject* o = actor({{CObject::PARAM_STATE, c.state}, {CObject::PARAM_SUBSTATE, c.sub},
                            {CObject::PARAM_FACING, c.facing}});
        CObject::selectAnimByState(o, c.offset);
        EXPECT_EQ(o->m_sprite->anim, c.anim) << c.state << "/" << c.sub << " " << c.facing;
        // Only an expected 79, the animation actor() starts on, leaves time at 5: either 79 was
        // chosen again or the number fell past the sprite and nothing changed. Any other choice
        // restarts at 0.
        EXPECT_EQ(o->m_sprite->time, c.anim == 79 ? 5 : 0) << c.state;
    }
    // The current animation computed again restarts nothing.
    CObject* o = actor({{CObject::PARAM_STATE, 8}});
    CObject::selectAnimByState(o, -1);
    // Time 3 marks the running animation, so a restart by the second selection would show as 0.
    o->m_sprite->time = 3;
    CObject::selectAnimByState(o, -1);
    EXPECT_EQ(o->m_sprite->time, 3);
    // The unguarded family restarts past the sprite anyway.
    o->setAnim(200);
    EXPECT_EQ(o->m_sprite->anim, 200);
    CObject::setAnimForDirection(o, 10);
    EXPECT_EQ(o->m_sprite->anim, 10);
}

TEST_F(AnimationTest, OffsetsMapTheirBaseForTemplatedObjects) {
    // The two templates differ only in param 8 (0 and 1). Record -1 gives the object no template,
    // so base plus state is used: state 3 on base 16 gives 19, and the mode written is the state.
    // With record 0 the mode written is 1, with record 1 it is 0.
    ObjectArray* templates = om()->newObjectArray(kClass_CObject, 2);
    Game::objects.s_templates = templates;
    templates->elements()[0] = object(10, ObjectType::kBoss, {{8, 0}});
    templates->elements()[1] = object(11, ObjectType::kBoss, {{8, 1}});
    struct Case {
        int32_t record, state, base, mode, anim;
    };
    const Case cases[] = {
        {-1, 3, 16, 3, 19}, {-1, 0, 14, 0, 14}, {0, 3, 0, 1, 45},  {0, 3, 14, 1, 45}, {1, 3, 2, 0, 46},
        {0, 5, 16, 1, 49},  {1, 5, 20, 0, 52},  {0, 0, 24, 1, 57}, {1, 0, 28, 0, 60}, {0, 0, 32, 1, 65},
        {1, 0, 36, 0, 68},  {0, 0, 5, 1, 6},
    };
    for (const Case& c : cases) {
        CObject* o = actor({{CObject::PARAM_RECORD, c.record}});
        o->setAnimOffsetB(c.state, c.base);
        EXPECT_EQ(o->param(CObject::PARAM_MODE), c.mode) << c.record << " " << c.base;
        EXPECT_EQ(o->m_sprite->anim, c.anim) << c.record << " " << c.base;
        // Every setAnimOffsetB result plays with loops 0, whatever the record.
        EXPECT_EQ(o->m_sprite->loops, 0);
    }
    // setStateIfChanged acts only when the requested state differs from the mode. State 4 equals
    // mode 4, so 79 stays; state 2 on base 16 gives 18, with loops -1 unlike setAnimOffsetB.
    CObject* o = actor({{CObject::PARAM_RECORD, -1}, {CObject::PARAM_MODE, 4}});
    o->setStateIfChanged(4, 16);
    EXPECT_EQ(o->m_sprite->anim, 79);
    o->setStateIfChanged(2, 16);
    EXPECT_EQ(o->m_sprite->anim, 18);
    EXPECT_EQ(o->m_sprite->loops, -1);
}

TEST_F(AnimationTest, RestartFamilyWritesItsParameters) {
    // The calls below switch the same actor's animation in turn, so each expectation holds only
    // after the calls before it.
    CObject* o = actor({{8, 1}, {CObject::PARAM_FLAGS, 2}, {13, 9}});
    o->setAnimVariant(3);
    EXPECT_EQ(o->m_sprite->anim, 35);
    o->setAnim20();
    EXPECT_EQ(o->m_sprite->anim, 52);
    EXPECT_EQ(o->param(13), 0);
    o->setAnimFacing1();
    EXPECT_EQ(o->m_sprite->anim, 5);
    o->setAnim14Or16();
    EXPECT_EQ(o->m_sprite->anim, 14);
    // From animation 5 setAnim14Or16 chose 14; from 15 it chooses 16.
    o->setAnim(15);
    o->setAnim14Or16();
    EXPECT_EQ(o->m_sprite->anim, 16);
    // Besides returning to animation 0, restartAnim writes params 21, 27, 28 and 37..39, checked
    // right after.
    o->restartAnim();
    EXPECT_EQ(o->m_sprite->anim, 0);
    EXPECT_EQ(o->param(21), 1);
    EXPECT_EQ(o->param(27), 9);
    for (int32_t i : {28, 37, 38, 39}) EXPECT_EQ(o->param(i), -1) << i;
    o->setAnim0();
    EXPECT_EQ(o->param(12), -1);
    // The interaction mode is a static of CObject, not a param of this actor; setAnim76 sets it
    // back to 0.
    CObject::statics.s_interactionMode = 3;
    o->setAnim76();
    EXPECT_EQ(CObject::statics.s_interactionMode, 0);

    // Three boss templates at (5, 5), for setAnim58 to move out of the way.
    ObjectArray* templates = om()->newObjectArray(kClass_CObject, 3);
    Game::objects.s_templates = templates;
    for (int32_t i = 0; i < 3; ++i) templates->elements()[i] = object(10 + i, ObjectType::kBoss, {}, 50, 5, 5);
    CObject* hider = actor({{11, 0}, {12, 2}, {13, 0}});
    hider->setAnim58();
    EXPECT_EQ(hider->m_sprite->anim, 58);
    EXPECT_EQ(hider->m_sprite->loops, 0);
    // -16384000 is -1000 << 14, so templates 0 and 2 move to -1000 in 14-bit fixed point while
    // template 1 keeps its x of 5 << 14.
    EXPECT_EQ(static_cast<CObject*>(templates->elements()[0])->m_sprite->x, -16384000);
    EXPECT_EQ(static_cast<CObject*>(templates->elements()[2])->m_sprite->y, -16384000);
    EXPECT_EQ(static_cast<CObject*>(templates->elements()[1])->m_sprite->x, 5 << 14);

    // Leader actors switch through the layer maps only for params[1] == 1.
    ObjectArray* maps = om()->newObjectArray(kClass_ObjectArray, 4);
    // Map r holds one ShortArray whose first value is 40 + r, so the animation chosen tells which
    // map was read: 42 is map 2, 43 is map 3.
    CObject::statics.s_layerMaps = maps;
    for (int32_t r = 0; r < 4; ++r) {
        ObjectArray* entry = om()->newObjectArray(kClass_ShortArray, 1);
        maps->elements()[r] = entry;
        ShortArray* first = om()->newShortArray(1);
        entry->elements()[0] = first;
        first->elements()[0] = static_cast<int16_t>(40 + r);
    }
    // Param 1 = 1 makes this actor a leader. onHit(2) reads map 2 and writes 2 to params 16 and
    // 21; onHit(4) ends on map 3 with param 16 at 3.
    CObject* leader = actor({{1, 1}, {16, 0}, {17, 2}, {19, 3}});
    leader->onHit(2);
    EXPECT_EQ(leader->m_sprite->anim, 42);
    EXPECT_EQ(leader->param(16), 2);
    EXPECT_EQ(leader->param(21), 2);
    leader->onHit(4);
    EXPECT_EQ(leader->m_sprite->anim, 43);
    EXPECT_EQ(leader->param(16), 3);
    leader->setParam(17, 3);
    leader->m_sprite->setAnim(1);
    leader->restoreActorAnim();  // 17 == 19: nothing
    EXPECT_EQ(leader->m_sprite->anim, 1);
    EXPECT_EQ(leader->param(21), 1);
    // With param 1 = 0, setActorAnim still writes param 16 but leaves animation 79 running.
    CObject* follower = actor({{1, 0}});
    follower->setActorAnim(2);
    EXPECT_EQ(follower->param(16), 2);
    EXPECT_EQ(follower->m_sprite->anim, 79);
}

// Each ifAnimN call acts only when its own animation is current and has ended; the mode param
// picks the next one, e.g. 14 goes to 16 in mode 1 and to 15 in mode 2.
TEST_F(AnimationTest, EndOfAnimationChainsPinThenSwitch) {
    struct Case {
        int32_t anim, mode, next;
        void (CObject::*op)();
    };
    const Case cases[] = {
        {14, 1, 16, &CObject::ifAnim14}, {14, 2, 15, &CObject::ifAnim14}, {17, 4, 13, &CObject::ifAnim17},
        {17, 0, 12, &CObject::ifAnim17}, {18, 0, 19, &CObject::ifAnim18},
    };
    // Each case uses a fresh actor, so the mode set for one case never reaches another.
    for (const Case& c : cases) {
        CObject* o = actor({{CObject::PARAM_MODE, c.mode}});
        o->m_sprite->setAnim(c.anim);
        (o->*c.op)();
        EXPECT_EQ(o->m_sprite->anim, c.anim);  // still running
        o->m_sprite->ended = 1;
        (o->*c.op)();
        EXPECT_EQ(o->m_sprite->anim, c.next);
        o->m_sprite->setAnim(c.anim + 1);
        o->m_sprite->ended = 1;
        (o->*c.op)();
        EXPECT_EQ(o->m_sprite->anim, c.anim + 1);  // another animation: not its business
    }
    // Mode 1 with variant 6 at the end, except in the kept mode 10.
    CObject* o = actor({{CObject::PARAM_SUBKIND, 3}, {CObject::PARAM_FLAGS, 1}});
    // lastFrameB with subkind 3 rewrites it to 1 and starts 22. lastFrameC then finds subkind 10
    // and leaves both the subkind and the 22 as they are.
    o->m_sprite->ended = 1;
    o->lastFrameB();
    EXPECT_EQ(o->param(CObject::PARAM_SUBKIND), 1);
    EXPECT_EQ(o->m_sprite->anim, 22);
    o->setParam(CObject::PARAM_SUBKIND, 10);
    o->m_sprite->ended = 1;
    o->lastFrameC();
    EXPECT_EQ(o->param(CObject::PARAM_SUBKIND), 10);
    EXPECT_EQ(o->m_sprite->anim, 22);

    // While running, onStateAnim keeps 79. Once it has ended, it starts 12 and clears param 13
    // from 7 to 0.
    CObject* phase = actor({{13, 7}, {CObject::PARAM_FLAGS, 0}});
    phase->onStateAnim();
    EXPECT_EQ(phase->m_sprite->anim, 79);
    phase->m_sprite->ended = 1;
    phase->onStateAnim();
    EXPECT_EQ(phase->m_sprite->anim, 12);
    EXPECT_EQ(phase->param(13), 0);

    // On an ended animation, finishOnce clears param 0 and raises the shared s_redraw flag.
    CObject* once = actor({{0, 1}});
    once->m_sprite->ended = 1;
    once->finishOnce();
    EXPECT_EQ(once->param(0), 0);
    EXPECT_EQ(Game::stateStatics.s_redraw, 1);
}

TEST_F(AnimationTest, BarriersCountEachKindOnceAndClearTheirCells) {
    useLevel(empty());
    for (int32_t c : {2, 3})
        for (int32_t r : {1, 2}) setCell(c, r, 0xA);
    // Each damage kind belongs to a group marked by a bit of the flags param, and only a group's
    // first hit lowers the strength in param 7. Kinds 0, 1 and 5 share bit 2, 9 and 10 share bit
    // 8, 3 and 4 share bit 4. Strength goes 50, 40, 35, 28 and the mask ends at 2 | 8 | 4 = 14.
    CObject* b = actor({{CObject::PARAM_MODE, 2}, {7, 50}, {CObject::PARAM_FLAGS, 1}});
    struct Hit {
        int32_t damage, kind, strength, mask;
    };
    const Hit hits[] = {{10, 0, 40, 2}, {10, 1, 40, 2}, {10, 5, 40, 2}, {5, 9, 35, 10}, {5, 10, 35, 10},
                        {7, 3, 28, 14}, {7, 4, 28, 14}};
    for (const Hit& h : hits) {
        b->hitBarrier(h.damage, 99, h.kind);
        EXPECT_EQ(b->param(7), h.strength) << h.kind;
        EXPECT_EQ(b->param(CObject::PARAM_FLAGS), h.mask) << h.kind;
    }
    // With the flags cleared, a strength of 101 survives a 200 hit in mode 2, and a strength of 5
    // survives one in mode 3.
    b->setParam(CObject::PARAM_FLAGS, 0);
    b->setParam(7, 101);
    b->hitBarrier(200, 0, 0);
    EXPECT_EQ(b->param(7), 101);
    b->setParam(CObject::PARAM_MODE, 3);
    b->setParam(7, 5);
    b->hitBarrier(200, 0, 0);
    EXPECT_EQ(b->param(7), 5);

    // Breaking it clears bit 8 of the cells above it: columns 2..3, rows 1..2 for a barrier in (2, 3).
    b->setParam(CObject::PARAM_MODE, 2);
    // Strength 5 from above meets damage 5 in mode 2, and the barrier breaks. At (70, 100), with
    // 32-pixel cells, it sits in column 2, row 3. Params 8 and 9 give a 2 by 2 block starting at
    // its column and ending in the row above it. Bit 8 goes, so 0xA becomes 0x2.
    b->setParam(8, 2);
    b->setParam(9, 2);
    b->m_sprite->setPosition(70, 100);
    b->hitBarrier(5, 0, 0);
    EXPECT_EQ(b->param(CObject::PARAM_MODE), 5);
    EXPECT_EQ(b->m_sprite->anim, 18);
    for (int32_t c : {2, 3})
        for (int32_t r : {1, 2}) EXPECT_EQ(cell(c, r), 0x2) << c << "," << r;

    // Cells left of the grid or above it are skipped; the rest lose the bit.
    useLevel(empty());
    for (int32_t c : {0, 1})
        for (int32_t r : {0, 1}) setCell(c, r, 0xA);
    // Width 2 and height 3 from column -1, row 1 give columns -1..0 and rows -2..0. Only cell (0,
    // 0) lies inside the grid and loses bit 8.
    CObject* edge = actor({{8, 2}, {9, 3}});
    edge->m_sprite->setPosition(-20, 40);  // column -1, row 1: rows -2..0
    edge->clearGridUnderBarrier();
    EXPECT_EQ(cell(0, 0), 0x2);
    EXPECT_EQ(cell(0, 1), 0xA);
    EXPECT_EQ(cell(1, 0), 0xA);
}

TEST_F(AnimationTest, BarrierCellsCountFromTheCurrentLayerWhichComesBack) {
    useLevel(empty());
    setCell(1, 1, 0x8);
    setCell(2, 1, 0xA);
    // Setting this tile-layer room at x 96 makes its layer grid current, so the barrier's position
    // below is read against that layer.
    CObject* room = object(1, ObjectType::kTileLayer, {{19, 0}}, 50, 96, 0);
    Game::grids.s_layerGrids = om()->newObjectArray(kClass_ObjectArray, 1);
    Game::grids.s_layerGrids->elements()[0] = grid({"4..", "...", "..S"});
    Game::setCurrentRoom(room);
    CObject* b = actor({{8, 1}, {9, 1}});
    b->m_sprite->setPosition(96 + 32, 64);  // column 1, row 2 of the layer: level cell (1, 1)
    // The single cell is found in the layer and cleared in the level grid: cell (1, 1) loses its
    // 0x8 while (2, 1) keeps 0xA. The layer grid is current again afterwards.
    b->clearGridUnderBarrier();
    EXPECT_EQ(cell(1, 1), 0);
    EXPECT_EQ(cell(2, 1), 0xA);
    EXPECT_EQ(Game::overlayStatics.currentRoom, room);
    EXPECT_EQ(Game::grids.s_currentGrid, Game::grids.s_layerGrids->elements()[0]);
}

TEST_F(AnimationTest, SwitchAndPlatePhases) {
    // Params 8..12 hold 40..44, so each expected number tells which param a phase read. Switch
    // phases 0..3 read params 11, 12, 9, 10; plate phases read 10, 11, 8, 9.
    const int32_t switchAnims[] = {43, 44, 41, 42}, plateAnims[] = {42, 43, 40, 41};
    for (int32_t p = 0; p < 4; ++p) {
        CObject* s = actor({{8, 40}, {9, 41}, {10, 42}, {11, 43}, {12, 44}});
        s->setSwitchPhase(p);
        EXPECT_EQ(s->param(CObject::PARAM_SUBSTATE), p);
        EXPECT_EQ(s->m_sprite->anim, switchAnims[p]) << p;
        EXPECT_EQ(s->m_sprite->loops, p % 2 == 1 ? 0 : -1);
        CObject* plate = actor({{8, 40}, {9, 41}, {10, 42}, {11, 43}, {12, 44}});
        plate->setPlatePhase(p);
        EXPECT_EQ(plate->param(13), p);
        EXPECT_EQ(plate->m_sprite->anim, plateAnims[p]) << p;
    }
    // updateTriggerList acts by type. The lever takes the animation in its param 9 and the plate
    // the one in its param 8, while the object left as kActor keeps 79.
    CObject* a = actor({{9, 7}, {6, 1}, {16, 4}});
    CObject* b = actor({{8, 8}, {6, 1}});
    CObject* other = actor();
    a->m_type = ObjectType::kLever;
    b->m_type = ObjectType::kPressurePlate;
    Game::updateTriggerList(list({a, b, other}));
    EXPECT_EQ(a->m_sprite->anim, 7);
    EXPECT_EQ(a->param(15), 2);
    EXPECT_EQ(a->param(16), -1);
    EXPECT_EQ(b->m_sprite->anim, 8);
    EXPECT_EQ(b->param(13), 2);
    EXPECT_EQ(b->param(6), 0);
    EXPECT_EQ(other->m_sprite->anim, 79);
}

TEST_F(AnimationTest, PlatesFollowTheCellsUnderThemWhileThePlayerPushes) {
    // A plate at cells (1, 1) and (2, 1); 'H' carries the 1024 bit.
    struct Case {
        // `row` fills columns 0..3 of grid row 1. `all` and `up` go to params 7 and 6. `phase` is
        // the expected param 13, where 9, its starting value, means nothing changed.
        std::string row;
        int32_t all, up, state, param, phase;
    };
    const Case cases[] = {
        {".HH.", 1, 0, PlayerState::kGrab, 5, 3},  // every cell: down
        {".H..", 1, 0, PlayerState::kGrab, 5, 9},  // one is not enough
        {".H..", 0, 0, PlayerState::kGrab, 7, 3},  // one is
        {"....", 0, 0, PlayerState::kGrab, 7, 9},
        {"....", 0, 1, PlayerState::kGrab, 5, 1},  // a raised plate with nothing on it goes up
        {".H..", 0, 1, PlayerState::kGrab, 5, 9},
        {".HH.", 1, 0, PlayerState::kGrab, 4, 9},  // the player is not pushing
        {".HH.", 1, 0, PlayerState::kDevice, 5, 9},
        {".HH.", 1, 1, PlayerState::kGrab, 5, 9},  // both set: left alone
    };
    for (const Case& c : cases) {
        std::vector<std::string> rows = empty();
        rows[1].replace(0, 4, c.row);
        useLevel(rows);
        CObject::statics.s_playerState = c.state;
        CObject::statics.s_playerStateParam = c.param;
        // With params 2 and 3 at 2 and 1, the plate placed at (32, 32) covers cells (1, 1) and (2,
        // 1).
        CObject* plate = actor({{2, 2}, {3, 1}, {6, c.up}, {7, c.all}, {9, 41}, {11, 43}, {13, 9}});
        plate->m_sprite->setPosition(32, 32);
        // Only kGrab with param 5 moves the plate here; param 4 or kDevice leave the phase at 9.
        plate->updateBlockedPhase();
        EXPECT_EQ(plate->param(13), c.phase) << c.row << " " << c.all << " " << c.up;
    }
}

// ---- the player ----------------------------------------------------------------------------------

class PlayerAnimationTest : public AnimationTest {
protected:
    static constexpr int32_t kCommonCount = 300;  // sprite 0
    static constexpr int32_t kItemCount = 420;    // reaches 402 + the item-dependent numbers
    void SetUp() override {
        AnimationTest::SetUp();
        root(common, items, player);
        // Each reachable from the statics before the next allocation (the fixture is not scanned).
        common = newSprite(spriteWith(kCommonCount, 2));
        CObject::statics.s_itemSprites->elements()[0] = common;
        items = newSprite(spriteWith(kItemCount));
        CObject::statics.s_itemSprites->elements()[1] = items;
        // Every item but 2 has mark 1, so item 2 alone stays on the common sprite in item-set
        // states, as its walking case shows.
        for (int32_t i = 0; i < CObject::kItemCount; ++i) CObject::statics.s_itemMarks->elements()[i] = i == 2 ? 0 : 1;
        // The player stands at (40, 60); setInput later copies this position into the anchors.
        player = object(1, ObjectType::kPlayer, {}, 50, 40, 60);
        player->m_sprite->sprite = common;
        Game::objects.s_player = player;
        Game::objects.s_currentItem = 0;
        CObject::statics.s_inputDirection = kRight;
        CObject::statics.s_itemSequence = 0;
        CObject::statics.s_comboLevel = 0;
        seen().clear();
    }
    // Each selection starts from animation 0 at time 7. A newly chosen number shows as itself with
    // time 0; a kept one (index -2, or past the sprite) shows as 0.
    void select(int32_t state, int32_t p, int32_t offset = -1) {
        CObject::statics.s_playerState = state;
        CObject::statics.s_playerStateParam = p;
        player->m_sprite->setAnim(0);
        player->m_sprite->time = 7;
        CObject::selectAnimation(player->m_sprite, offset);
    }
    ASprite* common = nullptr;
    ASprite* items = nullptr;
    CObject* player = nullptr;
};

TEST_F(PlayerAnimationTest, NumbersByStateWithoutTheItemSet) {
    struct Case {
        int32_t state, p, facing, anim;
    };
    const Case cases[] = {
        {PlayerState::kDying, 1, kRight, 190}, {PlayerState::kDying, 3, kRight, 199},
        {PlayerState::kDying, 4, kUp, 191}, {PlayerState::kDying, 7, kLeft, 206}, {PlayerState::kDying, 9, kRight, 3},
        {PlayerState::kClimb, 5, kDown, 13}, {PlayerState::kHang, 0, kRight, 51}, {PlayerState::kHang, 7, kLeft, 128},
        {PlayerState::kHang, 9, kLeft, 38}, {PlayerState::kRecover, 1, kRight, 23},
        {PlayerState::kRecover, 2, kRight, 100}, {PlayerState::kPushedOut, 0, kLeft, 99},
        {PlayerState::kDrop, 0, kRight, 227}, {PlayerState::kDrop, 1, kRight, 1}, {PlayerState::kCharge, 2, kUp, 120},
        {PlayerState::kCharge, 1, kDown, 125}, {PlayerState::kGrab, 3, kRight, 144},
        {PlayerState::kAirborne, 8, kLeft, 14}, {PlayerState::kStunned, 0, kDown, 217},
        {PlayerState::kHang, 10, kUp, 0},  // index -2: the current animation stays
        {PlayerState::kDrop, 5, kDown, 0},
    };
    for (const Case& c : cases) {
        CObject::statics.s_inputDirection = c.facing;
        select(c.state, c.p);
        EXPECT_EQ(player->m_sprite->sprite, common) << c.state << "/" << c.p;
        EXPECT_EQ(player->m_sprite->anim, c.anim) << c.state << "/" << c.p;
        // None of these states sets an overlay code, so s_cinematicAnim stays -1.
        EXPECT_EQ(CObject::statics.s_cinematicAnim, -1);
    }
    // Play mode decides the forward phases of the centring on a tile; mode 0 plays phase 0 once.
    CObject::statics.s_inputDirection = kRight;
    // In top view, centring phase 0 plays 3 once (loops 0) and phase 1 plays 7. In side view,
    // phase 0 already plays 7, repeating.
    Game::stateStatics.s_playMode = PlayMode::kTopView;
    select(PlayerState::kCentreOnTile, 0);
    EXPECT_EQ(player->m_sprite->anim, 3);
    EXPECT_EQ(player->m_sprite->loops, 0);
    player->m_sprite->time = 7;
    CObject::selectAnimation(player->m_sprite, -1);
    EXPECT_EQ(player->m_sprite->time, 7);  // the same number on the same sprite: no restart
    select(PlayerState::kCentreOnTile, 1);
    EXPECT_EQ(player->m_sprite->anim, 7);
    Game::stateStatics.s_playMode = PlayMode::kSideView;
    select(PlayerState::kCentreOnTile, 0);
    EXPECT_EQ(player->m_sprite->anim, 7);
    EXPECT_EQ(player->m_sprite->loops, -1);
    // An offset adds to the direction index, on sprite 0.
    select(PlayerState::kStand, 0, 30);
    EXPECT_EQ(player->m_sprite->anim, 33);
}

TEST_F(PlayerAnimationTest, ItemSetStatesUseTheItemSpriteAndOffsets) {
    struct Case {
        int32_t item, state, p, anim, cinematic;
        bool itemSprite;
    };
    // Item bases can be read off the cases: item 1 adds 264 (walk 7 becomes 271) and item 4 adds
    // 402 (run 11 becomes 413). Cinematic codes come only with the special, item-use, one-shot,
    // recover and attack states.
    const Case cases[] = {
        {0, PlayerState::kWalk, 0, 7, -1, true}, {1, PlayerState::kWalk, 0, 271, -1, true},
        {2, PlayerState::kWalk, 0, 7, -1, false}, {3, PlayerState::kBrake, 0, 161, -1, true},
        {4, PlayerState::kRun, 0, 413, -1, true}, {1, PlayerState::kSpecial, 0, 377, 287, true},
        {1, PlayerState::kSpecial, 2, 3, -1, true},  // the item offset undoes the table's -264
        {3, PlayerState::kItemUse, 5, 3, -1, true}, {4, PlayerState::kItemUse, 0, 531, 399, true},
        {0, PlayerState::kOneShot, 0, 109, 83, true}, {1, PlayerState::kOneShotB, 0, 397, 307, true},
        {0, PlayerState::kRecover, 3, 133, 107, true}, {6, PlayerState::kAttack, 0, 29, 3, true},
    };
    for (const Case& c : cases) {
        Game::objects.s_currentItem = c.item;
        select(c.state, c.p);
        EXPECT_EQ(player->m_sprite->sprite, c.itemSprite ? items : common) << c.item << " " << c.state;
        // An expected number at or past the chosen sprite's count means the current animation, 0
        // from select(), is kept. Item 4's item use would be 531 on a 420-animation sprite, yet
        // its code 399 is still written.
        if (c.anim < (c.itemSprite ? kItemCount : kCommonCount))
            EXPECT_EQ(player->m_sprite->anim, c.anim) << c.item << " " << c.state;
        else
            EXPECT_EQ(player->m_sprite->anim, 0) << c.item << " " << c.state;  // past the sprite: kept
        EXPECT_EQ(CObject::statics.s_cinematicAnim, c.cinematic) << c.item << " " << c.state;
    }
}

TEST_F(PlayerAnimationTest, OverlayCodesAndSpriteChanges) {
    // The attack, action kind 0, combo 0, facing left: number 28, overlay code 2 + the item's base.
    CObject::statics.s_inputDirection = kLeft;
    // Item 1 shifts the number by 264 and the code by 200 (28 + 264, 2 + 200). Item 2 stays on the
    // common sprite with neither.
    Game::objects.s_currentItem = 1;
    select(PlayerState::kAttack, 0);
    EXPECT_EQ(CObject::statics.s_cinematicAnim, 202);
    EXPECT_EQ(player->m_sprite->anim, 28 + 264);
    Game::objects.s_currentItem = 2;
    select(PlayerState::kAttack, 0);
    EXPECT_EQ(CObject::statics.s_cinematicAnim, 2);
    EXPECT_EQ(player->m_sprite->anim, 28);
    EXPECT_EQ(player->m_sprite->sprite, common);
    // Combo levels and action kinds.
    struct Case {
        int32_t kind, level, anim;
    };
    // Action kind and combo level each give their own number for the same facing: kind 0 goes 28,
    // 40, 52 over levels 0..2.
    for (const Case& c : {Case{0, 1, 40}, Case{0, 2, 52}, Case{4, 0, 64}, Case{5, 0, 96}, Case{7, 0, 66},
                          Case{8, 0, 72}, Case{6, 0, 2}}) {
        CObject::statics.s_itemSequence = c.kind;
        CObject::statics.s_comboLevel = c.level;
        select(PlayerState::kAttack, 0);
        EXPECT_EQ(player->m_sprite->anim, c.anim) << c.kind << " " << c.level;
    }
    // The same number on another sprite restarts.
    Game::objects.s_currentItem = 0;  // mark 1: the item sprite
    // Walking with item 0 moves the player from the common sprite to the item sprite. Number 6
    // stays the same, but the new sprite restarts it at time 0; a second call on that sprite keeps
    // time 4.
    CObject::statics.s_playerState = PlayerState::kWalk;
    player->m_sprite->sprite = common;
    player->m_sprite->setAnim(6);
    player->m_sprite->time = 4;
    CObject::selectAnimation(player->m_sprite, -1);
    EXPECT_EQ(player->m_sprite->sprite, items);
    EXPECT_EQ(player->m_sprite->anim, 6);
    EXPECT_EQ(player->m_sprite->time, 0);
    player->m_sprite->time = 4;
    CObject::selectAnimation(player->m_sprite, -1);
    EXPECT_EQ(player->m_sprite->time, 4);
    // A number past the new sprite switches the sprite and keeps the animation.
    Game::objects.s_currentItem = 4;  // 109 + 402 on the item sprite of 420
    CObject::statics.s_playerState = PlayerState::kOneShot;
    player->m_sprite->sprite = common;
    player->m_sprite->setAnim(299);
    CObject::selectAnimation(player->m_sprite, -1);
    EXPECT_EQ(player->m_sprite->anim, 299);
    EXPECT_EQ(player->m_sprite->sprite, items);
    // Without the item set, sprite 0.
    CObject::statics.s_inputDirection = kRight;
    // Hanging with param 7 facing right gives 129 where facing left gave 128; hanging stays on the
    // common sprite.
    CObject::statics.s_playerState = PlayerState::kHang;
    CObject::statics.s_playerStateParam = 7;
    CObject::selectAnimation(player->m_sprite, -1);
    EXPECT_EQ(player->m_sprite->anim, 129);
    EXPECT_EQ(player->m_sprite->sprite, common);
}

TEST_F(PlayerAnimationTest, HeldObjectsAndTheEffectTables) {
    player->setParam(14, 1);  // holding: item bases change
    struct Case {
        int32_t item, state, anim;
    };
    for (const Case& c : {Case{0, PlayerState::kStand, 114 + 3}, Case{0, PlayerState::kRun, 110 + 3},
                          Case{2, PlayerState::kStand, 126 + 3}, Case{3, PlayerState::kStand, 260 + 3 + 146},
                          Case{3, PlayerState::kRun, 11 + 146}, Case{1, PlayerState::kStand, 3 + 264}}) {
        // While holding, item 3 standing gives 260 + 3 + 146: the held number, the facing's index
        // 3 and item 3's base. Item 1, with no held base, gives 3 + 264.
        Game::objects.s_currentItem = c.item;
        select(c.state, 0);
        EXPECT_EQ(player->m_sprite->anim, c.anim) << c.item << " " << c.state;
    }
    EXPECT_EQ(CObject::itemAnimBase(8, 2, 1), 9);  // item 1 has no held base

    // States 12 and 24 read the grabbed object's rows.
    Game::objects.s_currentItem = 0;
    packedKinds({{{12, 1}, {29, 0}}});
    CObject::statics.s_effectObject = object(3, ObjectType::kActor, {{CObject::PARAM_KIND, 0}});
    ObjectArray* aux = om()->newObjectArray(kClass_ShortArray, 2);
    Game::levelData.s_promptHeaders = aux;
    ShortArray* r0 = om()->newShortArray(16);
    ShortArray* r1 = om()->newShortArray(16);
    aux->elements()[0] = r0;
    aux->elements()[1] = r1;
    r1->elements()[10] = 20;
    r1->elements()[12] = -1;
    r1->elements()[13] = 30;
    r1->elements()[14] = 40;
    r0->elements()[10] = 50;
    r0->elements()[12] = 60;
    r0->elements()[13] = 70;
    ObjectArray* tableB = om()->newObjectArray(kClass_ObjectArray, 2);
    Game::levelData.s_promptSteps = tableB;
    ObjectArray* rows = om()->newObjectArray(kClass_ShortArray, 2);
    tableB->elements()[1] = rows;
    ShortArray* b0 = om()->newShortArray(2);
    ShortArray* b1 = om()->newShortArray(2);
    rows->elements()[0] = b0;
    rows->elements()[1] = b1;
    b0->elements()[1] = 80;
    b1->elements()[1] = 90;
    CObject::statics.s_effectIndex = 1;
    struct Row {
        int32_t state, p, anim;
        bool itemSprite;
    };
    // Each value gains the facing's index 3 (as offset 30 gave 33). Timed-prompt phases read
    // header row 1 (20, 40, 30 become 23, 43, 33) or the step rows (80, 90 become 83, 93). Aim
    // phases read row 0 (50, 60, 70 become 53, 63, 73).
    const Row table[] = {
        {PlayerState::kTimedPrompt, 0, 23, false},
        {PlayerState::kTimedPrompt, 1, 0, false},  // a negative value keeps the animation
        {PlayerState::kTimedPrompt, 2, 93, false},
        {PlayerState::kTimedPrompt, 4, 83, false},
        {PlayerState::kTimedPrompt, 7, 43, false},
        {PlayerState::kTimedPrompt, 8, 33, false},
        {PlayerState::kTimedPrompt, 9, 3, true},
        {PlayerState::kAim, 0, 53, false},
        {PlayerState::kAim, 1, 63, false},
        {PlayerState::kAim, 3, 64, false},
        {PlayerState::kAim, 4, 73, false},
        {PlayerState::kAim, 2, 3, false},
    };
    for (const Row& r : table) {
        select(r.state, r.p);
        EXPECT_EQ(player->m_sprite->anim, r.anim) << r.state << "/" << r.p;
        EXPECT_EQ(player->m_sprite->sprite, r.itemSprite ? items : common) << r.state << "/" << r.p;
    }
}

// Where the number stays as it is (a negative table value in the timed prompt, an up or down facing
// hanging or dropping) but the sprite changes, the animation starts again on the new sprite: the
// old sprite's frame and time mean nothing there.
TEST_F(PlayerAnimationTest, AKeptNumberOnANewSpriteStartsAgain) {
    packedKinds({{{12, 1}, {29, 0}}});
    CObject::statics.s_effectObject = object(3, ObjectType::kActor, {{CObject::PARAM_KIND, 0}});
    ObjectArray* aux = om()->newObjectArray(kClass_ShortArray, 2);
    Game::levelData.s_promptHeaders = aux;
    ShortArray* r1 = om()->newShortArray(16);
    aux->elements()[1] = r1;
    r1->elements()[12] = -1;  // phase 1 has no value
    struct Case {
        int32_t state, p, facing;
    };
    for (const Case& c : {Case{PlayerState::kTimedPrompt, 1, kRight}, Case{PlayerState::kHang, 10, kUp},
                          Case{PlayerState::kDrop, 5, kDown}}) {
        SCOPED_TRACE(c.state);
        CObject::statics.s_playerState = c.state;
        CObject::statics.s_playerStateParam = c.p;
        CObject::statics.s_inputDirection = c.facing;
        // The player starts on the item sprite at animation 6, frame 1, time 4. The selection
        // moves it to the common sprite with the same number, so frame and time must drop to 0.
        ASpriteInstance* i = player->m_sprite;
        i->sprite = items;
        i->setAnim(6);
        i->aframe = 1;
        i->time = 4;
        CObject::selectAnimation(i, -1);
        EXPECT_EQ(i->sprite, common);
        EXPECT_EQ(i->anim, 6);
        EXPECT_EQ(i->aframe, 0);
        EXPECT_EQ(i->time, 0);
        // On the sprite it already has, nothing starts again.
        i->aframe = 1;
        i->time = 4;
        CObject::selectAnimation(i, -1);
        EXPECT_EQ(i->aframe, 1);
        EXPECT_EQ(i->time, 4);
    }
}

TEST_F(PlayerAnimationTest, AnimationPairsSpreadOverBothSprites) {
    Game::objects.s_currentItem = 1;
    // A pair number below 300 is used as is on the common sprite, and the call returns 1. 310 lies
    // past it, so it becomes 10 plus item 1's base, 274, on the item sprite. The second argument
    // becomes loops.
    EXPECT_EQ(CObject::setPlayerAnimFromPair(player, 10, 0), 1);
    EXPECT_EQ(player->m_sprite->sprite, common);
    EXPECT_EQ(player->m_sprite->anim, 10);
    EXPECT_EQ(player->m_sprite->loops, 0);
    CObject::setPlayerAnimFromPair(player, kCommonCount + 10, -1);
    EXPECT_EQ(player->m_sprite->sprite, items);
    EXPECT_EQ(player->m_sprite->anim, 10 + 264);
    EXPECT_EQ(player->m_sprite->loops, -1);
}

TEST_F(PlayerAnimationTest, DiagonalsNeverBecomeTheFacing) {
    auto& s = CObject::statics;
    // Step index 4 shows setInput resetting it to 0. The anchors take the player's (40, 60) in
    // 14-bit fixed point.
    s.s_stepIndex = 4;
    s.s_inputDirection = kRight;
    CObject::setInput(4370);  // up-right shares the right bit
    EXPECT_EQ(s.s_inputDirection, kRight);
    EXPECT_EQ(s.s_moveDirection, 4370);
    EXPECT_EQ(s.s_stepIndex, 0);
    EXPECT_EQ(s.s_anchorX, 40 << 14);
    EXPECT_EQ(s.s_anchorY, 60 << 14);
    EXPECT_TRUE(seen().empty());
    CObject::setInput(1290);  // up-left shares nothing with right: the facing is reversed first
    EXPECT_EQ(s.s_inputDirection, kLeft);
    EXPECT_EQ(s.s_moveDirection, 1290);
    CObject::setInput(kUp);
    EXPECT_EQ(s.s_inputDirection, kUp);
    EXPECT_EQ(s.s_moveDirection, kUp);

    // Turning round swaps the four facings and feeds anything else back as it is.
    for (auto [from, to] : {std::pair{kUp, kDown}, {kDown, kUp}, {kLeft, kRight}, {kRight, kLeft}, {0, 0}}) {
        s.s_inputDirection = from;
        // getReverseFacing writes the result to both the facing and the move direction; 0 is not a
        // facing and comes back unchanged.
        Game::getReverseFacing();
        EXPECT_EQ(s.s_inputDirection, to) << from;
        EXPECT_EQ(s.s_moveDirection, to) << from;
    }

    struct Turn {
        int32_t side, kind, facing;
    };
    for (const Turn& t : {Turn{1, 4, kLeft}, Turn{1, 3, kRight}, Turn{0, 4, kRight}, Turn{0, 2, kLeft}}) {
        CObject::turnPlayer(t.kind, object(2, ObjectType::kActor, {{8, t.side}}));
        EXPECT_EQ(s.s_inputDirection, t.facing) << t.side << " " << t.kind;
    }
    Game::turnPlayer(kLeft);
    EXPECT_EQ(s.s_inputDirection, kLeft);
}

TEST_F(PlayerAnimationTest, MovesRestartTheLevelTimerAndTheIndicator) {
    Game::initTimers(0);
    auto& s = CObject::statics;
    // restartTimer sets the indicator in HUD slot 10, so the slot array is supplied. The level
    // timer starts at -1 so that its reset shows.
    ObjectArray* hud = om()->newObjectArray(kClass_ASpriteInstance, Game::kInstanceSlots);
    Game::stateStatics.hudInstances = hud;
    auto* indicator = newObject<ASpriteInstance>();
    hud->elements()[10] = indicator;
    Game::objects.s_levelTimer = -1;
    s.s_inputDirection = kDown;
    s.s_stepSpeed = 0;
    CObject::restartTimer(nullptr, 20500);
    EXPECT_GE(Game::objects.s_levelTimer, 0);
    EXPECT_EQ(indicator->anim, 9);  // the facing held before the call
    EXPECT_EQ(s.s_moveDirection, 20500);
    EXPECT_EQ(s.s_inputDirection, kDown);
    // 20500 is kDown | kRight: the move direction takes the diagonal while the facing stays kDown.
    EXPECT_EQ(s.s_stepSpeed, 0x500000);
}

TEST_F(PlayerAnimationTest, SpeedsFromAnimationDurations) {
    auto& s = CObject::statics;
    ObjectArray* perItem = om()->newObjectArray(kClass_ObjectArray, 1);
    Game::levelData.s_attackRecords = perItem;
    ObjectArray* records = om()->newObjectArray(kClass_ShortArray, 1);
    perItem->elements()[0] = records;
    ShortArray* record = om()->newShortArray(20);
    records->elements()[0] = record;
    record->elements()[10] = 1;  // combo variants on
    record->elements()[12] = 1;  // phase 1 moves
    record->elements()[15] = 96;
    s.s_comboLevel = 1;
    s.s_playerStateParam = 1;
    player->m_sprite->setAnim(3);
    // t is the animation's duration scaled by 1000 / 16. Speed is record[15] = 96 in 14-bit fixed
    // point over t, times 1000; the extra uses t squared.
    const int32_t t = player->m_sprite->getAnimDuration() * 1000 / 16;
    ASSERT_GT(t, 0);
    CObject::setJumpSpeeds();
    EXPECT_EQ(s.s_stepSpeed, ((96 << 14) / t) * 1000);
    EXPECT_EQ(s.s_stepExtra, ((96 << 14) / (t * t)) * 1000);
    s.s_playerStateParam = 0;  // phase 0 does not move
    CObject::setJumpSpeeds();
    EXPECT_EQ(s.s_stepSpeed, 0);
    EXPECT_EQ(s.s_stepExtra, 0);
    // An animation without frames lasts 0: no speed instead of a division by zero.
    s.s_playerStateParam = 1;
    player->m_sprite->setAnim(kCommonCount + 5);
    CObject::setJumpSpeeds();
    EXPECT_EQ(s.s_stepSpeed, 0);
    // setTargetSpeed stores the target id even when a zero duration gives no speed. On animation 3
    // the distance is 45, where setJumpSpeeds used 96.
    CObject::setTargetSpeed(player->m_sprite, nullptr, 12);
    EXPECT_EQ(s.s_targetId, 12);
    EXPECT_EQ(s.s_stepSpeed, 0);
    player->m_sprite->setAnim(3);
    CObject::setTargetSpeed(player->m_sprite, nullptr, 13);
    EXPECT_EQ(s.s_stepSpeed, ((45 << 14) / t) * 1000);

    // The arc sub-state steps along the turned-over arc (play mode 2) or toward the target point.
    const int32_t x = player->m_sprite->x, y = player->m_sprite->y;
    // In sub-state 2 no step is taken: the last argument comes back and x is unchanged.
    s.s_playerStateParam = 2;
    EXPECT_EQ(CObject::clampPlayerStep(player, 0x1010, 16 << 14, 77), 77);
    EXPECT_EQ(player->m_sprite->x, x);
    s.s_playerStateParam = 1;
    Game::stateStatics.s_playMode = PlayMode::kSideView;
    MapMovementStatics& m = Game::mapMovement;
    m.s_climbStartX = m.s_climbAxisPos = x;
    m.s_arcStartY = y;
    m.s_moveExtentX = 256;
    m.s_moveExtentY = 64;
    // In side view, a 128-pixel step along the 256 by 64 arc adds kDown's bits 0x4004 to the
    // returned direction and moves y down by 64.
    EXPECT_EQ(CObject::clampPlayerStep(player, 0x1010, 128 << 14, 0), 0x1010 | 0x4004);
    EXPECT_EQ(player->m_sprite->y, y + (64 << 14));
    Game::stateStatics.s_playMode = PlayMode::kTopView;
    player->m_sprite->x = x;
    player->m_sprite->y = y;
    // The target lies 100 pixels past the player once the box is allowed for, so a 16-pixel step
    // meets no limit: x moves the full 16 and the direction comes back as given.
    m.s_chainTargetX = (x >> 14) + 100 + s.s_boxWidth - s.s_boxOffsetX + 16;
    m.s_chainTargetY = y >> 14;
    EXPECT_EQ(CObject::clampPlayerStep(player, 0x1010, 16 << 14, 0), 0x1010);
    EXPECT_EQ(player->m_sprite->x, x + (16 << 14));
    EXPECT_TRUE(seen().empty());
}

}  // namespace

namespace {

// The update tests reuse AnimationTest's helpers unchanged under their own fixture name.
class ActorUpdateTest : public AnimationTest {};

TEST_F(ActorUpdateTest, DirectionEffectsDrawOnceIntoAFreeInstance) {
    ObjectArray* effects = CObject::statics.s_effectInstances;
    // Only instance 3 is free (anim -1) while every other is busy, so each call must pick 3.
    for (int32_t i = 0; i < effects->length; ++i) {
        auto* e = newObject<ASpriteInstance>();
        e->anim = i == 3 ? -1 : 0;
        effects->elements()[i] = e;
    }
    struct Case {
        int32_t bits, base;
    };
    // Bases by direction: up-right 1, down-left 0, left 3, right 2. A random draw of 0..3 adds 4
    // times itself.
    for (const Case& c : {Case{0x102 | 0x1010, 1}, Case{0x4004 | 0x408, 0}, Case{0x408, 3}, Case{0x1010, 2}}) {
        auto* e = static_cast<ASpriteInstance*>(effects->elements()[3]);
        e->anim = -1;
        Game::mathStatics.s_randomSeed = 1234;
        // One step of the linear congruential generator from seed 1234, keeping bits 16 and 17,
        // repeats the draw the call makes.
        const int32_t r = static_cast<int32_t>((1234u * 1664525u + 1013904223u) >> 16) & 3;
        EXPECT_EQ(CObject::showDirectionEffect(c.bits), 3);
        EXPECT_EQ(e->anim, 4 * r + c.base) << c.bits;
        EXPECT_EQ(e->loops, 0);
    }
    // Instance 3 is now busy, so none is free. The call returns -1 and leaves seed 99 untouched:
    // it draws only after finding an instance.
    Game::mathStatics.s_randomSeed = 99;
    EXPECT_EQ(CObject::showDirectionEffect(0x102), -1);  // none free: no draw either
    EXPECT_EQ(Game::mathStatics.s_randomSeed, 99);
}

TEST_F(ActorUpdateTest, GroupsLinkedChecksAndAdvancing) {
    CObject* a = actor({{CObject::PARAM_MODE, 5}});
    CObject* b = actor({{CObject::PARAM_MODE, 6}});
    // updateGroup sets each member's animation to its mode, with loops -1 and params 13, 14, 15 at
    // 1, 2, -1.
    CObject::updateGroup(list({a, b}));
    for (CObject* o : {a, b}) {
        EXPECT_EQ(o->m_sprite->anim, o->param(CObject::PARAM_MODE));
        EXPECT_EQ(o->m_sprite->loops, -1);
        EXPECT_EQ(o->param(13), 1);
        EXPECT_EQ(o->param(14), 2);
        EXPECT_EQ(o->param(15), -1);
    }

    ObjectArray* templates = om()->newObjectArray(kClass_CObject, 2);
    Game::objects.s_templates = templates;
    templates->elements()[0] = object(10, ObjectType::kBoss, {{8, 0}});
    templates->elements()[1] = object(11, ObjectType::kBoss, {{8, 1}});
    // The templates differ only in param 8; linkedCheck picks 98 through record 1 and 99 through
    // record 0.
    CObject* linked = actor({{CObject::PARAM_RECORD, 1}});
    CObject::linkedCheck(linked);
    EXPECT_EQ(linked->m_sprite->anim, 98);
    linked->setParam(CObject::PARAM_RECORD, 0);
    CObject::linkedCheck(linked);
    EXPECT_EQ(linked->m_sprite->anim, 99);

    // One logic step ends each one-frame animation: the ended flag shows an advance.
    ASpriteInstance::statics.logicStepsThisFrame = 1;
    ObjectArray* hud = om()->newObjectArray(kClass_ASpriteInstance, Game::kInstanceSlots);
    Game::stateStatics.hudInstances = hud;
    auto* overlay = newObject<ASpriteInstance>();
    hud->elements()[15] = overlay;
    overlay->sprite = a->m_sprite->sprite;
    overlay->setAnim(1);
    // With interaction mode 4, syncInstance advances the HUD overlay in slot 15 and not the
    // actor's own animation; with mode 0 the actor's advances.
    a->setParam(9, 10);
    CObject::statics.s_interactionMode = 4;
    a->m_sprite->setAnim(1);
    a->syncInstance();
    EXPECT_EQ(a->m_sprite->ended, 0);
    EXPECT_EQ(overlay->ended, 1);
    CObject::statics.s_interactionMode = 0;
    a->syncInstance();
    EXPECT_EQ(a->m_sprite->ended, 1);

    b->m_sprite->setAnim(1);
    // updateAnimOnce first arms the static s_playerAnimArmed without advancing, then advances on
    // the next call; setFrameByPercent disarms it.
    CObject::statics.s_playerAnimArmed = false;
    CObject::updateAnimOnce(b->m_sprite);
    EXPECT_EQ(b->m_sprite->ended, 0);
    EXPECT_TRUE(CObject::statics.s_playerAnimArmed);
    CObject::updateAnimOnce(b->m_sprite);
    EXPECT_EQ(b->m_sprite->ended, 1);
    CObject::setFrameByPercent(b->m_sprite, 50);
    EXPECT_FALSE(CObject::statics.s_playerAnimArmed);
    // logicStepsThisFrame is a static, so it is set back to 0 before the test ends.
    ASpriteInstance::statics.logicStepsThisFrame = 0;

    CObject* bare = object(3, ObjectType::kActor, {});
    EXPECT_TRUE(CObject::isFrameEmpty(bare));
}

}  // namespace

namespace {

TEST_F(ActorUpdateTest, LinkedObjectsFollowTheFacingAnimations) {
    CObject* linked = actor();
    // The second attached object is the linked one. faceLeftAnim puts it at the actor's (30, 40)
    // with animation 20 and param 8 = 6.
    Game::objects.s_attachedObjects = list({actor(), linked});
    CObject* o = actor({{18, 2}, {23, 1}, {24, 1}, {CObject::PARAM_RECORD, -1}});
    o->m_sprite->setPosition(30, 40);
    o->faceLeftAnim();
    EXPECT_EQ(o->m_sprite->anim, 18);
    EXPECT_EQ(o->m_sprite->loops, 0);
    EXPECT_EQ(o->param(CObject::PARAM_MODE), 2);
    EXPECT_EQ(linked->m_sprite->anim, 20);
    EXPECT_EQ(linked->m_sprite->getX(), 30);
    EXPECT_EQ(linked->m_sprite->getY(), 40);
    EXPECT_EQ(linked->param(8), 6);

    ObjectArray* templates = om()->newObjectArray(kClass_CObject, 1);
    Game::objects.s_templates = templates;
    templates->elements()[0] = object(10, ObjectType::kBoss, {{8, 1}});
    o->setParam(CObject::PARAM_RECORD, 0);
    o->faceRightAnim();
    EXPECT_EQ(o->m_sprite->anim, 56);  // 56 has no mapping; the template's side gives state 0
    EXPECT_EQ(linked->m_sprite->anim, 28);

    // placeLinked takes a position in 14-bit fixed point, so 7 << 14 and 9 << 14 read back as (7,
    // 9). Its last argument lands in the linked object's param 8.
    o->placeLinked(10, 5, 7 << 14, 9 << 14, 3);
    EXPECT_EQ(linked->m_sprite->anim, 15);
    EXPECT_EQ(linked->m_sprite->getX(), 7);
    EXPECT_EQ(linked->m_sprite->getY(), 9);
    EXPECT_EQ(linked->param(8), 3);

    Game::stateStatics.s_sprites = om()->newObjectArray(kClass_ASprite, 4);
    ASprite* third = newSprite(spriteWith(30));
    Game::stateStatics.s_sprites->elements()[3] = third;
    CObject* effect = actor({{0, 4}});
    // setSpriteEntry3 takes entry 3 of Game's sprite array, the only slot filled here, and starts
    // 21 on it.
    effect->setSpriteEntry3();
    EXPECT_EQ(effect->m_sprite->sprite, third);
    EXPECT_EQ(effect->m_sprite->anim, 21);
}

}  // namespace
