// The promotion screen's state machine: loading one step a frame, paging over the enabled pages,
// the lists' rows, pausing, opening a link and leaving.
#include <algorithm>
#include <fstream>

#include "host/core/log_sinks.h"
#include "tests/promo/promo_fixture.h"

namespace {

using namespace mrc::test;

class IgpMachineTest : public PromoTest {
protected:
    // Properties with only the given catalogue pages linked (and no title, list or image page).
    static Properties onlyCatalogue(const std::string& games) {
        // Only the link template and the catalogue, so the title, list and image pages have no
        // link and stay disabled.
        return {{"Promo-Link", "https://example.org/{ID}?lang=XX"}, {"Promo-Catalogue", games}};
    }
    // The pages visited by `count` presses of `key`.
    std::vector<int32_t> visit(int32_t key, int count) {
        std::vector<int32_t> pages;
        for (int i = 0; i < count; ++i) {
            IGP::update(key);
            // The page is recorded right after each press, before the paints that end the arrow's
            // highlight.
            pages.push_back(igp().s_page);
            // The left arrow's highlight holds the next right step for 5 painted frames.
            for (int f = 0; f < 6; ++f) IGP::paintFrame(m_graphics);
        }
        return pages;
    }
};

TEST_F(IgpMachineTest, LoadingRunsOneStepAFrameThenBrowsesTheFirstEnabledPage) {
    install(formats::promoPack(smallPack()), onlyCatalogue("G1=g1;G2=g2"));
    EXPECT_EQ(IGP::countLoaded(), 2);
    IGP::enter(string("LOADING"), 0);
    EXPECT_EQ(igp().s_page, 1) << "page 0 has no link";
    EXPECT_EQ(igp().s_loadIndex, -1);
    // kReleaseStep is the last load step, so the count includes it even for this small pack.
    EXPECT_EQ(igp().s_loadCount, IGP::kReleaseStep + 1) << "a small pack still runs every step";
    int frames = 0;
    // The 50-frame cap turns a loader stuck in loading into a failure instead of a hang.
    while (igp().s_state == IGP::kStateLoading && frames < 50) {
        EXPECT_FALSE(frame());
        ++frames;
    }
    // With a load count of 5, steps -1 through 4 take 6 frames and the switch takes one more,
    // giving 7 = 5 + 2.
    EXPECT_EQ(frames, igp().s_loadCount + 2) << "steps -1 .. count - 1, then the switch to browsing";
    EXPECT_EQ(igp().s_state, IGP::kStateBrowsing);
    EXPECT_EQ(igp().s_packOffsetCount, 0) << "the last step released the pack's index";
    EXPECT_NE(IGP::image(IGP::kRightArrow), nullptr);
}

TEST_F(IgpMachineTest, PagingSkipsDisabledPagesAndWrapsBothWays) {
    // Enabled: 0, 2 (catalogue), 3 (title), 6 (image page); the lists have no rows.
    install(formats::promoPack(smallPack()),
            {{"Promo-Link", "https://example.org/{ID}"}, {"Promo-Catalogue", "G0=a;G2=c"},
             {"Promo-Title", "TITLE=https://example.org/t"}, {"Promo-Feature", "https://example.org/f"}});
    ASSERT_TRUE(enterAndLoad());
    EXPECT_EQ(igp().s_page, 0);
    // Traced over the enabled pages {0, 2, 3, 6}: forward from 0 gives 2, 3, 6, wraps to 0, then
    // 2; backward from 2 gives 0, wraps to 6, then 3, 2, 0.
    EXPECT_EQ(visit(IGP::kActionNext, 5), (std::vector<int32_t>{2, 3, 6, 0, 2}));
    EXPECT_EQ(visit(IGP::kActionPrevious, 5), (std::vector<int32_t>{0, 6, 3, 2, 0}));
}

TEST_F(IgpMachineTest, WithOneEnabledPageTheArrowsChangeNothing) {
    install(formats::promoPack(smallPack()), onlyCatalogue("G1=g1"));
    ASSERT_TRUE(enterAndLoad());
    EXPECT_EQ(visit(IGP::kActionNext, 2), (std::vector<int32_t>{1, 1}));
    EXPECT_EQ(visit(IGP::kActionPrevious, 2), (std::vector<int32_t>{1, 1}));
    EXPECT_FALSE(igp().s_leftArrowPressed);
    // No arrows painted: the left edge stays the page's white.
    IGP::paintFrame(m_graphics);
    // 0xFFFF is white in the RGB565 pixels pixel() reads; an arrow would cover x = 6.
    EXPECT_EQ(pixel(6, 240), 0xFFFF);
}

TEST_F(IgpMachineTest, TheLeftArrowsHighlightHoldsAQuickRightStep) {
    installSmall();
    ASSERT_TRUE(enterAndLoad());
    // Previous from page 0 wraps to the last enabled page, 6, and lights the left arrow.
    IGP::update(IGP::kActionPrevious);
    EXPECT_EQ(igp().s_page, 6);
    IGP::update(IGP::kActionNext);
    EXPECT_EQ(igp().s_page, 6) << "within the 5 painted frames of the left highlight";
    for (int f = 0; f < 5; ++f) IGP::paintFrame(m_graphics);
    // After five paints the highlight is over, so Next moves 6 to 0.
    IGP::update(IGP::kActionNext);
    EXPECT_EQ(igp().s_page, 0);
}

TEST_F(IgpMachineTest, ListRowsMoveTheSelectionAndScrollTheWindow) {
    installSmall();
    ASSERT_TRUE(enterAndLoad());
    while (igp().s_page != igp().s_firstListPage) IGP::update(IGP::kActionNext), IGP::paintFrame(m_graphics);
    // The list checks follow a paint of the list page.
    IGP::paintFrame(m_graphics);
    EXPECT_TRUE(igp().s_listMode);
    EXPECT_EQ(igp().s_listSize, 8) << "R0-R6, and MORE from Promo-Extra";
    const int32_t visible = igp().s_listVisibleRows;
    ASSERT_GT(visible, 1);
    ASSERT_LT(visible, 8) << "the small pack's rows do not all fit";
    IGP::update(IGP::kActionRowUp);
    EXPECT_EQ(igp().s_listSelected, 0) << "nothing above the first row";
    for (int i = 0; i < 10; ++i) IGP::update(IGP::kActionRowDown);
    EXPECT_EQ(igp().s_listSelected, 7) << "stops at the last row";
    // The window scrolls just far enough to show the last row; with 5 visible rows, top is 3 and
    // rows 3..7 show.
    EXPECT_EQ(igp().s_listTop, 8 - visible);
    for (int i = 0; i < 7; ++i) IGP::update(IGP::kActionRowUp);
    EXPECT_EQ(igp().s_listSelected, 0);
    EXPECT_EQ(igp().s_listTop, 0);
    // Up and down do nothing outside a list (the title page comes before it).
    IGP::update(IGP::kActionPrevious);
    EXPECT_FALSE(igp().s_listMode);
    IGP::update(IGP::kActionRowDown);
    EXPECT_EQ(igp().s_listSelected, 0);
}

TEST_F(IgpMachineTest, ConfirmOpensTheLinkWithTheLanguageAndReturnsToBrowsing) {
    installSmall();
    // Language 1 yields lang=DE in the links below.
    ASSERT_TRUE(enterAndLoad(1));
    IGP::update(IGP::kActionNext);
    IGP::update(IGP::kActionConfirm);
    EXPECT_EQ(igp().s_state, IGP::kStateOpening);
    // The idle update builds the pending link; the following paint hands it to the browser and
    // clears it.
    IGP::update(0);
    EXPECT_EQ(utf8(igp().s_pendingLink), "https://example.org/g1?lang=DE&page=02");
    IGP::paintFrame(m_graphics);  // the browser step
    EXPECT_EQ(igp().s_pendingLink, nullptr);
    EXPECT_EQ(igp().s_state, IGP::kStateBrowsing);
    EXPECT_EQ(host::urlRequests(), std::vector<std::string>{"https://example.org/g1?lang=DE&page=02"});

    // A list row: the selected row's link.
    while (igp().s_page != igp().s_secondListPage) IGP::update(IGP::kActionNext), IGP::paintFrame(m_graphics);
    IGP::update(IGP::kActionRowDown);
    // Row 1 of the second list is ALL.
    IGP::update(IGP::kActionOpen);
    IGP::update(0);
    EXPECT_EQ(utf8(igp().s_pendingLink), "https://example.org/all?lang=DE") << "ALL takes the link of Promo-More";
}

TEST_F(IgpMachineTest, ALinkNoBrowserTakesReturnsToThePageWhichSaysSoUntilThePageChanges) {
    installSmall();
    ASSERT_TRUE(enterAndLoad(1));
    // A backend with an opener that cannot start, so the request fails and the logged line can be
    // counted.
    host::selectBackend(host::Backend::Sdl);
    host::setUrlOpener("veltrano-no-such-opener");
    host::LogCapture log;
    IGP::update(IGP::kActionNext);
    IGP::update(IGP::kActionConfirm);
    IGP::update(0);
    IGP::paintFrame(m_graphics);  // the browser step: nothing starts
    EXPECT_EQ(igp().s_state, IGP::kStateBrowsing);
    EXPECT_EQ(igp().s_pendingLink, nullptr);
    EXPECT_NE(igp().s_linkFailed, 0);
    // Three more frames must not ask again.
    for (int f = 0; f < 3; ++f) frame();
    const std::vector<std::string> lines = log.lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("cannot start veltrano-no-such-opener") != l.npos; }),
              1)
        << "asked once, not again every frame";
    EXPECT_EQ(pixel(2, 2), rgb565(0x202020)) << "the page shows the failure's band";
    EXPECT_EQ(app()->getPendingException(), nullptr);

    // Changing the page clears the failure, and the band's pixel turns white again.
    frame(IGP::kActionNext);
    EXPECT_EQ(igp().s_linkFailed, 0);
    EXPECT_EQ(pixel(2, 2), 0xFFFF);
    // Restores the backend and opener so later tests open links normally.
    host::resetSystemState();
}

TEST_F(IgpMachineTest, AnEmptyLinkReturnsToBrowsingAtOnce) {
    installSmall();
    ASSERT_TRUE(enterAndLoad());
    // Both a null link and an empty string end the opening without any URL request.
    for (Object* empty : {static_cast<Object*>(nullptr), static_cast<Object*>(string(""))}) {
        igp().s_pageLinks->elements()[igp().s_page] = empty;
        IGP::update(IGP::kActionConfirm);
        EXPECT_EQ(igp().s_state, IGP::kStateOpening);
        IGP::update(0);
        EXPECT_EQ(igp().s_state, IGP::kStateBrowsing);
        EXPECT_EQ(igp().s_pendingLink, nullptr);
    }
    EXPECT_TRUE(host::urlRequests().empty());
}

TEST_F(IgpMachineTest, PausingParksOnlyTheLoadingAndClearsTheTouch) {
    installSmall();
    IGP::enter(string("LOADING"), 0);
    // Four loading steps, so the pause lands mid-loading and the restart below can be seen.
    for (int i = 0; i < 4; ++i) IGP::update(0);
    IGP::post(IGP::EventKind::Pause);
    IGP::drainEvents();
    EXPECT_EQ(igp().s_state, IGP::kStatePaused);
    const int32_t index = igp().s_loadIndex;
    for (int i = 0; i < 3; ++i) IGP::update(0);
    EXPECT_EQ(igp().s_loadIndex, index) << "nothing loads while paused";
    IGP::post(IGP::EventKind::Resume);
    IGP::drainEvents();
    EXPECT_EQ(igp().s_state, IGP::kStateLoading);
    EXPECT_EQ(igp().s_loadIndex, -1) << "the loading starts over";
    for (int i = 0; i < 40 && igp().s_state == IGP::kStateLoading; ++i) IGP::update(0);
    ASSERT_EQ(igp().s_state, IGP::kStateBrowsing);

    // Browsing: a pause keeps the state, but forgets the key and the touch.
    igp().s_key = IGP::kActionNext;
    igp().s_touchElement = IGP::kActionOpen;
    // Cleared first so the check below shows setPaused setting it.
    igp().s_ignoreNextKey = 0;
    IGP::setPaused(true);
    EXPECT_EQ(igp().s_state, IGP::kStateBrowsing);
    EXPECT_EQ(igp().s_key, 0);
    EXPECT_EQ(igp().s_touchElement, 0);
    EXPECT_TRUE(igp().s_ignoreNextKey);
    const int32_t page = igp().s_page;
    IGP::update(IGP::kActionNext);
    EXPECT_EQ(igp().s_page, page) << "the key of the frame after a pause is ignored";
    IGP::setPaused(false);
    EXPECT_EQ(igp().s_state, IGP::kStateBrowsing);
}

TEST_F(IgpMachineTest, WithoutEnabledPagesOrPackTheScreenFinishesAtOnce) {
    // No properties: no page is enabled, so the screen is not ready and the first update returns
    // true.
    install(formats::promoPack(smallPack()), {});
    EXPECT_FALSE(igp().s_ready);
    EXPECT_EQ(IGP::countLoaded(), 0);
    IGP::enter(string("LOADING"), 0);
    EXPECT_TRUE(IGP::update(0));
    EXPECT_TRUE(log.contains("IGP: no page has a link (in the properties of /app.jad)"));

    // No pack file at all: still not ready, and the screen finishes at once.
    std::filesystem::remove(packPath());
    install({}, smallProperties());
    EXPECT_FALSE(igp().s_ready);
    EXPECT_TRUE(IGP::update(0));

    // A language the pack lacks: the screen finishes at once too.
    installSmall();
    IGP::enter(string("LOADING"), 3);
    EXPECT_TRUE(frame(0));
}

TEST_F(IgpMachineTest, BackLeavesReleasingTheResourcesAndTheScreenOpensAgain) {
    installSmall();
    // Two visits show the screen can be entered again after leaving.
    for (int visit = 0; visit < 2; ++visit) {
        ASSERT_TRUE(enterAndLoad());
        // Back is acted on in two updates: false on the frame that takes it, true on the next,
        // once released.
        EXPECT_FALSE(IGP::update(IGP::kActionBack));
        EXPECT_TRUE(IGP::update(0));
        EXPECT_FALSE(igp().s_active);
        EXPECT_EQ(igp().s_images, nullptr);
        EXPECT_EQ(igp().s_glyphTable, nullptr);
        EXPECT_EQ(IGP::countLoaded(), 7) << "the page links stay for the next visit";
    }
}

TEST_F(IgpMachineTest, EnteringMarksTheScreenSeenInItsRecordStore) {
    installSmall();
    IGP::enter(string("LOADING"), 0);
    // Entering sets both seen flags.
    EXPECT_TRUE(igp().s_seenFlags->elements()[0] && igp().s_seenFlags->elements()[1]);
    // The store's index file (device paths are lower-cased).
    EXPECT_EQ(test_support::folderEntries(m_root.save()), std::vector<std::string>{"rms_veltranopromo.dat"});
}

// A pack whose header reads but whose font is cut used to show blank white pages whose keys
// still opened links: the screen says so and leaves, and confirming opens nothing.
TEST_F(IgpMachineTest, APackCutInItsFontLeavesTheScreenAndOpensNothing) {
    const Bytes whole = formats::promoPack(smallPack());
    const std::vector<Bytes> e = formats::promoEntries(smallPack());
    // Counts 2 + 4 * (n + 1) bytes before entry 0 for n entries, then entries 0 and 1 whole and
    // half of entry 2, so the pack is cut inside the font.
    const std::size_t inFont = 2 + 4 * (e.size() + 1) + e[0].size() + e[1].size() + e[2].size() / 2;
    install(Bytes(whole.begin(), whole.begin() + std::ptrdiff_t(inFont)), smallProperties());
    ASSERT_TRUE(igp().s_ready) << "the header reads";
    IGP::enter(string("LOADING"), 0);
    bool finished = false;
    // Confirm from frame 3 on checks that a cut pack opens no link; 40 frames cap the run.
    for (int f = 0; f < 40 && !finished; ++f) finished = frame(f > 2 ? IGP::kActionConfirm : 0);
    EXPECT_TRUE(finished);
    EXPECT_TRUE(log.contains("IGP: entry 2 of /promo.bar: the font cannot be read; leaving the screen")) ;
    EXPECT_TRUE(host::urlRequests().empty());
    EXPECT_EQ(igp().s_fontImages, nullptr) << "what was loaded is released";
}

// A mark store that cannot be made is left as it is, the screen still opens, and the failure is
// said once. (A folder in the index's place is no failure: the store finds its records without it.)
TEST_F(IgpMachineTest, ADamagedRecordStoreIsSaidOnce) {
    const std::filesystem::path folder = m_root.save();
    std::filesystem::remove_all(folder);
    // A regular file where the save folder belongs, so the record store cannot be made.
    std::ofstream(folder) << "a file where the save folder belongs";
    installSmall();
    for (int visit = 0; visit < 2; ++visit) {
        ASSERT_TRUE(enterAndLoad());
        EXPECT_FALSE(IGP::update(IGP::kActionBack));
        EXPECT_TRUE(IGP::update(0));
    }
    const auto lines = log.lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("IGP: the record store") != std::string::npos; }),
              1);
    // The blocking file is left in place.
    EXPECT_TRUE(std::filesystem::is_regular_file(folder));
}

TEST_F(IgpMachineTest, SoftKeyCommandsActAsConfirmAndBack) {
    writePack(formats::promoPack(smallPack()));
    // install is done by hand so the canvas can be passed as showMessage's last argument, which
    // turns commands on.
    IGP::statics = IGP::Statics{};
    IGP::clinit();
    auto* midlet = mrc::newObject<javax_microedition_midlet_MIDlet>();
    midlet->properties = java_util_Hashtable::newInstance(11);
    for (const auto& [k, v] : smallProperties()) midlet->properties->put(string(k.c_str()), string(v.c_str()));
    m_canvas = mrc::newObject<javax_microedition_lcdui_Canvas>();
    IGP::showMessage(midlet, m_canvas, 800, 480, m_canvas);
    ASSERT_TRUE(igp().s_useCommands);
    ASSERT_NE(igp().s_instance, nullptr);
    ASSERT_TRUE(enterAndLoad());
    IGP::paintFrame(m_graphics);
    EXPECT_EQ(pixel(790, 470), 0xFFFF) << "no soft-key buttons are painted with commands";
    ASSERT_NE(igp().s_okCommand, nullptr);
    EXPECT_EQ(utf8(igp().s_okCommand->getLabel()), "OK");
    // 4 and 2 are the OK and BACK types of the MIDP Command class.
    EXPECT_EQ(igp().s_okCommand->getCommandType(), 4);
    EXPECT_EQ(utf8(igp().s_backCommand->getLabel()), "BACK");
    EXPECT_EQ(igp().s_backCommand->getCommandType(), 2);
    // The command is only queued: the next frame's update turns it into the opening state, and the
    // frame after opens the link in its paint.
    igp().s_instance->commandAction(igp().s_okCommand, m_canvas);
    EXPECT_EQ(igp().s_state, IGP::kStateBrowsing) << "only queued";
    frame(0);
    EXPECT_EQ(igp().s_state, IGP::kStateOpening);
    frame(0);
    EXPECT_EQ(igp().s_state, IGP::kStateBrowsing) << "the link opened in the frame's paint";
    EXPECT_EQ(host::urlRequests().size(), 1u);
    igp().s_instance->commandAction(igp().s_backCommand, m_canvas);
    // Back through the command leaves like the key: one false frame, then true with the commands
    // released.
    EXPECT_FALSE(frame(0));
    EXPECT_TRUE(frame(0));
    EXPECT_EQ(igp().s_okCommand, nullptr);
}

}  // namespace
