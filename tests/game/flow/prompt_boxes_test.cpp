// Prompt boxes: the framed box's placement and extent, the paged text's last-page flag, the
// two-answer prompt's chosen box and its blink, the upgrade panel's hint sequence (also reopened
// after a resume), and the loading tips.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>

#include "framework/core/game_math.h"
#include "framework/sprite/sprite_instance.h"
#include "game/flow/layout_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/prompt_statics.h"
#include "game/flow/state_statics.h"
#include "platform/graphics/pixels.h"
#include "platform/lcdui/graphics.h"
#include "platform/lcdui/image.h"
#include "tests/game/game_fixture.h"
#include "tools/formats/dot_font.h"
#include "tools/formats/text_pack.h"

namespace {

using namespace mrc;
using Image = javax_microedition_lcdui_Image;

// Text group into which most tests load their text packs.
constexpr int32_t kGroup = 2;
constexpr uint16_t kChosen565 = 0x101F;  // 0x1200FF

// Font 0 is a two-colour dot-matrix font with cached module images and its glyph table is loaded;
// the 800 × 480 screen starts white, so 0xFFFF is the background that inkBox looks past.
class PromptBoxesTest : public test::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        root(font, screen);
        Game::initResources();
        font = newSprite(formats::dotMatrixFont(2, {0x0000FF, 0xFF0000}));
        font->buildModuleCache(0, 0, -1, -1, -1, ASprite::kCacheImages);
        st.fonts->elements()[0] = font;
        Game::textStatics.glyphTable = bytes(formats::dotFontGlyphTable());
        screen = Image::createBlankImage(800, 480);
        clear();
    }
    void clear() {
        Game::Graphics* g = screen->getGraphics();
        g->setColor(0xFFFFFF);
        g->fillRect(0, 0, 800, 480);
    }
    // Counts the screen pixels equal to one RGB565 value.
    int pixels(uint16_t colour) {
        int n = 0;
        for (uint16_t v : pixelsOf(screen)) n += v == colour;
        return n;
    }
    // The joiner is a backslash followed by n inside the text, not a newline character.
    static std::string lines(int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s.append(i ? "\\nLINE" : "LINE");
        return s;
    }
    // Height of one page of a text measured with 580 as the width argument and the given line
    // height.
    static int32_t pageHeight(int32_t text, int32_t lineHeight, int32_t page) {
        return Game::measureTextPageHeight(Game::stateStatics.fonts, nullptr, kGroup, text, 0, 580, lineHeight, page);
    }

    ASprite* font = nullptr;
    Image* screen = nullptr;
    PromptStatics& p = Game::prompts;
    LayoutStatics& l = Game::layouts;
};

TEST_F(PromptBoxesTest, TheExtentIsTheTallestPageAndACentredBoxRisesByHalfOfIt) {
    // Text 1: a page one line taller after the first: less than the 20-pixel margin taller, yet the
    // tallest page decides.
    Game::loadTextPack(kGroup, bytes(formats::textPack({"ONE LINE", lines(4) + "%j" + lines(5)})));
    const int32_t first = pageHeight(1, 480, 0), tall = pageHeight(1, 480, 1);
    ASSERT_GT(tall, first);
    ASSERT_LT(tall, first + 20);
    EXPECT_EQ(Game::layoutMenuItems(0, kGroup, 1, 400, 240, 3, true, true, 480, 0), 2);
    // The extent is the tallest page plus the 20-pixel margin, not the first page's height plus
    // it.
    EXPECT_EQ(st.dialogExtent, tall + 20);
    EXPECT_EQ(p.s_promptBoxHeight, tall + 20) << "an open box is as high as the extent";
    EXPECT_EQ(st.dialogArrow, 3);

    const struct {
        int32_t flags, x, y;
    } cases[] = {{0, 400, 245}, {1, 100, 245}, {2, 400, 245 - (tall + 20) / 2 - 10}, {3, 100, 245 - (tall + 20) / 2 - 10}};
    for (const auto& c : cases) {
        Game::layoutMenuItems(0, kGroup, 1, 400, 240, -1, true, false, 480, c.flags);
        EXPECT_EQ(p.s_promptX, c.x) << c.flags;
        EXPECT_EQ(p.s_promptY, c.y) << c.flags;
    }
    // An extent of 200 puts the top of a centred box 105 above the given y.
    st.dialogExtent = 0;
    // Line counts are tried until one gives an extent of 200; then 245 − 100 − 10 = 135, which is
    // 240 − 105.
    for (int n = 1; n < 12 && st.dialogExtent != 200; ++n) {
        Game::loadTextPack(kGroup, bytes(formats::textPack({lines(n)})));
        Game::resetTextCache();
        Game::layoutMenuItems(0, kGroup, 0, 400, 240, -1, false, false, 480, 2);
    }
    ASSERT_EQ(st.dialogExtent, 200) << "some line count gives a 180-pixel page";
    EXPECT_EQ(p.s_promptY, 240 - 105);
}

TEST_F(PromptBoxesTest, OpeningSetsThePagingStateByPagedAndOpen) {
    Game::loadTextPack(kGroup, bytes(formats::textPack({"TEXT"})));
    const struct {
        bool paged, open;
        int32_t state, flags;
        bool pressed;
    } cases[] = {{true, false, 0, 10, false}, {true, true, 1, 14, false}, {false, false, 0, 0, true},
                 {false, true, 1, 4, true}};
    // Opening adds 4 to the flags and sets state 1, paging adds 10, and only an unpaged prompt
    // starts pressed; page, last-page flag and line step are reset whatever they held.
    for (const auto& c : cases) {
        p.s_promptPage = 3;
        p.s_promptLastPage = true;
        Game::openPromptAt(0, kGroup, 0, 10, 20, -1, c.paged, c.open);
        EXPECT_EQ(l.s_promptState, c.state) << c.paged << c.open;
        EXPECT_EQ(p.s_promptFlags, c.flags) << c.paged << c.open;
        EXPECT_EQ(p.s_promptPressed, c.pressed) << c.paged << c.open;
        EXPECT_EQ(p.s_promptPage, 0);
        EXPECT_FALSE(p.s_promptLastPage);
        EXPECT_EQ(p.s_promptLineStep, 2);
    }
}

TEST_F(PromptBoxesTest, APagedPromptThatFitsOnePageIsOnItsLastPageAtItsFirstPaint) {
    Game::loadTextPack(kGroup, bytes(formats::textPack({"SHORT", lines(3) + "%j" + lines(3)})));
    // Text 0 fits one page and is on its last page after the first paint; text 1 has two
    // three-line pages and is not. Flag value 8 is clear after the paint either way.
    for (int32_t text : {0, 1}) {
        Game::layoutMenuItems(0, kGroup, text, 400, 100, -1, true, true, 480, 1);
        Game::drawMenuFrame(screen->getGraphics());
        EXPECT_EQ(p.s_promptLastPage, text == 0) << "text " << text;
        EXPECT_EQ(p.s_promptFlags & 8, 0) << "the reveal restarts once";
    }
    // Not open: the box only, in states 0 and 2; nothing in others.
    for (int32_t state : {0, 2, 5}) {
        clear();
        Game::layoutMenuItems(0, kGroup, 0, 400, 100, -1, true, true, 480, 1);
        l.s_promptState = state;
        p.s_promptBoxHeight = 40;
        Game::drawMenuFrame(screen->getGraphics());
        // Any non-white width means the box was painted: states 0 and 2 paint it, state 5 does
        // not.
        EXPECT_EQ(inkBox(screen, 0xFFFF)[2] > 0, state != 5) << "state " << state;
    }
}

// A text shown whole (the game's end) once touched its box's left frame: it keeps 10 px from the
// sides as a paged text does, and stands off the top.
TEST_F(PromptBoxesTest, AWholeTextKeepsClearOfItsFrame) {
    Game::loadTextPack(kGroup, bytes(formats::textPack({"THE END"})));
    Game::layoutMenuItems(0, kGroup, 0, 400, 240, -1, false, false, 480, 3);
    l.s_promptState = 1;
    p.s_promptBoxHeight = st.dialogExtent;
    Game::drawMenuFrame(screen->getGraphics());
    const std::vector<uint16_t> px = pixelsOf(screen);
    // 0x001F is the font's blue 0x0000FF in RGB565; left and top end as the outermost such pixels.
    int left = 800, top = 480;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 800; ++x)
            if (px[std::size_t(y * 800 + x)] == 0x001F) left = std::min(left, x), top = std::min(top, y);
    ASSERT_LT(left, 800) << "the text is drawn";
    // The text starts at least 10 pixels right of the box's x and 4 below its y.
    EXPECT_GE(left, p.s_promptX + 10);
    EXPECT_GE(top, p.s_promptY + 4);
}

class TwoAnswerPromptTest : public PromptBoxesTest {
protected:
    void SetUp() override {
        PromptBoxesTest::SetUp();
        Game::loadTextPack(kGroup, bytes(formats::textPack({"QUESTION", "YES", "NO"})));
        // The command: opcode, then at + 6 and + 8 the two answers' text ids.
        l.s_scriptBytes = bytes({178, 0, 0, 0, 0, 0, 1, 0, 2, 0});
        // Opening with opcode 178 under the script cursor makes a two-answer prompt in state 3,
        // with answers from texts 1 and 2.
        Game::openMenuLayout(st.fonts, 0, 0, kGroup, 0, 0, 0, 0);
    }
    // Paints in the given state with the blink phase in the top byte of s_promptPacked and returns
    // how many chosen-box pixels appear.
    int paintChosen(int32_t state, int32_t blink) {
        clear();
        l.s_promptState = state;
        l.s_promptPacked = blink << 24;
        Game::paintPromptBox(screen->getGraphics());
        return pixels(kChosen565);
    }
};

TEST_F(TwoAnswerPromptTest, OpeningMeasuresBothAnswers) {
    EXPECT_EQ(l.s_promptState, 3);
    const int32_t one = Game::measureTextPageHeight(st.fonts, nullptr, kGroup, 1, 0, 782, 480, 0);
    EXPECT_GT(one, 0);
    // The prompt is as high as two one-answer pages plus the font's line spacing, each answer
    // measured at width 782.
    EXPECT_EQ(p.s_promptHeight, 2 * one + font->getLineSpacing());
}

TEST_F(TwoAnswerPromptTest, TheChosenBoxShowsInStateSixAndOnBlinkPhaseOneInStateSeven) {
    EXPECT_GT(paintChosen(6, 0), 0);
    EXPECT_GT(paintChosen(7, 1), 0);
    EXPECT_EQ(paintChosen(7, 0), 0);
    EXPECT_EQ(paintChosen(5, 1), 0);
}

TEST_F(TwoAnswerPromptTest, TheScriptCursorPicksTheBox) {
    l.s_promptState = 6;
    // In state 6, opcodes 178 and 171 paint the chosen box; 175 and 12 do not.
    for (int32_t opcode : {178, 171, 175, 12}) {
        clear();
        l.s_scriptBytes->elements()[0] = static_cast<int8_t>(opcode);
        Game::handleMenuCommand(screen->getGraphics());
        EXPECT_EQ(pixels(kChosen565) > 0, opcode != 175 && opcode != 12) << opcode;
    }
    // A level without event scripts: no command under the cursor, nothing painted or raised.
    l.s_scriptBytes = bytes({});
    clear();
    Game::handleMenuCommand(screen->getGraphics());
    EXPECT_EQ(pixels(kChosen565), 0);
    // An empty script must raise nothing, so the pending exception stays null.
    EXPECT_TRUE(isNull(app()->getPendingException()));
}

class HintSequenceTest : public PromptBoxesTest {
protected:
    void SetUp() override {
        PromptBoxesTest::SetUp();
        std::vector<std::string> texts;
        for (int i = 0; i < 60; ++i) texts.push_back("HINT");
        Game::loadTextPack(kGroup, bytes(formats::textPack(texts)));
        // Layout 10 with hint elements 46-50: kind, x, y, group, text, arrow.
        ObjectArray* elements = om()->newObjectArray(kClass_ShortArray, 51);
        // Element e holds kind 9, x 400 + e, y 100 + e, text e and arrow 1, so each hint's text id
        // names its element.
        for (int32_t e = 0; e < 51; ++e) {
            ShortArray* r = om()->newShortArray(6);
            const int16_t values[6] = {9, int16_t(400 + e), int16_t(100 + e), kGroup, int16_t(e), 1};
            std::copy(values, values + 6, r->elements());
            elements->elements()[e] = r;
        }
        // The layout table is made here only when GameTest has not made it.
        if (isNull(l.s_layouts)) l.s_layouts = om()->newObjectArray(kClass_ObjectArray, Game::kLayoutCount);
        l.s_layouts->elements()[10] = elements;
        l.s_menu = 10;
    }
};

TEST_F(HintSequenceTest, HintsRunElementsFortySixToFiftyThenThePanelReturnsToColumnZero) {
    Game::openOptionList();
    EXPECT_EQ(l.s_upgradeMode, 2);
    EXPECT_EQ(p.s_promptTextId, 46);
    // Element 46 sits at (446, 146); the first hint opens 300 to the left, at 146, and at y 151.
    EXPECT_EQ(p.s_promptX, 446 - 300) << "the first hint is shifted";
    EXPECT_EQ(p.s_promptY, 151);
    for (int32_t e = 47; e <= 50; ++e) {
        // Each later hint opens at its element's own x.
        Game::nextHint();
        EXPECT_EQ(p.s_promptTextId, e);
        EXPECT_EQ(p.s_promptX, 400 + e);
        EXPECT_EQ(l.s_upgradeMode, 2);
    }
    Game::nextHint();
    EXPECT_EQ(p.s_promptTextId, 50) << "no sixth hint";
    EXPECT_EQ(l.s_upgradeMode, 0) << "column 0";
}

TEST_F(HintSequenceTest, AResumeReopensTheRunningSequenceAtItsStep) {
    // The Game instance is used for its onResume.
    auto* game = static_cast<Game*>(NewInstanceFactory::newInstance(kClass_Game));
    Game::openOptionList();
    Game::nextHint();
    Game::nextHint();
    p.s_promptTextId = -1;
    // After two steps the panel step is 2; the text id is cleared so the reopening shows, and the
    // state is set to the menu with layout 10.
    state(Game::kStateMenu, 10);
    game->onResume();
    EXPECT_EQ(l.s_panelStep, 2);
    EXPECT_EQ(p.s_promptTextId, 48);
    EXPECT_EQ(p.s_promptX, 448) << "opened at its step, unshifted";
    // Not running: nothing reopens.
    l.s_upgradeMode = 0;
    p.s_promptTextId = -1;
    game->onResume();
    EXPECT_EQ(p.s_promptTextId, -1);
}

TEST_F(HintSequenceTest, WhileTheHintsRunTheUpgradeMenuReadsNoKeys) {
    Game::openOptionList();
    in.s_keysPressed = 0x4004;  // down
    const int32_t cursor = l.s_menuCursor;
    ASpriteInstance::statics.logicStepsThisFrame = 1;
    const int32_t height = p.s_promptBoxHeight;
    Game::updateMenuInput();
    EXPECT_EQ(l.s_menuCursor, cursor);
    EXPECT_EQ(p.s_promptBoxHeight, height + 20) << "the hint's box grows instead";
}

TEST_F(PromptBoxesTest, LoadingTipsDrawTipNOrARandomOne) {
    // Texts 0-19 the random tips, 20 letters wide; 22 + n tip n: n + 1 letters wide.
    std::vector<std::string> texts(40);
    // Tip n (text 22 + n) has n + 1 letters, so every level tip is narrower than the 20-letter
    // random tips and tips 0 to 13 widen in order.
    for (int n = 0; n < 20; ++n) texts[std::size_t(n)] = std::string(20, 'I');
    for (int n = 0; n < 14; ++n) texts[std::size_t(22 + n)] = std::string(std::size_t(n + 1), 'I');
    Game::loadTextPack(3, bytes(formats::textPack(texts)));
    clear();
    Game::randomEntry(screen->getGraphics());
    const int32_t randomWidth = inkBox(screen, 0xFFFF)[2];
    int32_t width = 0;
    // n runs from −1 to 14 so that both values outside 0..13 fall back to a random tip.
    for (int32_t n = -1; n <= 14; ++n) {
        clear();
        st.s_redraw = 0;
        // The seed is read before the call to check that the generator advances even when tip n is
        // drawn.
        const int32_t seed = GameMath::mathStatics.s_randomSeed;
        Game::selectEntry(screen->getGraphics(), n);
        const int32_t w = inkBox(screen, 0xFFFF)[2];
        if (n < 0 || n > 13) {
            EXPECT_EQ(w, randomWidth) << n;
        } else {
            EXPECT_GT(w, width) << n << ": the level's tip alone, no random one over it";
            EXPECT_LT(w, randomWidth) << n;
            width = w;
        }
        EXPECT_NE(GameMath::mathStatics.s_randomSeed, seed) << "the generator steps either way";
        EXPECT_EQ(st.s_redraw, 1);
    }
    // The random tip takes the seed's high 16 bits unsigned: a negative seed gives 0..19 too.
    for (int32_t seed : {-5, -1, 12345, INT32_MIN}) {
        GameMath::mathStatics.s_randomSeed = seed;
        // For seed −1 the next value is 1013904223 − 1664525 = 1012239698, whose high 16 bits are
        // 15445, giving tip 15445 % 20 = 5.
        const uint32_t next = uint32_t(seed) * 1664525u + 1013904223u;
        Game::randomEntry(screen->getGraphics());
        EXPECT_EQ(Game::textStatics.textCachedPack, 3);
        EXPECT_EQ(Game::textStatics.textCachedString, int32_t((next >> 16) % 20)) << seed;
    }
}

namespace bottom_panel {

// A sprite whose frame f is one filled rectangle (or nothing).
formats::SpriteData rectangles(int frames, const std::map<int, std::array<int, 5>>& rects) {
    // Module 0 is a 1 × 1 fill with alpha 0, drawn by frames without a rectangle; each listed
    // frame gets its own opaque module placed at (x, y).
    formats::SpriteData s;
    s.palettes = {{0}};
    s.modules.push_back({formats::ModuleKind::Filled, 1, 1, 0, 0, 0x00000000u, {}, {}});
    for (int f = 0; f < frames; ++f) {
        auto it = rects.find(f);
        if (it == rects.end()) {
            s.frames.push_back({{{0, 0, 0, 0}}, {}, {}});
            continue;
        }
        const auto [x, y, w, h, colour] = it->second;
        // Alpha is forced to 0xFF so the test colours, given as RGB, are opaque.
        s.modules.push_back({formats::ModuleKind::Filled, w, h, 0, 0, 0xFF000000u | uint32_t(colour), {}, {}});
        s.frames.push_back({{{int32_t(s.modules.size() - 1), int16_t(x), int16_t(y), 0}}, {}, {}});
    }
    return s;
}

// Distinct pure colours so the top strip, the text area and the portrait can be told apart on
// screen.
constexpr int kTop = 0xFF0000, kArea = 0x00FF00, kFace = 0x0000FF;

// The panel's parts (sprites 4, 17 and 3) and speaker 0: portrait 95 + 1, name text 0 of group 5.
class BottomPanelTest : public PromptBoxesTest {
protected:
    void SetUp() override {
        PromptBoxesTest::SetUp();
        // Sprite 4: frame 0 is a 200 × 12 top strip and frame 1 a 200 × 100 area; sprite 17 frame
        // 4 is a 19-row grey bar above its origin; sprite 3 frame 87 is a 2-row bar and frame 96
        // the 20-row portrait, both above their origins.
        st.s_sprites->elements()[4] =
            newSprite(rectangles(2, {{0, {0, 0, 200, 12, kTop}}, {1, {0, 0, 200, 100, kArea}}}));
        st.s_sprites->elements()[17] = newSprite(rectangles(5, {{4, {0, -19, 100, 19, 0x808080}}}));
        st.s_sprites->elements()[3] =
            newSprite(rectangles(97, {{87, {0, -2, 30, 2, 0x404040}}, {96, {0, -20, 20, 20, kFace}}}));
        Game::objects.s_speakers = om()->newObjectArray(kClass_IntArray, 1);
        IntArray* speaker = om()->newIntArray(2);
        // Speaker 0's first value, 1, selects portrait 95 + 1 = 96.
        speaker->elements()[0] = 1;
        Game::objects.s_speakers->elements()[0] = speaker;
        Game::loadTextPack(5, bytes(formats::textPack({"MIRA"})));
    }
    // Opens a one-line box for speaker 0 and paints it.
    void paintShortBox() {
        Game::loadTextPack(kGroup, bytes(formats::textPack({"SHORT"})));
        Game::openMenuSimple(0, kGroup, 0, true, true);
        p.s_promptFonts = st.fonts;
        p.s_promptSpeaker = 0;
        p.s_promptHeight = 100;
        Game::paintPromptBox(screen->getGraphics());
    }
    uint16_t at(int x, int y) const { return pixelsOf(screen)[std::size_t(y * 800 + x)]; }
};

TEST_F(BottomPanelTest, TheBottomPanelSitsOnTheSoftKeyStripWithThePortraitAbove) {
    paintShortBox();
    // Text line 461 - 100 - 19 = 342, panel top 342 - 12 = 330.
    const uint16_t top = gfx::argbToRgb565(0xFF000000u | kTop), area = gfx::argbToRgb565(0xFF000000u | kArea);
    const uint16_t face = gfx::argbToRgb565(0xFF000000u | kFace);
    EXPECT_EQ(at(150, 330), top);
    EXPECT_EQ(at(150, 341), top);
    EXPECT_EQ(at(150, 342), area);
    // A 20-row portrait ending at the panel top 330 covers rows 310 to 329, so 315 is inside it
    // and 309 one row above.
    EXPECT_EQ(at(5, 315), face) << "the portrait above the panel's top";
    EXPECT_NE(at(5, 309), face);
    EXPECT_TRUE(p.s_promptLastPage) << "one page: its last";
}

TEST_F(BottomPanelTest, ASpeakerRowWithoutItsValuesPaintsThePanelWithoutPortraitOrName) {
    // A level whose speaker table has empty rows (no speakers), or none for the speaker (a damaged
    // table, -1), while a box is open over play.
    for (int32_t columns : {0, 1, -1}) {
        // Sizes 0 and 1 give rows shorter than two values; −1 replaces the table with an empty
        // one, so speaker 0 has no row at all.
        if (columns >= 0) Game::objects.s_speakers->elements()[0] = om()->newIntArray(columns);
        else Game::objects.s_speakers = om()->newObjectArray(kClass_IntArray, 0);
        paintShortBox();
        EXPECT_TRUE(isNull(app()->getPendingException())) << columns;
        const uint16_t area = gfx::argbToRgb565(0xFF000000u | kArea), face = gfx::argbToRgb565(0xFF000000u | kFace);
        EXPECT_EQ(at(150, 342), area) << "the panel, " << columns;
        EXPECT_NE(at(5, 315), face) << "no portrait, " << columns;
    }
}

// A portrait past the interface sprite's frames (a damaged speaker table) is not painted; the rest
// of the box is.
TEST_F(BottomPanelTest, APortraitPastTheSpritesFramesIsNotPainted) {
    // A value of 40 selects frame 95 + 40 = 135, past sprite 3's 97 frames.
    static_cast<IntArray*>(Game::objects.s_speakers->elements()[0])->elements()[0] = 40;
    paintShortBox();
    EXPECT_TRUE(isNull(app()->getPendingException()));
    EXPECT_EQ(at(150, 342), gfx::argbToRgb565(0xFF000000u | kArea)) << "the panel";
    EXPECT_NE(at(5, 315), gfx::argbToRgb565(0xFF000000u | kFace)) << "no portrait";
}

TEST_F(BottomPanelTest, OtherTextsBetweenFramesLeaveTheSpeechRevealingLineByLine) {
    Game::loadTextPack(kGroup, bytes(formats::textPack({lines(3), "7"})));
    Game::openMenuSimple(0, kGroup, 0, true, true);
    p.s_promptFonts = st.fonts;
    p.s_promptSpeaker = 0;
    p.s_promptHeight = 100;
    // A line every two ticks (the line step): the page is whole within ten frames, although each
    // frame draws other strings too, a number before the panel and the name in it.
    int frame = 0;
    // The loop stops as soon as the prompt counts as pressed, taken here as the sign that the
    // whole page is shown.
    for (; frame < 10 && !p.s_promptPressed; ++frame) {
        ++st.stateTicks;
        // Another string from the same font and group is drawn each frame, before the box.
        Game::drawString(screen->getGraphics(), st.fonts, 0, kGroup, 1, 0, 0, 0, 100, 40, 0, 20);
        Game::paintPromptBox(screen->getGraphics());
    }
    EXPECT_TRUE(p.s_promptPressed) << "the page was shown whole";
    // Three lines at one per two ticks need several frames, so fewer than 4 would mean the page
    // was not revealed line by line.
    EXPECT_GE(frame, 4) << "line by line";
}

}  // namespace bottom_panel

}  // namespace
