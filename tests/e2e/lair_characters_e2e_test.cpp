// The lair's swarm of cave bats end to end on the sample data: asleep through the fight, woken at the
// very mouth of the cave, its leader and seven followers spiral out around their roost and strike
// the player who walks back into them, before the boss comes to grab. The same script gives the
// same run twice, and the chosen frames match the recorded baseline.
// Set VELTRANO_REBASELINE=1 to record the baseline anew after an intended change of the picture.
#include "tests/e2e/barracks_run.h"
#include "tests/e2e/level_input.h"
#include "tools/sample_data/lair_data.h"

namespace lair_characters_e2e {

using namespace e2e;

const std::filesystem::path kBaseline =
    std::filesystem::path(__FILE__).parent_path() / "baselines" / "lair_swarm.hashes";
constexpr int kLoaded = 250;  // the lair's loading confirmed; play from frame 327
constexpr int kFirstStrike = 384, kGrab = 448;
constexpr uint32_t kLeaderWing = sample_data::kLeaderWingColour & 0xFFFFFFu,
                   kFollowerWing = sample_data::kFollowerWingColour & 0xFFFFFFu;

class VeltranoLairSwarm : public BarracksRun {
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
    // To the cave's mouth, where the swarm wakes, and back to its roost.
    static std::string wakeTheSwarm() {
        return intoTheLair({{330, "key down LEFT"}, {362, "key up LEFT"}, {366, "key down RIGHT"}, {390, "key up RIGHT"}});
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
    const auto hashes = hashesOf(m_dir / "a.hashes");
    EXPECT_EQ(hashes, hashesOf(m_dir / "b.hashes")) << "the same frames";
    Lines chosen;
    for (int f : {370, 376, kFirstStrike}) chosen.push_back(std::to_string(f) + " " + hashes.at(f));
    expectBaseline(kBaseline, chosen, "the swarm's frames");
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

}  // namespace lair_characters_e2e
