#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "host/core/clock.h"
#include "host/core/log_sinks.h"
#include "host/headless/headless_window.h"
#include "host/window/script.h"
#include "tests/support/temp_folder.h"

namespace {

using host::MessageId;
using host::ScriptEvent;
using Kind = host::ScriptEvent::Kind;

class ScriptedInputTest : public ::testing::Test {
protected:
    void SetUp() override { host::resetSystemState(); }
    void TearDown() override { host::resetSystemState(); }

    // A headless window with no procedure, playing `script`.
    static std::unique_ptr<host::HeadlessWindow> scripted(const char* script) {
        host::WindowConfig config;
        config.backend = host::Backend::Headless;
        auto w = host::HeadlessWindow::open(config, nullptr);
        if (w) w->setScript(host::ScriptedInput::parse(script));
        return w;
    }
    // One blank frame shown through a presenter of `w`, which the caller keeps.
    static std::unique_ptr<host::StretchPresenter> presentOne(host::HeadlessWindow& w) {
        auto presenter = w.createStretchPresenter();
        std::vector<uint16_t> picture(800 * 480, 0);
        presenter->present(picture.data(), 800, 480, 1600);
        return presenter;
    }
};

TEST_F(ScriptedInputTest, GoodLinesBecomeEventsInFileOrder) {
    host::LogCapture log;
    auto script = host::ScriptedInput::parse(
        "# a comment\n"
        "\n"
        "0 focus gained\n"
        "10 key down RETURN   # fire\n"
        "12\tKEY  UP  return\r\n"
        "1500ms pen down 400 240\n"
        "1500MS pen move 0 479\n"
        "14 key tap 0x41\n"
        "20 power unattended\n"
        "21 power attended\n"
        "22 power unavailable\n"
        "30 orientation 4\n"
        "31 language 0x0407\n"
        "32 setting change\n"
        "33 focus lost\n"
        "40 close",
        "good.txt");
    EXPECT_EQ(script.badLines(), 0u);
    EXPECT_TRUE(log.lines().empty());

    const auto& e = script.events();
    ASSERT_EQ(e.size(), 15u);
    EXPECT_EQ(e[0].kind, Kind::Focus);
    EXPECT_TRUE(e[0].on);
    EXPECT_EQ(e[0].line, 3);
    EXPECT_EQ(e[1].kind, Kind::Key);
    EXPECT_EQ(e[1].key, 13u);
    EXPECT_TRUE(e[1].on);
    EXPECT_EQ(e[1].when, 10u);
    EXPECT_FALSE(e[1].inMilliseconds);
    EXPECT_FALSE(e[2].on);
    EXPECT_EQ(e[3].kind, Kind::Pen);
    EXPECT_TRUE(e[3].inMilliseconds);
    EXPECT_EQ(e[3].when, 1500u);
    EXPECT_EQ(e[3].x, 400);
    EXPECT_EQ(e[3].y, 240);
    EXPECT_EQ(e[4].pen, host::PenAction::Move);
    // tap: down then up at the same time
    EXPECT_EQ(e[5].key, 65u);
    EXPECT_TRUE(e[5].on);
    EXPECT_EQ(e[6].key, 65u);
    EXPECT_FALSE(e[6].on);
    EXPECT_EQ(e[6].line, 8);
    EXPECT_EQ(e[7].power, host::PowerState::Unattended);
    EXPECT_EQ(e[9].power, host::PowerState::Unavailable);
    EXPECT_EQ(e[10].kind, Kind::Orientation);
    EXPECT_EQ(e[10].value, 4u);
    EXPECT_EQ(e[11].kind, Kind::Language);
    EXPECT_EQ(e[11].value, 0x0407u);
    EXPECT_EQ(e[12].kind, Kind::SettingChange);
    EXPECT_FALSE(e[13].on);
    EXPECT_EQ(e[14].kind, Kind::Close);
}

TEST_F(ScriptedInputTest, BadLinesAreTracedWithTheirPlaceAndSkipped) {
    struct Case {
        const char* line;
        const char* reason;
    };
    const Case cases[] = {
        {"x key down RETURN", "time is not a frame number or Nms"},
        {"-3 key down RETURN", "time is not a frame number or Nms"},
        {"12xs key down RETURN", "time is not a frame number or Nms"},
        {"fooms close", "time is not a number of milliseconds"},
        {"5", "no event after the time"},
        {"5 jump", "unknown event"},
        {"5 key down", "key needs down, up or tap and a key"},
        {"5 key press RETURN", "key motion is not down, up or tap"},
        {"5 key down FIRE", "unknown key"},
        {"5 key down 300", "unknown key"},
        {"5 pen down 10", "pen needs down, up or move and a position"},
        {"5 pen hover 1 2", "pen motion is not down, up or move"},
        {"5 pen down a b", "pen position is not two numbers"},
        {"5 pen down -1 20", "pen position outside the 800x480 screen"},
        {"5 pen move 10 -480", "pen position outside the 800x480 screen"},
        {"5 pen move -5 480", "pen position outside the 800x480 screen"},
        {"5 pen down -a 20", "pen position is not two numbers"},
        {"5 pen down 10 --2", "pen position is not two numbers"},
        {"5 pen down 800 20", "pen position outside the 800x480 screen"},
        {"5 pen up 10 480", "pen position outside the 800x480 screen"},
        {"5 focus", "focus needs lost or gained"},
        {"5 focus maybe", "focus is not lost or gained"},
        {"5 power off", "power state is not attended, unattended or unavailable"},
        {"5 orientation 3", "orientation is not 0, 1, 2 or 4"},
        {"5 orientation up", "orientation needs a number"},
        {"5 language 0", "language needs an id 1..0xFFFF"},
        {"5 language 0x10000", "language needs an id 1..0xFFFF"},
        {"5 setting", "setting needs change"},
        {"5 close now", "close takes nothing"},
    };
    std::string text = "0 focus gained\n";
    for (const auto& c : cases) text += std::string(c.line) + "\n";
    text += "9 close\n";

    host::LogCapture log;
    auto script = host::ScriptedInput::parse(text, "bad.txt");
    EXPECT_EQ(script.badLines(), std::size(cases));
    ASSERT_EQ(script.events().size(), 2u);  // the good lines around them still run
    EXPECT_EQ(script.events()[1].kind, Kind::Close);

    auto lines = log.lines();
    ASSERT_EQ(lines.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        std::string expected = "input bad.txt:" + std::to_string(i + 2) + ": " + cases[i].reason + ": " + cases[i].line;
        EXPECT_EQ(lines[i], expected);
    }
}

TEST_F(ScriptedInputTest, LinesFallDueByFramesAndMillisecondsInFileOrder) {
    host::ManualClock clock(0);
    auto script = host::ScriptedInput::parse(
        "0 key down A\n"
        "2 key up A\n"
        "100ms key down B\n"
        "1 key up B\n"  // already past frame 1, but waits for the line before it
        "3 close\n");
    EXPECT_EQ(script.takeDue(0, 0).size(), 1u);
    EXPECT_TRUE(script.takeDue(1, 50).empty());
    EXPECT_EQ(script.takeDue(2, 50).size(), 1u);
    EXPECT_TRUE(script.takeDue(2, 99).empty());
    auto due = script.takeDue(2, 100);
    ASSERT_EQ(due.size(), 2u);
    EXPECT_EQ(due[0].key, 66u);
    EXPECT_FALSE(due[1].on);
    EXPECT_FALSE(script.finished());
    EXPECT_EQ(script.takeDue(3, 100).size(), 1u);
    EXPECT_TRUE(script.finished());
    EXPECT_TRUE(script.takeDue(99, 9999).empty());
}

TEST_F(ScriptedInputTest, AWindowPlaysTheScriptAsItPresentsFrames) {
    host::ManualClock clock(0);
    std::vector<host::Message> seen;
    host::WindowConfig config;
    config.backend = host::Backend::Headless;
    auto w = host::HeadlessWindow::open(config, [&](host::Window&, const host::Message& m) { seen.push_back(m); });
    seen.clear();
    w->setScript(host::ScriptedInput::parse(
        "0 key tap RETURN\n"
        "0 power unattended\n"
        "0 language 0x040C\n"
        "1 pen down 5 6\n"
        "1 orientation 1\n"
        "20ms focus lost\n"
        "20ms close\n"));
    auto pump = [&] {
        host::Message m;
        while (w->peek(m)) w->dispatch(m);
    };
    pump();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], host::keyMessage(13, true));
    EXPECT_EQ(seen[1], host::keyMessage(13, false));
    EXPECT_EQ(host::powerState(), host::PowerState::Unattended);
    EXPECT_EQ(host::userInterfaceLanguage(), 0x040C);

    auto presenter = w->createStretchPresenter();
    std::vector<uint16_t> frame(800 * 480, 0);
    presenter->present(frame.data(), 800, 480, 1600);
    pump();
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[2], host::penMessage(host::PenAction::Down, 5, 6));
    EXPECT_EQ(seen[3].id, MessageId::SettingChange);
    EXPECT_EQ(host::displayOrientation(), 1u);

    clock.set(20);
    pump();
    ASSERT_EQ(seen.size(), 7u);
    EXPECT_EQ(seen[4].id, MessageId::Activate);
    EXPECT_EQ(seen[5].id, MessageId::KillFocus);
    EXPECT_EQ(seen[6].id, MessageId::Close);
    EXPECT_TRUE(w->scriptFinished());
}

// The frame sink gets each presented frame's number and pixels where the frame is hashed: the
// pixels it is handed hash to what the hash sink gets, padding and all.
TEST_F(ScriptedInputTest, TheFrameSinkSeesTheFramesAsTheyAreHashed) {
    host::WindowConfig config;
    config.backend = host::Backend::Headless;
    auto w = host::HeadlessWindow::open(config, [](host::Window&, const host::Message&) {});
    std::vector<std::pair<uint64_t, uint64_t>> hashes, sunk;
    w->setFrameHashSink([&](uint64_t n, uint64_t h) { hashes.emplace_back(n, h); });
    w->setFrameSink([&](uint64_t n, const uint16_t* pixels, int pitchBytes) {
        sunk.emplace_back(n, host::frameHash(pixels, 800, 480, pitchBytes));
    });
    auto presenter = w->createStretchPresenter();
    constexpr int kPitch = 1664;  // 32 bytes of padding a row
    for (int i = 0; i < 3; ++i) {
        std::vector<uint16_t> frame(std::size_t(kPitch / 2) * 480, static_cast<uint16_t>(0x1111 * (i + 1)));
        frame[std::size_t(i) * (kPitch / 2) + 7] = 0xFFFF;
        ASSERT_TRUE(presenter->present(frame.data(), 800, 480, kPitch));
    }
    w->setFrameSink({});
    std::vector<uint16_t> last(800 * 480, 0);
    ASSERT_TRUE(presenter->present(last.data(), 800, 480, 1600));
    ASSERT_EQ(sunk.size(), 3u) << "none after the sink is taken away";
    EXPECT_EQ(sunk, std::vector(hashes.begin(), hashes.begin() + 3));
    EXPECT_EQ(sunk.back().first, 3u);
}

// Fixed-step runs: the clock moves with the presents, each frame waits until the lines due by the
// presents before it are dispatched, and every frame is hashed in order. Whichever way the UI
// thread's pumps fall (slow, then as fast as it can), every frame sees the same input.
TEST_F(ScriptedInputTest, AFixedStepHandsEachFrameTheInputDueByIt) {
    for (int uiPauseUs : {0, 3000}) {
        SCOPED_TRACE(uiPauseUs);
        host::ManualClock clock(0);
        clock.setFrameStep(10);
        std::atomic<bool> down{false};
        host::WindowConfig config;
        config.backend = host::Backend::Headless;
        auto w = host::HeadlessWindow::open(config, [&](host::Window&, const host::Message& m) {
            if (m.id == MessageId::KeyDown || m.id == MessageId::KeyUp) down = m.id == MessageId::KeyDown;
        });
        w->setScript(host::ScriptedInput::parse("2 key down RETURN\n40ms key up RETURN\n5 key down LEFT\n"));
        std::vector<std::pair<uint64_t, uint64_t>> hashes;
        w->setFrameHashSink([&](uint64_t n, uint64_t h) { hashes.emplace_back(n, h); });
        auto presenter = w->createStretchPresenter();
        constexpr int kFrames = 8;
        std::vector<bool> seen;
        std::vector<std::vector<uint16_t>> pictures;
        std::thread game([&] {
            for (int i = 0; i < kFrames; ++i) {
                w->awaitDueInput();
                seen.push_back(down.load());
                pictures.emplace_back(800 * 480, static_cast<uint16_t>(i * 257));
                presenter->present(pictures.back().data(), 800, 480, 1600);
            }
        });
        host::Message m;
        while (w->presentCount() < kFrames) {
            while (w->peek(m)) w->dispatch(m);
            std::this_thread::sleep_for(std::chrono::microseconds(uiPauseUs));
        }
        game.join();
        EXPECT_EQ(seen, (std::vector<bool>{false, false, true, true, false, true, true, true}));
        EXPECT_EQ(clock.now(), 10u * kFrames);
        ASSERT_EQ(hashes.size(), std::size_t(kFrames));
        for (int i = 0; i < kFrames; ++i) {
            EXPECT_EQ(hashes[i].first, uint64_t(i + 1));
            EXPECT_EQ(hashes[i].second, host::frameHash(pictures[i].data(), 800, 480, 1600));
        }
        presenter.reset();
    }
}

// A device without focus or unattended presents no frame: with a frame step the clock then moves
// on to the next timed line (so that a scripted pause can end), and only then.
TEST_F(ScriptedInputTest, AFixedStepClockMovesOnToTheNextLineWhileNoFrameCanCome) {
    host::ManualClock clock(0);
    clock.setFrameStep(10);
    auto w = scripted("0 focus lost\n500ms focus gained\n0 power unattended\n"
                      "900ms power attended\n950ms key down RETURN\n");
    ASSERT_TRUE(w);
    host::Message m;
    auto pump = [&] {
        while (w->peek(m)) w->dispatch(m);
    };
    pump();  // the focus goes
    EXPECT_FALSE(w->hasFocus());
    EXPECT_EQ(clock.now(), 0u);
    // No frame can come: the clock moves on to 500 ms, where the focus comes back and the device
    // goes unattended.
    pump();
    EXPECT_EQ(clock.now(), 500u);
    EXPECT_TRUE(w->hasFocus());
    EXPECT_EQ(host::powerState(), host::PowerState::Unattended);
    pump();  // the main loop reads the power state before its next pump: that one waits
    EXPECT_EQ(clock.now(), 500u);
    pump();
    EXPECT_EQ(clock.now(), 900u);
    EXPECT_EQ(host::powerState(), host::PowerState::Attended);
    pump();
    pump();
    EXPECT_EQ(clock.now(), 900u) << "attended and focused: the clock waits for frames again";
    EXPECT_FALSE(w->scriptFinished());
}

// A headless window without focus, or on an unattended device, presents no frame: a script whose
// next line waits for a frame, or that has no line left, can never go on, and says so once, naming
// the line; a line in milliseconds, or the focus, keeps it going.
TEST_F(ScriptedInputTest, AScriptThatCanNoLongerGoOnSaysWhereItStalled) {
    const struct {
        const char* script;
        const char* stall;  // "" for none
    } cases[] = {
        {"0 focus lost\n30 key tap RETURN\n", "stalled at stall.txt:2 (30 key tap RETURN): it waits for frame 30"},
        {"0 key tap A\n0 focus lost   # steps aside\n",
         "stalled after its last line, stall.txt:2 (0 focus lost   # steps aside): the game has no focus"},
        {"0 focus lost\n500ms focus gained\n", ""},
        {"0 key tap RETURN\n30 key tap RETURN\n", ""},
        {"0 key tap RETURN\n0 power unattended\n30 key tap RETURN\n",
         "stalled at stall.txt:3 (30 key tap RETURN): it waits for frame 30, and no frame comes while the device is "
         "unattended"},
        {"0 key tap A\n0 power unattended\n",
         "stalled after its last line, stall.txt:2 (0 power unattended): the device is unattended"},
        {"0 power unattended\n500ms power attended\n30 key tap RETURN\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        host::resetSystemState();
        host::WindowConfig config;
        config.backend = host::Backend::Headless;
        auto w = host::HeadlessWindow::open(config, nullptr);
        ASSERT_TRUE(w);
        w->setScript(host::ScriptedInput::parse(c.script, "stall.txt"));
        std::vector<std::string> reasons;
        w->setScriptStallHandler([&](const std::string& reason) { reasons.push_back(reason); });
        host::Message m;
        for (int pumps = 0; pumps < 4; ++pumps)
            while (w->peek(m)) w->dispatch(m);
        if (*c.stall == '\0') {
            EXPECT_TRUE(reasons.empty());
            continue;
        }
        ASSERT_EQ(reasons.size(), 1u) << "said once";
        EXPECT_NE(reasons[0].find(c.stall), std::string::npos) << reasons[0];
    }
}

// Without a frame step, and once the window is closing, nothing waits; a closing window shows no
// more frames.
TEST_F(ScriptedInputTest, NothingWaitsForInputWithoutAFrameStepOrOnceClosing) {
    auto w = scripted("0 key down RETURN\n");
    ASSERT_TRUE(w);
    bool show = false;
    std::thread([&] { show = w->awaitDueInput(); }).join();
    EXPECT_TRUE(show);
    host::ManualClock clock(0);
    clock.setFrameStep(10);
    w->destroy();
    std::thread([&] { show = w->awaitDueInput(); }).join();
    EXPECT_FALSE(show);
}

// A scripted close: the frame that waited for it is not shown, so that a run's last frame is the
// one before the close line in every run (one more used to be presented or not as the shutdown
// raced the game thread). The window's procedure answers the close with a Quit, as the shell's does.
TEST_F(ScriptedInputTest, AFrameWaitingForAScriptedCloseIsNotShown) {
    host::ManualClock clock(0);
    clock.setFrameStep(10);
    host::WindowConfig config;
    config.backend = host::Backend::Headless;
    auto w = host::HeadlessWindow::open(config, [](host::Window& window, const host::Message& m) {
        if (m.id == MessageId::Close) window.postQuit(0);
    });
    ASSERT_TRUE(w);
    w->setScript(host::ScriptedInput::parse("1 close\n"));
    auto presenter = presentOne(*w);
    std::atomic<int> show{-1};
    std::thread frame([&] { show = w->awaitDueInput() ? 1 : 0; });
    host::Message m;
    bool quit = false;
    while (!quit && w->peek(m)) {
        quit = m.id == MessageId::Quit;
        w->dispatch(m);
    }
    frame.join();
    EXPECT_TRUE(quit);
    EXPECT_EQ(show.load(), 0);
    presenter.reset();
}

// The runtime's end releases a frame waiting for input nobody will pump, and any later one.
TEST_F(ScriptedInputTest, EndingInputWaitsReleasesAWaitingFrameAndTheLaterOnes) {
    host::ManualClock clock(0);
    clock.setFrameStep(10);
    auto w = scripted("1 key down RETURN\n");
    ASSERT_TRUE(w);
    auto presenter = presentOne(*w);
    std::atomic<bool> returned{false}, show{true};
    std::thread frame([&] {
        show = w->awaitDueInput();  // a line is due by the frame presented and no pump comes
        returned = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(returned.load());
    w->endInputWaits();
    frame.join();
    EXPECT_FALSE(show.load()) << "no frame once the runtime ends";
    std::thread([&] { w->awaitDueInput(); }).join();
    EXPECT_FALSE(w->scriptFinished());
    presenter.reset();
}

// Between pumps the window's thread rests, but not while a frame waits for what the next pump hands
// out: an hour's rest ends as the frame starts waiting (or at once, when it already waits).
TEST_F(ScriptedInputTest, TheRestBetweenPumpsEndsWhenAFrameWaitsForDueInput) {
    host::ManualClock clock(0);
    clock.setFrameStep(10);
    auto w = scripted("1 key down RETURN\n");
    ASSERT_TRUE(w);
    auto presenter = presentOne(*w);
    std::atomic<bool> show{false};
    std::thread frame([&] { show = w->awaitDueInput(); });
    w->restBetweenPumps(3600 * 1000);
    host::Message m;
    while (w->peek(m)) w->dispatch(m);
    frame.join();
    EXPECT_TRUE(show.load());
    EXPECT_TRUE(w->scriptFinished());
    presenter.reset();
}

TEST_F(ScriptedInputTest, LoadReadsAFileAndTracesAMissingOne) {
    test_support::TempFolder folder("veltrano-test");
    std::string path = (folder / "window_script_test_input.txt").string();
    {
        std::ofstream out(path);
        out << "0 key down HOME\n1 nonsense\n";
    }
    host::LogCapture log;
    auto script = host::ScriptedInput::load(path);
    ASSERT_TRUE(script);
    EXPECT_EQ(script->events().size(), 1u);
    EXPECT_TRUE(log.contains("input " + path + ":2: unknown event: 1 nonsense"));
    std::remove(path.c_str());

    EXPECT_FALSE(host::ScriptedInput::load(path));
    EXPECT_TRUE(log.contains("input " + path + ": cannot be read"));
}

}  // namespace
