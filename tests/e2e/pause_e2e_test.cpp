// The game stepping aside in play (Escape, a lost focus, an unattended device) and coming back, end
// to end on the sample data: input that came meanwhile does not act after the resume, and a run
// with such steps repeats exactly.
#include <fstream>
#include <memory>

#include "tests/e2e/veltrano_run.h"

namespace {

using namespace e2e;

// From the title: a new game, the courtyard's intro skipped, play from 194.
constexpr const char* kIntoTheCourtyard = "50 key tap RETURN\n55 key tap RETURN\n120 key tap RETURN\n186 key tap F2\n";

class VeltranoPause : public VeltranoSampleRun {};

// Escape in play minimises the window; the resume opens the pause menu. A pen press made meanwhile
// (its release swallowed as the first after the focus loss, or coming after the resume) is
// forgotten: Up twice and Enter reach "Main menu" and its question, not the row under the press.
TEST_F(VeltranoPause, APenPressWhileTheGameStoodAsideDoesNotOutliveThePause) {
    const char* cases[] = {
        "9000ms pen down 400 240\n9100ms pen up 400 240\n9500ms focus gained\n",
        // The first release after the focus loss, swallowed, then a press whose release comes late.
        "9000ms pen up 20 20\n9100ms pen down 400 240\n9500ms focus gained\n290 pen up 400 240\n",
        // The same press dragged after the resume.
        ("9000ms pen up 20 20\n9100ms pen down 400 240\n9500ms focus gained\n285 pen move 400 250\n"
         "290 pen up 400 250\n"),
    };
    for (const char* aside : cases) {
        SCOPED_TRACE(aside);
        std::filesystem::remove_all(m_dir / "save");
        const RunResult r = game(std::string(kIntoTheCourtyard) + "230 key tap ESCAPE\n" + aside +
                                 "300 key tap UP\n320 key tap UP\n340 key tap RETURN\n380 close\n");
        ASSERT_EQ(r.exitCode, 0) << r.output;
        EXPECT_TRUE(r.inOrder({"menu 0 -> 1 (pause menu)", "menu 1 -> 4 (main menu question)"})) << r.output;
        EXPECT_EQ(r.count("in-game options"), 0u) << r.output;
    }
}

// Runs whose script steps aside repeat exactly: a dozen copies side by side, where the window's
// thread and the game's meet in every order, trace the same states at the same frames and present
// the same frames. Each steps aside three ways: a focus line, Escape, an unattended device.
TEST_F(VeltranoPause, ARunThatStepsAsideRepeatsSideBySide) {
    const std::string script = std::string(kIntoTheCourtyard) +
                               "200 key down RIGHT\n230 key up RIGHT\n240 focus lost\n12000ms focus gained\n"
                               "280 key tap RETURN\n282 key tap RETURN\n284 key tap RETURN\n"
                               "300 key tap ESCAPE\n15000ms focus gained\n340 key tap RETURN\n"
                               "350 power unattended\n20000ms power attended\n390 key tap RETURN\n"
                               "400 key down RIGHT\n420 key up RIGHT\n425 key tap RETURN\n440 close\n";
    constexpr int kCopies = 12;
    struct Copy {
        std::unique_ptr<ChildProcess> child;
        std::filesystem::path hashes;
    };
    std::vector<Copy> copies;
    for (int i = 0; i < kCopies; ++i) {
        const std::filesystem::path dir = m_dir / ("copy" + std::to_string(i));
        std::vector<std::string> a = args(script, {"--headless", "--fixed-step", "33", "--trace-states",
                                                   "--frame-hashes", (dir / "hashes.txt").string()});
        // A save folder of its own: each copy starts from a fresh save.
        *(std::find(a.begin(), a.end(), "--save-dir") + 1) = (dir / "save").string();
        std::filesystem::create_directories(dir);
        copies.push_back({std::make_unique<ChildProcess>(VELTRANO_EXECUTABLE, a, env(), dir / "out.txt"),
                          dir / "hashes.txt"});
    }
    std::vector<RunResult> runs;
    std::vector<Lines> hashes;
    for (Copy& c : copies) {
        runs.push_back(finish(std::move(*c.child)));
        std::ifstream in(c.hashes);
        Lines lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        hashes.push_back(lines);
    }
    const RunResult& first = runs[0];
    ASSERT_EQ(first.exitCode, 0) << first.output;
    // Each step aside took: the pause menu after each resume, play again after each Enter.
    EXPECT_TRUE(first.inOrder({"-> 1 (pause menu)", "-> 7.0 (gameplay)", "-> 1 (pause menu)", "-> 7.0 (gameplay)",
                               "-> 1 (pause menu)", "-> 7.0 (gameplay)"}))
        << first.output;
    ASSERT_GT(hashes[0].size(), 400u);
    for (int i = 1; i < kCopies; ++i) {
        SCOPED_TRACE("copy " + std::to_string(i));
        EXPECT_EQ(runs[i].exitCode, 0) << runs[i].output;
        EXPECT_EQ(traced(runs[i]), traced(first));
        EXPECT_EQ(hashes[i], hashes[0]);
    }
}

}  // namespace
