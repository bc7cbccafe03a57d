// veltrano on the sample data, the promotion screen end to end: the main menu's promotion entry
// opens it, pages turn by key and by touch, confirming hands the page's link to the desktop browser
// (recorded headless), which takes the focus away; the focus back resumes the screen, and back
// returns to the main menu.
#include "tests/e2e/veltrano_run.h"
#include "tools/sample_data/sample_data.h"

namespace {

using namespace e2e;

class VeltranoPromo : public VeltranoSampleRun {};

// The title at frame 38, the main menu; a tap on its left soft key opens the promotion menu,
// whose first item enters the screen at frame 121; its eleven load steps run one a frame.
constexpr const char* kToPromotion = "50 key tap RETURN\n80 pen down 100 450\n82 pen up 100 450\n120 key tap RETURN\n";
constexpr const char* kTidesLink = "https://example.org/veltrano/games/tide-keepers?lang=EN&page=02";

TEST_F(VeltranoPromo, ConfirmOpensTheLinkInTheBrowserAndTheFocusBackResumesTheScreen) {
    std::string script(kToPromotion);
    script.append("145 key tap RIGHT\n155 key tap RETURN\n"
                  // The browser has the focus now: no frame comes until it returns.
                  "10000ms focus gained\n10066ms key tap F2\n10300ms close\n");
    RunResult r = game(script);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(r.inOrder({"menu 0 -> 16", "state 4.16 -> 19.0", "IGP::enter(loading text Veltrano, language 0 EN)",
                           "promotion state 0 -> 1", "promotion state 1 -> 6", std::string("IGP: opening ") + kTidesLink,
                           std::string("openUrl: recorded ") + kTidesLink, "promotion state 6 -> 1",
                           "promotion screen paused in state 1", "promotion screen resumed in state 1",
                           "promotion state 1 -> 4", "menu 16 -> 0"}))
        << r.output;
    EXPECT_EQ(r.count("openUrl: recorded"), 1u) << r.output;
    // Entering marked the screen as seen: its record store (device paths are lower-cased).
    EXPECT_TRUE(std::filesystem::exists(m_dir / "save" / "rms_veltranopromo.dat"));
}

TEST_F(VeltranoPromo, PagesTurnByTouchAndTheOpenButtonOpensTheLink) {
    std::string script(kToPromotion);
    // The right page arrow, then (frame 170 shows the blinking button) a screenshot.
    script.append("140 pen down 790 240\n142 pen up 790 240\n170 close\n");
    const std::filesystem::path shot = m_dir / "tides.png";
    RunResult r = game(script, {"--screenshot", shot.string()});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    Screenshot s(shot);
    ASSERT_EQ(s.width, 800);
    EXPECT_EQ(s.at(20, 20), 0xFFFFFFu) << "the light colouring's white";
    EXPECT_LT(s.at(190, 65) >> 16, 0x20u) << "the lighthouse's night sky, not the candles' dusk";
    EXPECT_GT(s.at(400, 240) >> 16, 0xB0u) << "the open button's red";
    EXPECT_GT((s.at(20, 240) >> 8) & 0xFF, 0x80u) << "the left page arrow";

    script = kToPromotion;
    script.append("140 pen down 790 240\n142 pen up 790 240\n150 pen down 400 240\n152 pen up 400 240\n"
                  "10000ms focus gained\n10300ms close\n");
    r = game(script);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(r.inOrder({"promotion state 1 -> 6", std::string("openUrl: recorded ") + kTidesLink,
                           "promotion screen resumed in state 1"}))
        << r.output;
}

// A run that ends while the browser has the focus (closed, or its script stalled): the game
// thread, waiting inside its frame for the browser to start, ends that frame before the runtime
// is taken down, so no object goes with its monitor still held.
TEST_F(VeltranoPromo, ARunEndingWhileTheBrowserHasTheFocusEndsCleanly) {
    const struct {
        const char* end;
        int exitCode;
    } cases[] = {{"10000ms close\n", 0}, {"", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.end);
        std::string script(kToPromotion);
        script.append("145 key tap RIGHT\n155 key tap RETURN\n").append(c.end);
        RunResult r = game(script);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.output;
        EXPECT_EQ(r.count("openUrl: recorded"), 1u) << r.output;
        EXPECT_EQ(r.count("the monitor of a destroyed object is still in use"), 0u) << r.output;
        EXPECT_EQ(r.count("is still being painted"), 0u) << r.output;
    }
}

}  // namespace
