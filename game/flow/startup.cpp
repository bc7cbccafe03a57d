// Start-up and loading states: the resources of start-up, the emblem, the start-up notice and the
// loading screen with its gauge.
#include <algorithm>

#include "framework/sprite/sprite.h"
#include "framework/sprite/sprite_instance.h"
#include "game/flow/flow_statics.h"
#include "game/flow/game.h"
#include "game/flow/state_statics.h"
#include "host/core/clock.h"
#include "host/core/log.h"
#include "platform/lcdui/graphics.h"
#include "platform/lcdui/image.h"
#include "runtime/core/arrays.h"
#include "runtime/core/data_faults.h"
#include "runtime/core/runtime_access.h"

namespace {

constexpr int32_t kTopLeft = 20;
constexpr int32_t kTapCommand = 18;
constexpr int32_t kTapAction = 16;
// The tap point's prompt: layout 16's element 4 with the labels' prompt to go on.
constexpr int32_t kTapLayout = 16, kTapTitle = 2, kTapPrompt = 4, kPromptGroup = 0;
// The start-up notice's box: 700 px wide, standing in the middle of the screen so that its
// centred lines are centred on the screen too.
constexpr int32_t kNoticeWidth = 700, kNoticeTop = 50;
constexpr int32_t kNoticeLeft = (Game::kScreenWidth - kNoticeWidth) / 2;

ASpriteInstance* emblem() {
    ObjectArray* instances = Game::stateStatics.hudInstances;
    if (isNull(instances) || instances->length == 0) return nullptr;
    auto* instance = static_cast<ASpriteInstance*>(instances->elements()[0]);
    return isNull(instance) ? nullptr : instance;
}

bool isTapPoint(Object* step) {
    auto* command = static_cast<IntArray*>(step);
    return !isNull(command) && command->length >= 2 && command->elements()[0] == kTapCommand &&
           command->elements()[1] == kTapAction;
}

// A list run within one frame; a wait for a key could never end here (the keys are read between
// frames), so it ends the run instead of hanging the game.
void runToCompletion() {
    for (;;) {
        const int32_t status = Game::loadStep();
        if ((status & Game::kLoadFinished) != 0) return;
        if ((status & Game::kLoadWaitKey) != 0) {
            mrc_log("Game::updateStartup: a start-up list waits for a key; it is left there");
            return;
        }
    }
}

}  // namespace

ASprite* Game::spriteIn(ObjectArray* sprites, int32_t slot) {
    if (isNull(sprites) || slot < 0 || slot >= sprites->length) return nullptr;
    auto* s = static_cast<ASprite*>(sprites->elements()[slot]);
    return isNull(s) ? nullptr : s;
}

void Game::initResources() {
    StateStatics& s = stateStatics;
    // 1.
    s.s_sprites = mrc::newObjectArray(mrc::kClass_ASprite, kSpriteSlots);
    s.fonts = mrc::newObjectArray(mrc::kClass_ASprite, kFontSlots);
    s.hudInstances = mrc::newObjectArray(mrc::kClass_ASpriteInstance, kInstanceSlots);
    // 2.
    // The full-screen states' picture and the scrolling map's ring are one buffer: a second one
    // would leave the ring unpainted and gameplay would scroll the last full-screen picture.
    createBackBuffer(kScreenWidth, kScreenHeight);
    s.s_bufferImage = tileStatics.bgImage;
    s.s_bufferGraphics = tileStatics.bgGraphics;
    if (!isNull(s.s_bufferGraphics)) {
        s.s_bufferGraphics->setColor(0xFFFFFF);
        s.s_bufferGraphics->fillRect(0, 0, kScreenWidth, kScreenHeight);
    }
    s.dirtyRects = mrc::newLongArray(kDirtyRectSlots);
    s.dirtyRect = mrc::newIntArray(4);
    s.dirtyCount = 0;
    // 3.
    initList40();
    initSlots3440();
    // 4. The saved progress: the store (created with its records at the first start), then the
    // progress bytes.
    initSaveData();
    loadRecordProgress();
    // 5.
    createOverlayBuffer();
    // 6. (popup records, level objects)
    createRecordTable();
    initHud();
    initPaintEffects();
    allocSpriteSlotTables();  // each level makes fresh ones as it is placed
    // 7.
    s.kindCounts = mrc::newByteArray(15);
    s.kindIndex = mrc::newShortArray(15);
    s.savedCounters = mrc::newByteArray(11);
    // 8.
    if (overlayStatics.altPaletteFlag) applyAltPaletteToEventActions();
    // 9. The platform flags keep their start value.
}

void Game::startSequence(ObjectArray* script, bool enterLoading, int32_t progressFrom, int32_t progressTo) {
    StateStatics& s = stateStatics;
    s.loadActive = 1;
    s.loadWaitTap = 0;
    flowStatics.s_loadPack = -1;
    flowStatics.s_loadPackEntry = -1;
    s.s_loadScript = script;
    s.s_loadIndex = 0;
    const int32_t length = isNull(script) ? 0 : script->length;
    int32_t steps = 1;
    if (length > 1) {
        int32_t tap = length;
        for (int32_t i = 0; i < length; ++i)
            if (isTapPoint(script->elements()[i])) {
                tap = i;
                break;
            }
        steps = tap - 1;
    }
    const int32_t range = progressTo - progressFrom;
    if (range == 100 || range == 0) {
        s.s_loadProgressBase = 0;
        s.s_loadProgressTotal = steps;
    } else {
        s.s_loadProgressTotal = steps * 100 / range;
        s.s_loadProgressBase = s.s_loadProgressTotal * progressFrom / 100;
    }
    if (enterLoading) setState(kStateLoading, 0);
}

void Game::startLoadingStep(int32_t list, bool enterLoading) {
    ObjectArray* lists = overlayStatics.eventActions;
    ObjectArray* script = nullptr;
    if (!isNull(lists) && list >= 0 && list < lists->length) script = static_cast<ObjectArray*>(lists->elements()[list]);
    startSequence(script, enterLoading, 0, 100);
}

void Game::updateStartup() {
    StateStatics& s = stateStatics;
    switch (overlayStatics.s_gameSubState) {
        case 1:
            initResources();
            startLoadingStep(0, false);
            setSubstate(2);
            break;
        case 2:
            runToCompletion();
            if (ASpriteInstance* logo = emblem()) {
                // The start-up waits for the emblem's animation to end: one without frames (its
                // sprite missing, empty or unreadable) would keep it waiting for ever.
                int32_t first = 0;
                if (isNull(logo->sprite) || logo->sprite->animFrames(0, first) == 0)
                    mrc::stopOnDataFault("Game::updateStartup", Game::spriteEntry(logo->sprite),
                                         "the emblem has no animation to show: the start-up cannot end");
                logo->setAnimLoop(0, 0);
            }
            break;
        case 3: {
            ASpriteInstance* logo = emblem();
            if (logo == nullptr || logo->isAnimEnded()) {
                if (Graphics* b = s.s_bufferGraphics; !isNull(b)) {
                    b->setColor(0xFFFFFF);
                    b->fillRect(0, 0, kScreenWidth, kScreenHeight);
                    if (logo != nullptr) logo->paint(b);
                }
                setSubstate(4);
            } else {
                logo->updateAnim();
            }
            break;
        }
        case 4:
            startLoadingStep(1, false);
            runToCompletion();
            if (Graphics* b = s.s_bufferGraphics; !isNull(b)) {
                b->setColor(0x000000);
                b->fillRect(0, 0, kScreenWidth, kScreenHeight);
                drawString(b, s.fonts, 0, 4, 0, 0, kNoticeLeft, kNoticeTop, kNoticeWidth, kScreenHeight, 0, kTop | kHCenter);
                if (ASprite* sprite = spriteIn(s.s_sprites, kStartupSprite)) {
                    ASprite::setGraphics(b);
                    sprite->paintFrame(kStartupSpriteFrame, 0, 0, 0);
                }
            }
            setSubstate(5);
            break;
        case 5: {
            s.startupNoticeTicks = host::tickCount64();
            startLoadingStep(2, false);
            runToCompletion();
            startLoadingStep(3, true);
            // The wait is spent in the loading state's frames, which present the notice with its
            // gauge; asleep in this frame the screen would keep the last picture presented. A
            // fixed-step clock moves only with presented frames: there the wait would only add
            // frames to the run, so it is left out.
            s.startupNoticeHeld = host::frameStep() == 0 ? 1 : 0;
            break;
        }
        default:
            break;
    }
}

void Game::updateLoading() {
    const int64_t start = host::tickCount64();
    StateStatics& s = stateStatics;
    if (s.startupNoticeHeld != 0) {
        if (start - s.startupNoticeTicks < kStartupNoticeMs) return;
        s.startupNoticeHeld = 0;
    }
    int32_t status;
    do {
        status = loadStep();
    } while ((status & (kLoadFinished | kLoadWaitKey | kLoadBreak)) == 0 &&
             host::tickCount64() - start < kLoadBudgetMs);
}

void Game::paintLoading(Graphics* g) {
    StateStatics& s = stateStatics;
    if (!isNull(s.s_bufferImage)) g->drawImage(s.s_bufferImage, 0, 0, kTopLeft);
    if (s.loadActive != 0) {
        paintBossGauge(g);
    } else if (s.loadWaitTap != 0) {
        if (isElementVisible(kTapLayout, kTapTitle)) paintGlow(g);
        // The blinking tap prompt, drawn as the story text's prompt in the same element.
        if (s.stateTicks % 4 < 2) drawButtonDefault(g, kTapLayout, kTapPrompt, kPromptGroup, kContinuePromptText);
    }
}

void Game::paintBackground(Graphics* g) {
    StateStatics& s = stateStatics;
    const int32_t sub = overlayStatics.s_gameSubState;
    if (sub != 3 && sub != 5) {
        g->setColor(0x000000);
        g->fillRect(0, 0, kScreenWidth, kScreenHeight);
        return;
    }
    if (!isNull(s.s_bufferImage)) g->drawImage(s.s_bufferImage, 0, 0, kTopLeft);
    if (sub != 3) return;
    s.s_backgroundPending = 0;
    repaintDirtyRects(g);
    if (ASpriteInstance* logo = emblem()) {
        logo->paint(g);
        markInstanceDirty(logo);
    }
}

void Game::paintBossGauge(Graphics* g) {
    StateStatics& s = stateStatics;
    const int32_t max = s.s_loadProgressTotal;
    const int32_t value = s.s_loadProgressBase + s.s_loadIndex;
    if (ASprite* sprite = spriteIn(s.s_sprites, kGaugeSprite); sprite != nullptr && sprite->moduleCount > 0) {
        // The housing along the bottom edge, filled from the left; a loading bar has no marks to
        // blink and its housing is the only backing it needs.
        IntArray* housing = getFrameRectSimple(sprite, kGaugeHousing);
        if (isNull(housing) || housing->length < 4) return;
        const int32_t h = housing->elements()[3] - housing->elements()[1];
        drawGauge(g, sprite, kGaugeHousing, kGaugeFill, kGaugeFill, 0, kScreenHeight - h, kScreenWidth, h, 0, 0, max,
                  value, 0, 0, 0);
        return;
    }
    g->setColor(0xFFFFFF);
    g->fillRect(0, 420, kScreenWidth, 5);
    g->setColor(0xFF0000);
    const int32_t filled = max > 0 ? (kScreenWidth - 2) * std::min(value, max) / max : 0;
    if (filled > 0) g->fillRect(1, 421, filled, 3);
}

void Game::markInstanceDirty(ASpriteInstance* instance) {
    if (isNull(instance)) return;
    IntArray* r = instance->getRect();
    if (isNull(r) || r->length < 4) return;
    const int32_t* e = r->elements();
    addDirtyRect(e[0], e[1], e[2] - e[0], e[3] - e[1]);
}
