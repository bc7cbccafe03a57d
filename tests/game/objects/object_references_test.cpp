/*
 * Checks the CObject and Game statics that resolve object references and keep per-object
 * bookkeeping: power lookups, facing searches, the held swing, link offsets, record id remapping,
 * owned timers and popups, position values, rail modes, layer key binding, list ids and view
 * searches. Each test first sets only the statics it needs, using the world fixture's object,
 * list, rows and shorts helpers. It then calls one static or member and checks the params, the
 * sprite fields or the statics that call changed. The fixture starts the timers, chooses top-view
 * play with 100 ms frames and puts the camera at the origin.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/directions.h"
#include "framework/core/game_math.h"
#include "framework/core/game_overlay.h"
#include "framework/core/game_timers.h"
#include "framework/sprite/sprite.h"
#include "game/flow/cell_grid_statics.h"
#include "game/flow/flow_statics.h"
#include "game/flow/game_table_statics.h"
#include "game/flow/hud_statics.h"
#include "game/flow/layout_statics.h"
#include "game/flow/menu_statics.h"
#include "game/flow/object_action_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject_statics.h"
#include "game/world/level_data_statics.h"
#include "tests/game/recorded_sound.h"
#include "tests/game/world_fixture.h"
#include "tools/formats/sprite_file.h"

namespace {

using namespace mrc;

// 100 % in fixed point with 14 fraction bits (1638400); the swing level and its factor use this
// scale.
constexpr int32_t kPercent = 100 << 14;

// A sprite of `count` animations of four frames each (all the one frame).
formats::SpriteData fourFrameAnimations(int32_t count) {
    formats::SpriteData s;
    s.modules.push_back({formats::ModuleKind::Image, 1, 1, 0, 0, 0, {0}, {}});
    s.frames.push_back({{{0, 0, 0, 0}}, {}, {}});
    for (int32_t i = 0; i < count; ++i) s.animations.push_back({{0, 1, 0, 0, 0}, {0, 1, 0, 0, 0}, {0, 1, 0, 0, 0}, {0, 1, 0, 0, 0}});
    s.palettes = {{0xFF00FF00u}};
    return s;
}

class ObjectReferencesTest : public test::WorldTest {
protected:
    // The timers are started before the game time is read. The 100 ms frame time is the interval
    // the swing test's step is computed for.
    void SetUp() override {
        WorldTest::SetUp();
        GameTimers::initTimers(0);
        GameTimers::updateGameTime();
        Game::stateStatics.s_playMode = PlayMode::kTopView;
        Game::stateStatics.s_frameTime = 100;
        GameMath::mathStatics.s_cameraX = GameMath::mathStatics.s_cameraY = 0;
        GameOverlay::overlayStatics.currentRoom = nullptr;
    }

    // Objects of one 32 x 32 cell at (0, 0) whose cell word is 0x40: `masked` has that bit in its mask.
    struct OneCellObjects {
        CObject* plain;
        CObject* masked;
    };
    // The same cell array is installed both as layer map 0 and as layer grid 0, so the lookups
    // through either one see word 0x40 at (0, 0).
    static OneCellObjects oneCellObjects() {
        ObjectArray* cells = om()->newObjectArray(kClass_ShortArray, 1);
        cells->elements()[0] = om()->newShortArray(1);
        static_cast<ShortArray*>(cells->elements()[0])->elements()[0] = 0x40;
        CObject::statics.s_layerMaps = om()->newObjectArray(kClass_ObjectArray, 1);
        CObject::statics.s_layerMaps->elements()[0] = cells;
        Game::grids.s_layerGrids = om()->newObjectArray(kClass_ObjectArray, 1);
        Game::grids.s_layerGrids->elements()[0] = cells;
        return {object(1, ObjectType::kTileLayer, {{21, 1}}), object(2, ObjectType::kTileLayer, {{21, 1}, {31, 0x40}})};
    }
};

TEST_F(ObjectReferencesTest, PowerByTypeAndThePlayersUpgradedItem) {
    struct Case {
        ObjectType type;
        int32_t index, power;
    };
    // Each type reads its power from a different param index. The index is set to 7, so a match
    // shows the right index is read. kPropCopy reads none of these and gives 0.
    for (const Case& c :
         {Case{ObjectType::kTileLayer, 36, 7}, Case{ObjectType::kBoss, 8, 7}, Case{ObjectType::kShot, 8, 7},
          Case{ObjectType::kArea, 8, 7}, Case{ObjectType::kSpikes, 6, 7}, Case{ObjectType::kThrowable, 12, 7},
          Case{ObjectType::kHitArea, 16, 7}, Case{ObjectType::kCirclingFlyer, 7, 7}, Case{ObjectType::kSlotFlyer, 7, 7},
          Case{ObjectType::kPropCopy, 8, 0}}) {
        EXPECT_EQ(CObject::getProperty(object(1, c.type, {{c.index, 7}}), 0), c.power) << c.type;
    }
    // A type-5 object: field 5 of its chosen action record.
    Game::levelData.s_actionTable = rows({rows({shorts({0, 0, 0, 0, 0, 11}), shorts({0, 0, 0, 0, 0, 13})})});
    // Param 42 of 1 chooses the second record of action row 0, whose field 5 is 13.
    EXPECT_EQ(CObject::getProperty(object(2, ObjectType::kActor, {{CObject::PARAM_KIND, 0}, {42, 1}}), 0), 13);

    // The player: item 1's record n, field 5 = 10, record 0's field 9 = 4 per combo level.
    Game::objects.s_currentItem = 1;
    ObjectArray* records = rows({shorts({0, 0, 0, 0, 0, 10, 0, 0, 0, 4}), shorts({0, 0, 0, 0, 0, 10})});
    Game::levelData.s_attackRecords = rows({nullptr, records});
    CObject* player = object(3, ObjectType::kPlayer);
    CObject::statics.s_comboLevel = 2;
    Game::initSlots3440();
    struct PlayerCase {
        int32_t n, level, chain, power;
    };
    // The expected values pair up: record 0 gives 8 more than record 1 (4 x combo level 2), level
    // 5 gives 20 against 10 for level 0, and chain 50 turns 28 into 42.
    for (const PlayerCase& c : {PlayerCase{1, 0, 0, 10}, PlayerCase{0, 0, 0, 18}, PlayerCase{1, 5, 0, 20},
                                PlayerCase{0, 5, 0, 28}, PlayerCase{0, 5, 50, 42}, PlayerCase{1, 1, 33, 15}}) {
        Game::setUpgradeShort(1, 0, c.level);  // item 1's first level
        Game::hudStatics.s_chainCount = c.chain;
        EXPECT_EQ(CObject::getProperty(player, c.n), c.power) << c.n << " " << c.level << " " << c.chain;
    }
}

TEST_F(ObjectReferencesTest, FacingTargetsAreType5AndTheInputComesBack) {
    CObject::statics.s_inputDirection = kDirLeft;
    // o stands at (100, 100). The type-7 object and the third entry are to its right at (200,
    // 100), and the second entry is above it at (100, 20).
    CObject* o = object(1, ObjectType::kPlayer, {}, 50, 100, 100);
    // Right of o a type-7 object and a type-5 one; above it another type-5 one.
    ObjectArray* l = list({object(5, ObjectType(7), {}, 50, 200, 100), object(2, ObjectType::kActor, {}, 50, 100, 20),
                           object(3, ObjectType::kActor, {}, 50, 200, 100)});
    // The last argument is how many entries are searched: with 0 nothing is found, and with 2 only
    // the type-7 object and the one above are seen, so nothing lies to the right.
    EXPECT_FALSE(CObject::hasFacingTarget(o, kDirUp, l, 0));
    EXPECT_FALSE(CObject::hasFacingTarget(o, kDirRight, l, 1));  // not type 5: not asked
    EXPECT_TRUE(CObject::hasFacingTarget(o, kDirUp, l, 3));      // the test faces the direction given
    EXPECT_TRUE(CObject::hasFacingTarget(o, kDirRight, l, 3));
    EXPECT_FALSE(CObject::hasFacingTarget(o, kDirRight, l, 2));
    EXPECT_FALSE(CObject::hasFacingTarget(o, kDirDown, l, 3));
    // The searches borrow the input direction but leave it as it was.
    EXPECT_EQ(CObject::statics.s_inputDirection, kDirLeft);
}

TEST_F(ObjectReferencesTest, TheHeldSwingShowsItsFrameOnlyWhileFalling) {
    CObject* held = object(1, ObjectType::kHitArea, {{CObject::PARAM_FLAGS, 1}}, 50);
    // Sixty animations so that the swing's animations 56 to 59 exist.
    held->m_sprite->sprite = newSprite(fourFrameAnimations(60));
    CObject::statics.s_heldObject = held;
    // A swing of collision kind 2 on path point 0, whose speed factor is 64: its range scale
    // (params[26]) gives the factor.
    int32_t factor = 0;
    // Collision kind 2 on path point 0 picks range entry 0, whose element 4 (64) scales
    // params[26].
    held->setParam(21, 2);
    held->setParam(23, 0);
    Game::tables.s_rangeEntries = om()->newObjectArray(kClass_ShortArray, 1);
    Game::tables.s_rangeEntries->elements()[0] = om()->newShortArray(7);
    static_cast<ShortArray*>(Game::tables.s_rangeEntries->elements()[0])->elements()[4] = 64;
    auto setFactor = [&](int32_t f) {
        factor = f;
        // Stored divided by 64, so the code's product with range entry 0's 64 gives the factor
        // back; 60 % is 983040, stored as 15360.
        held->setParam(26, f / 64);
    };
    int32_t& level = CObject::statics.s_swingLevel;

    // 60 %: target 0; rate 100 % + 60 % x 60 / 100 = 136 % a second, 13.6 % in 100 ms.
    setFactor(60 * kPercent / 100);
    level = kPercent / 2;
    CObject::updateHeld(held);
    // For 60 %: 1638400 + 983040 x 60 / 100 = 2228224, and 2228224 x 100 / 1000 = 222822 per 100
    // ms frame.
    const int32_t step = static_cast<int32_t>(100LL * (kPercent + static_cast<int64_t>(factor) * (factor >> 14) / 100) / 1000);
    EXPECT_EQ(level, kPercent / 2 - step);
    EXPECT_EQ(held->m_sprite->anim, 56);
    EXPECT_EQ(held->m_sprite->aframe, 1);  // 36 % of four frames

    // Rising toward 100 %: the frame stays as it is.
    setFactor(-60 * kPercent / 100);
    held->m_sprite->aframe = 3;
    const int32_t before = level;
    CObject::updateHeld(held);
    EXPECT_EQ(level, before + step);
    EXPECT_EQ(held->m_sprite->anim, 56);
    EXPECT_EQ(held->m_sprite->aframe, 3);
    // Past 100 % it stops there on animation 59; at the target nothing moves.
    level = kPercent - 1;
    CObject::updateHeld(held);
    EXPECT_EQ(level, kPercent);
    EXPECT_EQ(held->m_sprite->anim, 59);
    CObject::updateHeld(held);
    EXPECT_EQ(level, kPercent);
    // Below 0 it stops at 0 on animation 58.
    setFactor(2 * kPercent);  // the rate is capped at 200 %
    level = 10 * kPercent / 100;
    CObject::updateHeld(held);
    EXPECT_EQ(level, 0);
    EXPECT_EQ(held->m_sprite->anim, 58);
    // Without a factor, or not swinging, nothing happens.
    setFactor(0);
    // A zero factor leaves even a small level such as 5 untouched.
    level = 5;
    CObject::updateHeld(held);
    EXPECT_EQ(level, 5);
}

TEST_F(ObjectReferencesTest, LinkOffsetsResolveTheLinkedIdFirst) {
    // Without a linked id (list index -1) the mode becomes 1, and params 8 and 9 hold the object's
    // own position (40, 50) in fixed point.
    CObject* o = object(1, ObjectType::kGaugePickup, {{CObject::PARAM_LIST_INDEX, -1}}, 50, 40, 50);
    CObject::computeLinkOffset(o);
    EXPECT_EQ(o->param(CObject::PARAM_MODE), 1);
    EXPECT_EQ(o->param(8), 40 << 14);
    EXPECT_EQ(o->param(9), 50 << 14);

    Game::objects.s_type5Objects =
        list({object(70, ObjectType::kActor, {}, 50, 0, 0), object(77, ObjectType::kActor, {}, 50, 30, 20)});
    // The id 77 resolves to index 1 of the type-5 list. The offset is measured from that object at
    // (30, 20): (40 - 30, 50 - 20) = (10, 30).
    CObject* linked =
        object(2, ObjectType::kGaugePickup, {{CObject::PARAM_KIND, 2}, {CObject::PARAM_LIST_INDEX, 77}}, 50, 40, 50);
    CObject::computeLinkOffset(linked);
    EXPECT_EQ(linked->param(CObject::PARAM_LIST_INDEX), 1);
    EXPECT_EQ(linked->param(8), 10 << 14);
    EXPECT_EQ(linked->param(9), 30 << 14);
    // An id that is not listed stays, and there is no linked object to measure from.
    CObject* lost = object(3, ObjectType::kGaugePickup,
                           {{CObject::PARAM_KIND, 2}, {CObject::PARAM_LIST_INDEX, 99}, {8, 5}}, 50, 40, 50);
    CObject::computeLinkOffset(lost);
    EXPECT_EQ(lost->param(CObject::PARAM_LIST_INDEX), 99);
    EXPECT_EQ(lost->param(8), 5);
}

TEST_F(ObjectReferencesTest, RecordIdsBecomeTemplateIndices) {
    Game::objects.s_templates = list({object(5, ObjectType::kBoss), object(0x1234, ObjectType::kPlatformPart)});
    ByteArray* data = om()->newByteArray(12);
    // Writes v as a little-endian 16-bit value at `at`.
    auto put = [&](int32_t at, int32_t v) {
        data->elements()[at] = static_cast<int8_t>(v);
        data->elements()[at + 1] = static_cast<int8_t>(v >> 8);
    };
    put(2, 0);
    put(4, 0x1234);
    // The third argument, 2, is the record's offset p: its kind is at p and its template id at p +
    // 2, which is bytes 4 and 5. The id 0x1234 becomes index 1.
    Game::resolveRecordIdInData(data, 170, 2, nullptr, nullptr);
    EXPECT_EQ(data->elements()[4], 1);
    EXPECT_EQ(data->elements()[5], 0);
    put(4, 6);  // no template has id 6: -1, little-endian
    Game::resolveRecordIdInData(data, 170, 2, nullptr, nullptr);
    EXPECT_EQ(data->elements()[4], -1);
    EXPECT_EQ(data->elements()[5], -1);
    // Code 167 with record kind 2 also remaps the type-15 id at p + 4.
    Game::objects.s_type15Objects = list({object(9, ObjectType::kDoor), object(44, ObjectType::kDoor)});
    put(2, 2);
    put(4, 5);
    put(6, 44);
    // With kind 2, the id 5 at p + 2 becomes template index 0 and the id 44 at p + 4 becomes index
    // 1 of the type-15 list.
    Game::resolveRecordIdInData(data, 167, 2, nullptr, nullptr);
    EXPECT_EQ(data->elements()[4], 0);
    EXPECT_EQ(data->elements()[6], 1);
}

TEST_F(ObjectReferencesTest, OwnedTimersPauseResumeAndRelease) {
    // The record table must exist before openPopup can hand out a popup record; element 18 of that
    // record then holds the popup's own timer.
    Game::createRecordTable();
    const int32_t own = Game::timerAlloc(), popupTimer = Game::timerAlloc();
    const int32_t popup = Game::openPopup();
    JArray::setInt(static_cast<IntArray*>(JArray::getRef(Game::layouts.s_popups, popup)), 18, popupTimer);
    CObject* o = object(1, ObjectType::kRangePoint, {{7, own}, {9, popup}});
    // Pausing reaches the popup's timer through the popup index in params[9], as well as the
    // object's own timer in params[7].
    CObject::pauseObjectTimers(o);
    EXPECT_TRUE(Game::isTimerBelowMinusTwo(own));
    EXPECT_TRUE(Game::isTimerBelowMinusTwo(popupTimer));
    CObject::resumeObjectTimers(o);
    EXPECT_FALSE(Game::isTimerBelowMinusTwo(own));
    EXPECT_FALSE(Game::isTimerBelowMinusTwo(popupTimer));

    // Set beforehand so the release is seen to clear it.
    Game::objectActions.s_releaseFlag = 1;
    CObject* r = object(2, ObjectType::kInteractZone, {{20, own}, {21, popup}});
    // Here the timer is in params[20] and the popup in params[21]; releasing frees both, and the
    // popup's own timer with them.
    CObject::releaseSlot(r);
    EXPECT_EQ(r->param(20), -1);
    EXPECT_FALSE(Game::isTimerSet(own));
    EXPECT_FALSE(Game::isTimerSet(popupTimer));  // the popup went with its timer
    EXPECT_EQ(Game::objectActions.s_releaseFlag, 0);
}

TEST_F(ObjectReferencesTest, PositionValuesFollowTheCameraAndThePlayersColumn) {
    // The camera at x 1000 in fixed point, so params[15] is expected to read 1000 in pixels.
    GameMath::mathStatics.s_cameraX = 1000 << 14;
    Game::objects.s_player = object(9, ObjectType::kPlayer, {}, 50, -10, 0);
    CObject* o =
        object(1, ObjectType::kRangePoint, {{14, -1}, {16, -1}, {CObject::PARAM_RECORD, -1}, {9, 3}}, 50, 1300, 70);
    CObject::updatePosition(o);
    EXPECT_EQ(o->param(35), 1300);
    EXPECT_EQ(o->param(34), 70);
    EXPECT_EQ(o->param(15), 1000);
    // The player's x of -10 gives -1 where truncation toward zero would give 0; moving the player
    // to x 95 gives 2.
    EXPECT_EQ(o->param(17), -1);  // rounds toward minus infinity
    EXPECT_EQ(o->param(9), 3);
    Game::objects.s_player->m_sprite->x = 95 << 14;
    CObject::updatePosition(o);
    EXPECT_EQ(o->param(17), 2);
}

TEST_F(ObjectReferencesTest, RailModesAndTheLinkedTable) {
    // Range records: 0 at x 40 with base 1; 1 at (100, 64).
    Game::tables.s_rangeEntries = rows({shorts({40, 0, 1}), shorts({100, 64, 1})});
    CObject* rail = object(8, ObjectType::kDoor, {}, 50, 7, 9);
    Game::objects.s_type15Objects = list({object(7, ObjectType::kDoor), rail});
    CObject* player = object(9, ObjectType::kPlayer, {}, 50, 500, 300);
    Game::objects.s_player = player;
    CObject* o = object(1, ObjectType::kRangePoint, {{CObject::PARAM_MODE, 1}, {CObject::PARAM_FLAGS, 0}, {8, 1}});
    // Static because the recorder lambda captures nothing and so can reach only statics. It is
    // cleared so entries from an earlier run are not counted.
    static std::vector<std::string> calls;
    calls.clear();
    Game::menuStatics.soundEffectsOn = 1;
    test::RecordedSound::install([](int32_t v) { calls.push_back("sound " + std::to_string(v)); });
    // Set to 3 so setMode2 is seen to reset the step index to 0.
    CObject::statics.s_stepIndex = 3;
    CObject::setMode2(o);
    EXPECT_EQ(o->m_sprite->anim, 6);  // facing animation 2, second side
    EXPECT_EQ(o->param(CObject::PARAM_FACING), 60);
    EXPECT_EQ(CObject::statics.s_stepIndex, 0);
    EXPECT_EQ(CObject::statics.s_stepSpeed, 280 << 14);
    // setMode2 moves the player onto the rail's x of 7, which is the second entry of the type-15
    // list.
    EXPECT_EQ(player->m_sprite->x, 7 << 14);
    EXPECT_EQ(CObject::statics.s_playerState, PlayerState::kDevice);  // the interaction starts
    EXPECT_TRUE(calls.empty());
    CObject::setMode3(o);
    EXPECT_EQ(o->m_sprite->anim, 7);
    // setMode2 plays no sound, and setMode3 plays sound 10 because sound effects are on.
    EXPECT_EQ(calls, std::vector<std::string>{"sound 10"});

    CObject::updateLinkedTable(o);
    // With params[8] at 1, the rail takes range record 1's (100, 64) and animation 17; with
    // params[8] at 0 it shows animation 16.
    EXPECT_EQ(rail->m_sprite->x, 100 << 14);
    EXPECT_EQ(rail->m_sprite->y, 64 << 14);
    EXPECT_EQ(rail->m_sprite->anim, 17);
    o->setParam(8, 0);
    CObject::updateLinkedTable(o);
    EXPECT_EQ(rail->m_sprite->anim, 16);
}

TEST_F(ObjectReferencesTest, LayerKeysAreBoundOnlyInPlayModeZero) {
    CObject* a = object(1, ObjectType::kTileLayer, {}, 50, 10, 20);
    CObject* b = object(2, ObjectType::kTileLayer, {}, 50, 30, 40);
    Game::objects.s_layerObjects = list({a, b});
    std::map<int32_t, int32_t> indices;
    // Params 50 to 68 hold layer object indices, with -1 for none. Only 50 (b) and 68 (a) name
    // objects here.
    for (int32_t i = 50; i < 69; ++i) indices[i] = -1;
    indices[50] = 1;
    indices[68] = 0;
    CObject* o = object(3, ObjectType::kTileLayer, indices, 70);
    // -5 is no anchor value, so an untouched key shows a binding did not happen.
    a->m_sortKey = b->m_sortKey = -5;
    Game::stateStatics.s_playMode = PlayMode::kSideView;
    Game::bindObjectArrays(o);
    EXPECT_EQ(a->m_sortKey, -5);
    Game::stateStatics.s_playMode = PlayMode::kTopView;
    Game::bindObjectArrays(o);
    EXPECT_EQ(a->m_sortKey, Game::objectAnchorY(a, true));
    EXPECT_EQ(b->m_sortKey, Game::objectAnchorY(b, true));
}

TEST_F(ObjectReferencesTest, ListIdsResolveByType) {
    // Type 25 names a layer object, type 36 an entry of the type-20 list; other types keep their ids.
    Game::objects.s_layerObjects = list({object(9, ObjectType::kTileLayer), object(7, ObjectType::kTileLayer)});
    Game::objects.s_type20Objects = list({object(4, ObjectType::kSpikes)});
    CObject* room = object(1, ObjectType::kMoverCountTrigger, {{3, 7}});
    CObject* entry = object(2, ObjectType::kFollowerCountTrigger, {{3, 4}});
    CObject* other = object(3, ObjectType::kExit, {{3, 7}});
    // The trailing null entry has to be passed over.
    CObject::resolveListIds(list({room, entry, other, nullptr}));
    EXPECT_EQ(room->param(3), 1);
    EXPECT_EQ(entry->param(3), 0);
    EXPECT_EQ(other->param(3), 7);
}

}  // namespace

namespace {

// The same fixture under a separate suite name for the timed record test.
class TimedRecordTest : public ObjectReferencesTest {};

TEST_F(TimedRecordTest, EnabledRecordsTakeATimerAndAMessageDisabledOnesLetGo) {
    Game::createRecordTable();
    GameMath::mathStatics.s_randomSeed = 0;  // the next value is 15470
    CObject* o = object(1, ObjectType::kRangePoint, {{0, 1}, {1, 3}, {2, 7}, {5, 1}, {7, -1}, {9, -1}});
    o->initTimers();
    const int32_t timer = o->param(7);
    EXPECT_TRUE(Game::isTimerSet(timer));
    // 15470 % 7 is 0, so params[8] here is exactly 3000.
    EXPECT_EQ(o->param(8), 3000 + 15470 % 7);
    const int32_t popup = o->param(9);
    ASSERT_GE(popup, 0);
    auto* record = static_cast<IntArray*>(JArray::getRef(Game::layouts.s_popups, popup));
    EXPECT_EQ(JArray::getInt(record, 1), 1);
    EXPECT_EQ(JArray::getInt(record, 2), 0);
    EXPECT_EQ(JArray::getInt(record, 3), o->param(8));
    // Restarting frees the old timer and message before taking new ones.
    const int32_t other = Game::timerAlloc();
    o->initTimers();
    EXPECT_EQ(o->param(7), timer);
    EXPECT_EQ(o->param(9), popup);
    EXPECT_TRUE(Game::isTimerSet(other));
    // Every other popup record is still free (element 0 is 0), so the restart left no second
    // message behind.
    for (int32_t i = 0; i < Game::layouts.s_popups->length; ++i) {
        if (i == popup) continue;
        EXPECT_EQ(JArray::getInt(static_cast<IntArray*>(JArray::getRef(Game::layouts.s_popups, i)), 0), 0) << i;
    }
    // Disabled: the message and the timer go.
    o->setParam(0, 0);
    o->initTimers();
    EXPECT_EQ(o->param(7), -1);
    EXPECT_EQ(o->param(9), -1);
    EXPECT_FALSE(Game::isTimerSet(timer));
    EXPECT_EQ(JArray::getInt(record, 0), 0);  // the popup record is free
}

}  // namespace

namespace {

TEST_F(ObjectReferencesTest, ViewSearchesCoverTheObjectsInView) {
    auto [plain, masked] = oneCellObjects();
    // The object list holds masked then plain, both covering the cell at (0, 0); the point (40,
    // 20) lies outside that 32-pixel cell.
    Game::flowStatics.s_frameObjects = list({masked, plain});
    Game::flowStatics.s_frameObjectCount = 2;
    EXPECT_EQ(CObject::findObjectInView(10, 20, true), masked);  // its cell has a bit of its mask
    EXPECT_EQ(CObject::findObjectInView(10, 20, false), masked);
    EXPECT_EQ(CObject::findObjectInView(40, 20, false), nullptr);
    Game::flowStatics.s_frameObjects = list({plain, masked});
    EXPECT_EQ(CObject::findObjectInView(10, 20, false), plain);  // the last holder: masked is passed over
    Game::flowStatics.s_frameObjectCount = 1;
    // With only plain searched, passing true finds nothing: true needs the cell word to share a
    // bit with the object's mask in params[31], and plain has none.
    EXPECT_EQ(CObject::findObjectInView(10, 20, true), nullptr);  // only the count is searched
}

// The layer objects in view are one list, made at start-up: the object references' view search and
// the cell probes' search of a point in view both read it.
TEST_F(ObjectReferencesTest, TheLayerObjectsInViewAreOneListMadeAtStartUp) {
    // Start-up allocated this list with room for 20 objects, and only the first s_frameObjectCount
    // of them are searched.
    ObjectArray* frameObjects = Game::flowStatics.s_frameObjects;
    ASSERT_FALSE(isNull(frameObjects));
    EXPECT_EQ(frameObjects->length, 20);
    CObject* room = oneCellObjects().plain;
    JArray::setRef(frameObjects, 0, room);
    Game::flowStatics.s_frameObjectCount = 1;
    EXPECT_EQ(CObject::findObjectInView(10, 20, false), room);
    // A free level cell under the point: the probe takes the layer object there.
    ObjectArray* grid = om()->newObjectArray(kClass_ShortArray, 1);
    grid->elements()[0] = om()->newShortArray(1);
    Game::grids.s_levelGrid = grid;
    // The level grid's single cell is 0, a free cell. The probe then makes the layer object at
    // (10, 20) the current room.
    Game::selectGridAt(10, 20, false);
    EXPECT_EQ(Game::overlayStatics.currentRoom, room);
    // Cleared so the current room does not point at this test's object after it ends.
    Game::setCurrentRoom(nullptr);
}

}  // namespace
