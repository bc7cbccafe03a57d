// Hanging from an edge (the drop of state 16, the hang of state 10 with its traverse and pull-up)
// and grabbing, pushing and pulling a block (state 21). Positions are fixed point (14 bits) on the
// sprite instance; boxes pixels. Game thread only.
#include <cstdlib>

#include "framework/core/directions.h"
#include "framework/core/game_input.h"
#include "framework/core/world_units.h"
#include "framework/sprite/sprite_instance.h"
#include "game/actors/player_statics.h"
#include "game/flow/game.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject.h"
#include "game/objects/cobject_statics.h"
#include "game/support/object_checks.h"
#include "game/support/statics_access.h"

namespace {

constexpr int32_t kTraverseCentre = 50 << kFixed;
constexpr int32_t kMoveSpeed = 2621440;  // 160 px/s: a traverse, a push or a pull
constexpr int32_t kFire = 0x820;
constexpr int32_t kJumpLeft = 0x80, kJumpRight = 0x200;
constexpr int32_t kPullUpCameraMs = 800;

void showSubState(CObject* player, int32_t sub) {
    cs().s_playerStateParam = sub;
    CObject::selectAnimation(player->m_sprite, -1);
}

// The key's direction code, horizontal first; 0 for none.
int32_t directionOf(int32_t keys) {
    if (keys & kDirLeft) return kDirLeft;
    if (keys & kDirRight) return kDirRight;
    if (keys & kDirUp) return kDirUp;
    if (keys & kDirDown) return kDirDown;
    return 0;
}

// Whether the pulled-up player fits the view (the side pull-up, 5, tests beside the edge).
bool viewAllows(CObject* player, bool side) {
    return CObject::canStandAfterStep(player, side ? 5 : 1, cs().s_inputDirection);
}

void pullUp(CObject* player, int32_t sub) {
    const bool side = sub == 5;
    const bool inView = viewAllows(player, side);
    showSubState(player, side ? (inView ? 9 : 6) : (inView ? 8 : 3));
    ASpriteInstance* at = player->m_sprite;
    const int32_t offset = side ? CObject::facingOffsetX(cs().s_inputDirection) << kFixed : 0;
    // The camera aims where the player will stand.
    at->x += offset;
    Game::moveCameraTo(player, kPullUpCameraMs);
    at->x -= offset;
}

// The traverse holds the edge: `s_traversePos` follows the player along it (its centre is where
// the hang began) and the move stops where the edge under the hands ends, the box's leading edge
// on the edge's last cell.
void followEdge(CObject* player) {
    CObject::Statics& s = cs();
    const int32_t sign = (s.s_inputDirection & kDirRight) ? 1 : (s.s_inputDirection & kDirLeft) ? -1 : 0;
    if (sign == 0) return;
    ASpriteInstance* at = player->m_sprite;
    if (ps().s_stepMoved)
        ps().s_traversePos += sign * static_cast<int32_t>(int64_t{s.s_stepSpeed} * Game::stateStatics.s_frameTime / 1000);
    const int32_t left = (at->x >> kFixed) - s.s_boxOffsetX;
    const int32_t below = (at->y >> kFixed) - s.s_boxOffsetY + s.s_boxHeight;
    const int32_t lead = sign > 0 ? left + s.s_boxWidth - 1 : left;
    if (Game::isBlockedAt(lead, below, s.s_playerCollisionMask)) return;
    // The free column's boundary toward the edge; where rooms overlap, the one that keeps the most
    // edge (the farthest along the move), which is where the edge step off this edge would begin.
    const int32_t column = Game::snapXToCellColumn(lead, below, sign > 0 ? 0 : 1);
    const int32_t back = ((sign > 0 ? column - s.s_boxWidth : column + kCell) - left) << kFixed;
    at->x += back;
    ps().s_traversePos += back;
    Game::resetPlayerSpeed();
    showSubState(player, 2);
}

// Down from a hang: onto the ground below, or off sideways by how far the traverse went.
void letGo(CObject* player) {
    Game::settlePlayerOnGround(player);
    const int32_t pos = ps().s_traversePos;
    if (pos == kTraverseCentre) return;
    CObject::setInput(pos > kTraverseCentre ? kDirRight : kDirLeft);
    CObject::enterPlayerState25(player, std::abs(pos - kTraverseCentre) >> kFixed, 128);
}

// The end of a pull-up. The side hang holds the edge with the feet at the foot of its cell: the
// player stands on the edge's top, a cell higher.
void standOnTheEdge(CObject* player, bool side) {
    if (side) {
        player->m_sprite->x += CObject::facingOffsetX(cs().s_inputDirection) << kFixed;
        player->m_sprite->y -= kCell << kFixed;
    }
    Game::setPlayerState(PlayerState::kStand, 0, player);
    Game::followObject(player);
}

// The block dropped where the player stands; the player falls.
void dropBlock(CObject* player) {
    Game::resetPlayerSpeed();
    cs().s_grabbedBlock = nullptr;
    Game::setPlayerState(PlayerState::kStand, 0, player);
    CObject::enterPlayerState25(player, 0, 128);
}

int32_t clamp(int32_t v, int32_t low, int32_t high) { return v < low ? low : v > high ? high : v; }

}  // namespace

// ---- hanging ----

void Game::updateHangDrop(CObject* player) {
    if (isNull(player) || isNull(player->m_sprite) || !animEnded(player)) return;
    ps().s_traversePos = kTraverseCentre;
    setPlayerState(PlayerState::kHang, 1, player);
}

void Game::updateHang(CObject* player) {
    if (isNull(player) || isNull(player->m_sprite)) return;
    CObject::Statics& s = cs();
    const GameInput::Statics& keys = GameInput::inputStatics;
    const int32_t sub = s.s_playerStateParam;
    switch (sub) {
        case 0:
        case 4:
            if (animEnded(player)) showSubState(player, sub + 1);
            return;
        case 2:
            if (animEnded(player)) showSubState(player, 1);
            return;
        case 7: {
            followEdge(player);
            if (s.s_playerStateParam != 7) return;
            const int32_t direction = directionOf(keys.s_keysHeld & kDirHorizontal);
            if (direction == 0) {
                resetPlayerSpeed();
                showSubState(player, 2);
            } else if (direction != s.s_inputDirection) {
                CObject::setInput(direction);
                CObject::selectAnimation(player->m_sprite, -1);
            }
            return;
        }
        case 3:
        case 6:
            if (animEnded(player)) {
                standOnTheEdge(player, sub == 6);
            } else if (viewAllows(player, sub == 6)) {
                settlePlayerOnGround(player);
            }
            return;
        case 8:
        case 9:
            pushBlocksFromObject(player);
            // A pull-up whose box stays free would wait here for ever: the player hanging under
            // an edge (its place on the edge's top) stands there once the animation has ended.
            if (!viewAllows(player, sub == 9)) showSubState(player, sub == 8 ? 3 : 6);
            else if (sub == 8 && animEnded(player)) standOnTheEdge(player, false);
            return;
        default: break;
    }
    if (sub != 1 && sub != 5) return;
    if (sub == 1) {
        if (const int32_t direction = directionOf(keys.s_keysHeld & kDirHorizontal); direction != 0) {
            CObject::setInput(direction);
            s.s_stepSpeed = kMoveSpeed;
            showSubState(player, 7);
            return;
        }
        CObject::updateHeld(s.s_heldObject);
    }
    const int32_t pressed = keys.s_keysPressed;
    const int32_t jumpAhead = s.s_inputDirection == kDirLeft ? kJumpLeft : kJumpRight;
    if ((pressed & (kDirUp | jumpAhead)) != 0) pullUp(player, sub);
    else if ((pressed & kDirDown) != 0) letGo(player);
}

// ---- the block ----

void Game::grabBlock(CObject* block, CObject* player) {
    if (isNull(block) || isNull(block->m_sprite) || isNull(player) || isNull(player->m_sprite)) return;
    CObject::Statics& s = cs();
    s.s_grabbedBlock = block;
    ps().s_grabEndPending = 0;
    CObject::setStep(0);
    ASpriteInstance* at = player->m_sprite;
    const int32_t bx = block->m_sprite->x >> kFixed, by = block->m_sprite->y >> kFixed;
    if (s.s_inputDirection & kDirHorizontal)
        at->y = clamp(at->y >> kFixed, by, by + block->param(CellBlockField::kRows) * kCell) << kFixed;
    else at->x = clamp(at->x >> kFixed, bx, bx + block->param(CellBlockField::kColumns) * kCell) << kFixed;
    setPlayerState(PlayerState::kGrab, 0, player);
}

void Game::updateBlockGrab(CObject* player) {
    if (isNull(player) || isNull(player->m_sprite)) return;
    CObject::Statics& s = cs();
    PlayerStatics& p = ps();
    const GameInput::Statics& keys = GameInput::inputStatics;
    const bool sideView = stateStatics.s_playMode == PlayMode::kSideView;
    const int32_t sub = s.s_playerStateParam;
    switch (sub) {
        case 0:
            if (!p.s_playerBlocked) return;
            resetPlayerSpeed();
            showSubState(player, 1);
            return;
        case 1:
            if (animEnded(player)) showSubState(player, 3);
            return;
        case 2:
            if (animEnded(player)) CObject::cancelPendingRelease(player);
            return;
        case 4:
        case 6:
            if (!animEnded(player)) return;
            s.s_stepSpeed = kMoveSpeed;
            requestEffectSound(10);
            showSubState(player, sub + 1);
            return;
        case 5:
        case 7: {
            if (!p.s_playerBlocked) return;
            resetPlayerSpeed();
            if (sub == 7) CObject::setInput(CObject::oppositeDirectionOrSame(s.s_inputDirection));
            showSubState(player, 3);
            const bool ended = p.s_grabEndPending != 0;
            p.s_grabEndPending = 0;
            // The block went while it moved, or dropped into a gap (a pull's as a push's): the grab
            // ends now that the move has stopped.
            if (ended || dropBlockIntoGap(s.s_grabbedBlock, s.s_playerCollisionMask))
                CObject::cancelPendingRelease(player);
            return;
        }
        case 3: break;
        default: return;
    }
    if (sideView && !isPlayerSupported(player)) {
        dropBlock(player);
        return;
    }
    if (sideView && (keys.s_keysPressed & kDirUp) != 0) {
        s.s_grabbedBlock = nullptr;
        s.s_velocityX = s.s_velocityY = s.s_accelX = s.s_accelY = 0;
        s.s_arcDistance = 0;
        s.s_arcHeight = 128;
        setPlayerState(PlayerState::kAirborne, 0, player);
        requestEffectSound(9);
        return;
    }
    if ((keys.s_keysPressed & kFire) != 0) {
        showSubState(player, 2);
        return;
    }
    const int32_t direction = directionOf(keys.s_keysHeld & kDirAny);
    if (direction == 0) return;
    const int32_t facing = s.s_inputDirection;
    if (direction == facing || direction == CObject::oppositeDirectionOrSame(facing))
        pushOrPullBlock(player, facing, direction, s.s_playerCollisionMask);
    else
        showSubState(player, 2);
}
