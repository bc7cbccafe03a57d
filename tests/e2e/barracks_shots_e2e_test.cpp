// Level 2's yard end to end on the sample data, and the orb's bolts in the hall: after the barracks' fight the player walks into the
// yard's north half; stepping past the trigger there calls the archers, one shoots at the player,
// the player strikes it down and lifts the pot it leaves, which flies and breaks on the wall; then
// the player walks east past the swinging blade to the armoury's doorway, where the torches throw
// up their sparks. Chosen frames match the recorded baseline (VELTRANO_REBASELINE=1 records it
// anew).
#include "tests/e2e/barracks_fight_input.h"
#include "tests/e2e/barracks_run.h"
#include "tools/sample_data/barracks_shots.h"
#include "tools/sample_data/player_data.h"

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

// The orb's bolts: the game saved at the barracks with item 1 and the grab ability. The player takes the orb from the
// altar's second stone (right, then down), steps up and swings it to the right at the halberdier
// coming along the runner: the bolt strikes it, and shows where it struck. A blow at the guard
// who has closed in is a plain swing (no bolt); then a bolt to the left flies past the west wall
// and ends off screen. Chosen frames match the recorded baseline.
const std::filesystem::path kBoltsBaseline =
    std::filesystem::path(__FILE__).parent_path() / "baselines" / "barracks_bolts.hashes";
constexpr int kBoltsEnd = 510;
const std::string kBoltsScript = e2e::continueIntoTheBarracks() +
                                 "340 key down RIGHT\n344 key up RIGHT\n350 key down DOWN\n362 key up DOWN\n"
                                 "380 key down UP\n391 key up UP\n410 key tap RIGHT\n414 key tap RETURN\n"
                                 "440 key tap RIGHT\n444 key tap RETURN\n470 key tap LEFT\n474 key tap RETURN\n";
// The frames shown: the first bolt in flight, its strike, the second bolt in flight, and none left.
constexpr int kFirstBoltFrame = 436, kStrikeFrame = 445, kSecondBoltFrame = 498;

class BarracksBolts : public BarracksRun {
protected:
    void SetUp() override {
        BarracksRun::SetUp();
        ASSERT_NO_FATAL_FAILURE(saveGameAtTheBarracks({{83, 1}, {84, 0xFF}, {85, 0x02}, {86, 0x01}}));
        keepTheSave();
    }
};

TEST_F(BarracksBolts, TheOrbsSwingLoosesABoltTheWayThePlayerFacesThatStrikesAGuardOrLeavesTheScreen) {
    const std::filesystem::path hashes = m_dir / "hashes.txt";
    RunResult r = fromTheSave(kBoltsScript, {"--frames", std::to_string(kBoltsEnd), "--frame-hashes", hashes.string()});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    for (const char* fault : {"NullPointer", "stacktrace", "uncaught", "no resource", "runs past", "no slot"})
        EXPECT_EQ(r.count(fault), 0u) << fault << "\n" << r.output;

    // The altar's stone gives the orb (its script ends), the swing (state 7) ends after its second
    // step, and the halberdier (object 111) is struck by the bolt some frames later.
    const int play = frameOf(r, R"(state 2\.0 -> 7\.0 \(gameplay\))");
    const int taken = frameOf(r, R"(state 7\.0 -> 7\.0 \(gameplay\))", 340);
    ASSERT_GT(play, 0) << r.output;
    ASSERT_GT(taken, play) << "the orb is taken\n" << r.output;
    const int swung = frameOf(r, R"(player state 0\.0 -> 7\.0)", taken);
    ASSERT_GT(swung, taken) << r.output;
    const int loosed = frameOf(r, R"(player state 7\.1 -> 0\.0)", swung);
    ASSERT_GT(loosed, swung) << r.output;
    const int struck = frameOf(r, R"(object 111 state [0-9]+\.[0-9]+ -> 4\.1 \(event 2\))", loosed);
    EXPECT_GT(struck, loosed) << "the bolt strikes the halberdier\n" << r.output;
    EXPECT_LT(struck, kStrikeFrame) << r.output;
    const int left = frameOf(r, R"(player state 0\.0 -> 7\.0)", 474);
    EXPECT_EQ(left, 474) << "the swing to the left\n" << r.output;

    // As a player sees them: a bolt in flight, the ring where it struck, the bolt to the left, and
    // neither once that bolt has left the screen.
    const auto bolt = [](const Screenshot& s) { return count(s, sample_data::kPlayerBoltColour & 0xFFFFFF, 0, 0, s.width, s.height); };
    const auto glow = [](const Screenshot& s) {
        return count(s, sample_data::kPlayerBoltGlowColour & 0xFFFFFF, 0, 0, s.width, s.height);
    };
    const Screenshot first = shotAt(kBoltsScript, kFirstBoltFrame);
    EXPECT_GE(bolt(first), 8) << "the first bolt";
    EXPECT_GE(glow(first), 60) << "the first bolt";
    const Screenshot strike = shotAt(kBoltsScript, kStrikeFrame);
    EXPECT_EQ(bolt(strike), 0) << "the first bolt ended";
    EXPECT_GE(glow(strike), 30) << "the strike";
    const Screenshot second = shotAt(kBoltsScript, kSecondBoltFrame);
    EXPECT_GE(glow(second), 60) << "the second bolt";
    const Screenshot gone = shotAt(kBoltsScript, kBoltsEnd - 4);
    EXPECT_EQ(bolt(gone) + glow(gone), 0) << "the second bolt left the screen";

    const std::map<int, std::string> frames = hashesOf(hashes);
    std::vector<std::string> chosen;
    for (int f : {kFirstBoltFrame, kStrikeFrame, kSecondBoltFrame, kBoltsEnd - 1})
        chosen.push_back(std::to_string(f - play) + " " + frames.at(f));
    expectBaseline(kBoltsBaseline, chosen, "the bolts' frames (frames after play starts)");
}

}  // namespace barracks_shots
