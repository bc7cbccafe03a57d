// The game stepping aside in play (Escape, a lost focus, an unattended device) and coming back, end
// to end on the sample data: input that came meanwhile does not act after the resume.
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
        "9000ms pen up 20 20\n9100ms pen down 400 240\n9500ms focus gained\n285 pen move 400 250\n"
        "290 pen up 400 250\n",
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

}  // namespace
