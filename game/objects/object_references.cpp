// The rest of an object's bookkeeping: the power of its hits, the release and pausing of the
// timers and popups it owns, ids resolved into list indices after loading, placement values
// and the swing of the held object.
#include <cstdlib>

#include "framework/core/game_math.h"
#include "framework/core/game_overlay.h"
#include "framework/core/world_units.h"
#include "framework/sprite/sprite_instance.h"
#include "game/flow/cell_grid_statics.h"
#include "game/flow/flow_statics.h"
#include "game/flow/game.h"
#include "game/flow/game_table_statics.h"
#include "game/flow/hud_statics.h"
#include "game/flow/layout_statics.h"
#include "game/flow/object_action_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject.h"
#include "game/objects/cobject_statics.h"
#include "game/support/byte_reads.h"
#include "game/support/cell_math.h"
#include "game/support/object_checks.h"
#include "game/support/timer_slots.h"
#include "game/world/level_data_statics.h"
#include "host/core/log.h"
#include "runtime/core/array_base.h"

namespace {

// The full swing level in fixed point. In updateHeld the level runs from 0 to kPercent, and
// kPercent / 2 is its middle.
constexpr int32_t kPercent = 100 << kFixed;

// Returns row i of the table as a short row, or null when the table is null or i is outside
// 0..length-1, so chained lookups never index past a table.
ShortArray* shortRow(ObjectArray* table, int32_t i) {
    return isNull(table) || i < 0 || i >= table->length ? nullptr : static_cast<ShortArray*>(table->elements()[i]);
}
// Works like shortRow for a table of tables, so objectRow(objectRow(...)) can chain without a
// bounds check at each step.
ObjectArray* objectRow(ObjectArray* table, int32_t i) {
    return isNull(table) || i < 0 || i >= table->length ? nullptr : static_cast<ObjectArray*>(table->elements()[i]);
}

// The timer in element 18 of popup record i, -1 without one.
int32_t popupTimer(int32_t i) {
    ObjectArray* table = Game::layouts.s_popups;
    if (isNull(table) || i < 0 || i >= table->length) return -1;
    auto* record = static_cast<IntArray*>(table->elements()[i]);
    // The record has to hold at least 19 elements before element 18 is read.
    return isNull(record) || record->length <= 18 ? -1 : record->elements()[18];
}

// Masks the read to 0..65535, so the bytes FF FF come back as 65535 and not as a negative id.
int32_t readU16(ByteArray* data, int32_t at) { return Game::readShortLE(data, at) & 0xFFFF; }

}  // namespace

// ---- power values ----

int32_t CObject::getProperty(CObject* o, int32_t n) {
    // Most types keep their power in one field. An actor reads element 5 of its current action
    // record, looked up by its kind and then by its action. The player breaks out to the attack
    // computation below, and any type not listed has power 0.
    switch (o->m_type) {
        case ObjectType::kTileLayer: return o->param(TileLayerField::kDamage);
        case ObjectType::kActor: {
            ShortArray* record =
                shortRow(objectRow(Game::levelData.s_actionTable, o->param(PARAM_KIND)), o->param(ActorField::kAction));
            return shortAt(record, 5);
        }
        case ObjectType::kBoss: return o->param(BossField::kDamage);
        case ObjectType::kShot: return o->param(ShotField::kDamage);
        case ObjectType::kArea: return o->param(AreaField::kPower);
        case ObjectType::kSpikes: return o->param(SpikesField::kDamage);
        case ObjectType::kAnimatedPart: return o->getParamByType();
        case ObjectType::kThrowable: return o->param(ThrowableField::kDamage);
        case ObjectType::kHitArea: return o->param(HitAreaField::kActive);
        case ObjectType::kCirclingFlyer: return o->param(CirclingFlyerField::kDamage);
        case ObjectType::kSlotFlyer: return o->param(SlotFlyerField::kDamage);
        case ObjectType::kPlayer: break;
        default: return 0;
    }
    // For the player, the power is element 5 of attack record n of the current item's attack
    // records.
    const int32_t item = Game::objects.s_currentItem;
    ObjectArray* records = objectRow(Game::levelData.s_attackRecords, item);
    int32_t v = shortAt(shortRow(records, n), 5);
    // The selected upgrade takes precedence while the energy upgrade is on and the held object is
    // active. Otherwise the item's upgrade level scales the value: level 1 with v = 50 gives 6 *
    // 50 * 2 / 10 = 60, and level 5 doubles it to 100.
    if (Game::hudStatics.s_energyUpgradeOn && Game::isHeldObjectActive()) {
        v = Game::scaleBySelectedUpgrade(v);
    } else if (const int32_t level = Game::getUpgradeLevel(item); level > 0) {
        v = (level + 5) * v * 2 / 10;
    }
    // Only attack 0 gets the combo bonus, which is element 9 of record 0 times the combo level.
    if (n == 0) v += shortAt(shortRow(records, 0), 9) * statics.s_comboLevel;
    // The chain adds chainCount percent to positive values only, rounded down: v = 60 with a chain
    // of 15 gives 60 + 900 / 100 = 69.
    if (v > 0 && Game::hudStatics.s_chainCount > 0) v += v * Game::hudStatics.s_chainCount / 100;
    return v;
}

// ---- timers and popups an object owns ----

void CObject::releaseSlot(CObject* o) {
    // Releases the boss's struggle timer, clears the shared release flag, then removes its
    // struggle message popup.
    releaseTimer(o, BossField::kStruggleTimer);
    Game::objectActions.s_releaseFlag = 0;
    Game::removePopup(o->param(BossField::kStruggleMessage));
}

void CObject::releasePopupSlot() {
    Game::removePopup(statics.s_popupIndex);
    // -1 marks that no popup is held, the same convention initTimers tests with > -1.
    statics.s_popupIndex = -1;
}

void CObject::initTimers() {
    using F = TimerTriggerField;
    // A timer or message still held goes first: restarting would otherwise lose it for good.
    if (param(F::kMessage) > -1) {
        Game::removePopup(param(F::kMessage));
        setParam(F::kMessage, -1);
    }
    releaseTimerIfSet(this, F::kTimer);
    // A record that isn't enabled ends here with its timer released and its message removed, and
    // it gets no new timer.
    if (param(PARAM_ENABLED) != 1) return;
    setParam(F::kTimer, Game::timerAlloc());
    // The period is in milliseconds. With 3 seconds and kRandomMs 500 it comes out between 3000
    // and 3499, and a kRandomMs of 0 adds nothing.
    int32_t period = param(F::kPeriodSeconds) * 1000;
    if (param(F::kRandomMs) > 0) period += GameMath::random() % param(F::kRandomMs);
    setParam(F::kPeriodMs, period);
    // Of the flagged records, one flagged by its countdown counts its time down in a message.
    if (!isRecordFlagged(m_params) || param(F::kCountdown) != 1) return;
    // The popup index is stored so that pause, resume and the next initTimers can find it. The
    // period goes in as the third argument before the popup is activated.
    setParam(F::kMessage, Game::openPopup());
    Game::setPopupStyle(0);
    Game::setPopupArg1(1);
    Game::setPopupArg2(0);
    Game::setPopupArg3(param(F::kPeriodMs));
    Game::activatePopup();
}

void CObject::pauseObjectTimers(CObject* o) {
    using F = TimerTriggerField;
    // Pauses the object's own timer and, while a message is held, the timer in element 18 of that
    // popup's record. popupTimer returns -1 for a missing record.
    Game::pauseTimer(o->param(F::kTimer));
    if (o->param(F::kMessage) >= 0) Game::pauseTimer(popupTimer(o->param(F::kMessage)));
}

void CObject::resumeObjectTimers(CObject* o) {
    using F = TimerTriggerField;
    // Mirrors pauseObjectTimers for the same two timers.
    Game::resumeTimer(o->param(F::kTimer));
    if (o->param(F::kMessage) >= 0) Game::resumeTimer(popupTimer(o->param(F::kMessage)));
}

// ---- placement values ----

void CObject::updatePosition(CObject* o) {
    ASpriteInstance* s = o->m_sprite;
    if (isNull(s)) return;
    // Stores the sprite's position in whole pixels by shifting out the fixed-point fraction.
    o->setParam(BossField::kLeapStartX, s->x >> kFixed);
    o->setParam(BossField::kGroundY, s->y >> kFixed);
    // The bound, clamped into params[28]..params[29], is in pixels like the camera.
    const int32_t cameraX = Game::mathStatics.s_cameraX >> kFixed;
    // The animation offset is 1 when the sprite stands left of the bound taken around the screen's
    // centre, and 0 otherwise.
    o->setAnimOffset((s->x >> kFixed) < o->getParamRange(cameraX + Game::kScreenWidth / 2) ? 1 : 0, 0);
    o->setParam(BossField::kViewLeft, cameraX);
    CObject* player = Game::objects.s_player;
    auto* layer = static_cast<CObject*>(GameOverlay::overlayStatics.currentRoom);
    if (!isNull(player) && !isNull(player->m_sprite)) {
        const int32_t layerX = isNull(layer) || isNull(layer->m_sprite) ? 0 : layer->m_sprite->x >> kFixed;
        // floorDiv rounds toward negative infinity, so a player one pixel left of the room layer
        // falls in column -1, not column 0. Without a room layer the column is measured from x =
        // 0.
        o->setParam(BossField::kPlayerColumn, floorDiv((player->m_sprite->x >> kFixed) - layerX, kCell));
    }
    // Only timers that are held (>= 0) are restarted.
    if (o->param(BossField::kAttackTimer) >= 0) Game::restartTimer(o->param(BossField::kAttackTimer));
    if (o->param(BossField::kAimTimer) >= 0) Game::restartTimer(o->param(BossField::kAimTimer));
    if (o->param(BossField::kCurrentPart) >= 0) o->setParam(BossField::kPhase, 8);
}

void CObject::computeLinkOffset(CObject* o) {
    ASpriteInstance* s = o->m_sprite;
    // PARAM_MODE becomes 1 even when the object has no sprite and nothing else is set.
    o->setParam(PARAM_MODE, 1);
    if (isNull(s)) return;
    // An unlinked object stores its absolute fixed-point position as its offset.
    if (o->param(PARAM_LIST_INDEX) < 0) {
        o->setParam(EmitterField::kOffsetX, s->x);
        o->setParam(EmitterField::kOffsetY, s->y);
        return;
    }
    const GameObjectStatics& g = Game::objects;
    // PARAM_KIND picks one of these four lists. On entry PARAM_LIST_INDEX holds an object id, and
    // it is replaced by that object's index in the list. A second call would look the index up as
    // an id.
    ObjectArray* lists[] = {g.s_kind0Objects, g.s_attachedObjects, g.s_type5Objects, g.s_type15Objects};
    const int32_t which = o->param(PARAM_KIND);
    bool found = false;
    if (which >= 0 && which < 4 && !isNull(lists[which])) {
        ObjectArray* list = lists[which];
        // The first object with a matching id wins, and the loop stops there.
        for (int32_t i = 0; i < list->length && !found; ++i) {
            auto* c = static_cast<CObject*>(list->elements()[i]);
            if (isNull(c) || c->m_id != o->param(PARAM_LIST_INDEX)) continue;
            o->setParam(PARAM_LIST_INDEX, i);
            found = true;
        }
    }
    // The id stays as it was: an attachment then follows no object, or whichever object that place
    // holds, from its own values. Said, as it is a level's fault nothing else shows.
    if (!found)
        mrc_log("CObject::computeLinkOffset: object %d: id %d is not in object list %d", o->m_id,
                o->param(PARAM_LIST_INDEX), which);
    // The offset is measured from the linked object's sprite. Without that sprite the offset keeps
    // its previous value.
    CObject* linked = o->getLinkedByKind();
    if (isNull(linked) || isNull(linked->m_sprite)) return;
    int32_t baseX = linked->m_sprite->x, baseY = linked->m_sprite->y;
    ASpriteInstance* li = linked->m_sprite;
    // For kind 0 only, the base moves to the sprite rectangle's corner, converted to fixed point.
    // This happens only when the current frame has modules, where the frame comes through the
    // animation when anim >= 0 and is the raw aframe otherwise.
    if (which == 0 && !isNull(li->sprite)) {
        const int32_t frame = li->anim >= 0 ? li->sprite->getAnimFrameId(li->anim, li->aframe) : li->aframe;
        if (li->sprite->getFModuleCount(frame) > 0) {
            IntArray* r = Game::getSpriteRect(li, 0, true);
            baseX += JArray::getInt(r, 0) << kFixed;
            baseY += JArray::getInt(r, 1) << kFixed;
        }
    }
    // Both offsets stay in fixed point, the same units as the sprite positions.
    o->setParam(EmitterField::kOffsetX, s->x - baseX);
    o->setParam(EmitterField::kOffsetY, s->y - baseY);
}

void CObject::updateList(ObjectArray* list) {
    // Null entries are skipped, and a null list does nothing.
    for (int32_t i = 0; !isNull(list) && i < list->length; ++i)
        if (auto* o = static_cast<CObject*>(list->elements()[i]); !isNull(o)) computeLinkOffset(o);
}

void CObject::resolveListIds(ObjectArray* list) {
    if (isNull(list)) return;
    for (int32_t i = 0; i < list->length; ++i) {
        auto* o = static_cast<CObject*>(list->elements()[i]);
        if (isNull(o)) continue;
        // Only these two trigger types carry ids to resolve. Every other object in the list is
        // left as it is.
        if (o->m_type == ObjectType::kMoverCountTrigger) resolveObjectIdParam(o->m_params);
        else if (o->m_type == ObjectType::kFollowerCountTrigger) resolveEntryIdParam(o->m_params);
    }
}

void Game::resolveRecordIdInData(ByteArray* reader, int32_t code, int32_t position, ObjectArray* a, ObjectArray* b) {
    // The record holds its kind at position and a template id at position + 2. The id is rewritten
    // in place to the index of the first template with that id, or -1 when none matches.
    const int32_t id = readU16(reader, position + 2);
    int32_t index = -1;
    if (ObjectArray* templates = objects.s_templates; !isNull(templates)) {
        for (int32_t i = 0; i < templates->length; ++i) {
            auto* t = static_cast<CObject*>(templates->elements()[i]);
            if (!isNull(t) && t->m_id == id) {
                index = i;
                break;
            }
        }
    }
    Game::writeShortLE(reader, position + 2, index);
    // The kind is read after the id is rewritten, but from position, which the write doesn't
    // touch.
    const int32_t kind = readU16(reader, position);
    // Codes 165, 166 and 181 patch the record and code 167 remaps its id. Any other code gets only
    // the id rewrite above.
    if (code == 165 || code == 166 || code == 181) CObject::patchRecord(reader, kind, position, a, b);
    else if (code == 167) remapRecordId(reader, kind, position);
}

void Game::bindObjectArrays(CObject* o) {
    // Only the top view uses this. Each of the kChildCount mover slots that names a layer object
    // gives that object a sort key equal to its anchor Y.
    if (stateStatics.s_playMode != PlayMode::kTopView) return;
    for (int32_t i = 0; i < kChildCount; ++i) {
        CObject* layer = objectAtOrNull(objects.s_layerObjects, o->param(ScriptedCharacterField::kMovers + i));
        if (!isNull(layer)) layer->m_sortKey = objectAnchorY(layer, true);
    }
}

bool CObject::hasFacingTarget(CObject* o, int32_t direction, ObjectArray* list, int32_t count) {
    if (count < 1 || isNull(list)) return false;
    // The shared input direction is set to `direction` for the isFacing checks and restored
    // afterward, so callers see it unchanged.
    int32_t& input = statics.s_inputDirection;
    const int32_t saved = input;
    input = direction;
    bool found = false;
    // Only the first min(count, length) entries are scanned, and only actors among them count.
    const int32_t n = count < list->length ? count : list->length;
    for (int32_t i = 0; i < n && !found; ++i) {
        auto* other = static_cast<CObject*>(list->elements()[i]);
        found = !isNull(other) && other->m_type == ObjectType::kActor && isFacing(o, other);
    }
    input = saved;
    return found;
}

CObject* CObject::findObjectInView(int32_t a, int32_t b, bool flag) {
    const Game::FlowStatics& f = Game::flowStatics;
    // Searches this frame's object list from index 0 up to its count.
    return Game::findObjectInRange(a, b, f.s_frameObjects, 0, f.s_frameObjectCount, flag, false);
}

void CObject::setMode2(CObject* o) {
    o->setAnimFacing(2);
    // The distance is reset to its base, and the step sequence restarts at step 0 with the first
    // step speed in fixed point. The player is snapped to the rail's x before the interaction
    // starts.
    o->setParam(PlatformPartField::kDistance, o->getBaseDistance());
    Statics& s = statics;
    s.s_stepIndex = 0;
    s.s_stepSpeed = JArray::getInt(s.s_stepSpeeds, 0) << kFixed;
    CObject* player = Game::objects.s_player;
    CObject* rail = objectAtOrNull(Game::objects.s_type15Objects, o->param(PlatformPartField::kSlab));
    if (!isNull(player) && !isNull(player->m_sprite) && !isNull(rail) && !isNull(rail->m_sprite)) {
        player->m_sprite->x = rail->m_sprite->x;
    }
    startInteraction(0, 1, o);
}

void CObject::setMode3(CObject* o) {
    o->setAnimFacing(3);
    o->setParam(PlatformPartField::kDistance, o->getBaseDistance());
    // Resets the distance the way setMode2 does, but only requests effect sound 10, with no step
    // or player change.
    Game::requestEffectSound(10);
}

void CObject::updateLinkedTable(CObject* o) {
    // The range entry chosen by the object's base type holds a pixel point. If that entry, the
    // rail or the rail's sprite is missing, nothing changes.
    ShortArray* point = static_cast<ShortArray*>(JArray::getRef(Game::tables.s_rangeEntries, o->getBaseType()));
    CObject* rail = objectAtOrNull(Game::objects.s_type15Objects, o->param(PlatformPartField::kSlab));
    if (isNull(point) || isNull(rail) || isNull(rail->m_sprite)) return;
    rail->m_sprite->x = shortAt(point, 0) << kFixed;
    rail->m_sprite->y = shortAt(point, 1) << kFixed;
    // Animation 17 is used for a nonzero side, 16 for side 0.
    rail->setAnim(o->param(PlatformPartField::kSide) != 0 ? 17 : 16);
}

void CObject::updateHeld(CObject*) {
    CObject* held = statics.s_heldObject;
    // Only a held object whose flags equal 1 swings, and a range factor of 0 leaves the level
    // unchanged.
    if (isNull(held) || held->param(PARAM_FLAGS) != 1) return;
    const int32_t f = getRangeFactor(held);
    if (f == 0) return;
    // Past half in either direction the target pins to 0 or full. In between it is half minus f /
    // 2: f = 20 << kFixed gives a target of 40 << kFixed.
    const int32_t target = f > kPercent / 2 ? 0 : f < -kPercent / 2 ? kPercent : kPercent / 2 - f / 2;
    const int64_t magnitude = std::llabs(static_cast<int64_t>(f));
    // The rate grows with |f|: |f| = 50 << kFixed adds 50 * 50 / 100 = 25, giving 125 << kFixed.
    // It is capped at twice kPercent.
    int64_t rate = kPercent + magnitude * (magnitude >> kFixed) / 100;
    if (rate > 2 * kPercent) rate = 2 * kPercent;
    // The step is the frame time times the rate over 1000, computed in 64 bits before narrowing.
    const auto step = static_cast<int32_t>(static_cast<int64_t>(Game::stateStatics.s_frameTime) * rate / 1000);
    int32_t& level = statics.s_swingLevel;
    if (target == level) return;
    // A rising level is clamped only at full, where it switches to animation 59. The frame isn't
    // set while rising.
    if (target > level) {
        level += step;
        if (level > kPercent) {
            level = kPercent;
            held->setAnim(59);
        }
        return;
    }
    level -= step;
    // A falling level that drops below 0 is clamped there and switches to animation 58. Otherwise
    // animation 56 shows the frame matching the level's whole-number percent.
    if (level < 0) {
        level = 0;
        held->setAnim(58);
        return;
    }
    held->setAnim(56);
    setFrameByPercent(held->m_sprite, level >> kFixed);
}
