// What the menus show, end to end on the sample data with a fixed step of one logic step (62 ms)
// per frame: a menu screen never keeps a screen that came before it, a menu opens as its panel
// growing from the centre (keys pressed meanwhile are dropped, as the menus read keys only once
// open), every question highlights the row that Enter runs from its first frame, and a first
// start says nothing on standard error.
#include <cstdio>
#include <fstream>
#include <map>
#include <set>

#include "tests/e2e/veltrano_run.h"

namespace {

using namespace e2e;

constexpr int kStepMs = 62;  // one logic step per frame: the opening grows 20 px a frame
constexpr int kOpeningFrames = 400 / 20;  // the sample panels are 400 px high
constexpr uint32_t kPanel = 0x212429, kHighlight = 0x29385A;  // the colours through RGB565
// The questions' rows (layouts 2 and 3): "Yes" and "No" centred at these heights; x 120 lies in
// the panel left of the labels.
constexpr int kYesRow = 256, kNoRow = 312, kRowX = 120;

class VeltranoMenuScreens : public VeltranoSampleRun {
protected:
    struct Frames {
        RunResult result;
        std::map<int, std::string> hashes;  // presented frame -> hash
        Screenshot shot;
    };

    // A run of `executable` playing `script` and ending with frame `closeAt`: its frames' hashes and
    // its last frame. Frames are counted as the script and the hashes count them, from the shell's
    // start-up message; --frames counts the game's, one fewer.
    Frames frames(const char* executable, const std::string& script, int closeAt) {
        const std::string n = std::to_string(++m_runs);
        const std::filesystem::path hashes = m_dir / ("hashes" + n + ".txt"), shot = m_dir / ("shot" + n + ".png");
        Frames f{run(executable,
                     args(script, {"--headless", "--fixed-step", std::to_string(kStepMs), "--frames",
                                   std::to_string(closeAt - 1), "--trace-states", "--frame-hashes", hashes.string(),
                                   "--screenshot", shot.string()}),
                     env()),
                 {}, Screenshot(shot)};
        EXPECT_EQ(f.result.exitCode, 0) << f.result.output;
        std::ifstream in(hashes);
        for (std::string frame, hash; in >> frame >> hash;) f.hashes[std::stoi(frame)] = hash;
        return f;
    }
    // The game frame at which the traced line (a menu's opening) came; -1 when it did not.
    static int frameOf(const RunResult& r, const std::string& line) {
        for (const std::string& l : r.lines) {
            const std::size_t at = l.find(" at frame ");
            if (l.find(line) != std::string::npos && at != std::string::npos) return std::stoi(l.substr(at + 10));
        }
        return -1;
    }
    // The save folder's files and their bytes.
    std::map<std::string, std::vector<uint8_t>> saves() const {
        std::map<std::string, std::vector<uint8_t>> out;
        std::error_code ec;
        if (!std::filesystem::is_directory(m_dir / "save", ec)) return out;
        for (const auto& e : std::filesystem::directory_iterator(m_dir / "save"))
            if (e.is_regular_file()) out[e.path().filename().string()] = test_support::readBytes(e.path());
        return out;
    }
    // A save folder with a saved game: the records of a first start, the settings record marked and
    // a whole game record (level 0, the rest zero), which "continue" needs (made once, then copied).
    void saveAGame() {
        const std::filesystem::path save = m_dir / "save", kept = m_dir / "saved-game";
        std::filesystem::remove_all(save);
        if (!std::filesystem::exists(kept)) {
            Frames first = frames(VELTRANO_EXECUTABLE, "", 3);
            const std::filesystem::path settings = save / "rms_veltrano.dat_1.dat";
            std::vector<uint8_t> record = test_support::readBytes(settings);
            ASSERT_FALSE(record.empty()) << first.result.output;
            record[0] = 1;
            test_support::writeBytes(settings, record);
            test_support::writeBytes(save / "rms_veltrano.dat_2.dat", std::vector<uint8_t>(118, 0));
            std::filesystem::copy(save, kept, std::filesystem::copy_options::recursive);
            return;
        }
        std::filesystem::copy(kept, save, std::filesystem::copy_options::recursive);
    }

    static bool lit(const Screenshot& s, int row) { return near(s.at(kRowX, row), kHighlight); }
    // Nothing of a highlight outside the panel (x 100-700), where an earlier screen's would stay.
    static bool edgesClear(const Screenshot& s) {
        for (int y = 0; y < s.height; ++y)
            for (int x : {40, 760})
                if (near(s.at(x, y), kHighlight)) return false;
        return true;
    }

    struct Question {
        const char* executable;
        std::string opening;  // the script to the question
        const char* opened;   // its menu line
    };
    // The runs that took Enter on "No" and on "Yes", and the save folder before and after each.
    struct Answers {
        RunResult no, yes;
        std::map<std::string, std::vector<uint8_t>> before, afterNo, afterYes;
    };
    // The question opens with "No" lit from its first whole frame, and Enter there runs "No"; after
    // one Down "Yes" is lit and Enter runs "Yes". With a saved game, each run starts from it.
    Answers ask(const Question& q, bool saved) {
        Answers a;
        auto fresh = [&] {
            if (saved) saveAGame();
            else std::filesystem::remove_all(m_dir / "save");
        };
        fresh();
        a.before = saves();
        Frames opened = frames(q.executable, q.opening, 400);
        const int p = frameOf(opened.result, q.opened);
        EXPECT_GT(p, 0) << opened.result.output;
        // The game frame p opens it; its picture is frame p + 1 (frame 1 is the shell's start-up
        // message), the panel then whole kOpeningFrames later, and the keys read from frame p +
        // kOpeningFrames on.
        const int whole = p + 1 + kOpeningFrames, keys = p + kOpeningFrames;
        const auto at = [&](int frame, const char* line) { return std::to_string(frame) + " key tap " + line + "\n"; };

        fresh();
        Frames first = frames(q.executable, q.opening, whole);
        EXPECT_TRUE(lit(first.shot, kNoRow)) << "No lit in the first whole frame";
        EXPECT_FALSE(lit(first.shot, kYesRow));
        EXPECT_TRUE(edgesClear(first.shot));
        fresh();
        a.no = frames(q.executable, q.opening + at(keys, "RETURN"), keys + 30).result;
        a.afterNo = saves();

        fresh();
        Frames down = frames(q.executable, q.opening + at(keys, "DOWN"), whole + 1);
        EXPECT_TRUE(lit(down.shot, kYesRow)) << "Yes lit after one Down";
        EXPECT_FALSE(lit(down.shot, kNoRow));
        EXPECT_TRUE(edgesClear(down.shot));
        fresh();
        a.yes = frames(q.executable, q.opening + at(keys, "DOWN") + at(keys + 2, "RETURN"), keys + 30).result;
        a.afterYes = saves();
        return a;
    }

    int m_runs = 0;
};

// The main menu before and after the About page, and before and after the quit question left by
// "No" (the cursor taken back to "New game"): the same picture, no leftover of either screen.
TEST_F(VeltranoMenuScreens, TheMainMenuComesBackWithoutLeftoversOfThePagesAndQuestions) {
    const std::string script =
        "30 key tap RETURN\n"                            // the main menu
        "40 pen down 700 450\n41 pen up 700 450\n"       // About (its corner button)
        "60 key tap F2\n"                                // back
        "70 key tap UP\n72 key tap RETURN\n"             // the quit question, No selected
        "100 key tap RETURN\n"                           // No
        "110 key tap DOWN\n";                            // the cursor back on "New game"
    Frames f = frames(VELTRANO_EXECUTABLE, script, 120);
    EXPECT_TRUE(f.result.inOrder({"menu 0 -> 0 (main menu)", "state 4.0 -> 10.1 (about)", "state 10.1 -> 4.0 (main menu)",
                                  "menu 0 -> 0 (main menu), selection 0", "menu 0 -> 2 (quit question)",
                                  "menu 2 -> 0 (main menu), selection 3"}))
        << f.result.output;
    const std::string menu = f.hashes[38];
    ASSERT_FALSE(menu.empty());
    EXPECT_EQ(f.hashes[39], menu) << "the main menu stands still";
    EXPECT_NE(f.hashes[55], menu) << "the About page";
    EXPECT_EQ(f.hashes[68], menu) << "back from the About page";
    EXPECT_NE(f.hashes[98], menu) << "the quit question";
    EXPECT_EQ(f.hashes[118], menu) << "back from the quit question";
}

// The options open as their panel growing from its centre, 20 px a logic step: each frame of the
// opening differs from the one before, the last is the whole menu. A key pressed while the panel
// grows is dropped (the menus read keys from the frame the opening ends); one pressed then moves
// the cursor.
TEST_F(VeltranoMenuScreens, AMenuOpensGrowingFromItsCentreAndDropsTheKeysPressedMeanwhile) {
    const std::string toOptions = "30 key tap RETURN\n35 key tap DOWN\n37 key tap DOWN\n39 key tap RETURN\n";
    Frames plain = frames(VELTRANO_EXECUTABLE, toOptions, 90);
    const int p = frameOf(plain.result, "menu 0 -> 7 (options)");
    ASSERT_GT(p, 0) << plain.result.output;
    const int whole = p + 1 + kOpeningFrames;
    for (int frame = p + 1; frame <= whole; ++frame)
        EXPECT_NE(plain.hashes[frame], plain.hashes[frame - 1]) << "frame " << frame;
    for (int frame = whole + 1; frame <= 90; ++frame) EXPECT_EQ(plain.hashes[frame], plain.hashes[whole]) << frame;

    // Half open: the band of 200 px around the panel's centre (240).
    Frames half = frames(VELTRANO_EXECUTABLE, toOptions, p + 11);
    for (const auto& [y, inside] : std::map<int, bool>{{136, false}, {144, true}, {240, true}, {336, true}, {344, false}})
        EXPECT_EQ(near(half.shot.at(400, y), kPanel), inside) << "y " << y;

    Frames meanwhile = frames(VELTRANO_EXECUTABLE, toOptions + std::to_string(p + 10) + " key tap DOWN\n", 90);
    EXPECT_EQ(meanwhile.hashes, plain.hashes) << "a Down while the panel grows changes nothing";
    Frames open = frames(VELTRANO_EXECUTABLE, toOptions + std::to_string(p + kOpeningFrames) + " key tap DOWN\n", 90);
    EXPECT_EQ(open.hashes[whole - 1], plain.hashes[whole - 1]);
    EXPECT_NE(open.hashes[whole], plain.hashes[whole]) << "a Down from the frame the opening ends moves the cursor";
}

TEST_F(VeltranoMenuScreens, TheQuitQuestionLightsTheRowEnterRuns) {
    const Answers a = ask({VELTRANO_EXECUTABLE, "30 key tap RETURN\n40 key tap UP\n45 key tap RETURN\n",
                           "menu 0 -> 2 (quit question)"},
                          false);
    EXPECT_TRUE(a.no.inOrder({"menu 0 -> 2", "menu 2 -> 0 (main menu)"})) << a.no.output;
    EXPECT_EQ(a.no.count("-> 99.0"), 0u);
    EXPECT_TRUE(a.yes.inOrder({"menu 0 -> 2", "state 4.2 -> 99.0 (quit)"})) << a.yes.output;
}

TEST_F(VeltranoMenuScreens, TheNewGameQuestionOverASaveLightsTheRowEnterRuns) {
    const Answers a = ask({VELTRANO_EXECUTABLE, "30 key tap RETURN\n40 key tap RETURN\n",
                           "menu 0 -> 14 (new-game question)"},
                          true);
    EXPECT_TRUE(a.no.inOrder({"menu 0 -> 14", "menu 14 -> 0 (main menu)"})) << a.no.output;
    EXPECT_EQ(a.no.count("(level set-up)"), 0u);
    EXPECT_TRUE(a.yes.inOrder({"menu 0 -> 14", "state 4.14 -> 5.0 (level set-up)"})) << a.yes.output;
}

// Erasing is told by the save files: "No" leaves their bytes as they were, "Yes" rewrites them.
TEST_F(VeltranoMenuScreens, TheEraseQuestionLightsTheRowEnterRuns) {
    const Answers a = ask({VELTRANO_EXECUTABLE,
                           "30 key tap RETURN\n35 key tap DOWN\n37 key tap DOWN\n39 key tap RETURN\n"  // options
                           "70 key tap DOWN\n72 key tap DOWN\n74 key tap RETURN\n",                  // erase
                           "menu 7 -> 6 (erase question)"},
                          true);
    ASSERT_FALSE(a.before.empty());
    EXPECT_TRUE(a.no.inOrder({"menu 7 -> 6", "menu 6 -> 7 (options)"})) << a.no.output;
    EXPECT_EQ(a.afterNo, a.before) << "No kept the saved game";
    EXPECT_TRUE(a.yes.inOrder({"menu 7 -> 6", "menu 6 -> 7 (options)"})) << a.yes.output;
    EXPECT_NE(a.afterYes, a.before) << "Yes erased it";
}

// The pause menu's "Main menu" over a level: "No" goes back to the pause menu, "Yes" leaves it.
TEST_F(VeltranoMenuScreens, TheInGameMainMenuQuestionLightsTheRowEnterRuns) {
    // Level 0 from "New game" (the loading's confirm at frame 90, play from frame 125 after the
    // title card); the pause corner, then Down to "Main menu", the pause menu's sixth item.
    const std::string opening = "30 key tap RETURN\n35 key tap RETURN\n90 key tap RETURN\n"
                                "130 pen down 770 30\n131 pen up 770 30\n160 key tap DOWN\n162 key tap DOWN\n"
                                "164 key tap DOWN\n166 key tap DOWN\n168 key tap DOWN\n170 key tap RETURN\n";
    const Answers a = ask({VELTRANO_EXECUTABLE, opening, "menu 1 -> 4 (main menu question)"}, false);
    EXPECT_TRUE(a.no.inOrder({"menu 1 -> 4", "menu 4 -> 1 (pause menu)"})) << a.no.output;
    EXPECT_TRUE(a.yes.inOrder({"menu 1 -> 4"})) << a.yes.output;
    EXPECT_EQ(a.yes.count("menu 4 -> 1"), 0u) << "Yes does not go back to the pause menu\n" << a.yes.output;
}

// The main menu takes keys from the frame after the title's key opened it: Down then Enter at
// once reach Continue (the game saved), whichever of the first frames the Down comes in.
TEST_F(VeltranoMenuScreens, TheFirstKeysOnTheMainMenuAreNotLost) {
    for (int down : {31, 32, 33, 35}) {
        SCOPED_TRACE(down);
        saveAGame();
        const std::string script = "30 key tap RETURN\n" + std::to_string(down) + " key tap DOWN\n" +
                                   std::to_string(down + 2) + " key tap RETURN\n";
        const RunResult r = frames(VELTRANO_EXECUTABLE, script, down + 12).result;
        EXPECT_TRUE(r.inOrder({"menu 0 -> 0 (main menu)", "state 4.0 -> 5.0 (level set-up)"})) << r.output;
        EXPECT_EQ(r.count("question"), 0u) << r.output;
    }
}

// A first start with an empty save folder says nothing on standard error: the system's own lines
// are debug lines, which the log file keeps; the new store lacks nothing, so no log tells of it.
TEST_F(VeltranoMenuScreens, AFirstStartIsQuietOnStandardError) {
    m_verbose = false;
    std::filesystem::remove_all(m_dir / "save");
    const std::string log = (m_dir / "run.log").string();
    RunResult first =
        runSplit(VELTRANO_EXECUTABLE, args("30 key tap RETURN\n", {"--headless", "--fixed-step", "33", "--frames", "90"}));
    EXPECT_EQ(first.exitCode, 0);
    EXPECT_EQ(first.errors, "");
    EXPECT_EQ(first.output, "");
    std::filesystem::remove_all(m_dir / "save");
    RunResult logged = runSplit(VELTRANO_EXECUTABLE, args("", {"--headless", "--frames", "30", "--log", log}));
    EXPECT_EQ(logged.errors, "");
    const std::vector<uint8_t> text = test_support::readBytes(log);
    const std::string logText(text.begin(), text.end());
    EXPECT_THAT(logText, HasSubstr("\nInitInstance: SHFullscreen returned 1.\n"));
    EXPECT_THAT(logText, ::testing::Not(HasSubstr("Saves:")));
}

// The information pages (Options, Information; Enter turns the page) keep their text inside the
// body's box (layout 11's element 5: x 130-669, y 110-329, ten lines of 22 px). The painter
// centres the lines in the box and drops those past its tenth, so a text too long for the box fills
// it from its top row to its bottom one with its end cut off: each page writes in the box and
// leaves its first and last ten rows clear, and nothing of a text's white lies around the box.
TEST_F(VeltranoMenuScreens, EachInformationPageKeepsItsTextInsideItsBox) {
    const std::string script = "30 key tap RETURN\n35 key tap DOWN\n37 key tap DOWN\n39 key tap RETURN\n"
                               "70 key tap UP\n72 key tap RETURN\n90 key tap RETURN\n100 key tap RETURN\n"
                               "110 key tap RETURN\n";
    const int pages[] = {88, 98, 108, 118};
    const FrameShots shots(m_dir.path(), {std::begin(pages), std::end(pages)});
    std::vector<std::string> options = {"--headless", "--fixed-step", std::to_string(kStepMs), "--trace-states",
                                        "--frames", std::to_string(shots.last())};
    RunResult r = run(VELTRANO_EXECUTABLE, args(script, shots.options(options)), env());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    ASSERT_TRUE(r.inOrder({"menu 0 -> 7 (options)", "(information) at frame 73"})) << r.output;
    constexpr uint32_t kText = 0xF0F0F0;
    std::set<std::vector<uint32_t>> bodies;
    for (int page : pages) {
        SCOPED_TRACE(page);
        const Screenshot s = shots.at(page);
        ASSERT_EQ(s.width, 800);
        EXPECT_GT(count(s, kText, 130, 110, 540, 220), 500) << "the page's text";
        EXPECT_EQ(count(s, kText, 130, 110, 540, 10) + count(s, kText, 130, 320, 540, 10), 0) << "a line to spare";
        EXPECT_EQ(count(s, kText, 101, 96, 598, 14), 0) << "above the box";
        EXPECT_EQ(count(s, kText, 101, 330, 598, 10), 0) << "below the box";
        EXPECT_EQ(count(s, kText, 101, 110, 29, 220) + count(s, kText, 670, 110, 29, 220), 0) << "beside the box";
        std::vector<uint32_t> body;
        for (int y = 110; y < 330; ++y)
            for (int x = 130; x < 670; ++x) body.push_back(s.at(x, y));
        bodies.insert(body);
    }
    EXPECT_EQ(bodies.size(), std::size(pages)) << "four pages of their own";
}

// A normal run that opens the pause menu's Upgrades page and stays on it says nothing on standard
// error; its log file shows the page opened and no miss of the layout engine (the layout is whole).
TEST_F(VeltranoMenuScreens, TheUpgradesPageIsWholeAndQuietOnStandardError) {
    m_verbose = false;
    // Level 0 from "New game", the pause corner, Down to "Upgrades" and Enter; then 60 frames on it.
    const std::string script = "30 key tap RETURN\n35 key tap RETURN\n90 key tap RETURN\n130 pen down 770 30\n"
                               "131 pen up 770 30\n160 key tap DOWN\n162 key tap RETURN\n";
    const std::vector<std::string> options = {"--headless", "--fixed-step", std::to_string(kStepMs), "--frames", "240"};
    std::filesystem::remove_all(m_dir / "save");
    RunResult quiet = runSplit(VELTRANO_EXECUTABLE, args(script, options));
    EXPECT_EQ(quiet.exitCode, 0);
    EXPECT_EQ(quiet.errors, "");

    std::filesystem::remove_all(m_dir / "save");
    const std::filesystem::path log = m_dir / "upgrades.log";
    std::vector<std::string> logged = options;
    logged.insert(logged.end(), {"--trace-states", "--log", log.string()});
    RunResult traced = runSplit(VELTRANO_EXECUTABLE, args(script, logged));
    EXPECT_EQ(traced.exitCode, 0);
    const std::vector<uint8_t> bytes = test_support::readBytes(log);
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_THAT(text, HasSubstr("-> 10 (upgrades)"));
    EXPECT_THAT(text, ::testing::Not(HasSubstr("layout: ")));
}

}  // namespace
