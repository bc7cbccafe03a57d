// Objects pushed, freed from walls, displaced, placed beside the player and in areas; the fall
// tests, the move mode, the ledge nudge and the pick-up bursts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/directions.h"
#include "framework/core/game_math.h"
#include "framework/sprite/sprite_instance.h"
#include "game/actors/player_statics.h"
#include "game/flow/flow_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject_statics.h"
#include "tests/game/objects/object_actions_fixture.h"
#include "tools/formats/sprite_file.h"

namespace mrc::test {
namespace {

using Strings = std::vector<std::string>;
using Cells = std::vector<std::pair<int32_t, int32_t>>;

// Kind 0: a 32 x 32 box centred on the position (also the body box); kind 9 alike (it snaps to
// the cells). Objects stand in the middle of their cells: cell (c, r) is position (32c + 16, 32r + 16).
class Placement : public ObjectActionsTest {
protected:
    void SetUp() override {
        ObjectActionsTest::SetUp();
        std::vector<std::map<int32_t, int32_t>> kinds(10, {{31, 32}, {32, 32}, {33, 32}, {34, 32}});
        packedKinds(kinds);
        Game::stateStatics.s_playMode = PlayMode::kTopView;
        frame(40);
    }
    static int32_t centre(int32_t cell) { return cell * 32 + 16; }
    // A type-5 block of kind 0 in the middle of cell (c, r), its footprint in the grid.
    static CObject* block(int32_t id, int32_t c, int32_t r, std::map<int32_t, int32_t> values = {}) {
        CObject* o = object(id, ObjectType::kActor, std::move(values), 50, centre(c), centre(r));
        Game::markObjectFootprint(o, 0);
        return o;
    }
    static std::vector<int32_t> at(CObject* o) { return {o->m_sprite->x >> 14, o->m_sprite->y >> 14}; }
    static Cells footprints() { return cellsWith(Game::grids.s_levelGrid, 0x10); }
};

TEST_F(Placement, APushedBlockSlidesAsideOrIsCrushedBetweenWalls) {
    struct Case {
        const char* row;
        int32_t before;  // the block's state: 0 resting, 4 hurt, 6 staggered
        int32_t x;  // after the push
        int32_t state;  // event 12 lets it move on (state 11), event 4 crushes it (5)
    };
    // The player's box (100-140) pushes the block of cell 4 (128-160) right, by at most
    // 40 ms x 250 px/s = 10 px toward its place beside the box (160-192); the wall of cell 5 turns
    // it left (toward 64-96), and with cell 2 walled too it is crushed, whatever it was doing: a
    // hurt or staggered one, which a hit's death event passes by, is not left alive in its cell.
    const Case cases[] = {{"..........", 0, 154, 11}, {".....2....", 0, 134, 11}, {"..2..2....", 0, 144, 5},
                          {"..2..2....", 4, 144, 5},  {"..2..2....", 6, 144, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << " in state " << c.before);
        auto rows = empty();
        rows[3] = c.row;
        CObject* pusher = placePlayer(120, 140);
        useLevel(rows);
        CObject* b = block(2, 4, 3, {{CObject::PARAM_STATE, c.before}});
        CObject::pushAway(b, pusher);
        EXPECT_EQ(b->param(CObject::PARAM_STATE), c.state) << c.row;
        EXPECT_EQ(at(b)[0], c.x) << c.row;
        // The footprint is back in the grid, where the block now stands; a crushed block dies
        // and leaves none.
        const int32_t left = (c.x - 16) / 32, right = (c.x + 15) / 32;
        Cells expected = {{left, 3}};
        if (right != left) expected.push_back({right, 3});
        if (c.state == 5) expected.clear();
        EXPECT_EQ(footprints(), expected) << c.row;
    }
}

TEST_F(Placement, OnlyPushableBlocksUnderThePlayersFeetArePushedAndStopTheRun) {
    CObject* p = placePlayer(144, 36);  // feet at 36: the row 31 px below is 67, cell row 2
    CObject* under = block(2, 4, 2);
    CObject* grid = block(3, 3, 2, {{3, 9}});  // kind 9 is never pushed
    CObject* aside = block(4, 7, 2);
    Game::flowStatics.s_hitListA = list({under, grid, aside});
    Game::flowStatics.s_hitListACount = 3;
    auto& s = CObject::statics;
    s.s_velocityX = s.s_velocityY = s.s_accelX = 5;
    s.s_playerStateParam = 0;
    Game::pushBlocksFromPlayer(p);
    EXPECT_NE(at(under)[0], centre(4));
    EXPECT_EQ(at(grid)[0], centre(3));
    EXPECT_EQ(at(aside)[0], centre(7));
    EXPECT_EQ((std::vector<int32_t>{s.s_velocityX, s.s_velocityY, s.s_accelX}), (std::vector<int32_t>{0, 5, 0}));
    // In sub-state 9 the run goes on.
    s.s_velocityX = s.s_accelX = 5;
    s.s_playerStateParam = 9;
    Game::pushBlocksFromPlayer(p);
    EXPECT_EQ((std::vector<int32_t>{s.s_velocityX, s.s_accelX}), (std::vector<int32_t>{5, 5}));
}

TEST_F(Placement, AStuckObjectMovesToTheNearestFreeCellAndAFreeOneStays) {
    // The object stands in the wall of cell (4, 4), walled below and on both sides.
    struct Case {
        char above;  // cell (4, 3)
        int32_t passMask;
        int32_t y;  // after the search
    };
    const Case cases[] = {
        {'.', 0, centre(3)},      // free above
        {'H', 0, centre(4)},      // every line ends: it stays
        {'H', 0x400, centre(2)},  // the line looks past the pass-mask cell
        {'M', 0, centre(4)},      // free, but other objects' footprints up to the edge: undone
    };
    for (const Case& c : cases) {
        auto rows = empty();
        for (std::size_t r = 0; r < 3 && c.above == 'M'; ++r) rows[r][4] = 'M';
        rows[3][4] = c.above;
        rows[4].replace(3, 3, "222");
        rows[5][4] = '2';
        useLevel(rows);
        CObject* o = block(2, 4, 4);
        EXPECT_EQ(CObject::findFreeCellAround(o, 16, 16, 32, 32, c.passMask), 1);
        EXPECT_EQ(at(o), (std::vector<int32_t>{centre(4), c.y})) << c.above << c.passMask;
        // Its footprint is back, under it; another object's mark stays.
        Cells expected = {{4, c.y / 32}};
        if (c.above == 'M') expected = {{4, 0}, {4, 1}, {4, 2}, {4, 3}, {4, 4}};
        EXPECT_EQ(footprints(), expected) << c.above << c.passMask;
    }
    // A free object: 0, not moved; at the grid's top edge the up line ends there.
    useLevel(empty());
    CObject* free = object(3, ObjectType::kActor, {}, 50, centre(4), centre(0));
    EXPECT_EQ(CObject::findFreeCellAround(free, 16, 16, 32, 32, 0), 0);
    EXPECT_EQ(at(free), (std::vector<int32_t>{centre(4), centre(0)}));
    useLevel({"2222222222", "..........", "..........", "..........", "..........", "..........", "..........",
              ".........."});
    CObject* top = block(4, 4, 0);
    EXPECT_EQ(CObject::findFreeCellAround(top, 16, 16, 32, 32, 0), 1);
    EXPECT_EQ(at(top), (std::vector<int32_t>{centre(4), centre(1)}));  // the down line
}

TEST_F(Placement, OverlappingVisibleWalkingActorsAreDisplaced) {
    // The blocking object covers cells (4, 3) and (5, 3); its target mark is a blocked cell.
    useLevel(levelWith({{4, 3}, {5, 3}}, 'B'));
    CObject* blocker = object(9, ObjectType::kDoor, {{2, 2}, {3, 1}}, 50, 128, 96);
    CObject* inside = object(2, ObjectType::kActor, {}, 50, centre(5), centre(3));
    CObject* hidden = object(3, ObjectType::kActor, {{CObject::PARAM_STATE, 7}}, 50, centre(4), centre(3));
    CObject* swimming = object(4, ObjectType::kActor, {{40, 2}}, 50, centre(4), centre(3));
    CObject* away = object(5, ObjectType::kActor, {}, 50, centre(7), centre(3));
    CObject* notActor = object(6, ObjectType::kDoor, {}, 50, centre(4), centre(3));
    Game::displaceKind5Objects(list({blocker, inside, hidden, swimming, away, notActor}), blocker);
    EXPECT_EQ(at(inside), (std::vector<int32_t>{centre(5), centre(2)}));
    for (CObject* o : {hidden, swimming, notActor}) EXPECT_EQ(at(o), (std::vector<int32_t>{centre(4), centre(3)}));
    EXPECT_EQ(at(away), (std::vector<int32_t>{centre(7), centre(3)}));
}

TEST_F(Placement, AnObjectIsPutAPixelOffThePlayerOrBesideItAndAlerted) {
    struct Case {
        int32_t facing, dx, dy, faces;
    };
    const Case cases[] = {{kDirRight, -1, 0, kDirLeft},
                          {kDirLeft, 1, 0, kDirRight},
                          {kDirUp, 0, 1, kDirDown},
                          {kDirDown, 0, -1, kDirUp},
                          {0, 0, -1, kDirUp}};  // no facing: as down
    CObject* p = placePlayer(160, 160);
    for (const Case& c : cases) {
        CObject* o = object(2, ObjectType::kActor, {}, 50, 40, 40);
        CObject::statics.s_inputDirection = c.facing;
        CObject::positionRelativeToWrapper(p, o, 1, 3);
        EXPECT_EQ(at(o), (std::vector<int32_t>{160 + c.dx, 160 + c.dy})) << c.facing;
        EXPECT_EQ((std::vector<int32_t>{o->param(CObject::PARAM_FACING), o->param(CObject::PARAM_SUBSTATE),
                                        o->m_sprite->anim}),
                  (std::vector<int32_t>{c.faces, 1, 3}))
            << c.facing;
        EXPECT_EQ((std::vector<int32_t>{o->param(17), o->param(CObject::PARAM_STATE)}), (std::vector<int32_t>{1, 2}))
            << "alerted";
    }
    // Mode 2: beside the player's box (140-180) on the side it faces.
    CObject::statics.s_inputDirection = kDirRight;
    CObject* o = object(2, ObjectType::kActor, {}, 50, 40, 40);
    CObject::positionRelativeTo(p, o, 2, 4);
    EXPECT_EQ(at(o), (std::vector<int32_t>{212, 160}));  // its 32-px box clear of the player's
    EXPECT_EQ((std::vector<int32_t>{o->param(CObject::PARAM_SUBSTATE), o->m_sprite->anim}),
              (std::vector<int32_t>{1, 4}));
}

TEST_F(Placement, TheHeldBlockIsPushedOrPulledWhenItAndThePlayerMayMove) {
    // The block (footprint 0: 96 x 96) right of the player's box (180-220, cells 5-6 of rows 3-4),
    // both on the floor of row 5.
    struct Case {
        int32_t mode, px, push, pull, input;
        const char* floor;
        int32_t sub;                       // the player's sub-state after; 0: refused
        const char* body = "..........";  // row 4, where the player's box stands
        int32_t viewX = 0;                 // the camera's left edge
    };
    const char* full = "FFFFFFFFFF";
    const char* gap = "FFFF.FFFFF";  // no floor at 128-159, behind a player pulling left
    const Case cases[] = {
        {0, 200, 1, 0, kDirRight, full, 4},                 // push
        {0, 200, 0, 1, kDirRight, full, 0},                 // not a pushable block
        {0, 200, 0, 1, kDirLeft, full, 6},                  // pull
        {0, 200, 1, 0, kDirLeft, full, 0},                  // not a pullable block
        {0, 200, 1, 1, kDirUp, full, 0},                    // across the facing: nothing
        {0, 12, 0, 1, kDirLeft, full, 0},                   // the box past the level's edge, a wall
        {0, 200, 0, 1, kDirLeft, full, 0, ".....M...."},    // the box in an actor's footprint
        {0, 200, 1, 0, kDirRight, full, 4, ".....M...."},   // which does not stop a push
        {0, 200, 0, 1, kDirLeft, full, 6, "....M....."},    // a footprint beside the box
        {0, 200, 0, 1, kDirLeft, full, 6, ".....B...."},    // the box on another bit
        {0, 200, 0, 1, kDirLeft, full, 6, "..........", 190},  // at the view's edge: the view has no say
        {2, 200, 0, 1, kDirLeft, full, 6},                  // side view: floor behind
        {2, 200, 0, 1, kDirLeft, gap, 0},                   // side view: none
        {2, 200, 0, 1, kDirLeft, full, 0, "......M..."},    // side view: the box in a footprint
        {0, 200, 0, 1, kDirLeft, gap, 6},                   // the top view needs none
    };
    for (const Case& c : cases) {
        auto rows = empty();
        rows[4] = c.body;
        rows[5] = c.floor;
        rows[6] = rows[7] = full;
        CObject* p = placePlayer(c.px, 160);
        useLevel(rows);
        Game::stateStatics.s_playMode = c.mode;
        Game::mathStatics.s_cameraX = c.viewX << 14;
        CObject* b = object(2, ObjectType::kActor, {{9, c.push}, {10, c.pull}, {16, 0}}, 50, c.px + 20, 64);
        CObject::statics.s_grabbedBlock = b;
        auto& s = CObject::statics;
        s.s_playerStateParam = 0;
        s.s_inputDirection = kDirRight;
        s.s_anchorX = s.s_anchorY = 0;
        Game::pushOrPullBlock(p, kDirRight, c.input, 0x2000);
        EXPECT_EQ(s.s_playerStateParam, c.sub)
            << c.mode << " " << c.px << " " << c.input << " " << c.floor << " " << c.body << " " << c.viewX;
        if (c.sub == 6) {
            EXPECT_EQ(s.s_inputDirection, kDirLeft);
            EXPECT_EQ((std::vector<int32_t>{s.s_anchorX, s.s_anchorY}), (std::vector<int32_t>{c.px << 14, 160 << 14}));
        }
        EXPECT_EQ(at(b), (std::vector<int32_t>{c.px + 20, 64})) << "the block's move is its target's";
    }
    CObject::statics.s_grabbedBlock = nullptr;
}

// A held block whose footprint index names no template (bad level data) cannot move: neither push
// nor pull is taken, and nothing is raised.
TEST_F(Placement, AHeldBlockWithoutAFootprintTemplateStays) {
    auto rows = empty();
    rows[5] = rows[6] = rows[7] = "FFFFFFFFFF";
    for (const int32_t input : {kDirRight, kDirLeft}) {
        CObject* p = placePlayer(200, 160);
        useLevel(rows);
        Game::stateStatics.s_playMode = PlayMode::kSideView;
        CObject* b = object(2, ObjectType::kActor, {{9, 1}, {10, 1}, {16, 99}}, 50, 220, 64);
        CObject::statics.s_grabbedBlock = b;
        CObject::statics.s_playerStateParam = 3;
        CObject::statics.s_inputDirection = kDirRight;
        Game::pushOrPullBlock(p, kDirRight, input, 0x2000);
        EXPECT_EQ(CObject::statics.s_playerStateParam, 3) << input;
        EXPECT_EQ(at(b), (std::vector<int32_t>{220, 64})) << input;
        EXPECT_TRUE(isNull(ApplicationImpl::getApplication()->getPendingException())) << input;
    }
    CObject::statics.s_grabbedBlock = nullptr;
}

// Side view: a one-cell block (footprint template 1) left of cell 4 is pushed right. It goes over
// a gap only as deep as it is high with floor under it, and, once there, drops in and fills it;
// a deeper gap, a way ahead walled, or flat floor keep the common rules.
TEST_F(Placement, ASideViewBlockIsPushedOverAGapAsDeepAsItselfAndDropsIn) {
    struct Case {
        const char *row4, *row5, *row6;
        bool pushed, dropped;
    };
    const Case cases[] = {
        {"..........", "FFFF.FFFFF", "FFFFFFFFFF", true, true},    // a gap one cell deep
        {"..........", "FFFF.FFFFF", "FFFF.FFFFF", false, false},  // two deep: a ledge's edge
        {"....2.....", "FFFF.FFFFF", "FFFFFFFFFF", false, false},  // the way into it walled
        {"..........", "FFFFFFFFFF", "FFFFFFFFFF", true, false},   // flat floor: it stays up
    };
    ObjectArray* maps = om()->newObjectArray(kClass_ObjectArray, 2);
    maps->elements()[0] = CObject::statics.s_layerMaps->elements()[0];
    maps->elements()[1] = grid({"."});
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        CObject* p = placePlayer(60, 160);
        CObject::statics.s_layerMaps = maps;
        useLevel({"..........", "..........", "..........", "..........", c.row4, c.row5, c.row6, "FFFFFFFFFF"});
        Game::stateStatics.s_playMode = PlayMode::kSideView;
        CObject* b = object(2, ObjectType::kPushBlock, {{2, 1}, {3, 1}, {9, 1}, {16, 1}}, 50, 96, 128);
        Game::selectTarget(b, 0);
        auto& s = CObject::statics;
        s.s_grabbedBlock = b;
        s.s_playerStateParam = 3;
        Game::pushOrPullBlock(p, kDirRight, kDirRight, 0x2402);
        EXPECT_EQ(s.s_playerStateParam, c.pushed ? 4 : 3) << i;
        if (!c.pushed) continue;
        EXPECT_EQ(cellsWith(Game::grids.s_levelGrid, 0x400), (Cells{{4, 4}})) << i << ": the footprint went ahead";
        b->m_sprite->x = 128 << 14;  // where the push's move puts it
        EXPECT_EQ(Game::dropBlockIntoGap(b, 0x2402), c.dropped) << i;
        EXPECT_EQ(at(b), (std::vector<int32_t>{128, c.dropped ? 160 : 128})) << i;
        EXPECT_EQ(cellsWith(Game::grids.s_levelGrid, 0x400), (Cells{{4, c.dropped ? 5 : 4}})) << i;
    }
    // The top view has no gaps to drop into.
    Game::stateStatics.s_playMode = PlayMode::kTopView;
    CObject* b = object(3, ObjectType::kPushBlock, {{2, 1}, {3, 1}, {9, 1}, {16, 1}}, 50, 128, 128);
    EXPECT_FALSE(Game::dropBlockIntoGap(b, 0x2402));
    EXPECT_EQ(at(b), (std::vector<int32_t>{128, 128}));
    CObject::statics.s_grabbedBlock = nullptr;
}

// An actor standing in a one-cell gap is crushed by the block that drops into it: pushed from the
// block, the gap's walls stop it on both sides.
TEST_F(Placement, ABlockDroppedIntoAGapCrushesTheActorInIt) {
    ObjectArray* maps = om()->newObjectArray(kClass_ObjectArray, 2);
    maps->elements()[0] = CObject::statics.s_layerMaps->elements()[0];
    maps->elements()[1] = grid({"."});
    placePlayer(60, 160);
    CObject::statics.s_layerMaps = maps;
    useLevel({"..........", "..........", "..........", "..........", "..........", "FFF2.2FFFF", "FFFFFFFFFF",
              "FFFFFFFFFF"});
    Game::stateStatics.s_playMode = PlayMode::kSideView;
    CObject* actor = block(5, 4, 5);
    Game::flowStatics.s_hitListA = list({actor});
    Game::flowStatics.s_hitListACount = 1;
    CObject* b = object(2, ObjectType::kPushBlock, {{2, 1}, {3, 1}, {9, 1}, {16, 1}}, 50, 128, 128);
    Game::selectTarget(b, 0);
    EXPECT_TRUE(Game::dropBlockIntoGap(b, 0x2402));
    EXPECT_EQ(actor->param(CObject::PARAM_STATE), 5) << "crushed";
}

TEST_F(Placement, AMovedObjectFallsIntoHolesAndGoesBackFromWalls) {
    struct Case {
        char cell;
        int32_t result;
        int32_t state;  // event 4 starts its death (5)
        bool back;
    };
    const Case cases[] = {{'S', 1, 5, false},  // 0x0020
                          {'F', 1, 5, false},  // 0x2000
                          {'2', 0, 0, true},   // a wall: back where it was
                          {'.', 0, 0, false}};
    for (const Case& c : cases) {
        useLevel(levelWith({{4, 3}}, c.cell));
        CObject* o = object(2, ObjectType::kActor, {}, 50, centre(4), centre(3));
        EXPECT_EQ(CObject::fallCheck(o, 16 << 14, 16 << 14), c.result) << c.cell;
        EXPECT_EQ(o->param(CObject::PARAM_STATE), c.state) << c.cell;
        EXPECT_EQ(at(o), c.back ? (std::vector<int32_t>{16, 16}) : (std::vector<int32_t>{centre(4), centre(3)}))
            << c.cell;
    }
    // Swimming: free to move on, event 12 (event 4 in state 15); otherwise the same tests.
    useLevel(empty());
    for (int32_t state : {0, 15}) {
        CObject* o = object(2, ObjectType::kActor, {{CObject::PARAM_STATE, state}}, 50, centre(4), centre(3));
        EXPECT_EQ(CObject::fallCheckSwim(o, 0, 0), 1);
        EXPECT_EQ(stateOf(o), (state == 15 ? std::vector<int32_t>{5, 0} : std::vector<int32_t>{11, 0}));
    }
}

TEST_F(Placement, TheCellUnderAnObjectSetsItsMoveModeAndKindNineSnapsToTheRoomCells) {
    // Hidden (state 7): no area trigger, so nothing but the mode moves it.
    useLevel(levelWith({{4, 3}, {2, 1}}, 'B'));
    CObject* snapped = object(2, ObjectType::kActor, {{3, 9}, {14, 7}, {48, 7}}, 50, 150, 100);
    CObject::statics.s_alarmAll = 1;
    CObject::updateMoveMode(snapped);
    EXPECT_EQ(at(snapped), (std::vector<int32_t>{128, 96}));
    EXPECT_EQ((std::vector<int32_t>{snapped->param(40), snapped->param(19), snapped->param(20), snapped->param(48),
                                    CObject::statics.s_alarmAll}),
              (std::vector<int32_t>{2, 16384, 0, -1, 0}));
    // Relative to the room at (100, 70), rounding down: (90, 60) is column -1, row -1 of it.
    GameOverlay::overlayStatics.currentRoom = layer;
    snapped->m_sprite->x = 90 << 14;
    snapped->m_sprite->y = 60 << 14;
    CObject::updateMoveMode(snapped);
    EXPECT_EQ(at(snapped), (std::vector<int32_t>{68, 38}));
    snapped->m_sprite->x = 150 << 14;
    snapped->m_sprite->y = 100 << 14;
    CObject::updateMoveMode(snapped);
    EXPECT_EQ(at(snapped), (std::vector<int32_t>{132, 70}));
    GameOverlay::overlayStatics.currentRoom = nullptr;
    // Elsewhere: mode 0, the position kept.
    CObject* dry = object(3, ObjectType::kActor, {{40, 2}}, 50, centre(6), centre(3));
    CObject::updateMoveMode(dry);
    EXPECT_EQ(dry->param(40), 0);
    EXPECT_EQ(at(dry), (std::vector<int32_t>{centre(6), centre(3)}));
}

TEST_F(Placement, AnOverhangingObjectIsNudgedOffTheLedge) {
    // The instance shows 64 x 32 pixels standing on its position: l = x - 32, t = y - 32, r = x + 32.
    formats::SpriteData data;
    data.modules.push_back({formats::ModuleKind::Image, 64, 32, 0, 0, 0, std::vector<uint8_t>(64 * 32, 0), {}});
    data.frames.push_back({{{0, -32, -32, 0}}, {}, {}});
    data.animations.push_back({{0, 1, 0, 0, 0}});
    data.palettes = {{0xFF00FF00u}};
    ASprite* sprite = newSprite(data);
    struct Case {
        std::vector<std::string> rows;
        int32_t x;  // after the nudge
    };
    // The object at (144, 128): its top corners in cells (3, 3) and (5, 3), its feet on row 4 (l in
    // column 3, r in column 5). A bare floor cell (0x2000) does not hold an edge up (mask 1674) but
    // the nudge pushes the edge out of it.
    auto floorRow = [](const char* row4) {
        auto rows = empty();
        rows[4] = row4;
        return rows;
    };
    const Case cases[] = {
        {levelWith({{3, 3}}, '2'), 160},   // left top corner in a wall: pushed right
        {levelWith({{5, 3}}, '2'), 128},   // right top corner in a wall: pushed left
        {floorRow("...F22...."), 160},     // nothing holds the left edge: it leaves the floor cell
        {floorRow("...22F...."), 127},     // nothing holds the right edge
    };
    for (const Case& c : cases) {
        useLevel(c.rows);
        CObject* o = shownObject(sprite, 2, ObjectType::kActor, 144, 128);
        CObject::nudgeOffLedge(o);
        EXPECT_EQ(at(o)[0], c.x) << c.rows[3] << " " << c.rows[4];
    }
}

TEST_F(Placement, AnAreaPlacementTriesEightPlacesAndOtherwiseLeavesTheObject) {
    placePlayer(600, 600);
    IntArray* area = params(4, {{2, 64}, {3, 64}});
    CObject* o = object(2, ObjectType::kActor, {}, 50, 30, 40);
    GameMath::mathStatics.s_randomSeed = 7;
    ASSERT_TRUE(Game::placeInArea(area, 64, 96, o));
    const int32_t x = at(o)[0], y = at(o)[1];
    EXPECT_TRUE(x >= 64 && x < 128 && y >= 96 && y < 160) << x << " " << y;
    // Footprints everywhere: eight tries (sixteen draws) fail and o is exactly where it was.
    useLevel(std::vector<std::string>(8, "MMMMMMMMMM"));
    o->m_sprite->x = (30 << 14) + 5;
    o->m_sprite->y = 40 << 14;
    GameMath::mathStatics.s_randomSeed = 7;
    EXPECT_FALSE(Game::placeInArea(area, 64, 96, o));
    EXPECT_EQ(o->m_sprite->x, (30 << 14) + 5);
    EXPECT_EQ(o->m_sprite->y, 40 << 14);
    int32_t seed = 7;
    for (int i = 0; i < 16; ++i) seed = seed * 1664525 + 1013904223;
    EXPECT_EQ(GameMath::mathStatics.s_randomSeed, seed);
    // An area without width or height places nothing and draws nothing.
    useLevel(empty());
    for (auto [w, h] : {std::pair{0, 64}, std::pair{64, 0}}) {
        IntArray* flat = params(4, {{2, w}, {3, h}});
        GameMath::mathStatics.s_randomSeed = 7;
        EXPECT_FALSE(Game::placeInArea(flat, 64, 96, o));
        EXPECT_EQ(GameMath::mathStatics.s_randomSeed, 7);
        EXPECT_EQ(at(o), (std::vector<int32_t>{30, 40}));
    }
}

TEST_F(Placement, APickUpBurstTakesAFreePoolObject) {
    GameMath::mathStatics.s_randomSeed = 3;
    Game::placeAtTile(40, 50, 2);
    EXPECT_EQ(loot(), Strings{"loot 40 50 2"});
    auto* o = static_cast<CObject*>(Game::objects.s_tileObjects->elements()[0]);
    const int32_t seed = 3 * 1664525 + 1013904223;
    EXPECT_EQ(std::vector<int32_t>(o->m_params->elements(), o->m_params->elements() + 9),
              (std::vector<int32_t>{1, 5, 5, 0, 2, 0, 4096000, static_cast<int32_t>(static_cast<uint32_t>(seed) >> 16) % 360, 0}));
    // A full pool: nothing.
    for (int32_t i = 0; i < Game::objects.s_tileObjects->length; ++i)
        static_cast<CObject*>(Game::objects.s_tileObjects->elements()[i])->setParam(0, 1);
    Game::placeAtTile(1, 1, 0);
    EXPECT_EQ(loot().size(), 12u);
    EXPECT_EQ(loot().back(), "loot 0 0 0");
}

}  // namespace
}  // namespace mrc::test
