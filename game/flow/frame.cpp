// The frame step and the state machine of the game canvas.
#include <atomic>
#include <iterator>

#include "framework/core/game_hooks.h"
#include "framework/core/ketra_krvd.h"
#include "framework/sprite/sprite_instance.h"
#include "game/flow/flow_statics.h"
#include "game/flow/game.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/state_statics.h"
#include "host/core/clock.h"
#include "host/core/log.h"
#include "platform/lcdui/graphics.h"
#include "platform/lcdui/image.h"
#include "runtime/core/arrays.h"

// Per-state update and paint handlers indexed by state number. A null entry makes that step do
// nothing for the state.
Game::StateUpdate Game::stateUpdates[Game::kStateSlots];
Game::StatePaint Game::statePaints[Game::kStateSlots];

namespace {

// TOP | LEFT anchor.
constexpr int32_t kTopLeft = 20;
constexpr int32_t kGameplay = Game::kStateGameplay;

}  // namespace

void Game::initStateTables() {
    // Every slot is cleared before any is filled. initMenuStates and initLevelScreenStates run
    // after this loop, so their entries are not erased by it.
    for (int32_t i = 0; i < kStateSlots; ++i) {
        stateUpdates[i] = nullptr;
        statePaints[i] = nullptr;
    }
    stateUpdates[kStateBoot] = [](Game*) {
        // The data streams are opened before enterStartup moves the state on.
        openDataStreams();
        enterStartup();
    };
    statePaints[kStateBoot] = [](Game*, Graphics* g) { paintBoot(g); };
    stateUpdates[kStateStartup] = [](Game* game) { game->updateStartup(); };
    statePaints[kStateStartup] = [](Game*, Graphics* g) { paintBackground(g); };
    stateUpdates[kStateLoading] = [](Game* game) { game->updateLoading(); };
    statePaints[kStateLoading] = [](Game*, Graphics* g) { paintLoading(g); };
    // Level set-up and its loading plan keep the picture of the screen that entered them.
    stateUpdates[kStateLevelSetup] = [](Game*) { updateLevelLoad(); };
    stateUpdates[kStateLevelPlan] = [](Game*) { buildLevelLoadList(); };
    // Both level-loading states paint only the buffer image.
    for (int32_t state : {kStateLevelSetup, kStateLevelPlan})
        statePaints[state] = [](Game*, Graphics* g) { drawBufferImage(g); };
    stateUpdates[kStateGameplay] = [](Game*) { updateGameplay(0); };
    statePaints[kStateGameplay] = [](Game*, Graphics* g) { paintGameplay(g); };
    stateUpdates[kStateNotice] = [](Game*) { updateNotice(); };
    statePaints[kStateNotice] = [](Game*, Graphics* g) { paintOverlay(g); };
    stateUpdates[kStateQuit] = [](Game*) { quitGame(); };
    // The title, the menus and their pages, the full-screen level states and the promotion
    // screen enter their own entries. States 8 and 9 do not exist; 99 paints nothing.
    initMenuStates();
    initLevelScreenStates();
}

void Game::runFrame() {
    StateStatics& s = stateStatics;
    // 1. Frame time from the 64-bit tick count; a clock that went back counts as 0.
    const int64_t now = host::tickCount64();
    // The frame time is clamped to 0..kMaxFrameMs, so a long pause advances the logic by at most
    // kMaxFrameMs.
    int64_t frame = now - s.lastFrameTicks;
    if (frame < 0) frame = 0;
    if (frame > kMaxFrameMs) frame = kMaxFrameMs;
    s.s_frameTime = frame;
    s.frameStartTicks = now;
    s.lastFrameTicks = now;
    timerStatics.gameTime = now;
    ++s.frameNumber;
    // 2. Logic steps.
    ASpriteInstance::advanceFrameClock(static_cast<int32_t>(frame));
    // 3. The frame's Graphics.
    Graphics* g = canvasStatics.currentGraphics;
    // The frame's Graphics is stored for the state paints and for sprite drawing alike, so both
    // draw on the same target.
    s.graphics = g;
    ASprite::statics.currentGraphics = g;
    // 4-8.
    handlePointer();
    s.s_redraw = 1;
    computeKeyMasks(this);
    updateState();
    paintState();
}

void Game::updateState() {
    // The resume flag is set on the UI thread and handled here, at the start of the frame's update
    // and before the state's own handler runs.
    if (flowStatics.pendingResume.load() != 0) onResume();
    // Every state's frame, gameplay and screens alike, keeps the display lit.
    refreshBacklight();
    const int32_t state = overlayStatics.s_gameState;
    if (state >= 0 && state < kStateSlots && stateUpdates[state] != nullptr) stateUpdates[state](this);
    // The tick count grows by the logic steps of each frame. setState puts it back to 0 on
    // entering any state but gameplay.
    stateStatics.stateTicks += ASpriteInstance::statics.logicStepsThisFrame;
}

void Game::paintState() {
    StateStatics& s = stateStatics;
    // While an overlay is active the state paints into overlayGraphics, and overlayImage is then
    // drawn over the frame. overlayOnce lasts a single frame.
    const bool overlay = s.overlayFlags != 0 || s.overlayOnce != 0;
    Graphics* target = overlay ? s.overlayGraphics : s.graphics;
    const int32_t state = overlayStatics.s_gameState;
    if (state >= 0 && state < kStateSlots && statePaints[state] != nullptr && !isNull(target))
        statePaints[state](this, target);
    if (overlay) {
        if (!isNull(s.graphics) && !isNull(s.overlayImage)) s.graphics->drawImage(s.overlayImage, 0, 0, kTopLeft);
        s.overlayOnce = 0;
    }
}

void Game::pushState() {
    GameOverlay::OverlayStatics& o = overlayStatics;
    // The history is a ring: the index wraps to 0 after kHistoryLength - 1 and always points at
    // the newest entry.
    o.stateHistoryIndex = o.stateHistoryIndex >= kHistoryLength - 1 ? 0 : o.stateHistoryIndex + 1;
    ShortArray* history = o.stateHistory;
    if (isNull(history) || o.stateHistoryIndex >= history->length) return;
    // State in the low byte and substate in the high byte, so state 7, substate 2 is stored as
    // 0x0207.
    history->elements()[o.stateHistoryIndex] = static_cast<int16_t>(o.s_gameState | o.s_gameSubState << 8);
}

void Game::setState(int32_t state, int32_t substate) {
    GameOverlay::OverlayStatics& o = overlayStatics;
    // Entering gameplay substate 2 or 5 pauses the type-23 objects' timers. Moving to another
    // gameplay substate from 2 or 5 resumes them.
    if (state == kGameplay) {
        if (substate == 5 || substate == 2) pauseTimersOfType23Objects(objects.s_scriptObjects);
        else if (o.s_gameSubState == 5 || o.s_gameSubState == 2) resumeTimersOfType23Objects(objects.s_scriptObjects);
    }
    traceStateChange(state, substate);
    // The state being left is pushed before it is overwritten.
    pushState();
    o.s_gameState = state;
    o.s_gameSubState = substate;
    stateStatics.s_redraw = 1;
    if (state != kGameplay) stateStatics.stateTicks = 0;
}

void Game::popState() {
    const GameOverlay::OverlayStatics& o = overlayStatics;
    const int32_t from = o.s_gameState, fromSub = o.s_gameSubState;
    stepListCursor();
    // stepListCursor may change the state; a trace is logged only when the state or substate
    // actually changed.
    if (o.s_gameState != from || o.s_gameSubState != fromSub) traceStateChange(from, fromSub, o.s_gameState, o.s_gameSubState);
}

void Game::traceStateChange(int32_t from, int32_t fromSub, int32_t state, int32_t substate) {
    if (host::traceStates())
        mrc_log("state %d.%d -> %d.%d (%s) at frame %lld", from, fromSub, state, substate, stateName(state, substate),
                static_cast<long long>(stateStatics.frameNumber));
}

const char* Game::stateName(int32_t state, int32_t substate) {
    static constexpr const char* kPages[] = {"information", "about", "statistics"};
    switch (state) {
        case kStateBoot: return "boot";
        case kStateStartup: return "start-up";
        case kStateLoading: return "loading";
        case kStateTitle: return "title";
        case kStateMenu: return menuName(substate);
        case 5: return "level set-up";
        case 6: return "level plan";
        case kGameplay: return "gameplay";
        // Only substates 0-2 have page names; anything else reads "page".
        case kStateSubmenu: return substate >= 0 && substate < 3 ? kPages[substate] : "page";
        case kStateNotice: return "notice";
        case kStateDeath: return "death";
        case kStateLevelEnd: return "level end";
        case kStateLevelIntro: return "level title card";
        case kStateLevelSummary: return "level summary";
        case kStateStoryText: return "story text";
        case kStateGameEnd: return "game end";
        case kStateInfoPage: return "map page";
        case kStatePromo: return "promotion";
        case kStatePromoOffer: return "promotion offer";
        case kStateQuit: return "quit";
        default: return "unknown state";
    }
}

const char* Game::menuName(int32_t menu) {
    static constexpr const char* kMenus[] = {
        "main menu",      "pause menu",     "quit question", "in-game quit question", "main menu question",
        "sound question", "erase question", "options",       "death choice",          "chapters",
        "upgrades",       "summary choice", "leave-level question", "cheats",       "new-game question",
        "in-game options", "promotion menu"};
    // The menu number is the menu state's substate; any number outside the list reads "unknown
    // menu".
    return menu >= 0 && menu < int32_t(std::size(kMenus)) ? kMenus[menu] : "unknown menu";
}

void Game::enterStartup() {
    resetTimers();
    setState(kStateStartup, 1);
}

void Game::onResume() {
    // The flag is cleared first, so a hide that arrives during this handling is still seen on the
    // next frame.
    flowStatics.pendingResume = 0;
    GameInput::Statics& in = inputStatics;
    in.keyLockFrames = 0;
    // All key state is cleared, so keys held when the game was hidden do not act after the resume.
    in.s_keysPressed = in.s_keysHeld = in.keysRepeat = in.keysDoublePressed = in.lastPressMask = 0;
    in.stickyKeys = 0;
    clearKeys();
    stateStatics.s_redraw = 1;
    const int32_t state = overlayStatics.s_gameState;
    if (state == kStateMenu) {
        // Resuming inside gameplay opens the pause menu without resuming timers. Menu and submenu
        // states also leave timers as they are; every other state resumes all timers.
        if (overlayStatics.s_gameSubState == 10) reopenOptionList();
    } else if (state == kGameplay) {
        setMenu(1, 1, -1);  // the pause menu; the timers stay paused
    } else if (state != kStateSubmenu) {
        resumeAllTimers();
    }
    if (overlayStatics.s_gameState == kStateMenu) {
        switch (overlayStatics.s_gameSubState) {
            // Substates 2-6, 8 and 14, which menuName names as the questions and the death choice,
            // put their cursor on item 1.
            case 14: case 6: case 2: case 3: case 4: case 5: case 8: setMenuCursor(1); break;
            default: break;
        }
    }
}

void Game::updateNotice() {
    // In substate 0, a touch on zone 0 moves the notice on to substate 1.
    if (overlayStatics.s_gameSubState == 0 && touchZone(0)) setSubstate(1);
}

void Game::paintBoot(Graphics* g) {
    // The screen is painted black while the back buffer is filled white.
    g->setColor(0x000000);
    g->fillRect(0, 0, kScreenWidth, kScreenHeight);
    Graphics* buffer = stateStatics.s_bufferGraphics;
    if (!isNull(buffer)) {
        buffer->setColor(0xFFFFFF);
        buffer->fillRect(0, 0, kScreenWidth, kScreenHeight);
    }
}

void Game::quitGame() {
    javax_microedition_midlet_MIDlet* midlet = canvasStatics.midlet;
    // Without a MIDlet, quitting does nothing.
    if (!isNull(midlet)) midlet->destroyApp(true);
}
