// The fight in level 2, "Barracks", end to end on the sample data: the guards close in on the
// player and strike (the player recoils, hurt); the player's combos kill them and their loot flies
// to the player; the last of the recruits the hall calls from the yard completes their group,
// whose script raises the gate to the armoury, and the player walks on through it to the level's
// exit. The state trace carries each step; chosen frames match the recorded baseline (set
// VELTRANO_REBASELINE=1 to record it anew after an intended change of the picture); two runs are
// alike frame by frame.
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

#include "tests/e2e/barracks_fight_input.h"
#include "tests/e2e/barracks_run.h"
#include "tests/e2e/veltrano_run.h"
#include "tools/sample_data/barracks_guards.h"

namespace {

using namespace e2e;

const std::filesystem::path kBaseline =
    std::filesystem::path(__FILE__).parent_path() / "baselines" / "barracks_fight.hashes";
// The frames whose pictures are kept: the first strikes, the hall's fight, the walk to the exit.
constexpr int kShownFrames[][2] = {{470, 480}, {1000, 1010}, {1900, 1910}};

class BarracksFight : public BarracksRun {
protected:
    // The fight's input until frame `fightEnd`; then the player walks east through the yard and the
    // armoury to the exit. The run closes at `close`.
    static std::string script(int fightEnd, int close) {
        std::ostringstream s;
        s << barracksFightInput(fightEnd) << fightEnd + 10 << " key down RIGHT\n" << close - 10 << " key up RIGHT\n"
          << close << " close\n";
        return s.str();
    }
    static Lines framesOf(const std::filesystem::path& file) {
        std::ifstream in(file);
        Lines lines;
        for (std::string line; std::getline(in, line);) {
            const int n = std::atoi(line.c_str());
            for (const auto& range : kShownFrames)
                if (n >= range[0] && n < range[1]) lines.push_back(line);
        }
        return lines;
    }
};

TEST_F(BarracksFight, GuardsCloseInAndStrikeTheCombosKillThemAndTheLastRecruitOpensTheGate) {
    ASSERT_NO_FATAL_FAILURE(saveGameAtTheBarracks());

    const std::filesystem::path hashes = m_dir / "hashes.txt", again = m_dir / "again.txt";
    const std::filesystem::path kept = m_dir / "kept-save";
    std::filesystem::copy(save(), kept, std::filesystem::copy_options::recursive);
    const std::string input = script(kBarracksContinued + kBarracksFightLength, 2210);
    RunResult r = game(input, {"--frame-hashes", hashes.string()});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    ASSERT_TRUE(r.inOrder({"state 18.0 -> 5.0 (level set-up)", "state 2.0 -> 7.0 (gameplay)"})) << r.output;
    for (const char* fault : {"NullPointer", "stacktrace", "uncaught", "no resource", "runs past", "no slot"})
        EXPECT_EQ(r.count(fault), 0u) << fault << "\n" << r.output;

    // A guard sees the player and closes in, strikes, and the player recoils hurt.
    const int seen = frameOf(r, "object 1[0-9]+ state 0.0 -> 0.1 \\(closes in on the player\\)");
    ASSERT_GT(seen, 0) << r.output;
    const int strike = frameOf(r, "object 1[0-9]+ state 0.1 -> 1.1 \\(event 5\\)", seen);
    ASSERT_GT(strike, seen) << r.output;
    EXPECT_GT(frameOf(r, "player state [0-9]+.[0-9]+ -> 13.0", strike), 0) << "hurt by the strike\n" << r.output;
    // The recruits rise in the yard (renewed, then resting) when the player walks down the hall;
    // placed after the level's objects, they take the ids after its highest.
    EXPECT_GT(frameOf(r, "object [0-9]+ state 8.0 -> 0.0 \\(event 7\\)"), 0) << r.output;

    // The player's combos: a guard staggers or recoils, then dies, and its loot is collected.
    EXPECT_GT(frameOf(r, "player state 0.0 -> 7.0"), 0) << r.output;
    const int death = frameOf(r, "object 1[0-9]+ state [0-9].[0-9] -> 5.0 \\(event 4\\)");
    ASSERT_GT(death, 0) << r.output;
    EXPECT_GT(frameOf(r, "pick-up of item [0-9] collected", death), death) << r.output;

    // The last recruit completes the group; its script raises the gate, and the walk east ends in
    // the level summary beyond the armoury.
    const int group = frameOf(r, "group 102 complete");
    ASSERT_GT(group, 0) << r.output;
    EXPECT_GT(frameOf(r, "state 7.0 -> 15.0 \\(level summary\\)", group), group) << r.output;
    EXPECT_EQ(r.count("player state 13.0 -> 6."), 0u) << "the player survives the fight\n" << r.output;

    // A second run from the same save (the first one's completed level changed it) is alike: the
    // same trace and the same frames.
    std::filesystem::remove_all(save());
    std::filesystem::copy(kept, save(), std::filesystem::copy_options::recursive);
    RunResult twice = game(input, {"--frame-hashes", again.string()});
    ASSERT_EQ(twice.exitCode, 0) << twice.output;
    EXPECT_EQ(traced(twice), traced(r));
    EXPECT_EQ(test_support::readBytes(again), test_support::readBytes(hashes)) << "frames differ between runs";

    const Lines frames = framesOf(hashes);
    ASSERT_FALSE(frames.empty());
    expectBaseline(kBaseline, frames, "the fight's frames");
}

// Early in the fight the guards stand about the player on the hall's runner, in their tabards.
TEST_F(BarracksFight, TheGuardsGatherAboutThePlayerInTheirTabards) {
    ASSERT_NO_FATAL_FAILURE(saveGameAtTheBarracks());
    const std::filesystem::path shot = m_dir / "fight.png";
    RunResult r = game(script(600, 620), {"--screenshot", shot.string()});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    Screenshot s(shot);
    ASSERT_EQ(s.width, 800);
    const uint32_t red = sample_data::kGuardTabards[0] & 0xFFFFFF, blue = sample_data::kGuardTabards[1] & 0xFFFFFF;
    EXPECT_GT(count(s, red, 0, 64, 800, 416) + count(s, blue, 0, 64, 800, 416), 200) << "guards on screen";
}

}  // namespace
