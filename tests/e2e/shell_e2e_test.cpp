// The executable end to end: start-up, scripted input through the shell to the stand-in MIDlet,
// pause and resume, frames and screenshots, single instance, and the exit sequence. Each run is a
// child process with its own data, save and runtime folders.
#include "tests/e2e/veltrano_run.h"

namespace {

using namespace e2e;

// The stand-in's picture: its background, and its white box at (100, 100, 200, 100).
void expectStandInPicture(const std::filesystem::path& path) {
    Screenshot shot(path);
    ASSERT_EQ(shot.width, 800);
    ASSERT_EQ(shot.height, 480);
    EXPECT_EQ(shot.at(10, 10), 0x2141C6u) << std::hex << shot.at(10, 10);  // 0x2040C0 through RGB565
    EXPECT_EQ(shot.at(150, 150), 0xFFFFFFu);
    EXPECT_EQ(shot.at(799, 479), shot.at(10, 10));
}

TEST_F(VeltranoRun, StartsUpInOrderAndClosesOnce) {
    RunResult r = standIn("5 close\n");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(r.inOrder({"InitInstance: SHFullscreen returned 1.",
                           "ApplicationImpl::openDisplay(GDI): Using GDI display type.", "new MemoryManagers",
                           "new ObjectManager", "new StaticClass", "Application::init", "m_screenGraphics",
                           "Application::startApp", "StandIn startApp", "StandIn property MIDlet-Name=Stand In",
                           "StandIn run", "Application::close", "Application::destoryMIDlet",
                           "StandIn destroyApp(true)"}))
        << r.output;
    EXPECT_EQ(r.count("Application::close"), 1u);
    EXPECT_EQ(r.count("StandIn destroyApp"), 1u);
    EXPECT_EQ(r.count("StandIn run ends"), 0u) << "the game thread stays stopped once the runtime is closed";
    EXPECT_EQ(r.count("StandIn overlapping paints"), 0u);
}

TEST_F(VeltranoRun, KeysReachTheCanvasAsMidpCodesAndVolumeKeysStepTheDevice) {
    RunResult r = standIn(
        "3 key tap RETURN\n"
        "3 key tap F1\n"
        "3 key tap NUMPAD7\n"
        "3 key tap A\n"
        "3 key tap F7\n"
        "3 key tap RETURN\n"
        "3 key tap F6\n"
        "3 key tap RETURN\n"
        "3 key tap ESCAPE\n"
        "3 key tap LWIN\n"
        "3 close\n");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_THAT(r.standIn("key"),
                ElementsAre("keyPressed(-5)", "keyReleased(-5) volume 0xFFFFFFFF", "keyPressed(-6)",
                            "keyReleased(-6) volume 0xFFFFFFFF", "keyPressed(55)", "keyReleased(55) volume 0xFFFFFFFF",
                            "keyPressed(65)", "keyReleased(65) volume 0xFFFFFFFF", "keyPressed(-5)",
                            "keyReleased(-5) volume 0xE666E666", "keyPressed(-5)",
                            "keyReleased(-5) volume 0xFFFFFFFF"))
        << r.output;
    // Escape's release minimised the window: the game was paused.
    EXPECT_THAT(r.standIn(), Contains("pauseApp"));
}

TEST_F(VeltranoRun, FocusLossPausesAndSwallowsAPenUpAndFocusGainResumesAndRepaints) {
    RunResult r = standIn(
        "3 pen down 100 100\n"
        "3 pen up 100 100\n"
        "3 focus lost\n"
        "3 pen move 10 10\n"
        "3 pen up 11 11\n"
        "3 pen down 20 20\n"
        "3 focus gained\n"
        "3 pen up 21 21\n"
        "10 close\n");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    Lines events;
    for (const std::string& l : r.standIn())
        if (l.rfind("run", 0) != 0 && l.rfind("startApp", 0) != 0 && l.rfind("property", 0) != 0) events.push_back(l);
    EXPECT_THAT(events, ElementsAre("pointerPressed(100,100)", "pointerReleased(100,100)", "pauseApp", "hideNotify",
                                    "pointerPressed(20,20)", "resume repainted", "showNotify",
                                    "pointerReleased(21,21)", "destroyApp(true)"))
        << r.output;
    EXPECT_EQ(r.count("StandIn startApp"), 2u);
    EXPECT_EQ(r.count("StandIn overlapping paints"), 0u);
}

// No frame comes while unattended: the line that attends the device again is timed in
// milliseconds, to which the fixed-step clock moves on.
TEST_F(VeltranoRun, UnattendedPowerHidesOnceAndShowsOnce) {
    RunResult r = standIn(
        "3 power unattended\n"
        "2000ms power attended\n"
        "70 close\n");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.count("StandIn hideNotify"), 1u) << r.output;
    EXPECT_EQ(r.count("StandIn showNotify"), 1u);
    EXPECT_TRUE(r.inOrder({"StandIn hideNotify", "StandIn showNotify"}));
    EXPECT_EQ(r.count("StandIn pauseApp"), 0u) << "the MIDlet itself is not paused";
}

TEST_F(VeltranoRun, FrameLimitEndsTheRunWithAScreenshot) {
    std::filesystem::path shot = m_dir / "shot.png";
    RunResult r = standIn("", {"--headless", "--frames", "20", "--screenshot", shot.string()});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.count("ApplicationImpl::flushScreen(): 20 frames presented, closing"), 1u);
    EXPECT_EQ(r.count("Application::close"), 1u);
    expectStandInPicture(shot);
}

// Every run presents into a frames file of its own, where its wait sees it progress (HangLimits),
// unless the test names one.
TEST_F(VeltranoRun, EachRunPresentsIntoAFramesFileOfItsOwn) {
    std::vector<std::filesystem::path> files;
    for (const char* frames : {"5", "3"}) {
        RunResult r = standIn("", {"--headless", "--frames", frames});
        ASSERT_EQ(r.exitCode, 0) << r.output;
        files.push_back(m_framesFile);
    }
    std::vector<std::size_t> presented;
    for (const auto& file : files) {
        std::ifstream in(file);
        presented.push_back(std::count(std::istreambuf_iterator<char>(in), {}, '\n'));
    }
    // Each file holds its own run's frames: two more in the first.
    EXPECT_GE(presented[1], 3u);
    EXPECT_EQ(presented[0], presented[1] + 2);
}

TEST_F(VeltranoRun, TermSignalClosesThroughTheExitSequence) {
    e2e::ChildProcess child(VELTRANO_STAND_IN, args("", {"--headless"}), env(), output());
    ASSERT_TRUE(child.waitForLine("StandIn run", kRunLimits)) << child.output();
    child.signal(SIGTERM);
    EXPECT_EQ(child.wait(kRunLimits), 0) << child.output();
    std::string out = child.output();
    EXPECT_THAT(out, HasSubstr("StandIn destroyApp(true)"));
}

// Headless runs (test jobs side by side) neither take the single-instance lock nor honour it.
TEST_F(VeltranoRun, TwoHeadlessRunsGoSideBySideAndTakeNoLock) {
    // Without focus until the signal: a later line in milliseconds keeps the script going.
    e2e::ChildProcess first(VELTRANO_STAND_IN, args("3 focus lost\n3600000ms close\n", {"--headless"}), env(), output());
    ASSERT_TRUE(first.waitForLine("StandIn hideNotify", kRunLimits)) << first.output();

    RunResult second = standIn("3 close\n");
    EXPECT_EQ(second.exitCode, 0) << second.output;
    EXPECT_TRUE(second.inOrder({"StandIn startApp", "StandIn run", "StandIn destroyApp(true)"})) << second.output;
    EXPECT_THAT(second.output, Not(HasSubstr("another instance"))) << second.output;
    EXPECT_FALSE(std::filesystem::exists(m_dir / "runtime" / "veltrano.lock"));

    first.signal(SIGTERM);
    EXPECT_EQ(first.wait(kRunLimits), 0) << first.output();
    EXPECT_THAT(first.output(), HasSubstr("StandIn destroyApp(true)"));
}

// A scripted headless run never hangs. Escape makes the game step aside: the window loses its
// focus and no frame comes. A later line in milliseconds brings it back (the clock moves on to it);
// without one the run ends at once with exit code 1, naming the line it stalled at.
TEST_F(VeltranoRun, AScriptedRunThatCanNoLongerGoOnEndsNamingItsLine) {
    const struct {
        const char* script;
        bool fixedStep;
        int exitCode;
        const char* line;  // on standard error
    } cases[] = {
        {"20 key tap ESCAPE\n", true, 1,
         "veltrano: the input script stalled after its last line, %s:1 (20 key tap ESCAPE): the game has no focus"},
        {"20 key tap ESCAPE\n", false, 1, "veltrano: the input script stalled after its last line, %s:1 "},
        {"20 key tap ESCAPE\n40 key tap RETURN\n", true, 1,
         "veltrano: the input script stalled at %s:2 (40 key tap RETURN): it waits for frame 40"},
        {"20 key tap ESCAPE\n3000ms focus gained\n", true, 0, "ApplicationImpl::flushScreen(): 60 frames presented"},
    };
    int scripts = m_scripts;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        std::vector<std::string> more = {"--headless", "--frames", "60"};
        if (c.fixedStep) more.insert(more.end(), {"--fixed-step", "20"});
        RunResult r = runSplit(VELTRANO_STAND_IN, args(c.script, more));
        const std::string script = (m_dir / ("script" + std::to_string(++scripts) + ".txt")).string();
        char line[512];
        std::snprintf(line, sizeof line, c.line, script.c_str());
        EXPECT_EQ(r.exitCode, c.exitCode) << r.errors;
        EXPECT_THAT(r.errors, HasSubstr(line));
        EXPECT_THAT(r.errors, HasSubstr("StandIn destroyApp(true)")) << "through the exit sequence";
    }
}

TEST_F(VeltranoRun, VeltranoWithoutADisplayRunsItsGameHeadless) {
    RunResult r = run(VELTRANO_EXECUTABLE, args("0 close\n"), env());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(r.inOrder({"veltrano: no display to open a window on; running headless", "Application::init",
                           "Application::startApp", "Application::close", "Application::destoryMIDlet"}))
        << r.output;
    EXPECT_EQ(r.count("no MIDlet class"), 0u) << "KetraKRVD is built in";
    EXPECT_EQ(r.count("no game class"), 0u) << "and so is its Game";
    EXPECT_EQ(r.count("m_midlet is already NULL."), 0u);
}

TEST_F(VeltranoRun, CommandLineErrorsAndHelp) {
    RunResult help = run(VELTRANO_EXECUTABLE, {"--help"}, env());
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_THAT(help.output, HasSubstr("--frames N"));
    RunResult bad = run(VELTRANO_EXECUTABLE, {"--frames", "none"}, env());
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_THAT(bad.output, HasSubstr("--frames takes a positive number"));
}

// On a real X server (see tests.cmake): the window back end opens a window and presents frames.
class VeltranoWindow : public VeltranoRun {
protected:
    // The environment of window runs: the X server's display kept.
    e2e::EnvChanges windowEnv() const {
        e2e::EnvChanges changes = env();
        changes.erase("DISPLAY");
        return changes;
    }
};

TEST_F(VeltranoWindow, PresentsFramesInARealWindow) {
    const char* video = std::getenv("VELTRANO_TEST_VIDEO");
    if (!video || !std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X server (run by VeltranoWindow.OnXvfb)";
    std::filesystem::path shot = m_dir / "window.png";
    RunResult r = run(VELTRANO_STAND_IN, args("", {"--frames", "30", "--screenshot", shot.string()}), windowEnv());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_THAT(r.output, HasSubstr(std::string("InitInstance: window on the ") + video + " video driver"));
    EXPECT_EQ(r.count("ApplicationImpl::flushScreen(): 30 frames presented, closing"), 1u);
    expectStandInPicture(shot);
}

// A window run whose game stops on its data closes its window on its own, with the stop's code:
// nobody is there to close it.
TEST_F(VeltranoWindow, AStopOnTheDataClosesTheWindow) {
    if (!std::getenv("VELTRANO_TEST_VIDEO") || !std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs an X server (run by VeltranoWindow.OnXvfb)";
    e2e::EnvChanges changes = windowEnv();
    changes["VELTRANO_STAND_IN_DATA_STOP_AT"] = "5";
    RunResult r = run(VELTRANO_GAME_STAND_IN, args("", {}), changes);
    EXPECT_EQ(r.exitCode, 3) << r.output;
    EXPECT_EQ(r.count("cannot be used: GameStandIn: entry 5 of /pack07: the data ends inside its table"), 1u) << r.output;
    EXPECT_EQ(r.count("InitInstance: window on the "), 1u) << "a window run\n" << r.output;
}

// A host without a sound card: the window run says so in one line of its own, none of the sound
// library's probes (this test's machine has no sound device; where one is found, no line at all).
TEST_F(VeltranoWindow, NoSoundDeviceIsOneLine) {
    if (!std::getenv("VELTRANO_TEST_VIDEO") || !std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs an X server (run by VeltranoWindow.OnXvfb)";
    m_verbose = false;
    RunResult r = finish(e2e::ChildProcess(VELTRANO_STAND_IN, args("", {"--frames", "30"}), windowEnv(), output(), output()));
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    std::istringstream lines(r.errors);
    std::vector<std::string> audio;
    for (std::string line; std::getline(lines, line);) {
        EXPECT_EQ(line.rfind("ALSA lib", 0), std::string::npos) << line;
        if (line.rfind("audio: ", 0) == 0) audio.push_back(line);
    }
    if (std::filesystem::exists("/dev/snd")) {
        EXPECT_LE(audio.size(), 1u) << r.errors;
    } else {
        ASSERT_EQ(audio.size(), 1u) << r.errors;
    }
    if (!audio.empty()) {
        EXPECT_THAT(audio[0], ::testing::StartsWith("audio: no sound device ("));
    }
}

}  // namespace

namespace {

// One window run at a time: a second one says so on standard error with the lock's folder, asks the
// first to come to the front, and exits with its own code without starting the runtime.
TEST_F(VeltranoWindow, ASecondWindowRunSaysSoAndExits) {
    if (!std::getenv("VELTRANO_TEST_VIDEO") || !std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs an X server (run by VeltranoWindow.OnXvfb)";
    e2e::ChildProcess first(VELTRANO_STAND_IN, args("", {}), windowEnv(), output());
    ASSERT_TRUE(first.waitForLine("StandIn run", kRunLimits)) << first.output();

    m_verbose = false;
    e2e::ChildProcess second(VELTRANO_STAND_IN, args("", {}), windowEnv(), output(), output());
    EXPECT_EQ(second.wait(kRunLimits), 4) << second.output() << second.errors();
    EXPECT_EQ(second.errors(), "veltrano: another instance is running (its lock is in " + (m_dir / "runtime").string() +
                                   "); it was asked to come to the front\n");
    EXPECT_THAT(second.output(), Not(HasSubstr("Application::startApp")));

    first.signal(SIGTERM);
    EXPECT_EQ(first.wait(kRunLimits), 0) << first.output();
}

}  // namespace

namespace {

// '*' and '#' typed on the main keyboard (xdotool on the X server's US layout: Shift with 8 and 3)
// reach the canvas as the phone's star (42) and pound (35), released as such when Shift is let go
// first too; the digits themselves and the keypad's '*' stay as they were.
TEST_F(VeltranoWindow, StarAndPoundTypedOnTheMainKeyboardAreThePhonesKeys) {
    if (!std::getenv("VELTRANO_TEST_VIDEO") || !std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs an X server (run by VeltranoWindow.OnXvfb)";
    const char* xdotool = std::getenv("VELTRANO_TEST_XDOTOOL");
    ASSERT_TRUE(xdotool && *xdotool) << "no xdotool to type with (scripts/setup installs it)";
    e2e::ChildProcess game(VELTRANO_STAND_IN, args("", {}), windowEnv(), output());
    ASSERT_TRUE(game.waitForLine("StandIn run", kRunLimits)) << game.output();
    // The window found by its title and given the keyboard, then the keys: pressed, typed as text
    // (xdotool's "type" takes the rest of its line), and Return last, to wait for.
    const std::vector<std::vector<std::string>> commands = {
        {"search", "--sync", "--name", "^Veltrano", "windowfocus", "--sync", "key", "--delay", "20", "shift+8",
         "shift+3", "8", "3", "KP_Multiply", "keydown", "shift", "keydown", "8", "keyup", "shift", "keyup", "8"},
        {"type", "--delay", "20", "*#"},
        {"key", "Return"},
    };
    for (const auto& command : commands) {
        RunResult typed = run(xdotool, command, windowEnv());
        ASSERT_EQ(typed.exitCode, 0) << typed.output;
    }
    ASSERT_TRUE(game.waitForLine("StandIn keyReleased(-5)", kRunLimits)) << game.output();
    game.signal(SIGTERM);
    EXPECT_EQ(game.wait(kRunLimits), 0) << game.output();
    Lines keys;
    for (const std::string& l : game.lines())
        if (l.rfind("StandIn key", 0) == 0) keys.push_back(l.substr(8, l.find(')') - 7));
    EXPECT_THAT(keys, ElementsAre("keyPressed(42)", "keyReleased(42)", "keyPressed(35)", "keyReleased(35)",
                                  "keyPressed(56)", "keyReleased(56)", "keyPressed(51)", "keyReleased(51)",
                                  "keyPressed(42)", "keyReleased(42)", "keyPressed(42)", "keyReleased(42)",
                                  "keyPressed(42)", "keyReleased(42)", "keyPressed(35)", "keyReleased(35)",
                                  "keyPressed(-5)", "keyReleased(-5)"))
        << game.output();
}

}  // namespace
