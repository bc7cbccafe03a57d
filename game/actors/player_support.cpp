// Small operations that the player's states, the event scripts and the gameplay passes call on
// the player: its timer, the selectable items, the attack sequence, box tests, the fall to the
// floor, the free space it reaches, snapping onto an edge and settling, scripted relocation and
// the control of a pushed vehicle. Game thread only.
#include <algorithm>
#include <climits>
#include <cstdlib>

#include "framework/core/directions.h"
#include "framework/core/game_input.h"
#include "framework/core/world_units.h"
#include "framework/sprite/sprite_instance.h"
#include "game/actors/player_statics.h"
#include "game/flow/cell_grid_statics.h"
#include "game/flow/flow_statics.h"
#include "game/flow/game.h"
#include "game/flow/game_table_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/object_operation_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject.h"
#include "game/objects/cobject_statics.h"
#include "game/support/cell_masks.h"
#include "game/support/interaction.h"
#include "game/support/object_checks.h"
#include "game/support/statics_access.h"
#include "game/support/timer_slots.h"
#include "game/world/camera_statics.h"
#include "game/world/level_data_statics.h"
#include "host/core/log.h"

namespace {

constexpr int32_t kSnapReach = 96;     // an edge nearer to the ground than this is not hung from
constexpr int32_t kTraverseCentre = 50 << kFixed;
constexpr int32_t kItem5 = 5;
constexpr int32_t kSettleCameraMs = 300;
constexpr int32_t kCameraLocked = 99;
constexpr int32_t kAreaTop = 1, kAreaHeight = 3, kAreaMessage = 5;
constexpr int32_t kMessageRow = 6, kMessageCondition = 4;

int32_t rangeX(int32_t record) {
    return JArray::getShort(static_cast<ShortArray*>(JArray::getRef(Game::tables.s_rangeEntries, record)), 0);
}

// The pushed part shows the frame of its place between the vehicle's range point and its base's:
// the first frame at the vehicle's own point, the last at the base's.
void showRangeProgress(CObject* vehicle) {
    CObject* part = objectAtOrNull(Game::objects.s_type15Objects, vehicle->param(PlatformPartField::kSlab));
    if (!placed(part)) return;
    const int32_t own = rangeX(vehicle->param(PlatformPartField::kOwnPoint)), base = rangeX(vehicle->getBaseType());
    part->setFrameByProgress(std::abs(base - own), std::abs(part->m_sprite->getX() - own));
}

// The player's x offset toward the side it faces (the grab offset).
int32_t facingOffsetX() {
    const CObject::Statics& s = cs();
    return s.s_inputDirection == kDirRight ? s.s_boxOffsetX : s.s_boxOffsetX - s.s_boxWidth;
}

// The attack sequence record of the selected item and attack kind (a short[]), or null.
JArray* sequenceRecord() {
    // An item or a kind the level's attack sequences lack (their entry damaged) has none.
    auto* perItem = mrc::elementOrNull<ObjectArray>(Game::levelData.s_attackRecords, Game::objects.s_currentItem);
    return mrc::elementOrNull<JArray>(perItem, cs().s_itemSequence);
}

// Rows of the grid in use; 0 without one.
int32_t gridRows() {
    ObjectArray* grid = Game::grids.s_currentGrid;
    if (isNull(grid) || grid->length == 0) return 0;
    JArray* column = static_cast<JArray*>(grid->elements()[0]);
    return isNull(column) ? 0 : column->length;
}

}  // namespace

// ---- the player's timer ----

void Game::ensureTimerStarted() { restartOrAllocTimer(playerStatics.s_playerTimer); }

void Game::restartPlayerTimerForDirection() {
    ensureTimerStarted();
    CObject::animForDirection();
}

// ---- the selectable items ----

void Game::selectItem(CObject* o, int32_t n, int32_t /*next: the ring's next item follows from n*/, bool keepOverlay) {
    GameObjectStatics& g = objects;
    const int32_t old = g.s_currentItem;
    g.s_previousItem = old == n || old == -1 ? CObject::previousEnabledItem(n) : old;
    g.s_currentItem = n;
    g.s_nextItem = CObject::nextEnabledItem(n);
    if (!placed(o) || n < 0) return;
    CObject::selectAnimation(o->m_sprite, -1);
    if (!keepOverlay) startOverlayAnimation();
    const bool secondSet = (g.s_playerFlags & CObject::kAbilityA) != 0;
    if (n == 4 && interactionPendingOrHeld()) o->setParam(CObject::PARAM_MODULE_MAPPING, secondSet ? 7 : 3);
    else o->setParam(CObject::PARAM_MODULE_MAPPING, JArray::getInt(cs().s_itemAnims, n + (secondSet ? 7 : 0)));
    CObject::refreshItemSprites();
}

void Game::removeSelectableItem(int32_t n) {
    GameObjectStatics& g = objects;
    g.s_playerFlags &= ~(1 << (n & 31));
    if (n == 7) return;
    CObject* player = g.s_player;
    if (n == g.s_currentItem || n == g.s_nextItem) {
        const int32_t neighbour = n == g.s_currentItem ? CObject::nextEnabledItem(n) : g.s_currentItem;
        if (neighbour >= 0) selectItem(player, neighbour, g.s_nextItem, false);
    }
    if ((g.s_playerFlags & 0x7F) != 0) return;
    // Nothing left to hold: the bare hands of item 5.
    g.s_playerFlags |= 1 << kItem5;
    const int32_t old = g.s_currentItem;
    g.s_previousItem = old == kItem5 || old == -1 ? CObject::previousEnabledItem(kItem5) : old;
    g.s_currentItem = kItem5;
    g.s_nextItem = CObject::nextEnabledItem(kItem5);
    if (!placed(player)) return;
    const bool secondSet = (g.s_playerFlags & CObject::kAbilityA) != 0;
    player->setParam(CObject::PARAM_MODULE_MAPPING, JArray::getInt(cs().s_itemAnims, secondSet ? 12 : 5));
    CObject::selectAnimation(player->m_sprite, -1);
    setPlayerStateKeepParam(PlayerState::kStand, player);
}

void CObject::resetSequence() {
    Statics& s = statics;
    s.s_actionPhase = 0;
    s.s_playerStateParam = nextSequenceStep(-1);
    JArray* record = sequenceRecord();
    if (isNull(record) || JArray::getShort(record, 11) != 2) return;
    GameTimers::TimerId& timer = Game::playerStatics.s_sequenceTimer;
    restartOrAllocTimer(timer);
}

// ---- box tests ----

bool CObject::canPlayerMoveSide() {
    const Statics& s = statics;
    if (Game::stateStatics.s_playMode != PlayMode::kSideView) return false;
    const int32_t state = s.s_playerState;
    const bool moving =
        state == PlayerState::kBrake || state == PlayerState::kAttack ||
        (state == PlayerState::kWalk && Game::remapKeys(GameInput::inputStatics.keysRepeat & 0xF79E) == 0) ||
        (state == PlayerState::kItemUse && Game::objects.s_currentItem != 0);
    return moving && canPlayerFit();
}

bool CObject::canPlayerFit() {
    const Statics& s = statics;
    return canMoveTo(Game::objects.s_player, s.s_boxOffsetX, s.s_boxOffsetY, s.s_boxWidth, s.s_boxHeight,
                     s.s_playerCollisionMask);
}

void CObject::tryMove(int32_t offsetX, int32_t offsetY, int32_t w, int32_t h, int32_t mask) {
    if (isNull(m_sprite)) return;
    // Cells past the grid's last row read as blocked: stop there instead of falling for ever. The
    // descent is a row at a time and at most the map's rows, and never past the largest position,
    // whatever a damaged record puts in the start or the box (a box above the map stays there).
    const int32_t rows = gridRows(), bottom = rows * kCell;
    for (int32_t step = 0; step < rows && m_sprite->y <= INT32_MAX - (kCell << kFixed) &&
                           int64_t{m_sprite->y >> kFixed} - offsetY < bottom &&
                           !canMoveTo(this, offsetX, offsetY, w, h, mask);
         ++step)
        m_sprite->y += kCell << kFixed;
    m_sprite->y = Game::cellTopOf(m_sprite->x >> kFixed, m_sprite->y >> kFixed) << kFixed;
}

void CObject::measureClimbSpace(CObject* o) {
    IntArray* rect = Game::playerStatics.s_itemAreaRect;
    if (isNull(rect)) return;
    for (int32_t i = 0; i < rect->length; ++i) rect->elements()[i] = 0;
    const int32_t item = Game::objects.s_currentItem;
    const bool reaching =
        statics.s_playerState == PlayerState::kAttack ||
        (Game::operations.s_interactionPending[0] && Game::isHeldObjectActive() && (item == 1 || item == 2));
    if (!reaching || !placed(o)) return;
    const int32_t x = o->m_sprite->x >> kFixed, y = o->m_sprite->y >> kFixed;
    const int32_t left = std::min(Game::findBlockedCellLeft(x, y - 1), Game::findBlockedCellLeft(x, y - kSnapReach));
    const int32_t right =
        std::max(Game::findBlockedCellRight(x, y - 1), Game::findBlockedCellRight(x, y - kSnapReach));
    const int32_t top = Game::findBlockedRunAbove(x, y);
    const int32_t floor = Game::findBlockedCellBelow(x, y);
    JArray::setInt(rect, 0, left);
    JArray::setInt(rect, 1, top);
    JArray::setInt(rect, 2, right - left);
    JArray::setInt(rect, 3, floor - top);
}

bool CObject::checkGroundBelow() {
    const Statics& s = statics;
    CObject* player = Game::objects.s_player;
    if (!placed(player)) return false;
    const int32_t facing = s.s_inputDirection;
    if (!isNull(s.s_heldObject))
        return probeCellForHeld(facing, 1) && Game::isPlayerBlockedInDirection(facing, 1, kPitMask);
    // One cell on in the facing.
    const int32_t x = (player->m_sprite->x >> kFixed) + (facing == kDirRight ? kCell : facing == kDirLeft ? -kCell : 0);
    const int32_t y = (player->m_sprite->y >> kFixed) + (facing == kDirDown ? kCell : facing == kDirUp ? -kCell : 0);
    if (Game::offsetByDirection(x, y, facing, s.s_boxWidth, s.s_boxHeight, s.s_boxOffsetX, s.s_boxOffsetY))
        return false;
    return groundProbe(x, y, kDirDown, s.s_boxWidth, s.s_boxOffsetX, s.s_boxHeight, s.s_boxOffsetY) < 0;
}

// ---- edges and ground ----

bool Game::trySnapPlayerToTile(CObject* player, bool shift) {
    if (!placed(player)) return false;
    CObject::Statics& s = cs();
    PlayerStatics& p = playerStatics;
    ASpriteInstance* at = player->m_sprite;
    const int32_t oldX = at->x, oldY = at->y;
    const int32_t row = (at->y >> kFixed) - s.s_boxOffsetY - 1 + (shift ? 1 : 0);
    if (shift) at->x += facingOffsetX() << kFixed;
    const int32_t probeX = (at->x >> kFixed) - (shift && s.s_inputDirection == kDirLeft ? 1 : 0);
    at->y = cellTopOf(probeX, row) << kFixed;
    CObject* found = nullptr;
    if (shift) {
        found = findObjectInRange(probeX, row, flowStatics.s_frameObjects, 0, flowStatics.s_frameObjectCount, false,
                                  true);
        updatePlayerLink(found);
    } else {
        CObject::findNearestInView(player);
    }
    p.s_traversePos = kTraverseCentre;
    CObject* held = s.s_heldObject;
    if ((isNull(held) || held == found) && std::abs((at->y >> kFixed) - p.s_groundY) < kSnapReach) {
        at->x = oldX;
        at->y = oldY;
        updatePlayerLink(nullptr);
        return false;
    }
    setPlayerState(PlayerState::kHang, shift ? 4 : 0, player);
    CObject::clearInteraction(player);
    return true;
}

void Game::settlePlayerOnGround(CObject* player) {
    if (!placed(player)) return;
    CObject::Statics& s = cs();
    PlayerStatics& p = playerStatics;
    const int32_t sub = s.s_playerStateParam;
    if (sub >= 4 && sub <= 6) {
        player->m_sprite->x -= facingOffsetX() << kFixed;
    } else {
        s.s_state25Blocked = 1;
        p.s_landed = true;
    }
    player->m_sprite->y = ((player->m_sprite->y >> kFixed) + s.s_boxHeight) << kFixed;
    p.s_groundObject = s.s_heldObject;
    p.s_groundY = player->m_sprite->y >> kFixed;
    CObject::enterPlayerState25(player, 0, 128);
    moveCameraTo(player, kSettleCameraMs);
    CameraStatics& c = camera;
    if (c.s_cameraMode != kCameraLocked) {
        c.s_cameraFlags &= ~1;
        c.s_cameraShakeX = c.s_cameraShakeY = 0;
    }
}

// ---- the camera zone ----

// Message areas start a pan where no zone forbids one; a pan ends inside a zone or once its
// area's condition is withdrawn.
void Game::updatePlayerCameraZone(CObject* player) {
    if (!placed(player)) return;
    const LevelDataStatics& d = levelData;
    const int32_t x = player->m_sprite->x >> kFixed, y = player->m_sprite->y >> kFixed;
    if (d.s_cameraAreaActive == 0) {
        if (!findCameraZoneAt(x, y)) applyCameraZoneAt(x, y);
        return;
    }
    ShortArray* area = d.s_cameraArea;
    if (isNull(area) || area->length <= kAreaMessage) return;
    const int32_t message = JArray::getShort(area, kAreaMessage);
    if (findCameraZoneAt(x, y) || (message >= 0 && !isMessageConditionOne(message))) updateCameraPan();
    const int32_t bottom = JArray::getShort(area, kAreaTop) + JArray::getShort(area, kAreaHeight) + cs().s_boxHeight;
    if (player->m_type == ObjectType::kPlayer && y > bottom && cs().s_playerState != PlayerState::kDying)
        setPlayerState(PlayerState::kDying, 0, player);
}

void Game::scriptSetCameraZoneValue(int32_t n, int32_t value) {
    ShortArray* messages = levelData.s_messages;
    if (n < 0 || isNull(messages) || (n + 1) * kMessageRow > messages->length) {
        mrc_log("Game::scriptSetCameraZoneValue: no message area %d", n);
        return;
    }
    JArray::setShort(messages, n * kMessageRow + kMessageCondition, value);
    updatePlayerCameraZone(objects.s_player);
}

// ---- scripted relocation ----

void Game::scriptMoveObjectToRangePoint(CObject* player, bool immediate, int32_t n) {
    if (!placed(player)) return;
    JArray* point = static_cast<JArray*>(JArray::getRef(tables.s_rangeEntries, n));
    if (isNull(point)) return;
    const int32_t px = JArray::getShort(point, 0), py = JArray::getShort(point, 1);
    ASpriteInstance* at = player->m_sprite;
    if (stateStatics.s_playMode != PlayMode::kSideView) {
        if (!immediate) {
            const int32_t route = requestRoute(at->x >> kFixed, at->y >> kFixed, cs().s_inputDirection, px, py);
            player->setParam(PlayerField::kRoute, route);
            if (route >= 0) {
                setPlayerStateKeepParam(PlayerState::kWalk, player);
                return;
            }
        }
        at->x = px << kFixed;
        at->y = py << kFixed;
        return;
    }
    if (immediate) {
        at->x = px << kFixed;
        return;
    }
    player->setParam(PlayerField::kRoute, px);
    setPlayerStateKeepParam(PlayerState::kWalk, player);
    const int32_t facing = px < (at->x >> kFixed) ? kDirLeft : kDirRight;
    if (facing != cs().s_inputDirection) {
        cs().s_inputDirection = cs().s_moveDirection = facing;
        CObject::selectAnimation(at, -1);
    }
    player->setParam(PlayerField::kVelocityX, facing == kDirLeft ? -(1 << kFixed) : 1 << kFixed);
    player->setParam(PlayerField::kVelocityY, 0);
}

// ---- the pushed vehicle ----

void Game::setControlMode(int32_t m) {
    CObject::Statics& s = cs();
    s.s_interactionMode = m;
    // The boss's finishing sequence follows the control modes of the finishing dialogue (steps 2
    // and 3 from the dialogue's first sub-state, 4 at the finish, 6 on failure): the step is the
    // mode while the device partner is the boss.
    auto* partner = objectAtOrNull(objects.s_templates, s.s_interactionTarget);
    if (!isNull(partner) && partner->m_type == ObjectType::kBoss) s.s_finishStep = m;
    if (s.s_interactionKind == 0)
        CObject::turnPlayer(m, objectAtOrRaise(objects.s_templates, s.s_interactionTarget));
    if (CObject* player = objects.s_player; placed(player)) CObject::selectAnimation(player->m_sprite, -1);
}

void CObject::updateControlledMode() {
    Statics& s = statics;
    int32_t& mode = s.s_interactionMode;
    const GameInput::Statics& keys = GameInput::inputStatics;
    if ((keys.s_keysPressed & Game::kConfirmMask) != 0 && mode != 0 && mode != 1 && mode != 3) mode = 3;
    if (mode == 4 || mode == 5) {
        const bool forward = mode == 4;
        const bool sideOne = param(PlatformPartField::kSide) == 1;
        // Mode 4 pushes away from the vehicle's side, mode 5 pulls back toward it.
        const int32_t key = forward == sideOne ? kDirLeft : kDirRight;
        const int32_t duration = param(forward ? PlatformPartField::kPushMs : PlatformPartField::kPullMs);
        if ((keys.s_keysHeld & key) != 0) {
            // Without a duration nothing moves: no speed (and no step) rather than a division by 0.
            if (duration == 0 || moveTowardsRangeBase(forward, duration)) {
                resetLinkedPosition();
                s.s_stepSpeed = 0;
            } else {
                s.s_stepSpeed = (param(PlatformPartField::kDistance) << kFixed) / duration * 1000;
                showRangeProgress(this);
            }
        } else {
            mode = forward ? 5 : 4;
            resetLinkedPosition();
            s.s_stepSpeed = 0;
            Game::requestEffectSound(10);
        }
    } else if (mode == 6) {
        setParam(PlatformPartField::kMode, 1);
        setMode3(this);
    }
}

// ---- effects of the player's actions ----

void CObject::emitStateEffect(CObject* source, CObject* target, int32_t state, int32_t n) {
    if (isNull(target)) return;
    selectAnimByState(target, state);
    if (n < 0 || !placed(source) || !placed(target) || target->param(ActorField::kEmitter) >= 0) return;
    ASpriteInstance* instance = source->m_sprite;
    if (frameItemCount(instance) < 1) return;
    const int32_t tx = target->m_sprite->x, ty = target->m_sprite->y;
    const int32_t angle =
        GameMath::degreesFromRatio((tx - instance->x) >> kFixed, (ty - instance->y) >> kFixed) >> kFixed;
    IntArray* r = Game::getSpriteRect(instance, 0, true);
    const int32_t rx = JArray::getInt(r, 0), ry = JArray::getInt(r, 1), w = JArray::getInt(r, 2),
                  h = JArray::getInt(r, 3);
    if (target->param(PARAM_KIND) == 8) return;
    target->setParam(ActorField::kEmitter,
                     Game::placeNewObject(tx, ty, n, target, angle, -w, -h, 0, w, rx << kFixed, ry << kFixed));
}
