// The player on the move in level 0 end to end: held on the on-screen pad's down key, the player
// walks from its start into the courtyard's corridor, shifts up into the run, and brakes to a stand
// when the pen lifts; the same script gives the same frames; held on the pad above a step, it charges
// and, let go, climbs down.
#include <fstream>

#include "tests/e2e/veltrano_run.h"
#include "tools/sample_data/sample_data.h"

namespace {

using namespace e2e;

class VeltranoMovement : public VeltranoRun {
protected:
    void SetUp() override {
        VeltranoRun::SetUp();
        ASSERT_TRUE(sample_data::buildArchive().save(m_dir / "data" / formats::kArchiveFileName));
    }
    // New game, the courtyard entered through its title card by frame 183, then the pen held on
    // the pad's down key (its cell centred at (105, 443)) from frame 200 to `lift`.
    RunResult walk(int lift, int closeAt, std::vector<std::string> more) {
        return play("200 pen down 105 443\n" + std::to_string(lift) + " pen up 105 443\n", closeAt, std::move(more));
    }
    // The same new game with `hold` as the input from frame 200 on.
    RunResult play(const std::string& hold, int closeAt, std::vector<std::string> more) {
        const std::string script = "50 key tap RETURN\n55 key tap RETURN\n120 key tap RETURN\n186 key tap F2\n" + hold +
                                   std::to_string(closeAt) + " close\n";
        more.insert(more.begin(), {"--headless", "--fixed-step", "33", "--trace-states"});
        return run(VELTRANO_EXECUTABLE, args(script, std::move(more)), env());
    }
    // Walk from `walk`, run (`run` may name its frame), brake at `brake`, then stand; no exception.
    static void expectWalkRunStand(const RunResult& r, const std::string& walk, const std::string& run,
                                   const std::string& brake) {
        EXPECT_TRUE(r.inOrder({"state 14.1 -> 7.0 (gameplay)", "player state 0.-1 -> 1.0 " + walk,
                               "player state 1.0 -> 2.0" + run, "player state 2.0 -> 3.0 " + brake,
                               "player state 3.0 -> 0.0"}))
            << r.output;
        EXPECT_EQ(r.count("uncaught"), 0u) << r.output;
    }
    Lines hashes(const std::filesystem::path& file) {
        std::ifstream in(file);
        Lines lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    std::filesystem::path file(const char* name) { return m_dir / name; }
};

TEST_F(VeltranoMovement, ThePlayerWalksRunsAndBrakesInTheCourtyardFrameForFrame) {
    RunResult first = walk(240, 270, {"--frame-hashes", file("a.txt").string(), "--screenshot", file("a.png").string()});
    ASSERT_EQ(first.exitCode, 0) << first.output;
    // The lift releases the pad's key: the braking starts in the frame that reads it, as for a key.
    expectWalkRunStand(first, "at frame 201", "", "at frame 240");

    // Standing below the corridor's end (its walls at x 256 and 384 of the view rise above the
    // player), the player is in the picture once.
    Screenshot s(file("a.png"));
    ASSERT_EQ(s.width, 800);
    constexpr uint32_t kSkin = 0xE7C394, kWall = 0x4A4A58;
    const int skin = count(s, kSkin, 0, 0, 800, 480);
    EXPECT_GT(skin, 100) << "the player in the picture";
    EXPECT_LT(skin, 800) << "once";
    EXPECT_GT(count(s, kWall, 258, 10, 28, 140), 28 * 140 / 2) << "the corridor's left wall";
    EXPECT_GT(count(s, kWall, 386, 10, 28, 140), 28 * 140 / 2) << "and its right wall";
    EXPECT_LT(count(s, kWall, 290, 10, 92, 140), 50) << "open between them";

    std::filesystem::remove_all(m_dir / "save");  // the first run's save would ask before the new game
    RunResult second = walk(240, 270, {"--frame-hashes", file("b.txt").string()});
    ASSERT_EQ(second.exitCode, 0) << second.output;
    const Lines a = hashes(file("a.txt")), b = hashes(file("b.txt"));
    ASSERT_GE(a.size(), 269u);
    // Two runs take the same steps at the same frames and present the same frames, up to the one
    // before the close line.
    EXPECT_EQ(traced(first), traced(second));
    EXPECT_EQ(a, b);
    // The walk moves the picture: the frames before and after it differ.
    EXPECT_NE(a[199].substr(a[199].find(' ')), a[268].substr(a[268].find(' ')));
}

// A key held down walks and runs as the pen does: the key stays held in every frame until it
// is let go.
TEST_F(VeltranoMovement, AHeldArrowKeyWalksRunsAndBrakesOnRelease) {
    RunResult r = play("200 key down RIGHT\n260 key up RIGHT\n", 300, {});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    expectWalkRunStand(r, "at frame 200", " at frame 211", "at frame 260");
    EXPECT_EQ(r.count("player state 1.0 -> 0.0"), 0u) << r.output;
}

// Walked right by the pen on the pad's right cell, then held on its down cell above the
// courtyard's step down: the key is pressed once and then held, so the player charges once; held
// under a second it waits, and let go it climbs down the step (a press in every frame charged and
// stood it by turns).
TEST_F(VeltranoMovement, HeldOnThePadsDownCellAboveAStepThePlayerChargesAndClimbsDownWhenLetGo) {
    RunResult r = play("200 pen down 175 373\n211 pen up 175 373\n220 pen down 105 443\n245 pen up 105 443\n", 250, {});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(r.inOrder({"player state 0.0 -> 17.0 at frame 221", "player state 17.1 -> 9.0 at frame 245"})) << r.output;
    EXPECT_EQ(r.count("player state 0.0 -> 17.0"), 1u) << r.output;
    EXPECT_EQ(r.count("player state 17.1 -> 0.0"), 0u) << "the charge does not end at once\n" << r.output;
}

// Held east, the player runs through the courtyard's open gate into its exit: the level summary,
// the map at the next place, its level "Cliffs" after the story text, where the player settles
// onto the start floor in side view and stands (not pushed down into the ground by its box).
TEST_F(VeltranoMovement, TheCourtyardsExitLeadsThroughTheSummaryAndTheMapToTheCliffsFloor) {
    const std::filesystem::path shot = file("cliffs.png");
    // The exit's way-out scene waits on its words in the bottom box: the back key skips it.
    RunResult r = play("200 key down RIGHT\n290 key tap F2\n420 key up RIGHT\n450 key tap RETURN\n550 key tap RETURN\n"
                       "650 key tap RETURN\n",
                       745, {"--screenshot", shot.string()});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(r.inOrder({"state 7.0 -> 13.0 (level end)", "state 13.0 -> 15.0 (level summary)", "state 2.0 -> 18.0 (map page)",
                           "state 18.0 -> 5.0 (level set-up)", "state 2.0 -> 7.0 (gameplay)", "player state 0.-1 -> 25.0",
                           "player state 25.4 -> 0.0"}))
        << r.output;
    EXPECT_EQ(r.count("Exception"), 0u) << r.output;
    Screenshot s(shot);
    ASSERT_EQ(s.width, 800);
    constexpr uint32_t kSkin = 0xE7C394, kGrass = 0x3B7B2E;
    // The start floor's grass is the row at y 320 of the view; the player's face is above it.
    EXPECT_GT(count(s, kSkin, 32, 200, 300, 120), 50) << "the player above the floor";
    EXPECT_EQ(count(s, kSkin, 0, 330, 800, 150), 0) << "nothing of it in the ground";
    EXPECT_GT(count(s, kGrass, 200, 322, 50, 20), 0) << "the cliffs' grass";
}

}  // namespace
