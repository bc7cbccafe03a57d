// Play-screen services shared by the gameplay passes, the event scripts and the behaviours: camera
// requests (follow, smooth moves, pans toward an area), recorded progress events, the
// reinforcement run of an area record, and the debug overlay. The camera that carries the
// requests out reads the fields they store.
#include <algorithm>

#include "framework/sprite/sprite_instance.h"
#include "game/flow/cell_grid_statics.h"
#include "game/flow/flow_statics.h"
#include "game/flow/game.h"
#include "game/flow/game_table_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject.h"
#include "game/world/camera_statics.h"
#include "game/world/level_data_statics.h"
#include "host/core/log.h"
#include "platform/lcdui/graphics.h"
#include "runtime/core/application.h"
#include "runtime/core/arrays.h"
#include "runtime/core/object_manager.h"

namespace {

constexpr int32_t kLocked = 99, kModeMove = 0, kModeFollow = 1, kModePoint = 5;
constexpr int32_t kPanKind = 1, kPanMs = 1000, kPathPointKind = 4;
constexpr int32_t kLoadingState = 2;
constexpr int32_t kBlockBytes = 64, kMaxRecordedIndex = 127;
constexpr int32_t kActorRange = 20, kActorCount = 5, kBudget = 7, kRunCount = 17, kRunLimit = 4, kRunAdded = 18;
constexpr int32_t kReached = 5, kShownObject = 4, kShownAnim = 7, kReachMargin = 16;
constexpr int32_t kWanderState = 7, kWaitState = 5, kWaitSubState = 2, kRenewEvent = 9;

mrc::ObjectManager* om() { return mrc::ApplicationImpl::getApplication()->objectManager; }
int32_t lengthOf(JArray* a) { return isNull(a) ? 0 : a->length; }
int32_t at(IntArray* a, int32_t i) { return i < lengthOf(a) ? JArray::getInt(a, i) : 0; }

void setMode(int32_t mode) {
    CameraStatics& c = Game::camera;
    if (c.s_cameraMode == kLocked) return;
    c.s_cameraMode = mode;
    c.s_cameraModeStep = 0;
}

// A smooth move from where the camera is now, over `ms`.
void startMove(int32_t ms) {
    CameraStatics& c = Game::camera;
    c.s_moveStartX = Game::mathStatics.s_cameraX;
    c.s_moveStartY = Game::mathStatics.s_cameraY;
    c.s_cameraTargetMode = ms;
    c.s_transitionTime = 0;
}

}  // namespace

void Game::followObject(CObject* o) {
    camera.s_cameraTarget = o;
    setMode(kModeFollow);
}

void Game::moveCameraTo(CObject* o, int32_t ms) {
    startMove(ms);
    camera.s_cameraTarget = o;
    setMode(kModeMove);
}

void Game::moveCameraToEntry(int32_t kind, int32_t index, int32_t ms) {
    if (kind != kPathPointKind) {
        CObject* o = getEntryByType(kind, index);
        if (isNull(o)) {
            mrc_log("Game::moveCameraToEntry: no object %d of kind %d to move the camera to", index, kind);
            return;
        }
        moveCameraTo(o, ms);
        return;
    }
    auto* point = mrc::elementOrNull<ShortArray>(tables.s_rangeEntries, index);
    if (point == nullptr || point->length < 2) {
        mrc_log("Game::moveCameraToEntry: no path point %d", index);
        return;
    }
    startMove(ms);
    camera.s_cameraPointX = JArray::getShort(point, 0);
    camera.s_cameraPointY = JArray::getShort(point, 1);
    setMode(kModePoint);
}

void Game::setCameraOnObject(int32_t x, int32_t y, int32_t w, int32_t h, int32_t kind, int32_t value, int32_t move) {
    if (kind != kPanKind) return;
    LevelDataStatics& s = levelData;
    if (lengthOf(s.s_cameraArea) < 6) s.s_cameraArea = om()->newShortArray(6);
    if (isNull(s.s_cameraArea)) return;
    const int32_t request[6] = {x, y, w, h, 1, value};
    for (int32_t i = 0; i < 6; ++i) JArray::setShort(s.s_cameraArea, i, request[i]);
    s.s_cameraAreaActive = 1;
    if (move != 0 && overlayStatics.s_gameState != kLoadingState) moveCameraTo(camera.s_cameraTarget, kPanMs);
}

void Game::updateCameraPan() {
    if (!isNull(camera.s_cameraTarget)) moveCameraTo(camera.s_cameraTarget, kPanMs);
    levelData.s_cameraAreaActive = 0;
}

void Game::recordProgressEvent(int32_t id) {
    LevelDataStatics& s = levelData;
    ByteArray* progress = flowStatics.s_levelProgress;
    const int32_t block = stateStatics.s_currentLevel * kBlockBytes;
    if (isNull(progress) || block < 0 || block + kBlockBytes > progress->length) return;
    for (int32_t i = 0; i < lengthOf(s.s_eventScriptOfId); ++i) {
        if (JArray::getShort(s.s_eventScriptOfId, i) != id) continue;
        if (i > kMaxRecordedIndex) {
            // A byte above 127 reads back negative, which the block takes for a free entry.
            mrc_log("Game::recordProgressEvent: event slot %d of id %d cannot be kept in a progress byte", i, id);
            continue;
        }
        int32_t free = -1;
        bool present = false;
        for (int32_t b = 0; b < kBlockBytes && !present; ++b) {
            const int32_t v = JArray::getByte(progress, block + b);
            if (v == i) present = true;
            else if (v < 0 && free < 0) free = b;
        }
        if (present || free < 0) continue;
        JArray::setByte(progress, block + free, i);
        if (i < lengthOf(s.s_eventSaveFlags) && JArray::getByte(s.s_eventSaveFlags, i) == 1) {
            syncSaveData(false, false);
            openCounterPanel();
        }
    }
}

void Game::saveWithLevel(int32_t level) {
    int32_t& current = stateStatics.s_currentLevel;
    const int32_t kept = current;
    current = level;
    syncSaveData(false, false);
    current = kept;
}

void Game::runSequence(IntArray* area, int32_t, int32_t) {
    ObjectArray* actors = objects.s_type5Objects;
    const int32_t first = at(area, kActorRange), count = at(area, kActorCount);
    for (int32_t i = first; i < first + count && i < lengthOf(actors); ++i) {
        if (at(area, kBudget) <= 0 || at(area, kRunCount) >= at(area, kActorCount) ||
            at(area, kRunAdded) >= at(area, kRunLimit))
            return;
        auto* o = static_cast<CObject*>(JArray::getRef(actors, i));
        if (i < 0 || isNull(o)) continue;
        const int32_t state = o->param(CObject::PARAM_STATE), sub = o->param(CObject::PARAM_SUBSTATE);
        if (state != kWanderState && !(state == kWaitState && sub == kWaitSubState)) continue;
        if (!placeInArea(o, area)) continue;
        CObject::onEvent(kRenewEvent, o);
        markObjectFootprint(o, 0);
        JArray::setInt(area, kRunCount, at(area, kRunCount) + 1);
        JArray::setInt(area, kRunAdded, at(area, kRunAdded) + 1);
        JArray::setInt(area, kBudget, at(area, kBudget) - 1);
    }
}

void Game::checkpointReached(IntArray* record, int32_t x, int32_t y) {
    CObject* player = objects.s_player;
    if (at(record, kReached) == 1 || isNull(player) || isNull(player->m_sprite)) return;
    const int32_t px = player->m_sprite->x >> 14, py = player->m_sprite->y >> 14;
    if (px < x - kReachMargin || px > x + at(record, 2) + kReachMargin || py < y - kReachMargin ||
        py > y + at(record, 3) + kReachMargin)
        return;
    JArray::setInt(record, kReached, 1);
    auto* shown = mrc::elementOrNull<CObject>(objects.s_scriptObjects, at(record, kShownObject));
    if (shown != nullptr && !isNull(shown->m_sprite)) shown->m_sprite->setAnimLoop(at(record, kShownAnim), -1);
    if (!isModeOne()) syncSaveData(false, false);
    openCounterPanel();
}

// The debug overlay: the current grid's blocking cells near the player, the player's box and
// position, the camera window and the screen's centre lines.
void Game::paintSceneWithText(Graphics* g) {
    if (isNull(g)) return;
    const int32_t cameraX = mathStatics.s_cameraX >> 14, cameraY = mathStatics.s_cameraY >> 14;
    ObjectArray* grid = grids.s_currentGrid;
    g->setColor(0x00FF00);
    for (int32_t cx = std::max(cameraX / 32, 0); cx <= (cameraX + kScreenWidth) / 32 && cx < lengthOf(grid); ++cx) {
        auto* column = mrc::elementOrNull<ShortArray>(grid, cx);
        for (int32_t cy = std::max(cameraY / 32, 0); column != nullptr && cy <= (cameraY + kScreenHeight) / 32 &&
                                                       cy < column->length;
             ++cy)
            if ((JArray::getShort(column, cy) & 0x2821) != 0) g->drawRect(cx * 32 - cameraX, cy * 32 - cameraY, 31, 31);
    }
    CObject* player = objects.s_player;
    if (!isNull(player) && !isNull(player->m_sprite)) {
        const int32_t px = (player->m_sprite->x >> 14) - cameraX, py = (player->m_sprite->y >> 14) - cameraY;
        g->setColor(0xFFFFFF);
        g->drawLine(px - 6, py, px + 6, py);
        g->drawLine(px, py - 6, px, py + 6);
    }
    g->setColor(0xFF0000);
    g->drawLine(kScreenWidth / 2, 0, kScreenWidth / 2, kScreenHeight);
    g->drawLine(0, kScreenHeight / 2, kScreenWidth, kScreenHeight / 2);
}
