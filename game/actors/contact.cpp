// Geometric tests between objects: the player's weapon box, frame boxes against collision
// rectangles, the nearest hit, an actor's perception of the player (sight line, radius, the
// perception groups' limits), the item-2 hold, the shot aimed at the nearest target and an object
// turned to face another. All in world pixels unless named fixed point. Game thread only.
#include <algorithm>
#include <cstdint>

#include "framework/core/directions.h"
#include "framework/core/world_units.h"
#include "framework/sprite/sprite_instance.h"
#include "game/actors/player_statics.h"
#include "game/flow/flow_statics.h"
#include "game/flow/game.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/object_operation_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject.h"
#include "game/objects/cobject_statics.h"
#include "game/objects/motion_table_statics.h"
#include "game/objects/object_types.h"
#include "game/support/cell_masks.h"
#include "game/support/interaction.h"
#include "game/support/object_checks.h"
#include "game/support/pixel_rects.h"
#include "game/world/level_data_statics.h"
#include "runtime/core/arrays.h"
#include "runtime/core/runtime_access.h"

namespace {

// The perception tables have two groups, each with ten byte or short entries or three radius ints.
// The scratch area has 120 bytes.
constexpr int32_t kGroups = 2, kGroupEntries = 10, kRadiusValues = 3, kScratchBytes = 120;
// The radius test uses the third int of a group's row.
constexpr int32_t kRadiusIndex = 2;
// Extra pixels handleObjectTouch adds to the radius for the sighting test; the close-contact test
// adds none.
constexpr int32_t kSightExtra = 32;
// A bit of the actor's ring state, cleared at the end of every handleObjectTouch on an actor that
// reaches the end.
constexpr int32_t kTouchedBit = 0x10000;
// Event sent to the held object once the item-2 hold has lasted long enough.
constexpr int32_t kHoldEvent = 16;
constexpr int32_t kHoldItem = 2;
// The strict comparison below means a target exactly at the bound is also skipped.
constexpr int64_t kNoTargetBound = 20971520;  // squared pixels: farther targets are not aimed at
constexpr int32_t kPlayerShotSprite = 34, kPlayerShotAnim = 12, kPlayerShotSpeed = 400, kPlayerShotValue = 16;
constexpr int32_t kShotAnim = 58, kShotAnimType85 = 54, kShotSpeed = 150;

// Copies the shared rectangle into a value, so it outlives the next getCollisionRect call.
PixelRect collisionRect(CObject* o) {
    IntArray* r = CObject::getCollisionRect(o);
    return {JArray::getInt(r, 0), JArray::getInt(r, 1), JArray::getInt(r, 2), JArray::getInt(r, 3)};
}

// Frame box i of o's current frame, placed at o's position.
PixelRect frameBox(CObject* o, int32_t i) {
    // The frame box offsets are relative to the sprite; adding o's pixel position puts the box in
    // world pixels.
    IntArray* r = Game::getSpriteRect(o->m_sprite, i, true);
    return {JArray::getInt(r, 0) + pixelX(o), JArray::getInt(r, 1) + pixelY(o), JArray::getInt(r, 2),
            JArray::getInt(r, 3)};
}

// An unplaced object has no frame boxes.
int32_t frameBoxCount(CObject* o) { return placed(o) ? CObject::frameItemCount(o->m_sprite) : 0; }

// The byte is read as unsigned, giving 0 to 255.
int32_t tableByte(ObjectArray* table, int32_t group, int32_t entry) {
    return JArray::getByte(mrc::elementOrNull<ByteArray>(table, group), entry) & 0xFF;
}

// The count is clamped to the list's length, and a null list gives 0, so callers may pass a stale
// count.
int32_t listLength(ObjectArray* list, int32_t count) { return isNull(list) ? 0 : std::min(count, list->length); }

// Each table made once: byte[groups][entries], or int[groups][values].
void makeByteTable(ObjectArray*& table) {
    // Already built tables are kept with their contents.
    if (!isNull(table)) return;
    table = mrc::newObjectArray(mrc::kClass_ByteArray, kGroups);
    // The loop stops if the outer allocation came back null.
    for (int32_t g = 0; g < kGroups && !isNull(table); ++g) JArray::setRef(table, g, mrc::newByteArray(kGroupEntries));
}

void makeShortTable(ObjectArray*& table) {
    if (!isNull(table)) return;
    table = mrc::newObjectArray(mrc::kClass_ShortArray, kGroups);
    for (int32_t g = 0; g < kGroups && !isNull(table); ++g) JArray::setRef(table, g, mrc::newShortArray(kGroupEntries));
}

void makeIntTable(ObjectArray*& table) {
    if (!isNull(table)) return;
    table = mrc::newObjectArray(mrc::kClass_IntArray, kGroups);
    for (int32_t g = 0; g < kGroups && !isNull(table); ++g) JArray::setRef(table, g, mrc::newIntArray(kRadiusValues));
}

}  // namespace

// ---- perception tables and their tests ----

void Game::allocInteractionTables() {
    // Each table is built only when absent, so calling this again keeps current loads and radii.
    ObjectOperationStatics& t = operations;
    if (isNull(t.s_interactionCounts)) t.s_interactionCounts = mrc::newByteArray(kGroups);
    makeByteTable(t.s_interactionCapacity);
    makeByteTable(t.s_interactionLoad);
    makeShortTable(t.s_areaShorts);
    makeByteTable(t.s_areaBytesA);
    makeByteTable(t.s_areaBytesB);
    makeIntTable(t.s_areaRadius);
    if (isNull(t.s_areaScratch)) {
        t.s_areaScratch = mrc::newByteArray(kScratchBytes);
        // 255 marks a free scratch byte.
        if (!isNull(t.s_areaScratch)) std::fill_n(t.s_areaScratch->elements(), kScratchBytes, int8_t(-1));
    }
}

bool Game::isWithinRadius(int32_t group, int32_t distanceSquared, int32_t extra) {
    // The group's radius plus the extra is compared against the squared distance in 64 bits, so r
    // * r cannot overflow. For example, r 100 with extra 32 allows d² up to 132² = 17424.
    const int32_t r = JArray::getInt(mrc::elementOrNull<IntArray>(operations.s_areaRadius, group), kRadiusIndex) + extra;
    return static_cast<int64_t>(distanceSquared) <= static_cast<int64_t>(r) * r;
}

bool Game::isWithinTableLimit(CObject* o, int32_t group, int32_t entry) {
    if (isNull(o)) return false;
    const ObjectOperationStatics& t = operations;
    // The object fits while the entry's load plus its weight stays at or below the capacity. For
    // example, load 7 and weight 3 fit a capacity of 10, but weight 4 does not.
    return tableByte(t.s_interactionLoad, group, entry) + o->param(ActorField::kWeight) <=
           tableByte(t.s_interactionCapacity, group, entry);
}

bool Game::isSameRowForPlayer(CObject* a, CObject* b) {
    if (!placed(a) || !placed(b)) return false;
    // Same row means exactly the same pixel y.
    if (pixelY(a) != pixelY(b)) return false;
    if (b->m_type != ObjectType::kPlayer) return true;
    const CObject::Statics& s = CObject::statics;
    // A hanging player counts only in state parameters 3 and 6; here the whole parameter is
    // compared, not its low byte.
    return s.s_playerState != PlayerState::kHang || s.s_playerStateParam == 3 || s.s_playerStateParam == 6;
}

bool Game::isWithinRadiusOnLayer(CObject* o, CObject* other, int32_t group, int32_t distanceSquared, int32_t extra) {
    return isSameRowForPlayer(o, other) && isWithinRadius(group, distanceSquared, extra);
}

bool Game::isWithinTableLimitOnLayer(CObject* o, CObject* other, int32_t group, int32_t entry) {
    return isSameRowForPlayer(o, other) && isWithinTableLimit(o, group, entry);
}

// ---- sight and visibility ----

bool CObject::hasLineOfSight(CObject* a, CObject* b) {
    if (!placed(a) || !placed(b)) return false;
    // Actors in move mode 2 sight between rectangle centres against standing solids; all others
    // sight between sprite positions against the top-view sight mask.
    if (a->param(ActorField::kMoveMode) == 2) {
        const PixelRect ra = collisionRect(a);
        const PixelRect rb = collisionRect(b);
        return !Game::isSegmentBlocked(ra.x + ra.w / 2, ra.y + ra.h / 2, rb.x + rb.w / 2, rb.y + rb.h / 2,
                                       kStandingSolidMask);
    }
    return !Game::isSegmentBlocked(pixelX(a), pixelY(a), pixelX(b), pixelY(b), kTopViewSightMask);
}

bool CObject::isActiveOrVisible(CObject* o) {
    if (isNull(o)) return false;
    // An actor in state 5, sub-state 0 counts without any screen test, and kind-8 actors then skip
    // updateMarkers.
    if (o->m_type == ObjectType::kActor && o->param(PARAM_STATE) == 5 && o->param(PARAM_SUBSTATE) == 0) return true;
    const bool onScreen = Game::isObjectOnScreen(o->m_sprite);
    // The marker update runs on every call for a kind-8 actor, after the screen test and whatever
    // its result.
    if (o->m_type == ObjectType::kActor && o->param(PARAM_KIND) == 8) updateMarkers(o);
    return onScreen;
}

// ---- the player's weapon box ----

int32_t CObject::onHitBy(CObject* player, CObject* target, int32_t step, int32_t direction) {
    if (!placed(player) || isNull(target) || !target->canInteract()) return 0;
    const int32_t item = Game::objects.s_currentItem;
    // The attack record is chosen by the current item and the swing step; the anchor offsets come
    // from the item's offset row.
    auto* records = mrc::elementOrNull<ObjectArray>(Game::levelData.s_attackRecords, item);
    auto* record = mrc::elementOrNull<ShortArray>(records, step);
    auto* anchor = mrc::elementOrNull<ShortArray>(Game::motionTables.s_itemOffsets, item);
    const int32_t ox = JArray::getShort(anchor, 0), oy = JArray::getShort(anchor, 1);
    PixelRect box{pixelX(player) + ox, pixelY(player) + oy, 0, 0};  // any other direction: empty, at the origin
    if (direction == kDirRight || direction == kDirLeft || direction == kDirUp || direction == kDirDown) {
        const ActionRect r = placeActionRect(pixelX(player), pixelY(player), ox, oy, record, direction);
        box = {r.x, r.y, r.w, r.h};
    }
    return overlaps(box, collisionRect(target)) ? 1 : 0;
}

int32_t CObject::resolveHitFromFront(CObject* player, CObject* target) {
    // Steps 0 and 1 are tried in order; step 1 is skipped once step 0 hits.
    if (!isFacing(player, target)) return 0;
    const int32_t d = statics.s_inputDirection;
    return onHitBy(player, target, 0, d) != 0 || onHitBy(player, target, 1, d) != 0 ? 1 : 0;
}

// ---- lists against a rectangle ----

int32_t CObject::resolveContact(CObject* actor, CObject* target, ObjectArray* list, int32_t countOrMode, int32_t x,
                                int32_t y, int32_t w, int32_t h, int32_t check) {
    // Without a list the one target is tested (an actor's action area against the player).
    const int32_t n = isNull(list) ? 1 : listLength(list, countOrMode);
    // The area is given in world pixels.
    const PixelRect area{x, y, w, h};
    int32_t result = 0;
    for (int32_t i = 0; i < n; ++i) {
        // With no list, the single target is tested once.
        CObject* e = isNull(list) ? target : objectAtOrNull(list, i);
        // The hittable objects, but the actors that cannot be interacted with and the hit areas that
        // cannot be broken.
        if (isNull(e) || !hitsReach(e, kActorCanInteract | kHitAreaActive) || !overlaps(area, collisionRect(e)))
            continue;
        // In check mode 0 the first hit object in sight answers 1, and nothing is filed.
        if (check == 0) {
            if (hasLineOfSight(actor, e)) return 1;
            continue;
        }
        // Filed into the actor's hit row once per swing; an actor so met is flagged.
        if (addToGroupSlot(e, actor) != 0) {
            if (e->m_type == ObjectType::kActor) e->setParam(ActorField::kAlerted, 1);
            result = 1;
        }
    }
    // 1 when at least one object was newly filed in this pass.
    return result;
}

// Picks the actor whose rectangle overlaps any of o's frame boxes at the least squared distance
// between top-left corners. Ties keep the first found, and kind-8 actors are skipped.
CObject* CObject::findNearestHit(CObject* o, ObjectArray* list, int32_t count) {
    CObject* best = nullptr;
    int64_t bestDistance = 0;
    const int32_t boxes = frameBoxCount(o), n = listLength(list, count);
    for (int32_t i = 0; i < boxes; ++i) {
        const PixelRect box = frameBox(o, i);
        for (int32_t j = 0; j < n; ++j) {
            CObject* e = objectAtOrNull(list, j);
            if (isNull(e) || e->m_type != ObjectType::kActor || !e->canInteract() || e->param(PARAM_KIND) == 8)
                continue;
            const PixelRect r = collisionRect(e);
            if (!overlaps(box, r)) continue;
            const int64_t dx = r.x - box.x, dy = r.y - box.y;
            const int64_t d = dx * dx + dy * dy;
            if (best == nullptr || d < bestDistance) {
                best = e;
                bestDistance = d;
            }
        }
    }
    return best;
}

bool CObject::collideWith(CObject* a, CObject* b) {
    if (!placed(a) || !placed(b)) return false;
    // An actor in state 14 and a stunned player are never hit.
    if (b->m_type == ObjectType::kActor && b->param(PARAM_STATE) == 14) return false;
    if (b->m_type == ObjectType::kPlayer && statics.s_playerState == PlayerState::kStunned) return false;
    // The item-2 hold reaches only the free space its effect measured.
    const bool clipped = a->m_type == ObjectType::kPlayer && Game::operations.s_interactionPending[0] &&
                         a->param(PlayerField::kCharge) > 0 && Game::objects.s_currentItem == kHoldItem;
    IntArray* area = Game::playerStatics.s_itemAreaRect;
    const PixelRect target = collisionRect(b);
    for (int32_t i = 0, n = frameBoxCount(a); i < n; ++i) {
        PixelRect box = frameBox(a, i);
        // The frame box is cut down to its intersection with the item area. For example, the box
        // (10, 10, 20, 20) against the area (15, 0, 100, 100) becomes (15, 10, 15, 20).
        if (clipped) {
            const int32_t ax = JArray::getInt(area, 0), ay = JArray::getInt(area, 1);
            const int32_t right = std::min(box.x + box.w, ax + JArray::getInt(area, 2));
            const int32_t bottom = std::min(box.y + box.h, ay + JArray::getInt(area, 3));
            box.x = std::max(box.x, ax);
            box.y = std::max(box.y, ay);
            box.w = right - box.x;
            box.h = bottom - box.y;
            // A negative size means no intersection; a zero size is still tested.
            if (box.w < 0 || box.h < 0) continue;
        }
        if (overlaps(box, target)) return true;
    }
    return false;
}

// ---- aimed shots ----

void CObject::shootAtNearest(CObject* shooter, ObjectArray* list, int32_t kind, int32_t count) {
    if (!placed(shooter)) return;
    CObject* target = nullptr;
    // Whole pixels: the bound reaches past the view, so a shooter aims at anything it may see.
    int64_t best = kNoTargetBound;
    for (int32_t i = 0, n = listLength(list, count); i < n; ++i) {
        CObject* e = objectAtOrNull(list, i);
        if (!placed(e)) continue;
        // Only the player, or a selectable actor that can be interacted with, is a candidate.
        if (e->m_type != ObjectType::kPlayer &&
            !(e->m_type == ObjectType::kActor && e->isSelectable() && e->canInteract()))
            continue;
        const int64_t dx = pixelX(e) - pixelX(shooter), dy = pixelY(e) - pixelY(shooter);
        const int64_t d = dx * dx + dy * dy;
        // Strictly less, so among equally distant candidates the first in the list is kept.
        if (d < best) {
            best = d;
            target = e;
        }
    }
    const bool isPlayer = shooter->m_type == ObjectType::kPlayer;
    // The player's shot uses a fixed sprite, animation, speed and value; other shooters use their
    // own sprite.
    ASprite* sprite = isPlayer ? mrc::elementOrNull<ASprite>(Game::stateStatics.s_sprites, kPlayerShotSprite)
                               : shooter->m_sprite->sprite;
    const int32_t anim = isPlayer                                       ? kPlayerShotAnim
                         : shooter->m_type == ObjectType::kAnimatedPart ? kShotAnimType85
                                                                        : kShotAnim;
    const int32_t speed = isPlayer ? kPlayerShotSpeed : kShotSpeed;
    const int32_t value = isPlayer ? kPlayerShotValue : 0;
    const int32_t impact = isPlayer ? kPlayerShotValue : -1;
    // Animated parts launch with flags false and zero extra arguments.
    const bool flags = shooter->m_type != ObjectType::kAnimatedPart;
    // For actors these two arguments come from packed shorts 4 and 3 of the actor's kind.
    const int32_t arg17 =
        shooter->m_type == ObjectType::kActor && flags ? Game::getPackedShort(shooter->param(PARAM_KIND), 4) : 0;
    const int32_t arg18 =
        shooter->m_type == ObjectType::kActor && flags ? Game::getPackedShort(shooter->param(PARAM_KIND), 3) : 0;
    const int32_t power = getProperty(shooter, kind);
    // Without a target, the shot leaves from the shooter's position with a zero aim point, in the
    // input direction for the player and the facing for others.
    int32_t x = pixelX(shooter), y = pixelY(shooter), tx = 0, ty = 0;
    int32_t direction = isPlayer ? statics.s_inputDirection : shooter->param(PARAM_FACING);
    if (target != nullptr) {
        // With a target, the shot leaves from the top-left of the shooter's first frame box and
        // aims at the centre of the target's rectangle.
        if (frameBoxCount(shooter) > 0) {
            const PixelRect first = frameBox(shooter, 0);
            x = first.x;
            y = first.y;
        }
        const PixelRect r = collisionRect(target);
        tx = r.x + r.w / 2;
        ty = r.y + r.h / 2;
        direction = shooter->directionTo(target, 13, target->m_sprite->x >> kFixed, target->m_sprite->y >> kFixed);
    }
    // The shot hits objects of the type it is aimed at: the player's the actors, the others' the player.
    const ObjectType aimedAt = isPlayer ? ObjectType::kActor : ObjectType::kPlayer;
    Game::launchProjectileAngled(sprite, anim, x, y, tx, ty, power, typeCode(aimedAt), target != nullptr, direction,
                                 typeCode(shooter->m_type), value, speed, impact, flags, arg17, arg18);
}

// ---- perception ----

bool Game::handleObjectTouch(int32_t group, CObject* actor) {
    // A non-actor or unplaced pair answers true without touching anything.
    if (isNull(actor) || actor->m_type != ObjectType::kActor) return true;
    CObject* player = objects.s_player;
    if (!placed(actor) || !placed(player)) return true;
    const int32_t dx = pixelX(player) - pixelX(actor), dy = pixelY(player) - pixelY(actor);
    const int32_t d2 = dx * dx + dy * dy;
    // The fixed-point position is saved before any movement; actors not in move mode 2 are put
    // back there below.
    const int32_t oldX = actor->m_sprite->x, oldY = actor->m_sprite->y;
    // Sighting needs a clear line and the radius grown by kSightExtra.
    const bool seen = CObject::hasLineOfSight(actor, player) && actor->isWithinTouchRadius(player, group, d2, kSightExtra);
    bool result = true;
    if (seen) {
        CObject::findAndOccupySlot(group, actor, player);
        if (actor->param(ActorField::kRingEntry) >= 0) {
            // An actor holding a ring keeps to it about the player, on a side drawn at random.
            reactToPlayerRange(group, actor, d2);
        } else if (actor->isWithinTouchRadius(player, group, d2, 0)) {
            // Within the plain radius, any route slot byte is freed and the actor strikes at the
            // player's fixed-point position.
            if (actor->param(ActorField::kRouteSlot) >= 0) clearByteAt(actor->param(ActorField::kRouteSlot));
            actor->setParam(ActorField::kRouteSlot, -1);
            hitObject(actor, player->m_sprite->x, player->m_sprite->y, 1);
        }
    } else {
        if (actor->param(ActorField::kRingEntry) >= 0)
            resetObjectAnim(group, actor->param(ActorField::kRingEntry), actor);
        actor->moveOnTouch(player->m_sprite->x, player->m_sprite->y);
        // false only for an unseen actor in move mode 0 that has no route slot.
        if (actor->param(ActorField::kMoveMode) == 0 && actor->param(ActorField::kRouteSlot) < 0) result = false;
    }
    // Mode 2 actors turn by row; all others are restored to the saved position and turn toward the
    // player.
    if (actor->param(ActorField::kMoveMode) == 2) {
        actor->sameRowCheck(player, oldX);
        CObject::sameRowReact(actor, player);
    } else {
        actor->moveTo(oldX, oldY);
        CObject::touches(actor, player);
    }
    actor->setParam(ActorField::kRingState, actor->param(ActorField::kRingState) & ~kTouchedBit);
    return result;
}

// ---- the item-2 hold ----

void Game::commitInteraction(CObject* player, int32_t playerState, int32_t /*keys*/) {
    // The hold advances only while the player stands; other states leave the pending object as it
    // is.
    if (playerState != PlayerState::kStand || isNull(player)) return;
    CObject*& pending = operations.s_interactionObject;
    const int32_t timer = playerStatics.s_effectTimer;
    if (isNull(pending)) {
        // On the first call the nearest hit becomes pending and the effect timer restarts.
        pending = CObject::findNearestHit(player, flowStatics.s_hitListA, flowStatics.s_hitListACount);
        if (!isNull(pending)) GameTimers::restartTimer(timer);
        return;
    }
    // Losing contact drops the pending object; the next call searches again.
    if (!CObject::collideWith(player, pending)) {
        pending = nullptr;
        return;
    }
    auto* records = mrc::elementOrNull<ObjectArray>(levelData.s_attackRecords, objects.s_currentItem);
    // The hold time is entry 7 of the current item's record 6, reduced by reduceByUpgrade2.
    const int32_t hold = reduceByUpgrade2(JArray::getShort(mrc::elementOrNull<ShortArray>(records, 6), 7));
    if (GameTimers::getTimerElapsed(timer) <= hold) return;
    CObject* held = pending;
    // Pending is cleared before the event, so the event sees no interaction pending.
    pending = nullptr;
    CObject::onEvent(kHoldEvent, held);
}

// ---- ending the interaction ----

void CObject::clearInteraction(CObject* player) {
    Game::resetInteraction(player);
    PlayerStatics& p = Game::playerStatics;
    p.s_itemBusy = false;
    if (isNull(player)) return;
    // Power drops by the current charge, then the charge is restored from the saved value.
    player->setParam(PlayerField::kPower, player->param(PlayerField::kPower) - player->param(PlayerField::kCharge));
    player->setParam(PlayerField::kCharge, p.s_savedCharge);
}

void Game::checkInteraction() {
    GameObjectStatics& g = objects;
    CObject* player = g.s_player;
    // A pending or held interaction is cleared first.
    if (interactionPendingOrHeld() || !isNull(operations.s_interactionObject)) CObject::clearInteraction(player);
    const int32_t previous = g.s_previousItem;
    // The bound keeps the shift within 32 bits; the previous item is reselected only if its bit is
    // set in the player flags.
    if (previous >= 0 && previous < 32 && (g.s_playerFlags & (1 << previous)) != 0)
        selectItem(player, previous, g.s_currentItem, false);
}

void CObject::touches(CObject* a, CObject* b) {
    if (isNull(a) || isNull(a->m_sprite) || isNull(b) || isNull(b->m_sprite)) return;
    // The fixed-point difference is shifted to pixels.
    const int32_t dx = (b->m_sprite->x - a->m_sprite->x) >> kFixed, dy = (b->m_sprite->y - a->m_sprite->y) >> kFixed;
    // Ties go horizontal. For example, dx 5 and dy -5 face right.
    const bool vertical = std::abs(dx) < std::abs(dy);
    a->setParam(PARAM_FACING, vertical ? (dy < 0 ? kDirUp : kDirDown) : (dx < 0 ? kDirLeft : kDirRight));
    selectAnimByState(a, -1);
}

void CObject::sameRowReact(CObject* a, CObject* b) {
    if (isNull(a) || isNull(a->m_sprite)) return;
    // On the same row the actor faces b by x, with equal x facing right; otherwise it faces by the
    // sign of its velocity, with zero facing right.
    if (Game::isSameRowForPlayer(a, b))
        a->setParam(PARAM_FACING, b->m_sprite->x < a->m_sprite->x ? kDirLeft : kDirRight);
    else
        a->setParam(PARAM_FACING, a->param(ActorField::kVelocityX) >= 0 ? kDirRight : kDirLeft);
    selectAnimByState(a, -1);
}
