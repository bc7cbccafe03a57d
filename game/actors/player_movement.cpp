// The player's movement step and the handler tables of the two play modes: the ground move in
// sub-steps against the map, the common ground input, standing, walking, running, braking and the
// jump test. The other ground states' handlers are in player_ground.cpp. Game thread only.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <iterator>

#include "framework/core/directions.h"
#include "framework/core/game_input.h"
#include "framework/core/qxlib.h"
#include "framework/core/world_units.h"
#include "framework/sprite/sprite_instance.h"
#include "game/actors/player_movement.h"
#include "game/actors/player_statics.h"
#include "game/flow/flow_statics.h"
#include "game/flow/game.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject.h"
#include "game/objects/cobject_statics.h"
#include "game/support/cell_masks.h"
#include "game/support/frame_state.h"
#include "game/support/ledges.h"
#include "game/support/object_checks.h"
#include "game/support/statics_access.h"
#include "game/support/timer_slots.h"
#include "game/world/level_data_statics.h"
#include "host/core/clock.h"

namespace player_movement {

int32_t directionOf(int32_t keyMask) { return Game::remapKeys(keyMask & kDirectionKeys); }

bool unsupportedAt(CObject* player, int32_t dx) {
    const CObject::Statics& s = cs();
    player->m_sprite->x += dx << kFixed;
    const bool free = CObject::canMoveTo(player, s.s_boxOffsetX, s.s_boxOffsetY, s.s_boxWidth, s.s_boxHeight,
                                         s.s_playerCollisionMask);
    player->m_sprite->x -= dx << kFixed;
    return free;
}

bool unsupportedAhead(CObject* player) {
    return unsupportedAt(player, cs().s_inputDirection == kDirLeft ? -1 : 1);
}

void takeOff(CObject* player, int32_t extentX, int32_t subState) {
    CObject::Statics& s = cs();
    s.s_arcDistance = extentX;
    s.s_arcHeight = kJumpHeight;
    Game::setPlayerState(PlayerState::kAirborne, subState, player);
    s.s_velocityX = s.s_velocityY = s.s_accelX = s.s_accelY = 0;
    Game::requestEffectSound(kJumpSound);
}

void edgeStep(CObject* player) { Game::startStandingJump(player, 2); }

}  // namespace player_movement

using namespace player_movement;

namespace {

constexpr int32_t kMaxSubStep = 0x40000;  // 16 px
constexpr int32_t kDiagonalScale = 724;   // of 1024: one axis of a diagonal step
constexpr int32_t kIdleMs = 1000;
constexpr int32_t kFirePressWindowMs = 500;
constexpr int32_t kKey5 = 53;

// Fire is one of the item keys too. A real press spans frames, so a special taken on fire's first
// held frame would leave no press to end as a tap, and fire could never grab, attack or talk: fire
// alone waits out the tap's window before it counts as the item key's hold; the item key of its
// own (0) needs no wait.
bool heldPastATap(const GameInput::Statics& k) {
    if ((k.keysRepeat & kItemKeys & ~kFireKeys) != 0) return true;
    return host::tickCount64() - k.lastPressTime > kFirePressWindowMs;
}

bool isDiagonal(int32_t d) {
    return d == 1290 || d == 4370 || d == 17420 || d == 20500;
}

int32_t heldDirection() { return directionOf(keys().s_keysHeld); }

// The mounted object ahead grabbed for aiming.
bool pathStep(CObject* player) {
    Game::FlowStatics& f = Game::flowStatics;
    return CObject::tryGrabObject(player, f.s_hitListA, f.s_hitListACount) != 0;
}

// Bit 16 of the collision mask lets a player standing in such a cell walk out of it.
void updateCollisionMask(CObject* player) {
    int32_t& mask = cs().s_playerCollisionMask;
    if (CObject::isBoxBlockedMask(player, kFootprintBit)) mask &= ~kFootprintBit;
    else mask |= kFootprintBit;
}

void subStep(CObject* player, int32_t direction, int32_t step) {
    CObject::Statics& s = cs();
    const int32_t state = s.s_playerState;
    if (state == PlayerState::kClimb) {
        Game::movePlayer(player, direction, step, 0);
    } else if (state == PlayerState::kCentreOnTile) {
        if (s.s_playerStateParam != 1) return;
        if (playMode() == PlayMode::kSideView) Game::clampPlayerMove(player, direction, step, 0);
        else Game::clampPlayerMoveAlt(player, direction, step, 0);
    } else {
        const int32_t d = isDiagonal(direction) ? step * kDiagonalScale / 1024 : step;
        ASpriteInstance* at = player->m_sprite;
        if (direction & kDirRight) at->x += d;
        else if (direction & kDirLeft) at->x -= d;
        if (direction & kDirDown) at->y += d;
        else if (direction & kDirUp) at->y -= d;
    }
    if (state != PlayerState::kPushedOut && CObject::isBoxBlocked(player)) {
        ps().s_playerBlocked = true;
        CObject::pushPlayer(player, direction, false);
    }
    if (state == PlayerState::kHang && s.s_playerStateParam == 7) {
        ASpriteInstance* at = player->m_sprite;
        const int32_t left = GameMath::mathStatics.s_cameraX + (s.s_boxOffsetX << kFixed);
        const int32_t right =
            GameMath::mathStatics.s_cameraX + ((kViewWidth - s.s_boxWidth + s.s_boxOffsetX) << kFixed);
        if (at->x < left) at->x = left;
        if (at->x > right) at->x = right;
    }
}

bool pulling() { return cs().s_playerState == PlayerState::kGrab && cs().s_playerStateParam == 7; }

// A pull has covered its cell once the player is a cell from where it began, or within a pixel of
// it (where the look behind already meets whatever shuts the way): it stops at the cell exactly,
// so that the block beside it stands on the cell its move marked.
bool pullCoveredItsCell(CObject* player) {
    const CObject::Statics& s = cs();
    constexpr int32_t kFixedCell = kCell << kFixed, kNearlyACell = kFixedCell - (1 << kFixed);
    ASpriteInstance* at = player->m_sprite;
    const int32_t dx = at->x - s.s_anchorX, dy = at->y - s.s_anchorY;
    if (std::abs(dx) <= kNearlyACell && std::abs(dy) <= kNearlyACell) return false;
    if (std::abs(dx) > kNearlyACell) at->x = s.s_anchorX + (dx < 0 ? -kFixedCell : kFixedCell);
    if (std::abs(dy) > kNearlyACell) at->y = s.s_anchorY + (dy < 0 ? -kFixedCell : kFixedCell);
    return true;
}

// A pull cut short is undone, so that it ends where a push would, on whole cells: the player back
// where it began, the block beside it on its own cell again, and the block's mark moved back from
// the cell the pull marked.
void undoPull(CObject* player, int32_t direction) {
    CObject::Statics& s = cs();
    player->m_sprite->x = s.s_anchorX;
    player->m_sprite->y = s.s_anchorY;
    CObject* block = s.s_grabbedBlock;
    if (isNull(block) || isNull(block->m_sprite)) return;
    Game::placeMovedObjectBesidePlayer(player, s.s_boxOffsetX, s.s_boxOffsetY, s.s_boxWidth, s.s_boxHeight, 7,
                                       direction);
    ASpriteInstance* at = block->m_sprite;
    const int32_t x = at->x, y = at->y;
    constexpr int32_t kFixedCell = kCell << kFixed;
    if (direction & kDirRight) at->x += kFixedCell;
    else if (direction & kDirLeft) at->x -= kFixedCell;
    else if (direction & kDirDown) at->y += kFixedCell;
    else if (direction & kDirUp) at->y -= kFixedCell;
    Game::clearTarget(block);
    at->x = x;
    at->y = y;
    Game::selectTarget(block, 0);
}

void groundMove(CObject* player, int32_t direction, int32_t speed) {
    updateCollisionMask(player);
    CObject::Statics& s = cs();
    // The pull has marked the block's next cell, the one the player stands in: the player walks out
    // of that mark, and only a cell covered, or the way behind it shut, ends the pull.
    const int32_t mask = s.s_playerCollisionMask;
    const bool pull = pulling();
    if (pull) s.s_playerCollisionMask &= ~kHeavyBit;
    auto distance = static_cast<int32_t>(int64_t{speed} * Game::stateStatics.s_frameTime / 1000);
    while (distance > 0) {
        const int32_t step = distance < kMaxSubStep ? distance : kMaxSubStep;
        distance -= step;
        subStep(player, direction, step);
        if (!pull) continue;
        if (pullCoveredItsCell(player)) {
            ps().s_playerBlocked = true;
            break;
        }
        // The pull's start found the cell behind the player free: what has come into it since (a
        // gate, an actor) turns the pull back, never leaving the player inside it (the push-out
        // does not act while pulling) or the block off its cell.
        if (CObject::collidesInDirection(player, direction, mask, 1, false)) {
            undoPull(player, direction);
            ps().s_playerBlocked = true;
            break;
        }
    }
    s.s_playerCollisionMask = mask;
}

// The direction of travel of the movement step.
int32_t travelDirection() {
    CObject::Statics& s = cs();
    switch (s.s_playerState) {
        case PlayerState::kStand:
        case PlayerState::kWalk:
        case PlayerState::kRun:
        case PlayerState::kBrake:
        case PlayerState::kOneShot:
        case PlayerState::kOneShotB: return s.s_moveDirection;
        case PlayerState::kRecover: return ps().s_savedFacing;
        case PlayerState::kDevice:
            if (s.s_stepSpeed < 0) {
                s.s_stepSpeed = -s.s_stepSpeed;
                return CObject::oppositeDirectionOrSame(s.s_inputDirection);
            }
            return s.s_inputDirection;
        default: return s.s_inputDirection;
    }
}

void actOnTargetAhead(CObject* player, CObject* target) {
    switch (target->m_type) {
        case ObjectType::kGaugePickup: Game::collectPickup(target); break;
        case ObjectType::kDelayedTrigger: target->payOutCharge(player); break;
        case ObjectType::kPushBlock: Game::grabBlock(target, player); break;
        default: Game::runEventScript(target->param(6), true); break;
    }
}

// Looks up the map region under the player; a known region index is kept while it stays in one.
void updateRegion(CObject* player) {
    int32_t& index = ps().s_playerRegion;
    const int32_t region = Game::findRegionAt(player->m_sprite);
    if (region < 0) index = -1;
    else if (index == -1) index = region;
}

// The handler tables: per state its handler in play mode 0 and in play mode 2.
using Handler = void (*)(CObject*);
struct HandlerRow {
    Handler mode0, mode2;
};

void shared(CObject*) { Game::playerAction(); }
void oneShot0(CObject* p) {
    Game::standMode0(p);
    Game::endOneShot(p);
}
void oneShot2(CObject* p) {
    Game::standMode2(p);
    Game::endOneShot(p);
}

// The top view has no air to fall through: a player dropped there (off a mover that gave way)
// lands at once, into the pit or water under it (death), else on the floor.
void landTopView(CObject* p) { Game::checkPlayerFall(p, false); }

// The states with a handler of their own in either view, by name, so that a row cannot slip onto
// another state's place; the others (braking among them) run the shared one.
struct StateHandlers {
    int32_t state;
    HandlerRow row;
};
constexpr StateHandlers kOwnHandlers[] = {
    {PlayerState::kStand, {Game::standMode0, Game::standMode2}},
    {PlayerState::kWalk, {Game::walkMode0, Game::walkMode2}},
    {PlayerState::kRun, {Game::runMode0, Game::runMode2}},
    {PlayerState::kAttack, {Game::updatePlayerAttack, Game::updatePlayerAttack}},
    {PlayerState::kClimb, {Game::updateClimb, Game::updateClimb}},
    {PlayerState::kHang, {shared, Game::updateHang}},
    {PlayerState::kRecover, {Game::updatePlayerRecover, Game::updatePlayerRecover}},
    {PlayerState::kPushedOut, {Game::updatePlayerPushOut, shared}},
    {PlayerState::kDrop, {shared, Game::updateHangDrop}},
    {PlayerState::kCharge, {Game::updatePlayerCharge, shared}},
    {PlayerState::kOneShot, {oneShot0, oneShot2}},
    {PlayerState::kDevice, {Game::updatePlayerDevice, Game::updatePlayerDevice}},
    {PlayerState::kGrab, {Game::updateBlockGrab, Game::updateBlockGrab}},
    {PlayerState::kCentreOnTile, {Game::updatePlayerCentring, Game::updatePlayerCentring}},
    {PlayerState::kOneShotB, {oneShot0, oneShot2}},
    {PlayerState::kAim, {Game::updatePlayerAiming, Game::updatePlayerAiming}},
    {PlayerState::kAirborne, {landTopView, Game::updateAirborne}},
};

consteval bool eachStateNamedOnce() {
    for (std::size_t i = 0; i < std::size(kOwnHandlers); ++i)
        for (std::size_t j = i + 1; j < std::size(kOwnHandlers); ++j)
            if (kOwnHandlers[i].state == kOwnHandlers[j].state) return false;
    return true;
}
static_assert(eachStateNamedOnce(), "a state named twice would lose one of its rows");

// Every state indexes the table; one not named above falls back on the shared handler.
constexpr std::array<HandlerRow, PlayerState::kStunned + 1> kHandlers = [] {
    std::array<HandlerRow, PlayerState::kStunned + 1> table{};
    for (HandlerRow& row : table) row = {shared, shared};
    for (const StateHandlers& own : kOwnHandlers) table.at(static_cast<std::size_t>(own.state)) = own.row;
    return table;
}();

Handler handlerOf(int32_t state, int32_t column) {
    if (state < 0 || state >= static_cast<int32_t>(kHandlers.size())) return shared;
    const HandlerRow& row = kHandlers[static_cast<std::size_t>(state)];
    return column == 0 ? row.mode0 : row.mode2;
}

// A walking player follows the held direction; while it is blocked its run start stays where it
// is, so that the gear never rises.
void keepWalking(CObject* player, int32_t direction) {
    CObject::Statics& s = cs();
    if (direction != s.s_moveDirection) {
        CObject::setInput(direction);
        CObject::selectAnimation(player->m_sprite, -1);
    }
    if (ps().s_playerBlocked) {
        s.s_anchorX = player->m_sprite->x;
        s.s_anchorY = player->m_sprite->y;
    }
}

}  // namespace

// ---- the movement step ----

void Game::updatePlayerMovement(CObject* player) {
    if (!placed(player)) return;
    CObject::Statics& s = cs();
    ps().s_playerBlocked = false;
    const int32_t direction = travelDirection();
    const int32_t x = player->m_sprite->x, y = player->m_sprite->y;
    const bool airborne = s.s_playerState == PlayerState::kAirborne ||
                          (s.s_playerState == PlayerState::kAttack && s.s_itemSequence == kLooseAttack);
    if (!airborne) {
        groundMove(player, direction, s.s_stepSpeed);
        updatePlayerGear();
    } else {
        moveAirborne(player);
        CObject::integrateVelocity();
    }
    if (s.s_playerState == PlayerState::kGrab)
        placeMovedObjectBesidePlayer(player, s.s_boxOffsetX, s.s_boxOffsetY, s.s_boxWidth, s.s_boxHeight,
                                     s.s_playerStateParam, direction);
    ps().s_stepMoved = player->m_sprite->x != x || player->m_sprite->y != y;
    if (playMode() == PlayMode::kTopView) playerHandlerMode0(player);
    else if (playMode() == PlayMode::kSideView) playerHandlerMode2(player);
    if (s.s_playerState == PlayerState::kAttack && s.s_itemSequence != kLooseAttack && placed(player))
        player->moveRiders(player->m_sprite->x - x, player->m_sprite->y - y);
}

// ---- the handler tables ----

void Game::playerHandlerMode0(CObject* player) {
    updateRegion(player);
    handlerOf(cs().s_playerState, 0)(player);
}

void Game::playerHandlerMode2(CObject* player) { handlerOf(cs().s_playerState, 1)(player); }

// ---- the common ground input ----

int32_t Game::playerGroundInput(CObject* player, bool turns) {
    CObject::Statics& s = cs();
    PlayerStatics& p = ps();
    const GameInput::Statics& k = keys();
    if (p.s_idleTimer >= 0 && getTimerElapsed(p.s_idleTimer) >= kIdleMs) freeTimer(p.s_idleTimer);
    if (k.s_keysHeld & kFireKeys) {
        if (CObject* device = player->findNearType80(); !isNull(device)) {
            CObject::startInteraction(1, 1, device);
            return kInputOther;
        }
    }
    const int32_t tapped = directionOf(k.keysDoublePressed);
    if (tapped != 0 && tapped == s.s_inputDirection && pathStep(player)) {
        setPlayerState(PlayerState::kAim, 0, player);
        return kInputOther;
    }
    if (const int32_t direction = heldDirection(); direction != 0) {
        if (turns && direction != s.s_inputDirection) {
            CObject::setInput(direction);
            CObject::selectAnimation(player->m_sprite, -1);
        }
        return kInputDirection;
    }
    if (QXLib::wasKeyPressedWithin(kFireKeys, kFirePressWindowMs)) {
        if (p.s_idleTimer >= 0 && pathStep(player)) {
            setPlayerState(PlayerState::kAim, 0, player);
        } else if (CObject* target = objects.s_selectedObject; isNull(target)) {
            applyDamageTo(player, flowStatics.s_hitListA, flowStatics.s_hitListACount, false);
        } else {
            actOnTargetAhead(player, target);
        }
        return kInputOther;
    }
    if ((k.keysRepeat & kItemKeys) && k.s_lastKeyCode != kKey5 && k.keyReleasedFlag && heldPastATap(k)) {
        startItemSpecial(player, objects.s_currentItem);
        return kInputOther;
    }
    return kInputNone;
}

bool Game::playerJumpTest(CObject* player) {
    const int32_t pressed = keys().s_keysPressed;
    const bool right = (pressed & kJumpRightKey) || (pressed & kUpRightMask) == kUpRightMask;
    const bool left = (pressed & kJumpLeftKey) || (pressed & kUpLeftMask) == kUpLeftMask;
    int32_t& facing = cs().s_inputDirection;
    if (right) {
        if (facing == kDirLeft) getReverseFacing();
        takeOff(player, kJumpExtent, 5);
    } else if (!left) {
        if ((pressed & kDirUp) == 0) return false;
        takeOff(player, 0, 0);
    } else {
        if (facing == kDirRight) getReverseFacing();
        takeOff(player, kJumpExtent, 5);
    }
    return true;
}

// ---- stand, walk, run, brake ----

void Game::standMode0(CObject* player) {
    const int32_t consumed = playerGroundInput(player, true);
    if (consumed == kInputNone && (keys().s_keysHeld & kFireKeys)) scanForAnchor(player, cs().s_inputDirection);
    if (consumed != kInputDirection) return;
    if ((keys().s_keysPressed & kDirAny) && CObject::checkGroundBelow())
        setPlayerState(PlayerState::kCharge, 0, player);
    else setPlayerState(PlayerState::kWalk, 0, player);
}

void Game::standMode2(CObject* player) {
    if (unsupportedAt(player, 0)) {
        startStandingJump(player, 0);
        return;
    }
    const GameInput::Statics& k = keys();
    if (k.s_keysPressed & kDirDown) {
        if (CObject::isEdgeClear(player, kDirDown, false) && ledgeOpenBeside(player))
            setPlayerState(PlayerState::kDrop, 0, player);
        return;
    }
    if (playerJumpTest(player)) return;
    if (playerGroundInput(player, true) != kInputDirection) return;
    if (!unsupportedAhead(player)) setPlayerState(PlayerState::kWalk, 0, player);
    else if ((k.s_keysPressed | k.keysRepeat) & kDirAny) edgeStep(player);
}

void Game::startPlayerMoving(CObject* player, int32_t direction) {
    CObject::setInput(direction);
    CObject::setStep(0);
    CObject::placeAnchorBehindPlayer();
    if (cs().s_stepIndex < 2) setPlayerState(PlayerState::kWalk, 0, player);
    else if (cs().s_playerState != PlayerState::kRun) setPlayerState(PlayerState::kRun, 0, player);
    CObject::selectAnimation(player->m_sprite, -1);
}

void Game::changePlayerDirection(CObject* player, int32_t direction) {
    PlayerStatics& p = ps();
    if (p.s_playerBlocked) {
        restartOrAllocTimer(p.s_idleTimer);
        setPlayerState(PlayerState::kStand, 0, player);
        return;
    }
    if (direction != 0 && (direction & cs().s_inputDirection) != 0) return;
    if (direction == 0 || isTimerElapsed(p.s_playerTimer, 0)) setPlayerState(PlayerState::kBrake, 0, player);
    else startPlayerMoving(player, direction);
}

void Game::walkMode0(CObject* player) {
    if (playerGroundInput(player, false) == kInputOther) return;
    const int32_t direction = heldDirection();
    if (direction == 0) {
        setPlayerState(PlayerState::kStand, 0, player);
        return;
    }
    keepWalking(player, direction);
    if (ps().s_playerBlocked) CObject::slideAroundCorner(player);
}

void Game::walkMode2(CObject* player) {
    if (unsupportedAt(player, 0)) {
        edgeStep(player);
        return;
    }
    if (playerJumpTest(player)) return;
    if (playerGroundInput(player, false) == kInputOther) return;
    const int32_t direction = heldDirection();
    if (direction == 0) {
        setPlayerState(PlayerState::kStand, 0, player);
        return;
    }
    if ((keys().keysRepeat & kDirAny) == 0 && unsupportedAhead(player)) {
        setPlayerState(PlayerState::kStand, 0, player);
        return;
    }
    keepWalking(player, direction);
}

void Game::runMode0(CObject* player) {
    if (playerGroundInput(player, false) == kInputOther) return;
    if (CObject::checkGroundBelow()) startClimb(player, cs().s_inputDirection, kJumpExtent, kJumpHeight, true);
    else changePlayerDirection(player, heldDirection());
}

void Game::runMode2(CObject* player) {
    if (playerJumpTest(player)) return;
    if (playerGroundInput(player, false) == kInputOther) return;
    if (!unsupportedAt(player, 0)) {
        changePlayerDirection(player, heldDirection());
        return;
    }
    keys().s_keysPressed = kDirUp;
    takeOff(player, kJumpExtent, 5);
}

void Game::updatePlayerBrake(CObject* player) {
    const GameInput::Statics& k = keys();
    if ((k.s_keysHeld & kFireKeys) && pathStep(player)) {
        setPlayerState(PlayerState::kAim, 0, player);
        return;
    }
    if (ps().s_playerBlocked) return;
    if (const int32_t direction = heldDirection(); direction != 0) {
        startPlayerMoving(player, direction);
    } else if (k.s_keysPressed & kFireKeys) {
        applyDamageTo(player, flowStatics.s_hitListA, flowStatics.s_hitListACount, true);
    } else if (!playerJumpTest(player) && cs().s_stepSpeed == 0) {
        setPlayerState(PlayerState::kStand, 0, player);
    }
}
