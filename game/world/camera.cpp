// The camera: the top-left corner of the 800 x 480 view in map coordinates (14 fraction bits).
// Each frame the camera mode picks a base position (a follow rule, a point, the target), keeps it
// inside the active camera area, and subtracts a look-ahead that leads the view where the player
// is about to look; then the map clamp and the shake. Game thread only.
//
// Speeds scale by the frame time as value x ms / 1000, taken in 64 bits: the frame step caps the
// frame time at 100 ms, but a longer one (a test's, a script's) must not wrap.
#include "framework/core/directions.h"
#include "framework/core/world_units.h"
#include "game/flow/game.h"
#include "game/flow/object_action_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject.h"
#include "game/objects/cobject_statics.h"
#include "game/support/frame_state.h"
#include "game/support/statics_access.h"
#include "game/world/camera_statics.h"
#include "framework/sprite/sprite_instance.h"
#include "runtime/core/arrays.h"

namespace {

// Half the 800 x 480 view in map units: subtracting it from an object's position gives the
// top-left corner that centres the object, e.g. a player at x = 1000 px gives a view at x = 600
// px.
constexpr int32_t kHalfViewX = 400 << kFixed, kHalfViewY = 240 << kFixed;
constexpr int32_t kLookLimitX = 0x1E0000, kLookLimitY = 0x120000;  // 120 and 72 px
constexpr int32_t kLookSpeedX = 0x36C000, kLookSpeedY = 0x20C000;  // 219 and 131 px/s
constexpr int32_t kFollowSpeed = 0x8C0000;                          // 560 px/s
constexpr int32_t kDeadZoneX = 0x214000, kDeadZoneY = 0x140000, kDeadZoneLatched = 1307443;
constexpr int32_t kModeTransition = 0, kModeFollow = 1, kModeReturn = 2, kModeReturnSlow = 3, kModeHold = 4,
                  kModePoint = 5, kModeLocked = 99;
constexpr int32_t kLookUp = kDirUp, kLookDown = kDirDown, kLookLeft = kDirLeft, kLookRight = kDirRight;
// Values of s_itemSequence during an attack. Kind 8 does not pull the view back to the player.
// Kind 2 keeps the catch-up speeds of the return rule, where other kinds use the fixed 560 px/s.
constexpr int32_t kAttackDetached = 8, kAttackFollowing = 2;
constexpr int32_t kZoneStride = kCameraZoneFields;

// value per second over this frame.
int32_t perFrame(int32_t perSecond) { return static_cast<int32_t>(int64_t(perSecond) * frameTime() / 1000); }

// A missing object or sprite reads as position 0 instead of faulting. The later clamps then keep
// the view on the map.
int32_t targetX(CObject* o) { return isNull(o) || isNull(o->m_sprite) ? 0 : o->m_sprite->x; }
int32_t targetY(CObject* o) { return isNull(o) || isNull(o->m_sprite) ? 0 : o->m_sprite->y; }

int32_t attackKind() { return CObject::statics.s_itemSequence; }
int32_t playerFacing() { return CObject::statics.s_inputDirection; }

// Mode 99 ignores every request. Any other change zeroes the step, which also drops the look-ahead
// rule's latch.
void setMode(int32_t mode) {
    CameraStatics& c = Game::camera;
    if (c.s_cameraMode == kModeLocked) return;
    c.s_cameraMode = mode;
    c.s_cameraModeStep = 0;
}

// The held object's look direction as a direction code; 0 for none.
int32_t heldLookDirection() {
    CObject* held = CObject::statics.s_heldObject;
    if (isNull(held)) return 0;
    // Look codes 0 to 3 of the held object; -1 and any other value give no direction.
    switch (held->param(TileLayerField::kLookAhead)) {
        case 0: return kLookUp;
        case 1: return kLookDown;
        case 2: return kLookLeft;
        case 3: return kLookRight;
        default: return 0;
    }
}

// True for any value but -1. A value outside 0 to 3 still forces the return rule in updateCamera,
// while heldLookDirection gives it no direction.
bool heldLookSource() {
    CObject* held = CObject::statics.s_heldObject;
    return !isNull(held) && held->param(TileLayerField::kLookAhead) != -1;
}

// Clamps v to [-limit, limit]: with limit 120 px, 130 px becomes 120 px and -130 px becomes -120
// px.
int32_t capped(int32_t v, int32_t limit) { return v > limit ? limit : v < -limit ? -limit : v; }

// Steps v toward 0 by speed without crossing it: v = -20, speed 8 gives -12; v = 5, speed 8 gives
// 0.
int32_t easeToZero(int32_t v, int32_t speed) {
    if (v > 0) return v - speed > 0 ? v - speed : 0;
    if (v < 0) return v + speed < 0 ? v + speed : 0;
    return 0;
}

int32_t absolute(int32_t v) { return v < 0 ? -v : v; }

}  // namespace

// The hold and locked modes keep the saved position. Restoring it before each shake stops the
// random offsets from adding up frame after frame. Without the shake bit, the camera is left as it
// is.
void Game::updateCamera() {
    CameraStatics& c = camera;
    MathStatics& m = mathStatics;
    if (c.s_cameraMode == kModeHold || c.s_cameraMode == kModeLocked) {
        if ((c.s_cameraFlags & 1) == 0) return;
        m.s_cameraX = c.s_savedCameraX;
        m.s_cameraY = c.s_savedCameraY;
        shakeCamera();
        return;
    }
    updatePlayerCameraZone(c.s_cameraTarget);
    CObject* target = c.s_cameraTarget;
    // Only the point mode works without a target; the other modes leave the view unchanged this
    // frame.
    if (isNull(target) && c.s_cameraMode != kModePoint) return;
    // Where the view stands now, and the full position it was taken from.
    const int32_t viewX = m.s_cameraX, viewY = m.s_cameraY;
    // Last frame ended with camera = base - shake - look-ahead, so adding both back gives last
    // frame's base position.
    const int32_t previousX = m.s_cameraX + c.s_lookAheadX + c.s_cameraShakeX;
    const int32_t previousY = m.s_cameraY + c.s_lookAheadY + c.s_cameraShakeY;
    int32_t limitX = kLookLimitX, limitY = kLookLimitY;
    int32_t easeX = 0, easeY = 0;
    // At a 16 ms frame, 219 px/s gives 3.5 px this frame.
    const int32_t speedX = perFrame(kLookSpeedX), speedY = perFrame(kLookSpeedY);

    const bool followsPlayer = !isNull(target) && target->m_type == ObjectType::kPlayer;
    const int32_t state = playerState();
    // While following the player, an attack (other than a detached one) or a hang, a listed look
    // object or a held look source switches to the return rule. The catch-up speeds are only set
    // here if both are zero.
    if ((c.s_cameraMode == kModeFollow && followsPlayer &&
         ((state == PlayerState::kAttack && attackKind() != kAttackDetached) || state == PlayerState::kHang)) ||
        c.s_pendingLookObject >= 0 || heldLookSource()) {
        updateAutoScroll(false);
        setMode(kModeReturn);
    }

    int32_t baseX, baseY;
    // The view centres on the point: point (1000, 600) px gives a base of (600, 360) px.
    if (c.s_cameraMode == kModePoint) {
        baseX = (c.s_cameraPointX << kFixed) - kHalfViewX;
        baseY = (c.s_cameraPointY << kFixed) - kHalfViewY;
    } else if (c.s_cameraMode == kModeFollow && followsPlayer) {
        cameraLookAhead();
        baseX = c.s_followX;
        baseY = c.s_followY;
    } else if ((c.s_cameraMode == kModeReturn || c.s_cameraMode == kModeReturnSlow) && followsPlayer) {
        cameraFollowTarget();
        baseX = c.s_followX;
        baseY = c.s_followY;
        setMode(kModeFollow);
    } else {
        baseX = targetX(target) - kHalfViewX;
        baseY = targetY(target) - kHalfViewY;
    }
    // Outside follow, the tracking position tracks the base, so a later follow starts from where
    // the view is.
    if (c.s_cameraMode != kModeFollow) {
        c.s_followX = baseX;
        c.s_followY = baseY;
    }

    // The area clamp is applied without the shake; the base is then rebuilt from the clamped
    // position with the shake added back.
    m.s_cameraX = baseX - c.s_cameraShakeX;
    m.s_cameraY = baseY - c.s_cameraShakeY;
    clampCameraToArea();
    baseX = m.s_cameraX + c.s_cameraShakeX;
    baseY = m.s_cameraY + c.s_cameraShakeY;

    bool transitionOver = false;
    // A look direction pushes the look-ahead on its own axis up to the limit and eases the other
    // axis. Without a direction, both axes ease. A listed look object is used for one frame only
    // and sets its own limits.
    if (c.s_cameraMode == kModeFollow) {
        int32_t direction;
        if (c.s_pendingLookObject >= 0) {
            const int32_t i = c.s_pendingLookObject;
            direction = CObject::directionOfListed(i);
            limitX = CObject::horizontalSpanOfListed(i, limitX);
            limitY = CObject::verticalSpanOfListed(i, limitY);
            c.s_pendingLookObject = -1;
        } else {
            direction = heldLookDirection();
        }
        if (direction == kLookUp || direction == kLookDown) {
            c.s_lookAheadY = capped(c.s_lookAheadY + (direction == kLookUp ? speedY : -speedY), limitY);
            easeX = speedX;
        } else if (direction == kLookLeft || direction == kLookRight) {
            c.s_lookAheadX = capped(c.s_lookAheadX + (direction == kLookLeft ? speedX : -speedX), limitX);
            easeY = speedY;
        } else {
            easeX = speedX;
            easeY = speedY;
        }
    } else if (c.s_cameraMode == kModeTransition || c.s_cameraMode == kModePoint) {
        // The look-ahead absorbs the jump of the base, so that the view glides instead.
        c.s_lookAheadX += baseX - previousX;
        c.s_lookAheadY += baseY - previousY;
        // The transition's length is in s_cameraTargetMode. Outside the time span, the whole
        // look-ahead is eased away this frame. Inside it, the step is the pixels still to go times
        // the frame time over the milliseconds left: 300 px, 500 ms left and a 20 ms frame give 12
        // px.
        const int32_t t = c.s_transitionTime, length = c.s_cameraTargetMode;
        if (t < 0 || t >= length) {
            easeX = absolute(c.s_lookAheadX);
            easeY = absolute(c.s_lookAheadY);
        } else {
            const int64_t remaining = length - t;
            const int64_t restX = absolute(c.s_transitionX - (viewX >> kFixed));
            const int64_t restY = absolute(c.s_transitionY - (viewY >> kFixed));
            easeX = static_cast<int32_t>(restX * frameTime() / remaining) << kFixed;
            easeY = static_cast<int32_t>(restY * frameTime() / remaining) << kFixed;
        }
        c.s_transitionTime += frameTime();
        // The transition ends when the glide has closed the gap or its time is up.
        transitionOver = (c.s_lookAheadX == 0 && c.s_lookAheadY == 0) || c.s_transitionTime >= length;
    }

    c.s_lookAheadX = easeToZero(c.s_lookAheadX, easeX);
    c.s_lookAheadY = easeToZero(c.s_lookAheadY, easeY);
    m.s_cameraX = baseX - c.s_cameraShakeX - c.s_lookAheadX;
    m.s_cameraY = baseY - c.s_cameraShakeY - c.s_lookAheadY;
    // The area clamp applies only to follow, so a transition may cross areas; the map clamp always
    // applies.
    if (c.s_cameraMode == kModeFollow) clampCameraToArea();
    clampCamera();
    // A point move ends holding its position (mode 4); a transition ends in follow.
    if (transitionOver) {
        if (c.s_cameraMode == kModePoint) {
            c.s_savedCameraX = m.s_cameraX;
            c.s_savedCameraY = m.s_cameraY;
            setMode(kModeHold);
        } else {
            setMode(kModeFollow);
        }
    }
    if (c.s_cameraFlags & 1) shakeCamera();
}

// Left and top are clamped first, then right and bottom, so the right and bottom edges decide when
// both apply.
void Game::clampCamera() {
    MathStatics& m = mathStatics;
    if (m.s_cameraX < 0) m.s_cameraX = 0;
    const int32_t mapWidth = getMapWidthPixels(), mapHeight = getMapHeightPixels();
    if ((m.s_cameraX >> kFixed) + kScreenWidth > mapWidth) m.s_cameraX = (mapWidth - kScreenWidth) << kFixed;
    if (m.s_cameraY < 0) m.s_cameraY = 0;
    if ((m.s_cameraY >> kFixed) + kScreenHeight > mapHeight) m.s_cameraY = (mapHeight - kScreenHeight) << kFixed;
}

// Each axis moves by -8 to 7 px, then the view is clamped to the map.
void Game::shakeCamera() {
    MathStatics& m = mathStatics;
    m.s_cameraX += ((random() & 15) - 8) << kFixed;
    m.s_cameraY += ((random() & 15) - 8) << kFixed;
    clampCamera();
}

void Game::cameraFollowTarget() {
    CameraStatics& c = camera;
    MathStatics& m = mathStatics;
    const int32_t dt = frameTime();
    int32_t limitX, limitY;
    const int32_t state = playerState();
    // Normally the step is the catch-up speed per ms times the frame time: a speed of 2 px/ms over
    // a 16 ms frame gives 32 px. During a hang, a look source, the slow return or an attack other
    // than kind 2, the step is a fixed 560 px/s.
    if (c.s_pendingLookObject < 0 && !heldLookSource() && state != PlayerState::kHang &&
        c.s_cameraMode != kModeReturnSlow && (state != PlayerState::kAttack || attackKind() == kAttackFollowing)) {
        limitX = c.s_camSpeedX * dt;
        limitY = c.s_camSpeedY * dt;
    } else {
        limitX = limitY = perFrame(kFollowSpeed);
    }
    int32_t dx = targetX(c.s_cameraTarget) - c.s_followX - kHalfViewX;
    int32_t dy = targetY(c.s_cameraTarget) - c.s_followY - kHalfViewY;
    // A gap within the step is closed exactly and its speed zeroed, so the next updateAutoScroll
    // recomputes it. A larger gap moves by the step and keeps its speed.
    auto limit = [](int32_t& d, int32_t l, int32_t& speed) {
        if (d > l) d = l;
        else if (d >= -l) speed = 0;
        else d = -l;
    };
    limit(dx, limitX, c.s_camSpeedX);
    limit(dy, limitY, c.s_camSpeedY);
    c.s_followX += dx;
    c.s_followY += dy;
    m.s_cameraX = c.s_followX;
    m.s_cameraY = c.s_followY;
}

void Game::cameraLookAhead() {
    CameraStatics& c = camera;
    MathStatics& m = mathStatics;
    const bool playMode0 = stateStatics.s_playMode == PlayMode::kTopView;
    // Zeroed every follow frame, so the next switch to the return rule computes fresh speeds.
    c.s_camSpeedX = c.s_camSpeedY = 0;
    const bool latched = c.s_cameraModeStep == 1;
    // Once latched, the tracking position keeps scrolling at 560 px/s in the latched direction; it
    // scrolls vertically only in the top view.
    if (latched) {
        const int32_t step = perFrame(kFollowSpeed);
        if (playMode0) {
            if (c.s_camScrollDir & kLookUp) c.s_followY -= step;
            else if (c.s_camScrollDir & kLookDown) c.s_followY += step;
        }
        if (c.s_camScrollDir & kLookRight) c.s_followX += step;
        else if (c.s_camScrollDir & kLookLeft) c.s_followX -= step;
    }
    const int32_t dx = targetX(c.s_cameraTarget) - c.s_followX - kHalfViewX;
    const int32_t dy = targetY(c.s_cameraTarget) - c.s_followY - kHalfViewY;
    // The step is only ever 0 or 1, so the direction bits are rebuilt from this frame's moves.
    if (c.s_cameraModeStep == 0 || latched) c.s_camScrollDir = 0;
    int32_t& dir = c.s_camScrollDir;

    // Past the dead zone the tracking position follows to its edge and notes the direction, unless
    // the opposite one is noted already.
    auto follow = [&](int32_t d, int32_t zone, int32_t& position, int32_t more, int32_t less) {
        if (d > zone) {
            position += d - zone;
            if ((dir & less) == 0) dir |= more;
        } else if (d < -zone) {
            position += d + zone;
            if ((dir & more) == 0) dir |= less;
        }
    };
    // The dead zone narrows once latched. Vertical tracking happens only in the top view, and not
    // while climbing and facing sideways.
    follow(dx, latched ? kDeadZoneLatched : kDeadZoneX, c.s_followX, kLookRight, kLookLeft);
    const int32_t facing = playerFacing();
    if (playMode0 && !(playerState() == PlayerState::kClimb && (facing == kLookLeft || facing == kLookRight)))
        follow(dy, latched ? kDeadZoneLatched : kDeadZoneY, c.s_followY, kLookDown, kLookUp);

    // Moving against the latched direction, unless running, drops the latch. A new direction
    // latches, except while running and already latched. The latched direction is reported either
    // way.
    if (latched && c.s_camLatchedDir != 0 && dir != 0 && (dir & c.s_camLatchedDir) == 0 &&
        playerState() != PlayerState::kRun) {
        c.s_camLatchedDir = 0;
        c.s_cameraModeStep = 0;
        dir = 0;
    } else if (dir != 0) {
        if (playerState() != PlayerState::kRun || !latched) {
            c.s_cameraModeStep = 1;
            c.s_camLatchedDir = dir;
        }
        dir = c.s_camLatchedDir;
    } else if (latched) {
        dir = c.s_camLatchedDir;
    }

    // The side view drops the vertical dead zone and centres the target exactly.
    if (stateStatics.s_playMode == PlayMode::kSideView) c.s_followY = targetY(c.s_cameraTarget) - kHalfViewY;
    m.s_cameraX = c.s_followX;
    m.s_cameraY = c.s_followY;
}

bool Game::isCameraOnTarget() {
    const CameraStatics& c = camera;
    // Only the follow and return modes (1 to 3) can be on target, and only with exact equality of
    // the tracking position.
    if (c.s_cameraMode < kModeFollow || c.s_cameraMode > kModeReturnSlow || isNull(c.s_cameraTarget)) return false;
    return c.s_followX == targetX(c.s_cameraTarget) - kHalfViewX &&
           c.s_followY == targetY(c.s_cameraTarget) - kHalfViewY;
}

void Game::updateAutoScroll(bool force) {
    CameraStatics& c = camera;
    if (!force && (c.s_camSpeedX != 0 || c.s_camSpeedY != 0)) return;
    // A speed per ms that would close today's gap in 200 ms: a 400 px gap gives 2 px/ms. The sign
    // is dropped, because cameraFollowTarget limits both ways.
    c.s_camSpeedX = absolute((targetX(c.s_cameraTarget) - c.s_followX - kHalfViewX) / 200);
    c.s_camSpeedY = absolute((targetY(c.s_cameraTarget) - c.s_followY - kHalfViewY) / 200);
}

bool Game::findCameraZoneAt(int32_t x, int32_t y) {
    ShortArray* zones = objectActions.s_cameraZones;
    if (isNull(zones)) return false;
    // Rows of kZoneStride shorts, starting with x, y, width and height; an incomplete last row is
    // skipped. The test is half-open, so a point on a zone's right or bottom edge is outside it.
    for (int32_t k = 0; k + kZoneStride <= zones->length; k += kZoneStride) {
        const int16_t* z = zones->elements() + k;
        if (x >= z[0] && x < z[0] + z[2] && y >= z[1] && y < z[1] + z[3]) return true;
    }
    return false;
}
