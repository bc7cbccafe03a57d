// The three gauges an object carries, the player's refill schedules, the power values of hits,
// and the release of the timers an object owns.
#include <algorithm>

#include "framework/core/world_units.h"
#include "framework/sprite/sprite_instance.h"
#include "game/flow/flow_statics.h"
#include "game/flow/game.h"
#include "game/flow/hud_gauge_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/objects/cobject.h"
#include "game/objects/cobject_statics.h"
#include "game/support/timer_slots.h"
#include "runtime/core/array_base.h"


namespace {

// Length of each refill schedule's ring of slots. s_cyclicPosition wraps modulo this value, and a
// full gauge clears all of its kind's slots.
constexpr int32_t kScheduleSlots = 45;
// The most points overflows kept in kPointsFilled. Past that count, the points gauge is held at
// its maximum.
constexpr int32_t kMaxOverflow = 99;

// The player's gauges by kind: 0 health, 1 points, 2 power.
int32_t gaugeIndex(int32_t kind) {
    // Any kind other than 0 or 1 maps to power, so callers check isGaugeKind before trusting the
    // result.
    return kind == 0 ? PlayerField::kHealth : kind == 1 ? PlayerField::kPoints : PlayerField::kPower;
}
// Uses the same kind mapping as gaugeIndex, but returns the maximum's field.
int32_t gaugeMaxIndex(int32_t kind) {
    return kind == 0 ? PlayerField::kHealthMax : kind == 1 ? PlayerField::kPointsMax : PlayerField::kPowerMax;
}
bool isGaugeKind(int32_t kind) { return kind >= 0 && kind <= 2; }

// Whether the object's params reach index i (objects of other kinds carry fewer).
bool hasParam(CObject* o, int32_t i) { return !isNull(o->m_params) && i < o->m_params->length; }

// A value below 0: kind 1 borrows one overflow while it has one; otherwise the value stops at 0
// and the bound is reported.
bool underflow(CObject* o, int32_t kind, int32_t maximum, int64_t& value) {
    // Only the points gauge can borrow, and only while kPointsFilled is above 0. One borrow adds
    // exactly one maximum, whatever the size of the deficit.
    if (kind == 1 && o->param(PlayerField::kPointsFilled) > 0) {
        o->setParam(PlayerField::kPointsFilled, o->param(PlayerField::kPointsFilled) - 1);
        // Example: points 5, maximum 100, change -20 gives -15. With kPointsFilled at 2, filled
        // becomes 1 and the value becomes 85. This case is not reported as a bound.
        value += maximum;
        return false;
    }
    // Health, power, and points with nothing to borrow are clamped to 0, and true is returned.
    value = 0;
    return true;
}

}  // namespace

// ---- Gauges ----

bool CObject::addToGauge(CObject* o, int32_t kind, int32_t delta) {
    // The gauges are an object's values: a level placed without its player (its records damaged,
    // the run stopping) has none to change.
    if (delta == 0 || isNull(o)) return false;
    // A kind outside 0..2 changes no gauge, but restartTimerOf is still called.
    if (!isGaugeKind(kind)) {
        Game::restartTimerOf();
        return false;
    }
    HudGaugeStatics& hud = Game::hudGauges;
    if (kind == 0) {
        // When settings byte 2 equals 2, health changes are dropped. The gauge is still rewritten
        // below with its current value.
        if (JArray::getByte(GameStatics::flowStatics.s_settings, 2) == 2) {
            delta = 0;
        } else if (delta < 0) {
            // Only a health loss triggers this: the timer restart plus the HUD flash, which starts
            // at step 1.
            Game::restartTimerOf();
            hud.s_healthFlashStep = 1;
        }
    }
    const int32_t maximum = o->param(gaugeMaxIndex(kind));
    // The sum is widened to 64 bits, so a large delta cannot wrap before the bound checks.
    int64_t value = static_cast<int64_t>(o->param(gaugeIndex(kind))) + delta;
    bool hitBound = false;
    if (value > maximum) {
        // Health and power stop at their maximum and report that they hit the bound.
        if (kind != 1) {
            value = maximum;
            hitBound = true;
        } else if (maximum <= 0) {
            // Subtracting a maximum of 0 or below never brings the value down.
            value = std::max(maximum, 0);
        } else {
            // Counts how many whole maximums fit. Example: maximum 100 and value 250 give 249/100
            // = 2 overflows, leaving 50. A value of 200 gives 1 overflow and leaves 100, so an
            // exact multiple ends on a full gauge, not on 0.
            const int64_t overflows = (value - 1) / maximum;
            const int64_t count = o->param(PlayerField::kPointsFilled) + overflows;
            value -= overflows * maximum;
            // Overflows that keep the total at 99 or below are stored and flagged for the HUD.
            // Otherwise filled is pinned at 99, the gauge stays at its maximum, and no flag is
            // set.
            if (count <= kMaxOverflow) {
                o->setParam(PlayerField::kPointsFilled, static_cast<int32_t>(count));
                hud.s_gaugeOverflow = 1;
            } else {
                o->setParam(PlayerField::kPointsFilled, kMaxOverflow);
                value = maximum;
            }
        }
    } else if (value < 0) {
        // A result below 0 goes through underflow, which may borrow one points overflow.
        hitBound = underflow(o, kind, maximum, value);
    }
    o->setParam(gaugeIndex(kind), static_cast<int32_t>(value));
    // The timer restart happens after every stored change, including clamped ones.
    Game::restartTimerOf();
    // True only when health or power reached its maximum, or when a value was stopped at 0.
    return hitBound;
}

// Sets an absolute value rather than adding a delta, and checks neither o nor the settings byte. A
// points value above its maximum counts exactly one overflow and resets to 0. Example: maximum
// 100, value 250 gives filled + 1 and points 0.
bool CObject::setGauge(CObject* o, int32_t kind, int32_t value) {
    bool hitBound = false;
    if (isGaugeKind(kind)) {
        const int32_t maximum = o->param(gaugeMaxIndex(kind));
        // Widened only to match underflow's reference parameter.
        int64_t v = value;
        if (value < 0) {
            hitBound = underflow(o, kind, maximum, v);
            value = static_cast<int32_t>(v);
        } else if (value > maximum) {
            if (kind != 1) {
                value = maximum;
                hitBound = true;
            } else {
                // Unlike addToGauge, this adds one to kPointsFilled with no kMaxOverflow cap.
                o->setParam(PlayerField::kPointsFilled, o->param(PlayerField::kPointsFilled) + 1);
                value = 0;
                Game::hudGauges.s_gaugeOverflow = 1;
            }
        }
        o->setParam(gaugeIndex(kind), value);
    }
    // Runs even when kind is invalid and nothing was stored.
    refreshGaugeDisplay();
    return hitBound;
}

void CObject::refreshGaugeDisplay() {
    HudGaugeStatics& hud = Game::hudGauges;
    // A negative s_gaugeTimer means no timer is allocated, so nothing is restarted.
    if (hud.s_gaugeTimer >= 0) Game::restartTimer(hud.s_gaugeTimer);
    // With no gauge target (-1), the fill step is set to 128 and the panel is put in its shown
    // position.
    if (hud.s_gaugeTarget == -1) {
        hud.s_gaugeFillStep = 128;
        hud.s_hudPanelPos = hud.s_hudPanelShown;
    }
}

// ---- Refill schedules ----

void CObject::stepRefillSchedule() {
    Statics& s = statics;
    CObject* player = Game::objects.s_player;
    for (int32_t kind = 0; kind < 3; ++kind) {
        // For each kind whose player gauge is already full, the running counter is reset and all
        // 45 pending slots are cleared, so amounts scheduled earlier are dropped.
        if (isNull(player) || !player->isGaugeFull(kind)) continue;
        JArray::setInt(s.s_cyclicCounters, kind, 0);
        auto* slots = static_cast<ByteArray*>(JArray::getRef(s.s_cyclicTables, kind));
        for (int32_t i = 0; i < kScheduleSlots; ++i) JArray::setByte(slots, i, 0);
    }
    // The steps below run at most once per 500 ms, whenever isTimerElapsed reports it.
    if (!Game::isTimerElapsed(s.s_refillTimer, 500)) return;
    for (int32_t kind = 0; kind < 3; ++kind) {
        auto* slots = static_cast<ByteArray*>(JArray::getRef(s.s_cyclicTables, kind));
        // The counter is never consumed, so it acts as a rate that rises with each slot passed.
        // Example: counter 0 and slots 3 then 2 give tick 1 counter 3 (adds 3) and tick 2 counter
        // 5 (adds 5).
        const int32_t counter = JArray::getInt(s.s_cyclicCounters, kind) + JArray::getByte(slots, s.s_cyclicPosition);
        JArray::setInt(s.s_cyclicCounters, kind, counter);
        if (counter > 0) Game::addToCounter(kind, counter);
        // The slot just read is emptied so it can take new amounts on the ring's next lap.
        JArray::setByte(slots, s.s_cyclicPosition, 0);
    }
    // A single position is shared by all three kinds and advances one slot per tick, wrapping at
    // 45.
    s.s_cyclicPosition = (s.s_cyclicPosition + 1) % kScheduleSlots;
}

void CObject::startRefillDisplay(CObject* o) {
    const int32_t which = o->param(PickupField::kItemKind);
    // Only item kinds 0 and 1 are shown: 0 shows health (gauge 0) and 1 shows power (gauge 2).
    if (which != 0 && which != 1) return;
    CObject* player = Game::objects.s_player;
    if (isNull(player) || isNull(o->m_sprite)) return;
    const int32_t kind = which == 0 ? 0 : 2;
    const int32_t value = player->getGaugeValue(kind);
    // The room left in the gauge, in whole units after the kFixed shift.
    const int32_t divisor = (player->getGaugeMax(kind) - value) >> kFixed;
    // A full (or overfull) gauge has nothing to show and no rate to divide by.
    if (divisor <= 0) return;
    // Scales the sprite's animation duration by 1000/16 in 64-bit arithmetic.
    const int64_t duration = static_cast<int64_t>(o->m_sprite->getAnimDuration()) * 1000 / 16;
    Statics& s = statics;
    s.s_refillDisplayKind = kind;
    s.s_refillDisplayStart = value;
    // The rate is the scaled duration in fixed point divided by the room left. Example: duration
    // 500 and room 10 give (500 << kFixed) / 10 = 50 << kFixed.
    s.s_refillDisplayRate = static_cast<int32_t>((duration << kFixed) / divisor);
    if (s.s_refillDisplayTimer >= 0) Game::restartTimer(s.s_refillDisplayTimer);
}

int32_t Game::scanCyclicTableForLimit(int32_t kind, int32_t delta) {
    const CObject::Statics& s = CObject::statics;
    // No schedule exists for another kind: nothing to spend.
    if (!isGaugeKind(kind)) return s.s_cyclicPosition;
    // The limit is 40 for health and 20 for points and power.
    const int32_t limit = kind == 0 ? 40 : 20;
    auto* slots = static_cast<ByteArray*>(JArray::getRef(s.s_cyclicTables, kind));
    // The sum starts from the kind's running counter plus the proposed delta.
    int32_t sum = JArray::getInt(s.s_cyclicCounters, kind) + delta;
    int32_t slot = s.s_cyclicPosition;
    // Walks forward from the current position and adds each slot in turn, returning the first slot
    // where the sum is at most the limit. Example: counter 10, delta 5, first slot 3 gives 18,
    // within 20, so s_cyclicPosition is returned. If no slot qualifies, the last one visited,
    // (position + 44) % 45, is returned.
    for (int32_t i = 0; i < kScheduleSlots; ++i) {
        slot = (s.s_cyclicPosition + i) % kScheduleSlots;
        sum += JArray::getByte(slots, slot);
        if (sum <= limit) break;
    }
    return slot;
}

// ---- Power values and placement keys ----

int32_t CObject::getTypeProperty(CObject* o) {
    switch (o->m_type) {
        // Palettes come from the type's own field; actors use packed short 3 of PARAM_KIND, and
        // any other type gives 0.
        case ObjectType::kPlayer: return o->param(PlayerField::kPalette);
        case ObjectType::kProp: return o->param(PropField::kPalette);
        case ObjectType::kPropCopy: return o->param(PropField::kCopyPalette);
        case ObjectType::kActor: return Game::getPackedShort(o->param(PARAM_KIND), 3);
        default: return 0;
    }
}

int32_t Game::objectDepthKey(CObject* o) {
    // Barriers in mode 5 always sort with key 0.
    if (o->m_type == ObjectType::kBarrier && o->param(BarrierField::kMode) == 5) return 0;
    ASpriteInstance* s = o->m_sprite;
    // Row-major pixel key. Example: a sprite at x 10, y 3 gives 3 * 256 + 10 = 778.
    return isNull(s) ? 0 : (s->y >> kFixed) * 256 + (s->x >> kFixed);
}

// ---- Timers an object owns ----

void CObject::releaseTimers() {
    using F = ActorField;
    // Each timer field is released only where this object's params reach it, since shorter param
    // arrays belong to other kinds.
    for (int32_t i : {F::kAttackTimer, F::kWindUpTimer, F::kStaggerTimer, F::kTimer})
        if (hasParam(this, i)) releaseTimerIfSet(this, i);
    // A route slot of -1 means none is held.
    if (!hasParam(this, F::kRouteSlot) || param(F::kRouteSlot) < 0) return;
    ByteArray* lengths = Game::objects.s_routeLength;
    // The route-length entry is cleared only when the slot lies inside s_routeLength. The slot is
    // set to -1 either way, so a second call does nothing.
    if (!isNull(lengths) && param(F::kRouteSlot) < lengths->length) Game::clearByteAt(param(F::kRouteSlot));
    setParam(F::kRouteSlot, -1);
}

void CObject::clearSlot() { freeTimer(Game::objects.s_levelTimer); }

bool CObject::isLevelTimerElapsed(int32_t ms) { return Game::isTimerElapsed(Game::objects.s_levelTimer, ms); }

int32_t CObject::getLevelTimerElapsed() {
    const int32_t timer = Game::objects.s_levelTimer;
    // Returns -1 when no level timer is allocated.
    return timer < 0 ? -1 : Game::getTimerElapsed(timer);
}

bool CObject::releaseEmitterUnlessLanding(CObject* o) {
    // While the platform is on screen, the emitter keeps its slot and true is returned.
    if (o->isPlatformOnScreen()) return true;
    if (o->param(EmitterField::kSlot) >= 0) {
        // The slot is cleared once and marked -1, so later calls skip it.
        Game::clearEntry(o->param(EmitterField::kSlot));
        o->setParam(EmitterField::kSlot, -1);
    }
    return false;
}
