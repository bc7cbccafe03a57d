// Leaving a level from the pause menu: the level is reset (its loading script ends in the main
// menu, painted whole), and a new game then plays the courtyard again.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/level_input.h"
#include "tests/e2e/veltrano_run.h"

namespace {

using namespace e2e;

constexpr uint32_t kNavy = 0x1E3A8Au;  // the main menu's buttons
constexpr uint32_t kSkin = 0xE7C394u;  // the player's face and hands

class VeltranoLevelReset : public VeltranoSampleRun {
protected:
    std::filesystem::path shot(const char* name) { return m_dir / name; }

    // A new game into play, the pause menu, its "Main menu" (sixth item) and yes to its question.
    static std::string leaveFromThePauseMenu() {
        return "50 key tap RETURN\n55 key tap RETURN\n120 key tap RETURN\n186 key tap F2\n" +
               scriptOf(leaveByThePauseMenu(), 200);
    }
};

TEST_F(VeltranoLevelReset, ThePauseMenusWayOutResetsTheLevelIntoTheMainMenu) {
    RunResult menu = game(leaveFromThePauseMenu() + "330 close\n", {"--screenshot", shot("menu.png").string()});
    ASSERT_EQ(menu.exitCode, 0) << menu.output;
    EXPECT_TRUE(menu.inOrder({"menu 1 -> 4 (main menu question)", "state 4.4 -> 2.0 (loading)", "menu 4 -> 0 (main menu)"}))
        << menu.output;
    Screenshot m(shot("menu.png"));
    ASSERT_EQ(m.width, 800);
    // The level's objects showed the interface sprite; the reset left it loaded for the menu.
    EXPECT_GT(count(m, kNavy, 260, 130, 280, 40), 5000) << "the New game button";
}

// (A run of its own: the first run's saved game would make the new game ask first.)
TEST_F(VeltranoLevelReset, ANewGameAfterTheResetPlaysTheCourtyardAgain) {
    RunResult again = game(leaveFromThePauseMenu() + "340 key tap RETURN\n380 key tap UP\n384 key tap RETURN\n"
                                                     "420 key tap RETURN\n520 close\n",
                           {"--screenshot", shot("again.png").string()});
    ASSERT_EQ(again.exitCode, 0) << again.output;
    EXPECT_TRUE(again.inOrder({"menu 4 -> 0 (main menu)", "state 4.14 -> 5.0 (level set-up)", "state 2.0 -> 7.0 (gameplay)",
                               "state 14.1 -> 7.0 (gameplay)"}))
        << again.output;
    EXPECT_EQ(again.count("uncaught"), 0u) << again.output;
    Screenshot a(shot("again.png"));
    ASSERT_EQ(a.width, 800);
    EXPECT_GT(count(a, kSkin, 0, 0, 800, 480), 300) << "the player in the courtyard again";
}

}  // namespace
