// veltrano with its own MIDlet and game canvas end to end: the game thread's frames, the canvas's
// pause and resume, and the end of the loop by an exception. The game's frame is a stand-in that
// logs and draws a frame counter (tests/support/game_stand_in_main.cpp).
#include <csignal>
#include <fstream>

#include "tests/e2e/veltrano_run.h"

namespace {

using namespace e2e;

constexpr const char* kFrameLine = "GameStandIn frame ";

class VeltranoGame : public VeltranoRun {
protected:
    RunResult game(const std::string& script, std::vector<std::string> more = {"--headless"},
                   const EnvChanges& extra = {}) {
        EnvChanges changes = env();
        for (const auto& [name, value] : extra) changes[name] = value;
        return run(VELTRANO_GAME_STAND_IN, args(script, std::move(more)), changes);
    }

    // The frames logged, as "N on the game thread" / "N on the UI thread", with the stand-in's
    // other lines ("parked", "unparked") between them.
    static Lines events(const RunResult& r) {
        Lines out;
        for (const std::string& l : r.lines) {
            if (l.rfind(kFrameLine, 0) == 0) out.push_back(l.substr(std::string(kFrameLine).size()));
            else if (l == "GameStandIn parked" || l == "GameStandIn unparked") out.push_back(l.substr(12));
        }
        return out;
    }
    int m_hashFiles = 0;

    static std::size_t indexOf(const Lines& lines, const std::string& line) {
        return static_cast<std::size_t>(std::find(lines.begin(), lines.end(), line) - lines.begin());
    }
};

// On the sample data: an archive without the start-up's emblem is one the start-up cannot end.
TEST_F(VeltranoGame, VeltranoEndsOnItsOwnAfterTheFramesAsked) {
    ASSERT_TRUE(sample_data::buildArchive().save(m_dir / "data" / formats::kArchiveFileName));
    RunResult r = run(VELTRANO_EXECUTABLE, args("", {"--headless", "--frames", "25"}), env());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.count("ApplicationImpl::flushScreen(): 25 frames presented, closing"), 1u) << r.output;
    EXPECT_EQ(r.count("Application::close"), 1u);
}

TEST_F(VeltranoGame, FramesRunOnTheGameThreadOneForEachPresent) {
    std::filesystem::path shot = m_dir / "frames.png";
    RunResult r = game("", {"--headless", "--frames", "30", "--screenshot", shot.string()});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    Lines frames = events(r);
    ASSERT_EQ(frames.size(), 30u) << r.output;
    for (std::size_t i = 0; i < frames.size(); ++i)
        EXPECT_EQ(frames[i], std::to_string(i + 1) + " on the game thread");
    EXPECT_TRUE(r.inOrder({"Application::startApp", "GameStandIn promotion screen 800x480", "GameStandIn frame 1 ",
                           "30 frames presented, closing", "Application::close"}))
        << r.output;

    Screenshot picture(shot);
    ASSERT_EQ(picture.width, 800);
    ASSERT_EQ(picture.height, 480);
    EXPECT_EQ(picture.at(29, 5), 0xFFFFFFu) << "the counter of the 30th frame";
    EXPECT_EQ(picture.at(30, 5), 0x2141C6u) << std::hex << picture.at(30, 5);  // 0x2040C0 through RGB565
    EXPECT_EQ(picture.at(400, 240), 0x2141C6u);
}

// An unattended device hides the canvas alone (the window stays active, the MIDlet is not
// paused); a lost focus pauses the MIDlet and hides the canvas. Either way frames stop until the
// resume, which repaints at once on the UI thread, and the game thread then goes on. Run with a
// fixed step, so that the frames and the script meet alike in every run; the clock moves on to the
// resume while no frame comes.
TEST_F(VeltranoGame, PauseHoldsFramesAndResumeRepaintsAtOnce) {
    const struct {
        const char* script;
        bool resumeBeforeUnpark;  // startApp repaints before showNotify
    } cases[] = {
        {"5 power unattended\n1500ms power attended\n20 close\n", false},
        {"5 focus lost\n1500ms focus gained\n20 close\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        RunResult r = game(c.script, {"--headless", "--fixed-step", "10"});
        ASSERT_EQ(r.exitCode, 0) << r.output;
        Lines e = events(r);
        std::size_t parked = indexOf(e, "parked"), unparked = indexOf(e, "unparked");
        ASSERT_LT(parked, unparked) << r.output;
        ASSERT_LT(unparked, e.size());
        std::size_t uiFrame = e.size();
        int gameFramesWhilePaused = 0;
        for (std::size_t i = parked + 1; i < e.size(); ++i) {
            if (e[i].find("on the UI thread") != std::string::npos) {
                uiFrame = i;
                break;
            }
            if (e[i].find("on the game thread") != std::string::npos) ++gameFramesWhilePaused;
        }
        ASSERT_LT(uiFrame, e.size()) << "the resume repaints on the UI thread\n" << r.output;
        EXPECT_EQ(gameFramesWhilePaused, 0) << r.output;
        EXPECT_EQ(uiFrame < unparked, c.resumeBeforeUnpark) << r.output;
        EXPECT_EQ(r.count("on the UI thread"), 1u);
        bool gameGoesOn = false;
        for (std::size_t i = std::max(uiFrame, unparked) + 1; i < e.size(); ++i)
            gameGoesOn |= e[i].find("on the game thread") != std::string::npos;
        EXPECT_TRUE(gameGoesOn) << r.output;
    }
}

// Fixed-step runs repeat exactly: the same input meets the same frame and the clock moves by the
// step per presented frame, so two runs hash every frame alike; another step gives other frames.
TEST_F(VeltranoGame, FixedStepRunsRepeatFrameForFrame) {
    const std::string script = "3 key down RETURN\n200ms key up RETURN\n";
    auto hashesOf = [&](const std::string& step) {
        std::filesystem::path file = m_dir / ("hashes-" + std::to_string(++m_hashFiles) + ".txt");
        RunResult r = game(script, {"--headless", "--fixed-step=" + step, "--frames", "20", "--frame-hashes",
                                    file.string(), "--trace-states"});
        EXPECT_EQ(r.exitCode, 0) << r.output;
        Lines lines;
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    };
    Lines first = hashesOf("40");
    // The start-up message, then the game's 20 frames.
    ASSERT_EQ(first.size(), 21u);
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_THAT(first[i], ::testing::MatchesRegex(std::to_string(i + 1) + " [0-9a-f]{16}"));
        if (i > 0) {
            EXPECT_NE(first[i].substr(first[i].find(' ')), first[i - 1].substr(first[i - 1].find(' ')));
        }
    }
    EXPECT_EQ(hashesOf("40"), first);
    EXPECT_NE(hashesOf("41"), first);

    // The key goes down after the third present (the start-up message and two frames) and up at
    // 200 ms, the fifth present: the game's fourth frame shows it held.
    std::filesystem::path shot = m_dir / "held.png";
    RunResult r = game(script, {"--headless", "--fixed-step", "40", "--frames", "4", "--screenshot", shot.string()});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(Screenshot(shot).at(400, 240), 0xFF0000u);
}

// Screenshots of chosen frames, several in one run: each the very picture that a run ending at
// its frame leaves for --screenshot (the stand-in's frame counter makes every frame differ).
TEST_F(VeltranoGame, AScreenshotOfAChosenFrameIsTheLastOneOfARunEndingThere) {
    const auto png = [this](const std::string& name) { return (m_dir / name).string(); };
    RunResult r = game("", {"--headless", "--fixed-step", "40", "--frames", "20", "--screenshot-at", "12", png("at12.png"),
                            "--screenshot-at", "7", png("at7.png"), "--screenshot-at=20", png("at20.png"), "--screenshot",
                            png("last.png")});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const Screenshot at7(png("at7.png")), at12(png("at12.png")), at20(png("at20.png"));
    ASSERT_EQ(at7.width, 800);
    EXPECT_NE(at7.rgb, at12.rgb);
    EXPECT_NE(at12.rgb, at20.rgb);
    EXPECT_EQ(at20.rgb, Screenshot(png("last.png")).rgb);
    for (const auto& [frames, shot] : {std::pair{"7", &at7}, {"12", &at12}}) {
        const std::string alone = png(std::string("alone") + frames + ".png");
        RunResult single = game("", {"--headless", "--fixed-step", "40", "--frames", frames, "--screenshot", alone});
        ASSERT_EQ(single.exitCode, 0) << single.output;
        EXPECT_EQ(Screenshot(alone).rgb, shot->rgb) << "frame " << frames;
    }
    // A run its script closes ends on the frame before the close's (the script counts the start-up
    // message's present too).
    RunResult closed = game("13 close\n", {"--headless", "--fixed-step", "40", "--screenshot", png("closed.png")});
    ASSERT_EQ(closed.exitCode, 0) << closed.output;
    EXPECT_EQ(Screenshot(png("closed.png")).rgb, at12.rgb);
    static_assert(lastFrameBeforeClose(13) == 12);
}

// A chosen frame the run never reaches fails it, naming the screenshot; the others are written.
TEST_F(VeltranoGame, AChosenFrameTheRunDoesNotReachFailsIt) {
    const std::string early = (m_dir / "early.png").string(), late = (m_dir / "late.png").string();
    RunResult r = game("10 close\n", {"--headless", "--fixed-step", "40", "--screenshot-at", "5", early,
                                      "--screenshot-at", "500", late});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_THAT(r.output, HasSubstr("veltrano: no screenshot " + late + " of frame 500: the run ended after "));
    EXPECT_THAT(r.output, ::testing::ContainsRegex("the run ended after [0-9]+ frames\n"));
    EXPECT_EQ(Screenshot(early).width, 800);
    EXPECT_FALSE(std::filesystem::exists(late));
}

// Without a close in the script: the loop's end stops the application, which closes normally; the
// run ends as failed, naming what stopped it (its trace line holds only the message).
TEST_F(VeltranoGame, AThrowableOfAFrameEndsTheLoopAndTheProgramExits) {
    const struct {
        const char* kind;
        const char* line;
        const char* where;
    } cases[] = {
        {"exception", "QXLib.paint: stand-in failure in frame 7", " in QXLib.paint"},
        {"error", "QXLib.run: stand-in failure in frame 7", " in QXLib.run"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        RunResult r = game("", {"--headless"}, {{"VELTRANO_STAND_IN_THROW_AT", "7"}, {"VELTRANO_STAND_IN_THROW", c.kind}});
        ASSERT_EQ(r.exitCode, 1) << r.output;
        EXPECT_EQ(r.count("veltrano: the game stopped on an uncaught java_lang_"), 1u) << r.output;
        EXPECT_EQ(r.count(c.where), 1u) << r.output;
        Lines frames = events(r);
        ASSERT_FALSE(frames.empty()) << r.output;
        EXPECT_EQ(frames.back(), "7 on the game thread") << "no frame after it\n" << r.output;
        EXPECT_EQ(r.count(c.line), 1u) << r.output;
        EXPECT_TRUE(r.inOrder({"GameStandIn frame 7 ", c.line, "Application::close", "Application::destoryMIDlet"}))
            << r.output;
        EXPECT_EQ(r.count("left"), 0u) << "nothing stays pending\n" << r.output;
    }
}

// A frame that finds data it cannot go on without ends the run: one line naming the archive as
// given, the reader and the entry, exit 3, and no frame after it. What the damage left behind (an
// exception) says nothing more, and a fault the frames meet again and again is said once. With
// the log in a file the line is on standard error all the same, and in the file.
TEST_F(VeltranoGame, AFrameStoppedOnItsDataEndsTheRunWithCodeThreeAndOneLine) {
    m_verbose = false;
    const std::string stop = "veltrano: " + (m_dir / "data").string() +
                             "/data.bar cannot be used: GameStandIn: entry 5 of /pack07: the data ends inside its table";
    const EnvChanges stopAt7 = {{"VELTRANO_STAND_IN_DATA_STOP_AT", "7"}};
    RunResult r = game("", {"--headless"}, stopAt7);
    ASSERT_EQ(r.exitCode, 3) << r.output;
    EXPECT_EQ(r.count(stop), 1u) << r.output;
    EXPECT_EQ(r.count("GameStandIn: entry 3 of /pack07: a record of 12 bytes"), 1u) << "said once\n" << r.output;
    EXPECT_EQ(r.count("uncaught"), 0u) << r.output;
    EXPECT_EQ(r.count("QXLib.paint"), 0u) << r.output;
    Lines frames = events(r);
    ASSERT_FALSE(frames.empty()) << r.output;
    EXPECT_EQ(frames.back(), "7 on the game thread") << "no frame after it\n" << r.output;
    EXPECT_EQ(r.lines.back(), stop) << "the last line\n" << r.output;

    const std::filesystem::path log = m_dir / "run.log";
    EnvChanges changes = env();
    changes.insert(stopAt7.begin(), stopAt7.end());
    RunResult logged = finish(e2e::ChildProcess(VELTRANO_GAME_STAND_IN, args("", {"--headless", "--log", log.string()}),
                                                changes, output(), output()));
    EXPECT_EQ(logged.exitCode, 3);
    EXPECT_EQ(logged.errors, stop + "\n");
    std::ifstream in(log);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_THAT(text, HasSubstr("\n" + stop + "\n"));
}

// A game thread that never comes back from a frame (a loop without end) never sees a termination
// request: the run ends all the same, ten seconds after the signal, with the code of a normal
// end and one line saying so, and leaves no temporary folder behind.
TEST_F(VeltranoGame, TermSignalEndsARunWhoseGameThreadNeverComesBack) {
    EnvChanges changes = env();
    changes["VELTRANO_STAND_IN_HANG_AT"] = "5";
    e2e::ChildProcess child(VELTRANO_GAME_STAND_IN, args("", {"--headless"}), changes, output());
    ASSERT_TRUE(child.waitForLine("GameStandIn hangs in frame 5", kRunLimits)) << child.output();
    child.signal(SIGTERM);
    EXPECT_EQ(child.wait(kRunLimits), 0) << child.output();
    EXPECT_THAT(child.output(),
                HasSubstr("veltrano: the game did not end within 10 s of the termination request; ending it\n"));
    EXPECT_TRUE(std::filesystem::is_empty(m_dir / "tmp"));
}

}  // namespace
