// Level 0 played end to end: a new game into the courtyard, its intro started by the timer trigger
// at the player's start (bars, the keeper's walk, the camera's tour, his words in the bottom box
// over two pages and the player's answer, each confirmed as a player would), the walk east over
// the plate (the door opens) past the checkpoint (the game record written at its place, its banner
// sliding in) into the exit, whose way-out scene is confirmed too and ends in the level's end and
// its summary. A second run skips the intro with the back key at once. The same script gives the
// same frames, and chosen frames match the recorded baseline (VELTRANO_REBASELINE=1 records it
// anew after an intended change of the pictures).
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>

#include "tests/e2e/veltrano_run.h"
#include "tools/sample_data/courtyard_data.h"

namespace {

using namespace e2e;

const std::filesystem::path kCourtyardBaseline =
    std::filesystem::path(__FILE__).parent_path() / "baselines" / "courtyard.hashes";

using ScriptLines = std::vector<std::pair<int, std::string>>;

// The script's lines in frame order, those due from `closeAt` on left out.
std::string inputScript(const ScriptLines& lines, int closeAt) {
    std::string script;
    for (const auto& [frame, line] : lines)
        if (frame < closeAt) script += std::to_string(frame) + " " + line + "\n";
    return script + std::to_string(closeAt) + " close\n";
}

// New game; the title card ends at 183 and the intro starts at 184: its bars are in at 193, the
// keeper's walk ends at 239, the camera's tour at 270, and his words are up from 301. A confirm
// at 320 turns to their second page, one at 330 ends them; the player's answer, confirmed at 340,
// ends the scene (bars out, play at 350). The walk east from 360: the plate at 381, the checkpoint
// at about 397, the exit at 428 (its scene's words from 437, confirmed at 470), the level's end at
// 480 and its summary at 496.
std::string playScript(int closeAt) {
    return inputScript({{50, "key tap RETURN"}, {55, "key tap RETURN"}, {120, "key tap RETURN"}, {320, "key tap RETURN"},
                        {330, "key tap RETURN"}, {340, "key tap RETURN"}, {360, "key down RIGHT"},
                        {450, "key up RIGHT"}, {470, "key tap RETURN"}},
                       closeAt);
}

// The back key at `skipAt` skips the intro; the walk east from 290: the checkpoint at about 327.
std::string skipScript(int skipAt, int closeAt) {
    return inputScript({{50, "key tap RETURN"}, {55, "key tap RETURN"}, {120, "key tap RETURN"}, {skipAt, "key tap F2"},
                        {290, "key down RIGHT"}, {380, "key up RIGHT"}},
                       closeAt);
}

// Frames whose pictures carry the level's meaning: the keeper's walk under the bars, the camera's
// tour, the keeper's second page, the player's answer, the plate down and the door open, the
// checkpoint's banner, the exit's words, the summary.
constexpr int kChosenFrames[] = {220, 260, 326, 338, 390, 420, 460, 510};

constexpr uint32_t kSummaryPanel = 0x212429u, kSummaryTitle = 0xF7F3F7u;

class VeltranoCourtyard : public VeltranoSampleRun {
protected:
    std::filesystem::path file(const std::string& name) { return m_dir / name; }
    static std::map<int, std::string> hashes(const std::filesystem::path& path) {
        std::ifstream in(path);
        std::map<int, std::string> out;
        for (std::string line; std::getline(in, line);) out[std::atoi(line.c_str())] = line;
        return out;
    }
    // The saved game record's place of the player (bytes 6-9 of record 2), or {-1, -1}.
    std::pair<int, int> savedPlace() {
        std::ifstream in(m_dir / "save" / "rms_veltrano.dat_2.dat", std::ios::binary);
        std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (b.size() < 10) return {-1, -1};
        return {b[6] | b[7] << 8, b[8] | b[9] << 8};
    }
};

TEST_F(VeltranoCourtyard, TheIntroThePlateTheCheckpointAndTheExitIntoTheSummaryFrameForFrame) {
    RunResult first = game(playScript(515), {"--frame-hashes", file("a.txt").string(), "--screenshot",
                                             file("summary.png").string()});
    ASSERT_EQ(first.exitCode, 0) << first.output;
    EXPECT_TRUE(first.inOrder({"state 4.0 -> 5.0 (level set-up)", "state 5.0 -> 2.0 (loading)",
                               "state 2.0 -> 7.0 (gameplay)", "state 7.0 -> 14.0 (level title card)",
                               "state 14.1 -> 7.0 (gameplay) at frame 183",
                               // the intro, from its trigger: each wait a sub-state of its own; the
                               // keeper's words take two confirms, the answer one
                               "state 7.0 -> 7.1 (gameplay) at frame 184", "state 7.1 -> 7.1 (gameplay) at frame 301",
                               "state 7.1 -> 7.1 (gameplay) at frame 331", "state 7.1 -> 7.1 (gameplay) at frame 341",
                               "state 7.1 -> 7.0 (gameplay) at frame 350",
                               // the plate's scene runs at once: the door opens, the walk goes on
                               "player state 1.0 -> 2.0", "state 7.0 -> 7.0 (gameplay) at frame 381",
                               // the exit's way-out scene, its words confirmed, then the level's end
                               // and its summary
                               "state 7.0 -> 7.1 (gameplay) at frame 428", "state 7.1 -> 7.1 (gameplay) at frame 471",
                               "state 7.1 -> 7.0 (gameplay) at frame 480", "state 7.0 -> 13.0 (level end) at frame 480",
                               "state 13.0 -> 15.0 (level summary) at frame 496"}))
        << first.output;
    // (Each frame the checkpoint's banner showed once asked for a text its table did not hold; the
    // checkpoint's eight values were once read past for a link they do not take.)
    for (const char* fault : {"uncaught", "NullPointer", "no actor", "Unknown object type", "no string", "no link at"})
        EXPECT_EQ(first.count(fault), 0u) << fault << "\n" << first.output;

    Screenshot s(file("summary.png"));
    ASSERT_EQ(s.width, 800);
    EXPECT_GT(count(s, kSummaryPanel, 110, 100, 580, 40), 20000) << "the summary's panel";
    EXPECT_GT(count(s, kSummaryTitle, 300, 50, 200, 30), 300) << "its title, \"Level complete\"";

    // The same script, the same frames.
    std::filesystem::remove_all(m_dir / "save");
    RunResult again = game(playScript(515), {"--frame-hashes", file("b.txt").string()});
    ASSERT_EQ(again.exitCode, 0) << again.output;
    const std::map<int, std::string> a = hashes(file("a.txt")), b = hashes(file("b.txt"));
    ASSERT_GE(a.size(), 514u);
    EXPECT_EQ(a, b);

    std::map<int, std::string> chosen;
    for (int f : kChosenFrames) chosen[f] = a.count(f) != 0 ? a.at(f) : std::string();
    if (const char* rebase = std::getenv("VELTRANO_REBASELINE"); rebase != nullptr && *rebase == '1') {
        std::ofstream out(kCourtyardBaseline);
        for (const auto& [f, line] : chosen) out << line << '\n';
        ASSERT_TRUE(out.good()) << kCourtyardBaseline;
        GTEST_SKIP() << "baseline recorded: " << kCourtyardBaseline;
    }
    ASSERT_TRUE(std::filesystem::exists(kCourtyardBaseline)) << kCourtyardBaseline
                                                             << ": record it with VELTRANO_REBASELINE=1";
    EXPECT_EQ(chosen, hashes(kCourtyardBaseline))
        << "the courtyard's chosen frames differ from the baseline; if the change is intended, run again with "
           "VELTRANO_REBASELINE=1";
}

// The checkpoint's "Progress saved" banner slides in only when the save reached the store: with a
// save folder that cannot be made (under a regular file) the game goes on and no banner shows.
TEST_F(VeltranoCourtyard, TheCheckpointsBannerShowsOnlyASaveThatWasStored) {
    constexpr uint32_t kBannerRim = 0xE0A526u;  // the banner's gold ends, left of the keeper's box
    std::ofstream(file("blocker")) << "x";
    const struct {
        const char* saveDir;
        bool banner;
    } cases[] = {{"save", true}, {"blocker/save", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.saveDir);
        const std::filesystem::path shot = file(std::string(c.banner ? "stored" : "failed") + ".png");
        // A fixed step of 62 ms: the intro skipped at once, the checkpoint passed at 327.
        RunResult r = run(VELTRANO_EXECUTABLE,
                          args(skipScript(200, 400), {"--headless", "--fixed-step", "62", "--save-dir",
                                                      file(c.saveDir).string(), "--screenshot-at", "345", shot.string(),
                                                      "--frames", "350"}),
                          env());
        ASSERT_EQ(r.exitCode, 0) << r.output;
        EXPECT_EQ(count(Screenshot(shot), kBannerRim, 0, 85, 190, 40) > 200, c.banner);
    }
}

// The keeper's grandchild, the actor the intro's third track makes, shows as a player sees it:
// running in from the east across the yard, then standing by the keeper's side while he speaks.
// (It was made with the sprite its id named, but that sprite's slot had been handed to the
// interface sprite: it painted a frame of that sprite, which shows nothing.) The view's top is
// y 80 of the yard: the child's feet are at y 220 on screen.
TEST_F(VeltranoCourtyard, TheIntroShowsTheGrandchildItMakes) {
    const struct {
        int frame, x, w;
        const char* where;
    } shots[] = {{215, 440, 160, "running in from the east"}, {300, 200, 80, "standing by the keeper"}};
    // One run, closed at the later frame: each screen is the one a run closed at its frame ends on
    // (no line of the script falls between the two).
    const FrameShots frames(m_dir.path(), {lastFrameBeforeClose(shots[0].frame), lastFrameBeforeClose(shots[1].frame)});
    RunResult r = game(playScript(shots[1].frame), frames.options());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    for (const auto& shot : shots) {
        const Screenshot s = frames.at(lastFrameBeforeClose(shot.frame));
        ASSERT_EQ(s.width, 800);
        EXPECT_GT(count(s, sample_data::kChildDress & 0xFFFFFF, shot.x, 180, shot.w, 50), 150) << shot.where;
        EXPECT_EQ(count(s, sample_data::kChildDress & 0xFFFFFF, 0, 0, 800, 480),
                  count(s, sample_data::kChildDress & 0xFFFFFF, shot.x, 180, shot.w, 50))
            << shot.where << ": nowhere else";
    }
}

// The back key while the bars close skips the whole intro at once; the walk then reaches the
// checkpoint, which writes the game record with the player at its place.
TEST_F(VeltranoCourtyard, TheBackKeySkipsTheIntroAndTheCheckpointSavesThePlayersPlace) {
    RunResult before = game(skipScript(190, 320));
    ASSERT_EQ(before.exitCode, 0) << before.output;
    EXPECT_EQ(savedPlace(), (std::pair<int, int>{320, 320})) << "the new game's record: the start";

    std::filesystem::remove_all(m_dir / "save");
    RunResult r = game(skipScript(190, 345), {"--screenshot", file("checkpoint.png").string()});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(r.inOrder({"state 7.0 -> 7.1 (gameplay) at frame 184", "state 7.1 -> 7.0 (gameplay) at frame 198",
                           "player state 0.-1 -> 1.0 at frame 290"}))
        << r.output;
    EXPECT_EQ(r.count("state 7.0 -> 7.1"), 1u) << "no scene waits before the exit\n" << r.output;
    const auto [x, y] = savedPlace();
    EXPECT_GE(x, 704 - 16) << "saved where the checkpoint was reached";
    EXPECT_LE(x, 704 + 64 + 16);
    EXPECT_EQ(y, 320);
    Screenshot s(file("checkpoint.png"));
    ASSERT_EQ(s.width, 800);
    EXPECT_GT(count(s, 0xE7A621u, 0, 80, 100, 50), 300) << "the checkpoint's banner slides in: its gold edge";
    EXPECT_GT(count(s, 0xF0F0F0u, 0, 90, 100, 30), 40) << "with its words, \"Progress saved\"";
    EXPECT_EQ(r.count("no string"), 0u) << r.output;
}

// A game continued from the checkpoint's save goes on at the checkpoint: the loading puts the player
// at the saved place, and nothing of the intro plays again (the intro's timer was started anew, and
// its scene put the player back at the start, watched or skipped). The view shows the player by
// the checkpoint's banner, the plate down and the door open as they were saved; the walk east from
// there reaches the exit's scene, the first scene of the run. With the first run's save folder: the
// main menu's "Continue" (the second item), the loading confirmed at 460.
TEST_F(VeltranoCourtyard, AGameContinuedFromTheCheckpointGoesOnThereWithoutTheIntro) {
    RunResult saved = game(skipScript(190, 345));
    ASSERT_EQ(saved.exitCode, 0) << saved.output;
    ASSERT_GE(savedPlace().first, 704 - 16) << "saved at the checkpoint\n" << saved.output;

    constexpr int kLooked = 539;  // the frame before the walk east
    const FrameShots shots(m_dir.path(), {kLooked});
    RunResult r = game(inputScript({{50, "key tap RETURN"}, {53, "key tap DOWN"}, {56, "key tap RETURN"},
                                    {460, "key tap RETURN"}, {540, "key down RIGHT"}, {570, "key up RIGHT"}},
                                   700),
                       shots.options());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(r.inOrder({"level set-up, reason 1", "level 0 placed", "state 14.1 -> 7.0 (gameplay) at frame 523",
                           "player state 0.-1 -> 1.0 at frame 540"}))
        << r.output;
    const Lines states = traced(r);
    const auto scene = std::find_if(states.begin(), states.end(),
                                    [](const std::string& l) { return l.rfind("state 7.0 -> 7.1", 0) == 0; });
    ASSERT_NE(scene, states.end()) << r.output;
    EXPECT_EQ(*scene, "state 7.0 -> 7.1 (gameplay) at frame 568") << "the exit's scene the first\n" << r.output;

    // The view follows the player: the player in its middle, the checkpoint's banner a step right
    // and up of it, the open door further right.
    const Screenshot s = shots.at(kLooked);
    ASSERT_EQ(s.width, 800);
    EXPECT_GT(count(s, 0xE7C394u, 370, 160, 60, 80), 100) << "the player in the middle of the view";
    EXPECT_GT(count(s, 0xD03030u, 446, 150, 28, 24), 150) << "the checkpoint's banner beside the player";
    constexpr uint32_t kDoor = sample_data::kDoorColour & 0xFFFFFF;
    const int leaf = count(s, kDoor, 586, 208, 14, 64);
    EXPECT_GT(leaf, 200) << "the door's leaf";
    EXPECT_EQ(count(s, kDoor, 586, 208, 44, 64), leaf) << "the door open: only its leaf's edge";
}

// The health flask, a step down and left of the start: taken at 215, the player holds it up while
// play waits (sub-state 2), and as the first of its kind its words come up and wait for a confirm
// (at 310). Then the presentation ends, play goes on and the player walks right; the run lasts to
// its last frame. (The pick-up's record was short once, and closing the words ended the run.)
TEST_F(VeltranoCourtyard, TheFlaskIsTakenItsWordsClosedAndTheRunGoesOn) {
    const auto script = [](int closeAt) {
        return inputScript({{50, "key tap RETURN"}, {55, "key tap RETURN"}, {120, "key tap RETURN"},
                            {186, "key tap F2"}, {200, "key down DOWN"}, {210, "key up DOWN"},
                            {212, "key down LEFT"}, {214, "key up LEFT"}, {310, "key tap RETURN"},
                            {340, "key down RIGHT"}, {360, "key up RIGHT"}},
                           closeAt);
    };
    RunResult r = game(script(420), {"--frame-hashes", file("a.txt").string()});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(r.inOrder({"state 7.1 -> 7.0 (gameplay) at frame 194", "player state 0.0 -> 15.0 at frame 215",
                           "state 7.0 -> 7.2 (gameplay) at frame 215", "player state 15.0 -> 0.0 at frame 355",
                           "state 7.2 -> 7.0 (gameplay) at frame 355", "player state 1.0 -> 0.0 at frame 360"}))
        << r.output;
    for (const char* fault : {"uncaught", "OutOfBounds", "NullPointer", "short"})
        EXPECT_EQ(r.count(fault), 0u) << fault << "\n" << r.output;
    EXPECT_GE(hashes(file("a.txt")).size(), 419u) << "the run goes on to its last frame";

    // Without the confirm the words stay up and play keeps waiting.
    std::filesystem::remove_all(m_dir / "save");
    std::string unconfirmed = script(420);
    unconfirmed.erase(unconfirmed.find("310 key tap RETURN\n"), std::string("310 key tap RETURN\n").size());
    RunResult waiting = game(unconfirmed);
    ASSERT_EQ(waiting.exitCode, 0) << waiting.output;
    EXPECT_EQ(waiting.count("state 7.2 -> 7.0"), 0u) << waiting.output;
}

// The yard's sentries hold a ring about the player once they see it (the intro sets the ring up,
// the skip runs it): walked right and up to the northern sentry, the player is within the ring,
// and the sentry keeps to it, circling the player.
TEST_F(VeltranoCourtyard, ASentryThatSeesThePlayerWithinItsRingCirclesIt) {
    RunResult r = game(inputScript({{50, "key tap RETURN"}, {55, "key tap RETURN"}, {120, "key tap RETURN"},
                                    {186, "key tap F2"}, {200, "key down RIGHT"}, {232, "key up RIGHT"},
                                    {235, "key down UP"}, {265, "key up UP"}},
                                   280));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(r.inOrder({"player state 3.0 -> 1.0 at frame 235", "object 30 ring 0: circles the player"})) << r.output;
    EXPECT_EQ(r.count("object 31 ring"), 0u) << "the eastern sentry never sees the player\n" << r.output;
}

}  // namespace
