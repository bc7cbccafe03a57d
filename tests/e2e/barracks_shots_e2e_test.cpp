// Level 2's yard end to end on the sample data: after the barracks' fight the player walks into the
// yard's north half; stepping past the trigger there calls the archers, one shoots at the player,
// the player strikes it down and lifts the pot it leaves, which flies and breaks on the wall; then
// the player walks east past the swinging blade to the armoury's doorway, where the torches throw
// up their sparks. Chosen frames match the recorded baseline (VELTRANO_REBASELINE=1 records it
// anew).
#include "tests/e2e/barracks_fight_input.h"
#include "tests/e2e/barracks_run.h"
#include "tools/sample_data/barracks_shots.h"

// A named namespace: the end-to-end files share translation units in batches.
namespace barracks_shots {

using namespace e2e;

const std::filesystem::path kBaseline =
    std::filesystem::path(__FILE__).parent_path() / "baselines" / "barracks_shots.hashes";

constexpr int kEnd = 2090;
// The frames shown: an arrow in flight (loosed as the archer's draw ends, about 1842), the pot
// held up, the blade passed, the sparks at the door.
constexpr int kArrowFrame = 1844, kBladeFrame = 2012;

// The fight, then, once its last swing is over (about 1676): right and up into the yard's north
// half (the archers rise), five combos up at the archer standing above the player as soon as it
// closes in (its arrows hit the player, who strikes again once up), up into the pot it leaves,
// right past the blade, down and right to the armoury's doorway.
constexpr int kFightEnd = 1640;
const std::string kScript = e2e::barracksFightInput(kFightEnd) +
                            "1680 key down RIGHT\n1712 key up RIGHT\n1715 key down UP\n1740 key up UP\n"
                            "1760 key tap UP\n1764 key tap RETURN\n1772 key tap RETURN\n1780 key tap RETURN\n"
                            "1790 key tap UP\n1794 key tap RETURN\n1802 key tap RETURN\n1810 key tap RETURN\n"
                            "1820 key tap UP\n1824 key tap RETURN\n1832 key tap RETURN\n1840 key tap RETURN\n"
                            "1850 key tap UP\n1854 key tap RETURN\n1862 key tap RETURN\n1870 key tap RETURN\n"
                            "1880 key tap UP\n1884 key tap RETURN\n1892 key tap RETURN\n1900 key tap RETURN\n"
                            "1960 key down UP\n1975 key up UP\n1995 key down RIGHT\n2040 key up RIGHT\n"
                            "2042 key down DOWN\n2066 key up DOWN\n2068 key down RIGHT\n2080 key up RIGHT\n";

int colourCount(const Screenshot& s, uint32_t argb) { return count(s, argb & 0xFFFFFF, 0, 0, s.width, s.height); }

class BarracksShots : public BarracksRun {};

TEST_F(BarracksShots, AnArcherShootsItsPotIsThrownTheBladeIsPassedAndTheTorchesSpark) {
    const std::filesystem::path hashes = m_dir / "hashes.txt";
    RunResult r = fromTheSave(kScript, {"--frames", std::to_string(kEnd), "--frame-hashes", hashes.string()});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    for (const char* fault : {"NullPointer", "stacktrace", "uncaught", "runs past", "no slot"})
        EXPECT_EQ(r.count(fault), 0u) << fault << "\n" << r.output;

    // The archers rise when called, one shoots (its action, from standing or closing in), is struck down (between its shots or
    // during one), and the player lifts and throws what it leaves: state 15 and back, once per pot
    // its fall left.
    const int play = frameOf(r, R"(state 14\.1 -> 7\.0 \(gameplay\))");
    const int risen = frameOf(r, R"(object [0-9]+ state 8\.0 -> 0\.0 \(event 7\))", kFightEnd);
    ASSERT_GT(play, 0) << r.output;
    EXPECT_GT(risen, kFightEnd) << "the archers rise once the player is in the yard's north half\n" << r.output;
    const int shoots = frameOf(r, R"(object [0-9]+ state 0\.[0-9] -> 1\.1 \(event 5\))", risen);
    EXPECT_GT(shoots, risen) << r.output;
    const int slain = frameOf(r, R"(object [0-9]+ state [0-9]+\.[0-9]+ -> 5\.0 \(event 4\))", shoots);
    EXPECT_GT(slain, shoots) << r.output;
    const int lifted = frameOf(r, R"(player state 1\.0 -> 15\.0)", slain);
    EXPECT_GT(lifted, slain) << r.output;
    EXPECT_GT(frameOf(r, R"(player state 15\.0 -> 0\.0)", lifted), lifted) << r.output;

    // As a player sees it: the arrow in flight, the pot over the player's head, the blade, and the
    // sparks over the torches at the armoury's doorway.
    EXPECT_GT(colourCount(shotAt(kScript, kArrowFrame), sample_data::kArrowShaftColour), 10) << "an arrow";
    EXPECT_GT(colourCount(shotAt(kScript, lifted + 6), sample_data::kPotColour), 100) << "the pot held up";
    // The archer's death left one pot: once it is thrown and broken, none lies where the archer fell.
    EXPECT_EQ(colourCount(shotAt(kScript, lifted + 40), sample_data::kPotColour), 0) << "a second pot";
    EXPECT_GT(colourCount(shotAt(kScript, kBladeFrame), sample_data::kBladeColour), 20) << "the blade";
    const Screenshot door = shotAt(kScript, kEnd);
    EXPECT_GT(colourCount(door, sample_data::kSparkColour) + colourCount(door, sample_data::kSparkFadingColour), 10)
        << "the torches' sparks";

    const std::map<int, std::string> frames = hashesOf(hashes);
    std::vector<std::string> chosen;
    for (int f : {kArrowFrame, lifted + 6, kBladeFrame, kEnd - 1})
        chosen.push_back(std::to_string(f - play) + " " + frames.at(f));
    expectBaseline(kBaseline, chosen, "the yard's frames (frames after play starts)");
}

}  // namespace barracks_shots
