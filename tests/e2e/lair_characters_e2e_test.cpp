// The lair's encounter characters end to end on the sample data. The swarm of cave bats: asleep
// through the fight, woken at the very mouth of the cave, its leader and seven followers spiral out
// around their roost and strike the player who walks back into them, before the boss comes to grab.
// The stone serpent: its 19 scales crawl in waves along the cave's roof from the start. The ledges:
// while their slabs slide, the boss leaping at a player who stands on the left ledge lands on the
// ledge instead of grabbing; once the slab has arrived, it grabs, and the ledge's switch puts the
// player on the slab until the confirm key lets go. The same script gives the same run twice, and
// the chosen frames match the recorded baselines.
// Set VELTRANO_REBASELINE=1 to record the baselines anew after an intended change of the picture.
#include "tests/e2e/barracks_run.h"
#include "tests/e2e/level_input.h"
#include "tools/sample_data/lair_data.h"

namespace lair_characters_e2e {

using namespace e2e;

const std::filesystem::path kBaselines = std::filesystem::path(__FILE__).parent_path() / "baselines";
const std::filesystem::path kBaseline = kBaselines / "lair_swarm.hashes";
constexpr int kLoaded = 250;  // the lair's loading confirmed; play from frame 327
constexpr int kFirstStrike = 384, kGrab = 448;
constexpr uint32_t kLeaderWing = sample_data::kLeaderWingColour & 0xFFFFFFu,
                   kFollowerWing = sample_data::kFollowerWingColour & 0xFFFFFFu;

class LairCharacterRun : public BarracksRun {
protected:
    // A saved game whose map stands at the barracks (settings byte 4 = location 2) with the level
    // selection open (byte 5): "Continue" shows the map at the lair, the next location.
    void SetUp() override {
        VeltranoSampleRun::SetUp();
        RunResult first = game("", {"--frames", "3"});
        ASSERT_EQ(first.exitCode, 0) << first.output;
        patch(save() / "rms_veltrano.dat_1.dat", {{0, 1}, {4, 2}, {5, 1}});
        write(save() / "rms_veltrano.dat_2.dat", kGameRecordLength, {});
        std::filesystem::copy(save(), m_dir / "saved", std::filesystem::copy_options::recursive);
    }
    // Continue to the lair, then `walk` from the player's start.
    static std::string intoTheLair(const Moves& walk) {
        Moves m = {{45, "key tap RETURN"}, {100, "key tap DOWN"}, {106, "key tap RETURN"}, {160, "key tap RETURN"},
                   {kLoaded, "key tap RETURN"}};
        m.insert(m.end(), walk.begin(), walk.end());
        return scriptOf(m);
    }
    RunResult play(const std::string& script, int frames, const std::string& name) {
        return fromTheSave(script, {"--frames", std::to_string(frames), "--frame-hashes",
                                    (m_dir / (name + ".hashes")).string(), "--screenshot",
                                    (m_dir / (name + ".png")).string()});
    }
    static void expectCleanLog(const RunResult& r) {
        for (const char* fault : {"NullPointer", "uncaught", "does not exist", "no resource", "(death)"})
            EXPECT_EQ(r.count(fault), 0u) << fault << "\n" << r.output;
    }
    // The chosen frames' "N HASH" lines of a run's hashes.
    Lines chosenFrames(const std::string& name, std::initializer_list<int> frames) {
        const auto hashes = hashesOf(m_dir / (name + ".hashes"));
        Lines chosen;
        for (int f : frames) chosen.push_back(std::to_string(f) + " " + hashes.at(f));
        return chosen;
    }
};

class VeltranoLairSwarm : public LairCharacterRun {
protected:
    // To the cave's mouth, where the swarm wakes, and back to its roost.
    static std::string wakeTheSwarm() {
        return intoTheLair({{330, "key down LEFT"}, {362, "key up LEFT"}, {366, "key down RIGHT"}, {390, "key up RIGHT"}});
    }
    // The bats' wings in the lower half of the cave's left part.
    static int wings(const Screenshot& s, uint32_t colour) { return count(s, colour, 0, 160, 480, 200); }
};

TEST_F(VeltranoLairSwarm, WokenAtTheCaveMouthItCirclesItsRoostAndStrikesThePlayer) {
    RunResult a = play(wakeTheSwarm(), kFirstStrike + 1, "a");
    ASSERT_EQ(a.exitCode, 0) << a.output;
    expectCleanLog(a);
    // Struck down (state 13) by the swarm on the way back, before the boss reaches the player.
    EXPECT_TRUE(a.inOrder({"player state 25.4 -> 0.0 at frame 327", "player state 0.0 -> 1.0 at frame 366",
                           "-> 13.2 at frame " + std::to_string(kFirstStrike)}))
        << a.output;
    EXPECT_EQ(a.count("-> 15.0"), 0u) << "not the boss's grab\n" << a.output;
    Screenshot s(m_dir / "a.png");
    ASSERT_EQ(s.width, 800);
    EXPECT_GT(wings(s, kLeaderWing), 40) << "the leader";
    EXPECT_GT(wings(s, kFollowerWing), 40) << "its followers";

    RunResult b = play(wakeTheSwarm(), kFirstStrike + 1, "b");
    ASSERT_EQ(b.exitCode, 0) << b.output;
    EXPECT_EQ(traced(a), traced(b));
    EXPECT_EQ(hashesOf(m_dir / "a.hashes"), hashesOf(m_dir / "b.hashes")) << "the same frames";
    expectBaseline(kBaseline, chosenFrames("a", {370, 376, kFirstStrike}), "the swarm's frames");
}

TEST_F(VeltranoLairSwarm, ItSpiralsOutAndStrikesAgainUntilTheBossGrabsThePlayer) {
    RunResult r = play(wakeTheSwarm(), kGrab + 1, "again");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const int second = frameOf(r, "player state 0.2 -> 13.2", kFirstStrike + 1);
    EXPECT_GT(second, kFirstStrike) << r.output;
    EXPECT_LT(second, kGrab) << r.output;
    EXPECT_EQ(frameOf(r, "player state 0.0 -> 15.0"), kGrab) << r.output;
}

TEST_F(VeltranoLairSwarm, ItSleepsWhileThePlayerStaysAwayFromTheMouth) {
    // The fight's player waits at its start, beside the roost, for the boss: no bat is seen or felt.
    RunResult r = play(intoTheLair({}), kGrab - 8, "asleep");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.count("-> 13."), 0u) << r.output;
    Screenshot s(m_dir / "asleep.png");
    EXPECT_EQ(count(s, kLeaderWing, 0, 0, 800, 480), 0);
    EXPECT_EQ(count(s, kFollowerWing, 0, 0, 800, 480), 0);
}

// ---- the stone serpent ----

constexpr uint32_t kScale = sample_data::kSerpentScaleColour & 0xFFFFFFu,
                   kHead = sample_data::kSerpentHeadColour & 0xFFFFFFu;
constexpr int kSerpentSeen = 340, kSerpentLater = 364;

class VeltranoLairSerpent : public LairCharacterRun {
protected:
    // The screen's area over the cave's roof left of the crusher, where the serpent crawls.
    static constexpr int kRoofX = 0, kRoofY = 0, kRoofW = 400, kRoofH = 160;
    // The topmost row of the colour in column x of the roof's area, -1 without one.
    static int topOf(const Screenshot& s, uint32_t colour, int x) {
        for (int y = kRoofY; y < kRoofY + kRoofH; ++y)
            if (near(s.at(x, y), colour)) return y;
        return -1;
    }
};

TEST_F(VeltranoLairSerpent, ItsScalesCrawlInWavesAlongTheRoof) {
    RunResult a = play(intoTheLair({}), kSerpentLater + 1, "a");
    ASSERT_EQ(a.exitCode, 0) << a.output;
    expectCleanLog(a);
    EXPECT_TRUE(a.inOrder({"level 3 placed", "player state 25.4 -> 0.0 at frame 327"})) << a.output;
    const Screenshot later(m_dir / "a.png");
    ASSERT_EQ(later.width, 800);
    const Screenshot seen = shotAt(intoTheLair({}), kSerpentSeen);
    ASSERT_EQ(seen.width, 800);
    for (const Screenshot* s : {&seen, &later}) {
        EXPECT_GT(count(*s, kScale, kRoofX, kRoofY, kRoofW, kRoofH), 19 * 150) << "its scales";
        EXPECT_GT(count(*s, kHead, kRoofX, kRoofY, kRoofW, kRoofH), 300) << "its head";
    }
    // The waves have moved its scales up or down along its length.
    int moved = 0;
    for (int x = sample_data::kSerpentX + 8; x < sample_data::kSerpentX + 19 * sample_data::kSerpentStep; x += 16)
        moved += topOf(seen, kScale, x) != topOf(later, kScale, x) ? 1 : 0;
    EXPECT_GE(moved, 6) << "columns whose top scale moved";

    RunResult b = play(intoTheLair({}), kSerpentLater + 1, "b");
    ASSERT_EQ(b.exitCode, 0) << b.output;
    EXPECT_EQ(traced(a), traced(b));
    EXPECT_EQ(hashesOf(m_dir / "a.hashes"), hashesOf(m_dir / "b.hashes")) << "the same frames";
    expectBaseline(kBaselines / "lair_serpent.hashes", chosenFrames("a", {kSerpentSeen, kSerpentLater}),
                   "the serpent's frames");
}

// ---- the ledges ----

constexpr uint32_t kMark = sample_data::kLedgeMarkColour & 0xFFFFFFu, kSlab = sample_data::kSlabColour & 0xFFFFFFu,
                   kBossHide = sample_data::kBossHideColour & 0xFFFFFFu, kLedge = sample_data::kLedgeColour & 0xFFFFFFu;
// The boss's first leap at the player lands at frame kLanded (where the fight's player is grabbed);
// the left slab has slid to its resting place by kSlabArrived.
constexpr int kLanded = 448, kSlabArrived = 496, kLedgeRunEnd = 600;

class VeltranoLairLedges : public LairCharacterRun {
protected:
    // From the start left onto the left ledge, short of the crusher's wake, and a wait there.
    static std::string ontoTheLeftLedge() { return intoTheLair({{330, "key down LEFT"}, {340, "key up LEFT"}}); }
    // The screen's band over the left ledge.
    static int overTheLedge(const Screenshot& s, uint32_t colour) { return count(s, colour, 40, 200, 200, 130); }
    // The band over the ledge's top beyond where the slab waits by the wall, up to its resting place.
    static int overTheRestingPlace(const Screenshot& s, uint32_t colour) { return count(s, colour, 160, 204, 90, 24); }
    // The band of the ledge's runes.
    static int runes(const Screenshot& s, uint32_t colour) { return count(s, colour, 80, 230, 140, 20); }
};

TEST_F(VeltranoLairLedges, TheBossLeapingAtThePlayerOnTheLeftLedgeLandsOnTheLedge) {
    RunResult a = play(ontoTheLeftLedge(), kLedgeRunEnd, "a");
    ASSERT_EQ(a.exitCode, 0) << a.output;
    expectCleanLog(a);
    EXPECT_TRUE(a.inOrder({"player state 25.4 -> 0.0 at frame 327", "player state 0.0 -> 1.0 at frame 330",
                           "player state 1.0 -> 0.0 at frame 340"}))
        << a.output;
    // While the slab slides, the boss's leap at the player lands on the ledge: no grab; once the slab
    // has arrived, its next leap grabs the player there.
    EXPECT_GT(frameOf(a, "player state 0.0 -> 15.0", 0), kSlabArrived) << a.output;
    EXPECT_EQ(a.count("-> 13."), 0u) << "no bat or piston reaches the ledge\n" << a.output;
    // Its switch, stepped on while the slab slides, does nothing (the slab is not there to take the player).
    EXPECT_EQ(a.count("-> 20."), 0u) << a.output;
    // On the ledge: the boss over it and the gold mark at its inner edge.
    const Screenshot landed = shotAt(ontoTheLeftLedge(), kLanded + 4);
    ASSERT_EQ(landed.width, 800);
    EXPECT_GT(overTheLedge(landed, kBossHide), 1000) << "the boss on the ledge";
    EXPECT_GT(count(landed, kMark, 200, 290, 40, 40), 40) << "the gold mark at the ledge's inner edge";
    // The ledge, risen clear of the touch pad, with its slab by the wall before the fight; the slab
    // slides out along its top once the fight has begun (seen while the boss holds the fight's player
    // away from the ledge).
    const Screenshot early = shotAt(ontoTheLeftLedge(), 340);
    EXPECT_GT(count(early, kLedge, 80, 224, 140, 36), 140 * 20) << "the ledge over the pad";
    const Screenshot sliding = shotAt(intoTheLair({}), 520);
    EXPECT_EQ(overTheRestingPlace(early, kSlab), 0) << "the slab by the wall";
    EXPECT_GT(overTheRestingPlace(sliding, kSlab), 100) << "the slab slid out";
    const Screenshot arrived = shotAt(ontoTheLeftLedge(), kSlabArrived);
    EXPECT_GT(overTheRestingPlace(arrived, kSlab), overTheRestingPlace(landed, kSlab)) << "still sliding at the landing";
    EXPECT_GT(overTheRestingPlace(arrived, kSlab), 700) << "at its resting place";

    RunResult b = play(ontoTheLeftLedge(), kLedgeRunEnd, "b");
    ASSERT_EQ(b.exitCode, 0) << b.output;
    EXPECT_EQ(traced(a), traced(b));
    EXPECT_EQ(hashesOf(m_dir / "a.hashes"), hashesOf(m_dir / "b.hashes")) << "the same frames";
    expectBaseline(kBaselines / "lair_ledges.hashes", chosenFrames("a", {340, kLanded + 4, kLedgeRunEnd - 1}),
                   "the ledges' frames");
}

// The fight's player breaks free of the grab, waits for the slab to arrive and walks left onto the
// ledge's switch, holding the key on: the switch puts the player on the slab, where the walk stops;
// the ledge's runes and the slab's rim glow while the player works it; the confirm key lets go, and
// the ledge goes back to following the boss, its runes plainly lit.
constexpr int kSwitched = 566, kLetGo = 621;
constexpr uint32_t kGlow = sample_data::kSlabGlowColour & 0xFFFFFFu, kLit = sample_data::kRuneLitColour & 0xFFFFFFu,
                   kCloth = 0x2F6FB0;

TEST_F(VeltranoLairLedges, ItsSwitchPutsThePlayerOnTheArrivedSlabUntilTheConfirmKeyLetsGo) {
    Moves walk = {{560, "key down LEFT"}, {600, "key up LEFT"}, {kLetGo - 1, "key tap RETURN"}};
    for (const auto& [frame, line] : lairUps(17)) walk.push_back({kLoaded + frame, line});
    const std::string script = intoTheLair(walk);
    RunResult a = play(script, kLetGo + 20, "a");
    ASSERT_EQ(a.exitCode, 0) << a.output;
    expectCleanLog(a);
    EXPECT_TRUE(a.inOrder({"player state 15.0 -> 0.0 at frame 508", "player state 0.0 -> 1.0 at frame 560",
                           "player state 1.0 -> 20.0 at frame " + std::to_string(kSwitched),
                           "player state 20.0 -> 0.0 at frame " + std::to_string(kLetGo)}))
        << a.output;
    const Screenshot before = shotAt(script, kSwitched - 1), riding = shotAt(script, 596);
    const Screenshot after(m_dir / "a.png");
    ASSERT_EQ(riding.width, 800);
    ASSERT_EQ(after.width, 800);
    // On the slab: the player's figure within its resting place (x 144-240) though the walk went on
    // for 34 frames, the slab's rim and the ledge's runes glowing.
    const int onTheSlab = count(riding, kCloth, 144, 240, 96, 80), beside = count(riding, kCloth, 0, 240, 144, 80);
    EXPECT_GT(onTheSlab, 300);
    EXPECT_EQ(beside, 0);
    EXPECT_GT(overTheRestingPlace(riding, kGlow), 100) << "the slab's rim";
    EXPECT_GT(runes(riding, kGlow), 500) << "the worked ledge's runes";
    EXPECT_LT(runes(riding, kLit), 20);
    // Before: the arrived slab, its ledge's runes lit, no glow; after: the runes lit again.
    EXPECT_GT(overTheRestingPlace(before, kSlab), 500);
    for (const Screenshot* s : {&before, &after}) {
        EXPECT_GT(runes(*s, kLit), 500);
        EXPECT_LT(runes(*s, kGlow), 20);  // a bat's wing may pass
    }

    RunResult b = play(script, kLetGo + 20, "b");
    ASSERT_EQ(b.exitCode, 0) << b.output;
    EXPECT_EQ(traced(a), traced(b));
    EXPECT_EQ(hashesOf(m_dir / "a.hashes"), hashesOf(m_dir / "b.hashes")) << "the same frames";
    expectBaseline(kBaselines / "lair_ledge_switch.hashes", chosenFrames("a", {kSwitched - 1, 596, kLetGo + 19}),
                   "the ledge switch's frames");
}

}  // namespace lair_characters_e2e
