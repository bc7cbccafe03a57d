// The in-game HUD on a stepped clock, probed on a real picture: the health bar's fill and flash,
// the energy bars, the points gauge's clip, banner A's number, the chain counter's best, slide,
// end and pulse, and the HUD panel's placing.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "game/flow/hud_gauge_statics.h"
#include "game/flow/hud_statics.h"
#include "game/flow/object_list_statics.h"
#include "tests/game/cell_grid_fixture.h"
#include "tests/game/flow/hud_fixture.h"

namespace mrc::test {
namespace {

// Bar origin: layout 6 element 4 (100, 50) plus frame 66's rectangle (10, 5); 100 x 10, filled 15 high.
constexpr int32_t kBarX = 110, kBarY = 55, kProbeY = 60;

TEST_F(HudTest, TheHealthBarFillsItsShareAndNeverLessThanTwoPixels) {
    const struct {
        int32_t health, maximum, fill;
    } cases[] = {{1, 1000, 2}, {500, 1000, 50}, {1000, 1000, 100}, {0, 1000, 0}, {5, 0, 0}};
    for (const auto& c : cases) {
        clear();
        setGauges({{13, c.health}, {17, c.maximum}});
        Game::paintHealthBar(g);
        if (c.fill > 0) {
            // The last filled column must carry the bar colour: black would mean the empty part
            // reached it, white that nothing was painted there.
            EXPECT_FALSE(is(kBarX + c.fill - 1, kProbeY, kBlack) || is(kBarX + c.fill - 1, kProbeY, kWhite))
                << c.health << " of " << c.maximum;
            EXPECT_FALSE(is(kBarX + c.fill - 1, kBarY + 14, kWhite)) << "the fill is 5 px taller than the bar";
        }
        if (c.fill < 100) {
            // The first column past the fill is black, the empty part of the bar; at 100 percent
            // there is no such column inside the bar.
            EXPECT_TRUE(is(kBarX + c.fill, kProbeY, kBlack)) << c.health << " of " << c.maximum;
        }
        // Column 100 lies just right of the 100-pixel bar, so it stays background white in every
        // case.
        EXPECT_TRUE(is(kBarX + 100, kProbeY, kWhite));
    }
}

TEST_F(HudTest, TheFlashRisesToFullTurnsAndEndsAtZero) {
    setGauges({{13, 500}, {17, 1000}});
    // A step of 1 starts the flash rising; 0 means no flash.
    Game::hudGauges.s_healthFlashStep = 1;
    std::vector<std::pair<int32_t, int32_t>> seen;
    // Thirteen frames of 100 ms: five rising to 100, a frame at full with the step turned to -1,
    // five falling to 0, then the step reset to 0 and two idle frames.
    for (int i = 0; i < 13; ++i) {
        step(100);  // 20 percent a frame
        clear();
        Game::paintHealthBar(g);
        // The level is kept with 14 fraction bits; shifting by 14 gives whole percent.
        seen.emplace_back(Game::hudStatics.s_healthFlashLevel >> 14, Game::hudGauges.s_healthFlashStep);
        // Frame 5 (600 ms) is the one with the level still at 100 and the step just turned to -1.
        if (i == 5) {
            EXPECT_EQ(Game::hudStatics.s_barColour, 0xFF0000);
            // 500 of 1000 fills 50 px, so x 95 lies in the lost half, where the flash shows.
            EXPECT_TRUE(is(kBarX + 95, kProbeY, kRed)) << "the lost part flashes from the right end";
            EXPECT_FALSE(is(kBarX + 45, kProbeY, kRed)) << "the fill is drawn over the flash";
            EXPECT_FALSE(is(kBarX + 45, kProbeY, kBlack));
        }
    }
    const std::vector<std::pair<int32_t, int32_t>> expected = {{20, 1}, {40, 1}, {60, 1}, {80, 1}, {100, 1},
                                                               {100, -1}, {80, -1}, {60, -1}, {40, -1}, {20, -1},
                                                               {0, -1}, {0, 0}, {0, 0}};
    EXPECT_EQ(seen, expected);
    EXPECT_TRUE(is(kBarX + 95, kProbeY, kBlack)) << "no flash: the empty part is black again";
}

TEST_F(HudTest, TheEnergyPanelShowsEnergyAndItsAvailablePartAndAnEmptyMaximumNothing) {
    // Energy origin: (100, 50) + (10, 20); 100 x 6.
    constexpr int32_t x = 110, y = 72;
    // Energy 60 of a maximum of 100, with parameter 14 at 30: columns 0-29 show one colour, 30-59
    // another, 60 onward the black empty part.
    setGauges({{15, 60}, {14, 30}, {18, 100}});
    Game::paintEnergyPanel(g);
    const uint16_t available = pixel(x + 10, y), energy = pixel(x + 45, y);
    EXPECT_NE(available, energy);
    EXPECT_FALSE(is(x + 45, y, kBlack) || is(x + 45, y, kWhite));
    EXPECT_TRUE(is(x + 60, y, kBlack));
    clear();
    // Only the maximum changes; energy 60 and the 30 stay, yet the first column is black.
    setGauges({{18, 0}});
    Game::paintEnergyPanel(g);
    EXPECT_TRUE(is(x, y, kBlack)) << "a maximum of 0 fills nothing";
}

TEST_F(HudTest, ThePointsGaugeShowsItsPictureFromTheBottomUpToItsLevel) {
    // Element 5 at (300, 50) shows the 8 x 40 block; rectangle 0 of frame 33, from element 4 at the
    // same place, is the whole block.
    Game::setLayoutElementX(6, 4, kGaugeX);
    Game::setLayoutElementY(6, 4, kGaugeY);
    // `topPainted` is the first red row: 50 of 100 shows the bottom 20 rows of the 40-pixel block
    // (from y 70), 100 all of it (from y 50), 0 none (-1).
    const struct {
        int32_t points, topPainted;
    } cases[] = {{0, -1}, {50, 70}, {100, 50}};
    for (const auto& c : cases) {
        clear();
        setGauges({{16, c.points}, {19, 100}});
        Game::paintPointsGauge(g);
        // Each of the block's 40 rows is checked, so a clip that starts one row off fails.
        for (int32_t y = kGaugeY; y < kGaugeY + 40; ++y)
            EXPECT_EQ(is(kGaugeX + 2, y, kRed), c.topPainted >= 0 && y >= c.topPainted) << c.points << " at " << y;
        EXPECT_EQ(g->getClipHeight(), 480) << "the clip is put back";
    }
    // With a maximum of 0 even the block's bottom row stays unpainted.
    setGauges({{16, 5}, {19, 0}});
    clear();
    Game::paintPointsGauge(g);
    EXPECT_FALSE(is(kGaugeX + 2, kGaugeY + 39, kRed)) << "a maximum of 0 shows nothing";
}

// The gauge's clip is measured from the panels' element (4), as the points number beside it is;
// the picture (element 5) shows only through it. Element 4 four pixels right of and ten below
// element 5: the full gauge shows the block's part from (304, 60).
TEST_F(HudTest, ThePointsGaugeClipsFromThePanelsElement) {
    // The clip becomes x 304-311, y 60-99, and the block covers x 300-307, y 50-89; only their
    // overlap is red.
    Game::setLayoutElementX(6, 4, kGaugeX + 4);
    Game::setLayoutElementY(6, 4, kGaugeY + 10);
    setGauges({{16, 100}, {19, 100}});
    Game::paintPointsGauge(g);
    EXPECT_TRUE(is(kGaugeX + 5, kGaugeY + 20, kRed));
    EXPECT_TRUE(is(kGaugeX + 1, kGaugeY + 20, kWhite)) << "left of the clip";
    EXPECT_TRUE(is(kGaugeX + 5, kGaugeY + 5, kWhite)) << "above the clip";
    EXPECT_TRUE(is(kGaugeX + 5, kGaugeY + 39, kRed));
}

TEST_F(HudTest, BannerAFollowsTheParameterOnlyWhenAsked) {
    int32_t* v = Game::hudStatics.s_sidePanel;
    // v[1] is the shown number, v[2] decides whether it follows the player's parameter, and v[3]
    // (9) becomes the second text argument.
    const int32_t start[8] = {1, 7, 0, 9, 1, 0, 200, 300 << 14};
    std::copy(start, start + 8, v);
    player->setParam(PlayerField::kPanelCount, 42);
    // With v[2] at 0 the panel copies the parameter (42) into v[1] and the first text argument.
    Game::paintSidePanel(g);
    EXPECT_EQ(v[1], 42);
    EXPECT_EQ(Game::textStatics.textArgs->elements()[0], 42);
    EXPECT_EQ(Game::textStatics.textArgs->elements()[1], 9);
    v[1] = 7;
    // With v[2] at 1 the panel keeps v[1] at 7 and ignores the parameter.
    v[2] = 1;
    Game::paintSidePanel(g);
    EXPECT_EQ(v[1], 7);
    EXPECT_EQ(Game::textStatics.textArgs->elements()[0], 7);
}

TEST_F(HudTest, TheBestChainIsKeptUnsignedUpTo250) {
    const struct {
        int32_t hits, best;
    } cases[] = {{130, 130}, {251, 250}};
    for (const auto& c : cases) {
        Game::resetHudState();
        // The best chain sits in the low byte of saved counter 0; it is reset so each case starts
        // from 0.
        st.savedCounters->elements()[0] = 0;
        // Every fifth hit throws the free ambient animations.
        ObjectArray* ambient = om()->newObjectArray(kClass_ASpriteInstance, 2);
        Game::objects.s_randomParticles = ambient;
        Game::objects.s_randomParticleCount = 0;
        // Both ambient instances start free (anim -1), so the fifth hit can throw both.
        for (int32_t k = 0; k < 2; ++k) {
            auto* a = newObject<ASpriteInstance>();
            a->init(nullptr, 0, 0, nullptr);
            a->anim = -1;
            ambient->elements()[k] = a;
        }
        // Four hits throw nothing; the count must still be 0 before the fifth.
        for (int32_t i = 0; i < 4; ++i) Game::countChainHit();
        EXPECT_EQ(Game::objects.s_randomParticleCount, 0);
        // From the fifth hit on, both instances are in use, so the count stays 2; 251 hits leave a
        // best of 250.
        for (int32_t i = 4; i < c.hits; ++i) Game::countChainHit();
        EXPECT_EQ(st.savedCounters->elements()[0] & 0xFF, c.best);
        EXPECT_EQ(Game::objects.s_randomParticleCount, 2);
    }
    EXPECT_EQ(Game::hudStatics.s_chainBannerText, 14) << "the banner's text stops at 14";
}

TEST_F(HudTest, AChainSlidesInEndsAfter1501QuietMsAndSlidesOut) {
    // The chain number's instance: a 4 x 4 block at (500, 400); it is slid left by the offset.
    ASpriteInstance* number = instance(16, 2, 500, 400);
    Game::resetHudState();
    Game::countChainHit();
    auto paint = [&](int32_t ms) {
        step(ms);
        clear();
        Game::paintChainCounter(g);
    };
    auto shownAt = [&]() {
        // Returns the left edge of the red 4 x 4 block on row 401, or -1 if none is shown.
        for (int32_t x = 380; x <= 504; ++x)
            if (is(x, 401, kRed)) return x;
        return -1;
    };
    // On the hit's own frame the number is offset by the full W = 100, so its left edge is at 400.
    paint(0);
    EXPECT_EQ(shownAt(), 400) << "slid out by W = 100 at first";
    // After 250 of the 500 ms slide the offset is 50.
    paint(250);
    EXPECT_EQ(shownAt(), 450) << "halfway";
    EXPECT_EQ(number->x, 500 << 14) << "the instance is put back";
    // At 500 ms the slide is done and the counter holds (state 2).
    paint(250);
    EXPECT_EQ(Game::hudStatics.s_chainState, 2);
    paint(1000);
    EXPECT_EQ(Game::hudStatics.s_chainState, 2);
    EXPECT_EQ(shownAt(), 500);
    paint(1);  // 1501 ms after the hit
    EXPECT_EQ(Game::hudStatics.s_chainState, 3);
    // Sliding out mirrors sliding in: 250 ms in, the offset is back at 50.
    paint(250);
    EXPECT_EQ(shownAt(), 450) << "sliding out";
    paint(249);
    EXPECT_EQ(Game::hudStatics.s_chainState, 3);
    EXPECT_EQ(Game::hudStatics.s_chainCount, 1);
    // 500 ms after the chain ended the counter is gone and the count reset.
    paint(1);
    EXPECT_EQ(Game::hudStatics.s_chainState, 0);
    EXPECT_EQ(Game::hudStatics.s_chainCount, 0) << "gone 500 ms later";
    // A hit while sliding out brings it back in.
    Game::countChainHit();
    // One paint 1501 ms after a new hit ends the chain at once, without passing through the
    // slide-in.
    paint(1501);
    EXPECT_EQ(Game::hudStatics.s_chainState, 3);
    // A hit during the slide-out returns to state 1 and carries the count on to 2 instead of
    // starting again.
    Game::countChainHit();
    EXPECT_EQ(Game::hudStatics.s_chainState, 1);
    EXPECT_EQ(Game::hudStatics.s_chainCount, 2);
}

TEST_F(HudTest, TheChainNumberPulsesFrom200To100PercentInASecond) {
    instance(16, 2, 500, 400);
    Game::resetHudState();
    Game::countChainHit();
    // Row 0 of the paint effects holds the scale the chain number is drawn with.
    IntArray* scale = Game::paintEffectRow(0);
    ASSERT_NE(scale, nullptr);
    const struct {
        int32_t ms, percent;
        bool pulse;
    } cases[] = {{0, 200, true}, {500, 150, true}, {250, 125, true}, {250, 125, false}};
    for (const auto& c : cases) {
        step(c.ms);
        // -7 marks the entry, so an unchanged value shows the counter wrote no scale.
        scale->elements()[0] = -7;
        Game::paintChainCounter(g);
        EXPECT_EQ(scale->elements()[0], c.pulse ? c.percent : -7) << c.ms;
        EXPECT_EQ(Game::statics.paintEffectFlags & 0x1, 0) << "the scale bit is cleared after the number";
    }
    EXPECT_EQ(Game::hudStatics.s_chainTimerB, -1) << "released after a second";
}

TEST_F(HudTest, TheChainBannerSlidesInHoldsAndGoesAndAnEndingChainHidesIt) {
    Game::resetHudState();
    // The fifth hit shows the banner (state 1) with 5 as its text.
    for (int i = 0; i < 5; ++i) Game::countChainHit();
    EXPECT_EQ(Game::hudStatics.s_chainBannerShown, 1);
    EXPECT_EQ(Game::hudStatics.s_chainBannerText, 5);
    // After 501 ms the slide-in is over: state 2, held for 1500 ms.
    step(501);
    Game::paintChainBanner(g);
    EXPECT_EQ(Game::hudStatics.s_chainBannerShown, 2);
    EXPECT_EQ(Game::hudStatics.s_chainBannerTime, 1500);
    // After the hold the banner is hidden and its timer released (-1).
    step(1501);
    Game::paintChainBanner(g);
    EXPECT_EQ(Game::hudStatics.s_chainBannerShown, 0);
    EXPECT_EQ(Game::hudStatics.s_chainBannerTimer, -1);
    // Shown again, then the chain ends: hidden at once.
    Game::showChainBanner();
    // The chain is forced to its holding state so that 1501 quiet ms end it in this one paint.
    Game::hudStatics.s_chainState = 2;
    step(1501);
    Game::paintChainCounter(g);
    EXPECT_EQ(Game::hudStatics.s_chainState, 3);
    EXPECT_EQ(Game::hudStatics.s_chainBannerShown, 0);
}

TEST_F(HudTest, TheHudPanelPlacesItsElementsAndPaintsTheGauges) {
    setGauges({{16, 100}, {19, 100}});
    // With `full` false, elements 4 and 5 are moved to (320, 60) and only the points gauge is
    // painted.
    Game::paintHudPanel(g, 320, 60, false);
    for (int32_t e : {4, 5}) {
        EXPECT_EQ(Game::getTableEntry1(6, e), 320);
        EXPECT_EQ(Game::getTableEntry2(6, e), 60);
    }
    // (322, 61) lies inside the block at its new place and inside the clip that moved with element
    // 4.
    EXPECT_TRUE(is(322, 61, kRed)) << "the points gauge at its new place";
    // The bar's spot at the old origin (100, 50) stays white: no health bar is drawn.
    EXPECT_TRUE(is(kBarX + 50, kProbeY, kWhite)) << "no panels without full";
    clear();
    Game::objects.s_currentItem = 0;
    // With `full` true and element 4 back at (100, 50), the health and energy bars appear at their
    // usual places.
    Game::paintHudPanel(g, kPanelX, kPanelY, true);
    EXPECT_FALSE(is(kBarX + 50, kProbeY, kWhite)) << "the health bar";
    EXPECT_FALSE(is(kBarX + 50, 72, kWhite)) << "the energy bars";
}

TEST_F(HudTest, ThePanelAnimationsRunToTheirEndAndThenLoopTheirBase) {
    ASpriteInstance* health = instance(20, 2, 0, 0);
    // Animation 0 from frame 0: its single frame lasts one step, so five 100 ms steps end it.
    health->setAnimLoop(0, 0);
    Game::hudStatics.s_healthPanelStyle = 0;
    // Animation 0 is the only one: once ended, the base (41) differs and is started.
    for (int i = 0; i < 5; ++i) {
        step(100);
        ASpriteInstance::advanceFrameClock(100);
        Game::updateHudBars();
    }
    EXPECT_EQ(health->anim, 41);
}

}  // namespace
}  // namespace mrc::test

namespace mrc::test {
namespace {

class ItemOverlay : public CellGridTest {};

// The item overlay plays the ring's animation (63), or the empty slot's (64) without an item
// (-1); item 0 is an item.
TEST_F(ItemOverlay, TheItemOverlayShowsTheRingOrTheEmptySlot) {
    formats::SpriteData data;
    // Every one of the 65 animations shows the single 2 x 2 frame, so both 63 and 64 exist.
    data.modules.push_back({formats::ModuleKind::Image, 2, 2, 0, 0, 0, {0, 0, 0, 0}, {}});
    data.frames.push_back({{{0, 0, 0, 0}}, {}, {}});
    data.animations.assign(65, {{0, 1, 0, 0, 0}});
    data.palettes = {{0xFFFF0000u}};
    // The overlay is HUD instance 11, so the table needs at least 12 slots.
    Game::stateStatics.hudInstances = om()->newObjectArray(kClass_ASpriteInstance, 12);
    auto* overlay = newObject<ASpriteInstance>();
    overlay->init(newSprite(data), 0, 0, nullptr);
    Game::stateStatics.hudInstances->elements()[11] = overlay;
    // Going back to -1 after an item checks that the overlay switches back to the empty slot's
    // animation.
    for (auto [item, anim] : {std::pair{-1, 64}, {0, 63}, {-1, 64}, {2, 63}}) {
        Game::objects.s_currentItem = item;
        Game::startOverlayAnimation();
        EXPECT_EQ(overlay->anim, anim) << item;
    }
}

// The item overlay advances until its animation has ended, then holds its last frame.
TEST_F(ItemOverlay, TheItemOverlayPlaysOnceAndHoldsItsLastFrame) {
    formats::SpriteData data;
    data.modules.push_back({formats::ModuleKind::Image, 2, 2, 0, 0, 0, {0, 0, 0, 0}, {}});
    data.frames.push_back({{{0, 0, 0, 0}}, {}, {}});
    // Each of the 64 animations has three one-step frames, so animation 63 ends on frame 2.
    data.animations.assign(64, {{0, 1, 0, 0, 0}, {0, 1, 0, 0, 0}, {0, 1, 0, 0, 0}});
    data.palettes = {{0xFFFF0000u}};
    Game::stateStatics.hudInstances = om()->newObjectArray(kClass_ASpriteInstance, 12);
    Game::updateOverlayAnimation();  // no overlay: nothing
    auto* overlay = newObject<ASpriteInstance>();
    overlay->init(newSprite(data), 0, 0, nullptr);
    Game::stateStatics.hudInstances->elements()[11] = overlay;
    overlay->setAnimLoop(63, 0);
    // One logic step a frame: each update advances the overlay by at most one frame.
    ASpriteInstance::statics.logicStepsThisFrame = 1;
    // Frames 1 and 2, then frame 2 held: once the animation has ended, further updates neither
    // loop nor change it.
    for (int32_t frame : {1, 2, 2, 2, 2}) {
        Game::updateOverlayAnimation();
        EXPECT_EQ(overlay->aframe, frame);
        EXPECT_EQ(overlay->anim, 63);
    }
    EXPECT_TRUE(overlay->isAnimEnded());
}

}  // namespace
}  // namespace mrc::test
