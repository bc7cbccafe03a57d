// veltrano on the sample data end to end: the emblem on white, the start-up notice with the
// loading gauge, the states they pass through, pointer events during the start-up, and a new game
// through the courtyard's loading and title card into play.
#include <fstream>

#include "tests/e2e/veltrano_run.h"
#include "tools/sample_data/sample_data.h"

namespace {

using namespace e2e;

class VeltranoStart : public VeltranoRun {
protected:
    void SetUp() override {
        VeltranoRun::SetUp();
        ASSERT_TRUE(sample_data::buildArchive().save(m_dir / "data" / formats::kArchiveFileName));
    }
    RunResult game(const std::string& script, std::vector<std::string> more) {
        more.insert(more.begin(), {"--headless", "--fixed-step", "33"});
        return run(VELTRANO_EXECUTABLE, args(script, std::move(more)), env());
    }
    std::filesystem::path shot(const char* name) { return m_dir / name; }
    static bool near(uint32_t a, uint32_t b) {  // within the screen's 16-bit colours
        for (int s : {16, 8, 0})
            if (std::abs(int((a >> s) & 0xFF) - int((b >> s) & 0xFF)) > 8) return false;
        return true;
    }
};

TEST_F(VeltranoStart, TheFirstFramesShowTheEmblemOnWhite) {
    RunResult r = game("", {"--frames", "3", "--screenshot", shot("emblem.png").string()});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    Screenshot s(shot("emblem.png"));
    ASSERT_EQ(s.width, 800);
    EXPECT_TRUE(near(s.at(400, 240), 0x7DD3FCu)) << std::hex << s.at(400, 240) << " the emblem's centre";
    for (auto [x, y] : {std::pair{0, 0}, {799, 479}, {200, 240}, {600, 100}}) EXPECT_EQ(s.at(x, y), 0xFFFFFFu) << x;
    EXPECT_TRUE(near(s.at(347, 236), 0x1E3A8Au)) << std::hex << s.at(347, 236) << " the ring has begun";
}

// The last loading frame, just before the title takes the screen.
TEST_F(VeltranoStart, StartUpEndsOnTheLoadingPictureWithItsNoticeAndGauge) {
    RunResult r = game("37 close\n", {"--trace-states", "--screenshot", shot("loading.png").string()});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(r.inOrder({"state 0.0 -> 1.1 (start-up) at frame 1", "state 1.1 -> 1.2", "state 1.2 -> 1.3", "state 1.3 -> 1.4",
                           "state 1.5 -> 2.0"}))
        << r.output;
    Screenshot s(shot("loading.png"));
    ASSERT_EQ(s.width, 800);
    EXPECT_TRUE(near(s.at(400, 25), 0xE0A526u)) << std::hex << s.at(400, 25) << " the gold band of frame 18";
    // The notice: ink in its first lines, black around it; its lines centred on the screen.
    int ink = 0, left = 800, right = 0;
    for (int y = 50; y < 300; ++y)
        for (int x = 0; x < 800; ++x)
            if (near(s.at(x, y), 0xF0F0F0u)) {
                ink += y < 80;
                left = std::min(left, x);
                right = std::max(right, x);
            }
    EXPECT_GT(ink, 100);
    EXPECT_NEAR(left + right, 800, 16) << "from " << left << " to " << right;
    EXPECT_EQ(s.at(750, 300), 0u);
    // The gauge along the bottom: its housing and some of its fill.
    EXPECT_TRUE(near(s.at(790, 470), 0x20242Cu)) << std::hex << s.at(790, 470);
    int fill = 0;
    for (int y = 464; y < 480; ++y) fill += near(s.at(5, y), 0xF59E0Bu) || near(s.at(5, y), 0xFFD27Au);
    EXPECT_GE(fill, 4) << "the gauge's fill at its left end";
}

TEST_F(VeltranoStart, FixedStepStartUpsRepeatFrameForFrame) {
    auto hashes = [&](const char* name) {
        RunResult r = game("", {"--frames", "50", "--frame-hashes", shot(name).string()});
        EXPECT_EQ(r.exitCode, 0) << r.output;
        std::ifstream in(shot(name));
        Lines lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    };
    Lines first = hashes("a.txt");
    EXPECT_EQ(first.size(), 51u);
    EXPECT_EQ(hashes("b.txt"), first);
}

// The pen during start-up and loading: the UI thread's events against the game thread's frames
// (also under the thread sanitizer). Taps on the loading screen count as fire; the run goes on.
TEST_F(VeltranoStart, PenEventsDuringStartUpAreTakenByTheFrames) {
    std::string script;
    for (int t = 100; t < 4000; t += 70)
        script += std::to_string(t) + "ms pen down 400 240\n" + std::to_string(t + 20) + "ms pen move 410 250\n" +
                  std::to_string(t + 40) + "ms pen up 760 450\n";
    script += "4200ms close\n";
    RunResult r = game(script, {"--trace-states"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(r.inOrder({"state 1.5 -> 2.0", "state 2.0 -> 3.1"})) << r.output;
}

// The first loading list (interface sprites, level tile sprites and their mappings, the layouts,
// texts, fonts and instances) runs to its end on the sample data: no resource, entry or set is
// missing and no layout element misfits.
TEST_F(VeltranoStart, TheFirstLoadingListFindsEveryResourceAndLayout) {
    RunResult r = game("3000ms close\n", {"--trace-states"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(r.inOrder({"state 2.0 -> 3.1"})) << r.output;
    // Nor does a static initialiser end with an exception (the system property's constants).
    // ("suspending" is a thread parked for a stop of the world, which may come at any time.)
    for (const char* trace :
         {"no resource", "has no entry", "has no set", "runs past", "layout:", "no slot", "the initialiser of"})
        EXPECT_EQ(r.count(trace), 0u) << trace << "\n" << r.output;
}

// From start-up to the main menu every loading script runs through the complete loader: no
// command or action goes unhandled and none names a pack without a name.
TEST_F(VeltranoStart, TheRunToTheMainMenuMeetsNoStandInOfTheLoader) {
    RunResult r = game("50 key tap RETURN\n75 close\n", {"--trace-states"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(r.inOrder({"state 1.5 -> 2.0", "state 2.0 -> 3.1", "menu 0 -> 0"})) << r.output;
    EXPECT_EQ(r.count("Game::loadStep"), 0u) << r.output;
}

// A new game places level 0, the courtyard, and loads it (the level's own half by its load plan):
// the level's title over the full loading bar, waiting at the tap point.
TEST_F(VeltranoStart, NewGamePlacesTheCourtyardAndLoadsIt) {
    RunResult r = game("50 key tap RETURN\n55 key tap RETURN\n75 close\n",
                       {"--trace-states", "--screenshot", shot("courtyard.png").string()});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(r.inOrder({"state 4.0 -> 5.0 (level set-up)", "state 5.0 -> 2.0 (loading)"})) << r.output;
    EXPECT_EQ(r.count("uncaught"), 0u) << r.output;
    EXPECT_EQ(r.count("(gameplay)"), 0u) << "play waits for the confirm\n" << r.output;
    Screenshot s(shot("courtyard.png"));
    ASSERT_EQ(s.width, 800);
    EXPECT_GT(count(s, 0xF0F0F0u, 330, 436, 140, 22), 80) << "the level's title, \"Courtyard\"";
    EXPECT_EQ(s.at(100, 467), s.at(380, 467)) << "the bar filled by the placement";
    EXPECT_EQ(s.at(100, 467), s.at(795, 467)) << "and to its end by the level's load plan";
    EXPECT_NE(s.at(100, 467), s.at(100, 300)) << "a bar, not a plain screen";
}

// The confirm at the tap point enters play: the title card fades the courtyard in, shows its
// title over the running world, and play goes on in level 0.
TEST_F(VeltranoStart, TheConfirmEntersTheCourtyardThroughItsTitleCard) {
    RunResult r = game("50 key tap RETURN\n55 key tap RETURN\n120 key tap RETURN\n200 close\n",
                       {"--trace-states", "--screenshot", shot("play.png").string()});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(r.inOrder({"state 5.0 -> 2.0 (loading)", "state 2.0 -> 7.0 (gameplay)",
                           "state 7.0 -> 14.0 (level title card)", "state 7.0 -> 14.1 (level title card)",
                           "state 14.1 -> 7.0 (gameplay)"}))
        << r.output;
    EXPECT_EQ(r.count("uncaught"), 0u) << r.output;
    Screenshot s(shot("play.png"));
    ASSERT_EQ(s.width, 800);
    EXPECT_LT(count(s, 0x000000u, 200, 150, 400, 200), 400) << "the world, not the black of the loading or the card";
    // The map scrolls through its own ring: the card's picture of the world and HUD, left in the
    // buffer, must not show under the live world (it did, wrapped 80 px up, doubling everything).
    constexpr uint32_t kSkin = 0xE7C394;
    const int skin = count(s, kSkin, 0, 0, 800, 480);
    EXPECT_GT(skin, 300) << "the player is in the picture";
    EXPECT_LT(skin, 800) << "the player appears once, not twice";
    EXPECT_EQ(count(s, 0x000000u, 0, 440, 120, 35), 0) << "no second HUD gauge near the bottom edge";
}

// An unattended device pauses the game and no frame comes, as when the focus is lost: a script
// whose next line waits for a frame, or that has none left, ends the run (exit 1) naming its line
// instead of waiting for ever; a line in milliseconds brings the device back.
TEST_F(VeltranoStart, AScriptThatLeavesTheDeviceUnattendedEndsNamingItsLine) {
    const struct {
        const char* script;
        int exitCode;
        const char* line;
    } cases[] = {
        {"50 key tap RETURN\n60 power unattended\n70 key tap RETURN\n", 1,
         ":3 (70 key tap RETURN): it waits for frame 70, and no frame comes while the device is unattended"},
        {"50 key tap RETURN\n60 power unattended\n", 1,
         ":2 (60 power unattended): the device is unattended, so no frame comes"},
        {"50 key tap RETURN\n60 power unattended\n5000ms power attended\n90 close\n", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        RunResult r = game(c.script, {});
        ASSERT_TRUE(r.exitCode.has_value()) << "still running at the time-out";
        EXPECT_EQ(*r.exitCode, c.exitCode) << r.output;
        if (c.exitCode != 0) {
            EXPECT_EQ(r.count("veltrano: the input script stalled"), 1u) << r.output;
            EXPECT_THAT(r.output, HasSubstr(c.line)) << r.output;
        }
    }
}

}  // namespace
