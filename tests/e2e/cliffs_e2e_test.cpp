// The cliffs (level 1) played end to end on the sample data: from the courtyard's exit the player
// jumps onto the step, jumps up the cliff's face and catches its rock edge, hangs, pulls up, grabs
// the block on the cliff and lets it go, jumps the first pit and dies at the second. The player's
// state changes carry the moves; two runs take them at the same frames and show the same pictures
// at the chosen frames, which match the recorded baseline. Set VELTRANO_REBASELINE=1 to record the
// baseline anew after an intended change of the picture.
#include <cstdlib>
#include <fstream>
#include <map>

#include "tests/e2e/level_input.h"
#include "tests/e2e/veltrano_run.h"

namespace {

using namespace e2e;

const std::filesystem::path kBaseline = std::filesystem::path(__FILE__).parent_path() / "baselines" / "cliffs.hashes";

// A new game, the courtyard's intro and its exit's way-out scene skipped with the back key, the
// exit through the summary and the map into the cliffs (play from frame 651, the player settled on
// the start floor by 728), then the moves.
const std::string kScript = scriptOf(courtyardIntoTheCliffs()) + scriptOf(cliffsToTheSecondPit(), kCliffsFromTheTitle) +
                            "1045 key down RIGHT\n1053 key up RIGHT\n"  // over the second pit: it kills
                            "1062 close\n";

// The frames whose pictures are kept: the hang, on the cliff, holding the block, the death.
const int kChosenFrames[] = {830, 865, 905, 1058};

class VeltranoCliffs : public VeltranoSampleRun {
protected:
    RunResult play(const std::filesystem::path& hashes) {
        return game(kScript, {"--frame-hashes", hashes.string()});
    }
    // The hashes of the chosen frames, "N HASH" each.
    static Lines chosen(const std::filesystem::path& file) {
        std::map<int, std::string> byFrame;
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);) byFrame[std::atoi(line.c_str())] = line;
        Lines out;
        for (int f : kChosenFrames)
            if (auto it = byFrame.find(f); it != byFrame.end()) out.push_back(it->second);
        return out;
    }
};

TEST_F(VeltranoCliffs, JumpHangPullUpGrabAndDieInAPitTwiceAlike) {
    const std::filesystem::path a = m_dir / "a.txt", b = m_dir / "b.txt";
    RunResult first = play(a);
    ASSERT_EQ(first.exitCode, 0) << first.output;
    EXPECT_TRUE(first.inOrder({
        "state 2.0 -> 7.0 (gameplay)", "player state 25.4 -> 0.0",  // settled on the start floor
        "player state 0.0 -> 25.5 at frame 740",                     // the moving jump
        "player state 25.4 -> 0.0",                                  // landed on the step
        "player state 0.0 -> 25.0 at frame 820",                     // straight up
        "player state 25.1 -> 10.4",                                 // rising, the edge caught: hanging
        "player state 10.6 -> 0.0",                                  // pulled up onto the cliff
        "player state 0.0 -> 21.0 at frame 890",                     // the block grabbed
        "player state 21.2 -> 0.2",                                  // and let go
        "player state 0.2 -> 25.5 at frame 930",                     // the jump over the first pit
        "player state 25.4 -> 0.0",                                  // landed on the lower floor
        "player state 0.0 -> 25.0 at frame 1045",                    // over the second pit's edge
        "player state 25.3 -> 6.0",                                  // its rim kills
        "state 7.0 -> 12.0 (death)",
    })) << first.output;
    EXPECT_EQ(first.count("player state 25.4 -> 0.0"), 3u) << "three landings, none on the pit\n" << first.output;
    for (const char* fault : {"NullPointer", "stacktrace", "uncaught", "no resource", "runs past"})
        EXPECT_EQ(first.count(fault), 0u) << fault << "\n" << first.output;
    EXPECT_EQ(first.count("Exception"), first.count("Saves: a record could not be read")) << first.output;

    std::filesystem::remove_all(m_dir / "save");  // the first run's save would ask before the new game
    RunResult second = play(b);
    ASSERT_EQ(second.exitCode, 0) << second.output;
    EXPECT_EQ(traced(first), traced(second));
    const Lines pictures = chosen(a);
    ASSERT_EQ(pictures.size(), std::size(kChosenFrames));
    EXPECT_EQ(pictures, chosen(b)) << "two runs show the same pictures";

    expectBaseline(kBaseline, pictures, "the chosen frames");
}

}  // namespace
