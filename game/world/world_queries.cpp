// Object look-ups shared by the level, script and behaviour code: draw-order keys, ids resolved to
// list indices after loading, the direction an object moves in, and the facing tests of a group.
#include <cstdlib>

#include "framework/sprite/sprite_instance.h"
#include "game/flow/game.h"
#include "game/flow/game_table_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject.h"
#include "game/objects/cobject_statics.h"
#include "runtime/core/arrays.h"

namespace {

constexpr int32_t kFixed = 14;
constexpr int32_t kLayerKey = 123680;  // after every key of the ground layer
constexpr int32_t kHangingState = 12;

// The index in the list of the object whose id is `id`, -1 when none.
int32_t indexOfId(ObjectArray* list, int32_t id) {
    const int32_t n = isNull(list) ? 0 : list->length;
    for (int32_t i = 0; i < n; ++i) {
        auto* o = static_cast<CObject*>(JArray::getRef(list, i));
        if (!isNull(o) && o->m_id == id) return i;
    }
    return -1;
}

void resolveId(IntArray* params, ObjectArray* list) {
    const int32_t id = JArray::getInt(params, 3);
    if (id >= 1) JArray::setInt(params, 3, indexOfId(list, id));
}

}  // namespace

// ---- draw order ----

int32_t CObject::getFacingTile() {
    if (isNull(m_sprite)) return 0;
    int32_t y = m_sprite->y >> kFixed;
    if (statics.s_playerState == kHangingState) {
        if (statics.s_inputDirection == kUp) y += 1;
        else if (statics.s_inputDirection == kDown) y -= 1;
    }
    return (m_sprite->x >> kFixed) + y * 256;
}

int32_t CObject::getDrawOrderKey() {
    if (isNull(m_sprite)) return 0;
    const int32_t key = (m_sprite->y >> kFixed) * 256 + (m_sprite->x >> kFixed);
    return param(4) == 1 ? key + kLayerKey : key;
}

// ---- ids after loading ----

void CObject::resolveEntryIdParam(IntArray* params) { resolveId(params, Game::objects.s_type20Objects); }

void CObject::resolveObjectIdParam(IntArray* params) { resolveId(params, Game::objects.s_layerObjects); }

// ---- directions ----

int32_t CObject::getMoveDirectionCode(CObject* o, CObject* other) {
    if (isNull(o) || o->param(0) != 1) return 0;
    if ((o->param(14) & 4) != 0 && Game::stateStatics.s_playMode == 2)
        return !isNull(other) && other->param(PARAM_FACING) == kRight ? kLeft : kRight;
    const int32_t vx = o->param(3), vy = o->param(4);
    if (std::abs(vx) >= std::abs(vy)) return vx >= 0 ? kRight : kLeft;
    return vy < 0 ? kUp : kDown;
}

bool CObject::getNextFrameIndex(CObject* o, int32_t key) {
    if (isNull(o)) return false;
    auto* members = static_cast<ObjectArray*>(JArray::getRef(statics.s_kindTables, o->param(PARAM_SUBKIND)));
    for (int32_t i = (isNull(members) ? 0 : members->length) - 1; i >= 0; --i) {
        auto* member = static_cast<CObject*>(JArray::getRef(members, i));
        if (!isNull(member) && member->m_type == key && isFacing(o, member)) return true;
    }
    return false;
}

// ---- ranges ----

int32_t CObject::getRangeFactor(CObject* o) {
    if (isNull(o) || (o->param(21) != 2 && o->param(21) != 3)) return 0;
    auto* point = static_cast<ShortArray*>(JArray::getRef(Game::tables.s_rangeEntries, o->param(23)));
    return o->param(26) * JArray::getShort(point, 4);
}
