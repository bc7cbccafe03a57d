// Operations the level, script and behaviour code share on the game's state: the HUD counters that
// refills fill, the sound entries of objects, the action records that grow an object's parameters,
// the animation target of the script prompts, and small steps on instances.
#include <cstdlib>
#include <vector>

#include "framework/sprite/sprite_instance.h"
#include "game/flow/game.h"
#include "game/flow/hud_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject.h"
#include "game/world/world_operation_statics.h"
#include "host/core/log.h"
#include "runtime/core/application.h"
#include "runtime/core/arrays.h"
#include "runtime/core/object_manager.h"

namespace {

mrc::ObjectManager* om() { return mrc::ApplicationImpl::getApplication()->objectManager; }

constexpr int32_t kMoverRecord = '3', kPlatformRecord = '4';
constexpr int32_t kActionFields = 17, kMoverFields = 3;
constexpr int32_t kTargetInstance = 6, kTargetAnim = 3;
constexpr int32_t kScrollStep = 5 << 14;

ASpriteInstance* targetInstance() {
    return mrc::elementOrNull<ASpriteInstance>(Game::stateStatics.hudInstances, kTargetInstance);
}

}  // namespace

// ---- counters ----

void Game::addToCounter(int32_t n, int32_t v) {
    if (!isScriptObjectFree() || n < 0 || n >= HudStatics::kGauges) return;
    HudStatics& h = hudStatics;
    h.s_refillPending[n] += std::abs(v) << 14;
    h.s_refillRate[n] = (v << 14) / 1000;  // per millisecond of the frame
}

// ---- sounds ----

void Game::startObjectSound(Graphics*, ASpriteInstance*, IntArray* record) {
    if (JArray::getInt(record, 0) == 1) setEntryValue(JArray::getInt(record, 3), JArray::getInt(record, 4));
}

// ---- action records ----

int32_t CObject::parseActionData(CObject* o, int32_t kind, ByteArray* data, int32_t offset) {
    if (isNull(o)) return offset;
    // The record is read whole before the allocation, which may move the data.
    int32_t code = 0;
    std::vector<int32_t> values;
    if (!isNull(data) && offset >= 0 && offset + 1 < data->length) {
        const int32_t c = JArray::getByte(data, offset);
        if (c == kMoverRecord || c == kPlatformRecord) {
            const int32_t n = JArray::getByte(data, offset + 1) & 0xFF;
            if (offset + 2 + 2 * n > data->length) {
                mrc_log("CObject::parseActionData: record of %d values at %d runs past %d bytes", n, offset,
                        data->length);
            } else {
                code = c;
                for (int32_t i = 0; i < n; ++i) {
                    const int32_t at = offset + 2 + 2 * i;
                    values.push_back(static_cast<int16_t>((JArray::getByte(data, at) & 0xFF) |
                                                          (JArray::getByte(data, at + 1) << 8)));
                }
            }
        }
    }
    const auto n = static_cast<int32_t>(values.size());
    const int32_t old = isNull(o->m_params) ? 0 : o->m_params->length;
    IntArray* grown = om()->newIntArray(old + kActionFields + n + (code == kMoverRecord ? kMoverFields : 0));
    if (isNull(grown)) return offset;
    for (int32_t i = 0; i < old; ++i) grown->elements()[i] = o->m_params->elements()[i];
    for (int32_t i = 0; i < n; ++i) grown->elements()[old + kActionFields + i] = values[static_cast<std::size_t>(i)];
    o->m_params = grown;
    o->setParam(20, kind);
    o->setParam(22, 0);
    o->setParam(25, -1);
    o->setParam(30, 0);
    o->setParam(15, code);
    if (code == kMoverRecord) o->setParam(41, -1);
    return code == 0 ? offset : offset + 2 + 2 * n;
}

// ---- the animation target of the prompts ----

void Game::setPlayerAnimTarget(int32_t id, int32_t index) {
    CObject* target = nullptr;
    const GameObjectStatics& l = objects;
    if (id == -1) {
        target = l.s_selectedObject;
    } else if (index >= 0) {
        target = mrc::elementOrNull<CObject>(l.s_type1Objects, index);
    } else if (!isNull(l.s_player) && l.s_player->param(6) == id) {
        target = l.s_player;
    } else {
        const int32_t n = isNull(l.s_type1Objects) ? 0 : l.s_type1Objects->length;
        for (int32_t i = 0; i < n && isNull(target); ++i) {
            CObject* o = mrc::elementOrNull<CObject>(l.s_type1Objects, i);
            if (!isNull(o) && o->param(4) == id) target = o;
        }
    }
    worldOperations.s_animTarget = isNull(target) ? nullptr : target;
    if (ASpriteInstance* instance = targetInstance(); !isNull(target) && instance != nullptr)
        instance->setAnim(kTargetAnim);
}

void Game::setPlayerAnimState() {
    ASpriteInstance* instance = targetInstance();
    if (isNull(worldOperations.s_animTarget) || instance == nullptr) return;
    if (instance->anim != kTargetAnim) instance->setAnim(kTargetAnim);
    else instance->updateAnim();
}

// ---- instances and counters ----

void Game::scrollRight(ASpriteInstance* instance) {
    if (!isNull(instance) && stateStatics.s_playMode == 0) instance->y += kScrollStep;
}

void Game::scrollLeft(ASpriteInstance* instance) {
    if (!isNull(instance) && stateStatics.s_playMode == 0) instance->y -= kScrollStep;
}

int32_t Game::nextSerial() { return worldOperations.s_serial++; }
