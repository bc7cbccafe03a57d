// Level 2's armoury end to end on the sample data: a saved game that finished the cliffs continues
// into the barracks; the player fights until the last recruit opens the gate to the armoury, steps
// back down onto the hall's row 15 and, held right, walks through the yard into the armoury,
// takes the health flask on the way (its presentation runs through its phases while play waits),
// and reaches the exit, whose level summary leads on to level 3. The run repeats exactly, and the
// chosen frames match the recorded baseline (VELTRANO_REBASELINE=1 records it anew).
#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>

#include "tests/e2e/barracks_fight_input.h"
#include "tests/e2e/veltrano_run.h"
#include "tools/sample_data/barracks_data.h"

// A named namespace: the end-to-end files share translation units in batches.
namespace barracks_props {

using namespace e2e;

const std::filesystem::path kBaseline =
    std::filesystem::path(__FILE__).parent_path() / "baselines" / "barracks_props.hashes";

constexpr int kGameRecordLength = 118, kStatsRecordLength = 151;
constexpr int kEnd = 2100;
// The flask's presentation, in frames after it starts: held up over the player, the flash round
// it, the closing rings; about 3.3 s in all (rise, hold, glow, flash, closing, fade, pause).
constexpr int kHeldUp = 20, kFlash = 50, kClosing = 65;
constexpr uint32_t kFlashRing = 0xFFF4C0, kClosingRing = 0xF5C542;

// The script: the barracks' fight (into the main menu, "Continue", the map's place confirmed, the
// loading's end confirmed, the combos) until the recruits' group is complete and the gate is up;
// the last swing ends at about 1708 with the player above the runner's row, so a step down, then
// right held all the way to the exit.
const std::string kScript =
    e2e::continueIntoTheBarracks() + e2e::barracksToTheArmoury(e2e::kBarracksContinued, {1520, 6, 1540});

class BarracksProps : public VeltranoSampleRun {
protected:
    void SetUp() override {
        VeltranoSampleRun::SetUp();
        RunResult first = game("", {"--frames", "3"});
        ASSERT_EQ(first.exitCode, 0) << first.output;
        saveAfterTheCliffs();
        std::filesystem::copy(save(), m_dir / "saved", std::filesystem::copy_options::recursive);
    }
    std::filesystem::path save() const { return m_dir / "save"; }
    static void patch(const std::filesystem::path& file, std::initializer_list<std::pair<int, int>> bytes) {
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        ASSERT_TRUE(f.good()) << file;
        for (auto [at, v] : bytes) {
            f.seekp(at);
            f.put(char(v));
        }
    }
    static void write(const std::filesystem::path& file, int length, std::initializer_list<std::pair<int, int>> bytes) {
        std::vector<uint8_t> b(std::size_t(length), 0);
        for (auto [at, v] : bytes) b[std::size_t(at)] = uint8_t(v);
        test_support::writeBytes(file, b);
    }
    // The store of a game saved after the cliffs: a game saved (settings 0) at the map (5) open at
    // the barracks' place (4) with level 1 done; the game record at level 1 in side view; the
    // statistics with one flask found before (so this one closes without the first-find message),
    // item 1 selected and owned.
    void saveAfterTheCliffs() {
        patch(save() / "rms_veltrano.dat_1.dat", {{0, 1}, {1, 2}, {4, 1}, {5, 1}});
        write(save() / "rms_veltrano.dat_2.dat", kGameRecordLength, {{0, 1}, {2, 2}, {4, 5}, {5, 1}});
        write(save() / "rms_veltrano.dat_5.dat", kStatsRecordLength, {{80, 1}, {83, 1}, {84, 0xFF}, {85, 2}});
    }
    // A run from the saved store (each run saves as it goes).
    RunResult fromTheSave(std::vector<std::string> more) {
        std::filesystem::remove_all(save());
        std::filesystem::copy(m_dir / "saved", save(), std::filesystem::copy_options::recursive);
        return game(kScript, std::move(more));
    }
    static int frameOf(const RunResult& r, const std::string& pattern) {
        std::smatch m;
        return std::regex_search(r.output, m, std::regex(pattern + " at frame ([0-9]+)")) ? std::stoi(m[1]) : -1;
    }
    static std::map<int, std::string> hashesOf(const std::filesystem::path& file) {
        std::ifstream in(file);
        std::map<int, std::string> out;
        for (std::string line; std::getline(in, line);) {
            const auto space = line.find(' ');
            if (space != std::string::npos) out[std::atoi(line.c_str())] = line.substr(space + 1);
        }
        return out;
    }
    Screenshot shotAt(int frame) {
        const std::filesystem::path shot = m_dir / ("frame" + std::to_string(frame) + ".png");
        RunResult r = fromTheSave({"--frames", std::to_string(frame), "--screenshot", shot.string()});
        EXPECT_EQ(r.exitCode, 0) << r.output;
        return Screenshot(shot);
    }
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

    // The same run again gives the same frames from the level's start on.
    RunResult second = fromTheSave({"--frames", std::to_string(kEnd), "--frame-hashes", again.string()});
    ASSERT_EQ(second.exitCode, 0) << second.output;
    const std::map<int, std::string> first = hashesOf(hashes), repeated = hashesOf(again);
    ASSERT_EQ(first.size(), repeated.size());
    for (int f = play; f < kEnd; ++f) ASSERT_EQ(first.at(f), repeated.at(f)) << "frame " << f;

    // The presentation as a player sees it: the flask held up over the player, then the flash
    // round it, then the closing rings.
    Screenshot held = shotAt(taken + kHeldUp);
    ASSERT_EQ(held.width, 800);
    EXPECT_GT(count(held, sample_data::kPickupHealthColour & 0xFFFFFF, 300, 100, 200, 200), 100) << "the flask held up";
    Screenshot flash = shotAt(taken + kFlash);
    EXPECT_GT(count(flash, kFlashRing, 300, 100, 200, 200), 50) << "the flash";
    EXPECT_EQ(count(flash, sample_data::kPickupHealthColour & 0xFFFFFF, 300, 100, 200, 200), 0);
    Screenshot closing = shotAt(taken + kClosing);
    EXPECT_GT(count(closing, kClosingRing, 300, 100, 200, 200), 20) << "the closing rings";

    // The chosen frames against the baseline: the walk, the three phases, the summary.
    std::vector<std::string> chosen;
    for (int f : {taken - 10, taken + kHeldUp, taken + kFlash, taken + kClosing, back + 10, summary + 20})
        chosen.push_back(std::to_string(f - play) + " " + first.at(f));
    expectBaseline(kBaseline, chosen, "the armoury's frames (frames after play starts)");
}

}  // namespace barracks_props
