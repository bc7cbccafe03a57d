/*
 * Sets the start values of the shared key and pointer state and turns the canvas's pointer events
 * into that state for the game thread to read. A press stores its position and time and clears the
 * forgotten mark, a drag raises the dragged flag, and a release stores its position and raises
 * pointerReleased. forgetPointer wipes the pointer state and makes the handlers drop drags and one
 * release until the next press. In the promotion state each event also goes to its hook when one
 * is set.
 */
#include "framework/core/game_input.h"

#include "framework/core/game_overlay.h"
#include "host/core/clock.h"
#include "platform/lcdui/displayable.h"
#include "runtime/core/application.h"
#include "runtime/core/arrays.h"
#include "runtime/core/object_manager.h"

GameInput::Statics GameInput::inputStatics;
GameInput::Hooks GameInput::inputHooks;

void GameInput::initInputStatics() {
    Statics& s = inputStatics;
    s.keyReleasedFlag = 1;
    s.currentKeyCode = kNoKeyCode;
    s.s_lastKeyCode = kNoLastKeyCode;
    // No touch yet: a position of 0 would be a press at the screen's corner.
    s.pointerPressX = s.pointerPressY = kNoPointerPosition;
    s.pointerReleaseX = s.pointerReleaseY = kNoPointerPosition;
    s.pointerDownTime = host::tickCount64();
    s.softKeyBarHeight = 60;
    s.touchGridTop = 268;
    s.touchCellWidth = 70;
    s.touchCellHeight = 70;
    mrc::ObjectManager* om = mrc::ApplicationImpl::getApplication()->objectManager;
    s.keyQueue = om->newIntArray(kKeyQueueLength);
    // A 3 x 3 grid of key characters where row r, column c holds '1' + 3r + c, so row 2, column 0
    // gives '7'. A failed allocation returns at once and leaves the later rows unset.
    s.touchGridCodes = om->newObjectArray(mrc::kClass_IntArray, 3);
    if (s.touchGridCodes == nullptr) return;
    for (int32_t r = 0; r < 3; ++r) {
        IntArray* row = om->newIntArray(3);
        if (row == nullptr) return;
        for (int32_t c = 0; c < 3; ++c) row->elements()[c] = '1' + r * 3 + c;
        s.touchGridCodes->elements()[r] = row;
    }
}

int32_t GameInput::gameState() {
    // A set hook wins over the state stored in GameOverlay.
    return inputHooks.gameState != nullptr ? inputHooks.gameState() : GameOverlay::overlayStatics.s_gameState;
}

void GameInput::onPointerPressed(int32_t x, int32_t y) {
    Statics& s = inputStatics;
    s.pointerForgotten = 0;
    s.pointerDown = 1;
    s.pointerPressX = x;
    s.pointerPressY = y;
    s.pointerDownTime = host::tickCount64();
    if (gameState() == kStatePromotion && inputHooks.promotionHighlight != nullptr) inputHooks.promotionHighlight(x, y);
}

void GameInput::onPointerReleased(Canvas* canvas, int32_t x, int32_t y) {
    Statics& s = inputStatics;
    // exchange reads and clears the mark in one step, so only the first release after
    // forgetPointer is dropped.
    if (s.pointerForgotten.exchange(0) != 0) return;
    // In gameplay the down and dragged flags stay set after a release. In every other state this
    // release clears them.
    if (gameState() != kStateGameplay) {
        s.pointerDown = 0;
        s.pointerDragged = 0;
    }
    // The position before the flag: a frame that sees the release pending reads where it was.
    s.pointerReleaseX = x;
    s.pointerReleaseY = y;
    s.pointerReleased = 1;
    if (gameState() == kStatePromotion && inputHooks.promotionActivate != nullptr) inputHooks.promotionActivate(x, y);
    // The canvas hears the release as a key release of the last key code, and that code is then
    // reset.
    if (canvas != nullptr) canvas->keyReleased(s.s_lastKeyCode);
    s.s_lastKeyCode = kNoLastKeyCode;
}

void GameInput::onPointerDragged(Canvas* canvas, int32_t x, int32_t y) {
    if (inputStatics.pointerForgotten != 0) return;
    inputStatics.pointerDragged = 1;
    // Each drag reaches the canvas as a press at the new position.
    if (canvas != nullptr) canvas->pointerPressed(x, y);
    if (gameState() == kStatePromotion && inputHooks.promotionDrag != nullptr) inputHooks.promotionDrag(x, y);
}

void GameInput::forgetPointer() {
    Statics& s = inputStatics;
    s.pointerForgotten = 1;
    s.pointerDown = 0;
    s.pointerDragged = 0;
    s.pointerReleased = 0;
    s.pointerPressX = s.pointerPressY = kNoPointerPosition;
    s.pointerReleaseX = s.pointerReleaseY = kNoPointerPosition;
}
