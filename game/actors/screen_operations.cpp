// Gameplay screen operations that the gameplay update, the event scripts and the menus call: the
// HUD panel that slides away when nothing happens, the side text panel and the counter panel the
// scripts open, the camera target hand-over, the goal selection of the scripts, and the per-frame
// bookkeeping of alerted objects and instance rectangles, the script menu (the prompt box's
// bottom panel), and the resets of the statistics and of a record store. Game thread only.
#include <algorithm>
#include <iterator>

#include "framework/core/game_math.h"
#include "framework/core/game_timers.h"
#include "framework/core/world_units.h"
#include "framework/sprite/sprite_instance.h"
#include "framework/text/game_text.h"
#include "game/actors/trigger_statics.h"
#include "game/flow/flow_statics.h"
#include "game/flow/game.h"
#include "game/flow/hud_draw.h"
#include "game/flow/hud_gauge_statics.h"
#include "game/flow/hud_statics.h"
#include "game/flow/layout_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/prompt_statics.h"
#include "game/flow/save_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject.h"
#include "game/objects/interaction_statics.h"
#include "game/support/object_checks.h"
#include "game/support/timer_slots.h"
#include "game/world/camera_statics.h"
#include "host/core/log.h"
#include "platform/rms/record_store.h"
#include "runtime/core/arrays.h"
#include "runtime/core/runtime_access.h"
#include "runtime/lang/string.h"

namespace {

constexpr int32_t kQuietMs = 3000;
constexpr int32_t kHudList = 6;
constexpr int32_t kShowing = 0, kHiding = 1, kHidden = -1;
constexpr int32_t kInterfaceSprite = 3, kTextPanelFrame = 5, kCounterPanelFrame = 8;
constexpr int32_t kCounterPack = 1, kCounterString = 7;
constexpr int32_t kPanelOpen = 1, kPanelClosed = 0, kPanelClosing = 3;
constexpr int32_t kNoLimit = 99;
constexpr int32_t kCameraLocked = 99;
// The script menu: the bottom panel's page marker, text height and reveal step, and the voice
// (element 2 of the speaker's row) that changes the step or shakes the panel.
constexpr int32_t kMarkerInstance = 2, kMarkerAnim = 2, kMarkerBase = 462;
constexpr int32_t kMenuTextHeight = 48, kMenuRevealStep = 2, kMenuFontSpacing = 4;
constexpr int32_t kVoiceField = 2, kVoiceSlow = 1, kVoiceFast = 2, kVoiceShaky = 3;
constexpr int32_t kShakeFlag = 16;

int32_t frameWidth(int32_t frame) {
    ASprite* s = Game::spriteIn(Game::stateStatics.s_sprites, kInterfaceSprite);
    IntArray* r = s == nullptr ? nullptr : Game::getFrameRectSimple(s, frame);
    return isNull(r) || r->length < 4 ? 0 : r->elements()[2] - r->elements()[0];
}

// Width of a panel: its frame on both sides of the laid-out string.
int32_t panelWidth(int32_t frame, int32_t pack, int32_t string) {
    ASprite* font = Game::spriteIn(Game::stateStatics.fonts, 0);
    return 2 * frameWidth(frame) + (font == nullptr ? 0 : Game::layoutPackString(font, pack, string));
}

void openPanelLimits() {
    int32_t* limits = Game::hudStatics.s_panelLimits;
    limits[0] = limits[1] = kNoLimit;
}

// Pushable blocks, hazards or a table object in view keep the HUD panel out.
bool somethingGoingOn() {
    const auto& f = Game::flowStatics;
    return f.s_hitListACount >= 1 || f.s_type20Count >= 1 || Game::anyTableObjectOnScreen();
}

// The panel comes back quickly: a quarter of the way, then half, then the last pixel.
void showPanel(HudGaugeStatics& g) {
    const int32_t gap = g.s_hudPanelShown - g.s_hudPanelPos;
    if (gap <= 0) return;
    int32_t step = gap >> 2;
    if (step <= 0) step = gap >> 1;
    if (step <= 0) step = gap;
    g.s_hudPanelPos += step;
}

// It drops away by a step that doubles every frame.
void hidePanel(HudGaugeStatics& g, int32_t& motion) {
    if (g.s_hudPanelPos <= g.s_hudPanelHidden) return;
    if (motion != kHiding) {
        motion = kHiding;
        g.s_hudPanelStep = 1;
    }
    g.s_hudPanelPos = std::max(g.s_hudPanelPos - g.s_hudPanelStep, g.s_hudPanelHidden);
    g.s_hudPanelStep *= 2;
    if (g.s_hudPanelPos == g.s_hudPanelHidden) motion = kHidden;
}

int32_t voiceOf(int32_t speaker) {
    IntArray* row = mrc::elementOrNull<IntArray>(Game::objects.s_speakers, speaker);
    return row == nullptr || row->length <= kVoiceField ? 0 : row->elements()[kVoiceField];
}

// The pending exception of a record-store call, taken and traced; true when there was one.
bool storeFailed(const char* what) {
    Object* e = mrc::takePendingException();
    if (e == nullptr) return false;
    mrc_log("Game::clearRecordStore: %s failed (%s)", what, mrc::kClassNames[e->classId()]);
    return true;
}

}  // namespace

void Game::updateGameplayStep() {
    stepGaugeRefill();
    updateHudBars();
    updateOverlayAnimation();
    HudGaugeStatics& g = hudGauges;
    // A level's new timer table frees the old timer: a new one then starts the quiet time afresh.
    if (!GameTimers::isTimerSet(g.s_hudPanelTimer)) g.s_hudPanelTimer = timerAlloc();
    if (somethingGoingOn()) restartTimer(g.s_hudPanelTimer);
    int32_t& motion = hudStatics.s_hudPanelMotion;
    if (getTimerElapsed(g.s_hudPanelTimer) < kQuietMs) {
        motion = kShowing;
        showPanel(g);
    } else {
        hidePanel(g, motion);
    }
    updateAnimList(kHudList);
}

void Game::checkAlertObjectsInView() {
    ObjectArray* pool = objects.s_projectiles;
    const int32_t n = isNull(pool) ? 0 : pool->length;
    for (int32_t i = 0; i < n; ++i) {
        auto* o = objectAtOrRaise(pool, i);
        if (isNull(o) || o->param(ShotField::kActive) != 1 || o->param(ShotField::kTinted) == 0 ||
            !isInstanceOnScreen(o->m_sprite))
            continue;
        triggers.s_alertSeen = 1;
        return;
    }
}

void Game::resetObjectRects(ObjectArray* list) {
    const int32_t n = isNull(list) ? 0 : list->length;
    for (int32_t i = 0; i < n; ++i) {
        auto* o = objectAtOrRaise(list, i);
        if (!isNull(o)) o->storeSpriteRect();
    }
}

void Game::openTextPanel(int32_t mode, int32_t a, int32_t b, int32_t c, int32_t pack, int32_t string) {
    int32_t* v = hudStatics.s_sidePanel;
    if (mode != 0) {
        v[0] = mode == 1 ? kPanelClosed : kPanelClosing;
        return;
    }
    const int32_t args[] = {kPanelOpen, a, b, c, pack, string};
    std::copy(std::begin(args), std::end(args), v);
    v[6] = panelWidth(kTextPanelFrame, pack, string);
    v[7] = kScreenWidth << kFixed;
    openPanelLimits();
}

// The banner says the progress was saved: it follows a save, and only one that reached the store.
void Game::openCounterPanel() {
    IntArray* b = layouts.s_slidingBanner;
    if (isNull(b) || b->length < 3 || !saves.s_lastSaveStored) return;
    const int32_t width = panelWidth(kCounterPanelFrame, kCounterPack, kCounterString);
    JArray::setInt(b, 0, kPanelOpen);
    JArray::setInt(b, 1, width);
    JArray::setInt(b, 2, -(width << kFixed));
    openPanelLimits();
}

void Game::setCameraTarget(CObject* obj, int32_t mode, int32_t a, int32_t b) {
    if (isNull(obj)) return;
    CameraStatics& c = camera;
    c.s_transitionX = mathStatics.s_cameraX >> kFixed;
    c.s_transitionY = mathStatics.s_cameraY >> kFixed;
    c.s_cameraTarget = obj;
    c.s_cameraTargetMode = mode;
    c.s_transitionTime = 0;
    updateCameraTargetOffset(a, b);
    if (c.s_cameraMode == kCameraLocked) return;
    c.s_cameraMode = 0;
    c.s_cameraModeStep = 0;
}

void Game::clearObjectRect() { updateCameraTargetOffset(0, 0); }

void Game::selectMapObject(int32_t list, int32_t id) {
    InteractionStatics& s = interaction;
    s.s_indicatorPointX = s.s_indicatorPointY = s.s_focusC = -1;
    s.s_indicatorTarget = findInList(id, list);
    updateTargetIndicator();
}

void Game::scriptSelectFocusEntry(int32_t list, int32_t id, int32_t mode) {
    if (mode == 1) {
        selectMapObject(list, id);
        return;
    }
    InteractionStatics& s = interaction;
    s.s_indicatorTarget = nullptr;
    s.s_indicatorPointX = s.s_indicatorPointY = -1;
}

// The script menu is the prompt box's bottom panel: the arguments are the prompt's font list,
// font, palette, text group, text, text argument and speaker, and the confirm step runs and ends
// it (clearing s_promptValueA, the open flag). The `layout` argument is the speaker whose portrait
// and name the panel shows; the record read for it is that speaker's row of the level's speaker
// table, whose element 2 is the voice. The menus' layout table (menu number -> interface layout)
// is another table.
void Game::openMenu(ObjectArray* fonts, int32_t index, int32_t a, int32_t b, int32_t c, int32_t d, int32_t layout) {
    PromptStatics& p = prompts;
    setPromptText(fonts, index, a, b, c, d, layout);
    p.s_promptLineStep = kMenuRevealStep;
    // Shown page by page (the confirm key turns the pages and closes it after the last).
    p.s_promptPressed = false;
    p.s_promptPaged = true;
    p.s_promptFlags = 0;
    p.s_promptPage = 0;
    p.s_promptPressFrames = 0;
    p.s_promptLastPage = p.s_promptDone = p.s_promptArmed = false;
    p.s_promptRevealCursor = p.s_promptRevealTick = 0;
    layouts.s_promptState = 0;
    switch (voiceOf(layout)) {
        case kVoiceSlow: p.s_promptLineStep /= 2; break;
        case kVoiceFast: p.s_promptLineStep *= 2; break;
        case kVoiceShaky:
            p.s_promptFlags |= kShakeFlag;
            // The key waits from the opening, also when a skipped prompt left its timer behind.
            restartOrAllocTimer(p.s_promptTimer);
            break;
        default: break;
    }
    if (ASpriteInstance* marker = hud_draw::hudInstance(kMarkerInstance)) {
        marker->setAnim(kMarkerAnim);
        marker->setPosition(kScreenWidth, kMarkerBase - kMenuTextHeight - (promptEdgeHeight() + 1));
    }
    p.s_promptHeight = kMenuTextHeight;
    if (ASprite* font = spriteIn(fonts, index)) font->setLineSpacing(kMenuFontSpacing);
    layouts.s_promptValueA = 1;
}

bool Game::isMenuOpen() { return layouts.s_promptValueA != 0; }

void Game::paintLayoutWithArg(Graphics* g, int32_t layout, bool highlight, int32_t group, int32_t subId) {
    paintLayout(g, layout, 0, 0, highlight, group, subId);
}

void Game::resetStatistics() {
    initList40();
    initSlots3440();
    saveGameState(true);
}

// Every id the store has given, from the last to the first: ids freed earlier are no error. A
// delete that fails stops the clearing (traced); the records before it stay.
void Game::clearRecordStore(String* name) {
    using Store = javax_microedition_rms_RecordStore;
    Store* store = Store::openRecordStore(name, false);
    if (storeFailed("open") || isNull(store)) return;
    const int32_t last = store->getNextRecordID() - 1;
    if (!storeFailed("the record count")) {
        for (int32_t id = last; id >= 1; --id) {
            store->deleteRecord(id);
            if (storeFailed("a delete")) break;
        }
    }
    store->closeRecordStore();
    storeFailed("the close");
}
