// The player's death in the courtyard end to end: a run up out of the sunken square climbs onto the
// pit north of it and the climb's landing kills; the death screen's menu then retries the level
// (reloaded, entered again through its title card) or quits to the main menu. The same script
// gives the same frames.
#include <fstream>

#include "tests/e2e/veltrano_run.h"

namespace {

using namespace e2e;

constexpr uint32_t kDeathRunSkin = 0xE7C394u;  // the player's face and hands
constexpr uint32_t kDeathRunNavy = 0x1E3A8Au;  // the main menu's buttons

// New game into the courtyard (play from frame 183; the back key at 186 skips its intro); right
// to the sunken square's east column, down into the square, then up: the run climbs out of the
// square at frame 286 and lands on the pit. The player's one-cell box keeps it off the
// corridor's wall west of the square.
const std::string kDeathRunToThePit =
    "50 key tap RETURN\n55 key tap RETURN\n120 key tap RETURN\n186 key tap F2\n"
    "200 key down RIGHT\n211 key up RIGHT\n220 key down DOWN\n245 key up DOWN\n"
    "262 key down UP\n300 key up UP\n";

class VeltranoPlayerDeath : public VeltranoSampleRun {
protected:
    std::filesystem::path file(const char* name) { return m_dir / name; }
    Lines lines(const std::filesystem::path& path) {
        std::ifstream in(path);
        Lines out;
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }
    // The death menu takes its keys once it has settled (frame 450); "Try again" is its first item.
    RunResult retry(const char* hashes, std::vector<std::string> more = {}) {
        more.insert(more.end(), {"--frame-hashes", file(hashes).string()});
        return game(kDeathRunToThePit + "450 key tap RETURN\n540 key tap RETURN\n640 close\n", std::move(more));
    }
};

TEST_F(VeltranoPlayerDeath, DeathInThePitThenTryAgainReloadsTheCourtyardFrameForFrame) {
    RunResult first = retry("a.txt", {"--screenshot", file("retry.png").string()});
    ASSERT_EQ(first.exitCode, 0) << first.output;
    EXPECT_TRUE(first.inOrder({"state 14.1 -> 7.0 (gameplay) at frame 183", "player state 2.0 -> 9.0 at frame 286",
                               "player state 9.5 -> 6.0 at frame 317", "state 7.0 -> 12.0 (death) at frame 317",
                               "menu 0 -> 8 (death choice)", "state 4.8 -> 12.0 (death) at frame 451",
                               "state 12.0 -> 2.0 (loading)", "state 2.0 -> 5.0 (level set-up)",
                               "state 5.0 -> 2.0 (loading)", "state 2.0 -> 7.0 (gameplay) at frame 541",
                               "state 7.0 -> 14.0 (level title card)", "state 14.1 -> 7.0 (gameplay) at frame 603"}))
        << first.output;
    EXPECT_EQ(first.count("(main menu)"), 1u) << "only the one before the new game\n" << first.output;
    EXPECT_EQ(first.count("uncaught"), 0u) << first.output;

    // Back in play at the start: the player once in the picture, no menu over it.
    Screenshot s(file("retry.png"));
    ASSERT_EQ(s.width, 800);
    const int skin = count(s, kDeathRunSkin, 0, 0, 800, 480);
    EXPECT_GT(skin, 100) << "the player in the picture";
    EXPECT_LT(skin, 800) << "once";

    std::filesystem::remove_all(m_dir / "save");  // the first run's save would ask before the new game
    RunResult second = retry("b.txt");
    ASSERT_EQ(second.exitCode, 0) << second.output;
    const Lines a = lines(file("a.txt")), b = lines(file("b.txt"));
    ASSERT_GE(a.size(), 639u);
    // Two runs take the same steps at the same frames and present the same frames, up to the one
    // before the close line.
    EXPECT_EQ(traced(first), traced(second));
    EXPECT_EQ(a, b);
    // The death screen and the play after the retry are different pictures.
    EXPECT_NE(a[400].substr(a[400].find(' ')), a[620].substr(a[620].find(' ')));
}

TEST_F(VeltranoPlayerDeath, DeathInThePitThenBackToTheMapEndsInTheMainMenu) {
    RunResult r = game(kDeathRunToThePit + "450 key tap DOWN\n454 key tap RETURN\n560 close\n",
                       {"--screenshot", file("quit.png").string()});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(r.inOrder({"state 7.0 -> 12.0 (death) at frame 317", "menu 0 -> 8 (death choice)",
                           "state 4.8 -> 12.0 (death) at frame 455", "state 12.0 -> 2.0 (loading)",
                           "menu 8 -> 0 (main menu)"}))
        << r.output;
    EXPECT_EQ(r.count("-> 7.0 (gameplay)"), 4u)
        << "no play after the death: only the first entry, its title card's and the intro's end\n" << r.output;
    EXPECT_EQ(r.count("uncaught"), 0u) << r.output;
    Screenshot s(file("quit.png"));
    ASSERT_EQ(s.width, 800);
    EXPECT_GT(count(s, kDeathRunNavy, 260, 130, 280, 40), 5000) << "the New game button";
    EXPECT_EQ(count(s, kDeathRunSkin, 0, 0, 800, 480), 0) << "no player";
}

}  // namespace
