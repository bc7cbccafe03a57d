// The full-screen states around a level: the death picture, the level end and its summary, the
// level's title card, the story text, the end of the game with the promotion offer, and the
// information page of the map locations; a summary count handed to its kind's first object. Most
// draw their picture once into the background buffer when entered and then blit it each frame with
// a small animated part.
#include <algorithm>

#include "framework/core/directions.h"
#include "framework/sound/sound_manager.h"
#include "framework/sprite/sprite.h"
#include "framework/sprite/sprite_instance.h"
#include "game/flow/flow_statics.h"
#include "game/flow/game.h"
#include "game/flow/layout_statics.h"
#include "game/flow/game_table_statics.h"
#include "game/flow/menu_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/save_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject.h"
#include "game/objects/cobject_statics.h"
#include "game/support/frame_state.h"
#include "game/support/hud_instances.h"
#include "game/support/object_checks.h"
#include "game/support/timer_slots.h"
#include "platform/lcdui/graphics.h"
#include "platform/lcdui/image.h"
#include "runtime/core/arrays.h"
#include "runtime/core/data_faults.h"

namespace {

// Bit masks tested against the pressed-keys word; kKeyConfirmOrSoft holds every bit of kKeyConfirm
// plus one more, so the information page also accepts that extra key.
constexpr int32_t kKeyConfirm = 0x820, kKeyConfirmOrSoft = 0x40820, kKeyBack = 0x80000;
// The anchor passed to drawImage; in lcdui, 20 is TOP (16) plus LEFT (4), so the image's top-left
// corner lands on the given point.
constexpr int32_t kTopLeft = 20;
constexpr int32_t kLabels = 0;      // text group of the screens' labels
constexpr int32_t kStoryTexts = 3;  // text group of the story
constexpr int32_t kStoryText = 21;
constexpr int32_t kLevelNameText = 29;  // + level: the level's title
// updateStoryText compares s_nextLevel with this value to pick the end of the game over the
// summary.
constexpr int32_t kGameOver = 99;       // s_nextLevel at the end of the game
constexpr int32_t kFinalLevel = 13;
// One length shared by the title card's fade and growth, the story text's fade-in, and the default
// death veil.
constexpr int32_t kFadeMs = 1000;
// How long the level-end state holds the dimmed picture before the summary is built.
constexpr int32_t kLevelEndMs = 500;

// Layouts.
// The sub-id the screens' sprite elements carry (the painter has no wildcard).
constexpr int32_t kSubId = 0;
constexpr int32_t kDeathLayout = 8, kSummaryLayout = 15, kIntroLayout = 16, kInfoLayout = 20;

// The summary's elements.
constexpr int32_t kNameLine = 8, kRowsBlock = 10, kPromptElement = 33, kKindRow = 20, kKindIconFrame = 29;
// The kinds' columns (elements 20-24): the completion line follows at 25, so a level with more kinds
// shows its first five.
constexpr int32_t kKindColumns = 5;
// Counts above this are shown as 99.
constexpr int32_t kCountShown = 99;
// The offer holds only while the player lacks at least one of these three flag bits.
constexpr int32_t kOfferAbilities = 0x80 | 0x100 | 0x200;
// The completion percentage the offer needs, compared with the value recordCompletion stores.
constexpr int32_t kOfferCompletion = 80;
// The saved-counter slot recordCompletion writes the completion percentage to.
constexpr int32_t kCompletionCounter = 5;
constexpr int32_t kSummarySound = 2;
constexpr int32_t kOfferMenu = 11;
// Alpha 0xC0 (192 of 255) on black RGB, laid over the summary before the offer menu opens.
constexpr int32_t kOfferShade = static_cast<int32_t>(0xC0000000u);

// The title card.
constexpr int32_t kIntroTitle = 2, kIntroTitleButton = 3, kIntroPrompt = 4;
constexpr int32_t kScaleEffect = 1;

// The information page.
constexpr int32_t kInfoColour = 0x57E0F5;
// At this location the page leaves out the "next" label.
constexpr int32_t kLastLocation = 13;
constexpr int32_t kTitleIndex = 6;  // location record: its title text, -1 none
constexpr int32_t kNextLocation = 3, kPreviousLocation = 4, kTargetLevel = 5;
// Used only to point the data-fault report at the location definitions.
constexpr int32_t kLocationSet = 20;  // the definition set of the location records

// Death veils.
constexpr int32_t kVeilHalf = 127;
// The default death veil starts at this alpha and rises to 255.
constexpr int32_t kVeilFrom = 128;
// HUD instance ids painted by death kinds 0 and 6 or 7.
constexpr int32_t kDeathInstance = 24, kSecondDeathInstance = 17;

using Graphics = Game::Graphics;

// Null when there is no player or its sprite instance is null, so callers test one pointer.
ASpriteInstance* playerInstance() {
    CObject* p = player();
    return p == nullptr || isNull(p->m_sprite) ? nullptr : p->m_sprite;
}

int32_t levelElapsed() { return CObject::getLevelTimerElapsed(); }

// 255 at the start of a fade, 0 once kFadeMs have passed.
int32_t fadeAlpha(int32_t elapsed) {
    // Elapsed time is clamped first: a negative time gives 255, and 250 ms gives 255 * 750 / 1000
    // = 191.
    const int32_t e = std::clamp(elapsed, 0, kFadeMs);
    return 255 * (kFadeMs - e) / kFadeMs;
}

// A black veil of the alpha over the whole screen.
void paintVeil(Graphics* g, int32_t alpha) {
    // The alpha goes into the top byte over black RGB: alpha 127 gives 0x7F000000.
    Game::fillOverlay(static_cast<int32_t>(uint32_t(alpha) << 24));
    Game::drawOverlayRect(g, 0, 0, Game::kScreenWidth, Game::kScreenHeight);
}

// 100 % at the start of the title card, 300 % once kFadeMs have passed.
int32_t titlePercent(int32_t elapsed) { return 100 + 200 * std::clamp(elapsed, 0, kFadeMs) / kFadeMs; }

void fillBufferBlack() { Game::fillScreen(0); }

// Read as unsigned, so a stored byte of -1 counts as 255.
int32_t kindCount(int32_t kind) { return JArray::getByte(Game::stateStatics.kindCounts, kind) & 0xFF; }

// The sprite a collectible kind is drawn with: that of the first object of the kind.
ASprite* kindSprite(int32_t kind) {
    // The index is read as an unsigned short; with no placed object or no sprite the summary row
    // is drawn without an icon.
    const int32_t index = JArray::getShort(Game::stateStatics.kindIndex, kind) & 0xFFFF;
    CObject* o = objectAtOrNull(Game::objects.s_type5Objects, index);
    if (!placed(o) || isNull(o->m_sprite->sprite)) return nullptr;
    return o->m_sprite->sprite;
}

void label(Graphics* g, int32_t layout, int32_t element, int32_t text) {
    Game::drawButtonDefault(g, layout, element, kLabels, text);
}

// Fills text arguments 0 and 1 before the label's text is formatted.
void labelWith(Graphics* g, int32_t layout, int32_t element, int32_t text, int32_t a, int32_t b) {
    Game::setTextArg(0, a);
    Game::setTextArg(1, b);
    label(g, layout, element, text);
}

// On for two ticks of every four: ticks 0 and 1 show, 2 and 3 hide.
bool blinkOn() { return Game::stateStatics.stateTicks % 4 < 2; }

// The summary: rows, counts and completion, into the background buffer.
void buildLevelSummary() {
    Graphics* g = Game::stateStatics.s_bufferGraphics;
    if (isNull(g)) return;
    // The moves below are made from the default places, so that a second summary does not add to them.
    Game::startListAnim(kSummaryLayout);
    // Without a name line, the rows block moves up by the line's full height and the prompt by
    // half of it: a height of 40 moves them by -40 and -20.
    const bool named = Game::lookupByte(10) >= 1;
    Game::setElementVisible(kSummaryLayout, kNameLine, named);
    if (!named) {
        const int32_t h = Game::getLayoutElementHeight(kSummaryLayout, kNameLine);
        Game::moveLayoutElement(kSummaryLayout, kRowsBlock, 0, -h);
        Game::moveLayoutElement(kSummaryLayout, kPromptElement, 0, -h / 2);
    }
    // The buffered pass; paintLevelSummary paints the unbuffered pass of the same layout each
    // frame.
    Game::paintLayout(g, kSummaryLayout, 0, 0, true, -1, kSubId);
    label(g, kSummaryLayout, 11, 91);
    label(g, kSummaryLayout, 12, 87);
    // Saved counter 1 gives the number of rows. The loop stops at five rows or when
    // findNextPresentKind returns a negative value, whichever comes first.
    const int32_t rows = JArray::getByte(Game::stateStatics.savedCounters, 1) & 0xFF;
    int32_t kind = Game::findNextPresentKind(0);
    for (int32_t row = 0; row < std::min(rows, kKindColumns) && kind >= 0; ++row) {
        const int32_t element = kKindRow + row;
        if (ASprite* sprite = kindSprite(kind)) {
            IntArray* r = Game::getFrameRectTemp(sprite, kKindIconFrame, 0, 0, 0);
            // The icon is centred on its element: the element's x plus half its width, minus the
            // midpoint of frame-rect entries 0 and 2. An element at 100 with width 40 and rect
            // entries -10 and 10 places the icon at 120.
            const int32_t centre = Game::getTableEntry1(kSummaryLayout, element) +
                                   Game::getTableEntry3(kSummaryLayout, element) / 2;
            const int32_t x = centre - (JArray::getInt(r, 0) + JArray::getInt(r, 2)) / 2;
            Game::paintFrameWithGraphics(sprite, g, kKindIconFrame, x, Game::getTableEntry2(kSummaryLayout, element), 0);
        }
        Game::setTextArg(0, std::min(kindCount(kind), kCountShown));
        label(g, kSummaryLayout, element, 88);
        kind = Game::findNextPresentKind(kind + 1);
    }
    // recordCompletion also stores the value in the saved counters and may update the best record.
    const int32_t completion = Game::recordCompletion();
    Game::setTextArg(0, completion);
    label(g, kSummaryLayout, 25, 90);
    labelWith(g, kSummaryLayout, 26, 89, Game::lookupByte(3), Game::lookupByte(4));
    labelWith(g, kSummaryLayout, 27, 59, Game::lookupByte(6), Game::lookupByte(7));
    labelWith(g, kSummaryLayout, 28, 59, Game::lookupByte(8), Game::lookupByte(9));
    // Element 31 is made visible only for this one paint into the buffer and is hidden again right
    // after.
    if (named) {
        Game::setElementVisible(kSummaryLayout, 31, true);
        Game::paintLayoutSprite(g, kSummaryLayout, 31, 0, 0, Game::isElementBuffered(kSummaryLayout, 31));
        label(g, kSummaryLayout, 32, 93);
        Game::setElementVisible(kSummaryLayout, 31, false);
    }
    Game::paintLayoutFrame(g, 2, 4);
    // Resets the buffer's clip to the whole screen, so later drawing into the buffer is not cut
    // off.
    g->setClip(0, 0, Game::kScreenWidth, Game::kScreenHeight);
}

// Location record n; null outside the table.
IntArray* location(int32_t n) {
    ObjectArray* records = Game::layouts.s_defExtraRecords;
    // Returns null for a missing table, an index out of range or a null record.
    if (isNull(records) || n < 0 || n >= records->length) return nullptr;
    auto* r = static_cast<IntArray*>(records->elements()[n]);
    return isNull(r) ? nullptr : r;
}

int32_t locationField(int32_t n, int32_t i) {
    IntArray* r = location(n);
    // -1 stands for a missing record or a field past the record's end; callers treat any negative
    // value as "none".
    return r == nullptr || i >= r->length ? -1 : r->elements()[i];
}

// The instance pointer is dropped before its layout is released.
void releaseInfoPage() {
    Game::tables.s_infoInstance = nullptr;
    Game::releaseLayout(kInfoLayout);
}

}  // namespace

// Registers one update and one paint handler for each state. The game end and the promotion offer
// share a painter that blits the buffer and draws the menu frame.
void Game::initLevelScreenStates() {
    stateUpdates[kStateDeath] = [](Game*) { updateDeath(objects.s_player); };
    statePaints[kStateDeath] = [](Game*, Graphics* g) { paintDeath(g); };
    stateUpdates[kStateLevelEnd] = [](Game*) { updateLevelEnd(); };
    statePaints[kStateLevelEnd] = [](Game*, Graphics* g) { paintDimmedBackground(g); };
    stateUpdates[kStateLevelIntro] = [](Game*) { updateLevelIntro(); };
    statePaints[kStateLevelIntro] = [](Game*, Graphics* g) { paintLevelIntro(g); };
    stateUpdates[kStateLevelSummary] = [](Game*) { updateLevelSummary(); };
    statePaints[kStateLevelSummary] = [](Game*, Graphics* g) { paintLevelSummary(g, true); };
    stateUpdates[kStateStoryText] = [](Game*) { updateStoryText(); };
    statePaints[kStateStoryText] = [](Game*, Graphics* g) { paintStoryText(g); };
    // Once updateProgressFade reports the fade done, the game end moves on to the promotion offer
    // or a reset.
    stateUpdates[kStateGameEnd] = [](Game*) {
        if (updateProgressFade()) finishGameEnd();
    };
    stateUpdates[kStateInfoPage] = [](Game*) { updateInfoPage(); };
    statePaints[kStateInfoPage] = [](Game*, Graphics* g) { paintInfoPage(g); };
    // When the fade is done, the offer resets the level and flags a pending restart.
    stateUpdates[kStatePromoOffer] = [](Game*) {
        if (!updateProgressFade()) return;
        resetLevel(true);
        stateStatics.restartPending = 1;
    };
    for (int32_t state : {kStateGameEnd, kStatePromoOffer})
        statePaints[state] = [](Game*, Graphics* g) {
            drawBufferImage(g);
            drawMenuFrame(g);
        };
}

// Every timed screen here measures its progress from this timer through levelElapsed.
void Game::startLevelTimer() { restartOrAllocTimer(objects.s_levelTimer); }

// ---- death ----

void Game::paintDeath(Graphics* g) {
    if (noGraphics(g)) return;
    // The buffered scene is skipped while the overlay state is the menu, so the death scene is
    // drawn over what is already there.
    if (overlayStatics.s_gameState != kStateMenu) drawBufferImage(g);
    paintDeathScene(g);
}

void Game::paintDeathScene(Graphics* g) {
    if (noGraphics(g)) return;
    ASpriteInstance* self = playerInstance();
    CObject* p = player();
    // A negative elapsed time is treated as 0.
    const int32_t elapsed = std::max(levelElapsed(), 0);
    // s_playerStateParam chooses how the death is drawn; any kind not listed gets only the rising
    // veil.
    switch (const int32_t kind = CObject::statics.s_playerStateParam) {
        case 0:
        case 1: {
            // The veil follows the death animation; one of no length is at its full strength at once.
            const int64_t duration = self == nullptr ? 0 : int64_t(self->getAnimDuration()) * 1000 / 16;
            // The veil follows the animation's progress: 1000 ms into a 2000 ms animation gives
            // 1000 * 127 / 2000 = 63.
            const int32_t alpha =
                duration <= 0 ? kVeilHalf : static_cast<int32_t>(std::min<int64_t>(elapsed, duration) * kVeilHalf / duration);
            paintVeil(g, alpha);
            // Kind 0 shows a HUD instance over the veil; kind 1 redraws the player above it.
            if (kind == 0) {
                if (ASpriteInstance* i = hudInstance(kDeathInstance)) i->paint(g);
            } else if (p != nullptr) {
                p->drawByKind(g, false);
            }
            break;
        }
        case 2:
            if (p != nullptr) p->drawByKind(g, false);
            break;
        case 4:
            if (self != nullptr) self->paint(g);
            break;
        case 5: {
            if (self == nullptr) break;
            const int32_t cx = g->getClipX(), cy = g->getClipY(), cw = g->getClipWidth(), ch = g->getClipHeight();
            // clipRect narrows the current clip to the band from the top of the screen down to the
            // y of death-layout element 5. The saved clip is restored right after.
            g->clipRect(0, 0, kScreenWidth, getTableEntry2(kDeathLayout, 5));
            self->paint(g);
            g->setClip(cx, cy, cw, ch);
            break;
        }
        case 6:
        case 7:
            if (ASpriteInstance* i = hudInstance(kSecondDeathInstance)) i->paint(g);
            if (self != nullptr) self->paint(g);
            break;
        default:
            // Rises from 128 to 255 over kFadeMs: 500 ms gives 128 + 500 * 127 / 1000 = 191.
            paintVeil(g, kVeilFrom + std::min(elapsed, kFadeMs) * (255 - kVeilFrom) / kFadeMs);
            break;
    }
}

// ---- level end and summary ----

void Game::enterLevelEnd() {
    // The background buffer is refreshed before the timer starts, so the level-end painter dims
    // the current scene.
    repaintBackgroundBuffer();
    startLevelTimer();
    setState(kStateLevelEnd, 0);
}

void Game::updateLevelEnd() {
    // The summary is built only after kLevelEndMs; clearSlot runs just before it.
    if (levelElapsed() < kLevelEndMs) return;
    CObject::clearSlot();
    enterLevelSummary();
}

int32_t Game::recordCompletion() {
    int32_t found = 0;
    // Sums the counts of every present kind. With 7 found and a total of 10, the completion is 70;
    // a total of 0 or less gives 0, and the result never exceeds 100.
    for (int32_t kind = findNextPresentKind(0); kind >= 0; kind = findNextPresentKind(kind + 1)) found += kindCount(kind);
    const int32_t total = lookupByte(2);
    const int32_t completion = total <= 0 ? 0 : std::min(found * 100 / total, 100);
    JArray::setByte(stateStatics.savedCounters, kCompletionCounter, completion);
    const int32_t level = stateStatics.s_currentLevel;
    ByteArray* best = flowStatics.s_bestCompletion;
    // The best value per level is written only when it improves; arrayAccessOk keeps an
    // out-of-range level from being indexed.
    if (mrc::arrayAccessOk(best, level) && completion > (best->elements()[level] & 0xFF)) {
        best->elements()[level] = static_cast<int8_t>(completion);
        writeBestCompletion();
    }
    return completion;
}

// The offer needs saving enabled, a completion of at least 80, and the player missing at least one
// of the three offer flags.
bool Game::summaryOfferHolds() {
    return saves.s_saveEnabled && lookupByte(kCompletionCounter) >= kOfferCompletion &&
           (objects.s_playerFlags & kOfferAbilities) != kOfferAbilities;
}

void Game::enterLevelSummary() {
    buildLevelSummary();
    setState(kStateLevelSummary, 0);
    // The progress is saved where play goes on: the level after this one, or the final one.
    const int32_t choice = saves.s_summaryChoice;
    // When choice 1 will show the offer, nothing is saved here.
    if (choice == 0 || choice == 2 || (choice == 1 && !summaryOfferHolds())) {
        int32_t& level = stateStatics.s_currentLevel;
        const int32_t current = level;
        // The current level is switched only for the length of syncSaveData, so the save records
        // the next or the final level, and is restored afterwards.
        level = choice == 2 ? kFinalLevel : saves.s_nextLevel;
        syncSaveData(true, false);
        level = current;
    }
    if (menuStatics.soundEffectsOn && !isNull(flowStatics.sound)) flowStatics.sound->playRequest(0, kSummarySound, 1, 100);
}

void Game::updateLevelSummary() {
    updateAnimList(kSummaryLayout);
    if ((inputStatics.s_keysPressed & kKeyConfirm) == 0) return;
    switch (saves.s_summaryChoice) {
        case 0:
            // Choices 0 and 2 clear the buffer to black before restarting; choice 1 restarts
            // without clearing it.
            fillBufferBlack();
            restartAtLevel(saves.s_nextLevel);
            break;
        case 1:
            if (!summaryOfferHolds()) {
                restartAtLevel(saves.s_nextLevel);
                break;
            }
            // Rebuilds the summary in the buffer and shades it, so the offer menu opens over a
            // dimmed summary.
            buildLevelSummary();
            fillOverlay(kOfferShade);
            drawOverlayRect(stateStatics.s_bufferGraphics, 0, 0, kScreenWidth, kScreenHeight);
            setMenu(kOfferMenu, 1, -1);
            break;
        case 2:
            fillBufferBlack();
            restartAtLevel(kFinalLevel);
            break;
        default: break;
    }
}

void Game::paintLevelSummary(Graphics* g, bool inBuffer) {
    if (noGraphics(g)) return;
    // With inBuffer true the buffer and glow are drawn once; with false they are drawn twice.
    for (int32_t i = inBuffer ? 1 : 2; i > 0; --i) {
        drawBufferImage(g);
        paintGlow(g);
    }
    // Paints only the layout's unbuffered elements each frame, over the blitted buffer.
    paintLayout(g, kSummaryLayout, 0, 0, false, -1, kSubId);
    // The best chain (saved counter 0) is the value the "Best chain" line shows.
    Game::setTextArg(0, Game::lookupByte(0));
    label(g, kSummaryLayout, 14, 92);
    // The continue prompt blinks with blinkOn.
    if (blinkOn()) label(g, kSummaryLayout, kPromptElement, kContinuePromptText);
}

// ---- the level's title card ----

void Game::updateLevelIntro() {
    const int32_t t = levelElapsed();
    // Sub-state 0 is the fade-in. When it ends, the state is popped and the background restored; a
    // visible title re-enters the intro in sub-state 1 with a fresh timer.
    if (overlayStatics.s_gameSubState == 0) {
        if (t < kFadeMs) return;
        CObject::clearSlot();
        popState();
        stateStatics.s_redraw = 0;
        restoreBackground();
        if (isElementVisible(kIntroLayout, kIntroTitle)) {
            setState(kStateLevelIntro, 1);
            startLevelTimer();
        }
        return;
    }
    // In sub-state 1 the game objects keep updating behind the growing title, and the state is
    // popped after kFadeMs.
    if (t >= kFadeMs) {
        CObject::clearSlot();
        popState();
    }
    updateAllObjectLists();
    updateTemplateObjects();
}

void Game::paintLevelIntro(Graphics* g) {
    if (noGraphics(g)) return;
    const int32_t level = stateStatics.s_currentLevel;
    if (overlayStatics.s_gameSubState == 0) {
        drawBufferImage(g);
        // The overlay fades from opaque to clear over kFadeMs, uncovering the buffer under it.
        drawOverlayImageAlpha(g, fadeAlpha(levelElapsed()), 0);
        if (isElementVisible(kIntroLayout, kIntroTitle))
            drawButtonDefault(g, kIntroLayout, kIntroTitleButton, kLabels, kLevelNameText + level);
        return;
    }
    paintGameplay(g);
    // The title grows from its size to three times it about its centre while it fades out:
    // the scale effect scales each module and masks its alpha.
    ShortArray* e = layoutElement(kIntroLayout, kIntroTitleButton);
    if (isNull(e) || e->length < 5) return;
    int16_t* f = e->elements();
    // The element's box fields 1 to 4 are saved, replaced by the scaled box for this one draw, and
    // put back afterwards, so the layout data stays unchanged.
    const int16_t x = f[1], y = f[2], w = f[3], h = f[4];
    const TitleCardBox box = titleCardBox(e);
    f[1] = static_cast<int16_t>(box.x);
    f[2] = static_cast<int16_t>(box.y);
    f[3] = static_cast<int16_t>(box.w);
    f[4] = static_cast<int16_t>(box.h);
    setFlags(kScaleEffect);
    setTableInt(0, 0, titlePercent(levelElapsed()));
    setTableInt(0, 1, fadeAlpha(levelElapsed()));
    drawButtonDefault(g, kIntroLayout, kIntroTitleButton, kLabels, kLevelNameText + level);
    // Puts back the scale of 100 % and the alpha of -1 that other draws expect.
    setTableInt(0, 0, 100);
    setTableInt(0, 1, -1);
    clearFlag(kScaleEffect);
    f[1] = x;
    f[2] = y;
    f[3] = w;
    f[4] = h;
}

Game::TitleCardBox Game::titleCardBox(ShortArray* element) {
    // An empty box is returned for a missing element or one shorter than five fields.
    if (isNull(element) || element->length < 5) return {};
    const int16_t* f = element->elements();
    const int32_t percent = titlePercent(levelElapsed());
    const int32_t w = f[3] * percent / 100, h = f[4] * percent / 100;
    // Keeps the centre fixed: a 100 x 20 box at (50, 10) at 200 % becomes 200 x 40 at (0, 0),
    // centred at (100, 20) as before.
    return {f[1] - (w - f[3]) / 2, f[2] - (h - f[4]) / 2, w, h};
}

// ---- story text and the end of the game ----

void Game::enterFullScreenText() {
    StateStatics& s = stateStatics;
    repaintBackgroundBuffer();
    // The current scene is copied into the overlay, which paintStoryText fades out over the text
    // during sub-state 0.
    if (!isNull(s.overlayGraphics) && !isNull(s.s_bufferImage))
        s.overlayGraphics->drawImage(s.s_bufferImage, 0, 0, kTopLeft);
    startLevelTimer();
    setState(kStateStoryText, 0);
    // The buffer is cleared to black and then given the story text, so the buffer holds only the
    // text.
    fillBufferBlack();
    if (!isNull(s.s_bufferGraphics))
        drawString(s.s_bufferGraphics, s.fonts, 0, kStoryTexts, kStoryText, 0, 50, 0, 700, 450, 0, 3);
}

void Game::updateStoryText() {
    // After kFadeMs the screen switches to sub-state 1, where it waits for a confirm key.
    if (overlayStatics.s_gameSubState == 0) {
        if (levelElapsed() < kFadeMs) return;
        CObject::clearSlot();
        setSubstate(1);
        return;
    }
    if ((inputStatics.s_keysPressed & kKeyConfirm) == 0) return;
    recordCompletion();
    // A level that is not the last goes to the summary. At the end of the game, a settings byte
    // already at 2 skips the game-end text and goes straight to finishGameEnd.
    if (saves.s_nextLevel != kGameOver) {
        enterLevelSummary();
        return;
    }
    if (JArray::getByte(flowStatics.s_settings, 0) == 2) finishGameEnd();
    else enterGameEnd();
    // Marks the game as finished and clears the saved-game flag before the settings record is
    // written.
    JArray::setByte(flowStatics.s_settings, 0, 2);
    tables.s_hasSavedGame = 0;
    writeSettingsRecord();
}

void Game::paintStoryText(Graphics* g) {
    if (noGraphics(g)) return;
    drawBufferImage(g);
    if (overlayStatics.s_gameSubState == 0) drawOverlayImageAlpha(g, fadeAlpha(levelElapsed()), 0);
    else if (blinkOn()) drawButtonDefault(g, kIntroLayout, kIntroPrompt, kLabels, kContinuePromptText);
}

void Game::enterGameEnd() {
    fillBufferBlack();
    // Lays out text 94 centred on the screen, over a black buffer.
    layoutMenuItems(0, kLabels, 94, kScreenWidth / 2, kScreenHeight / 2, -1, false, false, kScreenHeight, 3);
    setState(kStateGameEnd, 0);
}

void Game::finishGameEnd() {
    fillBufferBlack();
    // The offer is shown only when the count hook exists and reports more than zero; otherwise the
    // level is reset.
    if (promoHooks.countLoaded && promoHooks.countLoaded() > 0) {
        layoutMenuItems(0, kLabels, 100, kScreenWidth / 2, kScreenHeight / 2, -1, false, false, kScreenHeight, 3);
        setState(kStatePromoOffer, 0);
    } else {
        resetLevel(true);
    }
}

// ---- information page ----

void Game::updateInfoPage() {
    updateAnimList(kInfoLayout);
    if (ASpriteInstance* i = tables.s_infoInstance; !isNull(i)) i->updateAnim();
    const int32_t keys = inputStatics.s_keysPressed;
    const int32_t here = tables.s_mapLocation;
    const bool map = tables.s_infoMode == 1;
    // A confirm key leaves the page for the location's target level.
    if (keys & kKeyConfirmOrSoft) {
        const int32_t target = locationField(here, kTargetLevel);
        // On the map a location not reached yet leads nowhere; the saved game's must lead to its level.
        if (target < 0 && map) return;
        const LevelOutline outline = target < 0 ? LevelOutline{} : levelOutline(target);
        // Outside the map, a missing target, or a level the data knows of but does not hold, stops
        // with a data fault.
        if (target < 0 || (outline.known && !outline.held)) {
            mrc::stopOnDataFault("Game::updateInfoPage", definitionsEntry(kLocationSet),
                                 "location %d leads to level %d, which the data does not hold", here, target);
            return;
        }
        // A last paint into the buffer and the release of the page come before the level change,
        // so the page picture stays in the buffer while loading.
        paintInfoPage(stateStatics.s_bufferGraphics);
        releaseInfoPage();
        runEventActions(19);
        stateStatics.s_currentLevel = target;
        // From the map, the target's progress is cleared and saving is turned off before the game
        // state is saved; otherwise the resume index is reset.
        if (map) {
            saves.s_openLevelSelect = 0;
            clearLevelProgress(target);
            saves.s_saveEnabled = false;
            writeLevelProgress();
            saveGameState(true);
            enterLevelSetup(2);
        } else {
            saves.s_resumeIndex = 0;
            enterLevelSetup(3);
        }
        return;
    }
    if (keys & kKeyBack) {
        releaseInfoPage();
        fillBufferBlack();
        startLoadingStep(4, true);
        // Back goes to loading step 4 and, when the page was opened from the level select,
        // restores that menu's selection.
        if (tables.s_levelSelectBack) setNextMenuSelection(popMenuHistory());
        return;
    }
    // Left or right moves between locations only on the map; left picks the previous location,
    // anything else the next, and -1 stays put.
    if (!map || (keys & kDirHorizontal) == 0) return;
    const int32_t next = locationField(here, (keys & kDirLeft) ? kPreviousLocation : kNextLocation);
    if (next < 0) return;
    // Location n uses layout element n + 1. The old location's frame goes back to 0 before the new
    // one is selected and the buffer is repainted.
    setElementFrame(kInfoLayout, here + 1, 0);
    selectMapLocation(next);
    paintInfoPage(stateStatics.s_bufferGraphics);
}

void Game::paintInfoPage(Graphics* g) {
    if (noGraphics(g)) return;
    const int32_t here = tables.s_mapLocation;
    const bool map = tables.s_infoMode == 1;
    ASpriteInstance* picture = isNull(tables.s_infoInstance) ? nullptr : tables.s_infoInstance;
    // Painting into the background buffer draws the static page. Any other target blits that
    // buffer and, on the map, marks the current location with frame 2.
    if (g == stateStatics.s_bufferGraphics) {
        g->setColor(kInfoColour);
        g->fillRect(0, 0, kScreenWidth, kScreenHeight);
        paintLayout(g, kInfoLayout, 0, 0, true, -1, kSubId);
        paintLayoutFrame(g, 2, 4);
        paintLayoutFrame(g, 0, 8);
        g->setClip(0, 0, kScreenWidth, kScreenHeight);
        const int32_t title = locationField(here, kTitleIndex);
        if (title >= 0) label(g, kInfoLayout, 19, kLevelNameText + title);
        // Element 1 is moved to the current location's element.
        setLayoutElementX(kInfoLayout, 1, getTableEntry1(kInfoLayout, here + 1));
        setLayoutElementY(kInfoLayout, 1, getTableEntry2(kInfoLayout, here + 1));
        if (map && picture != nullptr && !isNull(picture->sprite))
            paintFrameWithGraphics(picture->sprite, g, 1, getTableEntry1(kInfoLayout, 0), getTableEntry2(kInfoLayout, 0), 0);
    } else {
        drawBufferImage(g);
        paintGlow(g);
        if (map) setElementFrame(kInfoLayout, here + 1, 2);
    }
    label(g, kInfoLayout, 21, 101);
    // The "next" label is shown only on the map and not at the last location.
    if (map && here != kLastLocation) label(g, kInfoLayout, 22, 102);
    paintLayout(g, kInfoLayout, 0, 0, false, -1, kSubId);
    if (picture != nullptr) picture->paint(g);
    if (blinkOn()) label(g, kInfoLayout, 20, 95);
}

int32_t Game::loadSummaryEntryValue(int32_t n) {
    // Entry n of the summary's found counts goes to the first object of kind n, the one the
    // summary's object table names (unsigned, as the summary reads both).
    constexpr int32_t kSummaryValueParam = 25;
    const auto& st = stateStatics;
    // Returns 0 without touching any object when n falls outside either table.
    if (n < 0 || n >= lengthOf(st.kindCounts) || n >= lengthOf(st.kindIndex)) return 0;
    const int32_t value = JArray::getByte(st.kindCounts, n) & 0xFF;
    const int32_t index = JArray::getShort(st.kindIndex, n) & 0xFFFF;
    ObjectArray* kinds = objects.s_type5Objects;
    // If the kind's index lies beyond the object list, the count is still returned but no
    // parameter is set.
    if (index < lengthOf(kinds))
        if (auto* o = static_cast<CObject*>(kinds->elements()[index]); !isNull(o)) o->setParam(kSummaryValueParam, value);
    return value;
}
