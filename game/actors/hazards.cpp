// Hazards and hit areas: the hazard whose own frame boxes hurt the player (type 20), the area
// that lends another object's frame boxes to hit everything hittable (type 21), the area record
// that sets a zone value or hits what stands in it (type 34), and the rectangle hits they share
// with the throwables. Game thread only.
#include "framework/core/world_units.h"
#include "framework/sprite/sprite_instance.h"
#include "game/flow/flow_statics.h"
#include "game/flow/game.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject.h"
#include "game/objects/cobject_statics.h"
#include "game/objects/object_types.h"
#include "game/support/object_checks.h"
#include "game/support/pixel_rects.h"
#include "runtime/core/arrays.h"

namespace {

constexpr int32_t kFrozenSubState = 5;  // the settle frame: hazards hold still
constexpr int32_t kRectHitEvent = 13, kRectHitStrength = 2;

bool frozen() { return Game::overlayStatics.s_gameSubState == kFrozenSubState; }

// The frame hit boxes of the instance, each placed at the instance's position (pixels).
template <class Visit>
void forEachFrameBox(ASpriteInstance* instance, Visit visit) {
    if (isNull(instance)) return;
    const int32_t n = CObject::frameItemCount(instance);
    for (int32_t i = 0; i < n; ++i) {
        IntArray* r = Game::getSpriteRect(instance, i, true);
        visit(JArray::getInt(r, 0) + (instance->x >> kFixed), JArray::getInt(r, 1) + (instance->y >> kFixed),
              JArray::getInt(r, 2), JArray::getInt(r, 3));
    }
}

// Elements of the records.
constexpr int32_t kZoneKind = 2, kHitKind = 3, kZoneMargin = 16;

}  // namespace

void CObject::hitListInRect(ObjectArray* list, int32_t count, int32_t x, int32_t y, int32_t w, int32_t h,
                            CObject* source) {
    if (isNull(list)) return;
    const int32_t n = count < list->length ? count : list->length;
    for (int32_t i = 0; i < n; ++i) {
        auto* o = objectAtOrNull(list, i);
        if (o == nullptr || !hitsReach(o, kAnyHittable)) continue;  // every hittable object
        IntArray* c = getCollisionRect(o);
        if (isNull(c) || !overlaps(x, y, w, h, JArray::getInt(c, 0), JArray::getInt(c, 1), JArray::getInt(c, 2),
                                   JArray::getInt(c, 3)))
            continue;
        applyHit(o, source, kRectHitEvent, kRectHitStrength, x, y, w, h, false);
    }
}

void CObject::hitObjectsInRect(int32_t x, int32_t y, int32_t w, int32_t h, CObject* source) {
    const Game::FlowStatics& f = Game::flowStatics;
    hitListInRect(f.s_hitListA, f.s_hitListACount, x, y, w, h, source);
    hitListInRect(f.s_type0List, f.s_type0Count, x, y, w, h, source);
}

void CObject::updateHurtFrame() {
    if (!frozen()) followPathSegment(this);
    CObject* player = Game::objects.s_player;
    if (!isNull(player) && !isNull(player->m_sprite)) {
        int32_t px, py, pw, ph;
        if (Game::stateStatics.s_playMode == PlayMode::kTopView && param(SpikesField::kTopViewBox) == 1) {
            const Statics& s = statics;
            px = (player->m_sprite->x >> kFixed) - s.s_boxOffsetX;
            py = (player->m_sprite->y >> kFixed) - s.s_boxOffsetY;
            pw = s.s_boxWidth;
            ph = s.s_boxHeight;
        } else {
            IntArray* r = getCollisionRect(player);
            px = JArray::getInt(r, 0), py = JArray::getInt(r, 1), pw = JArray::getInt(r, 2), ph = JArray::getInt(r, 3);
        }
        forEachFrameBox(m_sprite, [&](int32_t x, int32_t y, int32_t w, int32_t h) {
            if (overlaps(x, y, w, h, px, py, pw, ph))
                damagePlayer(player, this, getProperty(this, 0), statics.s_inputDirection, 0, 0);
        });
    }
    if (!frozen() && !isNull(m_sprite)) m_sprite->updateAnim();
}

void CObject::updateLinkedHitBoxes() {
    if (param(HitAreaField::kHitPoints) > 0 || param(HitAreaField::kActive) < 1) return;
    // The carrier is the companion the level placement made for the record, kept among the
    // attached objects.
    CObject* carrier = objectAtOrNull(Game::objects.s_attachedObjects, param(HitAreaField::kCompanion));
    if (carrier == nullptr || isNull(carrier->m_sprite)) return;
    forEachFrameBox(carrier->m_sprite,
                    [&](int32_t x, int32_t y, int32_t w, int32_t h) { hitObjectsInRect(x, y, w, h, this); });
    if (carrier->m_sprite->isAnimEnded()) {
        ASpriteInstance::jumpToLastFrame(carrier->m_sprite);
        setParam(HitAreaField::kActive, 0);
    }
}

void CObject::updateArea(IntArray* record, int32_t x, int32_t y) {
    using F = AreaField;
    if (JArray::getInt(record, F::kOn) != 1) return;
    const int32_t w = JArray::getInt(record, F::kWidth), h = JArray::getInt(record, F::kHeight);
    switch (JArray::getInt(record, F::kKind)) {
        case kZoneKind: {
            CObject* player = Game::objects.s_player;
            if (isNull(player) || isNull(player->m_sprite)) return;
            const int32_t px = player->m_sprite->x >> kFixed, py = player->m_sprite->y >> kFixed;
            if (x - kZoneMargin <= px && px <= x + w + kZoneMargin && y - kZoneMargin <= py &&
                py <= y + h + kZoneMargin)
                Game::objects.s_zoneValue = JArray::getInt(record, F::kValue);
            return;
        }
        case kHitKind:
            hitObjectsInRect(x, y, w, h,
                             objectAtOrNull(Game::objects.s_scriptObjects, JArray::getInt(record, F::kValue)));
            return;
        default: return;
    }
}
