// The in-game HUD over the world: the health and energy panels, the points gauge with its number,
// the two information banners, the target sign, the chain counter with its banner, and the item
// overlay's animation. Player values carry 14 fraction bits and are shifted before they become
// pixels or ratios.
#include <algorithm>
#include <cstdint>

#include "framework/core/world_units.h"
#include "framework/sprite/sprite.h"
#include "framework/sprite/sprite_instance.h"
#include "game/flow/game.h"
#include "game/flow/hud_draw.h"
#include "game/flow/hud_gauge_statics.h"
#include "game/flow/hud_statics.h"
#include "game/flow/layout_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject.h"
#include "game/objects/level_setup_statics.h"
#include "game/support/timer_slots.h"
#include "platform/lcdui/graphics.h"
#include "runtime/core/arrays.h"

namespace {

using namespace hud_draw;

constexpr int32_t kHudLayout = 6, kPanelElement = 4, kGaugeElement = 5;
constexpr int32_t kHealthFrame = 66, kEnergyFrame = 73, kGaugeFrame = 33;
constexpr int32_t kHealthIntro = 41, kEnergyIntro = 48;
constexpr int32_t kMarkerInstance = 19, kHealthInstance = 20, kEnergyInstance = 21, kChainInstance = 16;
constexpr int32_t kHudTexts = 6, kChainNumberText = 0, kPointsText = 1, kChainLabelText = 2;
// This is 100 shifted left by 14 fraction bits (100 × 16384).
constexpr int32_t kFull = 1638400;  // 100 percent, 14 fraction bits
constexpr int32_t kChainSlideMs = 500, kChainEndMs = 1501, kPulseMs = 1000;
constexpr int32_t kBannerInMs = 500, kBannerHoldMs = 1500;
constexpr int32_t kBestChain = 250;
constexpr int32_t kChainGeometrySprite = 7, kTargetSprite = 16;

// value × width / maximum after the shift; an empty maximum fills nothing.
int32_t share(int32_t width, int32_t value, int32_t maximum) {
    const int32_t m = maximum >> kFixed;
    return m == 0 ? 0 : static_cast<int32_t>(int64_t(width) * (value >> kFixed) / m);
}

// The panels' position is element 4 of layout 6. paintHudPanel moves that element before anything
// is painted.
int32_t panelX() { return Game::getTableEntry1(kHudLayout, kPanelElement); }
int32_t panelY() { return Game::getTableEntry2(kHudLayout, kPanelElement); }

// The panel picture once its intro animation has ended, else the intro (and the bar marker).
void paintPanelPicture(Game::Graphics* g, int32_t instance, int32_t frame, int32_t x, int32_t y, int32_t markerX,
                       int32_t markerY, bool marker) {
    // While the intro runs it is painted at the panel position, and the marker is added only when
    // requested. After the intro ends, the static panel frame is painted instead.
    ASpriteInstance* intro = hudInstance(instance);
    if (intro == nullptr) return;
    if (intro->isAnimEnded()) {
        Game::paintFrameWithGraphics(Game::spriteSlot(kInterfaceSprite), g, frame, x, y, 0);
        return;
    }
    intro->setPosition(x, y);
    intro->paint(g);
    if (ASpriteInstance* m = hudInstance(kMarkerInstance); marker && m != nullptr) {
        m->setPosition(markerX, markerY);
        m->paint(g);
    }
}

// Frames first, first + 1 (tiled under a clip) and first + 2 across width pixels at (x, y), and
// text id of table `table` centred on it in font 0 with palette `palette`.
void paintBanner(Game::Graphics* g, int32_t x, int32_t y, int32_t width, int32_t first, int32_t palette,
                 int32_t table, int32_t id) {
    ASprite* ui = Game::spriteSlot(kInterfaceSprite);
    if (ui == nullptr) return;
    IntArray* cap = Game::getFrameRectTemp(ui, first, 0, 0, 0);
    // The cap's size is taken from frame `first`. The right cap is placed as if it had the same
    // width as the left one.
    const int32_t capW = JArray::getInt(cap, 2) - JArray::getInt(cap, 0), capH = JArray::getInt(cap, 3) - JArray::getInt(cap, 1);
    IntArray* tileRect = Game::getFrameRectTemp(ui, first + 1, 0, 0, 0);
    const int32_t tile = JArray::getInt(tileRect, 2) - JArray::getInt(tileRect, 0);
    Game::paintFrameWithGraphics(ui, g, first, x, y, 0);
    {
        // The saver restores the clip at the closing brace, before the right cap and the text are
        // painted.
        const ClipSaver saved(g);
        // The tile count is inner / tile + 1, so the last tile overruns and the clip trims it. For
        // example, width 200, cap 20 and tile 30 give inner 160 and 6 tiles covering 180 pixels. A
        // zero-width tile paints none.
        const int32_t inner = width - 2 * capW;
        g->setClip(x + capW, y, inner, capH);
        for (int32_t k = 0, n = tile > 0 ? inner / tile + 1 : 0; k < n; ++k)
            Game::paintFrameWithGraphics(ui, g, first + 1, x + capW + k * tile, y, 0);
    }
    Game::paintFrameWithGraphics(ui, g, first + 2, x + width - capW, y, 0);
    // The palette change lasts until the function returns, so the text is drawn in it.
    const FontPalette font(0, palette);
    Game::drawStringInBox(g, Game::stateStatics.fonts, ui, table, id, 0, x + width / 2, y + capH / 2, 3);
}

// The chain geometry: rectangle i of frame 0 of sprite slot 7.
Rect chainRect(int32_t i) { return frameRect(Game::spriteSlot(kChainGeometrySprite), 0, i); }

}  // namespace


// Every HUD field goes back to its default value.
void Game::initHud() { hudStatics = HudStatics{}; }

void Game::paintHealthBar(Graphics* g) {
    CObject* p = player();
    if (noGraphics(g) || p == nullptr) return;
    HudStatics& h = hudStatics;
    const Rect r = frameRect(spriteSlot(kInterfaceSprite), kHealthFrame + h.s_healthPanelStyle, 0);
    const int32_t x = panelX() + r.x, y = panelY() + r.y;
    const int32_t health = p->param(PlayerField::kHealth), maximum = p->param(PlayerField::kHealthMax);
    // The fill is at least 2 pixels while health is above 0, so a sliver still shows. For example,
    // health 1 of 200 over 100 pixels shares 0 and is raised to 2.
    int32_t fill = share(r.w, health, maximum);
    if (health > 0 && (maximum >> kFixed) != 0) fill = std::max(fill, 2);
    // While the step is nonzero, the level moves by frameTime × 3276800 / 1000 per frame, which is
    // 200 percent per second in 14 fraction bits. For example, 50 ms adds 163840 (10 percent).
    // Passing full clamps the level and reverses the step, and dropping below 0 stops the flash.
    int32_t& step = hudGauges.s_healthFlashStep;
    if (step != 0) {
        int32_t& level = h.s_healthFlashLevel;
        level += static_cast<int32_t>(stateStatics.s_frameTime * 3276800 / 1000) * step;
        if (level > kFull) {
            level = kFull;
            step = -1;
        } else if (level < 0) {
            level = 0;
            step = 0;
        }
        // The level scaled to 0..255 becomes the red channel. At full, 1638400 × 255 / 100 >> 14 =
        // 255, which gives 0xFF0000.
        h.s_barColour = ((level * 255 / 100) >> kFixed) << 16;
        h.s_barOpacity = level;
        // The flash passes flags 17, which include 16, so fillFramedRect skips its background
        // fill. The bar covers the missing-health part.
        fillFramedRect(g, h.s_barColour, h.s_barColour, maximum >> kFixed, (maximum >> kFixed) - (health >> kFixed), x,
                       y, r.w, r.h, 0, 0, 17);
    } else {
        // Without a flash, the part right of the fill is blacked out at the same r.h + 5 height as
        // the gradient.
        g->setColor(0);
        g->fillRect(x + fill, y, r.w - fill, r.h + 5);
    }
    if (fill > 0) fillGradient(g, x, y, fill, r.h + 5, 0x358C01, 0xE8EC06);
}

void Game::paintHealthPanel(Graphics* g) {
    if (noGraphics(g)) return;
    const int32_t frame = kHealthFrame + hudStatics.s_healthPanelStyle;
    const Rect r = frameRect(spriteSlot(kInterfaceSprite), frame, 0);
    // The bar is painted first so that the panel picture covers it. The intro's marker sits at the
    // bar's top-left.
    paintHealthBar(g);
    paintPanelPicture(g, kHealthInstance, frame, panelX(), panelY(), panelX() + r.x, panelY() + r.y, true);
}

void Game::paintEnergyPanel(Graphics* g) {
    CObject* p = player();
    if (noGraphics(g) || p == nullptr) return;
    const int32_t frame = kEnergyFrame + hudStatics.s_energyPanelStyle;
    const Rect r = frameRect(spriteSlot(kInterfaceSprite), frame, 0);
    const int32_t x = panelX() + r.x, y = panelY() + r.y;
    // The power bar and the charge bar both start at x and share the power maximum. The charge bar
    // is painted over the power bar.
    const int32_t a = share(r.w, p->param(PlayerField::kPower), p->param(PlayerField::kPowerMax));
    g->setColor(0);
    g->fillRect(x + a, y, r.w - a, r.h);
    if (a > 0) fillGradient(g, x, y, a, r.h, 0x024AB8, 0x06F9C4);
    const int32_t b = share(r.w, p->param(PlayerField::kCharge), p->param(PlayerField::kPowerMax));
    if (b > 0) {
        fillGradient(g, x, y, b, r.h, 0xF9F102, 0xFFFFFF);
        // The marker follows the charge bar's end only while the energy mode is 1.
        if (ASpriteInstance* m = hudInstance(kMarkerInstance); m != nullptr && hudStatics.s_energyMode == 1) {
            m->setPosition(x + b, y);
            m->paint(g);
        }
    }
    paintPanelPicture(g, kEnergyInstance, frame, panelX(), panelY(), 0, 0, false);
}

void Game::paintPointsGauge(Graphics* g) {
    CObject* p = player();
    if (noGraphics(g) || p == nullptr) return;
    const Rect r = frameRect(spriteSlot(kInterfaceSprite), kGaugeFrame, 0);
    const int32_t maximum = p->param(PlayerField::kPointsMax) >> kFixed;
    // The percent keeps 14 fraction bits. For example, points 30 of 120 gives 25 × 16384.
    const int32_t percent =
        maximum == 0 ? 0 : static_cast<int32_t>(int64_t(p->param(PlayerField::kPoints) >> kFixed) * kFull / maximum);
    // The bar is filled from the bottom. For example, 25 percent of a 40-pixel rectangle gives h =
    // 10, so the clip starts 30 pixels below the rectangle's top.
    const int32_t h = r.h * (percent >> kFixed) / 100;
    // Frame 33's rectangles are measured from the panels' element, as the points number's is.
    const ClipSaver saved(g);
    g->setClip(panelX() + r.x, panelY() + r.y + r.h - h, r.w, h);
    // The whole gauge sprite is painted, and the clip reveals only its lowest h rows.
    paintLayoutSprite(g, kHudLayout, kGaugeElement, 0, 0, false);
}

void Game::updateHudBars() {
    const int32_t bases[2][2] = {{kHealthInstance, kHealthIntro + hudStatics.s_healthPanelStyle},
                                 {kEnergyInstance, kEnergyIntro + hudStatics.s_energyPanelStyle}};
    for (const auto& b : bases) {
        ASpriteInstance* i = hudInstance(b[0]);
        if (i == nullptr) continue;
        // Each intro advances until it ends, then switches once to the looping animation for its
        // style. The anim check prevents the loop from restarting at every update.
        if (!i->isAnimEnded()) i->updateAnim();
        else if (i->anim != b[1]) i->setAnimLoop(b[1], 0);
    }
    updatePlayerEnergy();
}

void Game::resetHudAnimations() {
    // Each pair is an instance index followed by the animation it restarts. A missing instance is
    // skipped.
    const int32_t starts[3][2] = {{12, 22}, {7, 7}, {10, 8}};
    for (const auto& s : starts)
        if (ASpriteInstance* i = hudInstance(s[0])) i->setAnimWithStep(s[1], 1, -1);
    // The chain state is reset and layout 6's pairs are refilled after the animations restart.
    resetHudState();
    fillPairsDefault(kHudLayout);
}

void Game::resetHudState() {
    HudStatics& h = hudStatics;
    // All chain timers are freed except timer C, which is restarted because the counter's expiry
    // is measured from it.
    freeTimer(h.s_chainTimer);
    freeTimer(h.s_chainTimerB);
    freeTimer(h.s_chainBannerTimer);
    h.s_chainCount = 0;
    h.s_chainState = 0;
    h.s_chainBannerShown = 0;
    restartOrAllocTimer(h.s_chainTimerC);
    h.s_healthFlashLevel = 0;
    hudGauges.s_healthFlashStep = 0;
}

// Paints HUD instance 1 when it exists and graphics are available.
void Game::paintHudInstance(Graphics* g) {
    if (ASpriteInstance* i = hudInstance(1); i != nullptr && !noGraphics(g)) i->paint(g);
}

void Game::paintTargetSign(Graphics* g) {
    CObject* p = player();
    // A frame of -1 or below disables the sign, as does a player without a sprite.
    if (noGraphics(g) || p == nullptr || hudStatics.s_targetSignFrame <= -1 || isNull(p->m_sprite)) return;
    const MathStatics& m = mathStatics;
    // The player's fixed-point position minus the camera is shifted to screen pixels.
    paintFrameWithGraphics(spriteSlot(kTargetSprite), g, hudStatics.s_targetSignFrame,
                           (p->m_sprite->x - m.s_cameraX) >> kFixed, (p->m_sprite->y - m.s_cameraY) >> kFixed, 0);
}

void Game::paintRandomParticles(Graphics* g) {
    const GameObjectStatics& o = objects;
    // Nothing is painted while the variant flag is set or no particles are counted. Otherwise at
    // most the first two particles are painted, each only while its anim is 0 or above.
    if (noGraphics(g) || o.s_variantFlag || o.s_randomParticleCount < 1 || isNull(o.s_randomParticles)) return;
    for (int32_t k = 0; k < 2 && k < o.s_randomParticles->length; ++k) {
        auto* i = static_cast<ASpriteInstance*>(JArray::getRef(o.s_randomParticles, k));
        if (!isNull(i) && i->anim >= 0) i->paint(g);
    }
}

void Game::paintListInstance(Graphics* g, CObject* o) {
    if (noGraphics(g) || isNull(o) || o->param(GaugePickupField::kMode) != 1 || isNull(o->m_sprite)) return;
    ASprite* s = o->m_sprite->sprite;
    // The palette is short 13 of the pickup's type record, or 0 when the record is missing. It is
    // applied only below the sprite's palette count.
    auto* record = static_cast<JArray*>(JArray::getRef(levelSetup.s_typeRecords, o->param(GaugePickupField::kRecord)));
    const int32_t palette = isNull(record) ? 0 : JArray::getShort(record, 13);
    if (!isNull(s) && palette < s->paletteCount) s->setPalette(palette);
    o->m_sprite->paint(g);
}

void Game::paintSidePanel(Graphics* g) {
    int32_t* v = hudStatics.s_sidePanel;
    // v[0] turns the panel on. While v[2] is 0, v[1] tracks the player's panel count at every
    // paint.
    if (noGraphics(g) || v[0] == 0) return;
    if (v[2] == 0)
        if (CObject* p = player()) v[1] = p->param(PlayerField::kPanelCount);
    IntArray* args = textStatics.textArgs;
    JArray::setInt(args, 0, v[1]);
    JArray::setInt(args, 1, v[3]);
    // v[1] and v[3] are the text arguments, v[7] is the fixed-point x, v[6] is the width, and v[4]
    // and v[5] are the table and text id. The banner uses frames 5 to 7 in palette 1.
    paintBanner(g, v[7] >> kFixed, 80, v[6], 5, 1, v[4], v[5]);
}

void Game::paintSlidingBanner(Graphics* g) {
    IntArray* b = layouts.s_slidingBanner;
    if (noGraphics(g) || isNull(b) || b->length < 3 || JArray::getInt(b, 0) == 0) return;
    // Int 0 turns the banner on, int 1 is its width and int 2 its fixed-point x. It uses frames 8
    // to 10, palette 0 and text 7 of table 1.
    paintBanner(g, JArray::getInt(b, 2) >> kFixed, 85, JArray::getInt(b, 1), 8, 0, 1, 7);
}

void Game::fillFramedRect(Graphics* g, int32_t fill, int32_t bar, int32_t max, int32_t value, int32_t x, int32_t y,
                          int32_t w, int32_t h, int32_t padX, int32_t padY, int32_t flags) {
    if (noGraphics(g)) return;
    IntArray* box = layoutBox(max, value, x, y, w, h, padX, padY, flags);
    if (isNull(box) || box->length < 4) return;
    // Flag 16 skips the background fill, so only the bar rectangle from layoutBox and the blink
    // are drawn.
    if ((flags & 16) == 0) {
        g->setColor(fill);
        g->fillRect(x, y, w, h);
    }
    g->setColor(bar);
    g->fillRect(JArray::getInt(box, 0), JArray::getInt(box, 1), JArray::getInt(box, 2), JArray::getInt(box, 3));
    paintBlinkRect(g, flags);
}

void Game::countChainHit() {
    HudStatics& h = hudStatics;
    // The first hit starts sliding the counter in. A hit while it slides out (state 3) turns it
    // back to sliding in on the same timer.
    if (h.s_chainCount <= 0) {
        h.s_chainState = 1;
        restartOrAllocTimer(h.s_chainTimer);
    } else if (h.s_chainState == 3) {
        h.s_chainState = 1;
    }
    ++h.s_chainCount;
    // Every fifth hit, such as the 5th and the 10th, emits particles.
    if (h.s_chainCount % 5 == 0) emitRandomParticles();
    // The best chain is kept as an unsigned byte.
    ByteArray* saved = stateStatics.savedCounters;
    // The count is stored only while it beats the saved byte read unsigned and is at most 250. For
    // example, 200 is stored as the signed byte -56 and reads back as 200.
    if (h.s_chainCount > (JArray::getByte(saved, 0) & 0xFF) && h.s_chainCount <= kBestChain)
        JArray::setByte(saved, 0, static_cast<int8_t>(h.s_chainCount));
    if (h.s_chainTimerB == -1) h.s_chainTimerB = timerAlloc();
    // Restarting timer C at every hit makes the counter expire kChainEndMs after the last hit.
    if (h.s_chainTimerC != -1) restartTimer(h.s_chainTimerC);
    // The banner shows at counts 5, 11, 17 and so on.
    if (h.s_chainCount % 6 == 5) showChainBanner();
}

void Game::showChainBanner() {
    HudStatics& h = hudStatics;
    restartOrAllocTimer(h.s_chainBannerTimer);
    h.s_chainBannerTime = kBannerInMs;
    h.s_chainBannerShown = 1;
    // For example, count 11 gives text 6, and count 55 would give 15, which is capped to 14.
    h.s_chainBannerText = std::min(h.s_chainCount / 5 + 4, 14);
}

void Game::paintPointsPanel(Graphics* g) {
    CObject* p = player();
    if (noGraphics(g) || p == nullptr) return;
    const Rect r = frameRect(spriteSlot(kInterfaceSprite), kGaugeFrame, 1);
    JArray::setInt(textStatics.textArgs, 0, p->param(PlayerField::kPointsFilled));
    const FontPalette palette(0, 0);
    // The points number is drawn in rectangle 1 of frame 33, moved by the panel position.
    drawString(g, stateStatics.fonts, 0, kHudTexts, kPointsText, 0, r.x + panelX(), r.y + panelY(), r.w, r.h, 0, 3);
}

void Game::paintChainBanner(Graphics* g) {
    HudStatics& h = hudStatics;
    // Phase 1 slides in for 500 ms, phase 2 holds for 1500 ms, then phase 0 frees the timer. The
    // elapsed time is taken before the switch, so the switching frame still uses the old value.
    if (h.s_chainBannerShown < 1) return;
    const int32_t e = getTimerElapsed(h.s_chainBannerTimer);
    if (e > h.s_chainBannerTime) {
        restartTimer(h.s_chainBannerTimer);
        if (h.s_chainBannerShown == 1) {
            h.s_chainBannerTime = kBannerHoldMs;
            h.s_chainBannerShown = 2;
        } else {
            h.s_chainBannerShown = 0;
            freeTimer(h.s_chainBannerTimer);
        }
    }
    const int32_t w = chainRect(3).w;
    int32_t o = 0;
    // (T << 14) / e is the time ratio in 14 fraction bits, so the offset is w − w × e / T and
    // shrinks from w to 0. For example, w 200, T 500 and e 250 give 32768, then 100, so o = 100.
    // With e = 0 the offset stays w.
    if (h.s_chainBannerShown == 1) o = e > 0 ? w - (w * 16384) / ((h.s_chainBannerTime << kFixed) / e) : w;
    if (noGraphics(g)) return;
    const Rect r = chainRect(2);
    setTextStyleFlags(2);
    const FontPalette palette(1, 1);
    drawString(g, stateStatics.fonts, 0, kHudTexts, h.s_chainBannerText, 1, r.x - o, r.y + 480, r.w, r.h, 0, 36);
}

void Game::paintChainCounter(Graphics* g) {
    HudStatics& h = hudStatics;
    if (h.s_chainCount <= 0) return;
    // Timer C counts from the last hit, so the chain expires kChainEndMs after it.
    const bool expired = getTimerElapsed(h.s_chainTimerC) >= kChainEndMs;
    int32_t scale = 100;
    bool pulse = false;
    if (h.s_chainTimerB != -1) {
        // The pulse lasts 1000 ms from timer B's allocation. 16384000 / e is (1000 << 14) / e, so
        // the scale is about 200 − e / 10. For example, e = 500 gives 32768, then 50, so the scale
        // is 150.
        if (isTimerElapsed(h.s_chainTimerB, kPulseMs)) {
            freeTimer(h.s_chainTimerB);
        } else {
            const int32_t e = getTimerElapsed(h.s_chainTimerB);
            scale = e > 0 ? 200 - 1638400 / (16384000 / e) : 200;
            pulse = true;
        }
    }
    const int32_t w = chainRect(3).w;
    int32_t o = 0;
    // State 1 slides in to state 2 and state 3 slides out to state 0. 8192000 is 500 << 14, so o =
    // w − w × e / 500. For example, e = 250 gives o = w / 2. State 3 flips this so the offset
    // grows from 0 to w.
    if (h.s_chainState == 1 || h.s_chainState == 3) {
        const int32_t e = getTimerElapsed(h.s_chainTimer);
        if (e >= kChainSlideMs) {
            h.s_chainState = h.s_chainState == 1 ? 2 : 0;
            freeTimer(h.s_chainTimer);
        } else {
            o = e > 0 ? w - (w * 16384) / (8192000 / e) : w;
            if (h.s_chainState == 3) o = w - o;
        }
    }
    // A chain that expires while the counter is hidden or still sliding in is cleared at once, and
    // only the banner is painted. A shown counter starts sliding out, its banner is cancelled, and
    // it gets a slide timer if it has none.
    if (expired) {
        if (h.s_chainState != 2 && h.s_chainState != 3) {
            h.s_chainCount = 0;
            paintChainBanner(g);
            return;
        }
        h.s_chainState = 3;
        if (h.s_chainBannerShown != 0) {
            h.s_chainBannerShown = 0;
            freeTimer(h.s_chainBannerTimer);
        }
        if (h.s_chainTimer < 0) h.s_chainTimer = timerAlloc();
    }
    if (!noGraphics(g)) {
        // The scale flag and table value surround only the number, so the label after it is drawn
        // unscaled.
        if (pulse) {
            setFlags(0x1);
            setTableInt(0, 0, scale);
        }
        if (ASpriteInstance* i = hudInstance(kChainInstance)) {
            const int32_t x = i->x;
            // The instance is moved left by the offset in fixed point for this paint only, then
            // put back so the offset does not build up across frames.
            i->x = x - (o << kFixed);
            i->updateAnim();
            i->paint(g);
            i->x = x;
        }
        JArray::setInt(textStatics.textArgs, 0, h.s_chainCount);
        setTextStyleFlags(2);
        const FontPalette palette(1, 1);
        const Rect r0 = chainRect(0);
        drawString(g, stateStatics.fonts, 0, kHudTexts, kChainNumberText, 1, r0.x - o + 130, r0.y + 510, r0.w, r0.h,
                   0, 40);
        if (pulse) clearFlag(0x1);
        const Rect r1 = chainRect(1);
        drawString(g, stateStatics.fonts, 0, kHudTexts, kChainLabelText, 1, r1.x - o + 130, r1.y + 510, r1.w, r1.h,
                   0, 36);
    }
    // The banner is updated even without graphics, because paintChainBanner advances its phases
    // before checking g.
    paintChainBanner(g);
}

void Game::paintHudPanel(Graphics* g, int32_t x, int32_t y, bool full) {
    // Elements 4 and 5 are moved to (x, y), so panelX, panelY and the gauge follow the given
    // position.
    for (int32_t e : {kPanelElement, kGaugeElement}) {
        setLayoutElementX(kHudLayout, e, x);
        setLayoutElementY(kHudLayout, e, y);
    }
    if (full) {
        paintHealthPanel(g);
        // The energy panel appears only with a current item from 0 to 4.
        if (objects.s_currentItem >= 0 && objects.s_currentItem <= 4) paintEnergyPanel(g);
    }
    // The chain counter is painted first, then the panel sprite, the gauge fill and the points
    // number over it.
    if (overlayStatics.s_gameState == GameInput::kStateGameplay) paintChainCounter(g);
    paintLayoutSprite(g, kHudLayout, kPanelElement, 0, 0, false);
    paintPointsGauge(g);
    paintPointsPanel(g);
}

// The item overlay (interface instance 11) shows the three items of the ring, or the empty slot
// when no item is selected; it plays once and holds its last frame.
void Game::startOverlayAnimation() {
    constexpr int32_t kOverlay = 11, kNoItem = 64, kItems = 63;
    auto* i = mrc::elementOrNull<ASpriteInstance>(stateStatics.hudInstances, kOverlay);
    // A negative current item selects the empty-slot animation. Otherwise the items animation is
    // selected.
    if (i != nullptr) i->setAnimLoop(objects.s_currentItem < 0 ? kNoItem : kItems, 0);
}

void Game::updateOverlayAnimation() {
    constexpr int32_t kOverlay = 11;
    auto* i = mrc::elementOrNull<ASpriteInstance>(stateStatics.hudInstances, kOverlay);
    if (i == nullptr) return;
    // The overlay advances until its animation ends, after which every update pins it on the last
    // frame.
    if (i->isAnimEnded()) ASpriteInstance::jumpToLastFrame(i);
    else i->updateAnim();
}
