// The in-game HUD's counter popup end to end, on the level stand-in over the sample data: the
// title and the main menu's first item lead to its level, where a counter popup shows its icons.
// (No sample level fills a counter popup's icons; the rest of the HUD runs on veltrano:
// hud_e2e_test.cpp.)

#include "tests/e2e/level_stand_in_run.h"

namespace {

using namespace e2e;

class VeltranoLevel : public LevelStandInRun {
protected:
    Screenshot level(const std::string& events, int closeAt, const char* name) {
        return play({{"VELTRANO_LEVEL_EVENTS", events}}, "", closeAt, name).shot;
    }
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

}  // namespace
