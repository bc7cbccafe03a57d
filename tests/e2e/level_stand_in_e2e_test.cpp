// The in-game HUD's counter popup and chain counter end to end, on the level stand-in over the
// sample data: the title and the main menu's first item lead to its level, where a counter popup
// shows its icons and chain hits show the chain counter. (The gauges and the health bar's flash
// run on veltrano: hud_e2e_test.cpp.)
#include <cstdlib>

#include "tests/e2e/level_stand_in_run.h"

namespace {

using namespace e2e;

class VeltranoLevel : public LevelStandInRun {
protected:
    Screenshot level(const std::string& events, int closeAt, const char* name) {
        return play({{"VELTRANO_LEVEL_EVENTS", events}}, "", closeAt, name).shot;
    }
    // Pixels of the HUD font's ink (near white) in the w x h box at (x, y).
    static int inkIn(const Screenshot& s, int x, int y, int w, int h) { return count(s, 0xF0F0F0u, x, y, w, h); }
};

// The popup's row: four places 60 px apart from x 430 at y 404; two of four done, the newest
// in the second place.
TEST_F(VeltranoLevel, ACounterPopupShowsItsIcons) {
    Screenshot s = level("2 popup 4;6 popup 4;8 popup 4", 75, "popup.png");
    ASSERT_EQ(s.width, 800);
    EXPECT_TRUE(near(s.at(430, 410), 0xE0A526u)) << "the done icon (gold)";
    EXPECT_TRUE(near(s.at(550, 410), 0x20242Cu)) << "to do (slate)";
    EXPECT_TRUE(near(s.at(610, 410), 0x20242Cu));
    // The fifth place lies under the attack button's translucent face (centred at (660, 430)),
    // which the touch controls draw over the popup: there the face shows the floor as at its
    // mirror point.
    EXPECT_EQ(s.at(670, 410), s.at(650, 410)) << "four places only";
}

// The chain counter: the number right-aligned to x 100 and its label from x 110 on the baseline
// y 450, the banner of five hits ("Great") above them from x 10 to y 400 (the sample data's chain
// geometry). Five hits at frame 60: slid in by frame 95 (1.2 s), gone by frame 140 (the chain ends
// 1.5 s after its last hit and slides out in 0.5 s).
TEST_F(VeltranoLevel, AChainShowsItsCounterAndBannerUntilItEnds) {
    Screenshot s = level("2 chain 5", 95, "chain.png");
    ASSERT_EQ(s.width, 800);
    EXPECT_GT(inkIn(s, 40, 410, 60, 40), 20) << "the number";
    EXPECT_GT(inkIn(s, 110, 410, 120, 40), 60) << "the label";
    EXPECT_GT(inkIn(s, 10, 360, 120, 40), 60) << "the banner";
    EXPECT_EQ(inkIn(s, 10, 455, 300, 25), 0) << "nothing under the baseline";

    Screenshot ended = level("2 chain 5", 140, "ended.png");
    ASSERT_EQ(ended.width, 800);
    EXPECT_EQ(inkIn(ended, 0, 360, 320, 100), 0) << "the counter and the banner are gone";
}

}  // namespace
