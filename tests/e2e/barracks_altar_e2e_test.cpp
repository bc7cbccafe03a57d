// Level 2's hall beside the fight, end to end on the sample data: the player takes item 3 from the
// altar (the crossbow is set up), runs into the crossbow, grabs it and aims it round to loose a
// bolt that strikes the lever; the lever alone, like the plate alone under the block pushed onto
// it, leaves the storeroom's gate shut, and with both down their group raises it, sparks riding its
// foot, by the storeroom's glowing charge column; a guard struck in the fight shows its hit spark;
// in another run the fight goes on until the heavy guard can be finished and the timed key prompt
// (right, up, fire) finishes it, its loot flying to the player. The state traces carry each step;
// chosen frames match the recorded baselines (VELTRANO_REBASELINE=1 records them anew).
#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>

#include "tests/e2e/barracks_fight_input.h"
#include "tests/e2e/barracks_run.h"
#include "tools/sample_data/barracks_data.h"
#include "tools/sample_data/barracks_shots.h"
#include "tools/sample_data/player_data.h"

namespace barracks_altar {

using namespace e2e;

const std::filesystem::path kBaseline =
    std::filesystem::path(__FILE__).parent_path() / "baselines" / "barracks_altar.hashes";
const std::filesystem::path kPromptBaseline =
    std::filesystem::path(__FILE__).parent_path() / "baselines" / "barracks_altar_prompt.hashes";
const std::filesystem::path kGateBaseline =
    std::filesystem::path(__FILE__).parent_path() / "baselines" / "barracks_gate.hashes";
// The prompt run's kept frames, after the prompt starts: its first key shown and taken, the guard's
// fall.
constexpr int kPromptShownFrames[][2] = {{15, 18}, {22, 25}, {70, 74}};
// The fight's input until this frame holds the heavy guard's prompt.
constexpr int kFightUntil = 1300;
using FrameRanges = std::initializer_list<std::pair<int, int>>;
// The frames whose pictures are kept: the item taken, the aim's sweep and its bolt, the storeroom
// still shut.
constexpr FrameRanges kShownFrames = {{364, 368}, {455, 470}, {636, 640}};
// With both down: the plate sinking under the block by the struck lever, the open storeroom.
constexpr FrameRanges kGateShownFrames = {{608, 612}, {746, 751}};

// The block by the plate: from the start right past the altar's stones, down, right along to the
// hall's east wall (which stops the player in the block's column), down until the block stops it.
constexpr int kGrabbed = 447, kFirstPushed = 473, kPushUntil = 482;
// Confirm by the block grabs it, down held pushes it two cells onto the plate.
std::string grabAndPushDown(int at) {
    std::ostringstream s;
    s << at << " key tap RETURN\n" << at + 8 << " key down DOWN\n" << at + kPushUntil - kGrabbed << " key up DOWN\n";
    return s.str();
}
std::string toTheBlockAndOntoThePlate() {
    return continueIntoTheBarracks() +
           "340 key down RIGHT\n350 key up RIGHT\n352 key down DOWN\n368 key up DOWN\n"
           "370 key down RIGHT\n420 key up RIGHT\n422 key down DOWN\n445 key up DOWN\n" +
           grabAndPushDown(kGrabbed);
}

// In the storeroom's view at the end of the runs that go there (the view at the map's top-left
// corner): the gate's doorway, its raised foot and the charge column.
constexpr int kDoorX = sample_data::kStoreWallX * 32, kDoorY = sample_data::kStoreDoorTop * 32, kDoorW = 32,
              kDoorH = (sample_data::kStoreDoorBottom - sample_data::kStoreDoorTop + 1) * 32;
// The hall's flagstones, which the doorway shows once the gate is up.
int floorInTheDoorway(const Screenshot& shot) {
    return count(shot, sample_data::barracksFloorColours()[0] & 0xFFFFFF, kDoorX, kDoorY, kDoorW, kDoorH);
}
// The raised gate's foot (x 495-540, y 16-150) gives off sparks.
int sparksAtTheGatesFoot(const Screenshot& shot) {
    int sparks = 0;
    for (uint32_t c : {sample_data::kSparkColour, sample_data::kSparkFadingColour, 0xFFE0622Au, 0xFF7A2010u})
        sparks += count(shot, c & 0xFFFFFF, 495, 16, 45, 134);
    return sparks;
}
// The column (x 565-595, y 40-100) full: white or glowing blue.
int chargedColumn(const Screenshot& shot) {
    return count(shot, 0xF0F0F0, 565, 40, 30, 60) + count(shot, 0x52A0E0, 565, 40, 30, 60);
}

// The game was saved with item 1 and the grab ability (flags 0x102: the statistics' bytes 85 and
// 86), no next item (84).
constexpr std::initializer_list<std::pair<int, int>> kSavedAbilities = {{83, 1}, {84, 0xFF}, {85, 0x02}, {86, 0x01}};

class BarracksAltar : public BarracksRun {
protected:
    // The game saved at the barracks with the abilities, kept as the store every run starts from.
    void saveAtTheBarracks() {
        saveGameAtTheBarracks(kSavedAbilities);
        keepTheSave();
    }
    // To the altar's second stone (right, then down), on into the crossbow (right, run, blocked:
    // fire grabs it), aimed down at the lever beyond the south pillars.
    static std::string ontoTheLever() {
        return continueIntoTheBarracks() +
               "340 key down RIGHT\n344 key up RIGHT\n350 key down DOWN\n362 key up DOWN\n"
               "390 key down RIGHT\n406 key up RIGHT\n407 key tap RETURN\n430 key tap DOWN\n";
    }
    // From below the storeroom's doorway, the view resting at the hall's south-west corner, up
    // beside the doorway: the view follows to the map's top-left corner.
    static std::string upToTheStoreroom(int at) {
        std::ostringstream s;
        s << at << " key down UP\n" << at + 30 << " key up UP\n" << at + 40 << " key down UP\n" << at + 55 << " key up UP\n";
        return s.str();
    }
    // The lever struck, then right and up to the storeroom.
    static std::string detour() { return ontoTheLever() + "490 key down RIGHT\n502 key up RIGHT\n" + upToTheStoreroom(560); }
    // The lever struck, then right to the hall's east wall and down to the block, which is pushed
    // onto the plate and let go (confirm); up and left below the storeroom's doorway, and up to it.
    static std::string bothDown() {
        return ontoTheLever() + "480 key down RIGHT\n530 key up RIGHT\n532 key down DOWN\n560 key up DOWN\n" +
               grabAndPushDown(kBothGrabbed) +
               "620 key tap RETURN\n640 key down UP\n650 key up UP\n652 key down LEFT\n668 key up LEFT\n" +
               upToTheStoreroom(670);
    }
    static constexpr int kBothGrabbed = 562, kBothEnd = 751;
    // The lines of `script` up to frame `last`.
    static std::string upTo(const std::string& script, int last) {
        std::istringstream in(script);
        std::string out;
        for (std::string line; std::getline(in, line);)
            if (std::atoi(line.c_str()) <= last) out += line + "\n";
        return out;
    }
    // The fight's swings until the heavy guard's prompt starts at `started`, then the prompt's keys
    // (right, up, fire), each once its step is shown: the first after the player's own animation,
    // the next after the 300 ms between steps.
    static std::string prompt(int started) {
        std::ostringstream keys;
        keys << started + 20 << " key tap RIGHT\n" << started + 40 << " key tap UP\n" << started + 60 << " key tap RETURN\n";
        return upTo(barracksFightInput(kFightUntil), started) + keys.str();
    }
    // "object N" of the first actor that rises (state 7 -> 8, event 9) at or after frame `from`, or "".
    static std::string risenAfter(const RunResult& r, int from) {
        const std::regex risen(R"((object [0-9]+) state 7\.0 -> 8\.0 \(event 9\) at frame ([0-9]+))");
        for (const std::string& l : traced(r)) {
            std::smatch m;
            if (std::regex_search(l, m, risen) && std::stoi(m[2]) >= from) return m[1];
        }
        return "";
    }
    // The lines of a run's hashes of the frames in `ranges` (each from its first to before its end).
    static Lines framesOf(const std::filesystem::path& file, FrameRanges ranges) {
        std::ifstream in(file);
        Lines lines;
        for (std::string line; std::getline(in, line);) {
            const int n = std::atoi(line.c_str());
            for (const auto& [first, end] : ranges)
                if (n >= first && n < end) lines.push_back(line);
        }
        return lines;
    }
    // A run of `script` for `frames` that ends in the storeroom's view, free of faults.
    RunResult toTheStoreroom(const std::string& script, int frames, const std::filesystem::path& hashes,
                             const std::filesystem::path& last) {
        RunResult r = game(script, {"--frames", std::to_string(frames), "--frame-hashes", hashes.string(), "--screenshot",
                                    last.string()});
        EXPECT_EQ(r.exitCode, 0) << r.output;
        for (const char* fault : {"NullPointer", "stacktrace", "uncaught", "no resource", "runs past", "no slot"})
            EXPECT_EQ(r.count(fault), 0u) << fault << "\n" << r.output;
        return r;
    }
};

TEST_F(BarracksAltar, TheAltarsItemTheCrossbowAndTheLeverWhichAloneLeavesTheGateShut) {
    ASSERT_NO_FATAL_FAILURE(saveGameAtTheBarracks(kSavedAbilities));
    const std::filesystem::path hashes = m_dir / "hashes.txt", last = m_dir / "last.png";
    RunResult r = toTheStoreroom(detour(), 641, hashes, last);
    ASSERT_EQ(r.exitCode, 0);
    // The altar's stone runs its script (item 3, the crossbow set up: an actor made at run time,
    // so its id follows the level's highest, rises), then the crossbow is grabbed (player state 24)
    // and, once aimed round, looses its bolt and is spent (state 13); the player stands again.
    const int altar = frameOf(r, R"(state 7\.0 -> 7\.0 \(gameplay\))");
    ASSERT_GT(altar, 0) << r.output;
    const std::string crossbow = risenAfter(r, altar);
    ASSERT_FALSE(crossbow.empty()) << "the crossbow rises\n" << r.output;
    const int grabbed = frameOf(r, crossbow + R"( state 0\.1 -> 2\.0 \(event 0\))", altar);
    ASSERT_GT(grabbed, altar) << r.output;
    EXPECT_EQ(frameOf(r, R"(player state 0\.0 -> 24\.0)", altar), grabbed) << r.output;
    const int loosed = frameOf(r, crossbow + R"( state 2\.0 -> 13\.0 \(event 15\))", grabbed);
    ASSERT_GT(loosed, grabbed) << r.output;
    EXPECT_GT(frameOf(r, R"(player state 24\.4 -> 0\.0)", loosed), loosed) << "the aim ends standing\n" << r.output;
    // The bolt strikes the lever, but its group waits for the plate too: no script runs, and in the
    // storeroom's view the gate still fills its doorway, no sparks at its foot.
    EXPECT_EQ(frameOf(r, R"(state 7\.0 -> 7\.0 \(gameplay\))", loosed), -1) << r.output;
    const Screenshot shot(last);
    ASSERT_GT(shot.width, 0);
    EXPECT_LE(floorInTheDoorway(shot), kDoorW * kDoorH / 2) << "the gate shut";
    EXPECT_EQ(sparksAtTheGatesFoot(shot), 0);

    const Lines frames = framesOf(hashes, kShownFrames);
    ASSERT_FALSE(frames.empty());
    expectBaseline(kBaseline, frames, "the hall's frames");
}

TEST_F(BarracksAltar, TheLeverAndThePlateDownTogetherRaiseTheStoreroomsGate) {
    ASSERT_NO_FATAL_FAILURE(saveGameAtTheBarracks(kSavedAbilities));
    const std::filesystem::path hashes = m_dir / "both.txt", last = m_dir / "both.png";
    RunResult r = toTheStoreroom(bothDown(), kBothEnd, hashes, last);
    ASSERT_EQ(r.exitCode, 0);
    // The bolt strikes the lever; the block is grabbed after, and only once it sinks the plate does
    // the group go down: its script runs (raising the gate) while the player still holds the block.
    const int loosed = frameOf(r, R"(object [0-9]+ state 2\.0 -> 13\.0 \(event 15\))");
    ASSERT_GT(loosed, 0) << r.output;
    EXPECT_EQ(frameOf(r, R"(player state 0\.0 -> 21\.0)", loosed), kBothGrabbed) << r.output;
    const int raised = frameOf(r, R"(state 7\.0 -> 7\.0 \(gameplay\))", loosed);
    EXPECT_GT(raised, kBothGrabbed + 10) << "not before the block moves\n" << r.output;
    EXPECT_LT(raised, frameOf(r, R"(player state 21\.[0-9] -> 0\.[0-9])", kBothGrabbed)) << r.output;
    EXPECT_EQ(r.count("is not in object list"), 0u) << "the gate's sparks find the gate\n" << r.output;
    // In the last frame the doorway is clear, the raised gate's foot gives off sparks, and the
    // storeroom's charge column is full.
    const Screenshot shot(last);
    ASSERT_GT(shot.width, 0);
    EXPECT_GE(floorInTheDoorway(shot), kDoorW * kDoorH * 3 / 4) << "the gate up";
    EXPECT_GE(sparksAtTheGatesFoot(shot), 2) << "sparks at the gate's foot";
    EXPECT_GE(chargedColumn(shot), 16 * 40) << "the charged column";

    const Lines frames = framesOf(hashes, kGateShownFrames);
    ASSERT_FALSE(frames.empty());
    expectBaseline(kGateBaseline, frames, "the gate's frames");
}

TEST_F(BarracksAltar, AStruckGuardShowsItsHitSpark) {
    ASSERT_NO_FATAL_FAILURE(saveAtTheBarracks());
    // The first blow that makes a guard recoil (event 3).
    const std::string fight = barracksFightInput(kFightUntil);
    RunResult r = fromTheSave(fight, {"--frames", "600"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const int hit = frameOf(r, R"(object [0-9]+ state [0-9]+\.[0-9]+ -> 3\.[0-9]+ \(event 3\))");
    ASSERT_GT(hit, 0) << r.output;
    // The spark flies off on the side away from the blow: none before the blow, its yellow rays
    // 5 frames after it (white at first, orange as they fade).
    const uint32_t spark = sample_data::kHitSparkColour & 0xFFFFFF;
    const FrameShots shots = shotsAt(fight, {hit - 1, hit + 5});
    const Screenshot before = shots.at(hit - 1);
    EXPECT_EQ(count(before, spark, 0, 0, before.width, before.height), 0);
    const Screenshot after = shots.at(hit + 5);
    EXPECT_GE(count(after, spark, 0, 0, after.width, after.height), 6) << "the hit spark at frame " << hit + 5;
}

TEST_F(BarracksAltar, TheHeavyGuardsPromptFinishesIt) {
    ASSERT_NO_FATAL_FAILURE(saveAtTheBarracks());
    // The fight until a swing ends with the heavy guard low and not staggering: the prompt starts
    // (player state 12). The prompt's keys are timed from that frame, the fight's later swings
    // dropped (a key of theirs in the prompt would be a wrong one).
    RunResult fight = fromTheSave(barracksFightInput(kFightUntil), {"--frames", std::to_string(kFightUntil)});
    ASSERT_EQ(fight.exitCode, 0) << fight.output;
    const int started = frameOf(fight, R"(player state [0-9]+\.[0-9]+ -> 12\.[0-9]+)");
    ASSERT_GT(started, 0) << "the heavy guard's prompt starts\n" << fight.output;

    // The same fight to that frame, then each key in time: the guard dies, the prompt ends done,
    // and the guard's loot bursts out and flies to the player.
    const std::filesystem::path hashes = m_dir / "prompt.txt";
    RunResult f = fromTheSave(prompt(started), {"--frames", std::to_string(started + 160), "--frame-hashes", hashes.string()});
    ASSERT_EQ(f.exitCode, 0) << f.output;
    EXPECT_EQ(frameOf(f, R"(player state [0-9]+\.[0-9]+ -> 12\.[0-9]+)"), started) << f.output;
    const int killed = frameOf(f, R"(object 112 state [0-9]\.[0-9] -> 5\.0 \(event 4\))", started);
    EXPECT_GT(killed, started) << f.output;
    EXPECT_GT(frameOf(f, R"(player state 12\.8 -> 0\.0)", started), killed) << "the prompt ends done\n" << f.output;
    EXPECT_EQ(f.count("player state 12.7"), 0u) << "no key missed\n" << f.output;
    EXPECT_GT(frameOf(f, "pick-up of item [0-9] collected", killed), killed) << "the loot reaches the player\n" << f.output;

    Lines frames;
    for (const auto& [n, hash] : hashesOf(hashes))
        for (const auto& range : kPromptShownFrames)
            if (n >= started + range[0] && n < started + range[1])
                frames.push_back(std::to_string(n - started) + " " + hash);
    ASSERT_FALSE(frames.empty());
    expectBaseline(kPromptBaseline, frames, "the prompt's frames");
}

// The plate's cell on the screen while the player stands over it by the east wall (the view at x
// 271, y 480 of the map).
constexpr int kPlateX = sample_data::kHallPlateColumn * 32 - 271, kPlateY = sample_data::kHallPlateRow * 32 - 480;
// The kept frames: the block grabbed, on its way, on the plate.
constexpr int kPlateFrames[] = {kGrabbed + 5, kGrabbed + 20, kPushUntil + 25};
const std::filesystem::path kPlateBaseline =
    std::filesystem::path(__FILE__).parent_path() / "baselines" / "barracks_plate.hashes";

TEST_F(BarracksAltar, TheBlockPushedOntoThePlateSinksItWhichAloneLeavesTheGateShut) {
    ASSERT_NO_FATAL_FAILURE(saveAtTheBarracks());
    const std::string script = toTheBlockAndOntoThePlate();
    const std::filesystem::path hashes = m_dir / "plate.txt", last = m_dir / "plate.png";
    const int end = kPushUntil + 30;
    const FrameShots shots(m_dir.path(), {kFirstPushed});
    RunResult r = fromTheSave(script, shots.options({"--frames", std::to_string(end), "--frame-hashes", hashes.string(),
                                                     "--screenshot", last.string()}));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    for (const char* fault : {"NullPointer", "stacktrace", "uncaught", "no resource", "runs past", "no slot"})
        EXPECT_EQ(r.count(fault), 0u) << fault << "\n" << r.output;
    // Confirm by the block grabs it (player state 21); the second push, onto the plate, sinks it,
    // but with the lever untouched its group stays up: no script runs (the gate stays shut), while
    // the player still holds the block.
    EXPECT_EQ(frameOf(r, R"(player state 0\.0 -> 21\.0)"), kGrabbed) << r.output;
    EXPECT_EQ(frameOf(r, R"(state 7\.0 -> 7\.0 \(gameplay\))", kGrabbed), -1) << r.output;
    EXPECT_EQ(r.count("player state 21."), 0u) << "the grab holds\n" << r.output;

    // After the first push, the block a cell above it, the plate shows its raised top; after the
    // second the block's face is in the plate's rim, which no longer shows the top: it has sunk.
    const uint32_t top = sample_data::kHallPlateTopColour & 0xFFFFFF, rim = sample_data::kHallPlateRimColour & 0xFFFFFF;
    const uint32_t face = sample_data::kHallBlockColour & 0xFFFFFF;
    const Screenshot before = shots.at(kFirstPushed);
    EXPECT_GE(count(before, top, kPlateX, kPlateY, 32, 32), 20 * 20) << "the raised plate";
    EXPECT_EQ(count(before, face, kPlateX, kPlateY, 32, 32), 0);
    const Screenshot after(last);
    ASSERT_GT(after.width, 0);
    EXPECT_EQ(count(after, top, kPlateX, kPlateY, 32, 32), 0) << "the plate sunk";
    EXPECT_GE(count(after, face, kPlateX, kPlateY, 32, 32), 16 * 16) << "the block on the plate";
    EXPECT_GE(count(after, rim, kPlateX, kPlateY, 32, 32), 4 * 32) << "the sunk plate's rim round the block";

    Lines frames;
    for (const auto& [n, hash] : hashesOf(hashes))
        if (std::find(std::begin(kPlateFrames), std::end(kPlateFrames), n) != std::end(kPlateFrames))
            frames.push_back(std::to_string(n) + " " + hash);
    ASSERT_EQ(frames.size(), std::size(kPlateFrames));
    expectBaseline(kPlateBaseline, frames, "the plate's frames");
}

// In the yard's doorway with the blade (item 1), the guards closing in: the player taps up, then
// holds the item key while the blade's charge fills from the power; full, it drains into the
// blade's sweep round the player, which strikes the guards within its reach.
constexpr int kSweepX = 720, kSweepY = 460, kSweepBegun = kBarracksContinued + 20, kSweepEnd = 300;
const std::string kSweepWalk = resumeTheSavedLevel() + "228 key tap UP\n";
const std::string kSweepScript = kSweepWalk + "231 key down 0\n263 key up 0\n";
// A guard recoils (event 3) from a blow; the level's guards are objects 110-113.
const std::string kGuardStruck = R"(object 11[0-3] state [0-9]+\.[0-9]+ -> 3\.[0-9]+ \(event 3\))";

int sweepPixels(const Screenshot& shot) {
    return count(shot, sample_data::kBladeSweepColour & 0xFFFFFF, 0, 0, shot.width, shot.height);
}

TEST_F(BarracksAltar, TheBladesSpecialStrikesAGuard) {
    ASSERT_NO_FATAL_FAILURE(saveInTheBarracksAt(kSavedAbilities, 1, kSweepX, kSweepY, kSweepBegun));
    // The special (state 11) from the key's hold until the charge is full; the sweep strikes from
    // the frame the player stands again, and the nearest guard recoils at once.
    const FrameShots shots(m_dir.path(), {230, 266});
    RunResult r = fromTheSave(kSweepScript, shots.options({"--frames", std::to_string(kSweepEnd)}));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    for (const char* fault : {"NullPointer", "stacktrace", "uncaught", "no resource", "runs past", "no slot"})
        EXPECT_EQ(r.count(fault), 0u) << fault << "\n" << r.output;
    const int held = frameOf(r, R"(player state 0\.0 -> 11\.0)");
    EXPECT_EQ(held, 231) << r.output;
    const int released = frameOf(r, R"(player state 11\.[0-9] -> 0\.0)", held);
    ASSERT_GT(released, held) << r.output;
    EXPECT_LT(released, 263) << "the full charge lets the sweep go\n" << r.output;
    EXPECT_EQ(frameOf(r, kGuardStruck), released + 1) << "a guard struck by the sweep\n" << r.output;
    // As a player sees it: no sweep before the special, its blades round the player after.
    EXPECT_EQ(sweepPixels(shots.at(230)), 0);
    EXPECT_GE(sweepPixels(shots.at(266)), 8 * 8 * 2) << "the blades' sweep";

    // Without the special the guards close in unharmed.
    RunResult walk = fromTheSave(kSweepWalk, {"--frames", std::to_string(kSweepEnd)});
    ASSERT_EQ(walk.exitCode, 0) << walk.output;
    EXPECT_EQ(frameOf(walk, R"(player state [0-9]+\.[0-9]+ -> 11\.)"), -1) << walk.output;
    EXPECT_EQ(frameOf(walk, kGuardStruck), -1) << walk.output;
}

}  // namespace barracks_altar
