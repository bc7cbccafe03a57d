// Level 2's yard end to end on the sample data, and the orb's bolts: after the barracks' fight the player walks into the
// yard's north half; stepping past the trigger there calls the archers, one shoots at the player,
// the player strikes it down and lifts the pot it leaves, which flies and breaks on the wall; then
// the player walks east past the swinging blade to the armoury's doorway, where the torches throw
// up their sparks. In the hall the orb's bolts strike a guard or end on the west wall; in the yard
// a bolt strikes an archer and the orb's special rains bolts on the guards. Chosen frames match
// the recorded baselines (VELTRANO_REBASELINE=1 records them anew).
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
// The frames shown: an arrow in flight (loosed as the archer's draw ends, about 1832), the pot
// held up, the blade passed, the sparks at the door.
constexpr int kArrowFrame = 1836, kBladeFrame = 2012;

// The fight, then: right and up from the row below the runner into the yard's north half (the
// archers rise), five combos up at the archer that closes in above and right of the player (its
// arrows hit the player, who strikes again once up), a short step right under the pot it leaves
// and up into it (so that it is thrown up, and its pieces are gone by 40 frames after the lift),
// right past the blade, down and right to the armoury's doorway.
constexpr int kFightEnd = kBarracksContinued + kBarracksFightLength;
const std::string kScript = e2e::barracksFightInput(kFightEnd) +
                            "1680 key down RIGHT\n1720 key up RIGHT\n1719 key down UP\n1754 key up UP\n"
                            "1760 key tap UP\n1764 key tap RETURN\n1772 key tap RETURN\n1780 key tap RETURN\n"
                            "1790 key tap UP\n1794 key tap RETURN\n1802 key tap RETURN\n1810 key tap RETURN\n"
                            "1820 key tap UP\n1824 key tap RETURN\n1832 key tap RETURN\n1840 key tap RETURN\n"
                            "1850 key tap UP\n1854 key tap RETURN\n1862 key tap RETURN\n1870 key tap RETURN\n"
                            "1880 key tap UP\n1884 key tap RETURN\n1892 key tap RETURN\n1900 key tap RETURN\n"
                            "1950 key down RIGHT\n1953 key up RIGHT\n1956 key down UP\n1985 key up UP\n"
                            "1995 key down RIGHT\n2040 key up RIGHT\n"
                            "2042 key down DOWN\n2066 key up DOWN\n2068 key down RIGHT\n2080 key up RIGHT\n";

int colourCount(const Screenshot& s, uint32_t argb) { return count(s, argb & 0xFFFFFF, 0, 0, s.width, s.height); }
// The player's bolts: their white core (and a strike's first ring) and their glow, on the whole
// screen or in the columns [x, x + w).
int bolt(const Screenshot& s) { return colourCount(s, sample_data::kPlayerBoltColour); }
int glow(const Screenshot& s) { return colourCount(s, sample_data::kPlayerBoltGlowColour); }
int glowIn(const Screenshot& s, int x, int w) {
    return count(s, sample_data::kPlayerBoltGlowColour & 0xFFFFFF, x, 0, w, s.height);
}

// The runs of this file: a clean log, and chosen frames (numbered from the start of play) that
// match their recorded baseline.
class ShotsRun : public BarracksRun {
protected:
    static void expectCleanLog(const RunResult& r) {
        for (const char* fault : {"NullPointer", "stacktrace", "uncaught", "no resource", "runs past", "no slot"})
            EXPECT_EQ(r.count(fault), 0u) << fault << "\n" << r.output;
    }
    static void expectFrames(const std::filesystem::path& hashes, int play, std::initializer_list<int> chosenFrames,
                             const std::filesystem::path& baseline, const std::string& what) {
        const std::map<int, std::string> frames = hashesOf(hashes);
        std::vector<std::string> chosen;
        for (int f : chosenFrames) chosen.push_back(std::to_string(f - play) + " " + frames.at(f));
        expectBaseline(baseline, chosen, what);
    }
    // `script`'s run to `end`, its frames hashed into `hashes` and `shots` taken on the way; its
    // log clean.
    RunResult hashedRun(const std::string& script, int end, const std::filesystem::path& hashes,
                        const FrameShots& shots) {
        RunResult r =
            fromTheSave(script, shots.options({"--frames", std::to_string(end), "--frame-hashes", hashes.string()}));
        EXPECT_EQ(r.exitCode, 0) << r.output;
        expectCleanLog(r);
        return r;
    }
};

class BarracksShots : public ShotsRun {};

TEST_F(BarracksShots, AnArcherShootsItsPotIsThrownTheBladeIsPassedAndTheTorchesSpark) {
    const std::filesystem::path hashes = m_dir / "hashes.txt";
    RunResult r = fromTheSave(kScript, {"--frames", std::to_string(kEnd), "--frame-hashes", hashes.string()});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    expectCleanLog(r);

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

    expectFrames(hashes, play, {kArrowFrame, lifted + 6, kBladeFrame, kEnd - 1}, kBaseline,
                 "the yard's frames (frames after play starts)");
}

// The orb's bolts: the game saved at the barracks with item 1 and the grab ability. The player takes the orb from the
// altar's second stone (right, then down), steps up and swings it to the right at the halberdier
// coming along the runner: the bolt strikes it, and shows where it struck. A blow at the guard
// who has closed in is a plain swing (no bolt); then a bolt to the left ends on the hall's west
// wall (the screen's first 32 pixels), its strike showing at the wall's face. Chosen frames match
// the recorded baseline.
const std::filesystem::path kBoltsBaseline =
    std::filesystem::path(__FILE__).parent_path() / "baselines" / "barracks_bolts.hashes";
constexpr int kBoltsEnd = 520;
const std::string kBoltsScript = e2e::continueIntoTheBarracks() +
                                 "340 key down RIGHT\n344 key up RIGHT\n350 key down DOWN\n362 key up DOWN\n"
                                 "380 key down UP\n391 key up UP\n410 key tap RIGHT\n414 key tap RETURN\n"
                                 "440 key tap RIGHT\n444 key tap RETURN\n470 key tap LEFT\n474 key tap RETURN\n";
// The frames shown: the first bolt in flight, its strike, the second bolt in flight, its strike on
// the wall, and none left.
constexpr int kFirstBoltFrame = 436, kStrikeFrame = 445, kSecondBoltFrame = 498, kWallStrikeFrame = 506;
constexpr int kWallFace = 32;  // the west wall's inner face on the screen

class BarracksBolts : public ShotsRun {
protected:
    void SetUp() override {
        BarracksRun::SetUp();
        ASSERT_NO_FATAL_FAILURE(saveGameAtTheBarracks({{83, 1}, {84, 0xFF}, {85, 0x02}, {86, 0x01}}));
        keepTheSave();
    }
};

TEST_F(BarracksBolts, TheOrbsSwingLoosesABoltTheWayThePlayerFacesThatStrikesAGuardOrEndsOnTheWall) {
    const std::filesystem::path hashes = m_dir / "hashes.txt";
    const FrameShots shots(m_dir.path(), {kFirstBoltFrame, kStrikeFrame, kSecondBoltFrame, kWallStrikeFrame, kBoltsEnd - 4});
    RunResult r = hashedRun(kBoltsScript, kBoltsEnd, hashes, shots);
    ASSERT_EQ(r.exitCode, 0);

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

    // As a player sees them: a bolt in flight, the ring where it struck, the bolt to the left, its
    // ring on the wall (the half over the wall hidden behind it), and nothing once it is over.
    const Screenshot first = shots.at(kFirstBoltFrame);
    EXPECT_GE(bolt(first), 8) << "the first bolt";
    EXPECT_GE(glow(first), 60) << "the first bolt";
    const Screenshot strike = shots.at(kStrikeFrame);
    EXPECT_EQ(bolt(strike), 0) << "the first bolt ended";
    EXPECT_GE(glow(strike), 30) << "the strike";
    const Screenshot second = shots.at(kSecondBoltFrame);
    EXPECT_GE(glow(second), 60) << "the second bolt";
    const Screenshot wall = shots.at(kWallStrikeFrame);
    EXPECT_EQ(bolt(wall), 0) << "the second bolt ended";
    EXPECT_GE(glow(wall), 20) << "its strike shows";
    EXPECT_EQ(glowIn(wall, kWallFace, kWallFace), glow(wall)) << "all of it by the wall's face";
    const Screenshot gone = shots.at(kBoltsEnd - 4);
    EXPECT_EQ(bolt(gone) + glow(gone), 0) << "the strike is over";

    expectFrames(hashes, play, {kFirstBoltFrame, kStrikeFrame, kSecondBoltFrame, kWallStrikeFrame, kBoltsEnd - 1},
                 kBoltsBaseline, "the bolts' frames (frames after play starts)");
}

// The orb in the yard: the game saved in the barracks (with items 1 and 3, the orb selected, and the
// grab ability) continues with the player placed in the yard; the guards close in from the start.
class BarracksYardBolts : public ShotsRun {
protected:
    // Where the saved game puts the player (pixels), once the level has begun from the map.
    void saveInTheYardAt(int x, int y) {
        saveInTheBarracksAt({{83, 3}, {84, 0xFF}, {85, 0x0A}, {86, 0x01}}, 3, x, y, kBegun);
    }
    // The run resumed with the player at (x, y): `script` to `end`, its frames hashed into
    // hashes() and `shots` taken on the way; no exit code when the save could not be made.
    RunResult playFromTheYard(int x, int y, const std::string& script, int end, const FrameShots& shots) {
        saveInTheYardAt(x, y);
        if (HasFatalFailure()) return {};
        return hashedRun(script, end, hashes(), shots);
    }
    std::filesystem::path hashes() const { return m_dir / "hashes.txt"; }
    static constexpr int kBegun = e2e::kBarracksContinued + 20;
    // The play of a resumed run, after the title card.
    static int playOf(const RunResult& r) { return frameOf(r, R"(state 14\.1 -> 7\.0 \(gameplay\))"); }
};

// Below the archers' corner, inside the area that calls them: they rise at once, the player steps
// up facing them and swings the orb (no guard within its reach): the bolt flies at the nearest
// archer and strikes it.
const std::filesystem::path kArcherBaseline =
    std::filesystem::path(__FILE__).parent_path() / "baselines" / "barracks_archer_bolt.hashes";
constexpr int kArcherX = 688, kArcherRunY = 300;
const std::string kArcherScript = e2e::resumeTheSavedLevel() + "226 key down UP\n236 key up UP\n250 key tap RETURN\n";
constexpr int kArcherRunEnd = 300, kArcherBoltFrame = 272, kArcherStrikeFrame = 276;

TEST_F(BarracksYardBolts, TheOrbsBoltStrikesAnArcher) {
    const FrameShots shots(m_dir.path(), {kArcherBoltFrame, kArcherStrikeFrame});
    const RunResult r = playFromTheYard(kArcherX, kArcherRunY, kArcherScript, kArcherRunEnd, shots);
    ASSERT_EQ(r.exitCode, 0);

    const int play = playOf(r);
    ASSERT_GT(play, 0) << r.output;
    // The first archer to rise (the only actors that rise in this run) is struck by the bolt after
    // the swing: hurt (state 4, event 2).
    std::smatch risen;
    ASSERT_TRUE(std::regex_search(r.output, risen, std::regex(R"((object [0-9]+) state 8\.0 -> 0\.0 \(event 7\))")))
        << "the archers rise\n" << r.output;
    const std::string archer = risen[1];
    const int swung = frameOf(r, R"(player state 0\.0 -> 7\.0)", play);
    EXPECT_EQ(swung, 250) << r.output;
    const int struck = frameOf(r, archer + R"( state [0-9]+\.[0-9]+ -> 4\.1 \(event 2\))", swung);
    EXPECT_GT(struck, swung) << archer << " is struck by the bolt\n" << r.output;
    EXPECT_LE(struck, kArcherStrikeFrame) << r.output;

    // As a player sees it: the bolt on its way up to the archers (their tabards at the top of the
    // screen), then the ring at the struck archer's feet.
    const Screenshot flight = shots.at(kArcherBoltFrame);
    EXPECT_GE(bolt(flight), 8) << "the bolt";
    EXPECT_GE(glow(flight), 60) << "the bolt";
    EXPECT_GT(colourCount(flight, sample_data::kArcherTabard), 400) << "two archers";
    const Screenshot strike = shots.at(kArcherStrikeFrame);
    EXPECT_EQ(glow(strike), 0) << "the bolt ended";
    // The struck archer's feet are at about (400, 85) on the screen.
    EXPECT_GE(count(strike, sample_data::kPlayerBoltColour & 0xFFFFFF, 380, 60, 40, 50), 30) << "its strike";

    expectFrames(hashes(), play, {kArcherBoltFrame, kArcherStrikeFrame, kArcherRunEnd - 1}, kArcherBaseline,
                 "the archer bolt's frames (frames after play starts)");
}

// By the yard's doorway: the player taps up, then holds the item key (0; its hold counts only
// after a key pressed within the half second before) while the orb's charge fills from the power:
// full, it drains into bolts falling across the screen, which stagger the guards closing in
// (state 6, event 8) that they strike.
const std::filesystem::path kRainBaseline =
    std::filesystem::path(__FILE__).parent_path() / "baselines" / "barracks_falling_bolts.hashes";
constexpr int kRainX = 720, kRainY = 460;
const std::string kRainScript = e2e::resumeTheSavedLevel() + "228 key tap UP\n231 key down 0\n263 key up 0\n";
constexpr int kRainRunEnd = 400, kRainFrame = 285, kRainStrikeFrame = 287;

TEST_F(BarracksYardBolts, TheOrbsSpecialRainsBoltsThatStaggerTheGuards) {
    const FrameShots shots(m_dir.path(), {kRainFrame, kRainStrikeFrame});
    const RunResult r = playFromTheYard(kRainX, kRainY, kRainScript, kRainRunEnd, shots);
    ASSERT_EQ(r.exitCode, 0);

    const int play = playOf(r);
    ASSERT_GT(play, 0) << r.output;
    // The special (state 11) while the key is held, its use (state 18) from the moment the charge
    // has filled up to the power or the key is let go until the charge is spent.
    const int held = frameOf(r, R"(player state 0\.0 -> 11\.0)", play);
    EXPECT_EQ(held, 231) << r.output;
    const int raining = frameOf(r, R"(player state 0\.0 -> 18\.0)", play);
    EXPECT_GT(raining, held) << r.output;
    EXPECT_LE(raining, 263) << r.output;
    const int spent = frameOf(r, R"(player state 18\.0 -> 0\.0)", raining);
    ASSERT_GT(spent, raining) << r.output;
    // The level's guards are objects 110-113.
    int staggered = 0;
    const std::regex stagger(R"(object 11[0-3] state [0-9]+\.[0-9]+ -> 6\.0 \(event 8\) at frame ([0-9]+))");
    for (const std::string& l : traced(r)) {
        std::smatch m;
        if (std::regex_search(l, m, stagger) && std::stoi(m[1]) > raining && std::stoi(m[1]) <= spent) ++staggered;
    }
    EXPECT_GE(staggered, 2) << "the falling bolts stagger the guards they strike\n" << r.output;

    // As a player sees it: bolts falling on both halves of the screen, and a strike's first ring.
    const Screenshot rain = shots.at(kRainFrame);
    EXPECT_GE(glowIn(rain, 0, 400), 60) << "bolts on the left";
    EXPECT_GE(glowIn(rain, 400, 400), 60) << "bolts on the right";
    EXPECT_GE(bolt(shots.at(kRainStrikeFrame)), 200) << "strikes";

    expectFrames(hashes(), play, {kRainFrame, kRainStrikeFrame, kRainRunEnd - 1}, kRainBaseline,
                 "the falling bolts' frames (frames after play starts)");
}

}  // namespace barracks_shots
