// The location screen end to end on the sample data: over a saved game that left the level
// selection open, the main menu's "Continue" starts the level set-up, which opens the level
// selection; preset script 18 loads the location sprites and its last action shows the linked
// locations of definition set 20 with the marker at the selected one.
#include <fstream>

#include "tests/e2e/veltrano_run.h"
#include "tools/sample_data/sample_data.h"

namespace {

using namespace e2e;

constexpr uint32_t kMarkerGold = 0xFFD27A;  // the location sprite's marker
constexpr int kGameRecordLength = 118;

class VeltranoLocationScreen : public VeltranoSampleRun {
protected:
    std::filesystem::path save() const { return m_dir / "save"; }
    // A saved game (settings byte 0) whose level selection was open (byte 5), with its game record.
    void saveGameWithLevelSelection() {
        std::fstream settings(save() / "rms_veltrano.dat_1.dat", std::ios::in | std::ios::out | std::ios::binary);
        ASSERT_TRUE(settings.good());
        settings.seekp(0);
        settings.put(1);
        settings.seekp(5);
        settings.put(1);
        settings.close();
        std::ofstream game(save() / "rms_veltrano.dat_2.dat", std::ios::binary | std::ios::trunc);
        game.write(std::string(kGameRecordLength, '\0').data(), kGameRecordLength);
    }
};

TEST_F(VeltranoLocationScreen, ContinueOpensTheLevelSelectionAtTheNextLocation) {
    RunResult first = game("", {"--frames", "3"});
    ASSERT_EQ(first.exitCode, 0) << first.output;
    saveGameWithLevelSelection();

    // The title at frame 38, the main menu open for keys by frame 100: down to "Continue".
    const std::filesystem::path shot = m_dir / "locations.png";
    RunResult r = game("45 key tap RETURN\n100 key tap DOWN\n106 key tap RETURN\n140 close\n",
                       {"--screenshot", shot.string()});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(r.inOrder({"state 4.0 -> 5.0", "state 5.0 -> 2.0", "state 2.0 -> 18.0 (map page)"})) << r.output;
    EXPECT_EQ(r.count("Game::loadStep"), 0u) << "every loading command finds its pack and entry\n" << r.output;

    // The saved location is the first; the screen selects the one it leads to, at (100, 280).
    Screenshot s(shot);
    ASSERT_EQ(s.width, 800);
    // It pulses between its ringed frame and a smaller plain one, both gold.
    EXPECT_GT(count(s, kMarkerGold, 88, 268, 24, 24), 40) << "the marker";
    EXPECT_EQ(count(s, kMarkerGold, 28, 208, 24, 24), 0) << "no marker at the first location";
    EXPECT_EQ(count(s, kMarkerGold, 148, 208, 24, 24), 0) << "nor at the last";
}

}  // namespace
