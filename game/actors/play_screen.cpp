// Play-screen services shared by the gameplay passes, the event scripts and the behaviours: the
// per-frame display lists, camera requests (follow, smooth moves, pans toward an area), the
// object events of the scripts, the circling flyer's waypoint run, recorded progress events, the
// ambush squads' sending, the checkpoints, and the debug overlay. The camera that carries the
// requests out reads the fields they store.
#include <algorithm>
#include <cstdio>

#include "framework/core/game_timers.h"
#include "framework/core/world_units.h"
#include "framework/sprite/sprite_instance.h"
#include "game/flow/cell_grid_statics.h"
#include "game/flow/flow_statics.h"
#include "game/flow/game.h"
#include "game/flow/game_table_statics.h"
#include "game/flow/layout_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/paint_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject.h"
#include "game/objects/cobject_statics.h"
#include "game/support/byte_reads.h"
#include "game/support/cell_masks.h"
#include "game/support/object_checks.h"
#include "game/support/timer_slots.h"
#include "game/world/camera_statics.h"
#include "game/world/cinematic_statics.h"
#include "game/world/level_data_statics.h"
#include "host/core/log.h"
#include "platform/lcdui/graphics.h"
#include "runtime/core/arrays.h"
#include "runtime/core/runtime_access.h"
#include "runtime/lang/string.h"

namespace {

constexpr int32_t kLocked = 99, kModeMove = 0, kModeFollow = 1, kModePoint = 5;
constexpr int32_t kPanKind = 1, kPanMs = 1000, kPathPointKind = 4;
constexpr int32_t kLoadingState = 2;
constexpr int32_t kBlockBytes = 64, kMaxRecordedIndex = 127;
constexpr int32_t kReachMargin = 16;
constexpr int32_t kWanderState = 7, kWaitState = 5, kWaitSubState = 2, kRenewEvent = 9;
constexpr int32_t kEffectNow = 9, kEffectBefore = 10;
constexpr int32_t kEventResetAnim = 0;
constexpr int32_t kEventUpdateFrame = 1, kEventGoalDone = 2, kEventGoalMessage = 3;
// The scripted character's four goal slots and the goal lists they are selected from. A slot holds
// its door's position in the door list (type 15), -1 empty, as the script event that removes a goal
// names it: the level's linking turns both ids into positions.
constexpr int32_t kGoalObjectList = 3, kGoalPointList = 4;
constexpr int32_t kGoalPopupDisplay = 4, kGoalPopupCounter = 6, kGoalTodoIcon = 32, kGoalDoneIcon = 39;
// The marks of the circling flyer's waypoints (roosts), and their animations.
constexpr int32_t kPointStart = 1, kPointEnd = 2, kPointAnimAt = 15, kPointAnimFrom15 = 16, kPointAnim = 14;
constexpr int32_t kSlotRows = 10, kArcRadius = 70;
constexpr int32_t kLabelAnchor = 0x20 | 0x04;  // bottom left: the label sits on the box
// The kinds of the circling flyer's three effects (its first, and the other two).
constexpr int32_t kChildKindA = 11, kChildKindB = 12;

int32_t at(IntArray* a, int32_t i) { return i < lengthOf(a) ? JArray::getInt(a, i) : 0; }

int32_t shortLE(ByteArray* bytes, int32_t at) {
    if (at < 0 || at + 1 >= lengthOf(bytes)) return 0;
    return static_cast<int16_t>((JArray::getByte(bytes, at) & 0xFF) | (JArray::getByte(bytes, at + 1) & 0xFF) << 8);
}

// Every listed object lets the display list take what of it is visible.
void filter(ObjectArray* list) { CObject::filterDisplayList(list, lengthOf(list)); }

void setMode(int32_t mode) {
    CameraStatics& c = Game::camera;
    if (c.s_cameraMode == kLocked) return;
    c.s_cameraMode = mode;
    c.s_cameraModeStep = 0;
}

// A smooth move from where the camera is now to the view centred on the pixel point (x, y), over
// `ms`: the camera's transition glides toward that view for the whole time.
void startMove(int32_t x, int32_t y, int32_t ms) {
    CameraStatics& c = Game::camera;
    c.s_transitionX = x - Game::kScreenWidth / 2;
    c.s_transitionY = y - Game::kScreenHeight / 2;
    c.s_cameraTargetMode = ms;
    c.s_transitionTime = 0;
}

// Where a waypoint object of the flyer stands, in pixels (one below its y).
void takeWaypoint(CObject* o, int32_t (&point)[2]) {
    if (isNull(o) || isNull(o->m_sprite)) return;
    point[0] = o->m_sprite->x >> kFixed;
    point[1] = (o->m_sprite->y >> kFixed) + 1;
}

bool showsAnim(CObject* o, int32_t anim) { return !isNull(o) && !isNull(o->m_sprite) && o->m_sprite->anim == anim; }

// `from15`: the object showed animation 15 before either point was marked.
void markWaypoint(CObject* o, int32_t mark, bool from15) {
    if (isNull(o)) return;
    o->setParam(RoostField::kMark, mark);
    if (!isNull(o->m_sprite)) o->m_sprite->setAnim(from15 ? kPointAnimFrom15 : kPointAnim);
}

// The door a goal slot names, or null.
CObject* goalDoor(int32_t position) { return objectAtOrNull(Game::objects.s_type15Objects, position); }

// Script event 2: the goal at door position `goal` is reached and leaves the object's slots. The
// goal arrow then shows the one goal left (its door, an object of list 3); with none left it is
// cleared and, as with more left, takes the path point numbered by the goals held before (n - 1).
void removeGoal(CObject* o, int32_t goal) {
    int32_t held = 0, at = -1;
    for (int32_t k = ScriptedCharacterField::kGoals;
         k < ScriptedCharacterField::kGoals + ScriptedCharacterField::kGoalCount; ++k) {
        if (o->param(k) == -1) continue;
        ++held;
        if (at < 0 && o->param(k) == goal) at = k;
    }
    if (at < 0) {
        mrc_log("CObject::handleEvent: object %d holds no goal at door %d", o->m_id, goal);
        return;
    }
    o->setParam(at, -1);
    if (held == 2) {
        for (int32_t k = ScriptedCharacterField::kGoals;
             k < ScriptedCharacterField::kGoals + ScriptedCharacterField::kGoalCount; ++k) {
            if (o->param(k) == -1) continue;
            if (CObject* door = goalDoor(o->param(k)); !isNull(door)) {
                Game::selectMapObject(kGoalObjectList, door->m_id);
            } else {
                mrc_log("CObject::handleEvent: object %d: the goal left names no door (%d)", o->m_id, o->param(k));
                Game::scriptSelectFocusEntry(kGoalObjectList, 0, 0);
            }
        }
        return;
    }
    if (held == 1) Game::scriptSelectFocusEntry(kGoalPointList, 0, 0);
    Game::selectMapObject(kGoalPointList, held - 1);
}

// Script event 3: the goal message, as the countdown's panel: its record is that of the door in
// the first goal slot (its parameters 0 and 1), updated with the goal's two icons.
void showGoalMessage(CObject* o) {
    if (Game::openPopup() < 0) return;
    Game::setPopupArg1(kGoalPopupDisplay);
    Game::setPopupArg2(kGoalPopupCounter);
    CObject* goal = goalDoor(o->param(ScriptedCharacterField::kGoals));
    if (!isNull(goal))
        Game::updateRecord(goal->param(CObject::PARAM_SPRITE_GROUP), goal->param(CObject::PARAM_SPRITE_ENTRY),
                           kGoalTodoIcon, kGoalDoneIcon);
    Game::activatePopup();
}

}  // namespace

void Game::buildDisplayLists() {
    GameObjectStatics& g = objects;
    clearObjectLists(false);
    collectActiveObjects(g.s_type5Objects, lengthOf(g.s_type5Objects));
    // The actors are filed as well: the active list only updates them, and an actor that is on no
    // display list is neither painted nor in the hit list the player's attacks reach.
    filter(g.s_type5Objects);
    for (ObjectArray* list : {g.s_attachedObjects, g.s_type18Objects, g.s_projectiles, g.s_directionalPool,
                              g.s_type15Objects, g.s_type1Objects, g.s_type20Objects, g.s_type61Objects,
                              g.s_type69Objects, g.s_type62Objects, g.s_templates, g.s_emitterPool, g.s_type21Objects})
        filter(list);
    // The cinematic actors are the level's list with a count of its own.
    CObject::filterDisplayList(cinematics.s_cineActors, std::min(cinematics.s_cineActorCount, lengthOf(cinematics.s_cineActors)));
    filter(g.s_type16Objects);
    // The rooms by their grids: one whose cells reach into the view is listed, and its grid probed,
    // also while its picture is out of it.
    addVisibleMovers(g.s_layerObjects);
    if (!isNull(g.s_player) && isInstanceOnScreen(g.s_player->m_sprite)) addToObjectLists(g.s_player);
    for (ObjectArray* list : {g.s_tileObjects, g.s_effectPool, g.s_tableObjects}) filter(list);
    for (int32_t i = 0; i < lengthOf(g.s_templates); ++i) {
        CObject* o = objectAtOrNull(g.s_templates, i);
        if (!isNull(o) && o->m_type == ObjectType::kScriptedCharacter) bindObjectArrays(o);
    }
    sortDisplayListAll();
}

void Game::collectActiveObjects(ObjectArray* list, int32_t count) {
    for (int32_t i = 0; i < count && i < lengthOf(list); ++i) {
        CObject* o = objectAtOrNull(list, i);
        if (isNull(o)) continue;
        if (o->m_type == ObjectType::kActor) {
            if (!o->isVisibleState()) continue;
            if (CObject::isActiveOrVisible(o)) addActiveObject(o);
            else o->startTimedState();
        } else if (o->m_type != ObjectType::kHitArea && isInstanceOnScreen(o->m_sprite)) {
            addActiveObject(o);
        }
    }
}

void Game::updateCameraShake() {
    IntArray* effect = paintStatics.s_sceneEffect;
    if (stateStatics.s_playMode != PlayMode::kSideView || lengthOf(effect) <= kEffectBefore) return;
    if (JArray::getInt(effect, kEffectBefore) == 1 && JArray::getInt(effect, kEffectNow) == 0 &&
        levelData.s_cameraAreaActive != 0)
        updateCameraPan();
}

void CObject::handleEvent(CObject* o, ByteArray* script, int32_t event, int32_t offset) {
    if (isNull(o)) return;
    if (event == kEventResetAnim) {
        o->setParam(ScriptedCharacterField::kPendingAnim, shortLE(script, offset + 4));
        o->setParam(ScriptedCharacterField::kPendingLoop, shortLE(script, offset + 6));
        return;
    }
    if (event == kEventUpdateFrame) {
        o->sealLinkedLayers();
        return;
    }
    if (event == kEventGoalDone) {
        removeGoal(o, shortLE(script, offset + 4));
        return;
    }
    if (event == kEventGoalMessage) {
        showGoalMessage(o);
        return;
    }
    mrc_log("CObject::handleEvent: script event %d of object %d is not handled", event, o->m_id);
}

void CObject::startWaypointRun(CObject* o) {
    if (isNull(o)) return;
    restartOrAllocTimer(o, CirclingFlyerField::kLaunchTimer);
    for (int32_t p : {CirclingFlyerField::kSlot, CirclingFlyerField::kArrived, CirclingFlyerField::kSweep,
                      CirclingFlyerField::kLaunched})
        o->setParam(p, 0);
    SegmentStatics& s = segments;
    s.s_segmentIndex = kSlotRows - o->param(CirclingFlyerField::kNotReplanning);
    o->setParam(CirclingFlyerField::kRunStart, o->param(CirclingFlyerField::kNotReplanning) == 1
                                                   ? o->param(CirclingFlyerField::kListed + o->chooseRandomAction())
                                                   : o->param(CirclingFlyerField::kRunEnd));
    ObjectArray* table = Game::objects.s_templates;
    CObject* start = objectAtOrNull(table, o->param(CirclingFlyerField::kRunStart));
    CObject* end = objectAtOrNull(table, o->param(CirclingFlyerField::kRunEnd));
    takeWaypoint(start, s.s_segmentStart);
    takeWaypoint(end, s.s_segmentEnd);
    o->aimBetweenPoints();
    updateSlots(o, 0);
    const bool endFrom15 = showsAnim(end, kPointAnimAt), startFrom15 = showsAnim(start, kPointAnimAt);
    markWaypoint(end, kPointEnd, endFrom15);
    markWaypoint(start, kPointStart, startFrom15);
    // The children are made once: their entries stay in 37-39 (-1 none), which is also how a
    // later run knows them; no other value is written over those entries.
    constexpr int32_t kFirst = CirclingFlyerField::kEffects, kSecond = CirclingFlyerField::kEffects + 1,
                      kThird = CirclingFlyerField::kEffects + 2;
    if (o->param(kFirst) == -1) createKindObjects(o, kFirst, kFirst, kChildKindA);
    if (o->param(kSecond) == -1 && o->param(kThird) == -1) createKindObjects(o, kSecond, kThird, kChildKindB);
}

void CObject::moveAtSpeed70(CObject* o, int32_t limit, int32_t sign, int32_t startAngle, int32_t shrink, int32_t cx,
                            int32_t cy) {
    moveBySpeed(o, limit, sign, startAngle, kArcRadius, shrink, cx, cy);
}

void Game::followObject(CObject* o) {
    camera.s_cameraTarget = o;
    setMode(kModeFollow);
}

void Game::moveCameraTo(CObject* o, int32_t ms) {
    // Without an object to show, the view holds where it is.
    const bool shown = !isNull(o) && !isNull(o->m_sprite);
    startMove(shown ? o->m_sprite->getX() : (mathStatics.s_cameraX >> kFixed) + kScreenWidth / 2,
              shown ? o->m_sprite->getY() : (mathStatics.s_cameraY >> kFixed) + kScreenHeight / 2, ms);
    camera.s_cameraTarget = o;
    setMode(kModeMove);
}

void Game::moveCameraToEntry(int32_t kind, int32_t index, int32_t ms) {
    if (kind != kPathPointKind) {
        CObject* o = getEntryByType(kind, index);
        // One past its list was said as the script's damage; an entry freed is the level's state.
        if (isNull(o)) {
            mrc_debug("Game::moveCameraToEntry: no object %d of kind %d to move the camera to", index, kind);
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
    camera.s_cameraPointX = JArray::getShort(point, 0);
    camera.s_cameraPointY = JArray::getShort(point, 1);
    startMove(camera.s_cameraPointX, camera.s_cameraPointY, ms);
    setMode(kModePoint);
}

void Game::setCameraOnObject(int32_t x, int32_t y, int32_t w, int32_t h, int32_t kind, int32_t value, int32_t move) {
    if (kind != kPanKind) return;
    LevelDataStatics& s = levelData;
    if (lengthOf(s.s_cameraArea) < 6) s.s_cameraArea = mrc::newShortArray(6);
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
    LayoutStatics& s = layouts;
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

void Game::runSequence(IntArray* area, int32_t x, int32_t y) {
    using F = AmbushSquadField;
    ObjectArray* actors = objects.s_type5Objects;
    const int32_t first = at(area, F::kFirstMember), count = at(area, F::kMembers);
    for (int32_t i = first; i < first + count && i < lengthOf(actors); ++i) {
        if (at(area, F::kBudget) <= 0 || at(area, F::kOut) >= at(area, F::kMembers) ||
            at(area, F::kSent) >= at(area, F::kNeeded))
            return;
        auto* o = objectAtOrRaise(actors, i);
        if (i < 0 || isNull(o)) continue;
        const int32_t state = o->param(CObject::PARAM_STATE), sub = o->param(CObject::PARAM_SUBSTATE);
        if (state != kWanderState && !(state == kWaitState && sub == kWaitSubState)) continue;
        if (!placeInArea(area, x, y, o)) continue;
        CObject::onEvent(kRenewEvent, o);
        markObjectFootprint(o, 0);
        JArray::setInt(area, F::kOut, at(area, F::kOut) + 1);
        JArray::setInt(area, F::kSent, at(area, F::kSent) + 1);
        JArray::setInt(area, F::kBudget, at(area, F::kBudget) - 1);
    }
}

void Game::checkpointReached(IntArray* record, int32_t x, int32_t y) {
    using F = CheckpointField;
    CObject* player = objects.s_player;
    if (at(record, F::kReached) == 1 || isNull(player) || isNull(player->m_sprite)) return;
    const int32_t px = player->m_sprite->x >> kFixed, py = player->m_sprite->y >> kFixed;
    if (px < x - kReachMargin || px > x + at(record, F::kWidth) + kReachMargin || py < y - kReachMargin ||
        py > y + at(record, F::kHeight) + kReachMargin)
        return;
    JArray::setInt(record, F::kReached, 1);
    // Its companion is where the placement put it, beside the other parts and companions.
    auto* shown = objectAtOrNull(objects.s_attachedObjects, at(record, F::kCompanion));
    if (shown != nullptr && !isNull(shown->m_sprite)) shown->m_sprite->setAnimLoop(at(record, F::kReachedAnim), -1);
    // Saved whenever saving is on: the test "not in mode one" (a game record already stored) held
    // from the new game's first record on, so no checkpoint ever saved while its panel said so.
    syncSaveData(false, false);
    openCounterPanel();
}

// The debug overlay: the current grid's blocking cells near the player, the player's box and
// position, the camera window and the screen's centre lines.
void Game::paintSceneWithText(Graphics* g) {
    if (isNull(g)) return;
    const int32_t cameraX = mathStatics.s_cameraX >> kFixed, cameraY = mathStatics.s_cameraY >> kFixed;
    ObjectArray* grid = grids.s_currentGrid;
    g->setColor(0x00FF00);
    for (int32_t cx = std::max(cameraX / kCell, 0); cx <= (cameraX + kScreenWidth) / kCell && cx < lengthOf(grid); ++cx) {
        auto* column = mrc::elementOrNull<ShortArray>(grid, cx);
        for (int32_t cy = std::max(cameraY / kCell, 0); column != nullptr && cy <= (cameraY + kScreenHeight) / kCell &&
                                                       cy < column->length;
             ++cy)
            if ((JArray::getShort(column, cy) & kDebugOverlayMask) != 0)
                g->drawRect(cx * kCell - cameraX, cy * kCell - cameraY, kCell - 1, kCell - 1);
    }
    CObject* player = objects.s_player;
    if (!isNull(player) && !isNull(player->m_sprite)) {
        const int32_t px = (player->m_sprite->x >> kFixed) - cameraX, py = (player->m_sprite->y >> kFixed) - cameraY;
        g->setColor(0xFFFFFF);
        g->drawLine(px - 6, py, px + 6, py);
        g->drawLine(px, py - 6, px, py + 6);
    }
    g->setColor(0xFF0000);
    g->drawLine(kScreenWidth / 2, 0, kScreenWidth / 2, kScreenHeight);
    g->drawLine(0, kScreenHeight / 2, kScreenWidth, kScreenHeight / 2);
    paintDebugBoxes(g);
}

void Game::paintDebugBoxes(Graphics* g) {
    if (isNull(g)) return;
    const int32_t cameraX = mathStatics.s_cameraX >> kFixed, cameraY = mathStatics.s_cameraY >> kFixed;
    const FlowStatics& f = flowStatics;
    g->setColor(0xFFFF00);
    for (int32_t i = 0; i < f.s_displayCount && i < lengthOf(f.s_displayList); ++i) {
        CObject* o = objectAtOrNull(f.s_displayList, i);
        if (isNull(o) || isNull(o->m_sprite)) continue;
        IntArray* r = instanceRectTemp(o->m_sprite);
        if (lengthOf(r) < 4) continue;
        const int32_t left = JArray::getInt(r, 0) - cameraX, top = JArray::getInt(r, 1) - cameraY;
        g->drawRect(left, top, JArray::getInt(r, 2) - JArray::getInt(r, 0), JArray::getInt(r, 3) - JArray::getInt(r, 1));
        char text[24];
        std::snprintf(text, sizeof text, "%d:%d", typeCode(o->m_type), o->m_id);
        if (String* label = mrc::newString(text); !isNull(label)) g->drawString(label, left, top, kLabelAnchor);
    }
    drawPlayerBox(g, 0xFFFFFF);
}
