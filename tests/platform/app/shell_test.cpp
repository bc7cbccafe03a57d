// The shell's window procedure, pump and main-loop checks with the stand-in MIDlet: keys, pen,
// focus, orientation, power, volume, painting and presenting.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/audio/wave_out.h"
#include "host/window/keys.h"
#include "platform/graphics/font_engine.h"
#include "platform/lcdui/graphics.h"
#include "platform/lcdui/image.h"
#include "tests/platform/app/shell_fixture.h"

namespace mrc::test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsSupersetOf;
using Lines = std::vector<std::string>;

// Navigation keys map to negative codes (Return -5, arrows -1 to -4, F1 -6, F2 -7); F8 and F9 map
// to '*' and '#'; numpad keys, digits and letters map to their ASCII characters. Keys with no MIDP
// meaning keep a positive code, such as Space 32 and F3 114.
TEST(ShellKeys, VirtualKeysMapToMidpCodes) {
    namespace vk = host::vk;
    const struct {
        uint32_t key;
        int32_t code;
    } cases[] = {
        {vk::Return, -5}, {vk::Left, -3}, {vk::Up, -1},  {vk::Right, -4},         {vk::Down, -2},
        {vk::F1, -6},     {vk::F2, -7},   {vk::F8, '*'}, {vk::F9, '#'},           {vk::numpad(0), '0'},
        {vk::numpad(7), 55}, {vk::numpad(9), '9'}, {vk::letter('A'), 65}, {vk::digit(7), '7'},
        {vk::Space, 32},  {vk::Escape, 27}, {vk::F3, 114}, {vk::F6, 117},
    };
    // The key name printed with a failure shows which case went wrong.
    for (const auto& c : cases) EXPECT_EQ(mrc_mapVirtualKey(c.key), c.code) << host::vk::name(c.key);
}

TEST(ShellKeys, SystemAndVolumeKeyGroups) {
    namespace vk = host::vk;
    // Each of these keys is treated as a system key only after it has been mapped to a MIDP code,
    // so the checks run on mapped codes.
    for (uint32_t k : {vk::LeftWindows, vk::RightWindows, vk::F3, vk::F4, vk::Escape, vk::Home})
        EXPECT_TRUE(mrc_isSystemKey(mrc_mapVirtualKey(k))) << k;
    for (uint32_t k : {vk::Return, vk::F1, vk::F6, vk::letter('A'), vk::numpad(3)})
        EXPECT_FALSE(mrc_isSystemKey(mrc_mapVirtualKey(k))) << k;
    // 117 is the code F6 maps to. The volume test below steps the volume on releases of F6 and F7,
    // and Return's -5 is no volume key.
    EXPECT_TRUE(mrc_isVolumeKey(117));
    EXPECT_TRUE(mrc_isVolumeKey(118));
    EXPECT_FALSE(mrc_isVolumeKey(-5));
}

TEST_F(ShellTest, KeysReachTheCanvasAsMidpCodes) {
    namespace vk = host::vk;
    // Each tap posts a down and an up; all four taps are queued before one pump delivers them in
    // order.
    for (uint32_t k : {vk::Return, vk::F1, vk::numpad(7), vk::letter('A')}) tapKey(k);
    pump();
    Lines keys;
    for (const std::string& l : standIn())
        if (l.rfind("key", 0) == 0) keys.push_back(l.substr(0, l.find(')') + 1));
    EXPECT_THAT(keys, ElementsAre("keyPressed(-5)", "keyReleased(-5)", "keyPressed(-6)", "keyReleased(-6)",
                                  "keyPressed(55)", "keyReleased(55)", "keyPressed(65)", "keyReleased(65)"));
}

TEST_F(ShellTest, SystemKeysNeverReachTheCanvasAndTheirReleaseMinimises) {
    namespace vk = host::vk;
    for (uint32_t k : {vk::Escape, vk::Home, vk::F3, vk::F4, vk::LeftWindows, vk::RightWindows}) {
        // The log is cleared for each key so the no-key check sees only that key's lines.
        log.clear();
        post(host::keyMessage(k, true));
        pump();
        // The press alone does not minimise; only the release does.
        EXPECT_FALSE(window().isMinimized()) << vk::name(k);
        post(host::keyMessage(k, false));
        pump();
        EXPECT_TRUE(window().isMinimized()) << vk::name(k);
        for (const std::string& l : standIn()) EXPECT_EQ(l.find("key"), std::string::npos) << vk::name(k) << ": " << l;
        // Giving focus back restores the shell, so the next key starts from an active, shown
        // window.
        window().injectFocus(true);
        pump();
    }
}

TEST_F(ShellTest, VolumeKeyDownsAreDroppedAndReleasesStepTheDeviceVolume) {
    // The two 16-bit halves of the volume are set differently, 0x8000 and 0xFFFF, to show each
    // channel is stepped on its own.
    ASSERT_EQ(host::waveOutSetVolume(host::kWaveOutDevice0, 0x8000FFFF), host::WaveResult::Ok);
    post(host::keyMessage(host::vk::F7, true));
    post(host::keyMessage(host::vk::F7, false));
    pump();
    uint32_t volume = 0;
    host::waveOutGetVolume(host::kWaveOutDevice0, &volume);
    // An F7 release steps both channels down by 6553: 0x8000 becomes 0x8000-6553 and 0xFFFF
    // becomes 0xFFFF-6553. The F7 key-down changes nothing.
    EXPECT_EQ(volume, ((0x8000u - 6553) << 16) | (0xFFFFu - 6553));
    EXPECT_EQ(impl()->volume, volume);
    // An F6 release steps back up by the same amount, restoring the starting value.
    post(host::keyMessage(host::vk::F6, false));
    pump();
    host::waveOutGetVolume(host::kWaveOutDevice0, &volume);
    EXPECT_EQ(volume, 0x8000FFFFu);
    // Volume keys never reach the MIDlet as key events.
    for (const std::string& l : standIn()) EXPECT_EQ(l.find("key"), std::string::npos) << l;
}

TEST_F(ShellTest, VolumeStepsStopAtTheEnds) {
    const struct {
        uint32_t from;
        bool up;
        uint32_t to;
    } cases[] = {
        {0xFFFFFFFF, true, 0xFFFFFFFF},  // stays at the top
        {60000 | (60000u << 16), true, 0xFFFFFFFF},
        {58981, true, 0x1999FFFF},
        {58980, true, 0x1999FFFD},
        {0, true, 6553 | (6553u << 16)},
        {6553 | (6553u << 16), false, 0},
        {6554, false, 1},
        {0, false, 0},
        {0x0000FFFF, false, 0xFFFF - 6553},
    };
    // A channel that would pass 0xFFFF stops there: in these cases 58981 goes straight to 0xFFFF
    // while 58980 gets only to 0xFFFD. Stepping down stops at 0, so 6554 gives 1 and 6553 gives 0,
    // and each half is clamped separately.
    for (const auto& c : cases) {
        ASSERT_EQ(host::waveOutSetVolume(host::kWaveOutDevice0, c.from), host::WaveResult::Ok);
        c.up ? impl()->volumeUp() : impl()->volumeDown();
        uint32_t volume = 0;
        host::waveOutGetVolume(host::kWaveOutDevice0, &volume);
        EXPECT_EQ(volume, c.to) << std::hex << c.from << (c.up ? " up" : " down");
        // The application keeps the value it set, matching the device.
        EXPECT_EQ(impl()->volume, c.to);
    }
}

TEST_F(ShellTest, FocusLossPausesHidesMinimisesAndSwallowsTheNextPenUp) {
    // After the focus loss, the move and up belong to a press from before it and are dropped; the
    // down and up that follow form a new press and are delivered.
    window().injectFocus(false);
    post(host::penMessage(host::PenAction::Move, 10, 10));
    post(host::penMessage(host::PenAction::Up, 11, 11));
    post(host::penMessage(host::PenAction::Down, 20, 20));
    post(host::penMessage(host::PenAction::Up, 21, 21));
    pump();
    EXPECT_THAT(standIn(), ElementsAre("pauseApp", "hideNotify", "pointerPressed(20,20)", "pointerReleased(21,21)"));
    EXPECT_TRUE(window().isMinimized());
    // The window counts as inactive, and the display orientation is handed back to the user's
    // default.
    EXPECT_EQ(impl()->windowActive.load(), 0);
    EXPECT_EQ(host::displayOrientation(), host::orientation::Default);  // the user's again

    uint64_t presents = window().presentCount();
    // Flushing while inactive neither paints nor presents.
    impl()->flushScreen();
    EXPECT_EQ(window().presentCount(), presents) << "no frame while inactive";

    log.clear();
    // Regaining focus resumes the MIDlet, repaints once, presents that frame and turns the display
    // back to the orientation the shell wants.
    window().injectFocus(true);
    pump();
    EXPECT_THAT(standIn(), ElementsAre("startApp", "resume repainted", "showNotify"));
    EXPECT_EQ(standInPaints(), 1u) << "the resume repaints";
    EXPECT_EQ(window().presentCount(), presents + 1);
    EXPECT_EQ(host::displayOrientation(), kWantedOrientation);
}

TEST_F(ShellTest, PenMovesAreDroppedUntilTheSwallowedPenUp) {
    // The focus comes straight back, but the swallowed pen-up is still owed. Moves before it are
    // dropped, the up itself is dropped, and only the move after it reaches the MIDlet as a drag.
    window().injectFocus(false);
    window().injectFocus(true);
    post(host::penMessage(host::PenAction::Move, 1, 2));
    post(host::penMessage(host::PenAction::Up, 3, 4));
    post(host::penMessage(host::PenAction::Move, 5, 6));
    pump();
    Lines pen;
    for (const std::string& l : standIn())
        if (l.rfind("pointer", 0) == 0) pen.push_back(l);
    EXPECT_THAT(pen, ElementsAre("pointerDragged(5,6)"));
}

// The pen-up swallowed after a focus loss is that of a press from before it: a pen-down coming
// after the loss (while away or once the focus is back) starts a press of its own, delivered whole,
// or the game would hold that press for good.
TEST_F(ShellTest, APressAfterAFocusLossIsDeliveredWithItsMovesAndItsRelease) {
    using host::PenAction;
    const struct {
        bool focusBack;
        std::vector<host::Message> pen;
        Lines delivered;
    } cases[] = {
        {true,
         {host::penMessage(PenAction::Down, 1, 2), host::penMessage(PenAction::Up, 3, 4)},
         {"pointerPressed(1,2)", "pointerReleased(3,4)"}},
        {true,
         {host::penMessage(PenAction::Down, 1, 2), host::penMessage(PenAction::Move, 5, 6), host::penMessage(PenAction::Up, 7, 8)},
         {"pointerPressed(1,2)", "pointerDragged(5,6)", "pointerReleased(7,8)"}},
        {false,
         {host::penMessage(PenAction::Down, 1, 2), host::penMessage(PenAction::Up, 3, 4)},
         {"pointerPressed(1,2)", "pointerReleased(3,4)"}},
        // The press from before the loss ends first: its moves and release are dropped.
        {true,
         {host::penMessage(PenAction::Move, 1, 2), host::penMessage(PenAction::Up, 3, 4),
          host::penMessage(PenAction::Down, 5, 6), host::penMessage(PenAction::Up, 7, 8)},
         {"pointerPressed(5,6)", "pointerReleased(7,8)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.delivered));
        // Each case starts with its own focus loss, optionally followed by the focus coming back
        // before any pen message is posted.
        window().injectFocus(false);
        if (c.focusBack) window().injectFocus(true);
        for (const host::Message& m : c.pen) post(m);
        pump();
        Lines pen;
        for (const std::string& l : standIn())
            if (l.rfind("pointer", 0) == 0) pen.push_back(l);
        EXPECT_EQ(pen, c.delivered);
        // After every case the shell must no longer be waiting to swallow a pen-up, or the next
        // press would lose its release.
        EXPECT_FALSE(shellState().penIgnore) << "nothing left to swallow";
        // A case left inactive gets its focus back here, so the next case starts from an active
        // window; the pump and clear keep its resume lines out of the next case.
        if (!c.focusBack) window().injectFocus(true);
        pump();
        log.clear();
    }
}

TEST_F(ShellTest, OrientationChangePausesAndHoldsFramesUntilRestored) {
    host::setDisplayOrientation(host::orientation::Default);
    // Restoring with the display in the wrong orientation pauses the MIDlet, marks an orientation
    // change as pending and turns the display back.
    mrc_restoreDisplayMode();
    EXPECT_THAT(standIn(), ElementsAre("pauseApp", "hideNotify"));
    EXPECT_EQ(app()->paused.load(), 1);
    EXPECT_EQ(impl()->orientationChange.load(), 1);
    EXPECT_EQ(host::displayOrientation(), kWantedOrientation);

    uint64_t presents = window().presentCount();
    impl()->flushScreen();
    // While the change is pending, a flush neither paints nor presents.
    EXPECT_EQ(window().presentCount(), presents);
    EXPECT_EQ(standInPaints(), 0u);

    log.clear();
    impl()->orientationChange.store(0);  // the next main-loop iteration
    // With the flag cleared, the same call resumes the MIDlet and repaints, presenting one frame;
    // a later flush presents normally again.
    mrc_restoreDisplayMode();
    EXPECT_THAT(standIn(), ElementsAre("startApp", "resume repainted", "showNotify"));
    EXPECT_EQ(app()->paused.load(), 0);
    EXPECT_EQ(window().presentCount(), presents + 1) << "the resume repaints";
    impl()->flushScreen();
    EXPECT_EQ(window().presentCount(), presents + 2);
}

TEST_F(ShellTest, SettingChangeTurnsTheDisplayBackWhileActive) {
    host::setDisplayOrientation(host::orientation::Rotated180);
    // A pump while active turns a changed orientation back to the wanted one; once the window is
    // inactive, a change is left as the user set it.
    pump();
    EXPECT_EQ(host::displayOrientation(), kWantedOrientation);
    window().injectFocus(false);
    pump();
    host::setDisplayOrientation(host::orientation::Rotated270);
    pump();
    EXPECT_EQ(host::displayOrientation(), host::orientation::Rotated270) << "not while inactive";
}

// Unattended, the screen is off: no frame is presented until the device is attended again, as a
// scripted run that waits for frames relies on.
TEST_F(ShellTest, UnattendedPowerHidesOnceAndShowsOnce) {
    host::setPowerState(host::PowerState::Unattended);
    // Checking twice while unattended still logs a single hideNotify.
    checkPowerState();
    checkPowerState();
    const uint64_t presents = window().presentCount();
    impl()->flushScreen();
    EXPECT_EQ(window().presentCount(), presents) << "no frame while unattended";
    // Unavailable changes nothing: there is no show yet, and frames stay held.
    host::setPowerState(host::PowerState::Unavailable);
    checkPowerState();
    host::setPowerState(host::PowerState::Attended);
    checkPowerState();
    // Two checks once attended give one showNotify, after which a flush presents again.
    checkPowerState();
    impl()->flushScreen();
    EXPECT_EQ(window().presentCount(), presents + 1);
    EXPECT_THAT(standIn(), ElementsAre("hideNotify", "showNotify"));
    // Power changes only hide and show the MIDlet; they never pause it.
    EXPECT_EQ(app()->paused.load(), 0) << "the MIDlet is not paused";
}

TEST_F(ShellTest, PaintStartsFromAFreshGraphicsAndPresents) {
    registerStandInMidlet({.logPaints = true});
    uint64_t presents = window().presentCount();
    impl()->flushScreen();
    impl()->flushScreen();
    EXPECT_EQ(window().presentCount(), presents + 2);
    // Both paints see the full 800x480 clip, no translation and colour FFFFFF, so nothing the
    // first paint left on the graphics reaches the second.
    EXPECT_THAT(standIn(), ElementsAre("paint 1 clip 0,0,800,480 translate 0,0 colour FFFFFF",
                                       "paint 2 clip 0,0,800,480 translate 0,0 colour FFFFFF"));
    auto frame = headless().frames().last();
    ASSERT_TRUE(frame);
    // Pixels are RGB565, row-major with a stride of 800: index 0 holds the background, and
    // 150*800+150 is row 150, column 150, expected white 0xFFFF.
    EXPECT_EQ(frame->pixels[0], gfx::argbToRgb565(kStandInBackground));
    EXPECT_EQ(frame->pixels[150 * 800 + 150], 0xFFFF);
}

TEST_F(ShellTest, PaintWithoutCurrentDisplayableOnlyResetsTheClip) {
    // With no displayable, a flush still presents a frame but paints nothing; it only puts the
    // screen graphics' clip back to the full screen.
    app()->setCurrentDisplayable(nullptr);
    auto* g = static_cast<javax_microedition_lcdui_Graphics*>(app()->screenGraphics);
    g->setClip(10, 10, 5, 5);
    uint64_t presents = window().presentCount();
    impl()->flushScreen();
    EXPECT_EQ(window().presentCount(), presents + 1);
    EXPECT_EQ(standInPaints(), 0u);
    EXPECT_EQ(g->getClipX(), 0);
    EXPECT_EQ(g->getClipWidth(), 800);
    EXPECT_EQ(g->getClipHeight(), 480);
}

TEST_F(ShellTest, FrameLimitPresentsThatManyAndAsksToClose) {
    setFrameLimit(3);
    // With a limit of 3, five flushes present and paint only three frames, and reaching the limit
    // asks the shell to close.
    for (int i = 0; i < 5; ++i) impl()->flushScreen();
    EXPECT_EQ(framesPresented(), 3u);
    EXPECT_EQ(standInPaints(), 3u);
    EXPECT_TRUE(shellState().closeRequested.load());
    // The close request is cleared so a later pump does not act on it.
    shellState().closeRequested.store(false);
}

TEST_F(ShellTest, PlatformRequestOpensTheUrlWholeAndMinimises) {
    std::string url = "http://example.com/" + std::string(300, 'a');
    // platformRequest returns false, and the 319-character URL is recorded whole. The next pump
    // minimises the window and pauses the MIDlet.
    EXPECT_FALSE(impl()->platformRequest(url.c_str()));
    EXPECT_THAT(host::urlRequests(), ElementsAre(url));
    pump();
    EXPECT_TRUE(window().isMinimized());
    EXPECT_THAT(standIn(), ElementsAre("pauseApp", "hideNotify"));
}

TEST_F(ShellTest, StartUpAndCloseLogTheirSteps) {
    const Lines& lines = startup;
    Lines wanted = {"new MemoryManagers", "new ObjectManager", "new StaticClass", "Application::init",
                    "m_screenGraphics",   "Application::startApp", "StandIn startApp"};
    auto at = lines.begin();
    // Each wanted line is searched for after the previous match, so the check proves the order as
    // well as presence.
    for (const std::string& w : wanted) {
        at = std::find(at, lines.end(), w);
        ASSERT_NE(at, lines.end()) << "missing or out of order: " << w;
    }
    log.clear();
    mrc_exitSequence();
    // A second exit sequence does nothing more: close is logged once, and the application, display
    // and orientation stay reset.
    mrc_exitSequence();
    EXPECT_THAT(log.lines(), IsSupersetOf({"Application::close", "Application::destoryMIDlet",
                                                      "StandIn destroyApp(true)"}));
    EXPECT_EQ(count("Application::close"), 1u);
    EXPECT_EQ(impl()->application, nullptr);
    EXPECT_EQ(impl()->display, nullptr);
    EXPECT_EQ(host::displayOrientation(), host::orientation::Default);
}

TEST_F(ShellTest, AnExceptionLeftByAUiCallbackIsTracedAndDropped) {
    tapKey(host::vk::digit(9));
    pump();
    EXPECT_TRUE(log.contains("Displayable::keyPressed left java_lang_IllegalStateException pending"));
    EXPECT_EQ(app()->getPendingException(), nullptr);
    EXPECT_THAT(standIn(), Contains("keyReleased(57) volume 0xFFFFFFFF"));
}

TEST_F(ShellTest, StartUpMessageIsRedOnBlackBelowTheMiddle) {
    // Text drawing needs the system font, so without it the test is skipped rather than failed.
    if (!gfx::FontEngine::system()) GTEST_SKIP() << "no system font";
    setLocalizedMessages(7);
    mrc_drawCenteredMessage();
    auto frame = headless().frames().last();
    ASSERT_TRUE(frame);
    // firstRow starts at 480, below every row, so the first red pixel found lowers it.
    int red = 0, other = 0, firstRow = 480;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 800; ++x) {
            uint16_t p = frame->pixels[std::size_t(y) * 800 + x];
            // 0xF800 is pure red in RGB565; any pixel that is neither red nor black counts as
            // other.
            if (p == 0xF800) {
                ++red;
                firstRow = std::min(firstRow, y);
            } else if (p != 0) {
                ++other;
            }
        }
    EXPECT_GT(red, 50);
    EXPECT_EQ(other, 0);
    // Row 240 is the middle of the 480-row frame, so the message lies wholly in the lower half.
    EXPECT_GE(firstRow, 240);
    // The message setting is put back for later tests.
    setLocalizedMessages(9);
}

class ShellWithoutMidletTest : public ShellTest {
protected:
    bool withMidlet() const override { return false; }
};

TEST_F(ShellWithoutMidletTest, RunsWithoutAMidletAndSaysSo) {
    EXPECT_THAT(startup, Contains("Application::startApp(): no MIDlet class KetraKRVD is built in"));
    // Keys, focus changes and flushes must all work with no MIDlet, and a flush still presents a
    // frame.
    tapKey(host::vk::Return);
    window().injectFocus(false);
    window().injectFocus(true);
    pump();
    uint64_t presents = window().presentCount();
    impl()->flushScreen();
    EXPECT_EQ(window().presentCount(), presents + 1);
    log.clear();
    mrc_exitSequence();
    // With no MIDlet, the exit sequence has nothing to destroy and says so.
    EXPECT_TRUE(log.contains("m_midlet is already NULL."));
}

// Close and minimise requests are process-wide and served by the next pump: one left by an earlier
// test (a lost archive entry asks to close the run) must not close or hide the next test's shell.
class ShellAfterALeftRequestTest : public ShellTest, public ::testing::WithParamInterface<void (*)()> {
protected:
    void SetUp() override {
        // The parameter leaves a close or minimise request before the fixture's SetUp runs, so the
        // test shows whether SetUp clears it.
        GetParam()();
        ShellTest::SetUp();
    }
};

TEST_P(ShellAfterALeftRequestTest, StartsOpenAndShown) {
    pump();
    ASSERT_TRUE(shellState().window);
    EXPECT_FALSE(window().isMinimized());
}

// One instance runs for each kind of request that could be left behind.
INSTANTIATE_TEST_SUITE_P(Requests, ShellAfterALeftRequestTest, ::testing::Values(&mrc_requestClose, &mrc_requestMinimize));

}  // namespace
}  // namespace mrc::test
