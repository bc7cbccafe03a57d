// Level 2's armoury end to end on the sample data: a saved game that finished the cliffs continues
// into the barracks; the player fights until the last recruit opens the gate to the armoury, steps
// back down onto the hall's row 15 and, held right, walks through the yard into the armoury,
// takes the health flask on the way (its presentation runs through its phases while play waits),
// and reaches the exit, whose level summary leads on to level 3. The run repeats exactly, and the
// chosen frames match the recorded baseline (VELTRANO_REBASELINE=1 records it anew).
#include <fstream>

#include "tests/e2e/barracks_fight_input.h"
#include "tests/e2e/barracks_run.h"
#include "tools/sample_data/barracks_data.h"

// A named namespace: the end-to-end files share translation units in batches.
namespace barracks_props {

using namespace e2e;

const std::filesystem::path kBaseline =
    std::filesystem::path(__FILE__).parent_path() / "baselines" / "barracks_props.hashes";

constexpr int kEnd = 2100;
// The flask's presentation, in frames after it starts: held up over the player, the flash round
// it, the closing rings; about 3.3 s in all (rise, hold, glow, flash, closing, fade, pause).
constexpr int kHeldUp = 20, kFlash = 50, kClosing = 65;
constexpr uint32_t kFlashRing = 0xFFF4C0, kClosingRing = 0xF5C542;

// The script: the barracks' fight (into the main menu, "Continue", the map's place confirmed, the
// loading's end confirmed, the combos) until the recruits' group is complete and the gate is up;
// the fight ends with the player stepped down to the last recruit, below the flask's row, so a
// step up, then right held all the way to the exit.
const std::string kScript =
    e2e::continueIntoTheBarracks() + e2e::barracksToTheArmoury(e2e::kBarracksContinued, {1520, "UP", 6, 1540});

class BarracksProps : public BarracksRun {
protected:
    RunResult fromTheSave(std::vector<std::string> more) { return BarracksRun::fromTheSave(kScript, std::move(more)); }
};

TEST_F(BarracksProps, ThePlayerTakesTheFlaskInTheArmouryAndLeavesByTheExitIntoLevelThree) {
    const std::filesystem::path hashes = m_dir / "hashes.txt", again = m_dir / "again.txt";
    RunResult r = fromTheSave({"--frames", std::to_string(kEnd), "--frame-hashes", hashes.string()});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    for (const char* fault : {"NullPointer", "stacktrace", "uncaught", "runs past", "no slot"})
        EXPECT_EQ(r.count(fault), 0u) << fault << "\n" << r.output;

    // Play, then the presentation: the player holds the flask up (player state 15) while the game
    // waits in sub-state 2, and both come back together.
    const int play = frameOf(r, R"(state 14\.1 -> 7\.0 \(gameplay\))");
    const int taken = frameOf(r, R"(player state [0-9.-]+ -> 15\.0)");
    const int presented = frameOf(r, R"(state 7\.0 -> 7\.2 \(gameplay\))");
    const int back = frameOf(r, R"(player state 15\.0 -> 0\.0)");
    ASSERT_GT(play, 0) << r.output;
    ASSERT_GT(taken, play) << "the flask is on the way to the exit\n" << r.output;
    EXPECT_EQ(presented, taken) << r.output;
    EXPECT_EQ(frameOf(r, R"(state 7\.2 -> 7\.0 \(gameplay\))"), back) << r.output;
    EXPECT_GE(back - taken, 90) << "the phases take about 3.3 s\n" << r.output;
    EXPECT_LE(back - taken, 110) << r.output;
    // On to the exit at the armoury's far wall: the level summary, and the saved game names level
    // 3 as the current and the next level.
    const int summary = frameOf(r, R"(state 7\.0 -> 15\.0 \(level summary\))");
    EXPECT_GT(summary, back) << r.output;
    std::ifstream record(save() / "rms_veltrano.dat_2.dat", std::ios::binary);
    std::vector<char> game(kGameRecordLength);
    ASSERT_TRUE(record.read(game.data(), kGameRecordLength)) << "the game record";
    EXPECT_EQ(game[0], 3) << "current level";
    EXPECT_EQ(game[3], 3) << "next level";

    // The same run again gives the same frames from the level's start on; it takes the
    // presentation's screens, whose frames the first run found.
    const FrameShots shots(m_dir.path(), {taken + kHeldUp, taken + kFlash, taken + kClosing});
    RunResult second = fromTheSave(shots.options({"--frames", std::to_string(kEnd), "--frame-hashes", again.string()}));
    ASSERT_EQ(second.exitCode, 0) << second.output;
    const std::map<int, std::string> first = hashesOf(hashes), repeated = hashesOf(again);
    ASSERT_EQ(first.size(), repeated.size());
    for (int f = play; f < kEnd; ++f) ASSERT_EQ(first.at(f), repeated.at(f)) << "frame " << f;

    // The presentation as a player sees it: the flask held up over the player, then the flash
    // round it, then the closing rings.
    const Screenshot held = shots.at(taken + kHeldUp);
    ASSERT_EQ(held.width, 800);
    EXPECT_GT(count(held, sample_data::kPickupHealthColour & 0xFFFFFF, 300, 100, 200, 200), 100) << "the flask held up";
    const Screenshot flash = shots.at(taken + kFlash);
    EXPECT_GT(count(flash, kFlashRing, 300, 100, 200, 200), 50) << "the flash";
    EXPECT_EQ(count(flash, sample_data::kPickupHealthColour & 0xFFFFFF, 300, 100, 200, 200), 0);
    const Screenshot closing = shots.at(taken + kClosing);
    EXPECT_GT(count(closing, kClosingRing, 300, 100, 200, 200), 20) << "the closing rings";

    // The chosen frames against the baseline: the walk, the three phases, the summary.
    std::vector<std::string> chosen;
    for (int f : {taken - 10, taken + kHeldUp, taken + kFlash, taken + kClosing, back + 10, summary + 20})
        chosen.push_back(std::to_string(f - play) + " " + first.at(f));
    expectBaseline(kBaseline, chosen, "the armoury's frames (frames after play starts)");
}

}  // namespace barracks_props
