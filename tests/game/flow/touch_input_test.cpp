// Touch input of the game canvas: the key a frame's touch becomes by state, sub-step, pad and
// position, the player's turns, and the release bookkeeping against newer UI-thread events.
#include <gtest/gtest.h>

#include <optional>

#include "game/objects/cobject.h"
#include "game/objects/cobject_statics.h"
#include "tests/game/game_fixture.h"
#include "game/flow/state_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/object_operation_statics.h"

namespace {

using namespace mrc;
using Point = std::optional<std::pair<int32_t, int32_t>>;
constexpr int32_t kNothing = GameInput::kNoLastKeyCode;

class TouchInputTest : public test::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        root(game);
        game = newGame();
        st.touchColumnLeft = 330;
        st.touchColumnRight = 470;
        st.touchRowTop = 170;
        st.touchRowBottom = 310;
    }
    // One frame's touch: a press (held down or not) and a release.
    void touch(Point press, bool down, Point release) {
        in.pointerPressX = press ? press->first : -1000;
        in.pointerPressY = press ? press->second : -1000;
        in.pointerDown = down;
        in.pointerReleased = release.has_value();
        in.pointerReleaseX = release ? release->first : -1000;
        in.pointerReleaseY = release ? release->second : -1000;
        in.s_lastKeyCode = kNothing;
        in.keyLockFrames = 0;
        test::g_pendingCalls.clear();
        game->handlePointer();
    }
    Game* game = nullptr;
};

TEST_F(TouchInputTest, KeysByStateSubStepPadAndPosition) {
    const struct {
        int32_t state, sub;
        bool pad;
        int32_t playMode;
        Point press;
        bool down;
        Point release;
        int32_t key;
        int turns;
        const char* why;
    } cases[] = {
        // Soft-key corners outside gameplay and the main menu.
        {4, 2, true, 0, {}, false, {{760, 450}}, -7, 0, "right corner"},
        {4, 2, true, 0, {}, false, {{600, 450}}, kNothing, 0, "right zone, not the corner"},
        {4, 2, true, 0, {{100, 450}}, false, {{100, 450}}, kNothing, 0, "left zone"},
        {2, 0, true, 0, {}, false, {{760, 450}}, -7, 0, "loading: the corner first"},
        {2, 0, true, 0, {}, false, {{400, 240}}, -5, 0, "loading: a tap is fire"},
        {2, 0, true, 0, {}, false, {{0, 240}}, kNothing, 0, "loading: the border"},
        {15, 0, true, 0, {}, false, {{799, 1}}, -5, 0, "summary"},
        {3, 1, true, 0, {{400, 240}}, true, {}, kNothing, 0, "title: a press alone"},
        // Sub-menu.
        {10, 0, true, 0, {}, false, {{200, 100}}, '4', 0, "sub-menu left"},
        {10, 0, true, 0, {}, false, {{600, 100}}, '6', 0, "sub-menu right"},
        {10, 0, true, 0, {}, false, {{400, 100}}, kNothing, 0, "sub-menu middle line"},
        {10, 1, true, 0, {}, false, {{200, 100}}, kNothing, 0, "sub-menu sub-step 1"},
        // Gameplay without the pad: a 3 x 3 grid around the player at (400, 240).
        {7, 0, false, 0, {{330, 240}}, true, {}, kNothing, 0, "on the left line"},
        {7, 0, false, 0, {{320, 240}}, true, {}, '4', 1, "left of it, turning"},
        {7, 0, false, 0, {{400, 240}}, true, {}, '5', 0, "centre"},
        {7, 0, false, 0, {{480, 100}}, true, {}, '3', 1, "top right"},
        {7, 0, false, 0, {{400, 400}}, true, {}, '8', 0, "bottom middle"},
        {7, 0, false, 0, {{320, 400}}, true, {}, '7', 1, "bottom left"},
        {7, 0, false, 1, {{320, 400}}, true, {}, '4', 1, "bottom left in play mode"},
        {7, 0, false, 0, {{400, 170}}, true, {}, kNothing, 0, "on the top line"},
        {7, 0, false, 0, {{0, 240}}, true, {}, kNothing, 0, "x 0"},
        // Gameplay with the pad.
        {7, 0, true, 0, {{650, 400}}, true, {}, '5', 0, "attack button"},
        {7, 0, true, 0, {{750, 350}}, true, {}, '0', 0, "jump button"},
        {7, 0, true, 0, {{35, 300}}, true, {}, '1', 1, "pad cell 1 turns left"},
        {7, 0, true, 0, {{105, 370}}, true, {}, kNothing, 0, "pad cell 5 emits nothing"},
        {7, 0, true, 0, {{175, 440}}, true, {}, '9', 1, "pad cell 9 turns right"},
        {7, 0, true, 0, {{105, 300}}, true, {}, '2', 0, "pad cell 2"},
        {7, 0, true, 0, {{400, 240}}, true, {}, kNothing, 0, "elsewhere with the pad"},
        {7, 0, true, 0, {}, false, {{760, 30}}, -6, 0, "pause"},
        {7, 3, true, 0, {}, false, {{760, 30}}, -6, 0, "pause in sub-step 3"},
        {7, 1, true, 0, {}, false, {{400, 300}}, -5, 0, "sub-step 1: '5' then fire"},
        {7, 1, true, 0, {}, false, {{600, 30}}, -5, 0, "sub-step 1: pause then fire"},
        {7, 6, true, 0, {{650, 400}}, true, {}, kNothing, 0, "other sub-steps end early"},
    };
    for (const auto& c : cases) {
        state(c.state, c.sub);
        st.padShown = c.pad;
        st.s_playMode = c.playMode;
        CObject::statics.s_playerState = PlayerState::kRun;  // a touch beside the player turns it
        CObject::statics.s_inputDirection = 0;               // the player turns: the facing is set
        QXLib::clearKeys();                                  // a new touch: no key held from the case before
        touch(c.press, c.down, c.release);
        EXPECT_EQ(in.s_lastKeyCode.load(), c.key) << c.why;
        EXPECT_EQ(CObject::statics.s_inputDirection != 0 ? 1 : 0, c.turns) << c.why;
    }
}

// The player's state decides whether a touch beside it turns it: never while it stands, climbs,
// hangs, ...; with the pad, also walking turns it.
TEST_F(TouchInputTest, ThePlayersStateDecidesWhetherATouchTurnsIt) {
    state(7, 0);
    const struct {
        bool pad;
        int32_t playerState;
        bool turns;
    } cases[] = {{false, PlayerState::kStand, false}, {false, PlayerState::kWalk, false},
                 {false, PlayerState::kClimb, false}, {false, PlayerState::kTimedPrompt, false},
                 {false, PlayerState::kCentreOnTile, false}, {false, PlayerState::kRun, true},
                 {false, PlayerState::kAttack, true}, {true, PlayerState::kWalk, true},
                 {true, PlayerState::kHang, false}, {true, PlayerState::kRun, true}};
    for (const auto& c : cases) {
        st.padShown = c.pad;
        CObject::statics.s_playerState = c.playerState;
        CObject::statics.s_inputDirection = 0;
        touch(c.pad ? Point{{35, 300}} : Point{{320, 240}}, true, {});
        EXPECT_EQ(CObject::statics.s_inputDirection != 0, c.turns) << c.pad << " " << c.playerState;
    }
    // In the timed prompt the grid's corners are the middle row's keys.
    st.padShown = 0;
    CObject::statics.s_playerState = PlayerState::kTimedPrompt;
    QXLib::clearKeys();
    touch({{320, 100}}, true, {});
    EXPECT_EQ(in.s_lastKeyCode.load(), '4');
}

// Level 0's first prompt: a touch while the player faces a type-15 object is the action key,
// unless the player hangs.
TEST_F(TouchInputTest, OnLevelZeroATouchFacingAType15ObjectIsTheActionKey) {
    state(7, 0);
    st.s_currentLevel = 0;
    st.padShown = 1;
    CObject* facing = CObject::create(1, ObjectType::kDoor, 0, 0, om()->newIntArray(30));
    const struct {
        ObjectType type;
        int32_t playerState;
        int32_t key;
    } cases[] = {
        {ObjectType::kDoor, PlayerState::kRun, '5'},
        {ObjectType::kDoor, PlayerState::kHang, kNothing},
        {ObjectType::kGaugePickup, PlayerState::kRun, kNothing}};
    for (const auto& c : cases) {
        facing->m_type = c.type;
        Game::objects.s_selectedObject = facing;
        CObject::statics.s_playerState = c.playerState;
        st.touchIsAction = 0;
        touch({}, false, {{400, 240}});
        EXPECT_EQ(in.s_lastKeyCode.load(), c.key) << c.type << " " << c.playerState;
        EXPECT_EQ(st.touchIsAction, c.key == '5' ? 1 : 0);
    }
    Game::objects.s_selectedObject = nullptr;
}

TEST_F(TouchInputTest, TheMainMenusCornersLightItsButtons) {
    // The main menu has no soft-key corners of its own: its zones light its buttons.
    state(4, 0);
    touch({{600, 450}}, true, {});
    EXPECT_EQ(st.softRightLit, 1);
    EXPECT_EQ(st.softLeftLit, 0);
    touch({}, false, {{600, 450}});
    EXPECT_EQ(st.softRightLit, 0);
    EXPECT_EQ(ov.s_gameState, 10) << "the corner runs item 5, the scrolling text page";
    EXPECT_EQ(ov.s_gameSubState, 1);
}

TEST_F(TouchInputTest, TheAttackButtonPressedAgainReleasesThePreviousKeyFirst) {
    state(7, 0);
    st.padShown = 1;
    touch({{650, 400}}, true, {});
    EXPECT_EQ(st.padKey5Held, 1);
    EXPECT_EQ(in.currentKeyCode.load(), '5');
    // Still held next frame: the key is released, then pressed again.
    in.currentKeyCode = '5';
    touch({{650, 400}}, true, {});
    EXPECT_EQ(in.currentKeyCode.load(), '5');
    EXPECT_EQ(in.s_lastKeyCode.load(), '5');
    // The interaction button's release ends a pending interaction.
    Game::objects.s_player = CObject::create(1, ObjectType::kPlayer, 100, 100, om()->newIntArray(50));
    Game::operations.s_interactionPending[0] = true;
    touch({}, false, {{760, 150}});
    EXPECT_FALSE(Game::operations.s_interactionPending[0]);
    EXPECT_EQ(st.padKey5Held, 0) << "a handled release clears the pad's flags";
}

// Each zone of the screen by its edges: a touch on any of its four edges is the zone's, one pixel
// beyond them is not. Each zone is probed where it alone acts: the soft keys out of play, where
// they take a press (a release elsewhere then fires nothing); the right one's corner presses its
// key on a release; the pause button on a release in play and the pause strip on one in a waiting
// screen (the left soft key); the interaction button ends a pending interaction on a release; the
// key-5 and key-0 buttons press their keys.
TEST_F(TouchInputTest, EachZoneTakesTheTouchesOnItsEdgesAndNoneBeyond) {
    enum Probe { kPressOutOfPlay, kCornerRelease, kPauseRelease, kWaitingRelease, kInteractionRelease, kPress5, kPress0 };
    const struct {
        const char* zone;
        int32_t x0, x1, y0, y1;  // edges included
        Probe probe;
    } zones[] = {
        {"left soft key", 1, 249, 421, 479, kPressOutOfPlay},
        {"right soft key", 551, 799, 421, 479, kPressOutOfPlay},
        {"right soft key's corner", 751, 799, 421, 479, kCornerRelease},
        {"pause button", 741, 799, 1, 59, kPauseRelease},
        {"pause strip", 551, 799, 1, 59, kWaitingRelease},
        {"interaction button", 741, 799, 101, 199, kInteractionRelease},
        {"key-5 button", 621, 699, 381, 479, kPress5},
        {"key-0 button", 701, 799, 321, 399, kPress0},
    };
    const int32_t leftSoftKey = QXLib::getGameKey(-6);
    ASSERT_GT(leftSoftKey, 0);
    Game::objects.s_player = CObject::create(1, ObjectType::kPlayer, 100, 100, om()->newIntArray(50));
    // Whether the zone probed took a touch at (x, y).
    const auto takes = [&](Probe probe, int32_t x, int32_t y) {
        QXLib::clearKeys();
        st.padShown = 1;
        switch (probe) {
            case kPressOutOfPlay:
                state(2, 0);
                touch({{x, y}}, true, {{400, 240}});
                return in.s_lastKeyCode.load() == kNothing;
            case kCornerRelease:
                state(2, 0);
                touch({}, false, {{x, y}});
                return in.s_lastKeyCode.load() == -7;
            case kPauseRelease:
                state(7, 0);
                touch({}, false, {{x, y}});
                return in.s_lastKeyCode.load() == -6;
            case kWaitingRelease:
                state(7, 1);
                touch({}, false, {{x, y}});
                return (QXLib::keyStatics.keysPressedPending.load() & (1 << leftSoftKey)) != 0;
            case kInteractionRelease:
                state(7, 0);
                Game::operations.s_interactionPending[0] = true;
                touch({}, false, {{x, y}});
                return !Game::operations.s_interactionPending[0];
            case kPress5:
            case kPress0:
                state(7, 0);
                touch({{x, y}}, true, {});
                return in.s_lastKeyCode.load() == (probe == kPress5 ? '5' : '0');
        }
        return false;
    };
    for (const auto& z : zones) {
        const int32_t midX = (z.x0 + z.x1) / 2, midY = (z.y0 + z.y1) / 2;
        const struct {
            int32_t x, y;
            bool inside;
        } points[] = {{z.x0, midY, true},      {z.x1, midY, true},      {midX, z.y0, true},      {midX, z.y1, true},
                      {z.x0 - 1, midY, false}, {z.x1 + 1, midY, false}, {midX, z.y0 - 1, false}, {midX, z.y1 + 1, false}};
        for (const auto& p : points)
            EXPECT_EQ(takes(z.probe, p.x, p.y), p.inside) << z.zone << " at (" << p.x << ", " << p.y << ")";
    }
}

// A pen resting on a pad cell presses its key in the frame it comes down and holds it after: a
// press in every frame read as a new tap each frame, and at a step the player charged and stood
// by turns instead of walking. The frame that reads the lift presses nothing more; a new touch
// presses again.
TEST_F(TouchInputTest, APenRestingOnAPadCellPressesItsKeyOnceAndHoldsIt) {
    struct Case {
        int32_t x, y;
        int32_t code, bit;  // the cell's key and its game key's bit
    };
    const Case cases[] = {{105, 440, '8', 1 << 2}, {35, 370, '4', 1 << 3}, {175, 300, '3', 1 << 9}};
    for (const Case& c : cases) {
        state(7, 0);
        st.padShown = 1;
        QXLib::clearKeys();
        touch({{c.x, c.y}}, true, {});
        EXPECT_EQ(QXLib::keyStatics.keysPressedPending.exchange(0), c.bit) << c.code << ": the first frame";
        for (int frame = 0; frame < 3; ++frame) {
            touch({{c.x, c.y}}, true, {});
            EXPECT_EQ(QXLib::keyStatics.keysPressedPending.exchange(0), 0) << c.code << ": not pressed again";
            EXPECT_EQ(QXLib::keyStatics.keysDown.load() & c.bit, c.bit) << c.code << ": held";
        }
        // The lift: the pen's release releases the key; the frame that reads it presses nothing.
        in.s_lastKeyCode = c.code;  // the key of the last press, which the release lets go
        game->pointerReleased(c.x, c.y);
        in.pointerPressX = c.x;
        in.pointerPressY = c.y;
        game->handlePointer();
        EXPECT_EQ(QXLib::keyStatics.keysPressedPending.exchange(0), 0) << c.code << ": nothing after the lift";
        EXPECT_EQ(QXLib::keyStatics.keysDown.load() & c.bit, 0) << c.code;
        // A tap between two frames still presses (and releases) the key.
        touch({{c.x, c.y}}, true, {{c.x, c.y}});
        EXPECT_EQ(QXLib::keyStatics.keysPressedPending.exchange(0), c.bit) << c.code << ": a tap";
    }
}

TEST_F(TouchInputTest, AHandledReleaseClearsOnlyWhatTheFrameRead) {
    state(7, 0);
    st.padShown = 0;
    touch({{400, 240}}, true, {{400, 240}});
    EXPECT_EQ(in.pointerPressX.load(), -1000);
    EXPECT_EQ(in.pointerReleaseX.load(), -1000);
    EXPECT_EQ(in.pointerReleased.load(), 0);
    EXPECT_EQ(in.pointerDown.load(), 0) << "gameplay also lifts the pointer";
    EXPECT_EQ(in.currentKeyCode.load(), GameInput::kNoKeyCode) << "the touch's key was released";
    // The interaction button's release, read and cleared by the frame.
    st.padShown = 1;
    touch({{760, 150}}, true, {{760, 150}});
    EXPECT_EQ(in.pointerPressX.load(), -1000);
    EXPECT_EQ(in.pointerReleaseX.load(), -1000);
    EXPECT_EQ(in.pointerReleased.load(), 0);
}

}  // namespace
