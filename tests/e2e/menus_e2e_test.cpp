// veltrano on the sample data end to end: the title waits for a key, the main menu leads to the
// options, whose toggles relabel their items, back returns to the main menu, and quit with its
// confirmation ends the run cleanly; the same by pen, and a new game into level set-up.
#include <cmath>

#include "tests/e2e/veltrano_run.h"
#include "tools/sample_data/sample_data.h"

namespace {

using namespace e2e;

class VeltranoMenus : public VeltranoSampleRun {
protected:
    std::filesystem::path shot(const char* name) { return m_dir / name; }
    // Pixels of ink (light text) in the box.
    static int ink(const Screenshot& s, int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += ((s.at(x, y) >> 8) & 0xFF) > 0xB0;
        return n;
    }
};

// Frames: the title appears at frame 38; a menu's panel opens in 38 frames (20 logic steps of 62 ms),
// the options' by frame 100, where they take keys.
constexpr const char* kToOptions = "50 key tap RETURN\n55 key tap DOWN\n58 key tap DOWN\n61 key tap RETURN\n";

TEST_F(VeltranoMenus, TheTitleWaitsForAKey) {
    // Frame 83 falls in the prompt's shown half of its blink.
    RunResult r = game("83 close\n", {"--screenshot", shot("title.png").string()});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(r.inOrder({"state 2.0 -> 3.1"})) << r.output;
    EXPECT_EQ(r.count("menu 0 -> 0"), 0u) << "no menu without a key";
    Screenshot s(shot("title.png"));
    EXPECT_GT(ink(s, 300, 410, 500, 440), 30) << "the prompt";
}

TEST_F(VeltranoMenus, TheMainMenuLightsTheSelectedButton) {
    // Down from "New game" selects "Continue": its frame bright gold and its label white, the
    // others' frames dim and their labels gold.
    RunResult r = game("50 key tap RETURN\n60 key tap DOWN\n75 close\n", {"--screenshot", shot("main.png").string()});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    Screenshot s(shot("main.png"));
    auto white = [&](int top) {
        int n = 0;
        for (int y = top + 10; y < top + 45; ++y)
            for (int x = 300; x < 500; ++x) n += (s.at(x, y) & 0xE0E0E0) == 0xE0E0E0;
        return n;
    };
    auto brightFrame = [&](int y) { return ((s.at(251, y) >> 16) & 0xFF) > 0xC0; };
    EXPECT_TRUE(brightFrame(220)) << "the selected button's frame";
    EXPECT_FALSE(brightFrame(150));
    EXPECT_FALSE(brightFrame(290));
    EXPECT_GT(white(193), 30) << "the selected label";
    EXPECT_EQ(white(123), 0);
    EXPECT_EQ(white(263), 0);
}

TEST_F(VeltranoMenus, OptionsShowTheHighlightedMusicItem) {
    std::string script(kToOptions);
    script.append("110 close\n");
    RunResult r = game(script, {"--screenshot", shot("options.png").string()});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(r.inOrder({"menu 0 -> 0", "menu 0 -> 7"})) << r.output;
    Screenshot s(shot("options.png"));
    const uint32_t bar = s.at(20, 190), panel = s.at(400, 410);
    EXPECT_NE(bar, panel) << "the highlight bar across the first item";
    EXPECT_GT(ink(s, 300, 178, 500, 203), 30) << "the music item's label";
}

TEST_F(VeltranoMenus, TogglesBackQuitAndConfirmEndTheRun) {
    // Appended in place: GCC 12 warns falsely about operator+ on the temporary here.
    std::string script(kToOptions);
    script.append("100 key tap LEFT\n105 key tap DOWN\n110 key tap LEFT\n115 key tap LEFT\n"
                  "120 key tap F2\n125 key tap UP\n128 key tap UP\n131 key tap UP\n134 key tap RETURN\n"
                  "180 key tap UP\n185 key tap RETURN\n2000 close\n");
    RunResult r = game(script, {});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(r.inOrder({"menu 0 -> 7", "menu 7 -> 0 (main menu), selection 2", "menu 0 -> 2", "state 4.2 -> 99.0"}))
        << r.output;
}

// The sound recorded by a fixed-step run: the WAV's samples cut into the frames' stretches of time.
struct FrameSound {
    std::vector<int16_t> pcm;  // interleaved stereo
    static constexpr int kRate = 44100, kStepMs = 33;

    explicit FrameSound(const std::filesystem::path& wav) {
        const std::vector<uint8_t> b = test_support::readBytes(wav);
        if (b.size() < 44 || std::string(b.begin(), b.begin() + 4) != "RIFF") return;
        for (std::size_t i = 44; i + 1 < b.size(); i += 2) pcm.push_back(int16_t(b[i] | b[i + 1] << 8));
    }
    std::size_t frames() const { return pcm.size() / 2; }
    // Root mean square over presented frames first..last (1-based; frame n's time is
    // [(n - 1) × 33, n × 33) ms).
    double rms(int first, int last) const {
        const std::size_t from = std::size_t(first - 1) * kStepMs * kRate / 1000;
        const std::size_t to = std::min(frames(), std::size_t(last) * kStepMs * kRate / 1000);
        double sum = 0;
        for (std::size_t i = 2 * from; i < 2 * to; ++i) sum += double(pcm[i]) * pcm[i];
        return to > from ? std::sqrt(sum / double(2 * (to - from))) : 0;
    }
};

TEST_F(VeltranoMenus, TheSoundOfARunIsMixedFrameByFrameAndRepeatsExactly) {
    std::string script(kToOptions);
    script.append("100 key tap LEFT\n105 key tap DOWN\n110 key tap LEFT\n115 key tap LEFT\n"
                  "120 key tap F2\n125 key tap UP\n128 key tap UP\n131 key tap UP\n134 key tap RETURN\n"
                  "180 key tap UP\n185 key tap RETURN\n2000 close\n");
    const std::filesystem::path hashes = shot("hashes.txt");
    RunResult first = game(script, {"--record-audio", shot("first.wav").string(), "--frame-hashes", hashes.string()});
    ASSERT_EQ(first.exitCode, 0) << first.output;
    std::filesystem::remove_all(m_dir / "save");
    RunResult second = game(script, {"--record-audio", shot("second.wav").string()});
    ASSERT_EQ(second.exitCode, 0) << second.output;
    EXPECT_EQ(test_support::readBytes(shot("first.wav")), test_support::readBytes(shot("second.wav")))
        << "the same input, the same sound";

    const FrameSound sound(shot("first.wav"));
    const std::vector<uint8_t> presented = test_support::readBytes(hashes);
    const auto frames = std::count(presented.begin(), presented.end(), uint8_t('\n'));
    ASSERT_GT(frames, 170);
    EXPECT_EQ(sound.frames(), std::size_t(frames) * 33 * 44100 / 1000) << "exactly the time of the frames shown";
    // The menu music from the title on; silence once it is switched off (frame 100); the effects'
    // sample when they are switched back on (frame 115); silence again to the end.
    EXPECT_GT(sound.rms(45, 95), 50);
    EXPECT_EQ(sound.rms(104, 113), 0);
    EXPECT_GT(sound.rms(116, 119), 1000);
    EXPECT_EQ(sound.rms(130, int(frames)), 0);
}

// The menus by pen (a test program of their own beside the key runs, under the thread sanitizer
// too): a tap on the title, on "Options", on the music and effects items of the options (their
// places from the sample layout: music 147-203, effects 203-259, one item height apart) and on the
// right soft-key corner to go back.
class VeltranoMenuTouch : public VeltranoMenus {};

std::string penTap(int frame, int x, int y) {
    const std::string at = std::to_string(frame) + " pen ", where = " " + std::to_string(x) + " " + std::to_string(y) + "\n";
    return at + "down" + where + at + "up" + where;
}
std::string penToOptions() { return penTap(50, 400, 240) + penTap(60, 400, 290); }

TEST_F(VeltranoMenuTouch, ThePenTogglesTheOptionsAndGoesBack) {
    constexpr int kMusic = 175, kEffects = 231;  // the items' middles
    // Music off (100), effects off (110) and on again (120): at frame 130 the labels differ from
    // those of options left untouched as they follow. (The options are whole from frame 101, and
    // take the pen from frame 100 on.)
    auto labels = [&](bool tapped) {
        std::string script = penToOptions();
        if (tapped) script += penTap(100, 400, kMusic) + penTap(110, 400, kEffects) + penTap(120, 400, kEffects);
        script += "130 close\n";
        const std::string name = tapped ? "labels-tapped.png" : "labels.png";
        RunResult r = game(script, {"--screenshot", shot(name.c_str()).string()});
        EXPECT_EQ(r.exitCode, 0) << r.output;
        Screenshot s(shot(name.c_str()));
        return std::pair{ink(s, 300, 147, 500, 203), ink(s, 300, 203, 500, 259)};
    };
    const auto [musicOn, effectsOn] = labels(false);
    const auto [musicOff, effectsAgain] = labels(true);
    EXPECT_GT(musicOn, 30);
    EXPECT_GT(musicOff, musicOn) << "\"Music: off\" is longer than \"Music: on\"";
    EXPECT_EQ(effectsAgain, effectsOn) << "the effects switched off and on again";

    // Then music on again (140) and back to the main menu by the right corner (170).
    const std::string script = penToOptions() + penTap(100, 400, kMusic) + penTap(110, 400, kEffects) +
                               penTap(120, 400, kEffects) + penTap(140, 400, kMusic) + penTap(170, 770, 450) +
                               "200 close\n";
    RunResult r = game(script, {"--record-audio", shot("pen.wav").string(), "--screenshot", shot("pen-back.png").string()});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(r.inOrder({"state 2.0 -> 3.1", "menu 0 -> 0", "menu 0 -> 7", "menu 7 -> 0 (main menu), selection 2"})) << r.output;
    EXPECT_EQ(r.count("menu 0 -> 7"), 1u) << r.output;
    // Back on the main menu with "Options" selected: its button's frame bright.
    Screenshot back(shot("pen-back.png"));
    EXPECT_GT((back.at(251, 290) >> 16) & 0xFF, 0xC0u);
    EXPECT_LE((back.at(251, 220) >> 16) & 0xFF, 0xC0u);
    // The menu music until it is switched off; the effects' sample when they come back on; the
    // music again once it is switched on.
    const FrameSound sound(shot("pen.wav"));
    EXPECT_GT(sound.rms(45, 95), 50);
    EXPECT_EQ(sound.rms(104, 119), 0);
    EXPECT_GT(sound.rms(121, 124), 1000);
    EXPECT_EQ(sound.rms(136, 139), 0);
    EXPECT_GT(sound.rms(145, 165), 50);
}

// A new game by pen enters level set-up, which places the level and starts its loading.
TEST_F(VeltranoMenuTouch, ANewGameByPenPlacesTheLevelAndStartsItsLoading) {
    RunResult r = game(penTap(50, 400, 240) + penTap(60, 400, 150) + "80 close\n", {});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(r.inOrder({"menu 0 -> 0", "state 4.0 -> 5.0", "state 5.0 -> 2.0"})) << r.output;
}

TEST_F(VeltranoMenus, ASavedGameShowsTheContinueMark) {
    // The mark is a 16 x 16 gold box at the right end of the continue button, centred on (525, 220).
    auto gold = [](const Screenshot& s) {
        int n = 0;
        for (int y = 212; y < 228; ++y)
            for (int x = 517; x < 533; ++x) {
                const uint32_t p = s.at(x, y);
                n += ((p >> 16) & 0xFF) > 0xC0 && ((p >> 8) & 0xFF) > 0x90 && ((p >> 8) & 0xFF) < 0xB8 && (p & 0xFF) < 0x50;
            }
        return n;
    };
    const std::string script = "50 key tap RETURN\n70 close\n";
    RunResult fresh = game(script, {"--screenshot", shot("fresh.png").string()});
    ASSERT_EQ(fresh.exitCode, 0) << fresh.output;
    ASSERT_TRUE(fresh.inOrder({"menu 0 -> 0"})) << fresh.output;
    EXPECT_LT(gold(Screenshot(shot("fresh.png"))), 20) << "no saved game, no mark";
    // The store the first run wrote, its settings record marked as holding a saved game.
    const std::filesystem::path settings = m_dir / "save" / "rms_veltrano.dat_1.dat";
    ASSERT_TRUE(std::filesystem::exists(settings)) << fresh.output;
    std::vector<uint8_t> record = test_support::readBytes(settings);
    ASSERT_FALSE(record.empty());
    record[0] = 1;
    test_support::writeBytes(settings, record);
    // The flag alone, over the one-byte game record of a new store: nothing to continue.
    RunResult flagOnly = game(script, {"--screenshot", shot("flag_only.png").string()});
    ASSERT_EQ(flagOnly.exitCode, 0) << flagOnly.output;
    EXPECT_LT(gold(Screenshot(shot("flag_only.png"))), 20) << "no game record, no mark";
    // With a whole game record (level 0, item 0, the rest zero) the game can be restored; the flag
    // set again, which the start finding no game to restore cleared.
    test_support::writeBytes(settings, record);
    test_support::writeBytes(m_dir / "save" / "rms_veltrano.dat_2.dat", std::vector<uint8_t>(118, 0));
    RunResult saved = game(script, {"--screenshot", shot("saved.png").string()});
    ASSERT_EQ(saved.exitCode, 0) << saved.output;
    EXPECT_GT(gold(Screenshot(shot("saved.png"))), 100) << saved.output;
}

}  // namespace
