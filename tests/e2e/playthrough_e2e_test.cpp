// The sample game played through in one fixed-step run of veltrano: from the title a new game
// enters level 0, "Courtyard", and each level's exit and summary lead on through the map into the
// next, level 1 "Cliffs", level 2 "Barracks" and level 3 "Lair", to the game's end. The run is
// checked by its traced game states in order, the levels placed, and chosen frames of each level
// against the recorded baseline (VELTRANO_REBASELINE=1 records it anew after an intended change).
// A second run fights in the barracks a while and leaves through the pause menu, and a new start
// with the same save folder continues there and fights alike.
//
// The input is the levels' shared segments (tests/e2e/level_input.h, barracks_fight_input.h), each
// counted from the frame its level's loading is confirmed: the k...Start offsets below. When a
// level's content changes its length, re-time that level's segment and its summary's offset; the
// later levels move with it.
#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>

#include "tests/e2e/barracks_fight_input.h"
#include "tests/e2e/level_input.h"
#include "tests/e2e/veltrano_run.h"

namespace playthrough_e2e {

using namespace e2e;

const std::filesystem::path kBaseline =
    std::filesystem::path(__FILE__).parent_path() / "baselines" / "playthrough.hashes";

// The barracks in the play-through: the player arrives from the cliffs, and the recruits' group is
// complete only at about 2000 (the last recruit down at about 1970, in the turns after the step
// down), so the fight's input runs to kBarracksFight; the last swing ends at about 2348 with the player on the flask's row, so only a
// short step down before right is held. The flask's first find (taken at about 2490) ends in its
// message, which the confirm key closes; the walk east goes on to the exit (the summary at about
// 2670).
constexpr int kBarracksFight = 2300;
constexpr BarracksWalk kBarracksWalk = {2350, "DOWN", 2, 2370};
constexpr int kBarracksSummaryConfirmed = 2760;
const Moves kBarracksFromTheFlask = {
    {2580, "key tap RETURN"}, {2630, "key up RIGHT"}, {2632, "key down RIGHT"}};

// The frame each level's loading is confirmed at, from the start of the run.
constexpr int kCourtyardStart = 0;
constexpr int kCliffsStart = kCliffsFromTheTitle;
constexpr int kBarracksStart = kCliffsStart + kCliffsSummaryConfirmed + kNextLevelAfterSummary;
constexpr int kLairStart = kBarracksStart + kBarracksSummaryConfirmed + kNextLevelAfterSummary;
constexpr int kEnd = kLairStart + 1130;  // the game's end shown since about kLairStart + kLairStoryConfirmed

// The frames kept per level, after its start: the courtyard's walk and summary; each later level's
// title card, a moment of play and its summary (the barracks: also the flask held up; the lair: the
// smash and the game's end).
const std::map<int, std::vector<int>> kChosenFrames = {
    {0, {230, 330}}, {1, {60, 180, 590}}, {2, {60, 700, 2510, 2700}}, {3, {60, 420, 1120}}};
constexpr int kStarts[] = {kCourtyardStart, kCliffsStart, kBarracksStart, kLairStart};

std::string wholeGame() {
    return scriptOf(courtyardIntoTheCliffs()) + scriptOf(cliffsToTheSecondPit(), kCliffsStart) +
           scriptOf(cliffsFromTheSecondPitToTheExit(), kCliffsStart) + barracksToTheArmoury(kBarracksStart, kBarracksWalk, kBarracksFight) +
           scriptOf(kBarracksFromTheFlask, kBarracksStart) +
           scriptOf(onToTheNextLevel(kBarracksSummaryConfirmed), kBarracksStart) + scriptOf(lairFight(17), kLairStart) +
           std::to_string(kEnd) + " close\n";
}

class VeltranoPlaythrough : public VeltranoSampleRun {
protected:
    // The levels placed, in order ("level N placed at frame F").
    static std::vector<int> levelsPlaced(const RunResult& r) {
        std::vector<int> out;
        const std::regex placed("^level ([0-9]+) placed at frame");
        for (const std::string& l : r.lines)
            if (std::smatch m; std::regex_search(l, m, placed)) out.push_back(std::stoi(m[1]));
        return out;
    }
    // The game states entered, by name, each once where the trace repeats it (gameplay's own
    // sub-states are left out).
    static Lines gameStates(const RunResult& r) {
        Lines out;
        const std::regex state("^state [0-9]+\\.[0-9]+ -> [0-9]+\\.[0-9]+ \\((.*)\\) at frame");
        for (const std::string& l : r.lines)
            if (std::smatch m; std::regex_search(l, m, state) && (out.empty() || out.back() != m[1])) out.push_back(m[1]);
        return out;
    }
    // The traced changes of the `length` frames from frame `start`, each with its frame counted
    // from `start` ("player state 0.0 -> 7.0 at +95").
    static Lines tracedFrom(const RunResult& r, int start, int length) {
        Lines out;
        const std::regex at("^(.*) at frame ([0-9]+)$");
        for (const std::string& l : traced(r))
            if (std::smatch m; std::regex_match(l, m, at))
                if (const int frame = std::stoi(m[2]); frame >= start && frame < start + length)
                    out.push_back(m[1].str() + " at +" + std::to_string(frame - start));
        return out;
    }
    static void expectCleanLog(const RunResult& r) {
        for (const char* fault : {"NullPointer", "stacktrace", "uncaught", "no resource", "runs past", "(death)"})
            EXPECT_EQ(r.count(fault), 0u) << fault << "\n" << r.output;
    }
    // "level N +F HASH" for the chosen frames of each level.
    static Lines chosen(const std::filesystem::path& file) {
        std::map<int, std::string> byFrame;
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);) byFrame[std::atoi(line.c_str())] = line.substr(line.find(' ') + 1);
        Lines out;
        for (const auto& [level, frames] : kChosenFrames)
            for (int f : frames) {
                auto it = byFrame.find(kStarts[level] + f);
                out.push_back("level " + std::to_string(level) + " +" + std::to_string(f) + " " +
                              (it == byFrame.end() ? "missing" : it->second));
            }
        return out;
    }
};

TEST_F(VeltranoPlaythrough, FromTheTitleThroughTheFourLevelsToTheGameEnd) {
    const std::filesystem::path hashes = m_dir / "hashes.txt";
    RunResult r = game(wholeGame(), {"--frame-hashes", hashes.string()});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    expectCleanLog(r);
    EXPECT_EQ(levelsPlaced(r), (std::vector<int>{0, 1, 2, 3})) << r.output;
    // Each level: its set-up and loading, play with its title card's two halves over it.
    const Lines levelRun = {"level set-up", "loading",          "gameplay", "level title card",
                            "gameplay",     "level title card", "gameplay"};
    Lines want = {"start-up", "loading", "title"};
    for (int level = 0; level < 4; ++level) {
        want.insert(want.end(), levelRun.begin(), levelRun.end());
        if (level == 0) want.push_back("level end");  // the courtyard's exit scene ends the level
        if (level < 3) want.insert(want.end(), {"level summary", "loading", "map page"});
    }
    want.insert(want.end(), {"story text", "game end"});
    EXPECT_EQ(gameStates(r), want) << r.output;
    // Each level in play by its own moves: the cliffs' climb and exit, the barracks' gate and flask,
    // the boss's grab broken.
    EXPECT_TRUE(r.inOrder({"level 1 placed", "player state 25.1 -> 10.4", "player state 10.6 -> 0.0",
                           "state 7.0 -> 15.0 (level summary)", "level 2 placed", "group 102 complete",
                           "player state 2.0 -> 15.0", "state 7.0 -> 15.0 (level summary)", "level 3 placed",
                           "player state 0.0 -> 15.0", "player state 15.0 -> 0.0", "state 16.1 -> 17.0 (game end)"}))
        << r.output;

    expectBaseline(kBaseline, chosen(hashes), "the levels' chosen frames");
}

// Left from the barracks' pause menu, the game (saved as the level began) continues there after the
// program has ended and started again. The level starts alike either way: with the fight's input
// the same, the state trace from the confirm of its loading to the pause is the same, frame for
// frame, after the cliffs as from the save.
TEST_F(VeltranoPlaythrough, AQuitInTheBarracksContinuesThereAfterARestart) {
    // The level's start, the title card, the guards' first moves, the walk that calls the recruits
    // and their rising; the pause key comes while the player stands. (Later the logic steps fall on
    // other frames either way: their clock keeps the milliseconds of the whole run, which end on
    // another phase when the level starts at another frame.)
    constexpr int kFought = 150;
    constexpr int kPause = kBarracksStart + kFought;
    RunResult quit = game(scriptOf(courtyardIntoTheCliffs()) + scriptOf(cliffsToTheSecondPit(), kCliffsStart) +
                          scriptOf(cliffsFromTheSecondPitToTheExit(), kCliffsStart) +
                          barracksFight(kBarracksStart, kPause) + scriptOf(leaveByThePauseMenu(), kPause) +
                          std::to_string(kPause + 160) + " close\n");
    ASSERT_EQ(quit.exitCode, 0) << quit.output;
    expectCleanLog(quit);
    EXPECT_TRUE(quit.inOrder({"level 2 placed", "state 14.1 -> 7.0 (gameplay)", "menu 0 -> 1 (pause menu)",
                              "menu 1 -> 4 (main menu question)", "menu 4 -> 0 (main menu)"}))
        << quit.output;

    RunResult again = game(resumeTheSavedLevel() + barracksFight(kLevelResumed, kLevelResumed + kFought) +
                           std::to_string(kLevelResumed + kFought) + " close\n");
    ASSERT_EQ(again.exitCode, 0) << again.output;
    expectCleanLog(again);
    EXPECT_EQ(levelsPlaced(again), std::vector<int>{2}) << again.output;
    EXPECT_TRUE(again.inOrder({"menu 0 -> 0 (main menu)", "state 2.0 -> 7.0 (gameplay)", "state 14.1 -> 7.0 (gameplay)"}))
        << again.output;

    const Lines fromTheCliffs = tracedFrom(quit, kBarracksStart, kFought);
    EXPECT_GT(fromTheCliffs.size(), 10u) << quit.output;
    EXPECT_EQ(fromTheCliffs, tracedFrom(again, kLevelResumed, kFought));
}

}  // namespace playthrough_e2e
