/*
 * Game's start-up, key events and pause and resume steps, and its wiring into the framework's
 * hooks. init runs QXLib's set-up, records this canvas as the flow's instance, then reads the
 * application properties into the flow and overlay statics before it creates the sound object. The
 * key handlers share inputStatics with the frame code. registerGameClasses points the framework's
 * sprite, loader, tick and init hooks at Game's statics.
 */
#include "game/flow/game.h"

#include "framework/core/game_hooks.h"
#include "framework/core/game_timers.h"
#include "framework/sound/sound_manager.h"
#include "framework/sprite/sprite.h"
#include "game/flow/flow_statics.h"
#include "game/flow/state_statics.h"
#include "game/support/object_checks.h"
#include "platform/midlet/midlet.h"
#include "runtime/core/arrays.h"
#include "runtime/core/runtime_access.h"
#include "runtime/lang/string.h"

Game::PromoHooks Game::promoHooks;

void Game::readPropertyDigits(String* text, IntArray* digits) {
    if (isNull(text) || isNull(digits)) {
        reportNullPointer();
        return;
    }
    // Only even indexes are read, so "1.2.3" yields 1, 2, 3. Digits beyond the array's length are
    // dropped, and a short text leaves the later elements unchanged.
    for (int32_t i = 0; i < text->count(); i += 2)
        if (i / 2 < digits->length) digits->elements()[i / 2] = text->charAtUnchecked(i) - '0';
}

void Game::init(javax_microedition_midlet_MIDlet* midlet, javax_microedition_lcdui_Display* display) {
    QXLib::init(midlet, display);
    // This is set before the null check, so the canvas is recorded even when midlet is null.
    flowStatics.instance = this;
    if (isNull(midlet)) {
        reportNullPointer();
        return;
    }
    readPropertyDigits(midlet->getAppProperty(mrc::newString(kDigitsPropertyKey)), flowStatics.propertyDigits);
    // The flag is reset on each init, so a missing property means the normal palette.
    overlayStatics.altPaletteFlag = false;
    String* palette = midlet->getAppProperty(mrc::newString(kAltPalettePropertyKey));
    if (!isNull(palette)) {
        String* trimmed = palette->trim();
        // Whitespace around the value is ignored before it is compared with kAltPaletteOn.
        overlayStatics.altPaletteFlag = !isNull(trimmed) && trimmed->equalsCString(kAltPaletteOn);
    }
    if (promoHooks.showMessage != nullptr) promoHooks.showMessage(midlet, this, kScreenWidth, kScreenHeight, nullptr);
    WM_JSound* sound = mrc::newObject<WM_JSound>();
    if (sound != nullptr) sound->init();
    flowStatics.sound = sound;
}

void Game::keyPressed(int32_t code) {
    GameInput::Statics& g = inputStatics;
    if (g.keyLockFrames > 0) return;
    QXLib::keyPressed(this, code);
    g.s_lastKeyCode = code;
    g.currentKeyCode = code;
    // Set on press and cleared on release, so the bit tracks the right soft key being held.
    if (code == kRightSoftKey) g.stickyKeys |= kRightSoftKeyBit;
}

void Game::keyReleased(int32_t code) {
    GameInput::Statics& g = inputStatics;
    if (code == kNoKeyCode || g.keyLockFrames > 0) return;
    QXLib::keyReleased(code);
    if (g.keyQueueEnabled != 0) pushKeyQueue(keyCodeToMask(code));
    if (code == kRightSoftKey) g.stickyKeys &= ~kRightSoftKeyBit;
    g.currentKeyCode = kNoKeyCode;
}

void Game::hideNotify() {
    pauseAllSounds(flowStatics.sound);
    flowStatics.pendingResume = 1;
    pauseAllTimers();
    if (gameState() == kStatePromotion && promoHooks.park != nullptr) promoHooks.park();
    pause();
}

void Game::showNotify() {
    // The screen is unparked only if the state is still promotion when shown.
    if (gameState() == kStatePromotion && promoHooks.unpark != nullptr) promoHooks.unpark();
    resume();
}

namespace mrc {

void registerGameClasses() {
    NewInstanceFactory::add<Game>();
    Game::initStateTables();
    // The framework's sprite services, over the game's sprite table.
    gameHooks().getSprite = [](int32_t n) -> ASprite* {
        ObjectArray* sprites = Game::stateStatics.s_sprites;
        // A missing table or an index out of range gives null.
        if (isNull(sprites) || n < 0 || n >= sprites->length) return nullptr;
        return static_cast<ASprite*>(sprites->elements()[n]);
    };
    gameHooks().loadSprite = [](ASprite* sprite, int32_t pack, int32_t entry, int32_t palette, int32_t flags,
                                bool openPack) { return Game::loadSprite(sprite, pack, entry, palette, flags, openPack); };
    gameHooks().stateTicks = [] { return Game::stateStatics.stateTicks; };
    gameHooks().initGame = [](QXLib* canvas, javax_microedition_midlet_MIDlet* midlet,
                              javax_microedition_lcdui_Display* display) {
        static_cast<Game*>(canvas)->init(midlet, display);
    };
}

}  // namespace mrc
