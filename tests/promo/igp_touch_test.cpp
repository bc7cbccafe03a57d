// The promotion screen's touch zones and painted layout, and its bitmap font's measures.
#include "tests/promo/promo_fixture.h"

namespace {

using namespace mrc::test;

class IgpTouchTest : public PromoTest {
protected:
    void browse(int32_t page) {
        ASSERT_TRUE(enterAndLoad());
        while (igp().s_page != page) IGP::update(IGP::kActionNext), IGP::paintFrame(m_graphics);
        IGP::paintFrame(m_graphics);  // the geometry of this page
    }
    // Measures text and returns width, height and line count.
    std::vector<int32_t> measure(const char* text, int32_t width = 800) {
        IGP::drawGlyphs(string(text), nullptr, width, 0, 0, 0);
        return {igp().s_textWidth, igp().s_textHeight, igp().s_textLines};
    }
};

TEST_F(IgpTouchTest, ZonesOfACataloguePage) {
    installSmall();
    browse(0);
    const auto& s = igp();
    const int32_t bx = s.s_openButtonX, by = s.s_openButtonY, bw = s.s_openButtonWidth, bh = s.s_openButtonHeight;
    ASSERT_GT(bw, 0);
    // The arrows are 12 x 40, the soft-key buttons 40 x 20.
    const struct {
        int32_t x, y, code;
    } cases[] = {
        {bx + bw / 2, by + bh / 2, IGP::kActionOpen},
        {bx, by + bh / 2, 0},            // the button's edges are outside it
        {bx + bw, by + bh / 2, 0},
        {bx + 1, by + 1, IGP::kActionOpen},
        {10, 240, IGP::kActionPrevious},
        {23, 279, IGP::kActionPrevious},
        {24, 240, 0},                    // twice the arrow's width
        {10, 280, 0},                    // the arrow's height above and below the centre
        {790, 240, IGP::kActionNext},
        {777, 201, IGP::kActionNext},
        {776, 240, 0},
        {790, 470, IGP::kActionBack},    // twice the soft key, from the bottom-right corner
        {721, 440, IGP::kActionBack},
        {720, 470, 0},
        {790, 439, 0},
        {10, 470, 0},                    // the left soft key is no action here
        {0, 240, 0},                     // x or y of 0 is never a touch
        {10, 0, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(IGP::hitTest(c.x, c.y), c.code) << c.x << ", " << c.y;

    // During loading nothing is touchable; with soft-key commands the corners are not zones.
    igp().s_state = IGP::kStateLoading;
    EXPECT_EQ(IGP::hitTest(bx + bw / 2, by + bh / 2), 0);
    EXPECT_EQ(IGP::hitTest(10, 240), 0);
    igp().s_state = IGP::kStateBrowsing;
    igp().s_useCommands = 1;
    EXPECT_EQ(IGP::hitTest(790, 470), 0);
}

TEST_F(IgpTouchTest, ZonesOfAListPage) {
    installSmall();
    browse(igp().s_firstListPage);
    auto& s = igp();
    ASSERT_TRUE(s.s_listMode);
    ASSERT_LT(s.s_listVisibleRows, s.s_listSize);
    const int32_t x = s.s_listX + 10, row1 = s.s_listTopY + s.s_rowHeight + s.s_rowHeight / 2;
    EXPECT_EQ(IGP::hitTest(x, s.s_listTopY + s.s_rowHeight / 2), IGP::kActionConfirm) << "the selected row";
    EXPECT_EQ(IGP::hitTest(x, s.s_listTopY), 0) << "a row's top edge is outside it";
    EXPECT_EQ(IGP::hitTest(x, row1), 0) << "another row only moves the selection";
    EXPECT_EQ(s.s_listSelected, 1);
    EXPECT_EQ(IGP::hitTest(x, row1), IGP::kActionConfirm);
    EXPECT_EQ(IGP::hitTest(s.s_listX - 1, row1), 0) << "outside the list's columns";
    EXPECT_EQ(IGP::hitTest(x, s.s_listDownArrowY), IGP::kActionRowDown);
    EXPECT_EQ(IGP::hitTest(x, s.s_listUpArrowY), IGP::kActionRowUp);
    s.s_listSelected = 0;
    EXPECT_EQ(IGP::hitTest(x, s.s_listUpArrowY), 0) << "no row above the first";
    s.s_listSelected = s.s_listSize - 1;
    EXPECT_EQ(IGP::hitTest(x, s.s_listDownArrowY), 0) << "no row below the last";
}

// The canvas's press highlights, its release acts (the handlers' names are crossed), both through
// the queue that the frame drains.
TEST_F(IgpTouchTest, APressHighlightsAndTheReleaseActs) {
    installSmall();
    browse(0);
    const auto& s = igp();
    const int32_t x = s.s_openButtonX + s.s_openButtonWidth / 2, y = s.s_openButtonY + s.s_openButtonHeight / 2;
    IGP::post(IGP::EventKind::Highlight, x, y);
    EXPECT_EQ(s.s_touchElement, 0) << "queued until the frame";
    IGP::paintFrame(m_graphics);
    EXPECT_EQ(s.s_touchElement, IGP::kActionOpen);
    EXPECT_EQ(pixel(x, s.s_openButtonY + 1), rgb565(0x5800F2))
        << "the touched button, whatever the blink";
    IGP::post(IGP::EventKind::Activate, x, y);
    EXPECT_FALSE(frame(0));
    EXPECT_EQ(s.s_touchElement, 0);
    EXPECT_EQ(host::urlRequests(), std::vector<std::string>{}) << "the release made the link pending";
    frame(0);
    EXPECT_EQ(host::urlRequests().size(), 1u) << "opened in the next painted frame";

    // A drag off the button forgets the highlight.
    IGP::post(IGP::EventKind::Highlight, x, y);
    IGP::post(IGP::EventKind::Drag, 400, 5);
    IGP::drainEvents();
    EXPECT_EQ(s.s_touchElement, 0);
    EXPECT_EQ(s.s_key, 0);

    // A tap on a row that is not selected selects it on the press and opens it on the release.
    browse(igp().s_secondListPage);
    const int32_t rowX = s.s_listX + 10, row1 = s.s_listTopY + s.s_rowHeight + s.s_rowHeight / 2;
    IGP::post(IGP::EventKind::Highlight, rowX, row1);
    IGP::post(IGP::EventKind::Activate, rowX, row1);
    frame(0);
    EXPECT_EQ(s.s_listSelected, 1);
    EXPECT_EQ(s.s_state, IGP::kStateOpening);
}

TEST_F(IgpTouchTest, GlyphsMeasureByTheirRecords) {
    installSmall();
    ASSERT_TRUE(enterAndLoad());
    // Line height 13: no spacing. A 5, B 6, C 7, space (6 + 0) / 2.
    const struct {
        const char* text;
        int32_t width;
        std::vector<int32_t> expected;  // width, height, lines
    } cases[] = {
        {"", 800, {0, 13, 1}},
        {"A", 800, {5, 13, 1}},
        {"AB", 800, {11, 13, 1}},
        {"A B", 800, {14, 13, 1}},
        {"AB\nABC", 800, {18, 26, 2}},
        {"A\\nB", 800, {6, 26, 2}},
        {"A\\NBC", 800, {13, 26, 2}},
        {"A\x01" "B", 800, {11, 13, 1}},  // characters 0 and 1 are skipped
        {"AaB", 800, {11, 13, 1}},        // 'a' lies above the highest code: nothing
        {"A\nA\nA\nA\nA\nA\nA\nA\nA\nA\nA\nA", 800, {5, 130, 10}},
        {"AAA AAA", 20, {15, 26, 2}},     // wrapped at its space
        {"AAAAAA", 20, {30, 13, 1}},      // no space to wrap at
    };
    for (const auto& c : cases) EXPECT_EQ(measure(c.text, c.width), c.expected) << c.text;

    // Any other line height: a spacing of -1 between glyphs, not after the last.
    install(formats::promoPack(smallPack(3, 14)), smallProperties());
    ASSERT_TRUE(enterAndLoad());
    EXPECT_EQ(measure("AB"), (std::vector<int32_t>{10, 14, 1}));
    EXPECT_EQ(measure("A B"), (std::vector<int32_t>{4 + 2 + 6, 14, 1}));
}

TEST_F(IgpTouchTest, DrawnTextSitsWhereItsAnchorSays) {
    installSmall();
    ASSERT_TRUE(enterAndLoad());
    m_graphics->setColor(0);
    m_graphics->fillRect(0, 0, 800, 480);
    igp().s_colouring = 0;
    IGP::drawGlyphs(string("AB"), m_graphics, 800, 400, 100, 1 | 2);  // centred: 11 x 13 around (400, 100)
    EXPECT_EQ(inkBox(), (std::array<int32_t, 4>{400 - 5, 100 - 6, 11, 13}));
    m_graphics->fillRect(0, 0, 800, 480);
    igp().s_colouring = 0;
    IGP::drawGlyphs(string("AB"), m_graphics, 800, 400, 100, 8 | 32);  // bottom-right
    EXPECT_EQ(inkBox(), (std::array<int32_t, 4>{400 - 11, 100 - 13, 11, 13}));
    EXPECT_EQ(igp().s_colouring, 1) << "back to the blue colouring after each call";
}

TEST_F(IgpTouchTest, HeaderOnlyOnTallScreensAndTheLoadingBarFillsToTheEnd) {
    for (int32_t height : {120, 128, 480}) {
        install(formats::promoPack(smallPack()), smallProperties(), 800, height);
        browse(igp().s_titlePage);
        // The header (interface image 10, 20 x 18) at the top margin, centred.
        const bool header = pixel(400, igp().s_topMargin + 2) != 0xFFFF;
        EXPECT_EQ(header, height >= 128) << height;
        browse(igp().s_firstListPage);
        EXPECT_EQ(pixel(400, igp().s_topMargin + 2) != 0xFFFF, height > 128) << "lists: only above 128, " << height;
    }
    m_graphics->setColor(0);
    m_graphics->fillRect(0, 0, 800, 480);
    IGP::drawProgressBar(m_graphics, 100, 200, 12, 11);
    // The outline is x 300..500; the fill starts at 302 and is width - 3 wide.
    EXPECT_EQ(pixel(302 + 197 - 1, 103), 0xF800);
    EXPECT_EQ(pixel(302 + 197, 103), 0x0000);
}

}  // namespace
