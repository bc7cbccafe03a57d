// The in-game HUD end to end on veltrano over the sample levels: the courtyard's gameplay shows the
// health, energy and points gauges, the touch area below the player's start awards points, and
// swings at its two sentries make a chain with its banner; in the barracks a guard's strike makes
// the health bar flash.
#include <sstream>
#include <string>

#include "tests/e2e/barracks_fight_input.h"
#include "tests/e2e/barracks_run.h"
#include "tests/e2e/courtyard_run.h"
#include "tools/sample_data/hud_runs_data.h"

namespace {

using namespace e2e;

int red(uint32_t p) { return int(p >> 16); }
int green(uint32_t p) { return int((p >> 8) & 0xFF); }
int blue(uint32_t p) { return int(p & 0xFF); }

// The panel stands at the HUD's place: the health bar from (10, 26), 100 px; the energy bar from
// (10, 50); the points gauge's column at x 125-136, 60 px high from y 20, filling from its bottom
// (the sample data's layout 6 and interface frames 33, 66 and 73).
constexpr int kBarEnd = 110, kGaugeX = 130;
constexpr uint32_t kGaugeColour = 0xF5C542;  // the sample HUD's points gauge

class HudCourtyard : public CourtyardRun {};

TEST_F(HudCourtyard, GameplayShowsTheGaugesAndTheGoalAreaAwardsPoints) {
    const Screenshot s = courtyardAt("", 230);
    ASSERT_EQ(s.width, 800);
    EXPECT_GT(green(s.at(20, 30)), red(s.at(20, 30))) << "the health bar starts green";
    EXPECT_GT(red(s.at(kBarEnd - 2, 30)), 0xC0) << "full health reaches the bar's end in yellow";
    EXPECT_GT(green(s.at(kBarEnd - 2, 30)), 0xC0);
    EXPECT_LT(blue(s.at(kBarEnd - 2, 30)), 0x40);
    EXPECT_FALSE(near(s.at(kBarEnd + 2, 30), s.at(kBarEnd - 2, 30))) << "and ends there";
    for (int x : {60, 100}) {
        const uint32_t energy = s.at(x, 56);
        EXPECT_GT(blue(energy), red(energy) + 0x80) << "the full power, blue to cyan, at x " << x;
        EXPECT_GT(green(energy), 0x80);
    }
    for (int y : {24, 50, 70, 78}) EXPECT_FALSE(near(s.at(kGaugeX, y), kGaugeColour)) << "no points yet, y " << y;

    // One step down onto the touch area: its script awards 400 of the courtyard's 1000 points,
    // which fill the gauge's lower 24 px.
    static_assert(sample_data::kGoalPoints * 10 / sample_data::kCourtyardPointsMaximum == 4);
    const Screenshot points = courtyardAt("200 key down DOWN\n204 key up DOWN\n", 230);
    ASSERT_EQ(points.width, 800);
    for (int y : {57, 70, 79}) EXPECT_TRUE(near(points.at(kGaugeX, y), kGaugeColour)) << "filled at y " << y;
    for (int y : {24, 50, 55}) EXPECT_FALSE(near(points.at(kGaugeX, y), kGaugeColour)) << "empty at y " << y;
}

// Pixels of the HUD font's ink (near white) in the w x h box at (x, y).
int inkIn(const Screenshot& s, int x, int y, int w, int h) { return count(s, 0xF0F0F0u, x, y, w, h); }

// Up a row and east to the yard's first sentry, a swing every 8 frames from 256 to 360: it is struck
// at 262 and 312 and falls at 363. Then down to the second sentry, facing east, and a swing every 8
// frames from 414 to 470: struck at 419, the chain's fifth hit at 470 (each within the 2 s a chain
// lasts from one hit, sliding out included). The swings still under way fell it at about 520.
std::string swingsAtTheSentries() {
    std::ostringstream s;
    s << "200 key down UP\n208 key up UP\n210 key down RIGHT\n250 key up RIGHT\n";
    for (int f = 256; f <= 360; f += 8) s << f << " key tap RETURN\n";
    s << "392 key down DOWN\n408 key up DOWN\n409 key down RIGHT\n412 key up RIGHT\n";
    for (int f = 414; f <= 470; f += 8) s << f << " key tap RETURN\n";
    return s.str();
}

// The chain counter: the number right-aligned to x 100 and its label from x 110 on the baseline
// y 450, the banner of five hits ("Great") above them from x 10, between y 370 and 400 (the sample
// data's chain geometry), all under the touch pad's translucent face. Slid in by frame 492; the
// chain ends 1.5 s after its last hit and slides out in 0.5 s: gone by frame 640.
TEST_F(HudCourtyard, FiveHitsShowTheChainAndItsBannerUntilTheChainEnds) {
    const FrameShots shots = courtyardShots(swingsAtTheSentries(), {492, 640});
    const Screenshot s = shots.at(492);
    ASSERT_EQ(s.width, 800);
    EXPECT_GT(inkIn(s, 40, 410, 60, 40), 20) << "the number";
    EXPECT_GT(inkIn(s, 110, 410, 120, 40), 60) << "the label";
    EXPECT_GT(inkIn(s, 10, 370, 120, 30), 60) << "the banner";
    EXPECT_EQ(inkIn(s, 10, 455, 300, 25), 0) << "nothing under the baseline";

    const Screenshot ended = shots.at(640);
    ASSERT_EQ(ended.width, 800);
    EXPECT_EQ(inkIn(ended, 0, 370, 320, 90), 0) << "the counter and the banner are gone";
}

// The barracks' fight: the first strike that hurts the player lands at frame 596; the bar's lost
// part flashes red to its peak 15 frames later and is black once the flash is over.
class HudBarracks : public BarracksRun {};

TEST_F(HudBarracks, AGuardsStrikeMakesTheHealthBarFlash) {
    ASSERT_NO_FATAL_FAILURE(saveGameAtTheBarracks());
    const FrameShots shots = shotsAt(barracksFightInput(700), {590, 611, 640});
    const Screenshot before = shots.at(590);
    ASSERT_EQ(before.width, 800);
    EXPECT_GT(green(before.at(kBarEnd - 2, 30)), 0xC0) << "whole before the strike";

    const Screenshot flash = shots.at(611);
    ASSERT_EQ(flash.width, 800);
    const uint32_t kept = flash.at(60, 30), lost = flash.at(kBarEnd - 2, 30);
    EXPECT_GT(green(kept), red(kept)) << "the kept health in green";
    EXPECT_GT(red(lost), 0xA0) << "the lost part flashes red";
    EXPECT_LT(green(lost), 0x40);

    const Screenshot after = shots.at(640);
    ASSERT_EQ(after.width, 800);
    EXPECT_EQ(after.at(kBarEnd - 2, 30), 0u) << "the flash is over: the lost part is black";
    EXPECT_GT(green(after.at(60, 30)), red(after.at(60, 30)));
}

}  // namespace
