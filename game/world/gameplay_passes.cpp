// The frame of game state 7: the cinematic tracks, the object passes chosen by the sub-state, the
// player, the event script's wait, the camera and the panels, and the keys of the pause and back
// actions; and the transfer sequence of sub-state 4.
//
// Any object's update may change the game state (a death, a menu, an event script): every walk
// re-reads the state after each object and stops once it has changed (the title card runs the
// general passes in its own state 14), and every later step of the frame checks for 7 again. Lists are walked by index with the list and its length re-read after every object, so
// a list replaced by a longer one during its walk is walked to its new end.
#include <algorithm>
#include <cstdlib>

#include "framework/core/directions.h"
#include "framework/core/game_timers.h"
#include "framework/core/world_units.h"
#include "framework/sound/sound_manager.h"
#include "framework/sprite/sprite_instance.h"
#include "framework/tiles/game_tiles.h"
#include "game/flow/cell_grid_statics.h"
#include "game/flow/flow_statics.h"
#include "game/flow/game.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/object_operation_statics.h"
#include "game/flow/paint_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject.h"
#include "game/objects/cobject_statics.h"
#include "game/support/frame_state.h"
#include "game/support/object_checks.h"
#include "game/world/camera_statics.h"
#include "game/world/level_view_statics.h"
#include "runtime/core/arrays.h"
#include "runtime/core/jarith.h"

using mrc::jdiv;

bool Game::s_paramCopyEnabled = false;

namespace {

constexpr int32_t kGameplay = Game::kStateGameplay;
constexpr int32_t kSettleSubstate = 5, kPresentSubstate = 2;
constexpr int32_t kPauseKey = 0x40000, kBackKey = 0x80000, kMenuKey = 0x20000, kParamCopyKey = 0x2000;
constexpr int32_t kCameraLocked = 99, kCameraHold = 4;
constexpr int32_t kFull = 100;  // the scroll factors' and the progress' whole
// The transfer sequence, in 14-bit fixed point: the platform offset's bounds and speeds per second.
constexpr int32_t kOffsetLow = 50 << kFixed, kOffsetHigh = 100 << kFixed;
constexpr int32_t kOffsetSpeed = 230 << kFixed, kClimbSpeed = 170 << kFixed;
constexpr int32_t kCellDrop = kCell << kFixed;
constexpr int32_t kReturnMoveMs = 300;
// Elements of s_trackState (the scene effect's parameters).
constexpr int32_t kTrackTarget = 0, kTrackOffset = 3, kTrackFar = 5, kTrackScale = 6, kTrackReturn = 11;

bool inPlay() { return Game::overlayStatics.s_gameState == kGameplay; }
int32_t subState() { return Game::overlayStatics.s_gameSubState; }

// Whether the game is still in the state a pass began in (7, or the title card's 14 that runs the
// same passes under its picture).
bool unchanged(int32_t state) { return Game::overlayStatics.s_gameState == state; }

// Every object of the list (read through the static each time: it may be replaced while walked),
// while the game stays in the state the walk began in. Null entries are skipped.
template <class Each>
void walk(ObjectArray* const& list, Each each) {
    const int32_t state = Game::overlayStatics.s_gameState;
    for (int32_t i = 0; unchanged(state) && !isNull(list) && i < list->length; ++i)
        if (CObject* o = objectAtOrNull(list, i); !isNull(o)) each(o);
}
void updateAll(ObjectArray* const& list) {
    walk(list, [](CObject* o) { o->update(); });
}

void updateIfPresent(CObject* o) {
    if (!isNull(o)) o->update();
}

void worldGridBack() {
    Game::overlayStatics.currentRoom = nullptr;
    Game::grids.s_currentGrid = Game::grids.s_levelGrid;
}

void updateAnim(int32_t instance) {
    auto* i = static_cast<ASpriteInstance*>(JArray::getRef(Game::stateStatics.hudInstances, instance));
    if (!isNull(i)) i->updateAnim();
}

int32_t track(int32_t i) { return JArray::getInt(Game::paintStatics.s_sceneEffect, i); }
void setTrack(int32_t i, int32_t v) { JArray::setInt(Game::paintStatics.s_sceneEffect, i, v); }
int32_t& phase() { return Game::operations.s_meterHold; }

// A move of `speed` fixed-point pixels per second over this frame's time.
int32_t frameStep(int32_t speed) {
    return static_cast<int32_t>(static_cast<int64_t>(speed) * Game::stateStatics.s_frameTime / 1000);
}

// The player's sprite y toward the track's target line; true once it is there (snapped).
bool movePlayerToTarget() {
    CObject* p = player();
    if (isNull(p) || isNull(p->m_sprite)) return false;
    const int32_t target = track(kTrackTarget), y = p->m_sprite->y, step = frameStep(kClimbSpeed);
    if (std::abs(target - y) <= step) {
        p->m_sprite->y = target;
        return true;
    }
    p->m_sprite->y = y < target ? y + step : y - step;
    return false;
}

void holdCamera() {
    CameraStatics& c = Game::camera;
    if (c.s_cameraMode == kCameraLocked) return;
    c.s_savedCameraX = GameMath::mathStatics.s_cameraX;
    c.s_savedCameraY = GameMath::mathStatics.s_cameraY;
    c.s_cameraMode = kCameraHold;
    c.s_cameraModeStep = 0;
}

// The player faces `direction` with its run start at its sprite's position.
void storeGrab(int32_t direction) { CObject::setInput(direction); }

// Hanging on: facing right, a cell lower, onto the edge tile.
void hangOn(CObject* p) {
    storeGrab(kDirRight);
    if (!isNull(p->m_sprite)) p->m_sprite->y += kCellDrop;
    Game::trySnapPlayerToTile(p, false);
}

// A player that arrives in the top view standing in a wall (a side hang holds its edge with the box
// over the edge's cell, and the top view keeps that place) walks out to the nearest free place in
// the grid: the push back of a move only undoes what the move ran into, and from inside a wall it
// would carry the player on through the wall and off the map.
void leaveTheWall(CObject* p) {
    if (CObject::isBoxBlocked(p)) Game::startPlayerPushOut(p);
}

// The distance in pixels from the player's anchor down to the foot of its box.
int32_t footOffset() { return CObject::statics.s_boxOffsetY + CObject::statics.s_boxHeight; }

}  // namespace

void Game::updateGameplay(int32_t skipKeys) {
    GameInput::Statics& in = inputStatics;
    // 1. The cinematic tracks. (The frame's animation steps are kept: every pass below animates by them.)
    updateCinematics();
    // 2. The general lists, unless only the player runs.
    const bool general = subState() != kSettleSubstate && subState() != kPresentSubstate;
    if (general) {
        updateAllObjectLists();
        CObject::stepRefillSchedule();
    }
    // 3. By sub-state.
    if (inPlay()) {
        CObject* p = player();
        switch (subState()) {
            case 0:
                updateVisibleAndType62();
                setCurrentRoom(CObject::statics.s_heldObject);
                updatePlayer(p);
                worldGridBack();
                break;
            case 1:
                if (stepEventScript() || skipEventScript()) {
                    restoreScriptAnim();
                    checkSelectedObject();
                }
                break;
            case 2:
                updateIfPresent(p);
                walk(objects.s_type69Objects, [](CObject* o) { o->update(); });
                if (inPlay()) updatePlayer(p);
                break;
            case 4: {
                ObjectArray* const& active = flowStatics.s_frameActiveObjects;
                for (int32_t i = 0; inPlay() && !isNull(active) && i < std::min(flowStatics.s_frameActiveCount, active->length); ++i)
                    if (CObject* o = objectAtOrNull(active, i); !isNull(o) && o->m_type == ObjectType::kActor)
                        o->update();
                if (inPlay()) updateTransferSequence();
                break;
            }
            case kSettleSubstate:
                if (stateStatics.s_playMode == PlayMode::kTopView)
                    attachFirstTouching(flowStatics.s_frameObjects, flowStatics.s_frameObjectCount);
                else if (stateStatics.s_playMode == PlayMode::kSideView) checkPlayerCollision(p);
                updateIfPresent(p);
                updateSettlePass();
                if (!inPlay()) break;
                setCurrentRoom(CObject::statics.s_heldObject);
                updatePlayer(p);
                worldGridBack();
                if (inPlay() && objects.s_currentItem != 4) setState(overlayStatics.s_gameState, 0);
                break;
            default: break;  // 3: frozen
        }
    }
    // 4. The characters, then the alerts, triggers and timed modifiers.
    if (inPlay()) {
        if (general) updateTemplateObjects();
        if (inPlay()) {
            checkAlertObjectsInView();
            checkAllTriggered();
            updateEffects();
        }
    }
    // 5, 6. Interface animations, the camera.
    for (int32_t i : {12, 7, 10}) updateAnim(i);
    updateCamera();
    // 7. The frame's lists, the view's targets, the panels.
    if (inPlay()) {
        buildDisplayLists();
        if (subState() == 0) selectInteractionTarget();
    }
    updateTargetIndicator();
    if (inPlay() && subState() != 1) updateGameplayStep();
    updatePanelSlide();
    updateSlidingBanner();
    updatePopupGoal();
    updateOverlayAnims();
    if (inPlay()) updateGenericObjects();
    // 8. Held, the key copies the player's maximum health into its health.
    CObject* p = player();
    if (s_paramCopyEnabled && (in.s_keysPressed & kParamCopyKey) != 0 && !isNull(p))
        p->setParam(PlayerField::kHealth, p->param(PlayerField::kHealthMax));
    // 9. Keys.
    if (!inPlay()) return;
    if (skipKeys == 0) {
        if ((in.s_keysPressed & kPauseKey) != 0) {
            GameTimers::pauseAllTimers();
            setMenu(1, 1, -1);
        }
        if ((in.keysRepeat & kBackKey) != 0 && CObject::countFlagged() > 0) {
            if ((in.s_keysPressed & kMenuKey) != 0) enterMenuState(0);
        } else {
            auto* prompt = static_cast<ASpriteInstance*>(JArray::getRef(stateStatics.hudInstances, 11));
            const int32_t state = CObject::statics.s_playerState;
            if ((in.s_keysPressed & kBackKey) != 0 && subState() == 0 &&
                (state == PlayerState::kStand || state == PlayerState::kBrake) && !isNull(prompt) &&
                prompt->isAnimEnded())
                checkInteraction();
            if ((in.s_keysPressed & kMenuKey) != 0) enterMenuState(0);
        }
    }
    // 10. Map layer 0 at its scrolled position; a layer that scrolls apart is refreshed alone.
    if (!inPlay()) return;
    ByteArray* header = levelView.s_levelHeader;
    const int32_t fx = JArray::getByte(header, 6), fy = JArray::getByte(header, 7);
    int32_t& layers = GameTiles::tileStatics.mapLayerCount;
    const int32_t saved = layers;
    if (layers > 1 && (fx != kFull || fy != kFull)) layers = 1;
    repaintMapBuffer(levelView.s_mapLayers, stateStatics.s_sprites, jdiv((mathStatics.s_cameraX >> kFixed) * fx, kFull),
                     jdiv((mathStatics.s_cameraY >> kFixed) * fy, kFull));
    layers = saved;
}

void Game::updateAllObjectLists() {
    GameObjectStatics& g = objects;
    const int32_t state = overlayStatics.s_gameState;
    if (!isNull(g.s_player)) g.s_player->update();
    updateAll(g.s_projectiles);
    updateAll(g.s_directionalPool);
    if (unchanged(state)) CObject::updateLinkedEffect();
    updateAll(g.s_tileObjects);
    updateAll(g.s_tableObjects);
    updateAll(g.s_effectPool);
    updateAll(g.s_attachedObjects);
    updateAll(g.s_type18Objects);
    updateAll(g.s_type15Objects);
    updateAll(g.s_type16Objects);
    updateAll(g.s_type1Objects);
    updateAll(g.s_type61Objects);
    if (unchanged(state)) updateEmitterTable();
    updateAll(g.s_type69Objects);
    if (unchanged(state)) updateCollisionAndRooms();
}

void Game::updateCollisionAndRooms() {
    if (stateStatics.s_playMode == PlayMode::kTopView)
        attachFirstTouching(flowStatics.s_frameObjects, flowStatics.s_frameObjectCount);
    else if (stateStatics.s_playMode == PlayMode::kSideView) checkPlayerCollision(player());
    updateAll(objects.s_layerObjects);
}

void Game::updateVisibleAndType62() {
    ObjectArray* const& active = flowStatics.s_frameActiveObjects;
    const int32_t state = overlayStatics.s_gameState;
    for (int32_t i = 0; unchanged(state) && !isNull(active) && i < std::min(flowStatics.s_frameActiveCount, active->length); ++i)
        updateIfPresent(objectAtOrNull(active, i));
    updateAll(objects.s_type62Objects);
}

void Game::updateSettlePass() {
    ObjectArray* const& active = flowStatics.s_frameActiveObjects;
    const int32_t state = overlayStatics.s_gameState;
    for (int32_t i = 0; unchanged(state) && !isNull(active) && i < std::min(flowStatics.s_frameActiveCount, active->length); ++i) {
        CObject* o = objectAtOrNull(active, i);
        if (isNull(o) || o->m_type != ObjectType::kActor) continue;
        const int32_t state = o->param(CObject::PARAM_STATE);
        if (state == 11 || state == 5) o->update();
    }
    walk(objects.s_effectPool, [](CObject* o) {
        if (o->m_type == ObjectType::kEffect && !isNull(o->m_sprite)) o->m_sprite->updateAnim();
    });
    updateAll(objects.s_type20Objects);
}

void Game::updateTemplateObjects() {
    updateAll(objects.s_type20Objects);
    updateAll(objects.s_templates);
}

void Game::updateGenericObjects() {
    copyParam9To10();
    ObjectArray* const& list = objects.s_scriptObjects;
    for (int32_t i = 0; !isNull(list) && i < list->length; ++i) {
        const int32_t sub = subState();
        if (!inPlay() || (sub != 0 && sub != kSettleSubstate)) break;
        CObject* o = objectAtOrNull(list, i);
        if (isNull(o)) continue;
        if (sub == kSettleSubstate &&
            (o->m_type != ObjectType::kTouchTrigger || o->param(TouchTriggerField::kSettleRuns) == 0))
            continue;
        o->update();
    }
    updateCameraShake();
}

// ---- the transfer sequence (sub-state 4) -----------------------------------------------------------

void Game::updateTransferSequence() {
    CObject* p = player();
    const int32_t keys = inputStatics.s_keysPressed;
    switch (phase()) {
        case 0:
            if (track(kTrackReturn) != 0) transferReturnStep();
            else transferMoveStep(stateStatics.s_playMode == PlayMode::kTopViewTransfer);
            break;
        case 1:
            if ((keys & kDirUp) != 0) {
                if (stateStatics.s_playMode == PlayMode::kSideView) {
                    stateStatics.s_playMode = PlayMode::kHangView;
                    setTrack(kTrackOffset, kOffsetHigh);
                }
                CObject::setPlayerAnimFromPair(p, 55, 0);
                phase() = 0;
            } else if ((keys & kDirDown) != 0) {
                settlePlayerOnGround(p);
                returnToPlay();
            }
            break;
        case 2: transferClimbStep(); break;
        case 3:
            if (camera.s_cameraMode == kCameraHold) {
                CObject::setPlayerAnimFromPair(p, 13, 0);
                phase() = 0;
            }
            break;
        default: break;
    }
}

// The platform offset between 50 and 100 px: toward 50 with the direction flag (into the side view),
// toward 100 without (back to the top view).
void Game::transferMoveStep(bool direction) {
    CObject* p = player();
    const int32_t step = frameStep(kOffsetSpeed);
    int32_t offset = track(kTrackOffset);
    offset = direction ? std::max(offset - step, kOffsetLow) : std::min(offset + step, kOffsetHigh);
    setTrack(kTrackOffset, offset);
    movePlayerToTarget();
    if (!isNull(p) && !isNull(p->m_sprite)) {
        // The pan's area reaches from the target line to the player: a player below the camera's
        // area falls out of the level, and one on its way up to the line is still below it.
        const int32_t y = p->m_sprite->getY(), line = track(kTrackTarget) >> kFixed;
        setCameraOnObject(p->m_sprite->getX(), std::min(y, line), 1, std::abs(y - line) + 1, 1, 0, 0);
    }
    const int32_t percent = jdiv(((offset >> kFixed) - 50) * kFull, 50);
    setTrack(kTrackScale, kOffsetHigh + static_cast<int32_t>(static_cast<int64_t>(track(kTrackFar) - kOffsetHigh) *
                                                             (kFull - percent) / kFull));
    if (offset != (direction ? kOffsetLow : kOffsetHigh)) return;
    CObject::setPlayerBox(p, direction);
    stateStatics.s_playMode = direction ? PlayMode::kSideView : PlayMode::kTopView;
    if (direction) {
        if (!isNull(p)) hangOn(p);
    } else {
        copyParam9To10();
        updateCameraPan();
        followObject(p);
        storeGrab(kDirDown);
        setPlayerState(PlayerState::kStand, CObject::statics.s_playerStateParam, p);
        auto* i = static_cast<ASpriteInstance*>(JArray::getRef(stateStatics.hudInstances, 5));
        if (!isNull(i)) i->setAnim(24);
        leaveTheWall(p);
    }
    setSubstate(0);
}

// The offset down to 0 (up to 100 px while hanging, play mode 3); the player climbs onto the edge.
void Game::transferReturnStep() {
    CObject* p = player();
    const bool up = stateStatics.s_playMode == PlayMode::kHangView;
    const int32_t step = frameStep(kOffsetSpeed);
    int32_t offset = track(kTrackOffset);
    offset = up ? std::min(offset + step, kOffsetHigh) : std::max(offset - step, 0);
    setTrack(kTrackOffset, offset);
    if (!isNull(p) && !isNull(p->m_sprite)) {
        ASpriteInstance* s = p->m_sprite;
        const bool arrived = movePlayerToTarget();
        if (arrived && s->anim == 13) {
            CObject::setPlayerAnimFromPair(p, 55, 0);
        } else if (arrived && s->anim == 55 && s->isAnimEnded()) {
            storeGrab(kDirRight);
            trySnapPlayerToTile(p, false);
            s->y = track(kTrackTarget);
            CObject::setPlayerAnimFromPair(p, 53, -1);
            holdCamera();
        }
    }
    if (!up && offset == 0 && step > 0) {
        // Reaching the ground: the camera comes back to the player.
        moveCameraTo(p, kReturnMoveMs);
    }
    if (offset != (up ? kOffsetHigh : 0)) return;
    if (!up) {
        copyParam9To10();
        stateStatics.s_playMode = PlayMode::kTopView;
        storeGrab(kDirDown);
        setPlayerState(PlayerState::kStand, CObject::statics.s_playerStateParam, p);
        CObject::setPlayerBox(p, false);
        if (!isNull(p) && !isNull(p->m_sprite)) p->m_sprite->y -= footOffset() << kFixed;
        leaveTheWall(p);
        setSubstate(0);
    } else {
        stateStatics.s_playMode = PlayMode::kSideView;
        phase() = 1;
        CObject::setPlayerBox(p, true);
        holdCamera();
    }
}

void Game::transferClimbStep() {
    CObject* p = player();
    if (isNull(p) || isNull(p->m_sprite)) return;
    ASpriteInstance* s = p->m_sprite;
    s->y -= frameStep(kClimbSpeed);
    if (s->y > track(kTrackTarget)) return;
    s->y = track(kTrackTarget);
    hangOn(p);
    CObject::setPlayerAnimFromPair(p, 53, -1);
    phase() = 1;
    holdCamera();
}
