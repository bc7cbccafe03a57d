// The player's ground handlers beside standing and moving: the push out of a wall and the fall
// check, recovering, the one-shot states, centring on a tile, charging and scripted frames.
// Game thread only.
#include <cstdint>
#include <cstdlib>

#include "framework/core/directions.h"
#include "framework/core/game_input.h"
#include "framework/core/world_units.h"
#include "framework/sprite/sprite_instance.h"
#include "game/actors/player_movement.h"
#include "game/actors/player_statics.h"
#include "game/flow/cell_grid_statics.h"
#include "game/flow/game.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject.h"
#include "game/objects/cobject_statics.h"
#include "game/support/frame_state.h"
#include "game/support/object_checks.h"
#include "game/support/timer_slots.h"
#include "game/world/map_movement_statics.h"

using namespace player_movement;

namespace {

// While charging, a key held this many ms in sub-state 1 moves the charge into its swing,
// sub-state 2.
constexpr int32_t kChargeWaitMs = 1000;
// Length of the swing in ms; it is also the frame time the swing starts from.
constexpr int32_t kChargeSwingMs = 400;
// Extent and height of the climb that ends a side-view centring, also given to setDelayFromValue.
constexpr int32_t kCentreClimbExtent = 128, kCentreClimbHeight = 64;

// With rows false this is the grid's outer length; with rows true it is the length of its first
// inner array. A null or empty grid gives 0, so boxInsideGrid then rejects every point.
int32_t gridLength(bool rows) {
    ObjectArray* grid = Game::grids.s_currentGrid;
    if (isNull(grid) || grid->length == 0) return 0;
    if (!rows) return grid->length;
    auto* column = static_cast<JArray*>(grid->elements()[0]);
    return isNull(column) ? 0 : column->length;
}

// Where a point (pixels) lands moved by d pixels in a straight direction.
void offset(int32_t direction, int32_t d, int32_t& x, int32_t& y) {
    switch (direction) {
        case kDirUp: y -= d; break;
        case kDirDown: y += d; break;
        case kDirLeft: x -= d; break;
        case kDirRight: x += d; break;
        default: break;
    }
}

// The point is the box's anchor: the box's corner is the point minus the box offsets, and the
// whole box must fit in the grid's pixel extent, the lengths times kCell.
bool boxInsideGrid(int32_t x, int32_t y) {
    const CObject::Statics& s = cs();
    const int32_t left = x - s.s_boxOffsetX, top = y - s.s_boxOffsetY;
    return left >= 0 && top >= 0 && left + s.s_boxWidth <= gridLength(false) * kCell &&
           top + s.s_boxHeight <= gridLength(true) * kCell;
}

}  // namespace

// ---- the push out of a wall ----

bool Game::startPlayerPushOut(CObject* player) {
    if (!placed(player)) return false;
    static constexpr int32_t kOrder[] = {kDirUp, kDirDown, kDirLeft, kDirRight};
    // Sprite coordinates are fixed-point; the shift gives whole pixels, the units offset and the
    // box checks use.
    const int32_t px = player->m_sprite->x >> kFixed, py = player->m_sprite->y >> kFixed;
    // Distances grow until every direction has left the grid: then nothing can be found.
    for (int32_t d = kCell;; d += kCell) {
        bool inside = false;
        for (int32_t direction : kOrder) {
            int32_t x = px, y = py;
            offset(direction, d, x, y);
            if (!boxInsideGrid(x, y)) continue;
            inside = true;
            if (CObject::isBoxBlockedAt(x, y)) continue;
            CObject::setInput(direction);
            setPlayerState(PlayerState::kPushedOut, d, player);
            // True only if the state change actually left the player pushed out.
            return cs().s_playerState == PlayerState::kPushedOut;
        }
        // A ring with no direction whose box fits in the grid means every larger ring fails too.
        if (!inside) return false;
    }
}

void Game::updatePlayerPushOut(CObject* player) {
    CObject::Statics& s = cs();
    // The sub-state holds the push distance in pixels; it is shifted back to the sprite's
    // fixed-point units.
    const int32_t distance = s.s_playerStateParam << kFixed;
    ASpriteInstance* at = player->m_sprite;
    const bool horizontal = (s.s_inputDirection & kDirHorizontal) != 0;
    // Only movement along the push axis counts, measured from the anchor.
    const int32_t moved = horizontal ? std::abs(at->x - s.s_anchorX) : std::abs(at->y - s.s_anchorY);
    // On reaching the distance the sprite is snapped to anchor plus distance, so any overshoot of
    // the last step is dropped.
    if (moved >= distance) {
        int32_t x = s.s_anchorX, y = s.s_anchorY;
        offset(s.s_inputDirection, distance, x, y);
        at->x = x;
        at->y = y;
        setPlayerState(PlayerState::kStand, 0, player);
    } else if (isTileMaskAt(player)) {
        setPlayerState(PlayerState::kDying, 0, player);
    }
}

void Game::checkPlayerFall(CObject* player, bool searchPushOut) {
    // Checks run in order: a tile mask under the player means dying, before anything else.
    if (!placed(player)) return;
    if (isTileMaskAt(player)) {
        setPlayerState(PlayerState::kDying, 0, player);
    } else if (!searchPushOut) {
        setPlayerState(PlayerState::kStand, 0, player);
    } else if (!CObject::isBoxBlocked(player) || !startPlayerPushOut(player)) {
        cs().s_playerStateParam = 6;
        CObject::selectAnimation(player->m_sprite, -1);
    }
}

// ---- recovering and the one-shot states ----

void Game::updatePlayerRecover(CObject* player) {
    CObject::Statics& s = cs();
    const int32_t sub = s.s_playerStateParam;
    // Sub-states 0 to 3 hand over to the stored recover state once the animation ends.
    if (sub >= 0 && sub <= 3 && animEnded(player)) setPlayerState(playerStatics.s_recoverState, 0, player);
    // Only side view, and only sub-states 0, 1 and 3 of a recovery still in progress, check for
    // lost footing.
    if (playMode() != PlayMode::kSideView || s.s_playerState != PlayerState::kRecover || sub == 2 || sub < 0 || sub > 3)
        return;
    if (!unsupportedAt(player, 0)) return;
    if (playerStatics.s_recoverState == PlayerState::kDying) setPlayerState(PlayerState::kDying, 0, player);
    else startStandingJump(player, 0);
}

void Game::endOneShot(CObject* player) {
    const int32_t state = cs().s_playerState;
    if ((state == PlayerState::kOneShot || state == PlayerState::kOneShotB) && animEnded(player))
        setPlayerState(PlayerState::kStand, 0, player);
}

// ---- centring on a tile ----

void Game::updatePlayerCentring(CObject* player) {
    CObject::Statics& s = cs();
    // Sub-state 0 is timed; any sub-state other than 0 and 1 does nothing here.
    if (s.s_playerStateParam == 0) {
        updateTimedMode(player);
        return;
    }
    if (s.s_playerStateParam != 1) return;
    if (playMode() != PlayMode::kSideView) {
        // At the target the approach no longer moves the player.
        if (!playerStatics.s_stepMoved) checkPlayerFall(player, false);
        return;
    }
    const MapMovementStatics& m = mapMovement;
    const GameInput::Statics& k = GameInput::inputStatics;
    // Shifted to pixels before the comparison with the move extent, since the shift binds tighter
    // than the comparison.
    if (std::abs(m.s_climbAxisPos - m.s_climbStartX) >> kFixed >= m.s_moveExtentX) {
        startClimb(player, s.s_inputDirection, kCentreClimbExtent, kCentreClimbHeight, false);
        setDelayFromValue(0, kCentreClimbExtent);
    } else if (k.s_keysHeld & kFireKeys) {
        scanForAnchor(player, s.s_inputDirection);
    } else if (k.s_keysPressed & kDirDown) {
        CObject::enterPlayerState25(player, kJumpExtent, kJumpHeight);
    }
}

// ---- charging ----

void Game::updatePlayerCharge(CObject* player) {
    CObject::Statics& s = cs();
    GameTimers::TimerId& timer = playerStatics.s_playerTimer;
    const bool keyHeld = GameInput::inputStatics.s_keysHeld != 0;
    // The elapsed time is read once, before the switch, so a timer restart below is seen only next
    // frame.
    const int32_t elapsed = getTimerElapsed(timer);
    ASpriteInstance* at = player->m_sprite;
    switch (s.s_playerStateParam) {
        case 1:
            // Releasing every key in sub-state 1 launches the climb at jump extent.
            if (!keyHeld) {
                startClimb(player, s.s_inputDirection, kJumpExtent, kJumpHeight, true);
            } else if (elapsed >= kChargeWaitMs) {
                s.s_playerStateParam = 2;
                restartTimer(timer);
                at->setFrameAtTime(kChargeSwingMs);
            }
            break;
        case 2:
            // Held, the frame time follows the timer; released, it runs back, e.g. 150 ms in gives
            // frame time 250.
            at->setFrameAtTime(keyHeld ? elapsed : kChargeSwingMs - elapsed);
            if (elapsed >= kChargeSwingMs) {
                s.s_playerStateParam = 1;
                restartTimer(timer);
            }
            break;
        default:
            freeTimer(timer);
            setPlayerState(PlayerState::kStand, 0, player);
            break;
    }
}

// ---- scripted frames ----

void Game::showScriptedPlayerFrame(CObject* player, int32_t entry) {
    // The current sub-state is passed on as the new state's parameter.
    setPlayerState(PlayerState::kScriptedAnim, cs().s_playerStateParam, player);
    CObject::setPlayerAnimFromPair(player, entry, 0);
}
