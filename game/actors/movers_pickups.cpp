// Path movers (type 50): props that travel between the level's path points (s_rangeEntries: x, y
// in pixels, [4] a speed factor) carrying their riders, crushing the player against the map and,
// for kind 51, crumbling under it. Item pickups (type 69): touched, the item is presented over
// the player before play resumes. Positions are fixed point with 14 fraction bits; the speed
// fields are raw units per second scaled by the point's factor. Game thread only.
#include <algorithm>

#include "framework/core/directions.h"
#include "framework/core/game_math.h"
#include "framework/core/game_overlay.h"
#include "framework/core/world_units.h"
#include "framework/sprite/sprite_instance.h"
#include "game/actors/player_statics.h"
#include "game/flow/flow_statics.h"
#include "game/flow/game.h"
#include "game/flow/game_table_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject.h"
#include "game/objects/cobject_statics.h"
#include "game/support/object_checks.h"
#include "game/support/statics_access.h"
#include "game/support/timer_slots.h"
#include "game/world/map_movement_statics.h"
#include "runtime/core/arrays.h"

namespace {

constexpr int32_t kArrivedX = 1, kArrivedY = 2;
constexpr int32_t kForward = 2, kBackward = 3, kWaiting = 4, kStopped = 1;
constexpr int32_t kCrumbling = 51;
constexpr int32_t kArmed = 10, kFalling = 11;  // the crumbling states
// Above this f x t the speed is divided before it is scaled: the product stays within 32 bits.
constexpr int32_t kProductLimit = 131071;
constexpr int32_t kDebrisAnimA = 210, kDebrisAnimB = 300;
constexpr int32_t kLandingSound = 7;

int32_t pointValue(int32_t n, int32_t i) {
    return JArray::getShort(static_cast<JArray*>(JArray::getRef(Game::tables.s_rangeEntries, n)), i);
}

// The mover's footprint (s_footprints) in cells; none without a footprint slot (-1).
struct Footprint {
    int32_t columns, rows;
};
Footprint footprintOf(CObject* o) {
    auto* map = mrc::elementOrNull<ObjectArray>(CObject::statics.s_layerMaps, o->param(TileLayerField::kSlot));
    if (isNull(map)) return {0, 0};
    auto* column = mrc::elementOrNull<JArray>(map, 0);  // none in a footprint of no cells
    return {map->length, isNull(column) ? 0 : column->length};
}

ObjectArray* riderList(int32_t n) {
    return static_cast<ObjectArray*>(JArray::getRef(CObject::statics.s_layerMembers, n));
}

// The direction of a step's motion; a step of 0 counts as up or left.
int32_t directionOf(int32_t dx, int32_t dy) {
    return (dx < 1 ? kDirLeft : kDirRight) | (dy < 1 ? kDirUp : kDirDown);
}

// Advances remainder `rest` by this frame's speed and takes its whole pixels out.
int32_t stepAxis(CObject* o, int32_t rest, int32_t speed, int32_t factor, int32_t t) {
    const int32_t v = o->param(speed);
    const int32_t advance = factor * t > kProductLimit ? v * t / 1000 * factor : v * factor * t / 1000;
    const int32_t r = o->param(rest) + advance;
    o->setParam(rest, r & kFraction);
    return r >> kFixed;
}

// Cuts the step at the target when it reaches or passes it; true then.
bool arrives(int32_t from, int32_t target, int32_t& step) {
    const int64_t before = int64_t{target} - from, after = int64_t{target} - (int64_t{from} + step);
    if (before * after >= 1) return false;
    step = static_cast<int32_t>(before);
    return true;
}

void moveBy(ASpriteInstance* s, int32_t dx, int32_t dy) {
    s->x += dx << kFixed;
    s->y += dy << kFixed;
}

// Whether the player's box meets a cell of the player's collision mask in the grid of `room` (the
// level grid for null).
bool playerBoxMeets(CObject* room, CObject* player) {
    const CObject::Statics& s = CObject::statics;
    const int32_t left = (player->m_sprite->x >> kFixed) - s.s_boxOffsetX;
    const int32_t top = (player->m_sprite->y >> kFixed) - s.s_boxOffsetY;
    return Game::rectHasMaskBits(room, left, top, s.s_boxWidth, s.s_boxHeight, s.s_playerCollisionMask);
}

// The climb's start and its position along the climb's axis moved by (dx, dy), fixed point.
void shiftClimbAnchor(int32_t dx, int32_t dy) {
    MapMovementStatics& m = Game::mapMovement;
    m.s_climbStartX += dx;
    m.s_arcStartY += dy;
    m.s_climbStartY += dy >> kFixed;
    m.s_climbAxisPos += (CObject::statics.s_inputDirection & kDirHorizontal) != 0 ? dx : dy;
}

}  // namespace

void CObject::updatePathProp() {
    if (param(TileLayerField::kMode) == 0) return;
    if (statics.s_propsMoving) movePropOnPath();
    if (param(TileLayerField::kKind) == kCrumbling) updateCrumbling();
    if (param(TileLayerField::kAnimated) == 1 && !isNull(m_sprite)) m_sprite->updateAnim();
}

void CObject::movePropOnPath() {
    const int32_t mode = param(TileLayerField::kMode);
    if (mode == kWaiting) {
        Game::stepMoverRoute(this, param(TileLayerField::kPoint), true);
        return;
    }
    if ((mode != kForward && mode != kBackward) || isNull(m_sprite)) return;
    const int32_t factor = pointValue(param(TileLayerField::kPoint), 4);
    const int32_t t = static_cast<int32_t>(Game::stateStatics.s_frameTime);
    int32_t dx = stepAxis(this, TileLayerField::kRestX, TileLayerField::kSpeedX, factor, t);
    int32_t dy = stepAxis(this, TileLayerField::kRestY, TileLayerField::kSpeedY, factor, t);
    // The anchor travels to the next point less half the footprint.
    const Footprint f = footprintOf(this);
    const int32_t next = param(TileLayerField::kNextPoint);
    const int32_t tx = pointValue(next, 0) - f.columns * 16, ty = pointValue(next, 1) - f.rows * 16;
    if (arrives(m_sprite->x >> kFixed, tx, dx))
        setParam(TileLayerField::kArrived, param(TileLayerField::kArrived) | kArrivedX);
    if (arrives(m_sprite->y >> kFixed, ty, dy))
        setParam(TileLayerField::kArrived, param(TileLayerField::kArrived) | kArrivedY);
    moveBy(m_sprite, dx, dy);
    if ((param(TileLayerField::kArrived) & (kArrivedX | kArrivedY)) == (kArrivedX | kArrivedY)) {
        setParam(TileLayerField::kArrived, 0);
        Game::stepMoverRoute(this, next, true);
    }
    const int32_t direction = directionOf(dx, dy);
    // A crumbling platform leaves its riders behind on the axis it falls along.
    if (param(TileLayerField::kKind) == kCrumbling && param(TileLayerField::kState) == kFalling) {
        const int32_t view = Game::stateStatics.s_playMode;
        if (view == PlayMode::kTopView) dx /= 2;
        else if (view == PlayMode::kSideView) dy /= 2;
    }
    moveMover(dx, dy, param(TileLayerField::kRiders));
    crushCheck(direction, dx, dy);
}

void CObject::moveMover(int32_t dx, int32_t dy, int32_t list) {
    const int32_t direction = directionOf(dx, dy);
    const int32_t view = Game::stateStatics.s_playMode;
    // By index, reading the list afresh: a rider may leave it during the walk.
    for (int32_t i = 0; i < CObject::kLayerMembers; ++i) {
        ObjectArray* riders = riderList(list);
        if (isNull(riders) || i >= riders->length) return;
        auto* rider = static_cast<CObject*>(riders->elements()[i]);
        if (!placed(rider)) continue;
        if (rider->m_type == ObjectType::kActor) {
            Game::markObjectFootprint(rider, 1);
            moveBy(rider->m_sprite, dx, dy);
            Game::markObjectFootprint(rider, 0);
        } else if (rider->m_type == ObjectType::kPlayer) {
            moveBy(rider->m_sprite, dx, dy);
            // Carried into the map, it is pushed back out; nowhere to go is death.
            if (isBoxBlocked(rider) && pushPlayer(rider, direction, true)) {
                if (statics.s_playerState != PlayerState::kPushedOut)
                    Game::setPlayerStateKeepParam(PlayerState::kDying, rider);
            } else if ((view == PlayMode::kSideView && (statics.s_playerState == PlayerState::kWalk ||
                                                        statics.s_playerState == PlayerState::kUnused5)) ||
                       ((view == PlayMode::kSideView || view == PlayMode::kHangView) &&
                        playerBoxMeets(nullptr, rider))) {
                // Only the side views have a ground to settle on: a top-view rider walks on. One
                // carried onto what another object marks in the level grid is set down there.
                Game::settlePlayerOnGround(rider);
            }
        }
    }
}

void CObject::crushCheck(int32_t direction, int32_t dx, int32_t dy) {
    CObject* player = Game::objects.s_player;
    if (!placed(player) || isNull(m_sprite) || statics.s_playerState == PlayerState::kDying) return;
    // Only this prop's own cells count: the player's box meets them when the prop moved into it.
    if (!playerBoxMeets(this, player)) return;
    if (pushPlayer(player, direction, true)) {
        setStep(0);
        setAnchorAtObject(player);
        Game::settlePlayerOnGround(player);
        Game::setPlayerStateKeepParam(PlayerState::kDying, player);
        return;
    }
    // A climb the prop runs into goes on from where the prop takes it.
    if (statics.s_playerState == PlayerState::kClimb) shiftClimbAnchor(dx << kFixed, dy << kFixed);
}

void CObject::updateCrumbling() {
    switch (param(TileLayerField::kState)) {
        case kArmed:
            if (Game::getTimerElapsed(param(TileLayerField::kCrumbleTimer)) >= param(TileLayerField::kCrumbleDelay))
                triggerKind51Hit();
            return;
        case kFalling: {
            if (isNull(m_sprite) || !m_sprite->isAnimEnded()) return;
            if (param(TileLayerField::kMode) == kStopped) {
                crumbleImpact();
                setParam(TileLayerField::kMode, 0);
                releaseRiders();
                return;
            }
            ObjectArray* riders = riderList(param(TileLayerField::kRiders));
            for (int32_t i = 0; !isNull(riders) && i < riders->length; ++i) {
                auto* rider = static_cast<CObject*>(riders->elements()[i]);
                if (isNull(rider) || rider->m_type != ObjectType::kPlayer) continue;
                dropRiderPlayer(this, rider);
                return;
            }
            return;
        }
        default: return;
    }
}

void CObject::crumbleImpact() {
    if (isNull(m_sprite)) return;
    const Footprint f = footprintOf(this);
    const int32_t x = m_sprite->x >> kFixed, y = m_sprite->y >> kFixed;
    const int32_t w = f.columns * kCell, h = f.rows * kCell;
    if (param(TileLayerField::kDamage) > 0) {
        hitObjectsInRect(x, y, w, h, this);
        Game::requestEffectSound(kLandingSound);
    }
    const int32_t kind = param(TileLayerField::kDebrisKind);
    if (kind <= 0) return;
    IntArray* edge = GameMath::getRectEdgeSegment(x, y, w, h, param(TileLayerField::kDebrisEdge));
    const int32_t x0 = JArray::getInt(edge, 0), y0 = JArray::getInt(edge, 1);
    const int32_t x1 = JArray::getInt(edge, 2), y1 = JArray::getInt(edge, 3);
    Game::launchProjectile(Game::getEmitterSprite(kind), kDebrisAnimA, x0 << kFixed, y0 << kFixed, 0, 0, 1, 0, 0, 0, 0,
                           0);
    Game::launchProjectile(Game::getEmitterSprite(kind), kDebrisAnimB, x1 << kFixed, y1 << kFixed, 0, 0, 1, 0, 0, 0, 0,
                           0);
}

// ---- item pickups ----
//
// While a pickup is presented the game runs in sub-state 2 (only the player and the pickups).

namespace {

constexpr int32_t kWaiting0 = 0, kPresented = 1;
constexpr int32_t kHoldFrames = 220, kShowFrames = 240;
constexpr int32_t kRiseMs = 400, kGrowMs = 500, kPauseMs = 400;
constexpr int32_t kItemAnimBase = 20, kFlashAnim = 33, kClosingAnim = 34;
// The messages are texts of the HUD's text group, after its own texts.
constexpr int32_t kMessageGroup = 6, kFirstFindMessage = 16, kFullSetMessage = 19;
constexpr int32_t kCameraMs = 1000, kCameraEvent = 55;
constexpr int32_t kPresentationSubState = 2;

// The statistic each kind counts and the counter it reads.
int32_t* counterOf(int32_t kind) {
    GameTableStatics& t = Game::tables;
    switch (kind) {
        case 0: return &t.s_counterA;
        case 1: return &t.s_counterB;
        case 2: return &t.s_counterC;
        default: return nullptr;
    }
}

void restartPickupTimer() {
    GameTimers::TimerId& timer = ps().s_pickupTimer;
    restartOrAllocTimer(timer);
}

void setGlow(int32_t e) {
    ps().s_pickupGlowW = e * 68 / 1000 + 2;
    ps().s_pickupGlowH = e * 38 / 1000 + 2;
}

}  // namespace

void CObject::updatePickup() {
    switch (param(PickupField::kMode)) {
        case kWaiting0: waitForPickup(); return;
        case kPresented: presentPickup(); return;
        default: return;
    }
}

void CObject::setPickupMode(int32_t mode) {
    setParam(PickupField::kMode, mode);
    if (mode == kWaiting0) setSpriteEntry3();
    else if (mode == kPresented) startPickup();
}

void CObject::waitForPickup() {
    if (isNull(m_sprite)) return;
    m_sprite->updateAnim();
    const int32_t state = statics.s_playerState;
    const GameOverlay::OverlayStatics& o = Game::overlayStatics;
    CObject* player = Game::objects.s_player;
    if (state == PlayerState::kAirborne || state == PlayerState::kClimb || o.s_gameState != Game::kStateGameplay ||
        o.s_gameSubState != 0 || !placed(player))
        return;
    IntArray* r = getCollisionRect(player);
    if (!Game::rectIntersectsInstance(m_sprite, JArray::getInt(r, 0), JArray::getInt(r, 1), JArray::getInt(r, 2),
                                      JArray::getInt(r, 3)))
        return;
    setParam(PickupField::kMode, kPresented);
    startPickup();
}

void CObject::startPickup() {
    CObject* player = Game::objects.s_player;
    if (!placed(player) || isNull(m_sprite)) return;
    PlayerStatics& p = ps();
    const int32_t kind = param(PickupField::kItemKind);
    int32_t* counter = counterOf(kind);
    p.s_pickupCount = counter == nullptr ? 0 : *counter;
    if (counter != nullptr) Game::incSavedCounter(6 + 2 * kind);
    p.s_pickupPieces = p.s_pickupCount % 5;
    p.s_pickupKind = kind;
    m_sprite->x = player->m_sprite->x & ~kFraction;
    m_sprite->y = ((player->m_sprite->y >> kFixed) + 1) << kFixed;
    if (statics.s_inputDirection != kDirRight) {
        statics.s_inputDirection = statics.s_moveDirection = kDirLeft;
        setStep(0);
        setAnchorAtObject(player);
    }
    Game::showScriptedPlayerFrame(player, kHoldFrames + directionIndex(statics.s_inputDirection));
    Game::setState(Game::overlayStatics.s_gameState, kPresentationSubState);
    restartPickupTimer();
    p.s_pickupTimerRestarted = false;
    setParam(PickupField::kPhase, 0);
    p.s_pickupGlowW = p.s_pickupGlowH = 0;
    p.s_pickupBaseY = m_sprite->y >> kFixed;
    p.s_pickupLift = statics.s_boxHeight;
    const bool firstOrSet = p.s_pickupCount == 0 || (p.s_pickupCount == 4 && kind != 2);
    Game::setCameraTarget(player, kCameraMs, firstOrSet ? kCameraEvent : 0, 0);
}

void CObject::presentPickup() {
    CObject* player = Game::objects.s_player;
    if (!placed(player) || isNull(m_sprite)) return;
    PlayerStatics& p = ps();
    const int32_t facing = directionIndex(statics.s_inputDirection);
    if (player->m_sprite->isAnimEnded()) setPlayerAnimFromPair(player, kShowFrames + facing, 0);
    if (!p.s_pickupTimerRestarted && Game::isTimerSet(p.s_pickupTimer)) {
        Game::restartTimer(p.s_pickupTimer);
        p.s_pickupTimerRestarted = true;
    }
    m_sprite->updateAnim();
    const int32_t e = Game::getTimerElapsed(p.s_pickupTimer);
    auto setFlag = [this] {
        Game::setFlagBits(Game::stateStatics.s_currentLevel, param(PickupField::kFlagBit), 1,
                          param(PickupField::kItemKind));
    };
    auto close = [&](int32_t phase) {
        m_sprite->setAnimLoop(kClosingAnim, 0);
        setParam(PickupField::kPhase, phase);
        setFlag();
    };
    auto complete = [&] {
        close(6);
        startRefillDisplay(this);
    };
    auto message = [&](int32_t text, int32_t phase) {
        Game::openMenu(Game::stateStatics.fonts, 0, 1, kMessageGroup, text, 0, 4);
        setParam(PickupField::kPhase, phase);
    };
    switch (param(PickupField::kPhase)) {
        case 0:
            if (e < kRiseMs) break;
            setParam(PickupField::kPhase, 1);
            m_sprite->setAnim(p.s_pickupKind + kItemAnimBase);
            restartPickupTimer();
            break;
        case 1:
            m_sprite->y = (p.s_pickupBaseY - p.s_pickupLift * std::min(e, kRiseMs) / kRiseMs) << kFixed;
            if (e < kRiseMs) break;
            setParam(PickupField::kPhase, 2);
            restartPickupTimer();
            break;
        case 2:
            setGlow(std::min(e, kGrowMs));
            if (e < kGrowMs) break;
            setParam(PickupField::kPhase, 3);
            m_sprite->setAnimLoop(kFlashAnim, 0);
            restartPickupTimer();
            break;
        case 3:
            if (!m_sprite->isAnimEnded()) break;
            if (p.s_pickupCount == 0 && p.s_pickupKind >= 0 && p.s_pickupKind <= 2)
                message(kFirstFindMessage + p.s_pickupKind, 4);
            else if (p.s_pickupCount == 4 && (p.s_pickupKind == 0 || p.s_pickupKind == 1))
                message(kFullSetMessage + p.s_pickupKind, 5);
            else if (p.s_pickupPieces == 4)
                complete();
            else
                close(7);
            break;
        case 4:
            if (Game::waitForConfirm(false)) close(7);
            break;
        case 5:
            if (Game::waitForConfirm(false)) complete();
            break;
        case 6: {
            const Statics& s = statics;
            if (!m_sprite->isAnimEnded()) {
                // The gauge runs up toward its maximum while the closing animation plays.
                const int32_t rate = s.s_refillDisplayRate;
                const int32_t grown = rate > 0 ? static_cast<int32_t>((int64_t{e} << 28) / rate) : 0;
                setGauge(player, s.s_refillDisplayKind, s.s_refillDisplayStart + grown);
                break;
            }
            m_sprite->setAnimLoop(kClosingAnim, 0);
            setParam(PickupField::kPhase, 7);
            addToGauge(player, s.s_refillDisplayKind, player->getGaugeMax(s.s_refillDisplayKind));
            break;
        }
        case 7:
            if (!m_sprite->isAnimEnded()) break;
            restartPickupTimer();
            setParam(PickupField::kPhase, 8);
            break;
        case 8:
            setGlow(kGrowMs - std::min(e, kGrowMs));
            if (e < kGrowMs) break;
            setParam(PickupField::kPhase, 9);
            restartPickupTimer();
            break;
        case 9:
            if (e < kPauseMs) break;
            freeTimer(p.s_pickupTimer);
            Game::setPlayerStateKeepParam(PlayerState::kStand, player);
            Game::setState(Game::overlayStatics.s_gameState, 0);
            Game::setCameraTarget(player, 0, 0, 0);
            setParam(PickupField::kMode, 2);
            if (param(PickupField::kScript) >= 0) Game::runEventScript(param(PickupField::kScript), true);
            break;
        default: break;
    }
    updatePulse(e);
}
