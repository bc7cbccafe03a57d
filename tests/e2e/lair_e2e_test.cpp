// Level 3, the lair, end to end on the sample data: a saved game continued on the map opens the
// lair, where the boss grabs the player (15 up presses break free, 14 do not), leaps into its smash
// when the player crosses the cave's middle, rages, stomps where the player stands (on the floor's
// ledge, which has no edge to hang from: the player stays on it), smashes a second time, staggers
// to its knees (the player's hint names the finish's keys), is finished in the finishing dialogue
// and its fall leads the player out to the story's last page and the game's end. The
// same script gives the same run twice, and the chosen frames match the recorded baseline.
// Set VELTRANO_REBASELINE=1 to record the baseline anew after an intended change of the picture.
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tests/e2e/lair_run.h"

namespace lair_e2e {

using namespace e2e;

const std::filesystem::path kBaseline = std::filesystem::path(__FILE__).parent_path() / "baselines" / "lair.hashes";
constexpr int kLoaded = kLairLoaded;
constexpr int kFirstUp = kLoaded + kLairFirstUp;  // the grab holds the player from frame 448
constexpr int kGrabFrame = 470, kSmashFrame = 672, kFinishFrame = 990, kEndFrame = 1380;
// The rage's stomp: chosen at frame 818, the boss's arms raised by 836, the slam held on 851, over at 852.
constexpr int kStompRaised = 836, kStompSlam = 851, kStompOver = 852;
constexpr uint32_t kBossHide = 0x7A2E5A, kShockWave = 0xD0A060, kFloor = 0x4A3A30, kCloth = 0x2F6FB0;
constexpr int kFloorTop = 320;  // the floor's top on the screen
// The crusher over the floor beyond the player's start: woken at the cave's mouth, it strikes with
// its left piston, then its right one, under which the player then stands.
const std::filesystem::path kCrusherBaseline =
    std::filesystem::path(__FILE__).parent_path() / "baselines" / "lair_crusher.hashes";
constexpr int kCrusherHitFrame = 521, kAsleepFrame = 600;
constexpr uint32_t kPiston = 0xC0B8A8;

class VeltranoLair : public LairRun {
protected:
    // Continue to the lair as the fight does; back to the crusher's wake short of the cave's very
    // mouth (where the swarm wakes), then right under the crusher's right piston.
    RunResult underTheCrusher(int closeAt, const std::string& name) {
        saveAtTheBarracks();
        std::ostringstream s;
        s << "45 key tap RETURN\n100 key tap DOWN\n106 key tap RETURN\n160 key tap RETURN\n250 key tap RETURN\n"
          << "330 key down LEFT\n341 key up LEFT\n370 key down RIGHT\n415 key up RIGHT\n"
          << closeAt << " close\n";
        return game(s.str(), {"--frame-hashes", file(name + ".hashes").string(), "--screenshot",
                              file(name + ".png").string()});
    }
    RunResult play(int ups, int closeAt, const std::string& name) {
        saveAtTheBarracks();
        return game(fight(ups, closeAt), {"--frame-hashes", file(name + ".hashes").string(), "--screenshot",
                                          file(name + ".png").string()});
    }
    std::filesystem::path file(const std::string& name) const { return m_dir / name; }
    // The "N HASH" lines of the frames listed.
    static Lines framesOf(const std::filesystem::path& file, std::initializer_list<int> frames) {
        std::ifstream in(file);
        Lines lines;
        for (std::string line; std::getline(in, line);)
            for (int f : frames)
                if (std::atoi(line.c_str()) == f) lines.push_back(line);
        return lines;
    }
    static Lines allFrames(const std::filesystem::path& file) {
        std::ifstream in(file);
        Lines lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    static void expectCleanLog(const RunResult& r) {
        for (const char* fault : {"NullPointer", "uncaught", "does not exist", "no resource", "(death)"})
            EXPECT_EQ(r.count(fault), 0u) << fault << "\n" << r.output;
    }
};

TEST_F(VeltranoLair, TheBossFightPlaysToTheGameEndTheSameWayTwice) {
    RunResult a = play(17, kEndFrame, "a");
    ASSERT_EQ(a.exitCode, 0) << a.output;
    expectCleanLog(a);
    const int released = kFirstUp + kLairUpEvery * 14;  // the 15th press breaks the grab
    EXPECT_TRUE(a.inOrder({"state 18.0 -> 5.0 (level set-up)", "state 2.0 -> 7.0 (gameplay)",
                           "player state 0.0 -> 15.0",  // grabbed by the boss
                           "player state 15.0 -> 0.0 at frame " + std::to_string(released),
                           "state 7.0 -> 7.1 (gameplay)",   // the smash's script shakes the ground
                           "object 100 phase 2 -> 7",       // the rage's stomp, chosen at its range
                           "object 100 phase 7 -> 3 at frame " + std::to_string(kStompOver),  // and played
                           "state 7.0 -> 7.1 (gameplay)",   // the second smash's
                           "player state 0.0 -> 20.0",      // the finishing dialogue at the kneeling boss
                           "player state 20.0 -> 0.0",      // the boss has fallen: its script walks the player out
                           "state 7.0 -> 16.0 (story text)", "state 16.1 -> 17.0 (game end)"}))
        << a.output;
    EXPECT_EQ(a.count("object 100 phase 1 -> 5"), 1u) << "one charge into the grab\n" << a.output;
    EXPECT_EQ(a.count("object 100 phase 2 -> 7"), 1u) << "one stomp, the rage's\n" << a.output;
    EXPECT_EQ(a.count("-> 10."), 0u) << "never a hang\n" << a.output;
    Screenshot end(file("a.png"));
    ASSERT_EQ(end.width, 800);
    EXPECT_GT(count(end, kEndMessageText, 100, 210, 400, 30), 100) << "the end's message";

    RunResult b = play(17, kEndFrame, "b");
    ASSERT_EQ(b.exitCode, 0) << b.output;
    EXPECT_EQ(traced(a), traced(b));
    EXPECT_EQ(allFrames(file("a.hashes")), allFrames(file("b.hashes"))) << "the same frames";

    const Lines chosen = framesOf(file("a.hashes"), {kGrabFrame, kSmashFrame, kStompSlam, kFinishFrame, kEndFrame - 1});
    ASSERT_EQ(chosen.size(), 5u);
    expectBaseline(kBaseline, chosen, "the lair's frames");
}

TEST_F(VeltranoLair, FourteenUpPressesLeaveThePlayerHeldUntilTheGrabHurts) {
    RunResult r = play(14, 560, "held");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    // Held the grab's 3000 ms (91 frames of 33 ms from frame 448), then thrown down hurt (state 13;
    // the player's full health outlasts the throw).
    EXPECT_TRUE(r.inOrder({"player state 0.0 -> 15.0 at frame 448", "player state 15.0 -> 0.0 at frame 539",
                           "player state 0.1 -> 13.1 at frame 539"}))
        << r.output;
}

// A player that stands on the cave's floor through the fight, pressing down now and then: the floor
// is ground with no edge, so down never hangs the player in the rock (state 16, then 10) or drops it
// through the floor.
TEST_F(VeltranoLair, APlayerStandingOnTheFloorThroughTheFightNeverHangsInIt) {
    saveAtTheBarracks();
    std::ostringstream s;
    s << "45 key tap RETURN\n100 key tap DOWN\n106 key tap RETURN\n160 key tap RETURN\n250 key tap RETURN\n";
    for (int frame = 340; frame < 1000; frame += 45) s << frame << " key tap DOWN\n";
    s << "1000 close\n";
    RunResult r = game(s.str());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::istringstream lines(r.output);
    int hangs = 0;
    for (std::string line; std::getline(lines, line);)
        if (line.find("player state") != std::string::npos &&
            (line.find("-> 10.") != std::string::npos || line.find("-> 16.") != std::string::npos))
            ++hangs;
    EXPECT_EQ(hangs, 0) << r.output;
}

// The rage's stomp where the player stands: the boss raises its arms and slams the floor, which is a
// ledge all along (the ground the stomp reads) with no edge to hang from. The player it would knock
// down to a hang stays standing on the floor: never a hang (state 10) in the rock under it.
TEST_F(VeltranoLair, TheRagingBossStompsAndThePlayerStaysOnTheFloor) {
    saveAtTheBarracks();
    const FrameShots shots(m_dir.path(), {kStompRaised, kStompSlam});
    RunResult r = game(fight(17, kStompOver + 30), shots.options());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    expectCleanLog(r);
    EXPECT_TRUE(r.inOrder({"object 100 phase 2 -> 7 at frame 818", "object 100 phase 7 -> 3 at frame " +
                                                                        std::to_string(kStompOver)}))
        << r.output;
    EXPECT_EQ(r.count("-> 10."), 0u) << r.output;
    const Screenshot raised = shots.at(kStompRaised), slam = shots.at(kStompSlam);
    ASSERT_EQ(raised.width, 800);
    ASSERT_EQ(slam.width, 800);
    EXPECT_GT(count(raised, kBossHide, 300, 150, 200, 50), 300) << "the arms raised over the head";
    EXPECT_EQ(count(slam, kBossHide, 300, 150, 200, 50), 0) << "the arms down";
    EXPECT_GT(count(slam, kBossHide, 330, 280, 40, 30), 200) << "the slam's arm beside the legs";
    for (const Screenshot* s : {&raised, &slam}) {
        EXPECT_GT(count(*s, kCloth, 300, 200, 200, kFloorTop - 200), 200) << "the player standing";
        EXPECT_EQ(count(*s, kCloth, 0, kFloorTop + 4, 800, 480 - kFloorTop - 4), 0) << "nothing of it in the rock";
    }
}

TEST_F(VeltranoLair, TheSmashSendsItsShockWaveAlongTheFloor) {
    RunResult r = play(17, kSmashFrame, "smash");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    expectCleanLog(r);
    Screenshot s(file("smash.png"));
    ASSERT_EQ(s.width, 800);
    EXPECT_GT(count(s, kBossHide, 0, 0, 800, 480), 1000) << "the boss in view";
    EXPECT_GT(count(s, kShockWave, 0, 300, 800, 30), 800) << "the wave on the floor";
    EXPECT_GT(count(s, kFloor, 0, 320, 800, 40), 800 * 20) << "the cave's floor";
}

// The cave's back behind the fight is one dark face, and so are the rock under the floor and the
// cave's wall: no lighter rows (the tiles' top edge) across them.
TEST_F(VeltranoLair, TheCavesBackAndRockHaveNoStreaks) {
    RunResult r = play(17, 340, "back");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    Screenshot s(file("back.png"));
    ASSERT_EQ(s.width, 800);
    constexpr uint32_t kEdge = 0x202020;
    const struct {
        const char* what;
        uint32_t colour;
        int x, y, w, h;
    } faces[] = {{"the cave's back", 0x1A1420, 40, 140, 760, 170},
                 {"the rock under the floor", 0x2E241E, 220, 356, 380, 124},  // clear of the touch pad
                 {"the cave's wall", 0x3A3040, 0, 0, 32, 250}};
    for (const auto& f : faces) {
        EXPECT_GT(count(s, f.colour, f.x, f.y, f.w, f.h), f.w * f.h / 2) << f.what;
        EXPECT_EQ(count(s, f.colour | kEdge, f.x, f.y, f.w, f.h), 0) << f.what << ": streaks";
    }
}

TEST_F(VeltranoLair, TheCrusherWokenAtTheCaveMouthStrikesThePlayerUnderItsPiston) {
    RunResult r = underTheCrusher(kCrusherHitFrame + 2, "crusher");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    expectCleanLog(r);
    // Struck down by the piston (state 13), not grabbed by the boss first.
    EXPECT_TRUE(r.inOrder({"player state 25.4 -> 0.0 at frame 327",
                           "player state 0.2 -> 13.2 at frame " + std::to_string(kCrusherHitFrame)}))
        << r.output;
    EXPECT_EQ(r.count("-> 15.0"), 0u) << r.output;
    Screenshot s(file("crusher.png"));
    ASSERT_EQ(s.width, 800);
    EXPECT_GT(count(s, kPiston, 300, 280, 160, 40), 300) << "the piston's head on the floor";
    const Lines chosen = framesOf(file("crusher.hashes"), {400, 450, kCrusherHitFrame});
    ASSERT_EQ(chosen.size(), 3u);
    expectBaseline(kCrusherBaseline, chosen, "the crusher's frames");
}

TEST_F(VeltranoLair, TheSleepingCrusherLetsTheFightPassUnderIt) {
    // The main run passes under the crusher without going back to the cave's mouth: it never strikes.
    RunResult r = play(17, kAsleepFrame, "asleep");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.count("-> 13."), 0u) << r.output;
    Screenshot s(file("asleep.png"));
    EXPECT_GT(count(s, kPiston, 0, 60, 800, 100), 300) << "the pistons at rest under the beam";
    EXPECT_EQ(count(s, kPiston, 0, 260, 800, 60), 0) << "no piston near the floor";
}

}  // namespace lair_e2e
