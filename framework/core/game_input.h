// The game-level key and pointer state that the framework keeps for the game (statics of Game),
// and the pointer events of the game's canvas.
#pragma once

#include <cstdint>

#include "runtime/core/atomic.h"
#include "runtime/core/object.h"

class IntArray;
class ObjectArray;
class javax_microedition_lcdui_Displayable;

class GameInput {
public:
    using Canvas = javax_microedition_lcdui_Displayable;

    static constexpr int32_t kStateGameplay = 7;
    static constexpr int32_t kStatePromotion = 19;
    static constexpr int32_t kNoKeyCode = -1000;
    static constexpr int32_t kNoPointerPosition = -1000;  // no press or release to handle
    static constexpr int32_t kNoLastKeyCode = -256;
    static constexpr int32_t kKeyQueueLength = 5;

    // The fields written by the canvas's key and pen events on the UI thread and read by the frame
    // on the game thread are atomics: each is a value of its own, so no lock orders them.
    struct Statics {
        int32_t s_keysPressed;
        int32_t s_keysHeld;
        int32_t keysRepeat;
        int32_t keysDoublePressed;
        int32_t lastPressMask;
        int64_t lastPressTime;
        mrc::Atomic<int32_t> keyLockFrames;
        mrc::Atomic<int32_t> stickyKeys;
        uint8_t keyReleasedFlag;
        mrc::Atomic<int32_t> currentKeyCode;
        mrc::Atomic<int32_t> s_lastKeyCode;
        IntArray* keyQueue;  // int[5]
        mrc::Atomic<int32_t> keyQueueCount;
        mrc::Atomic<uint8_t> keyQueueEnabled;

        mrc::Atomic<int32_t> pointerPressX, pointerPressY;
        mrc::Atomic<int32_t> pointerReleaseX, pointerReleaseY;
        mrc::Atomic<uint8_t> pointerDown;
        mrc::Atomic<uint8_t> pointerDragged;
        mrc::Atomic<uint8_t> pointerReleased;
        mrc::Atomic<int64_t> pointerDownTime;
        mrc::Atomic<uint8_t> pointerForgotten;  // set by forgetPointer until the next press
        int32_t softKeyBarHeight;
        int32_t touchGridTop;
        int32_t touchCellWidth, touchCellHeight;
        ObjectArray* touchGridCodes;  // int[3][3], [row][column]

        MRC_REF_FIELDS(&Statics::keyQueue, &Statics::touchGridCodes);
    };
    static Statics inputStatics;

    // The start values (the Game class's static initialiser sets these among its own).
    static void initInputStatics();

    // The game state and the promotion screen's pen handling belong to the game; without a hook the
    // state is GameOverlay's s_gameState, and the promotion screen's handlers do nothing.
    struct Hooks {
        int32_t (*gameState)() = nullptr;
        void (*promotionHighlight)(int32_t x, int32_t y) = nullptr;  // IGP::pointerDragged
        void (*promotionActivate)(int32_t x, int32_t y) = nullptr;   // IGP::pointerPressed
        void (*promotionDrag)(int32_t x, int32_t y) = nullptr;       // IGP::pointerReleased
    };
    static Hooks inputHooks;
    static int32_t gameState();

    // The canvas's pointer events (UI thread).
    static void onPointerPressed(int32_t x, int32_t y);
    static void onPointerReleased(Canvas* canvas, int32_t x, int32_t y);
    static void onPointerDragged(Canvas* canvas, int32_t x, int32_t y);
    // A resume forgets the pen (UI thread, before the resume's frame): a press made before it, or
    // while the game stood aside, whose release the shell may have swallowed, would otherwise stay
    // held into the resumed game. Until the next press, drags and a release (the forgotten
    // press's) are dropped.
    static void forgetPointer();
};

// The key and pointer state, as the key handlers and the player's moves read it.
inline GameInput::Statics& keys() { return GameInput::inputStatics; }
