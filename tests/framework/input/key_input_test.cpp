/*
 * Tests how key codes become game keys and bit masks, and how events from keyPressed and
 * keyReleased reach the per-frame state in GameInput::inputStatics only when frame() or
 * snapshotKeys() runs. Behaviour that depends on time, such as double presses, taps and long
 * holds, runs on a manual clock, so the only time that passes is what a test advances. Each case
 * clears input with resetKeys, and s_state is set to 7 where gameplay-only behaviour is checked.
 * Pointer tests either write the pointer fields directly or go through the GameInput handlers,
 * then read back the key codes that a RecordingCanvas received.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "tests/framework/input/spine_fixture.h"

namespace {

using mrc::test::SpineTest;

class KeyInput : public SpineTest {
protected:
    // This is a reference to the shared input state, which the assertions read after each frame().
    GameInput::Statics& g = GameInput::inputStatics;
};

TEST_F(KeyInput, KeyCodesMapToTheirGameKeys) {
    const struct {
        int32_t code, gameKey;
    } cases[] = {{'2', 1}, {-1, 1}, {'8', 2}, {-2, 2}, {'4', 3},  {-3, 3},  {'6', 4},  {-4, 4},  {'5', 5},
                 {-5, 5},  {'0', 6}, {'1', 7}, {'3', 9}, {'7', 13}, {'9', 15}, {'*', 16}, {'#', 17}, {-6, 18},
                 {-7, 19}, {-20, 0}, {0, 0},   {-256, 0}};
    for (const auto& c : cases) EXPECT_EQ(QXLib::getGameKey(c.code), c.gameKey) << c.code;
}

TEST_F(KeyInput, SoftKeysSwapWhenRightComesFirstAndAbsoluteCodesFoldNegatives) {
    // When the right soft key comes first, the two soft keys swap game keys 18 and 19. The table
    // is rebuilt after the switch changes.
    QXLibConfig::statics.SOFT_KEYS_LEFT_FIRST = 0;
    QXLib::initKeyTable();
    EXPECT_EQ(QXLib::getGameKey(-6), 19);
    EXPECT_EQ(QXLib::getGameKey(-7), 18);
    // No rebuild is needed for this switch. -50 folds to 50, which is '2' and so game key 1.
    QXLibConfig::statics.KEY_CODES_ABSOLUTE = 1;
    EXPECT_EQ(QXLib::getGameKey(-50), 1);  // as '2'
}

TEST_F(KeyInput, PressAndReleaseBetweenFramesShowBothButNotHeld) {
    QXLib::keyPressed(nullptr, -5);
    QXLib::keyReleased(-5);
    frame();
    EXPECT_TRUE(QXLib::wasKeyPressed(5));
    EXPECT_TRUE(QXLib::wasKeyReleased(5));
    EXPECT_FALSE(QXLib::isKeyHeld(5));
    // firstPressedKey and firstReleasedKey give 5 in the frame that saw the events, and -1 once a
    // frame passes with no new event.
    EXPECT_EQ(QXLib::firstPressedKey(), 5);
    EXPECT_EQ(QXLib::firstReleasedKey(), 5);
    frame();
    EXPECT_EQ(QXLib::firstPressedKey(), -1);
    EXPECT_EQ(QXLib::firstReleasedKey(), -1);
}

TEST_F(KeyInput, HeldKeyStaysHeldAcrossFramesUntilReleased) {
    QXLib::keyPressed(nullptr, '2');
    frame();
    // s_keysPressed holds the bit 1 << game key only in the frame where the press arrives.
    // s_keysHeld keeps that bit until a frame after the release.
    EXPECT_EQ(g.s_keysPressed, 1 << 1);
    EXPECT_EQ(g.s_keysHeld, 1 << 1);
    frame();
    EXPECT_EQ(g.s_keysPressed, 0);
    EXPECT_EQ(g.s_keysHeld, 1 << 1);
    QXLib::keyReleased('2');
    frame();
    EXPECT_EQ(g.s_keysHeld, 0);
}

TEST_F(KeyInput, UnknownCodeSetsBitZeroWhichNoQueryReports) {
    QXLib::keyPressed(nullptr, -20);
    frame();
    // Code -20 maps to game key 0. Neither mask shows it, and firstPressedKey reports 0 rather
    // than -1.
    EXPECT_EQ(g.s_keysPressed, 0);
    EXPECT_EQ(g.s_keysHeld, 0);
    EXPECT_EQ(QXLib::firstPressedKey(), 0);
}

TEST_F(KeyInput, DoublePressInGameplayOnlyBetween300And500Ms) {
    const struct {
        int32_t code, gameKey;
        uint32_t gapMs;
        int32_t state;
        bool doubled;
    } cases[] = {{'5', 5, 200, 7, false}, {'5', 5, 400, 7, true}, {'5', 5, 600, 7, false}, {'5', 5, 400, 0, false},
                 {-4, 4, 200, 7, false},  {-4, 4, 400, 7, true},  {-4, 4, 600, 7, false},  {-4, 4, 400, 0, false}};
    for (const auto& c : cases) {
        // Each case gets its own clock, so no time carries over from the case before.
        host::ManualClock clock(100000);
        QXLib::resetKeys(0);
        s_state = c.state;
        QXLib::keyPressed(nullptr, c.code);
        QXLib::keyReleased(c.code);
        frame();
        // The first press alone is never a double press.
        EXPECT_EQ(g.keysDoublePressed, 0);
        // An empty frame separates the two presses, so the second press arrives as a new event.
        frame();
        clock.advance(c.gapMs);
        QXLib::keyPressed(nullptr, c.code);
        frame();
        EXPECT_EQ(g.keysDoublePressed, c.doubled ? 1 << c.gameKey : 0)
            << "key " << c.code << ", " << c.gapMs << " ms in state " << c.state;
        // The key is released so that it is not held into the next case.
        QXLib::keyReleased(c.code);
    }
}

// In gameplay a direction held for a second stays held in every frame until its release: the
// player walks and then runs on it. A double press before the hold shows in its first frame only.
TEST_F(KeyInput, KeyHeldInGameplayStaysHeldUntilReleased) {
    const struct {
        int32_t code, gameKey;
        bool tappedBefore;
    } cases[] = {{-4, 4, false}, {-4, 4, true}, {'2', 1, false}, {-5, 5, false}};
    for (const auto& c : cases) {
        host::ManualClock clock(100000);
        QXLib::resetKeys(0);
        s_state = 7;
        if (c.tappedBefore) {
            QXLib::keyPressed(nullptr, c.code);
            QXLib::keyReleased(c.code);
            frame();
            clock.advance(400);
        }
        QXLib::keyPressed(nullptr, c.code);
        // This runs 30 frames 33 ms apart, about a second of holding.
        for (int32_t f = 0; f < 30; ++f) {
            frame();
            // The pressed bit appears in the hold's first frame only. So does the double-press
            // bit, and that one only after a tap 400 ms earlier.
            const int32_t first = f == 0 ? 1 << c.gameKey : 0;
            EXPECT_EQ(g.s_keysHeld, 1 << c.gameKey) << "key " << c.code << ", frame " << f;
            EXPECT_EQ(g.s_keysPressed, first) << "key " << c.code << ", frame " << f;
            EXPECT_EQ(g.keysDoublePressed, c.tappedBefore ? first : 0) << "key " << c.code << ", frame " << f;
            clock.advance(33);
        }
        QXLib::keyReleased(c.code);
        frame();
        EXPECT_EQ(g.s_keysHeld, 0) << "key " << c.code;
        EXPECT_EQ(QXLib::firstReleasedKey(), c.gameKey) << "key " << c.code;
    }
}

TEST_F(KeyInput, KeyLockCountsDownAndReleaseSetsTheFlag) {
    // resetKeys(2) locks input for two frames. Each frame counts keyLockFrames down by one.
    QXLib::resetKeys(2);
    g.keyReleasedFlag = 0;
    frame();
    EXPECT_EQ(g.keyLockFrames, 1);
    EXPECT_FALSE(QXLib::wasKeyPressedWithin(1 << 5, 1000));
    QXLib::keyPressed(nullptr, -5);
    frame();
    EXPECT_EQ(g.keyLockFrames, 0);
    EXPECT_EQ(g.keyReleasedFlag, 0);
    QXLib::keyReleased(-5);
    frame();
    // keyReleasedFlag is set by the frame that sees the release, not by the one that saw the
    // press.
    EXPECT_EQ(g.keyReleasedFlag, 1);
    // After the release, the press counts as within 1000 ms for its own mask 1 << 5 only.
    EXPECT_TRUE(QXLib::wasKeyPressedWithin(1 << 5, 1000));
    EXPECT_FALSE(QXLib::wasKeyPressedWithin(1 << 1, 1000));
}

// A key pressed, held for a real press's length and let go counts as a tap of that key however
// long no key was down before it: a keyboard player waits between presses, and each must count.
TEST_F(KeyInput, APressAfterAQuietSpellIsTheLastPressAndItsReleaseATap) {
    const struct {
        int32_t code;
        uint32_t quietMs, heldMs;
        bool tap;
    } cases[] = {{-5, 100, 100, true}, {-5, 600, 100, true}, {'5', 5000, 100, true},
                 {-5, 5000, 300, true}, {-5, 5000, 600, false}};
    for (const auto& c : cases) {
        host::ManualClock clock(100000);
        QXLib::resetKeys(0);
        s_state = 7;
        // Each case starts with a tap of -4, so the quiet spell follows a real earlier press.
        QXLib::keyPressed(nullptr, -4);  // an earlier press of another key
        QXLib::keyReleased(-4);
        frame();
        clock.advance(c.quietMs);
        frame();
        QXLib::keyPressed(nullptr, c.code);
        frame();
        // After the press frame, both masks hold bit 5 whatever the quiet spell before was,
        // whether the press came from '5' or from -5.
        EXPECT_EQ(g.lastPressMask, 1 << 5) << c.code << " after " << c.quietMs << " ms";
        EXPECT_EQ(g.keysRepeat, 1 << 5) << c.code << " after " << c.quietMs << " ms";
        clock.advance(c.heldMs);
        frame();
        QXLib::keyReleased(c.code);
        frame();
        // Held for 100 or 300 ms, the press counts within 500 ms; held for 600 ms, it does not.
        EXPECT_EQ(QXLib::wasKeyPressedWithin(1 << 5, 500), c.tap) << c.code << " held " << c.heldMs << " ms";
    }
}

TEST_F(KeyInput, KeyCodeMasks) {
    const struct {
        int32_t code, mask;
    } cases[] = {{-7, 0x80000}, {-6, 0x40000}, {-5, 32},  {-4, 16},   {-3, 8},     {-2, 4},   {-1, 2},
                 {'#', 0x20000}, {'*', 0x10000}, {'0', 64}, {'9', 32768}, {'5', 2048}, {-8, 0}, {'A', 0}};
    for (const auto& c : cases) EXPECT_EQ(QXLib::keyCodeToMask(c.code), c.mask) << c.code;
}

TEST_F(KeyInput, QueueHoldsFiveAndDropsTheSixth) {
    // Six pushes go into five slots: 1 to 5 are kept and 6 is dropped.
    for (int32_t i = 1; i <= 6; ++i) QXLib::pushKeyQueue(i);
    EXPECT_EQ(g.keyQueueCount, 5);
    for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(g.keyQueue->elements()[i], i + 1);
    // Resetting the count alone makes the next push write slot 0.
    g.keyQueueCount = 0;
    QXLib::pushKeyQueue(7);
    EXPECT_EQ(g.keyQueue->elements()[0], 7);
}

TEST_F(KeyInput, SingleKeyModeReleasesTheHeldKeyFirst) {
    QXLibConfig::statics.SINGLE_KEY_MODE = 1;
    auto* canvas = mrc::newObject<RecordingCanvas>();
    QXLib::keyPressed(canvas, '2');
    // A second press of the already held '2' releases nothing.
    QXLib::keyPressed(canvas, '2');
    // Pressing '8' while '2' is held first sends a release of '2' back through the canvas.
    QXLib::keyPressed(canvas, '8');
    EXPECT_EQ(canvas->released, (std::vector<int32_t>{'2'}));
    QXLib::keyReleased('8');
    // After '8' is released no key is held, so '4' triggers no release, and released still holds
    // only '2'.
    QXLib::keyPressed(canvas, '4');
    EXPECT_EQ(canvas->released.size(), 1u);
}

TEST_F(KeyInput, CountModeCountsFramesAndSoftKeysReadPressedThenReleased) {
    QXLibConfig::statics.KEYS_AS_HELD_COUNTS = 1;
    // The count arrays are allocated after the switch is set, and count mode needs them.
    QXLib::allocKeyCounts();
    QXLib::keyPressed(nullptr, '5');
    QXLib::keyPressed(nullptr, -6);
    // Here snapshotKeys is called instead of frame(). Each snapshot turns the counts into pressed,
    // held and released states.
    QXLib::snapshotKeys();
    EXPECT_TRUE(QXLib::wasKeyPressed(5));
    EXPECT_TRUE(QXLib::wasKeyPressed(18));
    QXLib::snapshotKeys();
    EXPECT_TRUE(QXLib::isKeyHeld(5));
    EXPECT_FALSE(QXLib::wasKeyPressed(5));
    // The soft key -6 (game key 18) reads as released in the second snapshot although keyReleased
    // was never called for it, while '5' reads as held.
    EXPECT_TRUE(QXLib::wasKeyReleased(18));
    QXLib::keyReleased('5');
    QXLib::snapshotKeys();
    EXPECT_TRUE(QXLib::wasKeyReleased(5));
    QXLib::clearKeys();
    EXPECT_EQ(QXLib::firstReleasedKey(), -1);
}

// Events on the UI thread against snapshots on the game thread: every press and release of a
// round reaches some frame's snapshot.
TEST_F(KeyInput, NoEventIsLostBetweenSnapshots) {
    // The plain thread standing in for the UI thread is not one of the runtime's, so it must not
    // meet a collection that stops the world.
    if (std::getenv("MRC_GC_STRESS") != nullptr) GTEST_SKIP() << "collections at every allocation";
    const int32_t codes[] = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', '*', '#', -6, -7};
    int32_t all = 0;
    // all ORs the bit of each game key the codes reach; for example, '2' adds 1 << 1.
    for (int32_t code : codes) all |= 1 << QXLib::getGameKey(code);
    for (int round = 0; round < 200; ++round) {
        std::atomic<bool> done{false};
        std::thread ui([&] {
            for (int32_t code : codes) {
                QXLib::keyPressed(nullptr, code);
                QXLib::keyReleased(code);
            }
            done = true;
        });
        int32_t pressed = 0, released = 0;
        // done is read before each snapshot. So once the UI thread has finished, at least one more
        // snapshot runs and picks up its last events. Reading done after the snapshot could end
        // the loop before those events were seen.
        for (bool last = false; !last;) {
            last = done.load();
            QXLib::snapshotKeys();
            pressed |= QXLib::keyStatics.keysPressedSnapshot;
            released |= QXLib::keyStatics.keysReleasedSnapshot;
        }
        ui.join();
        // ASSERT stops the test at the first round that lost an event.
        ASSERT_EQ(pressed, all) << "round " << round;
        ASSERT_EQ(released, all) << "round " << round;
    }
}

TEST_F(KeyInput, TouchGridBordersAndCells) {
    const struct {
        int32_t x, y, value;
    } cases[] = {{35, 303, '1'}, {105, 303, '2'}, {175, 303, '3'}, {35, 373, '4'},  {175, 443, '9'},
                 {70, 303, -1000}, {0, 303, -1000}, {35, 268, -1000}, {35, 338, -1000}, {210, 303, -1000},
                 {35, 478, -1000}, {69, 269, '1'}};
    for (const auto& c : cases) EXPECT_EQ(QXLib::touchGridValueAt(c.x, c.y), c.value) << c.x << "," << c.y;
    // isPointInRect excludes all four edges: in the 2 by 2 rect at (0, 0), only (1, 1) is inside.
    EXPECT_TRUE(QXLib::isPointInRect(1, 1, 0, 0, 2, 2));
    EXPECT_FALSE(QXLib::isPointInRect(0, 1, 0, 0, 2, 2));
    EXPECT_FALSE(QXLib::isPointInRect(1, 2, 0, 0, 2, 2));
}

TEST_F(KeyInput, PenReleaseAsFireHonoursTheSoftKeyBand) {
    const struct {
        int32_t x, y;
        bool fullScreen, fires;
    } cases[] = {{400, 420, false, false}, {400, 420, true, true},  {400, 419, false, true}, {0, 100, true, false},
                 {800, 100, true, false},  {799, 479, true, true}, {400, 480, true, false}, {400, 0, false, false}};
    for (const auto& c : cases) {
        auto* canvas = mrc::newObject<RecordingCanvas>();
        // The release state is written directly, standing in for a real pointer release.
        g.pointerReleased = 1;
        g.pointerReleaseX = c.x;
        g.pointerReleaseY = c.y;
        QXLib::pointerReleaseAsFire(canvas, c.fullScreen);
        // A fire is a press of code -5 sent to the canvas.
        EXPECT_EQ(canvas->pressed, c.fires ? std::vector<int32_t>{-5} : std::vector<int32_t>{}) << c.x << "," << c.y;
    }
    auto* canvas = mrc::newObject<RecordingCanvas>();
    g.pointerReleased = 0;
    // With no release pending, nothing is pressed.
    QXLib::pointerReleaseAsFire(canvas, true);
    g.pointerReleaseY = 459;
    QXLib::pointerAsKey5(canvas);
    g.pointerReleaseY = 460;
    QXLib::pointerAsKey5(canvas);
    // pointerAsKey5 presses '5' for y = 459 but not for y = 460, so the canvas receives exactly
    // one '5'.
    EXPECT_EQ(canvas->pressed, std::vector<int32_t>{'5'});
}

TEST_F(KeyInput, PenReleaseWithoutKeyReleasesMinus256AsGameKeyZero) {
    auto* canvas = mrc::newObject<RecordingCanvas>();
    GameInput::onPointerPressed(10, 20);
    EXPECT_EQ(g.pointerDown, 1);
    GameInput::onPointerReleased(canvas, 30, 40);
    // A pointer release that is not a key sends -256 to the canvas. Fed back as a key release, it
    // maps to game key 0 and still sets keyReleasedFlag.
    EXPECT_EQ(canvas->released, std::vector<int32_t>{-256});
    QXLib::keyReleased(canvas->released[0]);
    g.keyReleasedFlag = 0;
    frame();
    EXPECT_EQ(QXLib::firstReleasedKey(), 0);
    EXPECT_EQ(g.keyReleasedFlag, 1);
    EXPECT_EQ(g.pointerDown, 0);
    EXPECT_EQ(g.pointerReleaseX, 30);
    EXPECT_EQ(g.s_lastKeyCode, -256);
}

TEST_F(KeyInput, PenStaysDownInGameplayAndDragPressesAgain) {
    s_state = 7;
    auto* canvas = mrc::newObject<RecordingCanvas>();
    // A drag with no press before it counts as a press at the drag's point.
    GameInput::onPointerDragged(canvas, 5, 6);
    EXPECT_EQ(g.pointerDragged, 1);
    EXPECT_EQ(g.pointerDown, 1);
    EXPECT_EQ(g.pointerPressX, 5);
    GameInput::onPointerReleased(canvas, 7, 8);
    // In gameplay a release leaves pointerDown set, while pointerReleased records that the release
    // happened.
    EXPECT_EQ(g.pointerDown, 1);
    EXPECT_EQ(g.pointerReleased, 1);
}

// Before the first touch no position is set (-1000): not a press at the screen's corner, which
// a layout element there would take.
TEST_F(KeyInput, NoPenPositionBeforeTheFirstTouch) {
    // The four positions are atomics, read with load(); each must still hold kNoPointerPosition.
    for (int32_t position : {g.pointerPressX.load(), g.pointerPressY.load(), g.pointerReleaseX.load(),
                             g.pointerReleaseY.load()})
        EXPECT_EQ(position, GameInput::kNoPointerPosition);
    EXPECT_EQ(g.pointerReleased, 0);
}

}  // namespace
