// What the event scripts do to objects: trigger zones, setting an object's parameter, placing an
// object at a cell, a range point or another object, letting go of a ring entry, camera zones;
// and the loading step that marks the sprite modules the level's objects can show.
#include "framework/core/world_units.h"
#include "framework/sprite/sprite.h"
#include "framework/sprite/sprite_instance.h"
#include "game/flow/game.h"
#include "game/flow/game_table_statics.h"
#include "game/flow/object_action_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject.h"
#include "game/objects/cobject_statics.h"
#include "game/objects/object_types.h"
#include "game/support/object_checks.h"
#include "game/world/level_data_statics.h"
#include "runtime/core/array_base.h"

namespace {

constexpr int32_t kZoneMargin = 16;
constexpr int32_t kAreaRow = 6;  // a message area: x, y, w, h, its condition, its index
// A gauge pickup's type record: the animation it lies in (the next one plays when it is taken)
// and its palette.
constexpr int32_t kRecordAnim = 3, kRecordPalette = 13;

int32_t p(IntArray* a, int32_t i) { return JArray::getInt(a, i); }

// The modules of every frame of animation `anim` of the sprite marked as used.
void markAnimation(BoolArray* used, ASprite* sprite, int32_t anim) { Game::copyFrameData(used, sprite, anim, -1); }

// The part of the used-module tables an object's frames belong to: its palette's; a gauge
// pickup's the palette of its type record (-1 without one: it shows nothing to mark).
int32_t usedEntry(CObject* o) {
    if (o->m_type != ObjectType::kGaugePickup) return Game::getTypeKeyParam(o);
    ShortArray* record = Game::pickupRecordOf(o);
    return record == nullptr ? -1 : JArray::getShort(record, kRecordPalette);
}

}  // namespace

int32_t Game::spriteResourceOf(CObject* o) {
    if (isNull(o)) return -1;
    // Checkpoints and hit areas show the sprite of their companion, which the placement puts in the
    // linked list.
    CObject* source = o;
    if (o->m_type == ObjectType::kCheckpoint)
        source = objectAtOrNull(Game::objects.s_attachedObjects, o->param(CheckpointField::kCompanion));
    else if (o->m_type == ObjectType::kHitArea)
        source = objectAtOrNull(Game::objects.s_attachedObjects, o->param(HitAreaField::kCompanion));
    return isNull(source) ? -1 : 30 + source->param(CObject::PARAM_SPRITE_ENTRY);
}

void Game::checkTriggerZone(IntArray* params, int32_t x, int32_t y, CObject* o) {
    using F = AmbushSquadField;
    CObject* player = objects.s_player;
    bool inside = false;
    if (!isNull(player) && !isNull(player->m_sprite)) {
        const int32_t px = player->m_sprite->x >> kFixed, py = player->m_sprite->y >> kFixed;
        inside = px >= x - kZoneMargin && px <= x + p(params, F::kWidth) + kZoneMargin && py >= y - kZoneMargin &&
                 py <= y + p(params, F::kHeight) + kZoneMargin;
    }
    if (p(params, F::kOut) > 0 && p(params, F::kShowsPopup) == 1 && p(params, F::kPopup) < 0 &&
        p(params, F::kDown) < p(params, F::kNeeded)) {
        if (openPopup() >= 0) {
            setPopupArg1(4);
            setPopupArg2(4);
            bindCurrentRecordToObject(isNull(o) ? -1 : o->m_id);
            activatePopup();
        }
    }
    if (!((p(params, F::kNear) != 0 && inside) || p(params, F::kForced) == 1)) return;
    if (p(params, F::kOut) < p(params, F::kMembers) && p(params, F::kSent) < p(params, F::kNeeded) &&
        CObject::statics.s_objectsReset == 0 && isTimerElapsed(p(params, F::kTimer), p(params, F::kSendDelayMs))) {
        runSequence(params, x, y);
    }
}

void Game::scriptSetObjectParam(int32_t i, int32_t v) {
    CObject* o = objectAtOrNull(objects.s_scriptObjects, i);
    if (isNull(o)) return;
    o->setParam(o->m_type == ObjectType::kArea ? AreaField::kOn : CObject::PARAM_ENABLED, v);
    if (o->m_type == ObjectType::kTimerTrigger) o->initTimers();
    else if (o->m_type == ObjectType::kArea && o->param(AreaField::kKind) == 3) requestEffectSound(7);
}

void Game::scriptPlaceObject(int32_t list, int32_t i, int32_t cx, int32_t cy, int32_t targetList,
                             int32_t targetIndex, int32_t side, bool attach) {
    CObject* o = getEntryByType(list, i);
    if (isNull(o) || isNull(o->m_sprite)) return;
    const bool blocking = has(o->m_type, kBlocksCells);
    if (blocking) {
        if (o->m_type == ObjectType::kActor) markObjectFootprint(o, 1);
        else clearTarget(o);
    }
    if (o->m_type == ObjectType::kPlayer) updatePlayerLink(nullptr);
    int32_t x, y;
    if (targetList == 4) {
        auto* point = static_cast<ShortArray*>(JArray::getRef(tables.s_rangeEntries, targetIndex));
        x = JArray::getShort(point, 0);
        y = JArray::getShort(point, 1);
    } else if (targetIndex < 0) {
        x = cx * kCell + kCell / 2;
        y = cy * kCell + kCell / 2;
    } else {
        CObject* target = getEntryByType(targetList, targetIndex);
        if (isNull(target) || isNull(target->m_sprite)) return;
        x = (target->m_sprite->x >> kFixed) + (side == 1 ? 1 : -1);
        y = target->m_sprite->y >> kFixed;
    }
    o->m_sprite->x = x << kFixed;
    o->m_sprite->y = y << kFixed;
    if (o->m_type == ObjectType::kDoor) {
        o->setParam(DoorField::kAttachedEntry, attach ? targetIndex : -1);
        o->setParam(DoorField::kAttachedList, attach ? targetList : -1);
    }
    if (!blocking) return;
    if (o->m_type == ObjectType::kActor) {
        markObjectFootprint(o, 0);
    } else {
        selectTarget(o, 0);
        displaceKind5Objects(objects.s_type5Objects, o);
    }
}

// Lets go of entry b of ring a. Taking it added the object's weight to the entry's load; the weight
// comes back as a timed modifier, so the entry fills again only once its hold time has run.
void Game::resetObjectAnim(int32_t a, int32_t b, CObject* o) {
    o->setParam(ActorField::kRingEntry, -1);
    o->setParam(ActorField::kRingState, o->param(ActorField::kRingState) & ~0xFFFF);
    addTimedModifier(a, b, o->param(ActorField::kWeight));
}

void Game::applyCameraZoneAt(int32_t x, int32_t y) {
    ShortArray* areas = levelData.s_messages;
    if (isNull(areas)) return;
    const int16_t* z = areas->elements();
    for (int32_t k = 0; k + kAreaRow <= areas->length; k += kAreaRow) {
        const int32_t zx = z[k], zy = z[k + 1], w = z[k + 2], h = z[k + 3];
        if (x < zx || x >= zx + w || y < zy || y >= zy + h) continue;
        setCameraOnObject(zx, zy, w, h, z[k + 4], z[k + 5], 1);
        return;
    }
}

void Game::markObjectModules(ObjectArray* used, ObjectArray* objectList, int32_t slot) {
    if (isNull(used) || isNull(objectList)) return;
    ASprite* sprite = spriteIn(stateStatics.s_sprites, JArray::getByte(objects.s_spriteSlots, slot));
    if (isNull(sprite)) return;
    for (int32_t i = 0; i < objectList->length; ++i) {
        CObject* o = objectAtOrNull(objectList, i);
        if (isNull(o) || spriteResourceOf(o) != slot) continue;
        const int32_t entry = usedEntry(o);
        // A palette the sprite lacks (its entry damaged or missing) has no images to keep.
        if (entry < 0 || entry >= used->length) continue;
        auto* u = static_cast<BoolArray*>(JArray::getRef(used, entry));
        if (isNull(u)) continue;
        switch (o->m_type) {
            case ObjectType::kCheckpoint:
                markAnimation(u, sprite, o->param(CheckpointField::kCompanionAnim));
                markAnimation(u, sprite, o->param(CheckpointField::kReachedAnim));
                break;
            case ObjectType::kGaugePickup: {
                const int32_t anim = JArray::getShort(pickupRecordOf(o), kRecordAnim);
                markAnimation(u, sprite, anim);
                markAnimation(u, sprite, anim + 1);
                break;
            }
            case ObjectType::kArea: markAnimation(u, sprite, o->param(AreaField::kAnim)); break;
            case ObjectType::kHitArea: markAnimation(u, sprite, o->param(HitAreaField::kBrokenAnim)); break;
            case ObjectType::kDelayedTrigger: {
                using F = DelayedTriggerField;
                for (int32_t k : {F::kChargeAnim, F::kFullAnim, F::kEmptyAnim}) markAnimation(u, sprite, o->param(k));
                break;
            }
            case ObjectType::kLever: {
                using F = LeverField;
                for (int32_t k : {F::kOffAnim, F::kTurningOnAnim, F::kOnAnim, F::kTurningOffAnim})
                    markAnimation(u, sprite, o->param(k));
                break;
            }
            case ObjectType::kPressurePlate: markAnimation(u, sprite, o->param(PressurePlateField::kUpAnim)); break;
            case ObjectType::kSpikes:
                if (o->param(CObject::PARAM_SPRITE_GROUP) == 26) break;
                [[fallthrough]];
            case ObjectType::kLinkedPart: case ObjectType::kMeter: case ObjectType::kParallaxStrip:
            case ObjectType::kPushBlock: case ObjectType::kDoor: case ObjectType::kHook:
                if (o->param(PartSpriteField::kStillFrame) >= 0)
                    copyFrameRects(u, sprite, o->param(PartSpriteField::kStillFrame), -1);
                else markAnimation(u, sprite, o->param(CObject::PARAM_ANIM));
                break;
            default: break;
        }
    }
}
