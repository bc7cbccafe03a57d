// Level data linking: after a level is loaded, the ids that its object parameters and event
// scripts hold are replaced in place by indices, so that play never looks an id up; and the
// speaker table read from the level pack.
#include <algorithm>

#include "framework/sprite/sprite.h"
#include "game/flow/game.h"
#include "game/flow/object_list_statics.h"
#include "game/objects/cobject.h"
#include "game/support/object_checks.h"
#include "game/world/cinematic_statics.h"
#include "host/core/log.h"
#include "runtime/core/arrays.h"
#include "runtime/core/data_faults.h"
#include "runtime/core/runtime_access.h"

namespace {

constexpr int32_t kInterfaceSprite = 3, kPortraitFrame = 95;  // a speaker's portrait: frame 95 + [0] of slot 3

// The kinds of ids an operand names: those of an object type (its code), and besides them:
constexpr int32_t kKindKey = typeCode(ObjectType::kRangePoint);  // an event key
constexpr int32_t kKindMessage = typeCode(ObjectType::kMessage);
constexpr int32_t kNone = typeCode(ObjectType::kNone);
constexpr int32_t kKindRange = -2;     // a range id: its index in the range keys
constexpr int32_t kRangeKeyTable = 2;  // of the level's key tables while it is linked
constexpr int32_t kRangeListCode = 4;

// A command of an event-script run: opcode, operand count N, N operands (16-bit LE, signed).
// Operands are read and written through the array at each access.
struct Command {
    ByteArray* script;
    int32_t offset;
    int32_t op() const { return JArray::getByte(script, offset) & 0xFF; }
    int32_t count() const { return JArray::getByte(script, offset + 1) & 0xFF; }
    bool has(int32_t n) const { return n >= 0 && n < count(); }
    int32_t operand(int32_t n) const {
        const int32_t at = offset + 2 + 2 * n;
        return static_cast<int16_t>((JArray::getByte(script, at) & 0xFF) | (JArray::getByte(script, at + 1) & 0xFF) << 8);
    }
    void setOperand(int32_t n, int32_t v) const {
        const int32_t at = offset + 2 + 2 * n;
        JArray::setByte(script, at, v);
        JArray::setByte(script, at + 1, v >> 8);
    }
    // A negative target operand takes the index of the id in the source operand.
    void fillFrom(ObjectArray* keys, int32_t target, int32_t source) const {
        if (has(target) && has(source) && operand(target) < 0) setOperand(target, Game::findIndex(keys, operand(source)));
    }
    void toGroupIndex(int32_t n) const {
        if (has(n)) setOperand(n, Game::findCinematicGroup(operand(n)));
    }
};

// The object type of a list code, read from an operand.
int32_t listTypeOf(const Command& c, int32_t n) {
    return c.has(n) ? typeCode(Game::listCodeToType(c.operand(n))) : kNone;
}

// The range keys of the level being linked, or null.
ObjectArray* rangeKeys() { return mrc::elementOrNull<ObjectArray>(Game::cinematics.s_levelKeyTables, kRangeKeyTable); }

// The operand resolved by kind for opcodes 110-184, and that operand (kNone: none). The camera's
// move to a range entry (119 and 173 with list code 4), a goal on a range point (148 with list
// code 4) and the player's walk to a range point (184) name range ids, which the event keys do
// not hold. A goal's list code is operand 0 and its id operand 1; a goal in an object list is
// found by its id when it is selected.
int32_t kindOf(const Command& c, int32_t& operand) {
    operand = 0;
    switch (c.op()) {
        case 119: case 173:
            operand = 1;
            return c.has(0) && c.operand(0) == kRangeListCode ? kKindRange : listTypeOf(c, 0);
        case 110: case 112: case 118: case 170:
            operand = 1;
            return listTypeOf(c, 0);
        case 113: case 114: case 157: case 158: return typeCode(ObjectType::kTouchTrigger);
        case 115: case 116: return typeCode(ObjectType::kProp);
        case 121: operand = 6; return typeCode(ObjectType::kProp);
        case 124: case 142: case 143: return typeCode(ObjectType::kTileLayer);
        case 125: case 145: return typeCode(ObjectType::kDoor);
        case 146: return typeCode(ObjectType::kEmitter);
        case 147: return typeCode(Game::listCodeToType(3));
        case 148:
            operand = 1;
            return c.has(0) && c.operand(0) == kRangeListCode ? kKindRange : kNone;
        case 150: return typeCode(ObjectType::kSpikes);
        case 151: operand = 1; return typeCode(ObjectType::kPlateGroup);
        case 156: return kKindMessage;
        case 159: return typeCode(ObjectType::kLinkedPart);
        case 184: return kKindRange;
        default: return kNone;
    }
}

// A link of an object's parameters: unless `j` is already set (not negative), `m` takes the index
// of the key in `k`; a key not found turns `f` (the script's switch) off instead, or, for an exit
// and a squad, leaves -1 in `m`.
struct Link {
    int32_t j, k, m, f;
};

// The script an object runs and its key (kept in the script's place once found).
constexpr Link scriptLink(int32_t script, int32_t key, int32_t off) { return {script, key, script, off}; }
constexpr int32_t kOn = CObject::PARAM_ENABLED;
// What the objects linked by the default arm hold (a door, and the script and template objects
// without a shape of their own): their script, its key, and the switch that a key not found turns
// off.
constexpr int32_t kScript = 6, kScriptKey = 7, kScriptOn = 8;
constexpr Link kObjectScript = scriptLink(kScript, kScriptKey, kScriptOn);

void link(ObjectArray* objects, ObjectArray* keys, int32_t i, Link l) {
    Game::resolveObjectKeyParam(objects, keys, i, l.j, l.k, l.m, l.f);
}

}  // namespace

void Game::buildGrid() {
    ByteArray* entry = readPackEntry(1);
    objects.s_speakers = nullptr;
    if (isNull(entry) || entry->length < 2) {
        mrc::reportDataFault("Game::buildGrid", mrc::currentDataEntry(), "no speaker table in it");
        return;
    }
    const int32_t columns = JArray::getByte(entry, 1) & 0xFF;
    const int32_t rowBytes = (columns + 1) * 2;
    const int32_t rows = entry->length / rowBytes;
    // Rows are numbered: a table that is not whole rows has lost where they begin.
    if (entry->length % rowBytes != 0)
        mrc::reportDataFault("Game::buildGrid", mrc::currentDataEntry(),
                             "the speaker table's %d bytes are not whole rows of %d columns: "
                             "its %d whole rows are read",
                             entry->length, columns, rows);
    ObjectArray* table = mrc::newObjectArray(mrc::kClass_IntArray, rows);
    if (table == nullptr) return;
    objects.s_speakers = table;  // reachable while its rows are made
    for (int32_t r = 0; r < rows; ++r) {
        IntArray* row = mrc::newIntArray(columns);
        if (row == nullptr) return;
        JArray::setRef(table, r, row);
        for (int32_t c = 0; c < columns; ++c) {
            const int32_t at = r * rowBytes + 2 + 2 * c;
            row->elements()[c] = static_cast<int16_t>((JArray::getByte(entry, at) & 0xFF) |
                                                      (JArray::getByte(entry, at + 1) & 0xFF) << 8);
        }
    }
    // A speaker's portrait is a frame of the interface sprite (loaded before any level): one it has
    // not is said, and the prompt box shows none. The table or the sprite may be the damaged one:
    // the line names both.
    ASprite* face = spriteSlot(kInterfaceSprite);
    const int32_t frames = face == nullptr ? 0 : lengthOf(face->frameModuleCount);
    for (int32_t r = 0; r < rows && columns > 0 && frames > 0; ++r) {
        const int32_t portrait = kPortraitFrame + JArray::getInt(mrc::elementOrNull<IntArray>(table, r), 0);
        if (portrait >= 0 && portrait < frames) continue;
        mrc::reportDataFault("Game::buildGrid", mrc::entryWithPart(mrc::currentDataEntry(), "sprite", spriteEntry(face)),
                             "speaker %d's portrait is frame %d of the interface sprite, which has %d: it shows none",
                             r, portrait, frames);
        break;
    }
}

void Game::resolveObjectKeyParam(ObjectArray* objects, ObjectArray* keys, int32_t i, int32_t j, int32_t k, int32_t m,
                                 int32_t f) {
    auto* o = objectAtOrRaise(objects, i);
    if (isNull(o) || isNull(o->m_params)) return;
    // A target already set ends the link before any other value is read: a record shorter than the
    // link's other parameters (a checkpoint's eight values, its [6] the banner's animation) is whole.
    if (j >= 0 && j < o->m_params->length && o->param(j) >= 0) return;
    // An object whose values stop before the link's parameters has no such link.
    if (std::max({j, k, m, f}) >= o->m_params->length) {
        mrc_debug("Game::linkObjectKeys: object %d (type %d) has %d parameters: no link at %d", o->m_id,
                  typeCode(o->m_type), o->m_params->length, std::max({j, k, m, f}));
        return;
    }
    const int32_t index = findIndex(keys, o->param(k));
    // A negative id names nothing: not found, as it should be, and not worth a trace.
    const bool named = o->param(k) >= 0;
    if (index < 0 && named && (o->m_type == ObjectType::kExit || o->m_type == ObjectType::kAmbushSquad))
        mrc::reportDataFault("Game::linkObjectKeys", levelRecordsEntry(),
                             "object %d (type %d): script id %d of parameter %d not found: no script runs", o->m_id,
                             typeCode(o->m_type), o->param(k), k);
    if (index < 0 && o->m_type != ObjectType::kExit && o->m_type != ObjectType::kAmbushSquad) {
        if (f >= 0) {
            o->setParam(f, 0);
        } else if (m == k) {
            // The id's own slot is read as an index from now on: an id not found is no link.
            if (named)
                mrc::reportDataFault("Game::linkObjectKeys", levelRecordsEntry(),
                                     "object %d (type %d): id %d of parameter %d not found: no link", o->m_id,
                                     typeCode(o->m_type), o->param(k), k);
            o->setParam(m, -1);
        }
        return;
    }
    o->setParam(m, index);
}

void Game::linkObjectKeys(ObjectArray* objects, ObjectArray* keys) {
    if (isNull(objects)) return;
    for (int32_t i = 0; i < objects->length; ++i) {
        auto* o = static_cast<CObject*>(objects->elements()[i]);
        if (isNull(o)) continue;
        // The script in `script` and its key in `key`; a key not found turns `off` off.
        auto linkScript = [&](int32_t script, int32_t key, int32_t off) {
            link(objects, keys, i, scriptLink(script, key, off));
        };
        switch (o->m_type) {
            case ObjectType::kTouchTrigger:
                linkScript(TouchTriggerField::kScript, TouchTriggerField::kScriptKey, kOn);
                break;
            case ObjectType::kEnterLeaveTrigger: {
                using F = EnterLeaveTriggerField;
                linkScript(F::kEnterScript, F::kEnterScriptKey, kOn);
                linkScript(F::kLeaveScript, F::kLeaveScriptKey, kOn);
                break;
            }
            case ObjectType::kTimerTrigger:
                linkScript(TimerTriggerField::kScript, TimerTriggerField::kScriptKey, kOn);
                break;
            // The exit's script holds its key until it is linked.
            case ObjectType::kExit: link(objects, keys, i, {-1, ExitField::kScript, ExitField::kScript, -1}); break;
            // The count, condition and squad triggers keep their script and key at the same places.
            static_assert(ConditionTriggerField::kScript == CountTriggerField::kScript &&
                          ConditionTriggerField::kScriptKey == CountTriggerField::kScriptKey &&
                          SquadTriggerField::kScript == CountTriggerField::kScript &&
                          SquadTriggerField::kScriptKey == CountTriggerField::kScriptKey);
            case ObjectType::kMoverCountTrigger: case ObjectType::kConditionTrigger: case ObjectType::kSquadTrigger:
            case ObjectType::kFollowerCountTrigger:
                linkScript(CountTriggerField::kScript, CountTriggerField::kScriptKey, kOn);
                break;
            case ObjectType::kPlateGroup:
                linkScript(PlateGroupField::kOnScript, PlateGroupField::kOnScriptKey, kOn);
                linkScript(PlateGroupField::kOffScript, PlateGroupField::kOffScriptKey, -1);
                break;
            case ObjectType::kAmbushSquad:
                linkScript(AmbushSquadField::kScript, AmbushSquadField::kScriptKey, kOn);
                break;
            case ObjectType::kPickup:
                if (o->param(PickupField::kOwnKey) >= 2)
                    link(objects, keys, i, {-1, PickupField::kOwnKey, PickupField::kOwnKey, -1});
                else
                    linkScript(PickupField::kScript, PickupField::kScriptKey, PickupField::kScriptOn);
                break;
            case ObjectType::kBoss: case ObjectType::kScriptedCharacter: case ObjectType::kPartController:
                link(objects, keys, i, {-1, 6, 6, -1}); break;
            case ObjectType::kCirclingFlyer:
                link(objects, keys, i, {-1, 6, 6, -1});
                link(objects, keys, i, {-1, 17, 17, -1});
                break;
            default: link(objects, keys, i, kObjectScript); break;
        }
    }
}

void Game::resolveIdInLevelData(ObjectArray* keys, ByteArray* script, int32_t offset, int32_t n, int32_t kind) {
    const Command c{script, offset};
    if (!c.has(n)) return;
    const int32_t id = c.operand(n);
    if (id <= 0) return;
    int32_t index;
    if (kind == kKindKey) index = findIndex(keys, id);
    else if (kind == kKindMessage) index = findMessageEntryById(id);
    else index = findObjectIndexById(ObjectType(kind), id);
    c.setOperand(n, index);
}

void Game::linkEventScript(ObjectArray* keys, ByteArray* script) {
    if (isNull(script)) return;
    for (int32_t offset = 0; offset + 2 <= script->length;) {
        const Command c{script, offset};
        const int32_t op = c.op();
        const int32_t next = offset + 2 + 2 * c.count();
        if (next > script->length) {
            mrc_log("Game::linkEventScript: command %d at %d runs past the %d bytes", op, offset, script->length);
            return;
        }
        offset = next;
        if (op >= 165 && op <= 169) {
            // The record starts at the operands, where the script's runner reads it; its script
            // (operand 4) is an event id of the keys, its point (operand 2) a range id.
            resolveRecordIdInData(script, op, c.offset + 2, keys, rangeKeys());
            continue;
        }
        switch (op) {
            case 127: case 172: case 117: c.toGroupIndex(0); break;
            case 112: c.fillFrom(keys, 2, 3); break;
            case 113: c.fillFrom(keys, 1, 2); break;
            case 120: c.fillFrom(keys, 0, 1); break;
            case 121: case 122: c.fillFrom(keys, 4, 5); break;
            case 178:
                if (c.has(6) && c.operand(6) >= 0) c.fillFrom(keys, 5, 6);
                if (c.has(8) && c.operand(8) >= 0) c.fillFrom(keys, 7, 8);
                break;
            default: break;
        }
        if (op >= 110 && op <= 184) {
            int32_t operand = 0;
            const int32_t kind = kindOf(c, operand);
            if (kind == kKindRange) resolveIdInLevelData(rangeKeys(), script, c.offset, operand, kKindKey);
            else if (kind != kNone) resolveIdInLevelData(keys, script, c.offset, operand, kind);
        }
        switch (op) {
            case 151: case 161: resolveIdInLevelData(keys, script, c.offset, 0, 62); break;
            case 118:
                if (const int32_t type = listTypeOf(c, 4); type != kNone) resolveIdInLevelData(keys, script, c.offset, 5, type);
                break;
            case 124: case 150: resolveIdInLevelData(keys, script, c.offset, 1, kKindKey); break;
            default: break;
        }
    }
}
