/*
 * Tests for the player's attack sequences, item specials and item use, the stun, the timed prompt,
 * aiming and the device. Each test drives one of the game's update calls on the fixture's player,
 * such as updatePlayerAttack, playerAction, updatePlayerAiming or updatePlayerDevice, and then
 * checks the shared control statics reached through cs() and ps(). PlayerAttacksTest builds item
 * 0's attack records and clears the combo, timer and interaction statics. SlamTest,
 * TimedPromptTest, PromptAnimationTest and AimingAnimationTest build on it with a cell level,
 * prompt tables or a sprite with known frames. A test sets the state with putIn and keys, moves
 * time on with step, then calls the update. Keys stay as set until the next keys call, so that
 * order matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/directions.h"
#include "framework/core/game_input.h"
#include "framework/sprite/sprite.h"
#include "framework/sprite/sprite_instance.h"
#include "game/flow/hud_gauge_statics.h"
#include "game/flow/hud_statics.h"
#include "game/flow/layout_statics.h"
#include "game/world/level_data_statics.h"
#include "tests/game/actors/player_fixture.h"
#include "tests/game/cell_grid_fixture.h"
#include "tests/game/stepped_sprite.h"

namespace mrc::test {
namespace {

// The player with item 0's attack records: kind k's record has steps 0-2, step 1 a hold step for
// kind 1; a frame of 100 ms.
class PlayerAttacksTest : public PlayerTest {
protected:
    // Input masks as the game's key statics hold them. kFire is used both as a press and as a held
    // key; the left and up masks check which held directions turn an attack into a walk, and the
    // left, up and right masks pick directions for item use and aiming.
    static constexpr int32_t kFire = 0x820, kLeftKey = 0x408, kUpKey = 0x102, kRightKey = 0x1010;
    // Parameter indices of the player's power and charge. The tests store both shifted left by 14
    // and read them back shifted right by 14, so 25 << 14 means 25 units.
    static constexpr int32_t kPower = PlayerField::kPower, kCharge = PlayerField::kCharge;

    // Runs after the base fixture so that the statics it set up can be overridden. Item 0 is
    // selected because the attack records below are built only for item 0.
    void SetUp() override {
        PlayerTest::SetUp();
        Game::objects.s_currentItem = 0;
        // Nine kinds (0-8), so every sequence the tests start, up to the slam of kind 8, has a
        // record to read.
        ObjectArray* kinds = om()->newObjectArray(kClass_ShortArray, 9);
        for (int32_t k = 0; k < 9; ++k)
            kinds->elements()[k] = shorts({0, 0, 8, 8, 0, 0, 3, 0, 0, 0, 0, 0, int16_t(k == 1 ? 2 : 0), 0});
        // One row of records, for item 0 as the only item.
        Game::levelData.s_attackRecords = rows({kinds});
        // -1 marks no running sequence, no running timer and no return state. Tests that need one
        // set it after SetUp.
        cs().s_itemSequence = -1;
        cs().s_actionPhase = 0;
        cs().s_actionTimer = -1;
        cs().s_comboLevel = 0;
        ps().s_attackReturnState = -1;
        ps().s_promptKeyTimer = -1;
        ps().s_playerBlocked = false;
        // Both pending flags are cleared because a pending interaction blocks item specials, as
        // ASpecialNeedsMoreThanTenPower shows.
        Game::operations.s_interactionPending[0] = Game::operations.s_interactionPending[1] = false;
        // Clears any input left by the base fixture, so the first update of each test sees no key.
        keys(0, 0);
    }
    // A pressed key is ORed into the held mask, so keys(0, kFire) makes kFire both pressed and
    // held. heldSince goes into keysRepeat, which the hold cases use, and double presses are
    // always cleared.
    static void keys(int32_t held, int32_t pressed, int32_t heldSince = 0) {
        GameInput::Statics& k = GameInput::inputStatics;
        k.s_keysHeld = held | pressed;
        k.s_keysPressed = pressed;
        k.keysRepeat = heldSince;
        k.keysDoublePressed = 0;
    }
    // Sets the player's state and sub-state directly, without running the entry code that
    // setPlayerState runs.
    void putIn(int32_t state, int32_t sub) {
        cs().s_playerState = state;
        cs().s_playerStateParam = sub;
    }
    // Flags the player's current animation as finished, so the next update takes its
    // end-of-animation branch. Tests set ended back to 0 when later steps must not see the end
    // again.
    void animEnds() { player->m_sprite->ended = 1; }
    // Item 3's special begun with a charge of 4 and the power to fill it: filling once.
    void startFillingSpecial() {
        // Charge 4, power 25 and parameter 18 at 100 (the maximum the fill rate is taken from).
        // One 100 ms update then fills 10 units, 4 to 14, still below the power of 25, so the
        // special is still filling when the test cuts it short.
        player->setParam(kCharge, 4 << 14);
        player->setParam(kPower, 25 << 14);
        player->setParam(18, 100 << 14);
        Game::startItemSpecial(player, 3);
        ASSERT_EQ(cs().s_playerState, PlayerState::kSpecial);
        // One energy update, so the charge is above its starting 4 before the caller leaves the
        // special.
        Game::updatePlayerEnergy();
    }
};

// ---- the attack start and the attack handler ----

TEST_F(PlayerAttacksTest, AnAttackStartsFromItsFirstStepAndRestartsInState7) {
    // The panel shown as 12 is what the attack start copies into s_hudPanelPos. The -1 target lets
    // the refill show as a fill step of 128.
    Game::hudGauges.s_gaugeTarget = -1;
    Game::hudGauges.s_hudPanelShown = 12;
    cs().s_itemSequence = 0;
    // Calling CObject::remove on the player with a sequence set is what begins the attack in these
    // tests.
    CObject::remove(player);
    EXPECT_EQ(cs().s_playerState, PlayerState::kAttack);
    EXPECT_EQ(cs().s_playerStateParam, 0);
    EXPECT_EQ(Game::hudGauges.s_gaugeFillStep, 128) << "the gauge refilled";
    EXPECT_EQ(Game::hudGauges.s_hudPanelPos, 12);
    // Mid-sequence, queued: the same state starts over.
    cs().s_playerStateParam = 2;
    cs().s_actionPhase = 1;
    CObject::remove(player);
    EXPECT_EQ(cs().s_playerState, PlayerState::kAttack);
    EXPECT_EQ(cs().s_playerStateParam, 0);
    EXPECT_EQ(cs().s_actionPhase, 0);
}

// An attack begun while the player's group holds one foe that the action can finish takes that
// foe out and plays the finishing kind its template names (kind 4's entry 36: kind 2, strength 30).
TEST_F(PlayerAttacksTest, AnAttackOnAFoeItCanFinishTakesItOutWithItsFinishingKind) {
    // Kind 4's entries in the summary table begin at the offset the index table gives, 2, so entry
    // 36 sits at 2 + 36 = 38.
    Game::tables.s_summaryIndex = om()->newShortArray(5);
    Game::tables.s_summaryTable = om()->newShortArray(40);
    Game::tables.s_summaryIndex->elements()[4] = 2;
    Game::tables.s_summaryTable->elements()[2 + 36] = 2;
    auto* kinds = static_cast<ObjectArray*>(JArray::getRef(Game::levelData.s_attackRecords, 0));
    // Record 2's element 5 is set to 30, the strength a foe must match to be finished by kind 2.
    static_cast<ShortArray*>(JArray::getRef(kinds, 2))->elements()[5] = 30;
    // One kind, so allocTypeLists builds a single group table, reached as s_kindTables[0].
    CObject::statics.s_kindCount = 1;
    CObject::allocTypeLists();
    auto* group = static_cast<ObjectArray*>(JArray::getRef(CObject::statics.s_kindTables, 0));
    ASSERT_NE(group, nullptr);
    struct Case {
        int32_t strength, scriptValue;
        bool finished;
    };
    // Only the first case finishes: strength 30 matches record 2's 30 and the script value names
    // kind 2. Strength 31 misses the record, and -1 names no finishing kind.
    for (const Case& c : {Case{30, 2, true}, Case{31, 2, false}, Case{30, -1, false}}) {
        SCOPED_TRACE(std::to_string(c.strength) + " " + std::to_string(c.scriptValue));
        Game::tables.s_summaryTable->elements()[2 + 36] = static_cast<int16_t>(c.scriptValue);
        // A foe of kind 4 (parameter 3) with flag 1 in parameter 31 and the case's strength in
        // parameter 37. It is put into slot 12 of the group.
        CObject* foe = object(5, ObjectType::kActor, {{3, 4}, {31, 1}, {37, c.strength}});
        group->elements()[12] = foe;
        putIn(PlayerState::kStand, 0);
        cs().s_itemSequence = 0;
        CObject::remove(player);
        EXPECT_EQ(cs().s_playerState, PlayerState::kAttack);
        // A finished foe has bit 0x400 set and bit 1 cleared. A foe left standing keeps its 1.
        EXPECT_EQ(foe->param(31) & 0x401, c.finished ? 0x400 : 0x1) << "marked removed";
        EXPECT_EQ(cs().s_itemSequence, c.finished ? 2 : 0) << "the finishing kind";
    }
    // Two foes in the group: none is finished.
    CObject* first = object(5, ObjectType::kActor, {{3, 4}, {31, 1}, {37, 30}});
    group->elements()[12] = first;
    group->elements()[3] = object(6, ObjectType::kActor, {{3, 4}, {31, 1}, {37, 30}});
    Game::tables.s_summaryTable->elements()[2 + 36] = 2;
    putIn(PlayerState::kStand, 0);
    cs().s_itemSequence = 0;
    CObject::remove(player);
    // The first foe's flags stay exactly 1, so it was neither marked nor changed.
    EXPECT_EQ(first->param(31), 1);
    EXPECT_EQ(cs().s_itemSequence, 0);
}

TEST_F(PlayerAttacksTest, TheAttackHandlerByKind) {
    struct Case {
        const char* name;
        int32_t kind, step, combo, held, pressed, heldSince;
        bool queued;
        int32_t state;
    };
    // Each row gives the kind, the step the player is in, the combo level, the held, pressed and
    // repeat masks, whether a follow-up is queued and the state expected after one update.
    const Case cases[] = {
        {"kind 0 queues a press", 0, 0, 0, 0, kFire, 0, true, PlayerState::kAttack},
        {"kind 0 after two combo steps: the general rule, not in step 0", 0, 0, 2, 0, kFire, 0, false,
         PlayerState::kAttack},
        {"kind 0 after two combo steps queues in step 2", 0, 2, 2, 0, kFire, 0, true, PlayerState::kAttack},
        {"kind 7 queues a hold", 7, 0, 0, 0, 0, kFire, true, PlayerState::kAttack},
        {"kind 7 ignores a bare press", 7, 0, 0, 0, kFire, 0, false, PlayerState::kAttack},
        {"kind 3 in step 2 queues a press", 3, 2, 0, 0, kFire, 0, true, PlayerState::kAttack},
        {"kind 3 in step 0 ignores it", 3, 0, 0, 0, kFire, 0, false, PlayerState::kAttack},
        {"kind 5 queues in any step", 5, 0, 0, 0, kFire, 0, true, PlayerState::kAttack},
        {"a held side direction in step 2 walks", 3, 2, 0, kLeftKey, 0, 0, false, PlayerState::kWalk},
        {"an up key does not", 3, 2, 0, kUpKey, 0, 0, false, PlayerState::kAttack},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from a fresh attack with nothing queued and the player facing right,
        // so a left walk shows as a change of facing.
        putIn(PlayerState::kAttack, c.step);
        cs().s_itemSequence = c.kind;
        cs().s_actionPhase = 0;
        cs().s_comboLevel = c.combo;
        cs().s_inputDirection = kDirRight;
        keys(c.held, c.pressed, c.heldSince);
        Game::updatePlayerAttack(player);
        // A queued follow-up shows as a non-zero phase, always with the action timer running.
        EXPECT_EQ(cs().s_actionPhase != 0, c.queued);
        if (c.queued) {
            EXPECT_TRUE(Game::isTimerSet(cs().s_actionTimer));
        }
        EXPECT_EQ(cs().s_playerState, c.state);
        if (c.state == PlayerState::kWalk) {
            EXPECT_EQ(cs().s_inputDirection, kDirLeft);
        }
    }
}

// SetUp leaves the sequence at -1 with nothing queued. On that, the handler stands the player on
// the ground.
TEST_F(PlayerAttacksTest, AnEndedSequenceStandsOrFalls) {
    putIn(PlayerState::kAttack, 0);
    Game::updatePlayerAttack(player);
    EXPECT_EQ(cs().s_playerState, PlayerState::kStand);
    putIn(PlayerState::kAttack, 0);
    // With the attack state saved as the return state, the same end counts as an air attack: the
    // player falls with an arc of 0, and the return state is reset to -1 so it is not reused.
    ps().s_attackReturnState = PlayerState::kAttack;
    Game::updatePlayerAttack(player);
    EXPECT_EQ(cs().s_playerState, PlayerState::kAirborne) << "an air attack ends in a fall";
    EXPECT_EQ(cs().s_arcDistance, 0);
    EXPECT_EQ(ps().s_attackReturnState, -1);
}

TEST_F(PlayerAttacksTest, AHoldStepIsKeptTo500MsAndReleasedAfter) {
    putIn(PlayerState::kAttack, 1);
    cs().s_itemSequence = 1;
    // Kind 1 at step 1 is the hold step built in SetUp; a press there queues a phase of 1.
    keys(0, kFire);
    Game::updatePlayerAttack(player);
    ASSERT_EQ(cs().s_actionPhase, 1) << "the press queues the charged hit";
    keys(0, 0);
    // Timeline: press at 0 ms; at 500 ms the step is still kind 1 with its timer running; at 501
    // ms the timer is cleared to -1 and the sequence moves on to kind 2.
    step(500);
    Game::updatePlayerAttack(player);
    EXPECT_EQ(cs().s_itemSequence, 1) << "kept at 500 ms";
    EXPECT_TRUE(Game::isTimerSet(cs().s_actionTimer));
    step(1);
    Game::updatePlayerAttack(player);
    EXPECT_EQ(cs().s_actionTimer, -1) << "released at 501 ms";
    EXPECT_EQ(cs().s_itemSequence, 2) << "as the charged hit";
    EXPECT_EQ(cs().s_playerState, PlayerState::kAttack);
    // Fire held on the hold step ends it with a hit (kind 3).
    putIn(PlayerState::kAttack, 1);
    cs().s_itemSequence = 1;
    // Fire held with a repeat of kFire and no fresh press ends the hold step as kind 3 instead.
    keys(kFire, 0, kFire);
    Game::updatePlayerAttack(player);
    EXPECT_EQ(cs().s_itemSequence, 3);
}

TEST_F(PlayerAttacksTest, KindEightClearsTheItemUseFlag) {
    putIn(PlayerState::kAttack, 0);
    cs().s_itemSequence = 8;
    // The flag is set to 1 so that the kind 8 update's clearing of it to 0 can be seen.
    GameInput::inputStatics.keyReleasedFlag = 1;
    Game::updatePlayerAttack(player);
    EXPECT_EQ(GameInput::inputStatics.keyReleasedFlag, 0);
    EXPECT_EQ(cs().s_playerState, PlayerState::kAttack);
}

// The slam (kind 8) in a side-view level of 40 x 12 cells: the player's 32 x 32 box stands on its
// anchor (left = x - 16, bottom = y), over the row-7 cells that the cases fill.
class SlamTest : public PlayerAttacksTest {
protected:
    // standingBox gives the player the 32 x 32 box described above. Side view is the play mode
    // these slam checks are made in.
    void SetUp() override {
        PlayerAttacksTest::SetUp();
        standingBox();
        Game::stateStatics.s_playMode = PlayMode::kSideView;
    }
    // The slam's first step, facing right, and the level's camera area.
    void slam(bool areaActive) {
        // Facing and moving right matter: a slide off a held edge can turn the player left.
        putIn(PlayerState::kAttack, 0);
        cs().s_itemSequence = 8;
        cs().s_inputDirection = cs().s_moveDirection = kDirRight;
        Game::levelData.s_cameraAreaActive = areaActive ? 1 : 0;
        Game::levelData.s_cameraArea = shorts({0, 0, 800, 100, 1, -1});  // bottom 100 + 32 px
    }
    // Row 7 (y 224-255) holding `floor` from column `first` on; the player at (x, 224).
    void level(int32_t first, const std::string& floor, int32_t x) {
        // Twelve rows of 40 empty cells. Row 7 gets the floor string written over it from column
        // first on.
        std::vector<std::string> rows(12, std::string(40, '.'));
        rows[7].replace(static_cast<std::size_t>(first), floor.size(), floor);
        CellGridTest::useLevel(rows);
        Game::grids.s_currentGrid = Game::grids.s_levelGrid;
        // Positions are stored shifted left by 14, like the parameters.
        player->m_sprite->x = x << 14;
        player->m_sprite->y = kY << 14;
    }
};

// Worked case, held on the left: floor cells 0-9 end at x 320, and a player at 320 has a box from
// 304, so the box still rests on cell 9 while the anchor is past the edge, and the player slides
// off to the left. Held on the right: floor begins at 320, a player at 310 has a box up to 326
// over cell 10, and the anchor over empty cell 9 makes the slide go right.
TEST_F(SlamTest, APitKillsAFreeBoxSlidesOffTheEdgeItHoldsElseTheCameraZoneTest) {
    struct Case {
        const char* name;
        int32_t first;
        std::string floor;
        int32_t x;
        bool areaAbove;  // an active camera area whose bottom lies above the player
        int32_t state, sub, facing;
    };
    const Case cases[] = {
        {"a pit under the anchor", 10, "S", kX, false, PlayerState::kDying, 90, kDirRight},
        {"held on the left: slides off facing left", 0, std::string(10, '2'), 320, false, PlayerState::kAirborne,
         9, kDirLeft},
        {"held on the right: slides off facing right", 10, std::string(30, '2'), 310, false,
         PlayerState::kAirborne, 9, kDirRight},
        {"free: the camera zone test", 0, "", kX, true, PlayerState::kDying, 90, kDirRight},
        {"free without an area: the attack goes on", 0, "", kX, false, PlayerState::kAttack, 0, kDirRight},
        {"on the floor: the camera zone test", 0, std::string(40, '2'), kX, true, PlayerState::kDying, 90,
         kDirRight},
        {"on the floor without an area: the attack goes on", 0, std::string(40, '2'), kX, false,
         PlayerState::kAttack, 0, kDirRight},
    };
    for (const Case& c : cases) {
        // The level is rebuilt and the slam set up again for every case, so no cell or state
        // carries over from the case before.
        level(c.first, c.floor, c.x);
        slam(c.areaAbove);
        // Ends the slam's step directly with hit list A. The state, sub-state and facing checked
        // below are what it leaves.
        CObject::finishPlayerAttack(player, Game::flowStatics.s_hitListA, 0);
        EXPECT_EQ(cs().s_playerState, c.state) << c.name;
        EXPECT_EQ(cs().s_playerStateParam, c.sub) << c.name;
        EXPECT_EQ(cs().s_inputDirection, c.facing) << c.name;
        if (c.state == PlayerState::kAirborne) {
            // A slide starts its airborne run from the player's current x, saved as the anchor.
            EXPECT_EQ(cs().s_anchorX, player->m_sprite->x) << c.name << ": the run start";
        }
    }
}

// ---- item specials and item use ----

TEST_F(PlayerAttacksTest, ASpecialNeedsMoreThanTenPower) {
    // 10 << 14 = 163840, exactly ten units, is refused. One more raw unit above that is accepted,
    // so the rule is strictly more than ten.
    player->setParam(kCharge, 5 << 14);
    player->setParam(kPower, 10 << 14);
    Game::startItemSpecial(player, 1);
    EXPECT_EQ(cs().s_playerState, PlayerState::kStand) << "163840 is refused";
    player->setParam(kPower, (10 << 14) + 1);
    // Item 5 is refused even with enough power, because it has no special.
    Game::startItemSpecial(player, 5);
    EXPECT_EQ(cs().s_playerState, PlayerState::kStand) << "item 5 has no special";
    Game::startItemSpecial(player, 1);
    EXPECT_EQ(cs().s_playerState, PlayerState::kSpecial);
    EXPECT_TRUE(ps().s_itemBusy);
    // The charge at the start is saved, to be put back if the special is cut short.
    EXPECT_EQ(ps().s_savedCharge, 5 << 14);
    EXPECT_EQ(g_sounds, std::vector<int32_t>{6});
    // Not while an interaction is pending.
    putIn(PlayerState::kStand, 0);
    // Only the first pending flag is set, and that is enough to refuse a start from standing.
    Game::operations.s_interactionPending[0] = true;
    Game::startItemSpecial(player, 1);
    EXPECT_EQ(cs().s_playerState, PlayerState::kStand);
}

// Held, a special's charge fills from the power, up to it (100 ms at the fill rate of the maximum,
// 100 a second: 10 units a step); let go, the gauge is back in its drain mode and the orb counts
// its steps.
TEST_F(PlayerAttacksTest, AHeldSpecialFillsItsChargeFromThePowerAndLettingGoDrainsIt) {
    Game::objects.s_currentItem = 3;
    // The item's flag bit is cleared before the start.
    Game::objects.s_playerFlags &= ~0x80;
    player->setParam(kCharge, 0);
    player->setParam(kPower, 25 << 14);
    player->setParam(18, 100 << 14);
    Game::startItemSpecial(player, 3);
    ASSERT_EQ(cs().s_playerState, PlayerState::kSpecial);
    EXPECT_EQ(Game::hudStatics.s_energyMode, 1);
    // With a power of 25 the charge goes 0, 10, 20 and is then held at 25: the third step adds
    // only 5, and the fourth adds nothing.
    for (int32_t want : {10, 20, 25, 25}) {
        Game::updatePlayerEnergy();
        EXPECT_EQ(player->param(kCharge) >> 14, want);
    }
    keys(0, 0);
    // No key held: playerAction leaves the special for item use, turns the gauge back to mode 0
    // and sets the orb's step count from the charge, 25 divided by chargeDivisor().
    Game::playerAction();
    EXPECT_EQ(cs().s_playerState, PlayerState::kItemUse);
    EXPECT_EQ(Game::hudStatics.s_energyMode, 0);
    EXPECT_EQ(ps().s_chargeSteps, 25 / Game::chargeDivisor());
}

// A special left another way than by letting the item key go (a script's stand, a fall, a hit,
// a death, a script's state beyond the table) ends the charge's filling and puts back the charge it
// had when it began.
TEST_F(PlayerAttacksTest, ASpecialCutShortStopsFillingItsCharge) {
    Game::objects.s_currentItem = 3;
    // Stand, airborne, recover, dying and the out-of-table state 30: each leaves the special
    // without a release of the item key.
    for (int32_t next : std::initializer_list<int32_t>{PlayerState::kStand, PlayerState::kAirborne,
                                                       PlayerState::kRecover, PlayerState::kDying, 30}) {
        SCOPED_TRACE(next);
        putIn(PlayerState::kStand, 0);
        startFillingSpecial();
        EXPECT_GT(player->param(kCharge), 4 << 14) << "filling";
        Game::setPlayerState(next, 0, player);
        EXPECT_EQ(Game::hudStatics.s_energyMode, 0);
        EXPECT_FALSE(ps().s_itemBusy);
        // The charge is back to the 4 saved at the start, and the next energy update does not
        // raise it again.
        EXPECT_EQ(player->param(kCharge), 4 << 14);
        Game::updatePlayerEnergy();
        EXPECT_LE(player->param(kCharge), 4 << 14) << "no longer filling";
    }
}

// A trigger's fall takes the player out of a special through the airborne state's own entry.
TEST_F(PlayerAttacksTest, ATriggersFallEndsASpecialsCharge) {
    Game::objects.s_currentItem = 3;
    startFillingSpecial();
    // The trigger's fall enters the airborne state through its own entry call, not through
    // setPlayerState. It still ends the fill and puts back the charge of 4.
    CObject::enterPlayerState25(player, 0, 128);
    EXPECT_EQ(cs().s_playerState, PlayerState::kAirborne);
    EXPECT_EQ(Game::hudStatics.s_energyMode, 0);
    EXPECT_EQ(player->param(kCharge), 4 << 14);
}

// The orb's special starts its wander mark afresh (below the first step); the other items' leave
// it.
TEST_F(PlayerAttacksTest, TheOrbsSpecialResetsItsWanderMark) {
    player->setParam(kPower, 25 << 14);
    for (int32_t item : {3, 1}) {
        SCOPED_TRACE(item);
        putIn(PlayerState::kStand, 0);
        Game::objects.s_currentItem = item;
        // 20 stands for a step already passed. Item 3 resets it to -1, while item 1 leaves it at
        // 20.
        Game::operations.s_lastProgressStep = 20;
        Game::startItemSpecial(player, item);
        ASSERT_EQ(cs().s_playerState, PlayerState::kSpecial);
        EXPECT_EQ(Game::operations.s_lastProgressStep, item == 3 ? -1 : 20);
        // Back to standing, so the next item starts its special from the same state.
        Game::setPlayerState(PlayerState::kStand, 0, player);
    }
}

TEST_F(PlayerAttacksTest, TheSpecialEndsIntoItsItemsUse) {
    struct Case {
        int32_t item, state;
        bool busy;
    };
    // Items 1 and 2 end in a stand, items 3 and 4 in item use, and only item 4 stays busy. Every
    // item sets the first pending interaction flag.
    for (const Case& c : {Case{1, PlayerState::kStand, false}, Case{2, PlayerState::kStand, false},
                          Case{3, PlayerState::kItemUse, false}, Case{4, PlayerState::kItemUse, true}}) {
        SCOPED_TRACE(c.item);
        putIn(PlayerState::kSpecial, 0);
        Game::operations.s_interactionPending[0] = Game::operations.s_interactionPending[1] = false;
        Game::objects.s_currentItem = c.item;
        player->setParam(kCharge, 9 << 14);
        player->setParam(kPower, 20 << 14);
        keys(0, 0);
        Game::playerAction();
        EXPECT_EQ(cs().s_playerState, c.state);
        EXPECT_TRUE(Game::operations.s_interactionPending[0]);
        EXPECT_EQ(ps().s_itemBusy, c.busy);
        if (c.item == 3) {
            // The orb's step count is taken from the charge held at the end, 9 divided by
            // chargeDivisor().
            EXPECT_EQ(ps().s_chargeSteps, 9 / Game::chargeDivisor());
        }
    }
    // The item key held while charging keeps the special.
    putIn(PlayerState::kSpecial, 0);
    keys(0x40, 0);
    Game::playerAction();
    EXPECT_EQ(cs().s_playerState, PlayerState::kSpecial);
}

TEST_F(PlayerAttacksTest, ItemUsePerItem) {
    // Item 3: a step while three steps exceed the charge, then the charge used up.
    Game::objects.s_currentItem = 3;
    putIn(PlayerState::kItemUse, 0);
    player->setParam(kCharge, 5 << 14);
    // The first update lowers the count from 2 to 1. The second leaves it at 1 with the charge
    // still 5, and a charge of 0 then ends the use with a stand.
    ps().s_chargeSteps = 2;
    Game::playerAction();
    EXPECT_EQ(ps().s_chargeSteps, 1);
    Game::playerAction();
    EXPECT_EQ(ps().s_chargeSteps, 1) << "3 is not above 5";
    player->setParam(kCharge, 0);
    Game::playerAction();
    EXPECT_EQ(cs().s_playerState, PlayerState::kStand);
    // Item 4: at the end of the animation the throw, the item selected again and not busy.
    Game::objects.s_currentItem = 4;
    putIn(PlayerState::kItemUse, 0);
    player->setParam(kCharge, 1 << 14);
    ps().s_itemBusy = true;
    // An effect pool gives the throw a slot; its first element's parameter 0 becomes 1 when the
    // throw is made.
    Game::objects.s_effectPool = Game::createObjectPool15();
    // Before the animation ends the player stays in item use. Only the end brings the throw, the
    // stand, the cleared busy flag and sub-state 5.
    Game::playerAction();
    EXPECT_EQ(cs().s_playerState, PlayerState::kItemUse);
    animEnds();
    Game::playerAction();
    EXPECT_EQ(cs().s_playerState, PlayerState::kStand);
    EXPECT_EQ(static_cast<CObject*>(Game::objects.s_effectPool->elements()[0])->param(0), 1) << "the throw's effect";
    EXPECT_FALSE(ps().s_itemBusy);
    EXPECT_EQ(Game::overlayStatics.s_gameSubState, 5);
    // Item 0 with its charge used up brakes.
    Game::objects.s_currentItem = 0;
    putIn(PlayerState::kItemUse, 0);
    // Item 0 with no charge left goes to the brake state instead of a stand.
    player->setParam(kCharge, 0);
    Game::playerAction();
    EXPECT_EQ(cs().s_playerState, PlayerState::kBrake);
}

TEST_F(PlayerAttacksTest, ItemInteractionsWhileTheChargeLasts) {
    ObjectOperationStatics& o = Game::operations;
    // Item 0 standing with a direction held: item use begins that way.
    o.s_interactionPending[0] = true;
    player->setParam(kCharge, 3 << 14);
    ps().s_itemBusy = true;
    keys(kLeftKey, 0);
    Game::runItemInteraction(player);
    EXPECT_EQ(cs().s_playerState, PlayerState::kItemUse);
    EXPECT_EQ(cs().s_inputDirection, kDirLeft);
    EXPECT_FALSE(ps().s_itemBusy);
    EXPECT_TRUE(o.s_interactionPending[0]);
    // Item 2 holds through the contact code: no item use begins.
    Game::objects.s_currentItem = 2;
    // Item 2 leaves a standing player standing while the interaction stays pending.
    cs().s_playerState = PlayerState::kStand;
    Game::runItemInteraction(player);
    EXPECT_EQ(cs().s_playerState, PlayerState::kStand);
    EXPECT_TRUE(o.s_interactionPending[0]);
    // The charge used up ends the interaction.
    player->setParam(kCharge, 0);
    // With the charge at 0 the pending flag is cleared.
    Game::runItemInteraction(player);
    EXPECT_FALSE(o.s_interactionPending[0]);
}

TEST_F(PlayerAttacksTest, StunnedFor3000Ms) {
    Game::setPlayerState(PlayerState::kStunned, 0, player);
    // At 2999 ms the player is still stunned; the 3000th ms lets them stand.
    step(2999);
    Game::playerAction();
    EXPECT_EQ(cs().s_playerState, PlayerState::kStunned);
    step(1);
    Game::playerAction();
    EXPECT_EQ(cs().s_playerState, PlayerState::kStand);
}

// ---- the timed prompt ----

class TimedPromptTest : public PlayerAttacksTest {
protected:
    // The target's parameter that the prompt's action lowers. It starts at 100.
    static constexpr int32_t kTargetHealth = 37;
    void SetUp() override {
        PlayerAttacksTest::SetUp();
        root(target);
        CellGridTest::packedKinds({{{12, 0}}});  // kind 0 uses prompt kind 0
        // A target of kind 0, 40 units to the player's right, with 100 in its health parameter.
        target =
            object(40, ObjectType::kActor, {{CObject::PARAM_KIND, 0}, {38, 1}, {kTargetHealth, 100}}, 50, kX + 40, kY);
        cs().s_effectObject = target;
        cs().s_effectIndex = 0;
        cs().s_popupIndex = -1;
        // The step timer of the prompt. Its slot is taken here, so the prompt has a timer to
        // start.
        cs().s_comboTimer = Game::timerAlloc();
    }
    // Header: mode, target state 1, action 1 with damage 4, failure kind, failure argument 2,
    // required count; two steps of 1000 ms on fire, window 300 ms.
    void prompt(int32_t mode, int32_t failure, int32_t required, int32_t steps = 2) {
        Game::levelData.s_promptHeaders = rows({shorts({int16_t(mode), 1, 7, 3, 1, 4, int16_t(failure), 2,
                                                        int16_t(required), 0, 0, 0, 0})});
        ObjectArray* list = om()->newObjectArray(kClass_ShortArray, steps);
        for (int32_t i = 0; i < steps; ++i) list->elements()[i] = shorts({1000, 0, kFire, 300, -1, -1, 0});
        Game::levelData.s_promptSteps = rows({list});
        cs().s_effectObject = target;
        putIn(PlayerState::kTimedPrompt, 0);
        // The ended opening lets the first playerAction begin step 1. The end flag is then cleared
        // so later frames do not see it again.
        animEnds();
        Game::playerAction();  // the first step begins
        player->m_sprite->ended = 0;
    }
    // Moves time on first and then sets the keys, so a press lasts only one update; the next frame
    // call without a key releases it.
    void frame(int32_t ms, int32_t pressed = 0) {
        step(ms);
        keys(0, pressed);
        Game::playerAction();
    }
    CObject* target = nullptr;
};

TEST_F(TimedPromptTest, ModeZeroAnsweredStepByStep) {
    // Mode 0 with failure kind 2 and no required count.
    prompt(0, 2, 0);
    ASSERT_EQ(cs().s_playerStateParam, 1);
    // A press 400 ms into the 1000 ms step lands as a hit, sub-state 2.
    frame(400, kFire);
    EXPECT_EQ(cs().s_playerStateParam, 2) << "a hit";
    // The hit's 300 ms window: at 300 ms still sub-state 2, and at 301 ms the second step begins
    // with the effect index at 1.
    frame(300);
    EXPECT_EQ(cs().s_playerStateParam, 2) << "the window lasts 300 ms";
    frame(1);
    EXPECT_EQ(cs().s_playerStateParam, 1) << "the second step";
    EXPECT_EQ(cs().s_effectIndex, 1);
    frame(100, kFire);
    // The second hit and its window past, the last step is done and the action has run (sub-state
    // 8).
    frame(301);
    EXPECT_EQ(cs().s_playerStateParam, 8) << "the action ran";
    // A counter array is given before the success ends, since the success is counted in it
    // (lookupByte(3) reads 1).
    Game::stateStatics.savedCounters = om()->newByteArray(8);
    animEnds();
    frame(0);
    EXPECT_EQ(cs().s_playerState, PlayerState::kStand);
    EXPECT_EQ(Game::lookupByte(3), 1) << "successes counted";
}

TEST_F(TimedPromptTest, AWrongKeyOrTheTimeRunningOutMisses) {
    for (bool wrongKey : {true, false}) {
        SCOPED_TRACE(wrongKey ? "wrong key" : "timeout");
        cs().s_effectIndex = 0;
        prompt(0, 2, 0);
        // Either a key other than fire in the step, or no key for 1001 ms, past the 1000 ms step,
        // gives the miss, sub-state 7.
        if (wrongKey) frame(100, kUpKey);
        else frame(1001);
        EXPECT_EQ(cs().s_playerStateParam, 7);
        // 500 ms after the miss the player is still held; 1 ms more and failure kind 2 stands the
        // player.
        frame(500);
        EXPECT_EQ(cs().s_playerState, PlayerState::kTimedPrompt) << "the key window and 200 ms pass first";
        frame(1);
        EXPECT_EQ(cs().s_playerState, PlayerState::kStand) << "failure kind 2 stands";
    }
}

// A prompt's timer whose slot another owner let go (a renewed or dying guard that shared it) is
// taken anew when the prompt starts it: a restart would leave it stopped, and the player held in
// the prompt for ever.
TEST_F(TimedPromptTest, ATimerWhoseSlotAnotherOwnerLetGoIsTakenAnew) {
    for (bool keyTimer : {true, false}) {
        SCOPED_TRACE(keyTimer ? "the key window's timer" : "the step's timer");
        // A reference, so that each pass of the loop allocates, stops and then checks the one
        // timer it names.
        GameTimers::TimerId& timer = keyTimer ? ps().s_promptKeyTimer : cs().s_comboTimer;
        timer = Game::timerAlloc();
        Game::stopTimer(timer);  // the index is still held here
        cs().s_effectIndex = 0;
        prompt(0, 2, 0);
        if (keyTimer) frame(100, kUpKey);
        else frame(1001);
        EXPECT_EQ(cs().s_playerStateParam, 7) << "missed";
        frame(501);
        EXPECT_EQ(cs().s_playerState, PlayerState::kStand) << "failure kind 2 stands: the player is let go";
    }
}

TEST_F(TimedPromptTest, FailureKindZeroHurtsThePlayerFromTheTarget) {
    // The player's timer C gets a slot, and the clock is moved past 1000 ms before the prompt
    // begins.
    ps().s_playerTimerC = Game::timerAlloc();
    step(1001);
    prompt(0, 0, 0);
    takePendingCalls();
    // The step times out into a miss; 501 ms later failure kind 0 runs: the player recoils, their
    // health is taken to 8, and the target's state becomes 9.
    frame(1001);
    frame(501);
    EXPECT_EQ(cs().s_playerState, PlayerState::kRecover) << "the recoil of the hit";
    EXPECT_EQ(player->param(PlayerField::kHealth), 8 << 14) << "failure argument 2";
    EXPECT_EQ(target->param(CObject::PARAM_STATE), 9) << "the target hears of the miss (its event 10)";
}

TEST_F(TimedPromptTest, ModeOneSucceedsOnReachingTheCountAndFailsOnTime) {
    // Mode 1 needs three hits and starts in sub-state 3, the wait.
    prompt(1, 2, 3);
    ASSERT_EQ(cs().s_playerStateParam, 3);
    takePendingCalls();
    // Each press gives sub-state 4, and the end of its 300 ms window brings sub-state 3 back.
    for (int32_t i = 0; i < 2; ++i) {
        frame(100, kFire);
        EXPECT_EQ(cs().s_playerStateParam, 4);
        frame(301);
        EXPECT_EQ(cs().s_playerStateParam, 3) << "the key window returns";
    }
    // The third press reaches the count: the player stands and the target's 100 falls by 4 per
    // press, to 88.
    frame(100, kFire);
    EXPECT_EQ(cs().s_playerState, PlayerState::kStand) << "the count reached within 3000 ms";
    EXPECT_EQ(target->param(kTargetHealth), 100 - 4 * 3) << "action 1 hits with damage 4 per press";
    // Presses made, but the time runs out.
    cs().s_effectIndex = 0;
    prompt(1, 2, 3);
    frame(100, kFire);
    // One press, then 100 + 301 + 2600 = 3001 ms in all, past the 3000 ms limit the earlier
    // message names, so the prompt misses (7).
    frame(301);
    frame(2600);
    EXPECT_EQ(cs().s_playerStateParam, 7);
}

TEST_F(TimedPromptTest, ModeTwoCountsPressesUntilTheTimeRunsOut) {
    // Mode 2 starts in sub-state 5 and counts presses in s_effectIndex.
    prompt(2, 2, 2);
    ASSERT_EQ(cs().s_playerStateParam, 5);
    frame(100, kFire);
    frame(301);
    frame(100, kFire);
    EXPECT_EQ(cs().s_effectIndex, 2);
    takePendingCalls();
    // When the time runs out the player stands, and the two counted presses hit the target with 4
    // each, 100 - 8 = 92.
    frame(1500);
    EXPECT_EQ(cs().s_playerState, PlayerState::kStand);
    EXPECT_EQ(target->param(kTargetHealth), 100 - 4 * 2) << "action 1 hits with damage 4 per press";
}

TEST_F(TimedPromptTest, AKindWithoutStepsEndsAtOnce) {
    // Zero steps: the setup's first playerAction already stands the player.
    prompt(0, 2, 0, 0);
    EXPECT_EQ(cs().s_playerState, PlayerState::kStand);
}

// The prompt's player animations, facing right (+3): the opening [10], the wait for a key [12],
// the hit of the step's [1], the miss [14] and the success [13], which plays to its end before the
// player stands; counting to a number, [12] comes back at each end of the hit's animation.
class PromptAnimationTest : public TimedPromptTest {
protected:
    // Animation indices placed in the header's slots. Facing right adds 3 to each one, as
    // expectShown checks.
    static constexpr int32_t kOpening = 4, kWait = 8, kSuccess = 12, kMiss = 16, kHit = 20;
    ASprite* sprite = nullptr;
    void SetUp() override {
        TimedPromptTest::SetUp();
        root(sprite);
        sprite = newSprite(steppedFrames(28, 4, 1));
        // Item 0's sprite slot is the one the player's animations are read from in these tests.
        CObject::statics.s_itemSprites = om()->newObjectArray(kClass_ASprite, 3);
        CObject::statics.s_itemSprites->elements()[0] = sprite;
        player->m_sprite->setSprite(sprite);
        // Faces the player right, so every animation shown is its index plus 3.
        CObject::setInput(kDirRight);
    }
    void start(int32_t mode, int32_t required) {
        Game::levelData.s_promptHeaders = rows({shorts({int16_t(mode), 1, 7, 3, 1, 4, 2, 2, int16_t(required), 0,
                                                        kOpening, 0, kWait, kSuccess, kMiss})});
        ObjectArray* list = om()->newObjectArray(kClass_ShortArray, 2);
        for (int32_t i = 0; i < 2; ++i) list->elements()[i] = shorts({1000, kHit, kFire, 300, -1, -1, 0});
        Game::levelData.s_promptSteps = rows({list});
        cs().s_effectObject = target;
        cs().s_effectIndex = 0;
        putIn(PlayerState::kTimedPrompt, 0);
        // Selecting with -1 chooses the animation of the state just set, the opening.
        CObject::selectAnimation(player->m_sprite, -1);
    }
    int32_t anim() const { return player->m_sprite->anim; }
    // The sub-state reached and the animation it shows, facing right.
    void expectShown(int32_t sub, int32_t animation) const {
        EXPECT_EQ(cs().s_playerStateParam, sub);
        EXPECT_EQ(anim(), animation + 3) << "in sub-state " << sub;
    }
};

TEST_F(PromptAnimationTest, EachSubStateShowsItsAnimationAndTheSuccessPlaysToItsEnd) {
    start(0, 0);
    EXPECT_EQ(anim(), kOpening + 3);
    // Without the end flag, 10 ms leaves the opening in sub-state 0.
    frame(10);
    EXPECT_EQ(cs().s_playerStateParam, 0) << "the opening plays to its end";
    animEnds();
    frame(10);
    expectShown(1, kWait);
    frame(100, kFire);
    expectShown(2, kHit);
    frame(301);
    expectShown(1, kWait);  // the second step
    frame(100, kFire);
    frame(301);
    // After the second step's window the success animation is shown, and the player is held until
    // it ends.
    expectShown(8, kSuccess);
    Game::stateStatics.savedCounters = om()->newByteArray(8);
    frame(10);
    EXPECT_EQ(cs().s_playerState, PlayerState::kTimedPrompt) << "the success plays to its end";
    animEnds();
    frame(10);
    EXPECT_EQ(cs().s_playerState, PlayerState::kStand);

    // A fresh prompt, in which a wrong key in the first step shows the miss animation.
    start(0, 0);
    animEnds();
    frame(10);
    frame(100, kUpKey);
    expectShown(7, kMiss);
}

TEST_F(PromptAnimationTest, CountingToANumberReplaysTheWaitAtEachEndOfTheHit) {
    start(1, 3);
    animEnds();
    frame(10);
    expectShown(3, kWait);
    frame(100, kFire);
    expectShown(4, kHit);
    // The hit's animation ends while its 300 ms window is still open; the wait is started again
    // rather than the sub-state changing.
    animEnds();
    frame(10);
    expectShown(4, kWait);  // the key's window still open, the wait replayed
    // The replayed wait is a new animation, so it is not flagged as ended.
    EXPECT_FALSE(player->m_sprite->isAnimEnded());
}

// ---- aiming and the device ----

TEST_F(PlayerAttacksTest, AimingTurnsTheMountedObjectAndFires) {
    CellGridTest::packedKinds({{{29, 0}}});
    Game::levelData.s_promptHeaders = rows({shorts({0, 20, 0, 44})});
    cs().s_directions = om()->newIntArray(4);
    // The direction order up, left, down, right, so up is index 0 and right index 3.
    const int32_t order[] = {kDirUp, kDirLeft, kDirDown, kDirRight};
    for (int32_t i = 0; i < 4; ++i) cs().s_directions->elements()[i] = order[i];
    // The object to mount, of kind 0, 40 units to the right. It is the one turned and fired below.
    CObject* mounted = object(41, ObjectType::kActor, {{CObject::PARAM_KIND, 0}}, 50, kX + 40, kY);
    cs().s_effectObject = mounted;
    putIn(PlayerState::kAim, 0);
    // Sub-state 0 is the mounting; it moves to aiming (1) only once its animation ends, with the
    // aim taken from the facing, right.
    Game::updatePlayerAiming(player);
    EXPECT_EQ(cs().s_playerStateParam, 0);
    animEnds();
    Game::updatePlayerAiming(player);
    EXPECT_EQ(cs().s_playerStateParam, 1);
    EXPECT_EQ(ps().s_aimDirection, kDirRight);
    // A press of the current facing is not taken as a new direction.
    keys(0, kRightKey);
    Game::updatePlayerAiming(player);
    EXPECT_EQ(cs().s_playerStateParam, 1) << "the facing is no new direction";
    // Up differs from the facing and is taken; sub-state 2 holds it until the key is let go.
    keys(0, kUpKey);
    Game::updatePlayerAiming(player);
    ASSERT_EQ(cs().s_playerStateParam, 2);
    keys(0, 0);
    // Release: the sweep (3) begins, facing up, with the mounted object turned up and the
    // animation starting from the facing's frame, 3.
    Game::updatePlayerAiming(player);
    EXPECT_EQ(cs().s_playerStateParam, 3);
    EXPECT_EQ(cs().s_inputDirection, kDirUp);
    EXPECT_EQ(mounted->param(CObject::PARAM_FACING), kDirUp);
    EXPECT_EQ(player->m_sprite->aframe, 3) << "from the facing's frame";
    EXPECT_EQ(ps().s_aimDirection, 8) << "up (0) is not above right (3)";
    player->m_sprite->ended = 0;
    // Frame 7 still leaves the sweep in sub-state 3; frame 8 shoots, once a projectile pool exists
    // to take the shot.
    player->m_sprite->aframe = 7;
    takePendingCalls();
    Game::updatePlayerAiming(player);
    EXPECT_EQ(cs().s_playerStateParam, 3);
    player->m_sprite->aframe = 8;
    Game::objects.s_projectiles = Game::createObjectPool20();
    Game::updatePlayerAiming(player);
    EXPECT_EQ(cs().s_playerStateParam, 4);
    const auto* shot = static_cast<CObject*>(Game::objects.s_projectiles->elements()[0]);
    EXPECT_EQ(shot->param(0), 1) << "the mounted object shot";
    // After the shot the effect object is cleared, and the end of the loosing animation stands the
    // player.
    EXPECT_TRUE(isNull(cs().s_effectObject));
    animEnds();
    Game::updatePlayerAiming(player);
    EXPECT_EQ(cs().s_playerState, PlayerState::kStand);
}

// Each sub-state of the aim shows its own animation of the player's sprite (mounting [10] + d,
// aiming [12] + d, the sweep [12] + 4, loosing [13] + d), and the aim takes a pressed direction
// while its animation stands at its last frame, on a step the animation did not end too.
class AimingAnimationTest : public PlayerAttacksTest {
protected:
    // Header slots for mounting, aiming and loosing. Each animation of the stepped sprite has
    // kFrames frames, so its last frame is 11.
    static constexpr int32_t kMount = 8, kAim = 12, kLoose = 20, kFrames = 12;
    ASprite* sprite = nullptr;
    void SetUp() override {
        PlayerAttacksTest::SetUp();
        root(sprite);
        sprite = newSprite(steppedFrames(32, kFrames, 1));
        CObject::statics.s_itemSprites = om()->newObjectArray(kClass_ASprite, 3);
        CObject::statics.s_itemSprites->elements()[0] = sprite;
        player->m_sprite->setSprite(sprite);
        CellGridTest::packedKinds({{{29, 0}}});
        // The header puts kMount at [10], kAim at [12] and kLoose at [13]; the other slots are
        // zero.
        Game::levelData.s_promptHeaders = rows({shorts({0, 20, 0, 44, 0, 0, 0, 0, 0, 0, kMount, 0, kAim, kLoose})});
        cs().s_directions = om()->newIntArray(4);
        const int32_t order[] = {kDirUp, kDirLeft, kDirDown, kDirRight};
        for (int32_t i = 0; i < 4; ++i) cs().s_directions->elements()[i] = order[i];
        // The mounted object is made with the same values as in
        // AimingTurnsTheMountedObjectAndFires.
        cs().s_effectObject = object(41, ObjectType::kActor, {{CObject::PARAM_KIND, 0}}, 50, kX + 40, kY);
        CObject::setInput(kDirRight);
        putIn(PlayerState::kAim, 0);
        CObject::selectAnimation(player->m_sprite, -1);
    }
    int32_t anim() const { return player->m_sprite->anim; }
};

TEST_F(AimingAnimationTest, EachSubStateShowsItsAnimationAndADirectionIsTakenAtTheAimsLastFrame) {
    EXPECT_EQ(anim(), kMount + 3) << "mounting, facing right";
    animEnds();
    Game::updatePlayerAiming(player);
    ASSERT_EQ(cs().s_playerStateParam, 1);
    EXPECT_EQ(anim(), kAim + 3);
    keys(0, kUpKey);
    Game::updatePlayerAiming(player);
    EXPECT_EQ(cs().s_playerStateParam, 1) << "the aim is not at its last frame";
    // At frame 11 with the end flag cleared, the pressed up is taken on this update.
    player->m_sprite->aframe = kFrames - 1;
    player->m_sprite->ended = 0;
    Game::updatePlayerAiming(player);
    ASSERT_EQ(cs().s_playerStateParam, 2) << "at its last frame, without an end on this step";
    EXPECT_EQ(anim(), 3) << "standing between aim and sweep";
    keys(0, 0);
    animEnds();
    Game::updatePlayerAiming(player);
    ASSERT_EQ(cs().s_playerStateParam, 3);
    EXPECT_EQ(anim(), kAim + 4) << "the sweep, for every direction";
    EXPECT_EQ(player->m_sprite->aframe, 3) << "from the facing's frame";
    Game::objects.s_projectiles = Game::createObjectPool20();
    player->m_sprite->aframe = 8;
    Game::updatePlayerAiming(player);
    ASSERT_EQ(cs().s_playerStateParam, 4);
    // Loosing facing up adds 0 to its index, since up is index 0 in the direction order.
    EXPECT_EQ(anim(), kLoose + 0) << "loosing, facing up";
}

TEST_F(PlayerAttacksTest, TheDeviceStepsThroughItsControlModes) {
    // One template, an animated part 64 units to the right, which interaction target 0 names.
    Game::objects.s_templates = list({object(51, ObjectType::kAnimatedPart, {}, 50, kX + 64, kY)});
    cs().s_interactionKind = 0;
    cs().s_interactionTarget = 0;
    putIn(PlayerState::kDevice, 0);
    cs().s_interactionMode = 0;
    // A non-zero step speed, so the move into mode 1 can be seen setting it to 0.
    cs().s_stepSpeed = 5 << 14;
    Game::updatePlayerDevice(player);
    EXPECT_EQ(cs().s_interactionMode, 0) << "waits to be blocked";
    ps().s_playerBlocked = true;
    Game::updatePlayerDevice(player);
    EXPECT_EQ(cs().s_interactionMode, 1);
    EXPECT_EQ(cs().s_stepSpeed, 0);
    // In mode 1 nothing changes until the animation ends, which moves the device to mode 5.
    Game::updatePlayerDevice(player);
    EXPECT_EQ(cs().s_interactionMode, 1);
    animEnds();
    Game::updatePlayerDevice(player);
    EXPECT_EQ(cs().s_interactionMode, 5);
    // Mode 3 moves to mode 6 and lets the player stand.
    cs().s_interactionMode = 3;
    Game::updatePlayerDevice(player);
    EXPECT_EQ(cs().s_interactionMode, 6);
    EXPECT_EQ(cs().s_playerState, PlayerState::kStand);
}

TEST_F(PlayerAttacksTest, ATypeEightyPartnerStrugglesOnTheSideItsFrameLeansTo) {
    // Ten popup records of 21 ints each. The message popup writes 3000 into element 4 of the first
    // one.
    Game::layouts.s_popups = om()->newObjectArray(kClass_IntArray, 10);
    for (int32_t i = 0; i < 10; ++i) Game::layouts.s_popups->elements()[i] = om()->newIntArray(21);
    // A boss partner 64 units to the right, named by target 0 with interaction kind 1 (the partner
    // kind).
    CObject* partner = object(50, ObjectType::kBoss, {}, 50, kX + 64, kY);
    Game::objects.s_templates = list({partner});
    cs().s_interactionTarget = 0;
    cs().s_interactionKind = 1;
    cs().s_interactionMode = 1;
    putIn(PlayerState::kDevice, 0);
    animEnds();
    // Mode 1 with the animation ended puts the player on the partner's x, opens the message popup,
    // chooses mode 3 from the lean of the partner's frame, plays animation 93 and starts the timer
    // held in the partner's parameter 20.
    Game::updatePlayerDevice(player);
    EXPECT_EQ(player->m_sprite->x, partner->m_sprite->x);
    EXPECT_EQ(partner->param(21), 0) << "the message popup";
    EXPECT_EQ(JArray::getInt(static_cast<IntArray*>(Game::layouts.s_popups->elements()[0]), 4), 3000);
    EXPECT_EQ(cs().s_interactionMode, 3) << "a sprite-less frame 0 of 0 frames leans left";
    EXPECT_EQ(partner->m_sprite->anim, 93);
    EXPECT_TRUE(Game::isTimerSet(partner->param(20)));
    player->m_sprite->ended = 0;
    // In the struggle the player's frame follows the partner's animation minus 93, here 0.
    Game::updatePlayerDevice(player);
    EXPECT_EQ(player->m_sprite->aframe, 0) << "the partner's animation minus 93";
}


TEST_F(PlayerAttacksTest, AFinishedTypeEightyPartnerRunsTheScriptOfItsRecord) {
    // Scripts 0-2 of no commands; the partner's record names script 2 (element 6) and stands on
    // part 1 (element 27, not a script).
    Game::layouts.s_scriptOffsets = om()->newIntArray(3);
    Game::layouts.s_scriptCommandCounts = om()->newByteArray(3);
    Game::layouts.s_scriptBytes = om()->newByteArray(4);
    for (const int32_t script : {2, -1}) {
        // A partner record that names script 2 or no script (-1) in element 6, with part 1 in
        // element 27.
        CObject* partner = object(50, ObjectType::kBoss, {{6, script}, {27, 1}}, 50, kX + 64, kY);
        Game::objects.s_templates = list({partner});
        Game::layouts.s_scriptIndex = -1;
        cs().s_interactionTarget = 0;
        cs().s_interactionKind = 1;
        cs().s_interactionMode = 5;
        putIn(PlayerState::kDevice, 0);
        animEnds();
        // Mode 5 moves to mode 7, plays animation 83 on the partner and sets the script index to
        // the record's script, or to -1 when it names none, without raising an exception.
        Game::updatePlayerDevice(player);
        EXPECT_EQ(cs().s_interactionMode, 7) << script;
        EXPECT_EQ(partner->m_sprite->anim, 83) << script;
        EXPECT_EQ(Game::layouts.s_scriptIndex, script) << "the record's script, or none";
        EXPECT_EQ(app()->getPendingException(), nullptr) << script;
    }
}

}  // namespace
}  // namespace mrc::test
