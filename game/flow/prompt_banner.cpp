// The timed two-choice prompt of the event scripts and the slide of the information banner.
#include "framework/core/directions.h"
#include "framework/core/world_units.h"
#include "framework/sprite/sprite_instance.h"
#include "game/flow/game.h"
#include "game/flow/layout_statics.h"
#include "game/flow/state_statics.h"
#include "runtime/core/arrays.h"

namespace {

// Durations in ms: each opening wait, the pause after a choice and the blink period.
constexpr int32_t kOpeningMs = 500, kChosenMs = 1000, kBlinkMs = 50;
constexpr int32_t kPromptInstance = 4;
constexpr int32_t kBannerSpeed = 150 << kFixed;  // pixels per second, 14 fraction bits
constexpr int32_t kBannerHoldMs = 1000;

// s_promptPacked holds four bytes: 0 the chosen option, 1 the blink timer, 2 the phase timer, 3
// the blink flag.
int32_t byteOf(int32_t packed, int32_t i) { return (packed >> (8 * i)) & 0xFF; }
int32_t withByte(int32_t packed, int32_t i, int32_t v) {
    // A value outside 0..255, such as a -1 from a failed timer allocation, is stored as 255.
    if (v > 255 || v < 0) v = 255;
    return (packed & ~(0xFF << (8 * i))) | (v << (8 * i));
}

}  // namespace

// Steps the prompt through states 3 to 7: allocate a timer, two opening waits, the choice, then
// the blinking pause; answers true only on the frame that pause ends.
bool Game::updateTimedEffectSequence() {
    setPlayerAnimState();
    LayoutStatics& l = layouts;
    bool over = false;
    switch (l.s_promptState) {
        case 3:
            l.s_promptPacked = withByte(l.s_promptPacked, 2, timerAlloc());
            l.s_promptState = 4;
            break;
        case 4:
            if (isTimerElapsed(byteOf(l.s_promptPacked, 2), kOpeningMs)) l.s_promptState = 5;
            break;
        case 5:
            if (isTimerElapsed(byteOf(l.s_promptPacked, 2), kOpeningMs)) {
                stopTimer(byteOf(l.s_promptPacked, 2));
                l.s_promptState = 6;
            }
            break;
        case 6: {
            const int32_t keys = inputStatics.s_keysPressed;
            if ((keys & kDirVertical) != 0)
                l.s_promptPacked = withByte(l.s_promptPacked, 0, byteOf(l.s_promptPacked, 0) == 0 ? 1 : 0);
            if ((keys & kConfirmMask) != 0) {
                l.s_promptPacked = withByte(l.s_promptPacked, 1, timerAlloc());
                l.s_promptPacked = withByte(l.s_promptPacked, 2, timerAlloc());
                l.s_promptState = 7;
            }
            break;
        }
        // After the 1000 ms pause both timers are stopped and the prompt ends; before that, the
        // blink flag in byte 3 flips whenever the blink timer reports 50 ms.
        case 7:
            if (isTimerElapsed(byteOf(l.s_promptPacked, 2), kChosenMs)) {
                l.s_promptValueA = 0;
                stopTimer(byteOf(l.s_promptPacked, 1));
                stopTimer(byteOf(l.s_promptPacked, 2));
                over = true;
            } else if (isTimerElapsed(byteOf(l.s_promptPacked, 1), kBlinkMs)) {
                l.s_promptPacked = withByte(l.s_promptPacked, 3, byteOf(l.s_promptPacked, 3) ^ 1);
            }
            break;
        default: break;
    }
    auto* instance = static_cast<ASpriteInstance*>(JArray::getRef(stateStatics.hudInstances, kPromptInstance));
    if (!isNull(instance)) instance->updateAnim();
    return over;
}

void Game::updateSlidingBanner() {
    IntArray* b = layouts.s_slidingBanner;
    if (isNull(b) || b->length < 4) return;
    // v[0] is the phase (1 sliding in, 2 holding, 3 sliding out, 0 idle), v[1] the height in
    // pixels, v[2] the fixed-point offset and v[3] the hold timer, or -1 when none.
    int32_t* v = b->elements();
    // A 40 ms frame gives 40 * (150 << 14) / 1000 = 98304, which is 6 pixels in fixed point.
    const int32_t step = static_cast<int32_t>(stateStatics.s_frameTime * kBannerSpeed / 1000);
    // Fully hidden means v[1] pixels above the resting offset 0.
    const int32_t hidden = -(v[1] << kFixed);
    switch (v[0]) {
        case 1:
            v[2] += step;
            if (v[2] >= 0) {
                v[2] = 0;
                v[0] = 2;
                // An existing hold timer is restarted rather than allocated again.
                if (v[3] == -1) v[3] = timerAlloc();
                else restartTimer(v[3]);
            }
            break;
        case 2:
            if (isTimerElapsed(v[3], kBannerHoldMs)) {
                stopTimer(v[3]);
                v[3] = -1;
                v[0] = 3;
            }
            break;
        case 3:
            v[2] -= step;
            if (v[2] <= hidden) {
                v[2] = hidden;
                v[0] = 0;
            }
            break;
        default: break;
    }
}
