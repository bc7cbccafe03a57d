/*
 * Tests CObject::startAction: which sound cue it asks for by item, action kind, combo level and
 * whether the player has neighbours, how it records the action kind, draws a swing's random event,
 * spends gauge and closes the combo window. A recorded-sound hook turns each request into a "sound
 * N" string in a global list, so each case compares exact sequences. The second fixture tests
 * where placeActionRect puts an action rectangle for each facing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/game_overlay.h"
#include "framework/core/game_timers.h"
#include "game/flow/menu_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/objects/cobject_statics.h"
#include "tests/game/recorded_sound.h"
#include "tests/game/world_fixture.h"

namespace {

using namespace mrc;

// The recording lambda captures nothing, so requests are collected here; SetUp clears the list
// before each test.
std::vector<std::string> g_sounds;

// A player with gauge 2 at 30 of 30 (fixed point), optionally one neighbour in its kind table;
// the sounds the sound manager is asked for are recorded in order.
class PlayerActionsTest : public test::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        root(player);
        // Timers start from 0 and game time is refreshed, so timers allocated in a test start from
        // the fixture's clock.
        GameTimers::initTimers(0);
        GameTimers::updateGameTime();
        g_sounds.clear();
        Game::menuStatics.soundEffectsOn = 1;
        test::RecordedSound::install([](int32_t s) { g_sounds.push_back("sound " + std::to_string(s)); });
        GameOverlay::overlayStatics.flagMask = 0;
        // Parameters 15 and 18 both hold 30 in 14-bit fixed point: the gauge full at 30 of 30.
        player = object(1, ObjectType::kPlayer, {{15, 30 << 14}, {18, 30 << 14}, {CObject::PARAM_SUBKIND, 0}});
        Game::objects.s_player = player;
        Game::objects.s_currentItem = 0;
        // -1 means no item sequence and no previous action kind yet.
        CObject::statics.s_itemSequence = -1;
        CObject::statics.s_lastActionKind = -1;
    }
    void neighbours(bool present) {
        // Kind table 0 holds either one actor or nothing; an empty row is what "alone" means in
        // the tests below.
        ObjectArray* row = present ? list({object(2, ObjectType::kActor)}) : list({});
        CObject::statics.s_kindTables = om()->newObjectArray(kClass_ObjectArray, 1);
        JArray::setRef(CObject::statics.s_kindTables, 0, row);
    }
    CObject* player = nullptr;
};

TEST_F(PlayerActionsTest, NoneKeepsTheLastKindAndPlaysNothing) {
    neighbours(true);
    CObject::startAction(2);
    // A non-zero phase, so the test shows that an action of -1 resets it to 0.
    CObject::statics.s_actionPhase = 3;
    g_sounds.clear();
    CObject::startAction(-1);
    EXPECT_EQ(CObject::statics.s_itemSequence, -1);
    EXPECT_EQ(CObject::statics.s_lastActionKind, 2);
    EXPECT_EQ(CObject::statics.s_actionPhase, 0);
    EXPECT_TRUE(g_sounds.empty());
}

TEST_F(PlayerActionsTest, CuesByKindItemAndComboLevel) {
    neighbours(true);
    struct Case {
        int32_t item, kind, combo;
        const char* cue;  // nullptr: silent
    };
    // Events 10 to 12 are sound 3; the items' own events (26-29) play nothing.
    const Case cases[] = {
        {0, 0, 1, "sound 3"}, {0, 0, 2, "sound 3"}, {0, 2, 0, "sound 3"}, {0, 3, 0, "sound 3"}, {4, 2, 0, nullptr},
        {4, 3, 0, nullptr},   {1, 1, 0, nullptr},   {1, 0, 2, nullptr},   {0, 5, 0, "sound 3"}, {0, 7, 0, "sound 3"},
        {0, 4, 0, nullptr},   {0, 6, 0, nullptr},   {0, 9, 0, nullptr},   {0, 8, 0, "sound 3"}, {4, 8, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "item " << c.item << " kind " << c.kind << " combo " << c.combo);
        g_sounds.clear();
        Game::objects.s_currentItem = c.item;
        CObject::statics.s_comboLevel = c.combo;
        // A timer allocated now keeps the combo window open for this case.
        CObject::statics.s_comboTimer = Game::timerAlloc();  // the window still open
        CObject::startAction(c.kind);
        EXPECT_EQ(CObject::statics.s_itemSequence, c.kind);
        EXPECT_EQ(CObject::statics.s_lastActionKind, c.kind);
        EXPECT_EQ(g_sounds, c.cue ? std::vector<std::string>{c.cue} : std::vector<std::string>{});
    }
    // Key flag 11 silences every cue.
    g_sounds.clear();
    // With flag mask 11 set, even kind 2, which cues sound 3 with a neighbour, stays silent.
    GameOverlay::overlayStatics.flagMask = 11;
    CObject::startAction(2);
    EXPECT_TRUE(g_sounds.empty());
}

TEST_F(PlayerActionsTest, AloneThePlayerHearsSoundFiveOrTheSwing) {
    neighbours(false);
    CObject::startAction(2);
    EXPECT_EQ(g_sounds, std::vector<std::string>{"sound 5"});
    g_sounds.clear();
    Game::objects.s_currentItem = 3;
    const int32_t seed = GameMath::mathStatics.s_randomSeed;
    CObject::startAction(1);
    EXPECT_TRUE(g_sounds.empty()) << "the swing's events, 30 and 31, play nothing";
    EXPECT_NE(GameMath::mathStatics.s_randomSeed, seed) << "the swing drew its event";
    // 30 minus 12 leaves 18, still in 14-bit fixed point.
    EXPECT_EQ(player->param(15), 18 << 14);  // the swing spends 12 of gauge 2
}

// Alone, the player hears sound 5 for every action but item 3's swings, kinds 1 and 7, which draw
// one of their two events (30 and 31, which play nothing).
TEST_F(PlayerActionsTest, AloneOnlyItemThreesSwingsDrawTheirEvent) {
    neighbours(false);
    const struct {
        int32_t item, kind;
        bool swing;
    } cases[] = {{3, 1, true}, {3, 7, true}, {3, 0, false}, {3, 2, false}, {3, 8, false},
                 {0, 1, false}, {0, 7, false}, {4, 7, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "item " << c.item << " kind " << c.kind);
        g_sounds.clear();
        Game::objects.s_currentItem = c.item;
        const int32_t seed = GameMath::mathStatics.s_randomSeed;
        CObject::startAction(c.kind);
        EXPECT_EQ(g_sounds, c.swing ? std::vector<std::string>{} : std::vector<std::string>{"sound 5"});
        // The random seed changes exactly when a swing draws its event, and for no other action.
        EXPECT_EQ(GameMath::mathStatics.s_randomSeed != seed, c.swing) << "the swing draws its event";
    }
}

TEST_F(PlayerActionsTest, ComboWindowClosesAfter500Ms) {
    neighbours(true);
    CObject::statics.s_comboTimer = Game::timerAlloc();
    CObject::statics.s_comboLevel = 2;
    // 499 ms in, the window is still open and the combo level stays at 2; one more millisecond
    // reaches 500 and the level drops to 0.
    clock.advance(499);
    GameTimers::updateGameTime();
    CObject::startAction(0);
    EXPECT_EQ(CObject::statics.s_comboLevel, 2);
    clock.advance(1);
    GameTimers::updateGameTime();
    CObject::startAction(0);
    EXPECT_EQ(CObject::statics.s_comboLevel, 0);
}

}  // namespace

namespace {

class ActionAreasTest : public mrc::test::WorldTest {};

TEST_F(ActionAreasTest, RectanglesByFacing) {
    ShortArray* record = om()->newShortArray(9);
    // The record's first four values are the rectangle's offset and size, (10, -4) and 30 x 8; the
    // other five entries are left at 0.
    const int16_t values[] = {10, -4, 30, 8};
    for (int32_t i = 0; i < 4; ++i) JArray::setShort(record, i, values[i]);
    // Actor at (100, 200), anchor offset (6, -20): anchor point (106, 180).
    struct Case {
        int32_t facing, x, y, w, h;
    };
    for (const Case& c : {Case{4112, 110, 196, 30, 8}, Case{1032, 72, 196, 30, 8}, Case{16388, 102, 184, 8, 30},
                          Case{258, 102, 146, 8, 30}, Case{1290, 0, 0, 0, 0}}) {
        const CObject::ActionRect r = CObject::placeActionRect(100, 200, 6, -20, record, c.facing);
        EXPECT_EQ(r.x, c.x) << c.facing;
        EXPECT_EQ(r.y, c.y) << c.facing;
        EXPECT_EQ(r.w, c.w) << c.facing;
        EXPECT_EQ(r.h, c.h) << c.facing;
    }
}

}  // namespace
