// Level 2's moving props end to end on the sample data: after the barracks' fight the player goes
// down into the yard's south half, waits at the chasm's edge for the shuttling lift, rides it
// across, walks past the sliding spikes with the crusher stamping beyond them, and runs back over
// the bridge, which cracks as the player steps on it and breaks behind. The run repeats exactly,
// and the chosen frames match the recorded baseline (VELTRANO_REBASELINE=1 records it anew).
#include "tests/e2e/barracks_fight_input.h"
#include "tests/e2e/barracks_run.h"
#include "tools/sample_data/barracks_data.h"

// A named namespace: the end-to-end files share translation units in batches.
namespace barracks_movers {

using namespace e2e;

const std::filesystem::path kBaseline =
    std::filesystem::path(__FILE__).parent_path() / "baselines" / "barracks_movers.hashes";

constexpr int kEnd = 2210;
// The frames shown: on the lift over the chasm, on the far side before the spikes and the crusher,
// on the cracking bridge, and the broken bridge behind the player.
constexpr int kRiding = 2030, kFarSide = 2140, kCrossing = 2165, kBroken = 2205;

// The fight, then: a step up from the row below the runner onto row 15, right along it into the
// yard to the lift's column, down in two short walks (a walk that lasts two cells becomes a run, and a run leaps gaps) to the
// chasm's edge, where the held key waits for the lift and walks onto it; down off it at the far
// side, right to the bridge's column, and up across the bridge: the walk becomes a run on it, let go
// as the player leaves its far edge, so that the player stops just beyond it (whatever recruit is
// still about) and the broken bridge stays in view.
const std::string kScript = e2e::barracksFightInput(e2e::kBarracksContinued + e2e::kBarracksFightLength) +
                            "1670 key down UP\n1676 key up UP\n"
                            "1680 key down RIGHT\n1708 key up RIGHT\n"
                            "1730 key down DOWN\n1737 key up DOWN\n1760 key down DOWN\n1767 key up DOWN\n"
                            "1780 key down DOWN\n1966 key up DOWN\n"
                            "2100 key down DOWN\n2104 key up DOWN\n"
                            "2110 key down RIGHT\n2121 key up RIGHT\n"
                            "2150 key down UP\n2170 key up UP\n";

class BarracksMovers : public BarracksRun {};

TEST_F(BarracksMovers, ThePlayerRidesTheLiftAndCrossesTheBridgeAsItBreaks) {
    const std::filesystem::path hashes = m_dir / "hashes.txt", again = m_dir / "again.txt";
    const FrameShots shots(m_dir.path(), {kRiding, kFarSide, kCrossing, kBroken});
    RunResult r =
        fromTheSave(kScript, shots.options({"--frames", std::to_string(kEnd), "--frame-hashes", hashes.string()}));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    for (const char* fault : {"NullPointer", "stacktrace", "uncaught", "runs past", "no slot", "no free timer"})
        EXPECT_EQ(r.count(fault), 0u) << fault << "\n" << r.output;
    const int play = frameOf(r, R"(state 14\.1 -> 7\.0 \(gameplay\))");
    ASSERT_GT(play, 0) << r.output;
    // The player neither falls (state 25) nor dies (6) on the way: carried, not dropped.
    EXPECT_EQ(frameOf(r, R"(player state [0-9.-]+ -> 25\.)"), -1) << r.output;
    EXPECT_EQ(frameOf(r, R"(player state [0-9.-]+ -> 6\.)"), -1) << r.output;

    // The same run again gives the same frames from the level's start on.
    RunResult second = fromTheSave(kScript, {"--frames", std::to_string(kEnd), "--frame-hashes", again.string()});
    ASSERT_EQ(second.exitCode, 0) << second.output;
    const std::map<int, std::string> first = hashesOf(hashes), repeated = hashesOf(again);
    ASSERT_EQ(first.size(), repeated.size());
    for (int f = play; f < kEnd; ++f) ASSERT_EQ(first.at(f), repeated.at(f)) << "frame " << f;

    // As a player sees it (the camera keeps the player at the screen's centre, feet at y 280): the
    // lift's boards under the player over the chasm; the crusher's hazard band on the far side; the
    // bridge's boards under the player; then only its rope rails over the chasm.
    constexpr uint32_t kWood = sample_data::kMoverWoodColour & 0xFFFFFF, kRope = sample_data::kMoverRopeColour & 0xFFFFFF;
    const Screenshot riding = shots.at(kRiding);
    ASSERT_EQ(riding.width, 800);
    EXPECT_GT(count(riding, kWood, 360, 250, 80, 90), 1000) << "the lift under the player";
    const Screenshot farSide = shots.at(kFarSide);
    EXPECT_GT(count(farSide, sample_data::kMoverHazardColour & 0xFFFFFF, 0, 240, 800, 240), 100) << "the crusher";
    const Screenshot crossing = shots.at(kCrossing);
    EXPECT_GT(count(crossing, kRope, 360, 220, 80, 180), 300) << "the bridge's rails";
    EXPECT_GT(count(crossing, kWood, 360, 220, 80, 180), 1000) << "its boards under the player";
    const Screenshot broken = shots.at(kBroken);
    EXPECT_GT(count(broken, kRope, 340, 260, 90, 160), 300) << "the rails stay";
    EXPECT_EQ(count(broken, kWood, 340, 260, 90, 160), 0) << "the boards are gone";

    std::vector<std::string> chosen;
    for (int f : {kRiding, kFarSide, kCrossing, kBroken}) chosen.push_back(std::to_string(f - play) + " " + first.at(f));
    expectBaseline(kBaseline, chosen, "the movers' frames (frames after play starts)");
}

}  // namespace barracks_movers
