// The title screen, entry into level set-up and the promotion state's entry, and the layout
// instance lists' per-frame step.
#include "framework/sound/sound_manager.h"
#include "framework/sprite/sprite.h"
#include "framework/sprite/sprite_instance.h"
#include "game/flow/flow_statics.h"
#include "game/flow/game.h"
#include "game/flow/layout_statics.h"
#include "game/flow/save_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/level_setup_statics.h"
#include "host/core/clock.h"
#include "host/core/log.h"
#include "platform/lcdui/graphics.h"
#include "platform/lcdui/image.h"
#include "runtime/core/arrays.h"
#include "runtime/lang/string.h"

namespace {
constexpr int32_t kTitleSprite = 15;
constexpr int32_t kTitleLayout = 9;
constexpr int32_t kTopLeft = 20;
// Level set-up reasons: a continued game, a level chosen on the map, a set-up that keeps the
// loaded level parts.
constexpr int32_t kContinue = 1, kFromMap = 2, kReusingParts = 4;

// The promotion screen's loading text: the bytes between end offsets 106 and 107 of text pack 0
// (the menus' labels); none while that pack is not loaded or holds fewer strings.
String* promoLoadingText() {
    const GameText::TextStatics& t = Game::textStatics;
    auto* offsets = mrc::elementOrNull<ShortArray>(t.textPackOffsets, 0);
    auto* data = mrc::elementOrNull<ByteArray>(t.textPackData, 0);
    if (!offsets || !data || offsets->length <= 107) return nullptr;
    const int32_t from = offsets->elements()[106] & 0xFFFF, to = offsets->elements()[107] & 0xFFFF;
    if (from > to || to > data->length) return nullptr;
    String* text = mrc::newObject<String>();
    if (text) text->initFromBytes(data, from, to - from);
    return text;
}

void fillBufferBlack() {
    Game::Graphics* g = Game::stateStatics.s_bufferGraphics;
    if (isNull(g)) return;
    g->setColor(0);
    g->fillRect(0, 0, Game::kScreenWidth, Game::kScreenHeight);
}
}  // namespace

void Game::updateTitle() {
    runStartCue();
    if (overlayStatics.s_gameSubState == 0) {
        fillBufferBlack();
        swapAltSpritePalettes();
        setMenu(5, 1, -1);
        return;
    }
    if (inputStatics.s_keysPressed == 0) return;
    fillBufferBlack();
    setMenu(0, 1, -1);
    auto* title = static_cast<ASprite*>(JArray::getRef(stateStatics.s_sprites, kTitleSprite));
    if (!isNull(title)) {
        title->unload();
        JArray::setRef(stateStatics.s_sprites, kTitleSprite, nullptr);
    }
}

void Game::paintTitle(Graphics* g) {
    if (overlayStatics.s_gameSubState != 1 || isNull(g)) return;
    if (!isNull(stateStatics.s_bufferImage)) g->drawImage(stateStatics.s_bufferImage, 0, 0, kTopLeft);
    if (stateStatics.stateTicks % 4 < 2) drawButtonDefault(g, kTitleLayout, 1, 0, 1);
}

void Game::enterLevelSetup(int32_t reason) {
    if (host::traceStates()) mrc_log("level set-up, reason %d", reason);
    setState(kStateLevelSetup, 0);
    clearPopups(false);
    stateStatics.stateTicks = 0;
    levelSetup.s_levelSetupKind = reason;
    if (reason == kFromMap) {
        // The map's choice saved the game state and the progress already; the settings follow.
        // (Resetting the save data here, as a new game does, would lose the progress just saved.)
        levelSetup.s_levelStartFlag = 0;
        levelSetup.s_levelSetupKind = 0;
        writeSettingsRecord();
    } else if (reason != kReusingParts) {
        levelSetup.s_levelStartFlag = 1;
        if (reason == kContinue) {
            initSaveData();
            if (saves.s_openLevelSelect == 1) openLevelSelect(0, false);
        }
    }
    if (!isNull(flowStatics.sound)) flowStatics.sound->forEachSound();
}

// The promotion screen's links leave the game: its sounds stop first. The resume on a saved page
// is kept as written, behind the pending flag it clears just before, so the screen always enters
// plainly on its first page.
void Game::enterState() {
    stopAllSounds();
    stateStatics.s_promoPending = 0;
    setState(19, 0);
    if (promoHooks.enter) promoHooks.enter(promoLoadingText(), 0);
    // Its first entry writes the first save record, so a store that has none yet gets it before
    // the player leaves for the promotion's links.
    if (stateStatics.s_promoShown == 0) {
        stateStatics.s_promoShown = 1;
        writeSettingsRecord();
    }
}

void Game::updateAnimList(int32_t n) {
    // Sprite elements play their animations; value elements slide towards their place, their
    // slide position counting down by the frame's milliseconds to 0.
    constexpr int32_t kKindValue = 1, kSlidePosition = 15;
    auto* list = static_cast<ObjectArray*>(JArray::getRef(layouts.s_layoutInstances, n));
    for (int32_t i = 0; !isNull(list) && i < list->length; ++i) {
        auto* instance = static_cast<ASpriteInstance*>(JArray::getRef(list, i));
        if (!isNull(instance)) instance->updateAnim();
    }
    auto* records = static_cast<ObjectArray*>(JArray::getRef(layouts.s_layouts, n));
    const int64_t elapsed = stateStatics.s_frameTime;
    for (int32_t i = 0; !isNull(records) && i < records->length; ++i) {
        auto* e = static_cast<ShortArray*>(JArray::getRef(records, i));
        if (isNull(e) || e->length <= kSlidePosition || JArray::getShort(e, 0) != kKindValue) continue;
        const int64_t left = JArray::getShort(e, kSlidePosition) - elapsed;
        JArray::setShort(e, kSlidePosition, static_cast<int16_t>(left > 0 ? left : 0));
    }
}

void Game::moveLayoutElement(int32_t layout, int32_t element, int32_t dx, int32_t dy) {
    ShortArray* e = layoutElement(layout, element);
    if (isNull(e)) return;
    JArray::setShort(e, 1, JArray::getShort(e, 1) + dx);
    JArray::setShort(e, 2, JArray::getShort(e, 2) + dy);
}
