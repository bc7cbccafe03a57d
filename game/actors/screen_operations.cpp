// Gameplay screen operations that the gameplay update, the event scripts and the menus call: the
// HUD panel that slides away when nothing happens, the side text panel and the counter panel the
// scripts open, the camera target hand-over, the goal selection of the scripts, and the per-frame
// bookkeeping of alerted objects and instance rectangles. Game thread only.
#include <algorithm>
#include <iterator>

#include "framework/core/game_math.h"
#include "framework/core/game_timers.h"
#include "framework/sprite/sprite_instance.h"
#include "framework/text/game_text.h"
#include "game/actors/trigger_statics.h"
#include "game/flow/flow_statics.h"
#include "game/flow/game.h"
#include "game/flow/hud_gauge_statics.h"
#include "game/flow/hud_statics.h"
#include "game/flow/layout_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject.h"
#include "game/objects/interaction_statics.h"
#include "game/world/camera_statics.h"
#include "runtime/core/arrays.h"

namespace {

constexpr int32_t kQuietMs = 3000;
constexpr int32_t kHudList = 6;
constexpr int32_t kShowing = 0, kHiding = 1, kHidden = -1;
constexpr int32_t kInterfaceSprite = 3, kTextPanelFrame = 5, kCounterPanelFrame = 8;
constexpr int32_t kCounterPack = 1, kCounterString = 7;
constexpr int32_t kPanelOpen = 1, kPanelClosed = 0, kPanelClosing = 3;
constexpr int32_t kNoLimit = 99;
constexpr int32_t kCameraLocked = 99;
constexpr int32_t kAlertParam = 11;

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
        auto* o = static_cast<CObject*>(JArray::getRef(pool, i));
        if (isNull(o) || o->param(0) != 1 || o->param(kAlertParam) == 0 || !isInstanceOnScreen(o->m_sprite)) continue;
        triggers.s_alertSeen = 1;
        return;
    }
}

void Game::resetObjectRects(ObjectArray* list) {
    const int32_t n = isNull(list) ? 0 : list->length;
    for (int32_t i = 0; i < n; ++i) {
        auto* o = static_cast<CObject*>(JArray::getRef(list, i));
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
    v[7] = kScreenWidth << 14;
    openPanelLimits();
}

void Game::openCounterPanel() {
    IntArray* b = layouts.s_slidingBanner;
    if (isNull(b) || b->length < 3) return;
    const int32_t width = panelWidth(kCounterPanelFrame, kCounterPack, kCounterString);
    JArray::setInt(b, 0, kPanelOpen);
    JArray::setInt(b, 1, width);
    JArray::setInt(b, 2, -(width << 14));
    openPanelLimits();
}

void Game::setCameraTarget(CObject* obj, int32_t mode, int32_t a, int32_t b) {
    if (isNull(obj)) return;
    CameraStatics& c = camera;
    c.s_transitionX = mathStatics.s_cameraX >> 14;
    c.s_transitionY = mathStatics.s_cameraY >> 14;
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
