// The per-frame steps the event scripts wait on (the confirm prompt, the gauge refills, the
// overlay sequence), the timed screen pieces that go with them (the blinking bar rectangle, the
// dimmed background, the scrolling text, the side panel's slide) and the player's energy.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "framework/core/directions.h"
#include "framework/core/world_units.h"
#include "game/flow/flow_statics.h"
#include "game/flow/game.h"
#include "game/flow/hud_draw.h"
#include "game/flow/hud_statics.h"
#include "game/flow/layout_statics.h"
#include "game/flow/menu_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/prompt_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject.h"
#include "game/support/frame_state.h"
#include "game/support/timer_slots.h"
#include "platform/lcdui/graphics.h"
#include "platform/lcdui/image.h"
#include "runtime/core/arrays.h"

namespace {

using namespace hud_draw;

// kPressFlag in the prompt flags makes a new prompt wait kPressDelayMs before it takes presses; a
// press then plays kPressFrames frames of the prompt's animation before the page turns.
constexpr int32_t kPressFlag = 0x10, kPressDelayMs = 300, kPressFrames = 5;
constexpr int32_t kPromptInstance = 2, kPromptPoolSlot = 10;
constexpr int32_t kOverlayInstance = 22, kOverlayOpen = 55, kOverlayShown = 56, kOverlayClose = 57;
constexpr int32_t kBlinkFlag = 8;
constexpr int32_t kDimMs = 500;
constexpr int32_t kTextSpeed = 491, kPointerSpeed = 3276, kKeySpeed = 1638;
// The 16384-per-pixel scale is also used by kPanelSpeed (150 × 16384, per 1000 ms) and kPanelOut
// (800 × 16384).
constexpr int32_t kScrollTop = 0x780000;  // 480 pixels
constexpr int32_t kPanelSpeed = 2457600;  // 150 pixels per second
constexpr int32_t kPanelOut = 0xC80000;   // 800 pixels
constexpr int32_t kEnergyInstance = 19;

// Half-open on the right and bottom, so the two touch bands in touchZone meet at y 240 without
// overlapping.
bool inside(int32_t px, int32_t py, int32_t x, int32_t y, int32_t w, int32_t h) {
    return px >= x && px < x + w && py >= y && py < y + h;
}

}  // namespace

// Steps the prompt's paging state (0 waiting out the press delay, 1 taking presses, 2 finished).
// It reports done on the call after the state reaches 2, because wasDone is read before the
// update, or at once when skip is set. Either way it frees the pool slot and clears the prompt
// values.
bool Game::waitForConfirm(bool skip) {
    setPlayerAnimState();
    // The paging state the prompt boxes open and paint.
    PromptStatics& h = prompts;
    int32_t& state = layouts.s_promptState;
    const bool wasDone = state == 2;
    if (state == 0) {
        if ((h.s_promptFlags & kPressFlag) == 0) {
            state = 1;
        } else if (isTimerElapsed(h.s_promptTimer, kPressDelayMs)) {
            state = 1;
            freeTimer(h.s_promptTimer);
        }
    } else if (state == 1) {
        if ((inputStatics.s_keysPressed & kConfirmMask) != 0) {
            // The first press only arms the animation. Later frames count up in
            // s_promptPressFrames, and the page turns once that count reaches kPressFrames.
            if (!h.s_promptPressed) {
                h.s_promptPressed = true;
                restartTimer(h.s_promptTimer);
            } else if (h.s_promptPressFrames >= kPressFrames) {
                h.s_promptPressFrames = 0;
                h.s_promptPressed = false;
                if (h.s_promptLastPage) {
                    state = 2;
                    h.s_promptPage = 0;
                    h.s_promptDone = true;
                } else {
                    ++h.s_promptPage;
                }
            }
        }
        if (h.s_promptPressed) {
            if (ASpriteInstance* i = hudInstance(kPromptInstance)) i->updateAnim();
            ++h.s_promptPressFrames;
        }
    }
    const bool done = wasDone || skip;
    if (done) {
        releasePoolSlot(kPromptPoolSlot);
        layouts.s_promptValueA = 0;
        h.s_promptValueB = 0;
        // The UI thread only posts pending presses, so the words the frame reads are cleared
        // here, on the game thread, with one frame of key lock.
        resetKeys(1);
    }
    return done;
}

bool Game::stepGaugeRefill() {
    // While isScriptObjectFree is false, it returns true without touching any gauge.
    if (!isScriptObjectFree()) return true;
    HudStatics& h = hudStatics;
    bool finished = false;
    for (int32_t k = 0; k < HudStatics::kGauges; ++k) {
        // Each gauge with an amount pending gets frameTime × its rate added this frame. The gauge
        // ends when it reports full or when the step's size exceeds what is left. For example,
        // with 100 pending and a step of 120, left is -20, so the gauge ends. The result is true
        // if any gauge ended this frame.
        if (h.s_refillPending[k] < 1) continue;
        h.s_refillStep = frameTime() * h.s_refillRate[k];
        const bool full = CObject::addToGauge(objects.s_player, k, h.s_refillStep);
        const int32_t left = h.s_refillPending[k] - std::abs(h.s_refillStep);
        if (full || left < 0) {
            h.s_refillPending[k] = 0;
            h.s_refillRate[k] = 0;
            finished = true;
        } else {
            h.s_refillPending[k] = left;
        }
    }
    return finished;
}

// Starts the overlay's phases: 0 opening, 1 shown, 2 closing, -1 over. checkTimerExpired moves it
// to 1, and runTimedOverlay closes it.
void Game::startOverlaySequence() {
    HudStatics& h = hudStatics;
    h.s_overlayAnimActive = 1;
    h.s_overlayAnimPhase = 0;
    restartOrAllocTimer(h.s_overlayAnimTimer);
    if (ASpriteInstance* i = hudInstance(kOverlayInstance)) i->setAnim(kOverlayOpen);
}

bool Game::checkTimerExpired() {
    HudStatics& h = hudStatics;
    // This returns false on the frame that switches to the shown animation, and true only from the
    // next call on.
    if (h.s_overlayAnimPhase != 0) return true;
    if (getTimerElapsed(h.s_overlayAnimTimer) >= h.s_overlayAnimDuration) {
        h.s_overlayAnimPhase = 1;
        if (ASpriteInstance* i = hudInstance(kOverlayInstance)) i->setAnim(kOverlayShown);
    }
    return false;
}

bool Game::runTimedOverlay() {
    HudStatics& h = hudStatics;
    switch (h.s_overlayAnimPhase) {
        case 0:
        case 1:
            // Closing can begin from opening or shown, and the timer restarts, so the close
            // animation gets a full s_overlayAnimDuration.
            h.s_overlayAnimPhase = 2;
            restartTimer(h.s_overlayAnimTimer);
            if (ASpriteInstance* i = hudInstance(kOverlayInstance)) i->setAnim(kOverlayClose);
            return false;
        case 2:
            if (getTimerElapsed(h.s_overlayAnimTimer) < h.s_overlayAnimDuration) return false;
            freeTimer(h.s_overlayAnimTimer);
            h.s_overlayAnimPhase = -1;
            h.s_overlayAnimActive = 0;
            return true;
        default:
            h.s_overlayAnimActive = 0;
            return true;
    }
}

void Game::stopBlinkRect() {
    HudStatics& h = hudStatics;
    h.s_blinkValue = 0;
    h.s_blinkTarget = 0;
    freeTimer(h.s_blinkTimer);
}

void Game::paintBlinkRect(Graphics* g, int32_t flags) {
    HudStatics& h = hudStatics;
    // Nothing is drawn unless flag 8 is set and the blink value has not reached its target. The
    // count goes up once per elapsed period, and the rectangle (boxRects 4 to 7) shows on even
    // counts. When the count passes s_blinkLimit, stopBlinkRect sets value and target to 0, which
    // stops later calls.
    if ((flags & kBlinkFlag) == 0 || h.s_blinkValue == h.s_blinkTarget) return;
    if (isTimerElapsed(h.s_blinkTimer, h.s_blinkPeriod)) ++h.s_blinkCount;
    if (h.s_blinkCount % 2 == 0 && !noGraphics(g)) {
        IntArray* r = overlayStatics.boxRects;
        g->setColor(h.s_blinkColour);
        g->fillRect(JArray::getInt(r, 4), JArray::getInt(r, 5), JArray::getInt(r, 6), JArray::getInt(r, 7));
    }
    if (h.s_blinkCount > h.s_blinkLimit) stopBlinkRect();
}

void Game::paintDimmedBackground(Graphics* g) {
    if (noGraphics(g)) return;
    if (!isNull(stateStatics.s_bufferImage)) g->drawImage(stateStatics.s_bufferImage, 0, 0, 0);
    const int32_t timer = objects.s_levelTimer;
    // Elapsed time is capped at kDimMs. That gives f from 0 to 16384, and alpha from 128 to 255.
    // For example, at 250 ms f is 8192 and alpha is 128 + 63 = 191. Without a level timer, elapsed
    // counts as -1 and the dim stays at its lightest.
    const int64_t e = timer < 0 ? -1 : getTimerElapsed(timer);
    const int32_t f = static_cast<int32_t>(std::min<int64_t>(e * 16384, 8192000) / kDimMs);
    const int32_t alpha = 128 + ((f * 127) >> kFixed);
    fillOverlay(alpha << 24);
    drawOverlayRect(g, 0, 0, kScreenWidth, kScreenHeight);
}

bool Game::touchZone(bool keys) {
    // With no touch or key, the text scrolls slowly toward scrollEnd. Touching the upper band (y 0
    // to 239) scrolls it back fast, and the lower band (240 to 419) scrolls it forward fast. A
    // held direction key overrides both at half the touch speed.
    int32_t speed = kTextSpeed;
    const GameInput::Statics& in = inputStatics;
    // The press or drag position, kept until its release is handled (-1000 none): a pen lifted
    // since the frame's touch handling still counts for this step.
    const int32_t px = in.pointerPressX, py = in.pointerPressY;
    if (inside(px, py, 0, 0, 800, 240)) speed = -kPointerSpeed;
    else if (inside(px, py, 0, 240, 800, 180)) speed = kPointerSpeed;
    if (keys) {
        if ((in.s_keysHeld & kDirDown) != 0) speed = kKeySpeed;
        else if ((in.s_keysHeld & kDirUp) != 0) speed = -kKeySpeed;
    }
    MenuStatics& m = menuStatics;
    m.scrollY -= frameTime() * speed;
    stateStatics.s_redraw = 1;
    // Passing scrollEnd resets the text to the top and returns true. Scrolling back beyond the top
    // jumps to scrollEnd, so the text wraps both ways.
    if (m.scrollY < m.scrollEnd) {
        m.scrollY = kScrollTop;
        return true;
    }
    if (m.scrollY > kScrollTop && speed < 0) m.scrollY = m.scrollEnd;
    return false;
}

void Game::updatePanelSlide() {
    // s_sidePanel holds the slide state in [0] (0 away, 1 sliding in, 2 in place, 3 sliding out),
    // the panel width in [6] and its fixed-point x in [7].
    int32_t* v = hudStatics.s_sidePanel;
    if (v[0] == 0) return;
    // At 20 ms a frame, the step is 20 × 2457600 / 1000 = 49152, which is 3 pixels. Sliding in
    // stops with the panel's right edge at x 800, and sliding out stops at x 800.
    const int32_t step = frameTime() * kPanelSpeed / 1000;
    if (v[0] == 1) {
        v[7] -= step;
        if (v[7] <= (800 - v[6]) << kFixed) {
            v[7] = (800 - v[6]) << kFixed;
            v[0] = 2;
        }
    } else if (v[0] == 3) {
        v[7] += step;
        if (v[7] >= kPanelOut) {
            v[7] = kPanelOut;
            v[0] = 0;
        }
    }
}

void Game::updatePlayerEnergy() {
    if (ASpriteInstance* i = hudInstance(kEnergyInstance)) i->updateAnim();
    CObject* p = player();
    if (p == nullptr) return;
    const HudStatics& h = hudStatics;
    const int64_t ms = frameTime();
    // In mode 0, while the player has charge, power and charge both drain each second by k% of
    // packed value 5 of the kind row, scaled by 16384, with neither going below 0. k is 25. With
    // the upgrade on and the held object active, upgrade level L lowers k by L × 25 / 10; for
    // example, L 4 gives 15. With value 10, k 25 and a 20 ms frame, the drain is 40960 × 20 / 1000
    // = 819.
    if (h.s_energyMode == 0 && p->param(PlayerField::kCharge) > 0) {
        int32_t k = 25;
        if (h.s_energyUpgradeOn && isHeldObjectActive()) {
            const int32_t level = getUpgradeLevelAlt(objects.s_currentItem);
            if (level > 0) k = 25 - level * 25 / 10;
        }
        const int64_t drain =
            (int64_t(getPackedShort(p->param(PlayerField::kKindRow), 5)) * 16384 * k / 100) * ms / 1000;
        p->setParam(PlayerField::kPower,
                    static_cast<int32_t>(std::max<int64_t>(p->param(PlayerField::kPower) - drain, 0)));
        p->setParam(PlayerField::kCharge,
                    static_cast<int32_t>(std::max<int64_t>(p->param(PlayerField::kCharge) - drain, 0)));
    } else if (h.s_energyMode == 0) {
        // With no charge, power refills toward its maximum at 5% of the maximum per second, or at
        // 1000% when settings byte 3 is 2.
        const int32_t rate = (JArray::getByte(flowStatics.s_settings, 3) == 2) ? 1000 : 5;
        const int64_t add = (int64_t(p->param(PlayerField::kPowerMax)) * rate / 100) * ms / 1000;
        p->setParam(PlayerField::kPower, static_cast<int32_t>(std::min<int64_t>(p->param(PlayerField::kPower) + add,
                                                                                p->param(PlayerField::kPowerMax))));
    } else if (h.s_energyMode == 1) {
        // In mode 1, charge fills at 100% of the power maximum per second, or 200% with player
        // flag 0x80, but never past the current power.
        const int32_t rate = (objects.s_playerFlags & 0x80) != 0 ? 200 : 100;
        const int64_t add = (int64_t(p->param(PlayerField::kPowerMax)) * rate / 100) * ms / 1000;
        p->setParam(PlayerField::kCharge, static_cast<int32_t>(std::min<int64_t>(p->param(PlayerField::kCharge) + add,
                                                                                 p->param(PlayerField::kPower))));
    }
}

// Puts the energy back in mode 0 and gives the object the charge held in s_savedEnergy.
void Game::restoreObjectState(CObject* o) {
    hudStatics.s_energyMode = 0;
    if (!isNull(o)) o->setParam(PlayerField::kCharge, hudStatics.s_savedEnergy);
}
