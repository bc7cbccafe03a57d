// Starting, stopping and releasing level objects, and the small per-type updates: the emitter
// attached to another object (18), the delayed trigger (61), group-counted objects (62, 63), the
// pick-up that bursts out and homes on the player (301) and the short-lived visual (302); the
// staged countdown of three linked objects, group release, launches from objects and the level
// records' creation helpers. Game thread only.
#include "framework/core/game_math.h"
#include "framework/core/world_units.h"
#include "framework/sprite/sprite.h"
#include "framework/sprite/sprite_instance.h"
#include "game/actors/player_statics.h"
#include "game/flow/game.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject.h"
#include "game/objects/cobject_statics.h"
#include "game/support/object_checks.h"
#include "game/support/timer_slots.h"
#include "host/core/log.h"
#include "runtime/core/arrays.h"
#include "runtime/core/runtime_access.h"

namespace {

// ---- the staged countdown of the part controller (type 84) over its pistons (type 85) ----
constexpr int32_t kPartCount = 3;
// Each stage of the countdown lasts this long, so reappear sets the period for three stages to 3 ×
// 750 = 2250 ms.
constexpr int32_t kStageMs = 750;
// A piston's state: 10 finished, 1 and 3 open to damage, 8 hurt.
constexpr int32_t kPartDone = 10, kPartHurt = 8;
constexpr int32_t kCountdownDisplay = 4, kCountdownCounter = 6, kTodoIcon = 59, kDoneIcon = 60;

// Resolves the controller's k-th piston. The pistons' template indices sit in consecutive params
// starting at kPistons, so k runs from 0 to 2, and the result is nullptr when objectAtOrNull finds
// nothing.
CObject* part(CObject* o, int32_t k) {
    return objectAtOrNull(Game::objects.s_templates, o->param(PartControllerField::kPistons + k));
}

// ---- the pick-up (type 301) ----
constexpr int32_t kBurst = 0, kHoming = 1, kCollected = 2;
// The burst phase takes f * kBurstDecel / 1000 off the speed each frame, so a 16 ms frame removes
// 91750 units.
constexpr int32_t kBurstDecel = 5734400;     // 350 px/s² per second, fixed point
constexpr int32_t kHomingSpeed = 3276800;    // 200 px/s
// The offset shrinks by kOffsetTurn each second and reaches 0 after 70 / 20 = 3.5 s, so the
// pick-up curves in toward the player rather than flying straight at them.
constexpr int32_t kHomingOffset = 1146880;   // 70 degrees
constexpr int32_t kOffsetTurn = 327680;      // 20 degrees per second
constexpr int32_t kHomingAccel = 819200;     // 50 px/s² per second
constexpr int32_t kFlashInstance = 13, kFlashAnim = 2;
// This is the field of an emitter's slot record that the collected pick-up waits on until it reads
// 0.
constexpr int32_t kEmitterInUse = 4;

// Moves the instance for f ms at speed v (fixed point, px/s) in direction a (degrees).
void advance(ASpriteInstance* s, int32_t v, int32_t a, int32_t f) {
    // The fraction of v is dropped before scaling, and step * sin / 1000 is truncated before it is
    // multiplied by f. Because sin(90 - a) is the cosine, x follows the sine of a and y follows
    // its cosine.
    const int32_t step = (v >> kFixed) * 64;
    s->x += step * Game::sin(a) / 1000 * f;
    s->y += step * Game::sin(90 - a) / 1000 * f;
}

// [lo, hi] of two values.
bool rangesMeet(int32_t a0, int32_t a1, int32_t b0, int32_t b1) {
    // The first pair is ordered so the sweep can run either way, and touching edges count. For
    // example, a0 = 10, a1 = 4 and b = [9, 20] give lo 4 and hi 10; since 4 <= 20 and 9 <= 10, the
    // ranges meet.
    const int32_t lo = a0 < a1 ? a0 : a1, hi = a0 < a1 ? a1 : a0;
    return lo <= b1 && b0 <= hi;
}

// The pick-up's sweep from (x0, y0) to its position (pixels) meets the player's box.
bool sweptIntoPlayer(CObject* pickup, int32_t x0, int32_t y0) {
    // The test uses the box swept from the old pixel position to the new one, so a pick-up that
    // crosses the player's box within one frame still hits. Without a placed player there is no
    // hit.
    CObject* player = Game::objects.s_player;
    if (!placed(player)) return false;
    const CObject::Statics& s = CObject::statics;
    // The player's box has its top-left at the sprite's pixel position minus the shared box
    // offsets, and it spans s_boxWidth by s_boxHeight.
    const int32_t left = (player->m_sprite->x >> kFixed) - s.s_boxOffsetX;
    const int32_t top = (player->m_sprite->y >> kFixed) - s.s_boxOffsetY;
    const int32_t x1 = pickup->m_sprite->x >> kFixed, y1 = pickup->m_sprite->y >> kFixed;
    return rangesMeet(y0, y1, top, top + s.s_boxHeight) && rangesMeet(x0, x1, left, left + s.s_boxWidth);
}

// The pick-up is marked collected first, so its later updates only wait on the emitter. Then its
// emitter entry is freed, the HUD flash may start, and the item is credited.
void collectPickup(CObject* o, int32_t previousY) {
    o->setParam(HomingPickupField::kPhase, kCollected);
    Game::clearEntry(o->param(HomingPickupField::kEmitterSlot));
    GameObjectStatics& g = Game::objects;
    CObject* player = g.s_player;
    // The flash starts only when none is running (s_pickupFlash below 0) and the pick-up's
    // fixed-point y before this frame's move was not less than the player's. Setting s_pickupFlash
    // to 0 keeps later collections from restarting it.
    if (g.s_pickupFlash < 0 && placed(player) && previousY >= player->m_sprite->y) {
        if (auto* flash = mrc::elementOrNull<ASpriteInstance>(Game::stateStatics.hudInstances, kFlashInstance)) {
            flash->x = o->m_sprite->x;
            flash->y = o->m_sprite->y;
            flash->setAnim(kFlashAnim);
            g.s_pickupFlash = 0;
        }
    }
    Game::collectItem(o->param(HomingPickupField::kItem));
    if (host::traceStates())
        mrc_log("pick-up of item %d collected at frame %lld", o->param(HomingPickupField::kItem),
                static_cast<long long>(Game::stateStatics.frameNumber));
}

// ---- projectiles ----
constexpr int32_t kSkySprite = 34, kSkyKind = 12;
// A sky drop picks its x within kViewWidth pixels to the right of the camera and falls kViewHeight
// pixels from the camera's top.
constexpr int32_t kViewWidth = 800, kViewHeight = 480;

// The property is multiplied by the player's item effect scale in 64 bits and then shifted back by
// kFixed, so the product of the two fixed-point values does not wrap before the shift.
int32_t projectilePower(CObject* o, int32_t property) {
    return static_cast<int32_t>(static_cast<int64_t>(CObject::getProperty(o, property)) *
                                    Game::playerStatics.s_itemEffectScale >>
                                kFixed);
}

}  // namespace

// ---- the staged countdown of three linked objects ----

void CObject::reappear() {
    // Restores full health, restarts sprite anim 2, reopens each piston that is not finished and
    // starts a fresh countdown of three stages.
    setParam(PartControllerField::kHealth, param(PartControllerField::kFullHealth));
    if (!isNull(m_sprite)) restartInstance(m_sprite, 2);
    for (int32_t k = 0; k < kPartCount; ++k) {
        CObject* p = part(this, k);
        // Finished pistons (state 10) stay finished, and missing pistons are skipped.
        if (p == nullptr || p->param(AnimatedPartField::kState) == kPartDone) continue;
        p->setParam(AnimatedPartField::kState, 1);
        p->setAnimVariant(6);
    }
    // A new timer is allocated on every call, and advanceStage later restarts this same timer.
    setParam(PartControllerField::kCommandTimer, Game::timerAlloc());
    setParam(PartControllerField::kStage, kPartCount);
    setParam(PartControllerField::kPeriod, kPartCount * kStageMs);
    setParam(PartControllerField::kNextCommand, 0);
    setParam(PartControllerField::kSubState, 0);
    // The countdown's panel: an icon row counting the stages.
    if (Game::openPopup() < 0) return;
    Game::setPopupArg1(kCountdownDisplay);
    Game::setPopupArg2(kCountdownCounter);
    Game::updateRecord(param(CObject::PARAM_SPRITE_GROUP), param(CObject::PARAM_SPRITE_ENTRY), kTodoIcon, kDoneIcon);
    Game::activatePopup();
}

void CObject::applyStagedDamage(CObject* o, int32_t amount) {
    // Damage counts only while the controller's state is 1.
    if (isNull(o) || o->param(PartControllerField::kState) != 1) return;
    bool open = false;
    for (int32_t k = 0; k < kPartCount; ++k)
        if (CObject* p = part(o, k); p != nullptr && p->isParam12Mode1Or3()) open = true;
    // Once one piston is open, every piston in state 1 or 3 becomes hurt (8). Only the pistons
    // coming from state 1 also switch to anim variant 15.
    if (open) {
        for (int32_t k = 0; k < kPartCount; ++k) {
            CObject* p = part(o, k);
            if (p == nullptr) continue;
            const int32_t mode = p->param(AnimatedPartField::kState);
            if (mode != 1 && mode != 3) continue;
            p->setParam(AnimatedPartField::kState, kPartHurt);
            if (mode == 1) p->setAnimVariant15();
        }
    }
    // Health drops whether or not a piston was open.
    o->setParam(PartControllerField::kHealth, o->param(PartControllerField::kHealth) - amount);
    // The threshold is (stage - 1) thirds of full health. With full health 300 at stage 3 it is
    // 200, so going from 300 to 190 moves to stage 2, whose threshold is 100. At most one stage
    // advances per hit, and at stage 1 the threshold is 0.
    if (o->param(PartControllerField::kHealth) <
        (o->param(PartControllerField::kStage) - 1) * (o->param(PartControllerField::kFullHealth) / 3))
        o->advanceStage();
}

void Game::notifyNearestObject() {
    const CObject::Statics& s = CObject::statics;
    // Only interaction kind 0 notifies anyone. The target is a template index, and notify acts
    // only on a partner waiting in mode 3.
    if (s.s_interactionKind != 0) return;
    if (CObject* partner = objectAtOrNull(objects.s_templates, s.s_interactionTarget)) partner->notify();
}

// ---- objects at frame items ----

namespace {

// An emitter entry of template 0 with animation 260 at the top-left of every rectangle item of
// the instance's frame; with `lastKind8` the last one is of template 8 with that template's own
// animation (-1), as entries made for a kind are.
void createAtItems(ASpriteInstance* instance, bool lastKind8) {
    if (isNull(instance)) return;
    constexpr int32_t kItemTemplate = 0, kItemAnim = 260, kLastTemplate = 8, kOwnAnim = -1;
    // An instance with no frame items creates nothing.
    const int32_t n = CObject::frameItemCount(instance);
    for (int32_t i = 0; i < n; ++i) {
        IntArray* r = Game::getSpriteRect(instance, i, true);
        // Entries 0 and 1 of the item rect are pixel offsets, so the instance's fixed-point
        // position is shifted to pixels, added to them, and the sum is shifted back for
        // placeNewObject.
        const int32_t x = JArray::getInt(r, 0) + (instance->x >> kFixed);
        const int32_t y = JArray::getInt(r, 1) + (instance->y >> kFixed);
        const bool last = lastKind8 && i == n - 1;
        Game::placeNewObject(x << kFixed, y << kFixed, last ? kLastTemplate : kItemTemplate, nullptr,
                             last ? kOwnAnim : kItemAnim, 0, 0, 0, 0, 0, 0);
    }
}

}  // namespace

void CObject::createAtFrameItems(CObject* o) {
    if (!isNull(o)) createAtItems(o->m_sprite, false);
}

void CObject::createAtLinkedFrameItems(CObject* o) {
    if (isNull(o)) return;
    // The linked object is looked up in the attached-objects table by kFinishPart, not among the
    // templates.
    if (CObject* linked = objectAtOrNull(Game::objects.s_attachedObjects, o->param(BossField::kFinishPart)))
        createAtItems(linked->m_sprite, true);
}

void CObject::findTemplateIndex(CObject* o) {
    if (isNull(o)) return;
    // On entry kBoss holds an object id; on exit it holds a template index, or -1 when no template
    // has that id. A second call would therefore search for the index as if it were an id.
    const int32_t id = o->param(PlatformPartField::kBoss);
    int32_t found = -1;
    ObjectArray* table = Game::objects.s_templates;
    // The search stops at the first template with a matching m_id and skips null slots.
    for (int32_t i = 0; !isNull(table) && i < table->length && found < 0; ++i)
        if (CObject* t = objectAtOrNull(table, i); t != nullptr && t->m_id == id) found = i;
    o->setParam(PlatformPartField::kBoss, found);
    o->setParam(PlatformPartField::kMode, 0);
    o->setAnimFacing(0);
}

void CObject::applyScriptWord(CObject* o, ByteArray* bytes, int32_t flag, int32_t offset) {
    if (isNull(o) || flag != 0) return;
    // Reads a 16-bit little-endian value with its low byte at offset + 4 and its high byte at
    // offset + 5, so bytes 0x34 and 0x12 give 0x1234 = 4660. applyValue reacts only to 1 and 2.
    const int32_t value = (JArray::getByte(bytes, offset + 4) & 0xFF) | JArray::getByte(bytes, offset + 5) << 8;
    o->applyValue(value);
}

// ---- the attached emitter (type 18) ----

void CObject::updateAttachedEmitter(CObject* o) {
    // The emitter works only while shown. With a slot and kOn set it follows its link; otherwise
    // it may create its emitter.
    if (isNull(o) || o->param(EmitterField::kShown) != 1) return;
    if (o->param(EmitterField::kOn) == 1 && o->param(EmitterField::kSlot) >= 0) {
        // The offsets are fixed point and are added straight to the linked sprite's fixed-point
        // position. Without a placed link, the entry gets the offsets alone.
        int32_t x = o->param(EmitterField::kOffsetX), y = o->param(EmitterField::kOffsetY);
        CObject* linked = o->getLinkedByKind();
        if (placed(linked)) {
            x += linked->m_sprite->x;
            y += linked->m_sprite->y;
            // A kind 0 emitter also adds the top-left of the link's first frame item, converted
            // from pixels to fixed point.
            if (o->param(PARAM_KIND) == 0 && frameItemCount(linked->m_sprite) > 0) {
                IntArray* r = Game::getSpriteRect(linked->m_sprite, 0, true);
                x += JArray::getInt(r, 0) << kFixed;
                y += JArray::getInt(r, 1) << kFixed;
            }
        }
        Game::setEntry(o->param(EmitterField::kSlot), x, y);
        // A kind 0 emitter shuts down once its link reports list index 0 or mode 1: it is hidden,
        // its entry is cleared, its slot becomes -1 and it is turned off. After that neither
        // branch runs until kShown is 1 again.
        if (o->param(PARAM_KIND) == 0 && linked != nullptr &&
            (linked->param(PARAM_LIST_INDEX) == 0 || linked->param(PARAM_MODE) == 1)) {
            o->setParam(EmitterField::kShown, 0);
            Game::clearEntry(o->param(EmitterField::kSlot));
            o->setParam(EmitterField::kSlot, -1);
            o->setParam(EmitterField::kOn, 0);
        }
        return;
    }
    // The emitter is created only when there is no slot yet, the platform is on screen and kOn is
    // 1.
    if (o->param(EmitterField::kSlot) >= 0 || !o->isPlatformOnScreen() || o->param(EmitterField::kOn) != 1) return;
    // With kSpread 1 the half width is passed twice, once shifted into fixed point and once in
    // pixels.
    const int32_t s = o->param(EmitterField::kSpread) == 1 ? o->param(EmitterField::kHalfWidth) : 0;
    const int32_t slot = Game::placeNewObject(o->m_sprite->x, o->m_sprite->y, o->param(EmitterField::kKind), o, -1,
                                              s << kFixed, 0, 0, s, 0, 0);
    o->setParam(EmitterField::kSlot, slot);
    Game::setEntryValue(slot, o->param(EmitterField::kValue));
}

// ---- group release ----

void CObject::releaseGroupMembers(CObject* o) {
    if (isNull(o)) return;
    const Statics& s = statics;
    // Members are indexed by the object's subkind. With no member table nothing is released, but
    // the hit table is still cleared.
    auto* members = mrc::elementOrNull<ObjectArray>(s.s_kindTables, o->param(PARAM_SUBKIND));
    // Runs from the last slot down and clears every slot, empty ones too. Actors are calmed and
    // hit areas and barriers have their flags reset; any other type is only dropped from the
    // table.
    for (int32_t i = (members == nullptr ? 0 : members->length) - 1; i >= 0; --i) {
        if (CObject* m = objectAtOrNull(members, i)) {
            switch (m->m_type) {
                case ObjectType::kActor: calm(m); break;
                case ObjectType::kHitArea: m->resetParam1Flags(); break;
                case ObjectType::kBarrier: m->resetParam11Flags(); break;
                default: break;
            }
        }
        JArray::setRef(members, i, nullptr);
    }
    // The group's second row (the members it hit) empties too.
    if (auto* flags = mrc::elementOrNull<ObjectArray>(s.s_kindHitTables, o->param(PARAM_SUBKIND)))
        for (int32_t i = 0; i < flags->length; ++i) JArray::setRef(flags, i, nullptr);
}

// ---- projectiles ----

void CObject::dropFromSky(CObject* o, int32_t property) {
    if (isNull(o)) return;
    const int32_t cx = GameMath::mathStatics.s_cameraX >> kFixed, cy = GameMath::mathStatics.s_cameraY >> kFixed;
    // random is cast to unsigned before the modulo, so even a negative value gives an x 0 to 799
    // pixels past the camera's left edge.
    const int32_t x = cx + static_cast<int32_t>(static_cast<uint32_t>(Game::random()) % kViewWidth);
    const int32_t power = projectilePower(o, property);
    const int32_t bit = Game::random() & 1;
    // Start and target share x, so the drop falls straight down from the camera's top edge to
    // kViewHeight pixels below it. The random bit is passed on as an argument.
    Game::launchProjectileAngledRandom(Game::spriteSlot(kSkySprite), kSkyKind, x, cy, x, cy + kViewHeight, power,
                                       typeCode(ObjectType::kActor), 1, 0, typeCode(o->m_type), 16, 400, 16, bit, 0);
}

void CObject::randomWander(CObject* o, int32_t property) {
    if (!placed(o)) return;
    ASpriteInstance* s = o->m_sprite;
    // The launch point is the sprite's pixel position plus the top-left of frame 0 of its current
    // animation, when it has a sprite.
    int32_t x = s->x >> kFixed, y = s->y >> kFixed;
    if (!isNull(s->sprite)) {
        IntArray* r = ASprite::getAFrameRectTemp(s->sprite, s->anim, 0, 0, true);
        x += JArray::getInt(r, 0);
        y += JArray::getInt(r, 1);
    }
    // spread runs from -15 to 14 and is doubled to -30 to 28 pixels around the sprite's x, while
    // the target y is the camera's top. Unlike dropFromSky, the power is the raw property without
    // scaling.
    const int32_t spread = static_cast<int32_t>(static_cast<uint32_t>(Game::random()) % 30) - 15;
    const int32_t tx = (s->x >> kFixed) + spread * 2, ty = GameMath::mathStatics.s_cameraY >> kFixed;
    Game::launchProjectileAngledRandom(Game::spriteSlot(kSkySprite), kSkyKind, x, y, tx, ty, getProperty(o, property),
                                       -1, 1, 0, typeCode(o->m_type), 16, 400, 16, 0, 0);
}

int32_t Game::launchFromInstance(ASpriteInstance* instance, int32_t a, int32_t flag, int32_t b) {
    if (isNull(instance)) return -1;
    // flag is collapsed to 0 or 1, and a null instance gives -1 with nothing launched.
    return launchProjectile(instance->sprite, instance->anim, instance->x, instance->y, 0, flag != 0 ? 1 : 0, 0, -1,
                            0, -1, a, b);
}

int32_t Game::launchAnimatedFromInstance(ASpriteInstance* instance, int32_t anim, int32_t a, int32_t b) {
    if (isNull(instance)) return -1;
    const int32_t slot =
        launchProjectile(instance->sprite, instance->anim, instance->x, instance->y, -1, 0, 0, -1, 0, a, b, 1);
    // The launched object is found in the effect pool by the returned slot and restarted on anim
    // only when placed; the slot is returned either way.
    if (CObject* shot = objectAtOrNull(objects.s_effectPool, slot); placed(shot))
        CObject::restartInstance(shot->m_sprite, anim);
    return slot;
}

void CObject::detach(CObject* o) {
    if (isNull(o)) return;
    // Clearing kActive makes updateWhenVisible skip the object until it is activated again. Both
    // timers are released so no stale timer fires later.
    o->setParam(EffectField::kActive, 0);
    if (!isNull(o->m_sprite)) o->m_sprite->setSprite(nullptr);
    o->setParam(EffectField::kLayered, 0);
    releaseTimerIfSet(o, EffectField::kStartTimer);
    releaseTimerIfSet(o, EffectField::kLifeTimer);
    o->attachToMover(nullptr);
}

// ---- groups, pick-ups, triggers and visuals ----

void CObject::updateGroupCounted(CObject* o) {
    if (isNull(o)) return;
    // The animation is stepped first. Then levers run updatePhaseA and every other type runs
    // updatePhaseC.
    stepAnimation(o);
    if (o->m_type == ObjectType::kLever) o->updatePhaseA();
    else o->updatePhaseC();
    // A plate keeps its group at a lever's place.
    const int32_t group = o->param(LeverField::kGroup);
    // A negative group means no group to count in.
    if (group < 0) return;
    if (CObject* plates = objectAtOrNull(Game::objects.s_scriptObjects, group)) plates->countIfMatches(o);
}

void CObject::updateHomingPickup(CObject* o) {
    // Runs only for a placed, live pick-up. The collected phase later clears kLive, which stops
    // these updates.
    if (!placed(o) || o->param(HomingPickupField::kLive) != 1) return;
    ASpriteInstance* s = o->m_sprite;
    const int32_t f = static_cast<int32_t>(Game::stateStatics.s_frameTime);
    switch (o->param(HomingPickupField::kPhase)) {
        case kBurst: {
            // The pick-up moves at its current speed along kAngle and then slows. Once the speed
            // falls below 1 it switches to homing at 200 px/s, and kAngle is reused to hold the 70
            // degree offset.
            int32_t v = o->param(HomingPickupField::kSpeed);
            advance(s, v, o->param(HomingPickupField::kAngle), f);
            v -= f * kBurstDecel / 1000;
            o->setParam(HomingPickupField::kSpeed, v);
            if (v < 1) {
                o->setParam(HomingPickupField::kPhase, kHoming);
                o->setParam(HomingPickupField::kSpeed, kHomingSpeed);
                o->setParam(HomingPickupField::kAngle, kHomingOffset);
            }
            Game::setEntry(o->param(HomingPickupField::kEmitterSlot), s->x, s->y);
            return;
        }
        case kHoming: {
            CObject* player = Game::objects.s_player;
            if (!placed(player)) return;
            // This is the bearing from the pick-up to the player in whole degrees.
            int32_t b = GameMath::degreesFromRatio((player->m_sprite->x - s->x) >> kFixed,
                                                   (player->m_sprite->y - s->y) >> kFixed) >>
                        kFixed;
            // Wraps into 0 to 359 even for negatives, so -30 gives 330.
            b = (b % 360 + 360) % 360;
            const int32_t offset = o->param(HomingPickupField::kAngle);
            // The offset turns by 20 degrees per second and is clamped at 0; a 16 ms frame takes
            // off 5242 units. This frame still steers with the old offset.
            int32_t next = offset - f * kOffsetTurn / 1000;
            o->setParam(HomingPickupField::kAngle, next < 0 ? 0 : next);
            // The pre-move pixel position feeds the swept test, while previousY stays in fixed
            // point for the flash check.
            const int32_t x0 = s->x >> kFixed, y0 = s->y >> kFixed, previousY = s->y;
            Game::scrollLeft(s);
            // The heading is the bearing minus the offset in whole degrees. With the full offset
            // the pick-up flies 70 degrees off the direct line and converges as the offset
            // shrinks.
            advance(s, o->param(HomingPickupField::kSpeed), b - (offset >> kFixed), f);
            Game::scrollRight(s);
            // The speed grows by 50 px/s every second, which is 13107 units in a 16 ms frame.
            o->setParam(HomingPickupField::kSpeed, o->param(HomingPickupField::kSpeed) + f * kHomingAccel / 1000);
            Game::setEntry(o->param(HomingPickupField::kEmitterSlot), s->x, s->y);
            if (sweptIntoPlayer(o, x0, y0)) collectPickup(o, previousY);
            return;
        }
        case kCollected: {
            auto* effect =
                mrc::elementOrNull<IntArray>(Game::objects.s_slotRecords, o->param(HomingPickupField::kEmitterSlot));
            // The pick-up stays live until its emitter record is missing or reads 0 in the in-use
            // field; only then is kLive cleared.
            if (effect == nullptr || JArray::getInt(effect, kEmitterInUse) == 0)
                o->setParam(HomingPickupField::kLive, 0);
            return;
        }
        default: return;
    }
}

void CObject::updateActivation(CObject* o) {
    if (isNull(o)) return;
    using F = DelayedTriggerField;
    // State 0 waits for kArmed to be 1 and then moves to state 1 with a new timer. State 1 calls
    // setChargeState(2, o) once kChargeMs has passed, and any other state does nothing here.
    switch (o->param(F::kState)) {
        case 0:
            if (o->param(F::kArmed) != 1) return;
            o->setParam(F::kState, 1);
            o->setParam(F::kTimer, Game::timerAlloc());
            return;
        case 1:
            if (Game::getTimerElapsed(o->param(F::kTimer)) >= o->param(F::kChargeMs)) o->setChargeState(2, o);
            return;
        default: return;
    }
}

void CObject::payOutCharge(CObject* player) { setChargeState(0, player); }

void CObject::updateWhenVisible(CObject* o) {
    if (!placed(o) || o->param(EffectField::kActive) != 1) return;
    // Leaving the screen detaches the object at once, which also releases its timers.
    if (!Game::isInstanceOnScreen(o->m_sprite)) {
        detach(o);
        return;
    }
    // While the start timer runs, the animation stays frozen. On the frame the delay passes, the
    // timer is released, and the animation advances from the next frame on.
    if (o->param(EffectField::kStartTimer) >= 0) {
        if (Game::getTimerElapsed(o->param(EffectField::kStartTimer)) < o->param(EffectField::kStartDelay)) return;
        releaseTimerIfSet(o, EffectField::kStartTimer);
    } else {
        o->m_sprite->updateAnim();
    }
    // The life timer is checked every frame, including the frame in which the start delay ends.
    if (o->param(EffectField::kLifeTimer) >= 0 &&
        Game::getTimerElapsed(o->param(EffectField::kLifeTimer)) >= o->param(EffectField::kLifeLength))
        detach(o);
}

// ---- other operations ----

void CObject::applyScriptHit(CObject* o, int32_t kind) {
    if (isNull(o)) return;
    switch (kind) {
        // Kinds 2 and 3 move the mover forward or backward instead of reaching onHit.
        case 2: o->moverForward(); break;
        case 3: o->moverBackward(); break;
        default: o->onHit(kind); break;
    }
}

void CObject::updateStretchFrame(CObject* o) {
    if (!placed(o) || isNull(o->m_sprite->sprite)) return;
    constexpr int32_t kStretchAnim = 74;
    const int32_t phase = o->param(BossField::kPhase);
    // No frame is chosen while no current part is set or while the phase is 9 or 10.
    if (o->param(BossField::kCurrentPart) < 0 || phase == 9 || phase == 10) return;
    CObject* part = objectAtOrNull(Game::objects.s_templates, o->param(BossField::kCurrentPart));
    // The part's side picks the distance. Side 0 measures from patrol A to x, side 1 from x to
    // patrol B, and any other side gives 0, which leaves k at 0.
    const int32_t m = part == nullptr ? 0 : part->param(PlatformPartField::kSide);
    ASprite* sprite = o->m_sprite->sprite;
    const int32_t last = sprite->getAnimLength(kStretchAnim) - 1;
    // w is entry 2 of the rect of the last frame of anim 74, and an empty animation gives 0.
    const int32_t w = last < 0 ? 0 : JArray::getInt(ASprite::getAFrameRectTemp(sprite, kStretchAnim, last, 0, false), 2);
    const int32_t x = o->m_sprite->x;
    const int32_t d = m == 0   ? (x - o->param(BossField::kPatrolA)) >> kFixed
                      : m == 1 ? (o->param(BossField::kPatrolB) - x) >> kFixed
                               : 0;
    int32_t k = 0;
    // k rises as the distance d grows against the width w. If w or d is below 1, or the inner
    // quotient is 0, k stays 0 rather than dividing by zero.
    if (w >= 1 && d >= 1 && ((w << kFixed) / d) != 0) k = 1638400 / ((w << kFixed) / d);
    o->setParam(BossField::kStretchFrame, sprite->getAnimFrame(kStretchAnim, k));
}

void CObject::trackHeight(CObject* o) {
    if (!placed(o)) return;
    ASpriteInstance* s = o->m_sprite;
    // The ground y is recorded in pixels whether or not the object is on screen.
    o->setParam(BossField::kGroundY, s->y >> kFixed);
    if (Game::isInstanceOnScreen(s)) {
        // On screen the leap starts from the current x, and kLeapWidth is the absolute distance to
        // the target; a start of 300 and a target of 120 give 180.
        o->setParam(BossField::kLeapStartX, s->x >> kFixed);
        const int32_t d = o->param(BossField::kLeapTargetX) - o->param(BossField::kLeapStartX);
        o->setParam(BossField::kLeapWidth, d < 0 ? -d : d);
        return;
    }
    // Off screen, the object drops by entry 3 minus entry 1 of its rect, jumps to the leap target
    // x and enters phase 11.
    IntArray* r = Game::instanceRectTemp(s);
    s->y += (JArray::getInt(r, 3) - JArray::getInt(r, 1)) << kFixed;
    s->x = o->param(BossField::kLeapTargetX) << kFixed;
    o->setParam(BossField::kPhase, 11);
}

IntArray* CObject::getLinkedRect(CObject* o) {
    // Returns null when o is null or its link at kBodyPart in the attached-objects table is
    // missing or not placed.
    CObject* linked =
        isNull(o) ? nullptr : objectAtOrNull(Game::objects.s_attachedObjects, o->param(BossField::kBodyPart));
    return placed(linked) ? Game::instanceRectTemp(linked->m_sprite) : nullptr;
}

void CObject::resetState(CObject* o) {
    if (isNull(o)) return;
    o->setParam(PartControllerField::kState, 0);
    o->setAnim2();
}

// ---- creation and thin wrappers ----

CObject* Game::createSwitchObject(int32_t id, ObjectType type, int32_t x, int32_t y, IntArray* params) {
    switch (type) {
        // Only levers and pressure plates are made here; every other type returns nullptr.
        case ObjectType::kLever: return CObject::newWithFourExtraParams(id, type, x, y, params);
        case ObjectType::kPressurePlate: return CObject::newWithOneExtraParam(id, type, x, y, params);
        default: return nullptr;
    }
}

void Game::createSignObject(int32_t id, ObjectType owner, int32_t v, int32_t x, int32_t y, int32_t c, int32_t d) {
    // The owner's type becomes a code: actor 2, linked part 1, door 3 and anything else 0.
    const int32_t m = owner == ObjectType::kActor        ? 2
                      : owner == ObjectType::kLinkedPart ? 1
                      : owner == ObjectType::kDoor       ? 3
                                                         : 0;
    IntArray* params = mrc::newIntArray(7);
    // If the array cannot be allocated, no object is created.
    if (isNull(params)) return;
    // The seven params are, in order, v, 1, 1, the owner code, id, 1 and 0, and they go to an
    // emitter-type object.
    const int32_t values[] = {v, 1, 1, m, id, 1, 0};
    for (int32_t i = 0; i < 7; ++i) JArray::setInt(params, i, values[i]);
    createObjectWithParams(id, ObjectType::kEmitter, x, y, params, c, d);
}

void Game::selectItemPlain(CObject* o, int32_t item, int32_t next) { selectItem(o, item, next, false); }

void Game::setPlayerSubStateAnim(int32_t sub, CObject* p) {
    CObject::statics.s_playerStateParam = sub;
    // Only a placed object is reanimated, whereas setPlayerStateValue checks only for null.
    if (placed(p)) CObject::selectAnimation(p->m_sprite, -1);
}
