// The game canvas without a shell: its constructor's property digits, palette flag, promotion set-up
// and sound manager; its key events; its pause and resume notifications; its frames; and its
// registration as the class the MIDlet creates. Frames run in a state of no screen whose update
// records them.
#include <gtest/gtest.h>

#include <vector>

#include "framework/core/game_hooks.h"
#include "framework/core/game_timers.h"
#include "framework/core/ketra_krvd.h"
#include "framework/sound/sound_manager.h"
#include "game/flow/flow_statics.h"
#include "game/flow/game.h"
#include "game/flow/game_statics.h"
#include "host/core/clock.h"
#include "platform/lcdui/displayable.h"
#include "runtime/lang/throwable.h"
#include "runtime/util/hashtable.h"
#include "tests/framework/framework_fixture.h"

namespace {

using namespace mrc;
using Ints = std::vector<int32_t>;

// Records the promotion hooks' calls and arguments.
struct PromoCalls {
    int showMessage = 0, park = 0, unpark = 0;
    Object* midlet = nullptr;
    Game* canvas = nullptr;
    int32_t width = 0, height = 0;
    // Starts as a non-null sentinel, so the constructor's test can see the hook really passed a
    // null message.
    Object* message = reinterpret_cast<Object*>(1);
};
// The hooks are capture-free lambdas, so what they record lives in globals that SetUp resets.
PromoCalls g_promo;
// A state number with no screen of its own; SetUp gives it an update that only records each frame.
constexpr int32_t kProbeState = 9;
std::vector<Game*> g_frames;
javax_microedition_lcdui_Graphics* g_frameGraphics = nullptr;

class GameCanvasTest : public test::FrameworkTest {
protected:
    // Game statics and framework classes are registered before the base SetUp. The game classes
    // come after, because the base SetUp empties the hooks. The game initialiser then runs and the
    // input hooks are cleared.
    void SetUp() override {
        registerGameStatics();
        registerFrameworkClasses();
        FrameworkTest::SetUp();
        registerGameClasses();  // the fixture emptied the hooks
        GameStatics::clinit();
        GameInput::inputHooks = GameInput::Hooks{};
        g_promo = PromoCalls{};
        g_frames.clear();
        Game::promoHooks.showMessage = [](javax_microedition_midlet_MIDlet* m, Game* c, int32_t w, int32_t h,
                                          Object* message) {
            // Rebuilds the record with one more showMessage call, keeping the park and unpark
            // counts.
            g_promo = {g_promo.showMessage + 1, g_promo.park, g_promo.unpark, m, c, w, h, message};
        };
        Game::promoHooks.park = [] { ++g_promo.park; };
        Game::promoHooks.unpark = [] { ++g_promo.unpark; };
        // A state of no screen, whose update records the frame.
        GameOverlay::overlayStatics.s_gameState = kProbeState;
        Game::stateUpdates[kProbeState] = [](Game* game) {
            g_frames.push_back(game);
            // Keeps the Graphics the frame was run with, so the paint test can check it is the one
            // passed to paint().
            g_frameGraphics = QXLib::canvasStatics.currentGraphics;
        };
    }
    // Restores the hooks and the probe state's update before the base teardown, so no later test
    // runs these lambdas.
    void TearDown() override {
        Game::promoHooks = Game::PromoHooks{};
        Game::stateUpdates[kProbeState] = nullptr;
        FrameworkTest::TearDown();
    }

    // No frame, timer or pacing reads the real tick count.
    host::ManualClock clock{50000};

    // A MIDlet with these application properties ("key: value" lines).
    KetraKRVD* midletWith(const char* jad) {
        // The property table is a Hashtable of initial capacity 11, filled from the "key: value"
        // lines.
        KetraKRVD* m = newObject<KetraKRVD>();
        m->properties = java_util_Hashtable::newInstance(11);
        m->loadJadProperties(string(jad));
        return m;
    }
    // A constructed game canvas, as KetraKRVD::startApp makes it.
    Game* newGame(const char* jad = "") {
        // Created through the class factory as startApp would. It must be a QXLib so the canvas
        // statics apply, and initGame then runs with a fresh MIDlet and Display.
        Object* created = NewInstanceFactory::newInstance(kClass_Game);
        EXPECT_TRUE(Object::instanceOf(created, kClass_QXLib));
        auto* game = static_cast<Game*>(created);
        gameHooks().initGame(game, midletWith(jad), newObject<javax_microedition_lcdui_Display>());
        return game;
    }
    // The three digits the constructor stores from the version property.
    static Ints digits() { return intsOf(GameStatics::flowStatics.propertyDigits, 3); }

    GameInput::Statics& in = GameInput::inputStatics;
};

// Digits are read at string positions 0, 2 and 4. "1,2,3" gives 1, 2, 3; "7,8" leaves the third 0;
// "1,2,3,4,5" keeps only the first three.
TEST_F(GameCanvasTest, ConstructorReadsOneDigitEveryOtherCharacterOfTheProperty) {
    const struct {
        const char* jad;
        Ints digits;
    } cases[] = {
        {"MIDlet-Version: 1,2,3\n", {1, 2, 3}},
        {"MIDlet-Version: 1.0.1\n", {1, 0, 1}},
        {"MIDlet-Version: 4\n", {4, 0, 0}},
        {"MIDlet-Version: 7,8\n", {7, 8, 0}},
        {"MIDlet-Version: 1,2,3,4,5\n", {1, 2, 3}},
        {"", {32, 31, 21}},  // "PROPERTY VALUE EMPTY"
    };
    for (const auto& c : cases) {
        // A fresh zeroed array per case, so digits a short property leaves unset read 0 rather
        // than the previous case's.
        GameStatics::flowStatics.propertyDigits = om()->newIntArray(3);
        newGame(c.jad);
        EXPECT_EQ(digits(), c.digits) << c.jad;
    }
}

// The constructor makes the canvas the current Displayable, leaves the loop stopped with inFrame
// still set, and shows the promotion message once at 800 x 480 with a null message. It also builds
// the WM_JSound sound manager through its constructor.
TEST_F(GameCanvasTest, ConstructorSetsUpTheCanvasPromotionAndSoundManager) {
    Game* game = newGame();
    EXPECT_EQ(GameStatics::flowStatics.instance, game);
    EXPECT_EQ(app()->current, game) << "the canvas is the current Displayable";
    EXPECT_EQ(QXLib::canvasStatics.runState.load(), QXLib::kStopped) << "the loop is not started yet";
    EXPECT_TRUE(QXLib::canvasStatics.inFrame.load()) << "no frame before the game thread begins";
    EXPECT_EQ(QXLib::canvasStatics.midlet, g_promo.midlet);
    EXPECT_EQ(g_promo.showMessage, 1);
    EXPECT_EQ(g_promo.canvas, game);
    EXPECT_EQ(g_promo.width, 800);
    EXPECT_EQ(g_promo.height, 480);
    EXPECT_EQ(g_promo.message, nullptr);
    auto* sound = GameStatics::flowStatics.sound;
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->m_classId, kClass_WM_JSound);
    EXPECT_NE(sound->sounds, nullptr) << "through its constructor";
}

// The flag is true only for "true" after trimming spaces and the line ending; case matters.
TEST_F(GameCanvasTest, AlternativePaletteFlagIsTheTrimmedPropertyEqualToTrue) {
    const struct {
        const char* jad;
        bool flag;
    } cases[] = {{"Alt-Palette: true\n", true},
                 {"Alt-Palette:   true  \r\n", true},
                 {"Alt-Palette: TRUE\n", false},
                 {"Alt-Palette: yes\n", false},
                 {"", false}};
    for (const auto& c : cases) {
        // Each case starts from the opposite value, so either outcome shows the constructor
        // assigned it.
        GameOverlay::overlayStatics.altPaletteFlag = !c.flag;
        newGame(c.jad);
        EXPECT_EQ(GameOverlay::overlayStatics.altPaletteFlag, c.flag) << c.jad;
    }
}

// Key -7 maps to the sticky bit 0x80000, which is 1 << 19 in keysDown. Its release clears the bit,
// sets the current key to -1000 and queues the bit once.
TEST_F(GameCanvasTest, KeyEventsAreRecordedUnlessLockedAndNoteTheGamesKeyState) {
    Game* game = newGame();
    in.keyQueueEnabled = 1;
    game->keyPressed(-7);
    EXPECT_EQ(in.s_lastKeyCode, -7);
    EXPECT_EQ(in.currentKeyCode, -7);
    EXPECT_EQ(in.stickyKeys, 0x80000);
    EXPECT_EQ(QXLib::keyStatics.keysDown.load(), 1 << 19);
    game->keyReleased(-7);
    EXPECT_EQ(in.stickyKeys, 0);
    EXPECT_EQ(in.currentKeyCode, -1000);
    EXPECT_EQ(QXLib::keyStatics.keysDown.load(), 0);
    EXPECT_EQ(in.keyQueueCount, 1);
    EXPECT_EQ(in.keyQueue->elements()[0], 0x80000);

    game->keyReleased(-1000);  // the "no key" code is not an event
    EXPECT_EQ(in.keyQueueCount, 1);

    // While keyLockFrames is non-zero, presses and releases leave no trace in the last key, the
    // pending masks or the queue.
    in.keyLockFrames = 2;
    QXLib::clearKeys();
    game->keyPressed('5');
    game->keyReleased('5');
    EXPECT_EQ(in.s_lastKeyCode, -7) << "ignored while locked";
    EXPECT_EQ(QXLib::keyStatics.keysPressedPending.load(), 0);
    EXPECT_EQ(QXLib::keyStatics.keysReleasedPending.load(), 0);
    EXPECT_EQ(in.keyQueueCount, 1);

    // Unlocked but with the queue off, '5' is recorded as bit 5 of the pending presses and is not
    // queued.
    in.keyLockFrames = 0;
    in.keyQueueEnabled = 0;
    game->keyPressed('5');
    game->keyReleased('5');
    EXPECT_EQ(in.s_lastKeyCode, '5');
    EXPECT_EQ(QXLib::keyStatics.keysPressedPending.load(), 1 << 5);
    EXPECT_EQ(in.keyQueueCount, 1) << "nothing queued while the queue is off";
}

// The pending masks are cleared after the key press, so the pending release seen at the end can
// only come from the pen release. That release also resets the last key code to -256.
TEST_F(GameCanvasTest, PenEventsReachTheGamesPointerStateAndReleaseTheLastKey) {
    Game* game = newGame();
    game->keyPressed('5');
    QXLib::clearKeys();
    game->pointerPressed(10, 20);
    EXPECT_EQ(in.pointerDown, 1);
    EXPECT_EQ(in.pointerPressX, 10);
    EXPECT_EQ(in.pointerPressY, 20);
    game->pointerDragged(30, 40);
    EXPECT_EQ(in.pointerDragged, 1);
    EXPECT_EQ(in.pointerPressX, 30) << "a drag presses again";
    game->pointerReleased(50, 60);
    EXPECT_EQ(in.pointerDown, 0) << "outside gameplay";
    EXPECT_EQ(in.pointerReleased, 1);
    EXPECT_EQ(in.pointerReleaseX, 50);
    EXPECT_EQ(in.pointerReleaseY, 60);
    EXPECT_EQ(QXLib::keyStatics.keysReleasedPending.load(), 1 << 5) << "the key of the last press, released";
    EXPECT_EQ(in.s_lastKeyCode, -256);
}

// In state 19 the promotion screen is parked and later unparked; in state 7 it is not. A timer
// allocated and run for 100 ms must read as paused after hideNotify.
TEST_F(GameCanvasTest, HideNotifyPausesTimersAndGameAndParksThePromotionScreenOnlyInItsState) {
    const struct {
        int32_t state;
        int parks;
    } cases[] = {{7, 0}, {19, 1}};
    for (const auto& c : cases) {
        // The clock restarts per case, so the expected frame start 50600 is 50000 + 100 + 500.
        clock.set(50000);
        Game* game = newGame();
        GameOverlay::overlayStatics.s_gameState = c.state;
        g_promo.park = g_promo.unpark = 0;
        GameTimers::resetTimers();
        GameTimers::updateGameTime();
        int32_t timer = GameTimers::timerAlloc();
        ASSERT_GE(timer, 0);
        clock.advance(100);
        GameTimers::updateGameTime();
        GameStatics::flowStatics.pendingResume = 0;
        game->keyPressed('5');

        game->hideNotify();
        EXPECT_EQ(GameStatics::flowStatics.pendingResume, 1);
        EXPECT_TRUE(QXLib::canvasStatics.paused.load());
        EXPECT_TRUE(GameTimers::isTimerBelowMinusTwo(timer)) << "timers paused";
        EXPECT_EQ(g_promo.park, c.parks) << c.state;

        clock.advance(500);
        game->showNotify();
        EXPECT_FALSE(QXLib::canvasStatics.paused.load());
        EXPECT_EQ(game->frameStartTime.load(), 50600) << "the pacing clock restarts";
        EXPECT_EQ(QXLib::keyStatics.keysDown.load(), 0) << "keys cleared";
        EXPECT_EQ(g_promo.unpark, c.parks);
    }
}

// No pen survives a pause: a press held into it or made during it is gone at the resume, and the
// drags and the release that still come of it are dropped; the next press counts again.
TEST_F(GameCanvasTest, ShowNotifyForgetsThePenPressedBeforeIt) {
    // Runs once with the press made before the pause and once with it made during the pause.
    for (bool pressedWhileHidden : {false, true}) {
        SCOPED_TRACE(pressedWhileHidden);
        Game* game = newGame();
        if (!pressedWhileHidden) game->pointerPressed(400, 240);
        game->hideNotify();
        if (pressedWhileHidden) game->pointerPressed(400, 240);
        game->showNotify();
        EXPECT_EQ(in.pointerDown, 0);
        EXPECT_EQ(in.pointerPressX, GameInput::kNoPointerPosition);
        EXPECT_EQ(in.pointerPressY, GameInput::kNoPointerPosition);
        game->pointerDragged(400, 250);
        game->pointerReleased(400, 250);
        EXPECT_EQ(in.pointerPressX, GameInput::kNoPointerPosition) << "its drag dropped";
        EXPECT_EQ(in.pointerDragged, 0);
        EXPECT_EQ(in.pointerReleased, 0) << "its release dropped";
        EXPECT_EQ(in.pointerReleaseX, GameInput::kNoPointerPosition);

        game->pointerPressed(10, 20);
        game->pointerDragged(30, 40);
        game->pointerReleased(50, 60);
        EXPECT_EQ(in.pointerPressX, 30);
        EXPECT_EQ(in.pointerReleased, 1);
        EXPECT_EQ(in.pointerReleaseX, 50);
        // Input statics persist across newGame, so the flags this iteration set are cleared before
        // the next.
        in.pointerReleased = 0;
        in.pointerDragged = 0;
    }
}

// The constructor leaves inFrame set, so the first paint runs no frame. Once it is cleared, paint
// runs the state's update once with the given Graphics and leaves inFrame clear. While paused, no
// frame runs.
TEST_F(GameCanvasTest, PaintRunsTheFrameHookOnceTheLoopHasBegun) {
    Game* game = newGame();
    auto* image = javax_microedition_lcdui_Image::createBlankImage(8, 8);
    javax_microedition_lcdui_Graphics* g = image->getGraphics();
    game->paint(g);
    EXPECT_TRUE(g_frames.empty()) << "held back until the game thread begins";
    QXLib::canvasStatics.inFrame = false;
    game->paint(g);
    ASSERT_EQ(g_frames.size(), 1u);
    EXPECT_EQ(g_frames[0], game);
    EXPECT_EQ(g_frameGraphics, g);
    EXPECT_FALSE(QXLib::canvasStatics.inFrame.load());
    QXLib::canvasStatics.paused = true;
    game->paint(g);
    EXPECT_EQ(g_frames.size(), 1u) << "none while paused";
}

// A NullPointerException raised by the update is caught by paint. No pending exception is left,
// the loop state becomes stopped and inFrame is clear.
TEST_F(GameCanvasTest, AnExceptionOfTheFrameHookEndsTheLoopAndIsCaught) {
    Game* game = newGame();
    Game::stateUpdates[kProbeState] = [](Game*) { mrc::raise(kClass_java_lang_NullPointerException); };
    QXLib::canvasStatics.runState = QXLib::kRunning;
    QXLib::canvasStatics.inFrame = false;
    game->paint(javax_microedition_lcdui_Image::createBlankImage(8, 8)->getGraphics());
    EXPECT_EQ(app()->getPendingException(), nullptr);
    EXPECT_EQ(QXLib::canvasStatics.runState.load(), QXLib::kStopped);
    EXPECT_FALSE(QXLib::canvasStatics.inFrame.load());
}

// With no update for the current state, paint leaves every pixel as it was.
TEST_F(GameCanvasTest, AStateWithoutScreenDrawsNothing) {
    Game::stateUpdates[kProbeState] = nullptr;
    Game* game = newGame();
    QXLib::canvasStatics.inFrame = false;
    auto* image = javax_microedition_lcdui_Image::createBlankImage(8, 8);
    std::vector<uint16_t> before = pixelsOf(image);
    game->paint(image->getGraphics());
    EXPECT_EQ(pixelsOf(image), before);
}

}  // namespace
