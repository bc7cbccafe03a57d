// The prompt box: opening it (the text measured, the box placed) and painting it in each prompt
// state; menu 10's hint sequence, shown in framed boxes; the loading tips.
#include <algorithm>
#include <cstdlib>

#include "framework/core/game_timers.h"
#include "framework/sprite/sprite.h"
#include "framework/sprite/sprite_instance.h"
#include "game/flow/game.h"
#include "game/flow/layout_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/prompt_statics.h"
#include "game/flow/state_statics.h"
#include "game/support/hud_instances.h"
#include "game/support/statics_access.h"
#include "platform/lcdui/graphics.h"
#include "runtime/core/arrays.h"

namespace {

// The text width that pages are measured at. It is 20 less than kBoxWidth, so a 600 px box drawn
// by paintPromptText with 10 px insets on each side (600 - 20) wraps its lines exactly as they
// were measured.
constexpr int32_t kTextWidth = 580;      // the framed box's text width when measuring
constexpr int32_t kBoxWidth = 600;
constexpr int32_t kTextInset = 10, kTextTopInset = 4;  // a whole text inside the framed box
constexpr int32_t kPanelTextWidth = 782;
// The page height used to measure an answer's text. Only page 0 is measured, so an answer is sized
// by its first page.
constexpr int32_t kAnswerBoxHeight = 480;
// The bottom panel's text area ends at this y. paintPromptBox builds the panel upward from here,
// using the text height and the edge height.
constexpr int32_t kPanelBottom = 461;
constexpr int32_t kSpeakerGroup = 5;
constexpr int32_t kTipGroup = 3;
// Random tips are ids 0..19 of the tip group. A level's own tip n (0..13) is id kFirstTip + n, so
// ids 22..35; for example, n = 3 gives id 25.
constexpr int32_t kRandomTips = 20, kFirstTip = 22, kTips = 14;
constexpr int32_t kBoxFill = 0xF7DC46, kBoxShadow = 0xF19A45;
constexpr int32_t kChosenFill = 0x1200FF;
constexpr int32_t kShade = 0x66000000;
constexpr int32_t kMeasureIcons = 16;
constexpr int32_t kPanelSprite = 0, kInterfaceSprite = 3, kPromptSprite = 4, kSoftKeySprite = 17;
constexpr int32_t kPortraitFrame = 95, kNameFrame = 87;
// These are indices passed to hudInstance: the page marker, the answer cursor and the answer box.
constexpr int32_t kMarkerInstance = 2, kCursorInstance = 4, kAnswerInstance = 7;
// The hints are elements kFirstHint..kFirstHint + kHints - 1 of layout 10, that is elements
// 46..50, one per step.
constexpr int32_t kUpgradeLayout = 10, kFirstHint = 46, kHints = 5;
// These are lcdui anchor bits: TOP (16) | LEFT (4) = 20, so every text placed with it has its
// top-left corner at the given x and y.
constexpr int32_t kTopLeft = 20;

// Prompt flags.
constexpr int32_t kPaged = 2, kNoBox = 4, kRestartOnce = 8, kJitter = 16;

// Bounds (min x, min y, max x, max y) of a frame painted at the origin.
int32_t frameExtent(ASprite* s, int32_t frame, int32_t axis) {
    // A missing sprite or a short rectangle gives 0, so a caller's offsets fall back to zero
    // rather than failing.
    if (s == nullptr) return 0;
    IntArray* r = Game::getFrameRectTemp(s, frame, 0, 0, 0);
    if (isNull(r) || r->length < 4) return 0;
    // The rectangle is laid out as min x, min y, max x, max y. Axis 0 gives max x - min x (the
    // width) and axis 1 gives max y - min y (the height).
    return r->elements()[axis + 2] - r->elements()[axis];
}
int32_t frameWidth(ASprite* s, int32_t frame) { return frameExtent(s, frame, 0); }
int32_t frameHeight(ASprite* s, int32_t frame) { return frameExtent(s, frame, 1); }

// This takes the width from the instance's current rectangle, laid out like the frame rectangle. A
// missing instance or a short rectangle counts as 0 wide.
int32_t instanceWidth(ASpriteInstance* i) {
    if (i == nullptr) return 0;
    IntArray* r = i->getRect();
    return isNull(r) || r->length < 4 ? 0 : r->elements()[2] - r->elements()[0];
}

// A frame the sprite has not (a damaged speaker's portrait) paints nothing.
void paintFrameAt(Game::Graphics* g, ASprite* s, int32_t frame, int32_t x, int32_t y) {
    if (s == nullptr || Game::noGraphics(g) || frame < 0 || frame >= lengthOf(s->frameModuleCount)) return;
    // paintFrame is given no Graphics of its own; it paints through the one set here, so this call
    // must come first.
    ASprite::setGraphics(g);
    s->paintFrame(frame, x, y, 0);
}

void paintInstance(Game::Graphics* g, ASpriteInstance* i) {
    if (i != nullptr && !Game::noGraphics(g)) i->paint(g);
}

// Byte i counts from the least significant end. For example, byteOf(0x01000000, 3) is 1 and
// byteOf(0x01000000, 0) is 0.
int32_t byteOf(int32_t packed, int32_t i) { return (packed >> (8 * i)) & 0xFF; }

// The answer ids of the two-answer command at pos.
int32_t answerId(int32_t pos, int32_t which) {
    // Each answer id is a little-endian short after the command's first six bytes: the first at
    // pos + 6 and the second at pos + 8.
    return Game::readShortLE(Game::layouts.s_scriptBytes, pos + 6 + 2 * which);
}

int32_t answerHeight(int32_t id) {
    const PromptStatics& p = Game::prompts;
    return Game::measureTextPageHeight(p.s_promptFonts, sprite(kMeasureIcons), p.s_promptTextGroup, id,
                                       p.s_promptFont, kPanelTextWidth, kAnswerBoxHeight, 0);
}

// The page drawn, its result folded into the prompt's paging state.
void takePageResult(int32_t result) {
    // kPageShown only ever sets the pressed flag here, so the page marker stays up until an open
    // call clears it. The last-page flag is overwritten on every draw.
    PromptStatics& p = Game::prompts;
    if (result & Game::kPageShown) p.s_promptPressed = true;
    p.s_promptLastPage = (result & Game::kLastPage) != 0;
}

// One page of the prompt's text with the prompt's own reveal: any other string drawn between two
// frames (the speaker's name just before, the HUD's numbers) resets the text engine's, which would
// hold the page at its first line for good.
void drawPromptPage(Game::Graphics* g, ObjectArray* fonts, int32_t group, int32_t text, int32_t font, int32_t x,
                    int32_t y, int32_t w, int32_t h, int32_t flags) {
    PromptStatics& p = Game::prompts;
    Game::TextStatics& t = Game::textStatics;
    // The prompt's own reveal position is swapped into the text engine just for this draw and
    // saved back afterward. Text drawn elsewhere between frames then cannot restart it.
    t.textRevealCursor = p.s_promptRevealCursor;
    t.textRevealTick = p.s_promptRevealTick;
    takePageResult(Game::drawStringPaged(g, fonts, sprite(kMeasureIcons), group, text, font, x, y, w, h, p.s_promptPage,
                                         kTopLeft, p.s_promptLineStep, flags));
    p.s_promptRevealCursor = t.textRevealCursor;
    p.s_promptRevealTick = t.textRevealTick;
}

// A missing layout element leaves the current prompt as it is. Otherwise fields 3 and 4 give the
// text group and id, 1 and 2 the position, and 5 the arrow. The hint opens paged, not open, with
// line height 110.
void openHint(int32_t step, int32_t shift) {
    ShortArray* e = Game::layoutElement(kUpgradeLayout, kFirstHint + step);
    if (e == nullptr) return;
    auto field = [e](int32_t i) { return static_cast<int32_t>(JArray::getShort(e, i)); };
    // shift moves the box left. openOptionList passes 300 for the first hint, half the 600 px box
    // width; flag 1 of layoutMenuItems applies the same shift.
    Game::layoutMenuItems(0, field(3), field(4), field(1) - shift, field(2), field(5), true, false, 110, 0);
}

}  // namespace

void Game::initPromptStatics() {
    // The timer id -1 means no timer is running. The jitter in paintPromptBox needs a running
    // timer.
    prompts = PromptStatics{};
    prompts.s_promptTimer = -1;
}

// ---- opening ----

int32_t Game::layoutMenuItems(int32_t font, int32_t group, int32_t text, int32_t x, int32_t y, int32_t arrow,
                              bool paged, bool open, int32_t lineHeight, int32_t flags) {
    PromptStatics& p = prompts;
    StateStatics& s = stateStatics;
    s.dialogArrow = arrow;
    p.s_promptX = x;
    // The box's top sits 5 px below the requested y.
    p.s_promptY = y + 5;
    ASprite* icons = sprite(kMeasureIcons);
    const int32_t pages = countTextPages(s.fonts, icons, group, text, font, kTextWidth, lineHeight);
    // The extent is the tallest page's height with its margin: the box is made that high.
    int32_t tallest = 0;
    // Every page is measured at the same width and line height, so one box height fits the tallest
    // page. For example, pages 60 px and 90 px high give an extent of 90 + 20 = 110; no pages give
    // 0.
    for (int32_t i = 0; i < pages; ++i)
        tallest = std::max(tallest, measureTextPageHeight(s.fonts, icons, group, text, font, kTextWidth, lineHeight, i));
    const int32_t extent = pages > 0 ? tallest + 20 : 0;
    s.dialogExtent = extent;
    if (flags & 1) p.s_promptX -= 300;
    // Flag 2 centres the box vertically on y. For example, y = 200 and extent 110 give 205 - 55 -
    // 10 = 140.
    if (flags & 2) p.s_promptY = p.s_promptY - extent / 2 - 10;

    p.s_promptFont = font;
    p.s_promptTextGroup = group;
    p.s_promptTextId = text;
    // This reads the line step left by the previous prompt, before the step is reset to 2 below.
    // After an earlier open it gives -22; from freshly initialised statics it gives -20.
    p.s_promptBoxHeight = -20 - p.s_promptLineStep;
    p.s_promptPage = 0;
    p.s_promptLastPage = false;
    p.s_promptDone = false;
    p.s_promptArmed = false;
    p.s_promptPressFrames = 0;
    p.s_promptLineStep = 2;
    p.s_promptPressed = false;
    p.s_promptRevealCursor = 0;
    p.s_promptRevealTick = 0;
    p.s_promptPaged = paged;
    // An open prompt is state 1 and is painted with text at its full height. Otherwise state 0 is
    // painted by drawMenuFrame as the frame alone.
    if (open) {
        layouts.s_promptState = 1;
        p.s_promptBoxHeight = extent;
    } else {
        layouts.s_promptState = 0;
    }
    // A paged prompt restarts its reveal once. An unpaged one counts as already whole, so its
    // marker shows at once.
    if (paged) {
        p.s_promptFlags = kPaged | kRestartOnce;
    } else {
        p.s_promptFlags = 0;
        p.s_promptPressed = true;
    }
    // In state 1 no box is drawn under the text, because paintPromptText skips drawDialogBox when
    // kNoBox is set.
    if (open) p.s_promptFlags |= kNoBox;
    if (ASpriteInstance* marker = hudInstance(kMarkerInstance)) marker->setAnimWithStep(38, 1, -1);
    // The result is the page count at the 580 px measuring width; it is 0 when the text has no
    // pages.
    return pages;
}

int32_t Game::openMenuSimple(int32_t font, int32_t group, int32_t text, bool paged, bool open) {
    // The box goes at the origin with no arrow (-1) and line height 110.
    return layoutMenuItems(font, group, text, 0, 0, -1, paged, open, 110, 0);
}

int32_t Game::openPromptAt(int32_t font, int32_t group, int32_t text, int32_t x, int32_t y, int32_t arrow, bool paged,
                           bool open) {
    return layoutMenuItems(font, group, text, x, y, arrow, paged, open, 110, 0);
}

// This only stores the text fields. Nothing is measured or painted until paintPromptBox reads
// them.
void Game::setPromptText(ObjectArray* fonts, int32_t font, int32_t palette, int32_t group, int32_t text,
                         int32_t textArg, int32_t speaker) {
    PromptStatics& p = prompts;
    p.s_promptFonts = fonts;
    p.s_promptFont = font;
    p.s_promptPalette = palette;
    p.s_promptTextGroup = group;
    p.s_promptTextId = text;
    p.s_promptTextArg = textArg;
    p.s_promptSpeaker = speaker;
}

void Game::openMenuLayout(ObjectArray* fonts, int32_t font, int32_t palette, int32_t group, int32_t text,
                          int32_t textArg, int32_t speaker, int32_t scriptPos) {
    PromptStatics& p = prompts;
    setPromptText(fonts, font, palette, group, text, textArg, speaker);
    p.s_promptScriptPos = scriptPos;
    // Clearing the packed word selects the first answer (byte 0 is zero) and turns the blink off
    // (byte 3 is not 1).
    layouts.s_promptPacked = 0;
    // State 3 shows the question with no answers yet. paintPromptBox adds the answers as the state
    // rises to 4 and then 5.
    layouts.s_promptState = 3;
    const int32_t first = answerHeight(answerId(scriptPos, 0));
    const int32_t second = answerHeight(answerId(scriptPos, 1));
    ASprite* f = spriteIn(fonts, font);
    // The text area is the two answers stacked, plus one line gap; the gap counts as 0 when the
    // font is missing.
    p.s_promptHeight = first + second + (f != nullptr ? f->getLineSpacing() : 0);
    if (ASpriteInstance* box = hudInstance(kAnswerInstance)) {
        box->setAnim(2);
        box->setPosition(200, 120);
    }
    if (ASpriteInstance* cursor = hudInstance(kCursorInstance)) cursor->setAnim(0);
}

// ---- painting ----

int32_t Game::promptEdgeHeight() {
    ASprite* edge = sprite(kSoftKeySprite);
    // The frame data can be negative, so its absolute value is taken. A missing soft-key sprite
    // gives an edge of 0.
    return edge == nullptr ? 0 : std::abs(edge->getFrameDataShort(4, 0));
}

void Game::paintPromptBox(Graphics* g) {
    if (noGraphics(g)) return;
    PromptStatics& p = prompts;
    const int32_t state = layouts.s_promptState;
    ASprite* panel = sprite(kPanelSprite);
    ASprite* face = sprite(kInterfaceSprite);
    ASprite* parts = sprite(kPromptSprite);
    const int32_t hA = frameHeight(parts, 0);
    const int32_t hS = promptEdgeHeight();
    const int32_t line = kPanelBottom - p.s_promptHeight - hS;
    const int32_t top = line - hA;
    int32_t jx = 0, jy = 0;
    // The jitter applies only while the frame alone is shown (state 0) with its timer running.
    // Each axis moves by 0 or 1 px, taken from separate bits of one random draw.
    if (state == 0 && (p.s_promptFlags & kJitter) != 0 && p.s_promptTimer != -1) {
        const int32_t r = random();
        jx = r & 1;
        jy = (r >> 1) & 1;
    }
    // The panel frame moves with the jitter; the two parts from the prompt sprite stay still.
    paintFrameAt(g, panel, 7, 0, top + jy);
    paintFrameAt(g, parts, 0, 0, top);
    paintFrameAt(g, parts, 1, 0, line);

    // The argument is set before any prompt string is drawn, so each string drawn below sees it.
    setTextArg(0, p.s_promptTextArg);
    // A speaker the table lacks, or a row without its portrait and name values (a level with no
    // speakers, a damaged table), shows none.
    auto* speaker = mrc::elementOrNull<IntArray>(objects.s_speakers, p.s_promptSpeaker);
    if (speaker != nullptr && speaker->length < 2) speaker = nullptr;
    ASprite* font = spriteIn(p.s_promptFonts, p.s_promptFont);
    if (font != nullptr && p.s_promptPalette < font->paletteCount) font->setPalette(p.s_promptPalette);
    const int32_t h7 = frameHeight(panel, 7), h0 = frameHeight(panel, 0);
    // From state 3 on, the name line shows the question itself. Before that it shows the speaker's
    // name id from row element 1 in group 5; without a speaker the id is -1 and nothing is drawn.
    const int32_t nameGroup = state >= 3 ? p.s_promptTextGroup : kSpeakerGroup;
    const int32_t nameId = state >= 3 ? p.s_promptTextId : speaker != nullptr ? JArray::getInt(speaker, 1) : -1;
    if (nameId >= 0)
        drawString(g, p.s_promptFonts, 0, nameGroup, nameId, p.s_promptFont, frameWidth(face, kNameFrame) + jx + 9,
                   top + jy - h7 / 2 - h0 + 6, 791, h7 - h0, 0, kTopLeft);
    // The name frame is painted after the name string.
    paintFrameAt(g, face, kNameFrame, 0, top + jy);
    // Row element 0 offsets the portrait from frame 95. A frame outside the sprite's range is
    // skipped by paintFrameAt.
    if (speaker != nullptr) paintFrameAt(g, face, kPortraitFrame + JArray::getInt(speaker, 0), 0, top + jy);

    ASpriteInstance* marker = hudInstance(kMarkerInstance);
    if (state == 1) {
        // The text is narrowed by the marker's width, leaving room for the marker at the end of
        // the line.
        const int32_t x = 9, y = line + 9, w = kPanelTextWidth - instanceWidth(marker);
        if (p.s_promptPaged) {
            // A whole page adds 2 to the paging flags. A finished prompt adds 1 for this one paint
            // only, because its done flag is cleared as it is used.
            int32_t flags = p.s_promptPressed ? 14 : 12;
            if (p.s_promptDone) {
                flags |= 1;
                p.s_promptDone = false;
            }
            drawPromptPage(g, p.s_promptFonts, p.s_promptTextGroup, p.s_promptTextId, p.s_promptFont, x, y, w,
                           p.s_promptHeight, flags);
        } else {
            drawString(g, p.s_promptFonts, 0, p.s_promptTextGroup, p.s_promptTextId, p.s_promptFont, x, y, w,
                       p.s_promptHeight, 0, kTopLeft);
        }
        if (p.s_promptPressed) paintInstance(g, marker);
    } else if (state >= 3) {
        // The answers one below the other under the question; the cursor moves to the chosen one.
        const int32_t ids[2] = {answerId(p.s_promptScriptPos, 0), answerId(p.s_promptScriptPos, 1)};
        const int32_t heights[2] = {answerHeight(ids[0]), answerHeight(ids[1])};
        ASpriteInstance* cursor = hudInstance(kCursorInstance);
        const int32_t margin = instanceWidth(cursor);
        const int32_t bx = 9 + margin, bw = kPanelTextWidth - 2 * margin;
        // The second answer starts right under the first, so their heights alone place them.
        const int32_t by[2] = {line + 9, line + 9 + heights[0]};
        // Any nonzero low byte of the packed word selects the second answer.
        const int32_t chosen = byteOf(layouts.s_promptPacked, 0) != 0 ? 1 : 0;
        if (cursor != nullptr) cursor->setY(by[chosen]);
        const bool blinkOn = byteOf(layouts.s_promptPacked, 3) == 1;
        // State 6 always fills the chosen answer. State 7 fills it only while byte 3 of the packed
        // word is 1, which makes it blink.
        if (state == 6 || (state == 7 && blinkOn)) {
            g->setColor(kChosenFill);
            g->fillRect(bx, by[chosen], bw, heights[chosen]);
        }
        for (int32_t k = 0; k < 2; ++k) {
            // Answer k appears from state 4 + k: none in state 3, the first in state 4, both from
            // state 5 on.
            if (state < 4 + k) continue;
            drawString(g, p.s_promptFonts, 0, p.s_promptTextGroup, ids[k], p.s_promptFont, bx, by[k], bw, heights[k],
                       0, kTopLeft);
            // The first answer is shaded only in states 4 and 5; the second is shaded in every
            // state from 5 on.
            const bool darkened = k == 0 ? state == 4 || state == 5 : state >= 5;
            if (darkened) {
                fillOverlay(kShade);
                drawOverlayRect(g, bx, by[k], bw, heights[k]);
                // The overlay fill goes back to kOverlayFill, so later overlays are not drawn with
                // the shade.
                fillOverlay(kOverlayFill);
            }
        }
        // The cursor shows once an answer can be chosen, from state 6 on.
        if (state >= 6) paintInstance(g, cursor);
    }
}

void Game::paintPromptText(Graphics* g, int32_t font, int32_t group, int32_t text, int32_t x, int32_t y, int32_t w,
                           int32_t h, int32_t fill, int32_t border, int32_t style, int32_t flags) {
    if (noGraphics(g)) return;
    PromptStatics& p = prompts;
    StateStatics& s = stateStatics;
    if ((flags & kNoBox) == 0) drawDialogBox(g, x, y, w, h, fill, border, kBoxShadow, style);
    if (flags & kPaged) {
        // A page already whole is drawn fully revealed rather than revealed step by step.
        int32_t pageFlags = p.s_promptPressed ? kRevealAll : 0;
        if (flags & kRestartOnce) {
            pageFlags |= kRevealRestart;
            // This clears the stored flags, not the argument. drawMenuFrame passes the stored
            // flags on each call, so only the first paint after an open restarts the reveal.
            p.s_promptFlags &= ~kRestartOnce;
        }
        // The 10 px insets make the drawn width w - 20; for the 600 px box that is 580, the width
        // the pages were measured at.
        drawPromptPage(g, s.fonts, group, text, font, x + 10, y, w - 20, h, pageFlags);
    } else {
        // Clear of the frame at the sides as a paged text is, and a little below its top (the box
        // is 20 px taller than its text; its full height still bounds the lines).
        drawString(g, s.fonts, 0, group, text, font, x + kTextInset, y + kTextTopInset, w - 2 * kTextInset, h, 0,
                   kTopLeft);
        // An unpaged text counts as on its last page when it fits in one page of the box.
        p.s_promptLastPage =
            countTextPages(s.fonts, sprite(kMeasureIcons), group, text, font, w - 2 * kTextInset, h) <= 1;
    }
}

void Game::drawMenuFrame(Graphics* g) {
    if (noGraphics(g)) return;
    PromptStatics& p = prompts;
    const int32_t x = p.s_promptX, y = p.s_promptY, h = p.s_promptBoxHeight;
    switch (layouts.s_promptState) {
        case 1: {
            ASprite* font = spriteIn(stateStatics.fonts, p.s_promptFont);
            if (font != nullptr) {
                // The line spacing is 7 only while the framed text is painted, and is put back to
                // 4 afterward.
                font->setLineSpacing(7);
                if (p.s_promptPalette < font->paletteCount) font->setPalette(p.s_promptPalette);
            }
            paintPromptText(g, p.s_promptFont, p.s_promptTextGroup, p.s_promptTextId, x, y, kBoxWidth, h, 0, kBoxFill,
                            1, p.s_promptFlags);
            if (font != nullptr) font->setLineSpacing(4);
            if (p.s_promptPressed) {
                if (ASpriteInstance* marker = hudInstance(kMarkerInstance)) {
                    // The marker sits at the box's right edge, 8 px below its bottom plus
                    // scaledLowByte of the font.
                    marker->setPosition(x + kBoxWidth, y + h + 2 * 4 + (font != nullptr ? scaledLowByte(font) : 0));
                    marker->paint(g);
                }
            }
            break;
        }
        case 0:
        // States 0 and 2 draw the same box as state 1 with no text: fill 0 and border kBoxFill.
        case 2: drawDialogBox(g, x, y, kBoxWidth, h, 0, kBoxFill, kBoxShadow, 1); break;
        default: break;
    }
}

void Game::handleMenuCommand(Graphics* g) {
    // A level without event scripts has no command under the cursor (its script bytes are empty),
    // and the title card's sub-state 1 paints the world as play's does.
    ByteArray* script = layouts.s_scriptBytes;
    const int32_t pos = layouts.s_scriptPos;
    // An empty script, or a position outside it, paints nothing.
    if (isNull(script) || pos < 0 || pos >= script->length) return;
    // The byte is masked to 0..255, so the command numbers below compare as unsigned values.
    const int32_t command = JArray::getByte(script, pos) & 0xFF;
    // Commands 171 and 178 paint the bottom panel; 175 paints the framed box; any other command
    // paints nothing here.
    if (command == 171 || command == 178) paintPromptBox(g);
    else if (command == 175) drawMenuFrame(g);
}

// ---- the upgrade panel's hints ----

void Game::openOptionList() {
    // Mode 2 marks the hint sequence as running, which reopenOptionList checks.
    layouts.s_upgradeMode = 2;
    layouts.s_panelStep = 0;
    ASprite* font = spriteIn(stateStatics.fonts, 0);
    if (font != nullptr && font->paletteCount > 0) font->setPalette(0);
    // The first hint is moved left by 300 px; later steps open at the element's own x.
    openHint(0, 300);
}

void Game::updateOptionList() {
    // Once all five hints are past (step 5 or more), the upgrade panel is shown instead of another
    // hint.
    if (layouts.s_panelStep < kHints) openHint(layouts.s_panelStep, 0);
    else showUpgradePanel(0);
}

void Game::nextHint() {
    ++layouts.s_panelStep;
    updateOptionList();
}

// This works only while hints are running and the step is not negative. For example, step 3 opens
// hint 0 first (which resets the step to 0), then the step is put back and hint 3 replaces it; for
// step 0, hint 0 opens again without the shift.
void Game::reopenOptionList() {
    LayoutStatics& l = layouts;
    if (l.s_upgradeMode != 2 || l.s_panelStep < 0) return;
    const int32_t step = l.s_panelStep;
    openOptionList();
    l.s_panelStep = step;
    updateOptionList();
}

void Game::paintOptionList(Graphics* g) { drawMenuFrame(g); }

void Game::paintOverlay(Graphics* g) {
    StateStatics& s = stateStatics;
    // Painting happens only when something requested it. randomEntry and selectEntry set the flag,
    // and it is cleared after each paint.
    if (!s.s_redraw) return;
    drawBufferImage(g);
    // The option list is drawn over the buffer image only in sub-state 0.
    if (overlayStatics.s_gameSubState == 0) paintOptionList(g);
    s.s_redraw = 0;
}

// ---- loading tips ----

void Game::randomEntry(Graphics* g) {
    StateStatics& s = stateStatics;
    ASprite* font = spriteIn(s.fonts, 0);
    if (font != nullptr) font->setPalette(0);
    // random() gives the seed's high 16 bits unsigned: the tip is 0..19 whatever the seed's sign.
    drawString(g, s.fonts, 0, kTipGroup, random() % kRandomTips, 0, 0, 50, 700, 480, 0, 3);
    s.s_redraw = 1;
}

void Game::selectEntry(Graphics* g, int32_t n) {
    // Any n outside 0..13 falls back to a random tip.
    if (n < 0 || n >= kTips) {
        randomEntry(g);
        return;
    }
    // The level's own tip alone: a random tip drawn over it at the same place made both unreadable.
    // The random draw still happens, so that the generator steps as before.
    StateStatics& s = stateStatics;
    ASprite* font = spriteIn(s.fonts, 0);
    if (font != nullptr) font->setPalette(0);
    drawString(g, s.fonts, 0, kTipGroup, kFirstTip + n, 0, 0, 50, 700, 480, 0, 3);
    // The result is discarded; only the generator's step is kept.
    random();
    s.s_redraw = 1;
}
