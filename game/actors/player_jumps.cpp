// The player's moves that leave flat ground: the airborne state 25 (jumps, falls, edge steps, air
// control), the edge slide, the climb of state 9 and its finish, and the anchor scan that leads
// into state 22. Positions and speeds are fixed point (14 bits); boxes and cells pixels. Game
// thread only.
#include <cstdlib>

#include "framework/core/directions.h"
#include "framework/core/game_input.h"
#include "framework/core/game_math.h"
#include "framework/core/game_timers.h"
#include "framework/core/world_units.h"
#include "framework/sprite/sprite_instance.h"
#include "game/actors/player_statics.h"
#include "game/flow/game.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject.h"
#include "game/objects/cobject_statics.h"
#include "game/support/cell_masks.h"
#include "game/support/object_checks.h"
#include "game/support/statics_access.h"
#include "game/world/camera_statics.h"
#include "game/world/map_movement_statics.h"

namespace {

// Moves in moveAirborne are cut into pieces of at most 16 pixels on each axis, so the box is
// tested for collision at least every 16 pixels of travel.
constexpr int32_t kSubStep = 16 << kFixed;
constexpr int32_t kFire = 0x820;
// Set only by the steering of sub-states 1 to 3, where a new horizontal speed and acceleration
// replace ones pointing the other way.
constexpr int32_t kAirSpeed = 1638400, kAirAccel = 983040;  // 100 px/s and 60 px/s^2
constexpr int32_t kJumpWidth = 192, kJumpHeight = 128;
// The air attack starts once the player timer has run this long while fire is held and the player
// is still airborne after the anchor scan.
constexpr int32_t kAirAttackDelayMs = 400;
constexpr int32_t kAirAttackKind = 7;
// Unless this bit is set in objects.s_playerFlags, scanForAnchor returns false before looking at
// the map.
constexpr int32_t kAnchorFlag = 0x2000;
// The scan window is clipped to a view of this size in pixels, measured from the camera position.
constexpr int32_t kViewWidth = 800, kViewHeight = 480;
constexpr int32_t kLandingCameraMs = 300;
// Only in this camera mode does the end of a landing also move the camera onto the player, over
// kLandingCameraMs.
constexpr int32_t kCameraFollowsPlayer = 4;

// Each sub-state change here sets the parameter first and then reselects the animation with -1, so
// the animation matches the new sub-state.
void showSubState(CObject* player, int32_t sub) {
    cs().s_playerStateParam = sub;
    CObject::selectAnimation(player->m_sprite, -1);
}

int32_t opposite(int32_t direction) { return CObject::oppositeDirectionOrSame(direction); }

// A fall or jump from where the player is: the release of what it holds, the extents and the arc.
void startAirborne(CObject* player, int32_t width, int32_t height) {
    CObject::enterPlayerState25(player, width, height);
}

// The edge step: a jump's arc and fall acceleration, shown as sub-state 9 until the box leaves the edge.
void startEdgeStep(CObject* player) {
    startAirborne(player, kJumpWidth, kJumpHeight);
    showSubState(player, 9);
}

// The distance covered along the climb's axis, pixels.
int32_t climbDistance() {
    // The start X is kept in fixed point and the start Y in pixels (as startClimb stores them), so
    // the horizontal case converts the difference and the vertical case converts only the axis
    // position. Example: start X 100 << kFixed and axis 132 << kFixed give 32 pixels.
    const MapMovementStatics& m = mm();
    if (cs().s_inputDirection & kDirHorizontal) return std::abs(toPixels(m.s_climbAxisPos - m.s_climbStartX));
    return std::abs(toPixels(m.s_climbAxisPos) - m.s_climbStartY);
}

// Unit steps of a direction code.
int32_t unitX(int32_t d) { return (d & kDirRight) ? 1 : (d & kDirLeft) ? -1 : 0; }
int32_t unitY(int32_t d) { return (d & kDirDown) ? 1 : (d & kDirUp) ? -1 : 0; }

// Side view: a pit kills; an unsupported box falls on; a supported one lands (sub-state 6).
void landAfterClimbSideView(CObject* player) {
    if (Game::isTileMaskAt(player)) {
        Game::setPlayerState(PlayerState::kDying, 0, player);
        return;
    }
    if (!Game::isPlayerSupported(player)) {
        startAirborne(player, kJumpWidth, kJumpHeight);
        return;
    }
    // A supported landing clears the stepped speed, re-applies the current facing and shows
    // sub-state 6, which updateClimb turns into standing when its animation ends.
    Game::resetPlayerSpeed();
    CObject::setInput(cs().s_inputDirection);
    showSubState(player, 6);
}

// Top view: a pit kills; otherwise, when the box is blocked, the push-out search, and without a
// way out the landing shows.
void landAfterClimbTopView(CObject* player) {
    Game::resetPlayerSpeed();
    Game::checkPlayerFall(player, true);
}

bool blockedAbove(CObject* player) {
    // Tests one step upward with the player's collision mask; a rise blocked this way is turned
    // into a fall with no width.
    return CObject::collidesInDirection(player, kDirUp, cs().s_playerCollisionMask, 1, false);
}

// The landing: the arc's speeds gone, no ground object yet, the input toward the facing.
void land(CObject* player) {
    CObject::Statics& s = cs();
    // Clears both speeds and both accelerations, so moveAirborne stops moving the sprite.
    // Sub-state 4 waits for its animation in updateAirborne and then stands.
    s.s_velocityX = s.s_velocityY = s.s_accelX = s.s_accelY = 0;
    ps().s_groundY = -1;
    ps().s_groundObject = nullptr;
    CObject::setInput(s.s_inputDirection);
    showSubState(player, 4);
}

void startAirAttack(CObject* player) {
    // The player object is removed right after the item sequence is set.
    cs().s_itemSequence = kAirAttackKind;
    CObject::remove(player);
}

}  // namespace

// ---- shared by the airborne, climbing, hanging and grabbing states ----

bool Game::isPlayerSupported(CObject* player) {
    const CObject::Statics& s = cs();
    // Supported means canMoveTo refuses the player's box, at its offsets and size, under the
    // player's collision mask.
    return !CObject::canMoveTo(player, s.s_boxOffsetX, s.s_boxOffsetY, s.s_boxWidth, s.s_boxHeight,
                               s.s_playerCollisionMask);
}

void Game::resetPlayerSpeed() {
    CObject::Statics& s = cs();
    // Zeroes the stepped movement's index, speed and extra value, and nothing else.
    s.s_stepIndex = 0;
    s.s_stepSpeed = 0;
    s.s_stepExtra = 0;
}

// ---- airborne ----

void Game::moveAirborne(CObject* player) {
    if (isNull(player) || isNull(player->m_sprite)) return;
    CObject::Statics& s = cs();
    PlayerStatics& p = ps();
    // With both speeds zero nothing moves, even if an acceleration is set; only the blocked flag
    // is refreshed.
    if (s.s_velocityX == 0 && s.s_velocityY == 0) {
        p.s_playerBlocked = CObject::isBoxBlocked(player);
        return;
    }
    const int64_t ms = stateStatics.s_frameTime;
    // The frame time in seconds, fixed point. Example: 20 ms gives (20 << 14) / 1000 = 327.
    const int64_t t = (ms << kFixed) / 1000;  // seconds, fixed point
    const auto distance = [&](int32_t v, int32_t a) {
        // The distance is v*t plus (a*t/2) times the frame time again in seconds. Example, 20 ms:
        // kAirSpeed gives 1638400 * 327 >> 14 = 32700, kAirAccel adds 19620 / 2 * 20 / 1000 = 196,
        // a total of about 2 pixels.
        return (int64_t{v} * t >> kFixed) + ((int64_t{a} * t >> kFixed) / 2) * ms / 1000;
    };
    int64_t restX = distance(s.s_velocityX, s.s_accelX), restY = distance(s.s_velocityY, s.s_accelY);
    bool blocked = false;
    ASpriteInstance* at = player->m_sprite;
    // Each pass moves up to kSubStep on each axis. A blocked box is pushed out against that
    // piece's motion and the loop goes on with what remains. Example: 40 pixels run as 16, 16 and
    // 8.
    while (restX != 0 || restY != 0) {
        const int64_t dx = restX > kSubStep ? kSubStep : restX < -kSubStep ? -kSubStep : restX;
        const int64_t dy = restY > kSubStep ? kSubStep : restY < -kSubStep ? -kSubStep : restY;
        restX -= dx;
        restY -= dy;
        at->x += static_cast<int32_t>(dx);
        at->y += static_cast<int32_t>(dy);
        if (!CObject::isBoxBlocked(player)) continue;
        blocked = true;
        // The push direction combines the horizontal and vertical bits of the current piece only.
        const int32_t direction = (dx > 0 ? kDirRight : dx < 0 ? kDirLeft : 0) |
                                  (dy > 0 ? kDirDown : dy < 0 ? kDirUp : 0);
        CObject::pushPlayer(player, direction, false);
    }
    // True if any piece of this frame's move hit something. The grab and airborne states read it
    // through s_playerBlocked.
    p.s_playerBlocked = blocked;
}

void Game::updateAirborne(CObject* player) {
    if (isNull(player) || isNull(player->m_sprite)) return;
    CObject::Statics& s = cs();
    PlayerStatics& p = ps();
    // While a script is pending, held keys count as none, so there is no steering and no fire.
    const bool scripted = p.s_pendingScript >= 0;
    const int32_t held = scripted ? 0 : GameInput::inputStatics.s_keysHeld;
    const int32_t sub = s.s_playerStateParam;
    // The take-off sub-states skip the landing, ceiling and edge-slide checks further down.
    const bool takeOff = sub == 0 || sub == 5;
    switch (sub) {
        case 0:
        case 5:
            if (!animEnded(player)) break;
            // The switch breaks instead of returning, so after the arc starts the rest of the
            // frame's checks still run in the new sub-state.
            s.s_playerStateParam = sub + 1;
            CObject::startArc();
            p.s_groundY = -1;
            updatePlayerLink(nullptr);
            CObject::selectAnimation(player->m_sprite, -1);
            break;
        case 1:
        case 6:
            // Up is negative Y. Once the vertical speed is zero or positive, the rise (1 or 6)
            // becomes the fall (2 or 7).
            if (s.s_velocityY < 0) break;
            CObject::startFall();
            showSubState(player, sub + 1);
            break;
        case 2:
        case 7:
            if (animEnded(player)) showSubState(player, sub + 1);
            break;
        case 4:
            if (!animEnded(player)) break;
            setPlayerState(PlayerState::kStand, 0, player);
            if (camera.s_cameraMode == kCameraFollowsPlayer) moveCameraTo(player, kLandingCameraMs);
            return;
        // The edge step holds sub-state 9 while the foot corner ahead (the left one when moving
        // left) still stands on something.
        case 9: {
            const int32_t x = toPixels(player->m_sprite->x), y = toPixels(player->m_sprite->y);
            const int32_t left = x - s.s_boxOffsetX, below = y - s.s_boxOffsetY + s.s_boxHeight;
            const bool back = s.s_velocityX < 0;
            const int32_t lead = back ? left : left + s.s_boxWidth - 1;
            // Tests the pixel row just under the box, at the corner on the side of motion.
            if (isBlockedAt(lead, below, s.s_playerCollisionMask)) {
                // A wall at the feet ahead ends the step on the ledge: it would push at it for ever.
                const int32_t ahead = back ? left - 1 : left + s.s_boxWidth;
                if (isBlockedAt(ahead, below - 1, s.s_playerCollisionMask)) land(player);
                break;
            }
            // Off the edge: the box moved wholly into the free column, then a fall. The column is
            // the one of the grid just tested (a room's own grid need not sit on the world's); of
            // rooms that overlap there, the column farthest off the ledge.
            const int32_t column = snapXToCellColumn(lead, below, back ? 1 : 0);
            // Moving right puts the box's left side on the column. Moving left puts its right side
            // on column + 32. Example: box width 20 and column 96 give left 108 and right 128.
            const int32_t newLeft = back ? column + 32 - s.s_boxWidth : column;
            player->m_sprite->x = (newLeft + s.s_boxOffsetX) << kFixed;
            // The step's horizontal speed is read before startAirborne, and the facing test below
            // uses that value.
            const int32_t vx = s.s_velocityX;
            ensureTimerStarted();
            startAirborne(player, 0, kJumpHeight);
            const int32_t facing = s.s_inputDirection;
            // A step that moves against the facing shows sub-state 8 in place of the one
            // startAirborne chose.
            if ((vx > 0 && facing == kDirLeft) || (vx < 0 && facing == kDirRight)) showSubState(player, 8);
            return;
        }
        default: break;
    }
    // The switch may have left the airborne state (landing end, edge step); everything below is
    // only for a player still airborne.
    if (s.s_playerState != PlayerState::kAirborne) return;

    if (isTileMaskAt(player)) {
        setPlayerState(PlayerState::kDying, 0, player);
        return;
    }
    // While this flag is set, the box is retested with the footprint bit removed from the mask.
    // The mask is restored right after, and the frame ends with no steering or landing until the
    // box is free.
    if (s.s_state25Blocked != 0) {
        const int32_t mask = s.s_playerCollisionMask;
        s.s_playerCollisionMask &= ~kFootprintBit;
        s.s_state25Blocked = CObject::isBoxBlocked(player) ? 1 : 0;
        s.s_playerCollisionMask = mask;
        return;
    }

    const int32_t now = s.s_playerStateParam;
    const bool left = (held & kDirLeft) != 0, right = (held & kDirRight) != 0;
    // In the arc begun from sub-state 5, holding the key opposite the facing turns the player.
    // Horizontal motion is dropped and the matching sub-state of the 1 to 3 arc is taken; for
    // example, 7 becomes 2.
    if (now >= 6 && now <= 8) {
        const int32_t back = opposite(s.s_inputDirection);
        if ((back == kDirLeft && left) || (back == kDirRight && right)) {
            CObject::setInput(back);
            s.s_velocityX = s.s_accelX = 0;
            showSubState(player, now - 5);
        }
    } else if (now >= 1 && now <= 3) {
        // With both keys held, right wins.
        if (right || left) {
            const int32_t direction = right ? kDirRight : kDirLeft;
            const bool turned = direction != s.s_inputDirection;
            CObject::setInput(direction);
            // Speed and acceleration are reset only when the acceleration is zero or points the
            // other way, so holding one key does not reset the speed each frame. Releasing both
            // keys stops horizontal motion.
            if (right && s.s_accelX <= 0) {
                s.s_velocityX = kAirSpeed;
                s.s_accelX = kAirAccel;
            } else if (!right && s.s_accelX >= 0) {
                s.s_velocityX = -kAirSpeed;
                s.s_accelX = -kAirAccel;
            }
            if (turned) CObject::selectAnimation(player->m_sprite, -1);
        } else {
            s.s_velocityX = s.s_accelX = 0;
        }
    }

    // A recover state of airborne falls back to standing once the current animation has ended.
    if (p.s_recoverState == PlayerState::kAirborne && animEnded(player)) {
        p.s_recoverState = PlayerState::kStand;
        CObject::selectAnimation(player->m_sprite, -1);
    }

    const int32_t current = s.s_playerStateParam;
    // The landing (4) and the edge step (9) have their own ends.
    if (current != 4 && current != 9) {
        // testLedge runs only when the box is unsupported; if it succeeds, only the stepped speed
        // is cleared.
        const bool supported = isPlayerSupported(player);
        if (!supported && CObject::testLedge(player)) {
            resetPlayerSpeed();
        } else if (!takeOff) {
            if ((current == 1 || current == 6) && blockedAbove(player)) {
                startAirborne(player, 0, kJumpHeight);
            } else if (supported) {
                land(player);
            } else if (!tryEdgeSlide(player)) {
                updatePlayerCameraZone(player);
            }
        }
    }

    // A held fire key first tries the anchor scan. The air attack follows only if no anchor
    // changed the state and the player timer exists and has run kAirAttackDelayMs.
    if (scripted || (held & kFire) == 0 || s.s_playerState != PlayerState::kAirborne) return;
    scanForAnchor(player, s.s_inputDirection);
    if (s.s_playerState == PlayerState::kAirborne && p.s_playerTimer >= 0 &&
        GameTimers::isTimerElapsed(p.s_playerTimer, kAirAttackDelayMs))
        startAirAttack(player);
}

void Game::startStandingJump(CObject* player, int32_t kind) {
    if (isNull(player) || isNull(player->m_sprite)) return;
    // Kind 0 jumps straight up with no width, kind 1 forward, kind 2 is the edge step; any other
    // kind does nothing.
    switch (kind) {
        case 0: startAirborne(player, 0, kJumpHeight); break;
        case 1: startAirborne(player, kJumpWidth, kJumpHeight); break;
        case 2: startEdgeStep(player); break;
        default: break;
    }
}

bool Game::tryEdgeSlide(CObject* player) {
    if (isNull(player) || isNull(player->m_sprite)) return false;
    CObject::Statics& s = cs();
    // No slide starts from inside the edge step itself, or the step would restart every frame.
    if (s.s_playerState == PlayerState::kAirborne && s.s_playerStateParam == 9) return false;
    const int32_t left = toPixels(player->m_sprite->x) - s.s_boxOffsetX;
    const int32_t below = toPixels(player->m_sprite->y) - s.s_boxOffsetY + s.s_boxHeight;
    const bool leftSupported = isBlockedAt(left, below, s.s_playerCollisionMask);
    const bool rightSupported = isBlockedAt(left + s.s_boxWidth - 1, below, s.s_playerCollisionMask);
    // Only one foot corner resting on something counts as an edge. The player then faces the
    // supported corner's side. Example: box left 100 and width 20 test pixels 100 and 119 on the
    // row below.
    if (leftSupported == rightSupported) return false;
    CObject::setInput(leftSupported ? kDirLeft : kDirRight);
    startEdgeStep(player);
    return true;
}

// ---- the climb ----

void Game::startClimb(CObject* player, int32_t direction, int32_t extentA, int32_t extentB, bool aligned) {
    if (isNull(player) || isNull(player->m_sprite)) return;
    CObject::Statics& s = cs();
    MapMovementStatics& m = mm();
    const int32_t x = player->m_sprite->x, y = player->m_sprite->y;
    // Start X and the arc's start Y stay fixed point, while the climb's start Y is kept in pixels;
    // climbDistance and finishClimb rely on this mix.
    m.s_climbStartX = x;
    m.s_arcStartY = y;
    m.s_climbStartY = toPixels(y);
    m.s_climbAxisPos = (direction & kDirHorizontal) ? x : y;
    m.s_moveExtentY = extentB;
    // When aligned, the extent grows so the climb ends on a cell boundary, measured in the grid of
    // the room ahead.
    if (aligned) {
        // The climb ends on a cell edge: extent A grows by the way from the box's edge to the next
        // one, in the grid of the room ahead (the nearest edge where rooms overlap).
        const int32_t left = toPixels(x) - s.s_boxOffsetX, top = toPixels(y) - s.s_boxOffsetY;
        const int32_t right = left + s.s_boxWidth, bottom = top + s.s_boxHeight;
        const int32_t midX = left + s.s_boxWidth / 2, midY = top + s.s_boxHeight / 2;
        int32_t gap = 0;
        if (direction & kDirRight) gap = snapXToCellColumn(right + 31, midY, 1) - right;
        else if (direction & kDirLeft) gap = left - snapXToCellColumn(left, midY, 0);
        else if (direction & kDirDown) gap = findOnScreenObject(midX, bottom + 31, 0, 1, 1) - bottom;
        else if (direction & kDirUp) gap = top - findOnScreenObject(midX, top, 0, 0, 1);
        extentA += gap;
    }
    m.s_moveExtentX = extentA;
    resetPlayerSpeed();
    // The effect sound plays only for an aligned climb.
    if (aligned) requestEffectSound(9);
    setPlayerState(PlayerState::kClimb, 0, player);
}

void Game::updateClimb(CObject* player) {
    if (isNull(player) || isNull(player->m_sprite)) return;
    CObject::Statics& s = cs();
    const MapMovementStatics& m = mm();
    const bool sideView = stateStatics.s_playMode == PlayMode::kSideView;
    const int32_t sub = s.s_playerStateParam;
    switch (sub) {
        // The climb runs 0, 2, 4, 5 and then lands. Sub-state 4 starts at half the extent and 5
        // finishes at the full extent. Example: an extent of 64 shows 4 at 32 pixels and ends at
        // 64.
        case 0:
            if (!animEnded(player)) break;
            setDelayFromValue(0, m.s_moveExtentX);
            if (sideView) updatePlayerLink(nullptr);
            showSubState(player, 2);
            break;
        case 2:
            if (climbDistance() >= m.s_moveExtentX / 2) showSubState(player, 4);
            break;
        case 4:
            if (animEnded(player)) showSubState(player, 5);
            break;
        case 5:
            if (climbDistance() < m.s_moveExtentX) break;
            if (sideView) landAfterClimbSideView(player);
            else finishClimb(player, true);
            return;
        case 6:
            if (animEnded(player)) setPlayerState(PlayerState::kStand, 0, player);
            return;
        default: break;
    }
    // The top view checks the target on every frame of the climb except 0 and 6. A blocked target
    // only marks the down bit until the climb ends.
    if (s.s_playerState != PlayerState::kClimb) return;
    const int32_t now = s.s_playerStateParam;
    if (!sideView) {
        if (now != 0 && now != 6) finishClimb(player, false);
        return;
    }
    // In the side view, sub-state 5 lands on support or tries an edge slide. Sub-states 2 and 4
    // fall off when blocked above, and fire held starts an anchor scan.
    if (now == 0 || now == 1 || now == 6) return;
    if (CObject::testLedge(player)) {
        resetPlayerSpeed();
        return;
    }
    if (now == 5) {
        if (isPlayerSupported(player)) {
            resetPlayerSpeed();
            showSubState(player, 6);
        } else {
            tryEdgeSlide(player);
        }
    } else if (blockedAbove(player)) {
        startAirborne(player, 0, kJumpHeight);
    }
    if (s.s_playerState == PlayerState::kClimb && (GameInput::inputStatics.s_keysHeld & kFire) != 0)
        scanForAnchor(player, s.s_inputDirection);
}

void Game::finishClimb(CObject* player, bool atEnd) {
    if (isNull(player) || isNull(player->m_sprite)) return;
    CObject::Statics& s = cs();
    const MapMovementStatics& m = mm();
    const int32_t facing = s.s_inputDirection;
    const bool horizontal = (facing & kDirHorizontal) != 0;
    // The target is the start position moved by the extent along the facing, in pixels. Example:
    // start (100, 200) facing right with extent 64 gives (164, 200).
    const int32_t targetX = toPixels(m.s_climbStartX) + unitX(facing) * m.s_moveExtentX;
    const int32_t targetY = horizontal ? m.s_climbStartY : m.s_climbStartY + unitY(facing) * m.s_moveExtentX;
    const auto moveOut = [&] {
        player->moveWithCollision(s.s_boxOffsetX, s.s_boxOffsetY, s.s_boxWidth, s.s_boxHeight, facing,
                                  s.s_playerCollisionMask & ~kClimbOutExempt, 0);
    };
    // Mid-climb, a blocked target only sets the down bit in s_moveDirection, which records it
    // across frames. At the end, the box is moved out toward the facing.
    if (CObject::isBoxBlockedAtMask(targetX, targetY, s.s_playerCollisionMask & ~kClimbTargetExempt)) {
        if (!atEnd) {
            s.s_moveDirection |= kDirDown;
            return;
        }
        moveOut();
    } else if (horizontal && (s.s_moveDirection & kDirDown) != 0) {
        s.s_moveDirection &= ~kDirDown;
        moveOut();
    }
    // Only the end of the climb lands; a mid-climb check never changes state here.
    if (atEnd) landAfterClimbTopView(player);
}

// ---- the anchor scan ----

bool Game::scanForAnchor(CObject* player, int32_t direction) {
    if ((objects.s_playerFlags & kAnchorFlag) == 0 || isNull(player) || isNull(player->m_sprite)) return false;
    CObject::Statics& s = cs();
    const bool sideView = stateStatics.s_playMode == PlayMode::kSideView;
    const int32_t left = toPixels(player->m_sprite->x) - s.s_boxOffsetX,
                  top = toPixels(player->m_sprite->y) - s.s_boxOffsetY;
    const int32_t w = s.s_boxWidth, h = s.s_boxHeight;
    // The side view looks 224 pixels ahead from the box's edge. The top view looks 448 pixels,
    // starting 96 pixels past the edge.
    const int32_t reach = sideView ? 224 : 448, ahead = sideView ? 0 : 96;
    // The window ahead (along the facing) and its span across it, before the view clips it.
    int32_t x0, x1, y0, y1;
    // A direction with both horizontal and vertical bits is scanned horizontally. Example: side
    // view facing right, box left 100, width 20, top 200, height 40 gives x 120 to 344 and y 160
    // to 280 before clipping.
    if (direction & kDirHorizontal) {
        const bool right = (direction & kDirRight) != 0;
        x0 = right ? left + w + ahead : left - ahead - reach;
        x1 = x0 + reach;
        y0 = top - (sideView ? h : 2 * h);
        y1 = top + (sideView ? 2 * h : 4 * h);
    } else if (direction & kDirVertical) {
        const bool down = (direction & kDirDown) != 0;
        y0 = down ? top + h + ahead : top - ahead - reach;
        y1 = y0 + reach;
        x0 = left - (sideView ? w : 2 * w);
        x1 = left + (sideView ? 2 * w : 4 * w);
    } else {
        return false;
    }
    // The window is clipped to the camera's view, so hooks off screen are never found.
    const int32_t viewX = toPixels(GameMath::mathStatics.s_cameraX), viewY = toPixels(GameMath::mathStatics.s_cameraY);
    if (x0 < viewX) x0 = viewX;
    if (y0 < viewY) y0 = viewY;
    if (x1 > viewX + kViewWidth) x1 = viewX + kViewWidth;
    if (y1 > viewY + kViewHeight) y1 = viewY + kViewHeight;
    const int32_t side = sideView ? kSideOnBit : 0;
    // Samples one point every 32 pixels, rows top to bottom and each row left to right, whatever
    // the facing. The first hook cell whose side-on bit matches the play mode wins.
    for (int32_t y = y0; y < y1; y += 32) {
        for (int32_t x = x0; x < x1; x += 32) {
            const int32_t cell = cellValueAt(x, y);
            if ((cell & kHookBit) == 0 || (cell & kSideOnBit) != side) continue;
            MapMovementStatics& m = mm();
            // The chain target is the centre of the found cell, 16 pixels in from its left and
            // top.
            m.s_chainTargetX = cellLeftOf(x, y) + 16;
            m.s_chainTargetY = cellTopOf(x, y) + 16;
            ps().s_traversePos = 0;
            resetPlayerSpeed();
            if (s.s_playerState == PlayerState::kCentreOnTile) showSubState(player, 0);
            else setPlayerState(PlayerState::kCentreOnTile, 0, player);
            return true;
        }
    }
    return false;
}
