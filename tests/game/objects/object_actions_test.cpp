#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/directions.h"
#include "framework/core/game_math.h"
#include "framework/core/game_overlay.h"
#include "framework/core/game_timers.h"
#include "game/flow/game_table_statics.h"
#include "game/flow/hud_gauge_statics.h"
#include "game/flow/menu_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject_statics.h"
#include "game/objects/motion_table_statics.h"
#include "game/world/camera_statics.h"
#include "game/world/level_data_statics.h"
#include "tests/game/cell_grid_fixture.h"
#include "tests/game/recorded_sound.h"
#include "tests/game/world_fixture.h"

namespace {

using namespace mrc;

// Everything the actions do outside themselves, in order.
std::vector<std::string> g_log;
void note(const std::string& what, int32_t v) {
    std::string s = what;
    s.append(" ").append(std::to_string(v));
    g_log.push_back(s);
}

// Records that touch cover 4000 x 4000 pixels ahead of the one acting (from 11 pixels on, in the
// direction it faces); the others lie 5000 pixels away.
void placeRecords(ObjectArray* records, uint32_t bits) {
    for (int32_t i = 0; !isNull(records) && i < records->length; ++i) {
        auto* r = static_cast<ShortArray*>(records->elements()[i]);
        const bool on = ((bits >> i) & 1) != 0;
        const int16_t values[4] = {int16_t(on ? 11 : 5000), int16_t(on ? -2000 : 5000), int16_t(on ? 4000 : 4),
                                   int16_t(on ? 4000 : 4)};
        std::copy(values, values + 4, r->elements());
    }
}

// The action areas that touch: bit i for action i of an actor, bit 8 + i for the player's
// item action i.
void touching(uint32_t bits) {
    placeRecords(static_cast<ObjectArray*>(JArray::getRef(Game::levelData.s_actionTable, 0)), bits & 0xFF);
    placeRecords(static_cast<ObjectArray*>(JArray::getRef(Game::levelData.s_attackRecords, 0)), bits >> 8);
}

class ObjectActionsTest : public test::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        root(player);
        GameTimers::initTimers(0);
        GameTimers::updateGameTime();
        g_log.clear();
        Game::menuStatics.soundEffectsOn = 1;
        test::RecordedSound::install([](int32_t s) { note("sound", s); });
        GameOverlay::overlayStatics.flagMask = 0;
        GameMath::mathStatics.s_cameraX = GameMath::mathStatics.s_cameraY = 0;
        Game::stateStatics.s_playMode = PlayMode::kTopView;
        // An open floor of 640 x 640 pixels: every sight line is clear.
        test::CellGridTest::useLevel(std::vector<std::string>(20, std::string(20, '.')));
        // Every object of kind 0 (the player's box 0 too) is 10 x 10 pixels from its position.
        ShortArray* box = shorts({0, 0, 10, 10});
        Game::motionTables.s_kindBoxes = rows({rows({box, box})});
        player =
            object(1, ObjectType::kPlayer, {{15, 30 << 14}, {18, 30 << 14}, {CObject::PARAM_SUBKIND, 0}}, 50, 300, 300);
        Game::objects.s_player = player;
        Game::objects.s_currentItem = 2;
        CObject::Statics& s = CObject::statics;
        s.s_itemSequence = s.s_lastActionKind = -1;
        s.s_actionPhase = 0;
        s.s_comboLevel = 0;
        s.s_inputDirection = kDirRight;
        neighbours(false);
        itemActions({0, 0, 0, 0, 0, 0});
    }
    // Group 0 (the player's) with or without a neighbour; group 1 (the dying objects') with a member.
    static void neighbours(bool present) {
        ObjectArray* row = present ? list({object(9, ObjectType::kActor)}) : list({});
        CObject::statics.s_kindTables = om()->newObjectArray(kClass_ObjectArray, 2);
        JArray::setRef(CObject::statics.s_kindTables, 0, row);
        JArray::setRef(CObject::statics.s_kindTables, 1, list({object(8, ObjectType::kProp)}));
    }
    // Group 1 was released: its member slot is empty.
    static bool groupOneReleased() {
        auto* row = static_cast<ObjectArray*>(JArray::getRef(CObject::statics.s_kindTables, 1));
        return isNull(JArray::getRef(row, 0));
    }
    static void refillGroupOne() {
        JArray::setRef(CObject::statics.s_kindTables, 1, list({object(8, ObjectType::kProp)}));
    }
    // An object of group 1 that an action ends on.
    static CObject* dying(int32_t id) {
        return object(id, ObjectType::kEffect, {{CObject::PARAM_SUBKIND, 1}}, 50, 300, 300);
    }
    // A record of an actor or item, touching nothing until touching() places it.
    static ShortArray* record(int32_t weight, int32_t kind = 0, int32_t field12 = 0) {
        ShortArray* r = om()->newShortArray(13);
        r->elements()[0] = r->elements()[1] = 5000;
        r->elements()[2] = r->elements()[3] = 4;
        r->elements()[4] = static_cast<int16_t>(kind);
        r->elements()[8] = static_cast<int16_t>(weight);
        r->elements()[12] = static_cast<int16_t>(field12);
        return r;
    }
    // A hittable object of 32 x 32 pixels at the acting objects' place (300, 300).
    static CObject* target() { return object(90, ObjectType::kLever, {{2, 1}, {3, 1}}, 50, 300, 300); }
    // Group 0's actions with these weights (kinds by index), and its rest and attack times.
    static void groupActions(std::vector<int32_t> weights, std::vector<int32_t> kinds = {}) {
        ObjectArray* records = om()->newObjectArray(kClass_ShortArray, static_cast<int32_t>(weights.size()));
        for (std::size_t i = 0; i < weights.size(); ++i) {
            JArray::setRef(records, static_cast<int32_t>(i),
                           record(weights[i], i < kinds.size() ? kinds[i] : 0));
        }
        Game::levelData.s_actionTable = om()->newObjectArray(kClass_ObjectArray, 1);
        JArray::setRef(Game::levelData.s_actionTable, 0, records);
        ShortArray* table = om()->newShortArray(30);
        table->elements()[21] = 1000;  // rest
        table->elements()[22] = 400;   // attack
        Game::tables.s_summaryTable = table;
        Game::tables.s_summaryIndex = om()->newShortArray(1);
    }
    // The current item's records; record 1's short 12 is `release`.
    static void itemActions(std::vector<int32_t> offsets, int32_t release = 0) {
        ObjectArray* records = om()->newObjectArray(kClass_ShortArray, static_cast<int32_t>(offsets.size()));
        for (std::size_t i = 0; i < offsets.size(); ++i) {
            JArray::setRef(records, static_cast<int32_t>(i), record(0, 0, i == 1 ? release : 0));
        }
        Game::levelData.s_attackRecords = om()->newObjectArray(kClass_ObjectArray, 7);
        for (int32_t item = 0; item < 7; ++item) JArray::setRef(Game::levelData.s_attackRecords, item, records);
    }
    static CObject* actor(int32_t id = 20) {
        return object(id, ObjectType(7),
                      {{CObject::PARAM_KIND, 0}, {CObject::PARAM_FACING, kDirRight}, {28, -1}, {29, -1}}, 50, 100,
                      100);
    }
    void advance(int32_t ms) {
        clock.advance(ms);
        GameTimers::updateGameTime();
    }
    CObject* player = nullptr;
};

// ---- the weighted attack choice ----

TEST_F(ObjectActionsTest, WeightsOneZeroThreePickFirstForZeroOneAndThirdForTwoToFour) {
    groupActions({1, 0, 3});
    touching(0b111);
    // Seeds whose next pick, (seed' >>> 16) mod 5, is 0..4; 682's next value has the top bit
    // set, so only an unsigned shift gives pick 2.
    struct Case {
        int32_t seed, chosen;
    };
    for (const Case& c : {Case{0, 0}, Case{1, 0}, Case{3, 2}, Case{6, 2}, Case{8, 2}, Case{682, 2}}) {
        GameMath::mathStatics.s_randomSeed = c.seed;
        CObject* a = actor();
        a->setParam(42, -1);
        EXPECT_EQ(a->chooseAttack(player, 0), 1) << c.seed;
        EXPECT_EQ(a->param(42), c.chosen) << c.seed;
    }
}

TEST_F(ObjectActionsTest, OnlyTouchingActionsTakePartAndNoneLeavesTheChoiceAlone) {
    groupActions({5, 5, 5});
    touching(0b100);
    GameMath::mathStatics.s_randomSeed = 0;
    CObject* a = actor();
    a->setParam(42, -1);
    EXPECT_EQ(a->chooseAttack(player, 0), 1);
    EXPECT_EQ(a->param(42), 2);
    touching(0);
    a->setParam(42, 7);
    const int32_t seed = GameMath::mathStatics.s_randomSeed;
    EXPECT_EQ(a->chooseAttack(player, 0), 0);
    EXPECT_EQ(a->param(42), 7);
    EXPECT_EQ(GameMath::mathStatics.s_randomSeed, seed);  // no total, no draw
}

// Weights are the data's and may be negative. A total of -1 would take a remainder by zero: it
// picks nothing, draws nothing and leaves the choice alone; other negative totals keep the
// walk's result.
TEST_F(ObjectActionsTest, NegativeWeightsSummingToMinusOnePickNothing) {
    const struct {
        std::vector<int32_t> weights;
        int32_t result, chosen;
        bool draws;
    } cases[] = {
        {{-1}, 0, 7, false},
        {{2, -3}, 0, 7, false},
        {{-2}, 0, 7, true},     // pick 0 (mod -1); the running sum never reaches it
        {{3, -5}, 1, 0, true},  // pick 0; the first weight reaches it
    };
    for (const auto& c : cases) {
        groupActions(c.weights);
        touching((1 << c.weights.size()) - 1);
        GameMath::mathStatics.s_randomSeed = 0;
        CObject* a = actor();
        a->setParam(42, 7);
        EXPECT_EQ(a->chooseAttack(player, 0), c.result) << ::testing::PrintToString(c.weights);
        EXPECT_EQ(a->param(42), c.chosen) << ::testing::PrintToString(c.weights);
        EXPECT_EQ(GameMath::mathStatics.s_randomSeed != 0, c.draws) << ::testing::PrintToString(c.weights);
    }
}

// ---- attack timing ----

TEST_F(ObjectActionsTest, AnActorThatMissesEverythingRestsOn) {
    groupActions({1, 1});
    CObject* a = actor();
    const int32_t timer = Game::timerAlloc();
    a->setParam(29, timer);
    EXPECT_EQ(CObject::attackCheck(a, player, 0), 0);  // still resting
    advance(1000);
    EXPECT_EQ(CObject::attackCheck(a, player, 0), 1);
    EXPECT_EQ(a->param(28), -1);
    EXPECT_EQ(a->param(29), timer);
    EXPECT_TRUE(g_log.empty());
    advance(999);
    EXPECT_EQ(CObject::attackCheck(a, player, 0), 0);  // the rest restarted
}

TEST_F(ObjectActionsTest, RestAttackAndRestAgain) {
    groupActions({1, 1}, {10, 3});
    CObject* a = actor(21);
    const int32_t timer = Game::timerAlloc();
    a->setParam(29, timer);
    advance(1000);
    touching(0b01);  // action 0, kind 10: event 14
    EXPECT_EQ(CObject::attackCheck(a, player, 0), 0);
    EXPECT_EQ(a->param(28), timer);
    EXPECT_EQ(a->param(29), -1);
    // Event 14: the scripted frame (state 12) with the action's kind as its sub-state.
    EXPECT_EQ((std::vector<int32_t>{a->param(CObject::PARAM_STATE), a->param(CObject::PARAM_SUBSTATE)}),
              (std::vector<int32_t>{12, 10}));
    advance(399);
    EXPECT_EQ(CObject::attackCheck(a, player, 0), 0);
    advance(1);
    EXPECT_EQ(CObject::attackCheck(a, player, 0), 0);  // attack chosen again: back to rest
    EXPECT_EQ(a->param(28), -1);
    EXPECT_EQ(a->param(29), timer);
    // Attacking with nothing to hit answers 1 and keeps attacking.
    a->setParam(28, timer);
    a->setParam(29, -1);
    advance(400);
    touching(0);
    EXPECT_EQ(CObject::attackCheck(a, player, 0), 1);
    EXPECT_EQ(a->param(28), timer);
    // Off screen it cannot attack.
    a->m_sprite->x = 2000 << 14;
    EXPECT_EQ(CObject::attackCheck(a, player, 0), 1);
}

// ---- the player's push and the end of its actions ----

TEST_F(ObjectActionsTest, AStraightPushDoesNotRedirect) {
    CObject* block = object(30, ObjectType::kActor, {}, 50, 340, 300);  // right of the player
    CObject::statics.s_inputDirection = kDirRight;
    ASSERT_EQ(player->directionToObject(block), kDirRight);
    CObject::reactToHit(player, block, list({block}), 1);
    EXPECT_TRUE(g_log.empty());
    EXPECT_EQ(CObject::statics.s_inputDirection, kDirRight);
    // Pushing it from the side turns the input toward it once the weapon box meets it.
    CObject::statics.s_inputDirection = kDirUp;
    const int32_t d = player->directionToObject(block);
    CObject::reactToHit(player, block, list({block}), 1);
    EXPECT_EQ(CObject::statics.s_inputDirection, kDirUp) << "the weapon box misses";
    touching(1u << 8);
    // An actor the player faces and hits from the front keeps the input.
    CObject* faced = object(31, ObjectType::kActor, {}, 50, 300, 260);
    CObject::reactToHit(player, block, list({faced, block}), 2);
    EXPECT_EQ(CObject::statics.s_inputDirection, kDirUp);
    CObject::reactToHit(player, block, list({block}), 1);
    EXPECT_EQ(CObject::statics.s_inputDirection, d);
    EXPECT_TRUE(g_log.empty());
}

TEST_F(ObjectActionsTest, EndingASpinAlwaysRemovesAndAloneDrawsOneNumber) {
    CObject* o = dying(40);
    struct Case {
        int32_t flags;  // the key-flag bits set
        bool neighbours;
        std::vector<std::string> sounds;
        int32_t draws;
    };
    const Case cases[] = {
        {0, false, {"sound 5"}, 1}, {0, true, {"sound 3"}, 0},  // event 12
        {8, false, {}, 0},                                      // a bit of key flag 11: no cue at all
        {64, false, {}, 0},                                     // a bit of key flag 98 only
        {64, true, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flags " << c.flags << " neighbours " << c.neighbours);
        neighbours(c.neighbours);
        GameOverlay::overlayStatics.flagMask = c.flags;
        g_log.clear();
        CObject::statics.s_playerState = PlayerState::kStand;
        CObject::statics.s_itemSequence = 7;
        CObject::statics.s_actionPhase = 1;
        GameMath::mathStatics.s_randomSeed = 5;
        // The camera's catch-up speeds are recomputed, forced (the player 100 px left of and 60 px
        // below the view's centre at the map origin).
        Game::camera = CameraStatics{};
        Game::camera.s_cameraTarget = player;
        Game::camera.s_camSpeedX = 1;
        CObject::die(o, nullptr, 0, false);
        EXPECT_EQ(Game::camera.s_camSpeedX, (100 << 14) / 200);
        EXPECT_EQ(Game::camera.s_camSpeedY, (60 << 14) / 200);
        EXPECT_TRUE(groupOneReleased());
        std::vector<std::string> expected = c.sounds;
        EXPECT_EQ(g_log, expected);
        EXPECT_EQ(CObject::statics.s_playerState, PlayerState::kAttack) << "the next attack starts";
        int32_t seed = 5;
        for (int32_t i = 0; i < c.draws; ++i) seed = static_cast<int32_t>(static_cast<uint32_t>(seed) * 1664525u + 1013904223u);
        EXPECT_EQ(GameMath::mathStatics.s_randomSeed, seed);
        EXPECT_EQ(CObject::statics.s_itemSequence, 8);
        EXPECT_EQ(CObject::statics.s_lastActionKind, 8);
        EXPECT_EQ(CObject::statics.s_actionPhase, 0);
    }
}

TEST_F(ObjectActionsTest, ThreeEndsOfTheSwingStepTheComboRound) {
    CObject* o = object(41, ObjectType::kEffect);
    for (int32_t expected : {1, 2, 0}) {
        CObject::statics.s_itemSequence = 0;
        CObject::die(o, nullptr, 0, true);
        EXPECT_EQ(CObject::statics.s_comboLevel, expected);
        EXPECT_EQ(CObject::statics.s_itemSequence, -1);  // the flag ends the action
    }
    // The combo window keeps the level for the next swing.
    CObject::startAction(0);
    EXPECT_EQ(CObject::statics.s_comboLevel, 0);
    CObject::statics.s_comboLevel = 2;
    CObject::startAction(0);
    EXPECT_EQ(CObject::statics.s_comboLevel, 2);
}

TEST_F(ObjectActionsTest, EndsWithThePhaseRaisedFinishTheAction) {
    CObject* o = dying(42);
    CObject::statics.s_effectObject = player;
    // Kind 0 with the phase: finished; no group member is ready, so the object goes.
    CObject::statics.s_itemSequence = 0;
    CObject::statics.s_actionPhase = 1;
    CObject::die(o, nullptr, 0, false);
    EXPECT_EQ(CObject::statics.s_playerState, PlayerState::kAttack) << "the next attack starts";
    EXPECT_TRUE(isNull(CObject::statics.s_effectObject));
    // Kind 1 with a timed release (short 12 of item record 1 is 2): the slot is released and
    // the action ends as kind 2 does.
    itemActions({0, 0, 0, 0, 0, 0}, 2);
    CObject::statics.s_actionTimer = Game::timerAlloc();
    const int32_t timer = CObject::statics.s_actionTimer;
    CObject::statics.s_itemSequence = 1;
    CObject::statics.s_actionPhase = 1;
    g_log.clear();
    CObject::statics.s_playerState = PlayerState::kStand;
    CObject::die(o, nullptr, 0, false);
    EXPECT_EQ(CObject::statics.s_actionTimer, -1);
    EXPECT_FALSE(Game::isTimerSet(timer));
    EXPECT_EQ(CObject::statics.s_itemSequence, 2);
    EXPECT_EQ(CObject::statics.s_playerState, PlayerState::kAttack);
    // Without the phase the action just ends.
    CObject::statics.s_itemSequence = 3;
    CObject::statics.s_actionPhase = 0;
    g_log.clear();
    refillGroupOne();
    CObject::die(o, nullptr, 0, false);
    EXPECT_TRUE(g_log.empty());
    EXPECT_TRUE(groupOneReleased());
    EXPECT_EQ(CObject::statics.s_itemSequence, -1);
}

TEST_F(ObjectActionsTest, KillingWithoutAnActionTouchesOnlyTheStepStatics) {
    CObject::Statics& s = CObject::statics;
    s.s_stepIndex = 3;
    s.s_stepSpeed = 5 << 14;
    s.s_stepExtra = 9;
    s.s_comboLevel = 1;
    s.s_itemTimer = Game::timerAlloc();
    const int32_t timer = s.s_itemTimer;
    Game::killObject(dying(43));
    EXPECT_TRUE(g_log.empty());
    EXPECT_FALSE(groupOneReleased()) << "no action: nothing dies";
    EXPECT_EQ(s.s_stepIndex, 0);
    EXPECT_EQ(s.s_stepSpeed, 0);
    EXPECT_EQ(s.s_stepExtra, 0);
    EXPECT_EQ(s.s_itemTimer, timer);
    EXPECT_TRUE(Game::isTimerSet(timer));
    EXPECT_EQ(s.s_comboLevel, 1);
    EXPECT_EQ(s.s_itemSequence, -1);
    EXPECT_EQ(s.s_comboTimer, -1);
    // While an action runs it ends first.
    s.s_itemSequence = 4;
    Game::killObject(dying(44));
    EXPECT_TRUE(g_log.empty());
    EXPECT_TRUE(groupOneReleased());
    EXPECT_EQ(s.s_itemTimer, -1);
    EXPECT_EQ(s.s_itemSequence, -1);
}

TEST_F(ObjectActionsTest, ItemUseTestsItsAreasAndCues) {
    neighbours(true);
    CObject* o = object(45, ObjectType::kEffect, {}, 50, 300, 300);
    ObjectArray* targets = list({target()});
    // Without a list nothing is met.
    touching(0xFF00);
    EXPECT_EQ(CObject::useItemOnTarget(o, nullptr, 0, 0), 0);
    touching(1u << 9);  // item area 1 only
    EXPECT_EQ(CObject::useItemOnTarget(o, targets, 1, 0), 1);
    EXPECT_EQ(CObject::statics.s_itemSequence, 1);
    // Item 3 without energy cannot use area 1.
    Game::objects.s_currentItem = 3;
    player->setParam(15, 0x2FFFF);
    g_log.clear();
    EXPECT_EQ(CObject::useItemOnTarget(o, targets, 1, 0), 0);
    EXPECT_EQ(CObject::statics.s_itemSequence, 0);
    // The mode flag: area 2, the energy spent and the cue, touching or not.
    Game::objects.s_currentItem = 4;
    g_log.clear();
    EXPECT_EQ(CObject::useItemOnTarget(o, targets, 1, 1), 0);
    EXPECT_TRUE(g_log.empty()) << "its cue, event 27, plays nothing";
    EXPECT_EQ(CObject::statics.s_lastActionKind, 1);
    touching(1u << 10);
    EXPECT_EQ(CObject::useItemOnTarget(o, targets, 1, 1), 1);
}

TEST_F(ObjectActionsTest, SequencesStepWhileTheyHaveRoom) {
    test::CellGridTest::useLevel(test::CellGridTest::empty());
    CObject* actor = object(9, ObjectType::kActor, {{CObject::PARAM_STATE, 7}});
    Game::objects.s_type5Objects = list({actor});
    // Its area: 32 x 32 pixels from its position.
    CObject* o = object(50, ObjectType::kEnterLeaveTrigger,
                        {{2, 32}, {3, 32}, {4, 2}, {5, 3}, {7, 5}, {17, 2}, {18, 1}}, 50, 64, 96);
    CObject::advanceStep(o);
    EXPECT_EQ(o->param(0), 1);
    EXPECT_EQ(actor->param(CObject::PARAM_STATE), 8);  // placed and renewed (event 9)
    const int32_t x = actor->m_sprite->x >> 14, y = actor->m_sprite->y >> 14;
    EXPECT_TRUE(x >= 64 && x < 96 && y >= 96 && y < 128) << x << " " << y;
    o->setParam(0, 0);
    o->setParam(17, 3);
    actor->setParam(CObject::PARAM_STATE, 7);
    CObject::advanceStep(o);
    EXPECT_EQ(o->param(0), 0);
    EXPECT_EQ(actor->param(CObject::PARAM_STATE), 7) << "not placed again";
}

TEST_F(ObjectActionsTest, PullBackNeedsATargetBehindAndItsArea) {
    CObject* o = object(60, ObjectType::kEffect, {}, 50, 300, 300);
    ObjectArray* blocks = list({object(61, ObjectType::kActor, {}, 50, 260, 300)});  // left of o
    EXPECT_FALSE(CObject::tryPullBack(o, blocks, 1));  // area 5 misses
    EXPECT_EQ(CObject::statics.s_inputDirection, kDirRight);
    EXPECT_TRUE(g_log.empty());
    touching(1u << 13);
    // The pull-back's area reaches behind the acting object too.
    mrc::elementOrNull<ShortArray>(mrc::elementOrNull<ObjectArray>(Game::levelData.s_attackRecords, 0), 5)->elements()[0] = -2000;
    CObject::statics.s_stepIndex = 4;
    EXPECT_TRUE(CObject::tryPullBack(o, blocks, 1));
    EXPECT_EQ(CObject::statics.s_inputDirection, kDirRight);
    EXPECT_EQ(CObject::statics.s_stepIndex, 0);
    EXPECT_EQ(CObject::statics.s_anchorX, player->m_sprite->x);
    EXPECT_EQ(CObject::statics.s_itemSequence, 5);
    EXPECT_EQ(CObject::statics.s_lastActionKind, 5);
    EXPECT_EQ(g_log, (std::vector<std::string>{"sound 5"}));
    EXPECT_EQ(CObject::statics.s_playerState, PlayerState::kAttack) << "the pull-back is an attack";
    // Nothing behind: no pull-back whatever the area.
    static_cast<CObject*>(blocks->elements()[0])->m_sprite->y = 200 << 14;  // above o
    EXPECT_FALSE(CObject::tryPullBack(o, blocks, 1));
}

TEST_F(ObjectActionsTest, SideStepsTryUpThenDownAndKeepTheNewInput) {
    CObject* o = object(62, ObjectType::kEffect, {}, 50, 300, 300);
    ObjectArray* blocks = list({object(63, ObjectType::kActor, {}, 50, 300, 340)});  // below o
    // The repeated move misses: the input comes back.
    EXPECT_EQ(CObject::moveWithSideStep(o, blocks, 1, 0), 0);
    EXPECT_EQ(CObject::statics.s_inputDirection, kDirRight);
    touching(1u << 8);  // item area 0 touches
    EXPECT_EQ(CObject::moveWithSideStep(o, blocks, 1, 0), 1);
    EXPECT_EQ(CObject::statics.s_inputDirection, kDirDown);
    // Ahead: the move itself succeeds (a block is met once a swing; the next swing starts anew).
    static_cast<CObject*>(blocks->elements()[0])->setParam(17, 0);
    EXPECT_EQ(CObject::moveWithSideStep(o, blocks, 1, 0), 1);
    // In another play mode there is no side step.
    CObject::statics.s_inputDirection = kDirRight;
    Game::stateStatics.s_playMode = PlayMode::kSideView;
    EXPECT_EQ(CObject::moveWithSideStep(o, blocks, 1, 0), 0);
    EXPECT_EQ(CObject::statics.s_inputDirection, kDirRight);
}

TEST_F(ObjectActionsTest, FinishingWithTheFlagEndsAsKindFourAndRefreshesTheGauges) {
    CObject* o = object(64, ObjectType::kEffect, {}, 50, 300, 300);
    Game::hudGauges.s_gaugeTarget = -1;
    Game::hudGauges.s_hudPanelShown = 33;
    Game::applyDamageTo(o, nullptr, 0, true);
    EXPECT_EQ(CObject::statics.s_itemSequence, 4);
    EXPECT_EQ(CObject::statics.s_lastActionKind, 4);
    EXPECT_EQ(Game::hudGauges.s_gaugeFillStep, 128);
    EXPECT_EQ(Game::hudGauges.s_hudPanelPos, 33);
    // The move's own cue (kind 0 alone: sound 5), then the end's.
    EXPECT_EQ(g_log, (std::vector<std::string>{"sound 5", "sound 5"}));
    EXPECT_EQ(CObject::statics.s_playerState, PlayerState::kAttack);
    // A given kind starts that action instead.
    g_log.clear();
    CObject::statics.s_playerState = PlayerState::kStand;
    neighbours(true);
    Game::stopTimerAndApplyHit(o, nullptr, 0);
    EXPECT_EQ(CObject::statics.s_itemSequence, 3);
    EXPECT_EQ(CObject::statics.s_playerState, PlayerState::kAttack);
}

}  // namespace
