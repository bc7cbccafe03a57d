// The two passes over a level's object records: the counting pass sizes every list and table, the
// creating pass makes each object and puts it in its place. Creation allocates while the record
// bytes and the lists are walked, and a type-29 record replaces the type-5 list mid-pass:
// everything is read by index, the lists afresh after each creation, and the record bytes are
// never held by pointer. A record that runs past the entry ends the pass in both.
#include "game/support/byte_reads.h"
#include "game/world/level_placement_passes.h"

#include <algorithm>

#include "framework/core/game_timers.h"
#include "framework/sprite/sprite.h"
#include "framework/sprite/sprite_instance.h"
#include "game/flow/flow_statics.h"
#include "game/flow/game.h"
#include "game/flow/object_action_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/paint_statics.h"
#include "game/flow/save_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject.h"
#include "game/objects/cobject_statics.h"
#include "game/objects/interaction_statics.h"
#include "game/objects/level_setup_statics.h"
#include "game/world/cinematic_statics.h"
#include "game/world/level_data_statics.h"
#include "game/world/level_view_statics.h"
#include "host/core/log.h"
#include "platform/lcdui/graphics.h"
#include "runtime/core/arrays.h"
#include "runtime/core/runtime_access.h"
#include "runtime/lang/string.h"

namespace level_placement {

// One record of the object stream. Objects: type, id, x, y, their values at `values` (count
// 16-bit for the player, 8-bit otherwise); header and flag records: their n bytes or values.
struct Record {
    int32_t type = 0, id = 0, x = 0, y = 0, count = 0, values = 0, end = 0;
    int32_t value(ByteArray* d, int32_t i) const;
};

namespace {

constexpr int32_t kUnknownTypeText = 423, kUnknownTypeSuffixText = 424;
constexpr int32_t kHeaderRecord = 200, kFlagRecord = 201, kFirstTag = 101, kLastTag = 199, kLastObjectType = 100;
constexpr int32_t kMoverRecordA = 51, kMoverRecordB = 52;
constexpr int32_t kRoomChildren = 19;  // rooms (and range sets) a type-83 object makes
constexpr int32_t kFlagMask = 1023, kItemFlags = 0x380;
constexpr int32_t kSettingAllAbilities = 4, kSettingFullStats = 6, kSettingOn = 2;

// Reads the record at `at`; false when it runs past the data (the pass stops there).
bool readRecord(ByteArray* d, int32_t at, Record& r) {
    const int32_t size = length(d);
    r.type = u8(d, at);
    if (r.type == kHeaderRecord || r.type == kFlagRecord) {
        if (at + 2 > size) return false;
        r.count = u8(d, at + 1);
        r.values = at + 2;
        r.end = r.values + (r.type == kHeaderRecord ? r.count : 2 * r.count);
        return r.end <= size;
    }
    const int32_t countBytes = r.type == 0 ? 2 : 1;
    if (at + 7 + countBytes > size) return false;
    r.id = s16(d, at + 1);
    r.x = s16(d, at + 3);
    r.y = s16(d, at + 5);
    r.count = r.type == 0 ? (u8(d, at + 7) | u8(d, at + 8) << 8) : u8(d, at + 7);
    r.values = at + 7 + countBytes;
    r.end = r.values + 2 * r.count;
    return r.end <= size;
}

// "Unknown object type N" (string constants 423, the type, 424).
void traceUnknownType(int32_t type) {
    String* text = mrc::stringConstantOrNull(kUnknownTypeText);
    String* number = String::valueOfInt(type);
    String* suffix = mrc::stringConstantOrNull(kUnknownTypeSuffixText);
    if (!isNull(text) && !isNull(number)) text = text->concat(number);
    if (!isNull(text) && !isNull(suffix)) text = text->concat(suffix);
    QXLib::debugText(Game::stateStatics.graphics, false, text, 0, 0);
}

void traceCutRecord(int32_t type, int32_t at, int32_t size) {
    mrc_log("Game::placeLevelObjects: record %d at %d runs past the %d bytes of the level's records; the rest is "
            "not read",
            type, at, size);
}

// The values a complete record of an object type holds: the highest element its readers take from
// the record, + 1; what the placement or the object's factory appends (the player's gauges, the
// links of a decor, an actor's kind columns, a character's own fields) comes after them. A record
// written short (a damaged or foreign pack) is completed to it, the values it lacks absent, so that
// every reader finds its element and the appended fields land where they belong. Absent is -1
// (no link, script, timer or animation), 0 for a hit area, which then never works. The table
// records (60, 64, 65, 68, 70) read each value within the record.
struct Shape {
    int32_t length = 0, absent = -1;
};
Shape shapeOf(ObjectType type) {
    switch (type) {
        case ObjectType::kPlayer: return {11};    // the box 7-10; the 13 game fields (11, the gauges 13-19, 20) follow
        case ObjectType::kProp: return {14};    // the 6 game fields follow: the links 16, 18, 19, the timer state 17
        case ObjectType::kPropCopy: return {6};     // the decor it names 4, its animation 5
        case ObjectType::kActor: return {13};    // the actor's record 0-12; its kind's columns follow
        case ObjectType::kLinkedPart: case ObjectType::kMeter: case ObjectType::kHook: return {10};  // the key 9
        case ObjectType::kParallaxStrip: return {11};   // the key 10; the width the level start measures follows
        case ObjectType::kPushBlock: return {17};   // the key 12, the template's slot 16
        case ObjectType::kDoor: return {18};   // the game fields 18-23, the scroll 24-25 follow
        case ObjectType::kGaugePickup: return {11};   // the group 2, the on flag 4, the rectangle 5-8, the mode 10
        case ObjectType::kEmitter: return {12};
        case ObjectType::kSpikes: return {17};   // the path 10-16
        case ObjectType::kHitArea: return {20, 0};
        case ObjectType::kTouchTrigger: return {13};
        case ObjectType::kTimerTrigger: return {10};
        case ObjectType::kExit: case ObjectType::kInteractZone: return {15};  // 27: its area record follows
        case ObjectType::kMoverCountTrigger: case ObjectType::kFollowerCountTrigger: return {6};
        case ObjectType::kConditionTrigger: return {7};
        case ObjectType::kSquad: return {17};   // the game fields 17-23 follow
        case ObjectType::kReinforcements: return {24};   // the counts 17-19, the timer 21, 22, 23 and its range 20
        case ObjectType::kEnterLeaveTrigger: return {8};
        case ObjectType::kSquadTrigger: return {5};
        case ObjectType::kPlateGroup: return {12};
        case ObjectType::kArea: return {12};
        case ObjectType::kTileLayer: return {42};   // every value a mover keeps; its action record follows
        case ObjectType::kDelayedTrigger: return {16};
        case ObjectType::kLever: return {19};
        case ObjectType::kPressurePlate: return {14};
        case ObjectType::kCellStamp: case ObjectType::kStampedRegion: return {3};
        case ObjectType::kPickup: return {7};
        case ObjectType::kBoss: return {12};   // the boss's own fields 12-39 follow
        case ObjectType::kPlatformPart: return {26};   // the handle's place 25
        case ObjectType::kRoost: return {5};
        case ObjectType::kScriptedCharacter: return {50};   // the movers 50-68, the steps 69-73 follow
        case ObjectType::kPartController: return {21};   // its command rows from element 21 on
        case ObjectType::kCirclingFlyer: return {30};   // the timed flag 29; the followers' places 30-36 follow
        case ObjectType::kBarrier: return {11};
        default: return {};
    }
}

// The record's values in a new int[] of its type's complete length (or its count, when longer) +
// extra elements.
IntArray* valuesOf(ByteArray* d, const Record& r, int32_t extra) {
    const Shape shape = shapeOf(ObjectType(r.type));
    const int32_t n = std::max(r.count, shape.length);
    IntArray* v = mrc::newIntArray(n + extra);
    for (int32_t i = 0; i < n && !isNull(v); ++i) JArray::setInt(v, i, i < r.count ? r.value(d, i) : shape.absent);
    return v;
}

// Sets element i of a table row that may be missing (a short or absent table changes nothing).
void setIfPresent(IntArray* row, int32_t i, int32_t v) {
    if (i < length(row)) JArray::setInt(row, i, v);
}

int32_t valueAt(IntArray* a, int32_t i) { return i >= 0 && i < length(a) ? JArray::getInt(a, i) : 0; }

IntArray* copyOf(IntArray* a) {
    IntArray* c = mrc::newIntArray(length(a));
    for (int32_t i = 0; i < length(a) && !isNull(c); ++i) JArray::setInt(c, i, JArray::getInt(a, i));
    return c;
}

int32_t sum(IntArray* a) {
    int32_t total = 0;
    for (int32_t i = 0; i < length(a); ++i) total += JArray::getInt(a, i);
    return total;
}

// The type record (layer group) of a type-16 object, or null.
ShortArray* groupRecord(int32_t group) { return mrc::elementOrNull<ShortArray>(Game::levelSetup.s_typeRecords, group); }
int32_t signOfGroup(int32_t group) {
    ShortArray* g = groupRecord(group);
    return length(g) > 12 ? JArray::getShort(g, 12) : -1;
}

// The list a record of the type fills (kListCount for none), and how many entries it takes.
List listOf(ObjectType type) {
    switch (type) {
        case ObjectType::kLinkedPart: case ObjectType::kMeter: case ObjectType::kParallaxStrip:
        case ObjectType::kPushBlock: case ObjectType::kHook: return kLinked;
        case ObjectType::kHitArea: return kType21;
        case ObjectType::kEmitter: return kType18;
        case ObjectType::kDoor: return kType15;
        case ObjectType::kGaugePickup: return kType16;
        case ObjectType::kProp: case ObjectType::kPropCopy: return kType1And3;
        case ObjectType::kActor: return kType5;
        case ObjectType::kBoss: case ObjectType::kPlatformPart: case ObjectType::kRoost:
        case ObjectType::kScriptedCharacter: case ObjectType::kPartController: case ObjectType::kCirclingFlyer:
        case ObjectType::kBarrier: return kTemplates;
        case ObjectType::kTouchTrigger: case ObjectType::kTimerTrigger: case ObjectType::kExit:
        case ObjectType::kMoverCountTrigger: case ObjectType::kConditionTrigger: case ObjectType::kInteractZone:
        case ObjectType::kSquad: case ObjectType::kReinforcements: case ObjectType::kEnterLeaveTrigger:
        case ObjectType::kSquadTrigger: case ObjectType::kPlateGroup: case ObjectType::kArea:
        case ObjectType::kFollowerCountTrigger: return kGeneric;
        case ObjectType::kTileLayer: return kRooms;
        case ObjectType::kSpikes: return kType20;
        case ObjectType::kRangePoint: return kRanges;
        case ObjectType::kDelayedTrigger: return kType61;
        case ObjectType::kLever: case ObjectType::kPressurePlate: return kType62;
        case ObjectType::kMessage: return kMessages;
        case ObjectType::kCameraZone: return kZones;
        case ObjectType::kCellStamp: return kType66;
        case ObjectType::kStampedRegion: return kType67;
        case ObjectType::kPickup: return kType69;
        case ObjectType::kNoLootArea: return kType70;
        default: return kListCount;
    }
}

// Walks the records from the start: a run of tagged records goes to `tagged`, which answers the
// position after it; every other record to `each` with the position after it, which it may move
// on (past a record read with it) and which answers whether to go on. A record or run that ends
// past the data stops the walk.
template <class Tagged, class Each>
void walkRecords(ByteArray* data, Tagged tagged, Each each) {
    const int32_t size = length(data);
    int32_t at = 0;
    while (at < size) {
        const int32_t type = u8(data, at);
        if (type >= kFirstTag && type <= kLastTag) {
            const int32_t next = tagged(at);
            if (next <= at) {
                traceCutRecord(type, at, size);
                return;
            }
            at = next;
            continue;
        }
        Record r;
        if (!readRecord(data, at, r)) {
            traceCutRecord(type, at, size);
            return;
        }
        at = r.end;
        if (!each(r, at)) return;
    }
}

}  // namespace

int32_t Record::value(ByteArray* d, int32_t i) const { return i < count ? s16(d, values + 2 * i) : 0; }

ObjectArray*& listStorage(List l) {
    GameObjectStatics& g = Game::objects;
    static ObjectArray* none = nullptr;
    switch (l) {
        case kLinked: return g.s_attachedObjects;
        case kType21: return g.s_type21Objects;
        case kType18: return g.s_type18Objects;
        case kType15: return g.s_type15Objects;
        case kType16: return g.s_type16Objects;
        case kType1And3: return g.s_type1Objects;
        case kType5: return g.s_type5Objects;
        case kTemplates: return g.s_templates;
        case kGeneric: return g.s_scriptObjects;
        case kRooms: return g.s_layerObjects;
        case kType20: return g.s_type20Objects;
        case kType61: return g.s_type61Objects;
        case kType62: return g.s_type62Objects;
        case kType66: return g.s_type66Objects;
        case kType67: return g.s_type67Objects;
        case kType69: return g.s_type69Objects;
        case kType70: return g.s_type70Objects;
        default: none = nullptr; return none;
    }
}

int32_t Placement::put(List l, Object* o) {
    const int32_t place = filled[l]++;
    ObjectArray* list = listStorage(l);
    if (place < length(list)) JArray::setRef(list, place, o);
    return place;
}

void Placement::countPass() {
    const int32_t size = length(data);
    ByteArray* settings = Game::flowStatics.s_settings;
    GameObjectStatics& g = Game::objects;
    auto tagged = [&](int32_t at) { return Game::countLevelDataRecords(data, at, counters, true); };
    walkRecords(data, tagged, [&](const Record& r, int32_t& at) {
        const int32_t type = r.type;
        if (type == kHeaderRecord) return true;
        if (type == kFlagRecord) {
            if (mode != 0) return true;
            g.s_currentItem = 5;
            g.s_nextItem = -1;
            if (JArray::getByte(settings, kSettingAllAbilities) != kSettingOn &&
                JArray::getByte(settings, kSettingFullStats) != kSettingOn)
                g.s_playerFlags &= ~kItemFlags;
            return true;
        }
        if (type > kLastObjectType) {
            traceUnknownType(type);
            return true;
        }
        highestId = std::max(highestId, r.id);
        const List l = listOf(ObjectType(type));
        if (l != kListCount) ++counts[l];
        switch (ObjectType(type)) {
            case ObjectType::kActor:
                if (r.value(data, 4) >= 0) Game::listIndexSet(r.value(data, 4));
                break;
            case ObjectType::kSquad:
                if (r.value(data, 9) >= 0) Game::listIndexMax(r.value(data, 9));
                break;
            case ObjectType::kGaugePickup:
                if (signOfGroup(r.value(data, 2)) >= 0) ++signs;
                break;
            case ObjectType::kHitArea: case ObjectType::kReinforcements: ++counts[kLinked]; break;  // the companion
            case ObjectType::kBoss: counts[kLinked] += 3; break;        // the three parts
            case ObjectType::kPartController: counts[kTemplates] += 3; break;     // three type-85 objects
            case ObjectType::kCirclingFlyer: counts[kTemplates] += 7; break;     // seven type-88 objects
            case ObjectType::kTileLayer:
                // The mover record that follows a room: a code, a count and twice that many bytes.
                if (at < size && (u8(data, at) == kMoverRecordA || u8(data, at) == kMoverRecordB)) {
                    if (at + 2 > size || at + 2 + 2 * u8(data, at + 1) > size) {
                        traceCutRecord(u8(data, at), at, size);
                        return false;
                    }
                    at += 2 + 2 * u8(data, at + 1);
                }
                break;
            case ObjectType::kScriptedCharacter:
                counts[kRooms] += kRoomChildren;
                counts[kRanges] += kRoomChildren * sum(Game::loadAnimFrameCounts(r.value(data, 0), r.value(data, 1)));
                break;
            default:
                if (l == kListCount && ObjectType(type) != ObjectType::kPlayer &&
                    ObjectType(type) != ObjectType::kZoneArea && ObjectType(type) != ObjectType::kPlayerClip)
                    traceUnknownType(type);
                break;
        }
        return true;
    });
}

void Placement::createObject(const Record& r, int32_t& at) {
    GameObjectStatics& g = Game::objects;
    ByteArray* d = data;
    const ObjectType type = ObjectType(r.type);
    const int32_t complete = shapeOf(type).length;
    if (r.count < complete && !shortTypes.test(std::size_t(r.type))) {
        shortTypes.set(std::size_t(r.type));
        mrc_log("Game::placeLevelObjects: type-%d object %d holds %d of its %d values: the others read as absent "
                "(said for the first short record of each type)",
                r.type, r.id, r.count, complete);
    }
    switch (type) {
        case ObjectType::kPlayer: {
            IntArray* params = valuesOf(d, r, 13);
            Game::initPlayerParams(params);
            Game::markParam11(params);
            g.s_player = CObject::create(r.id, ObjectType::kPlayer, r.x, r.y, params);
            return;
        }
        case ObjectType::kProp: {
            IntArray* params = valuesOf(d, r, 6);
            Game::clearParamLinks(params);
            setIfPresent(params, 17, 0);
            put(kType1And3, CObject::create(r.id, ObjectType::kProp, r.x, r.y, params));
            return;
        }
        case ObjectType::kPropCopy:
            put(kType1And3, CObject::create(r.id, ObjectType::kPropCopy, r.x, r.y, valuesOf(d, r, 0))); return;
        case ObjectType::kActor: {
            IntArray* params = Game::createFromTemplate(valuesOf(d, r, 0), true);
            CObject* o = CObject::create(r.id, ObjectType::kActor, r.x, r.y, params);
            const int32_t place = put(kType5, o);
            if (valueAt(params, 12) == 1 && valueAt(params, 3) != 9) ++collectibles;
            // A group the counting refused (20 or more) has no member list.
            const int32_t group = valueAt(params, 4);
            if (group >= 0 && group < kGroups) Game::appendGroupByte(group, place);
            return;
        }
        case ObjectType::kLinkedPart: case ObjectType::kMeter: case ObjectType::kPushBlock: case ObjectType::kHook:
            put(kLinked, CObject::create(r.id, type, r.x, r.y, valuesOf(d, r, 0))); return;
        case ObjectType::kParallaxStrip:
            put(kLinked, CObject::create(r.id, ObjectType::kParallaxStrip, r.x, r.y, valuesOf(d, r, 1))); return;
        case ObjectType::kDoor: {
            IntArray* params = valuesOf(d, r, r.value(d, 11) == 0 ? 8 : 6);
            for (int32_t i : {18, 22, 23}) setIfPresent(params, i, -1);
            put(kType15, CObject::create(r.id, ObjectType::kDoor, r.x, r.y, params));
            return;
        }
        case ObjectType::kGaugePickup: {
            IntArray* values = valuesOf(d, r, 0);
            put(kType16, Game::createObjectWithParams7(r.id, r.x, r.y, values));
            const int32_t sign = signOfGroup(valueAt(values, 2));
            if (sign >= 0) {
                ShortArray* group = groupRecord(valueAt(values, 2));
                const int32_t place = counts[kType18] + signsPlaced++;
                Game::createSignObject(r.id, ObjectType::kGaugePickup, sign, r.x, r.y, place,
                                       length(group) > 13 ? JArray::getShort(group, 13) : 0);
            }
            return;
        }
        case ObjectType::kEmitter:
            Game::createObjectWithParams(r.id, ObjectType::kEmitter, r.x, r.y, valuesOf(d, r, 0), filled[kType18]++, 0);
            return;
        case ObjectType::kSpikes:
            put(kType20, CObject::create(r.id, ObjectType::kSpikes, r.x, r.y, valuesOf(d, r, 0))); return;
        case ObjectType::kHitArea: {
            IntArray* values = valuesOf(d, r, 0);
            CObject* companion = Game::createObjectSimple(r.x, r.y, values);
            const int32_t place = put(kLinked, companion);
            if (!isNull(companion)) companion->setParam(9, valueAt(values, 17));
            setIfPresent(values, 0, place);
            setIfPresent(values, 1, 0);
            put(kType21, CObject::create(r.id, ObjectType::kHitArea, r.x, r.y, values));
            return;
        }
        case ObjectType::kSquad: {
            IntArray* params = Game::extendObjectRecord(valuesOf(d, r, 0));
            const int32_t place = put(kGeneric, CObject::create(r.id, ObjectType::kSquad, r.x, r.y, params));
            // A group the counting refused has no member list: its objects are not made.
            if (valueAt(params, 9) >= kGroups) {
                mrc_log("Game::placeLevelObjects: type-29 object %d names group %d: no objects made", r.id,
                        valueAt(params, 9));
                return;
            }
            const int32_t before = length(g.s_type5Objects);
            ObjectArray* grown =
                Game::createObjectFromList(place, g.s_type5Objects, r.id, r.x, r.y, params, highestId);
            if (!isNull(grown)) {
                g.s_type5Objects = grown;
                highestId += grown->length - before;
            }
            collectibles += std::max(valueAt(params, 4), 0);
            return;
        }
        case ObjectType::kReinforcements: {
            IntArray* values = valuesOf(d, r, 0);
            const int32_t place = put(kLinked, Game::createObjectWithArray(r.x, r.y, values));
            setIfPresent(values, 4, place);
            setIfPresent(values, 5, 0);
            put(kGeneric, CObject::create(r.id, ObjectType::kReinforcements, r.x, r.y, values));
            return;
        }
        case ObjectType::kTouchTrigger: case ObjectType::kTimerTrigger: case ObjectType::kExit:
        case ObjectType::kMoverCountTrigger: case ObjectType::kConditionTrigger: case ObjectType::kInteractZone:
        case ObjectType::kEnterLeaveTrigger: case ObjectType::kSquadTrigger: case ObjectType::kPlateGroup:
        case ObjectType::kArea: case ObjectType::kFollowerCountTrigger: {
            CObject* o = CObject::create(r.id, type, r.x, r.y, valuesOf(d, r, 0));
            put(kGeneric, o);
            if (isNull(o)) return;
            if (type == ObjectType::kTouchTrigger) Game::startRecordTimer(o->m_params);
            if (type == ObjectType::kInteractZone) at = Game::alignObjectToTile(d, at, o);
            if (type == ObjectType::kPlateGroup) o->growParams2();
            if (type == ObjectType::kArea) o->growParamsWithListIndex();
            return;
        }
        case ObjectType::kTileLayer: {
            CObject* o = CObject::create(r.id, ObjectType::kTileLayer, r.x, r.y, valuesOf(d, r, 0));
            const int32_t place = put(kRooms, o);
            // Its mover record (codes 51 and 52) is read by the room's own reader; one that reads
            // nothing leaves the record skipped by its length, so the stream stays framed.
            if (at < length(d) && (u8(d, at) == kMoverRecordA || u8(d, at) == kMoverRecordB)) {
                const int32_t next = CObject::parseActionData(o, place, d, at);
                at = next > at ? next : at + 2 + 2 * u8(d, at + 1);
            }
            return;
        }
        case ObjectType::kRangePoint: {
            // Its first value names the next point by id (the link pass makes it an index): its
            // own id keys it in the range keys below.
            IntArray* values = valuesOf(d, r, 0);
            const int32_t place = filled[kRanges]++;
            Game::setRangeEntry(place, r.x, r.y, values);
            // The range keys: the id and its entry.
            auto* key = mrc::elementOrNull<IntArray>(
                mrc::elementOrNull<ObjectArray>(Game::cinematics.s_levelKeyTables, 2), place);
            setIfPresent(key, 0, r.id);
            setIfPresent(key, 1, place);
            return;
        }
        case ObjectType::kDelayedTrigger:
            put(kType61, CObject::create(r.id, ObjectType::kDelayedTrigger, r.x, r.y, valuesOf(d, r, 0))); return;
        case ObjectType::kLever: case ObjectType::kPressurePlate:
            put(kType62, Game::createSwitchObject(r.id, type, r.x, r.y, valuesOf(d, r, 0))); return;
        case ObjectType::kMessage:
            Game::setMessageEntry(filled[kMessages]++, r.x, r.y, valuesOf(d, r, 0), r.id); return;
        case ObjectType::kCameraZone: Game::setCameraZoneRect(filled[kZones]++, r.x, r.y, valuesOf(d, r, 0)); return;
        case ObjectType::kCellStamp:
            put(kType66, CObject::create(r.id, ObjectType::kCellStamp, r.x, r.y, valuesOf(d, r, 0))); return;
        case ObjectType::kStampedRegion: {
            IntArray* values = valuesOf(d, r, 0);
            Game::setRegionRect(filled[kType67], r.x, r.y, values);
            put(kType67, CObject::create(r.id, ObjectType::kStampedRegion, r.x, r.y, values));
            return;
        }
        case ObjectType::kPlayerClip: {
            // The region clip the player's painters narrow to: a point and one value for both sides.
            const int32_t side = r.value(d, 0);
            Game::setPlayerClipRect(r.x, r.y, side, side);
            return;
        }
        case ObjectType::kPickup: {
            IntArray* params = valuesOf(d, r, 3);
            setIfPresent(params, 3, filled[kType69]);
            put(kType69, CObject::create(r.id, ObjectType::kPickup, r.x, r.y, params));
            return;
        }
        case ObjectType::kNoLootArea: {
            IntArray* record = mrc::newIntArray(4);
            JArray::setInt(record, 0, r.x);
            JArray::setInt(record, 1, r.y);
            JArray::setInt(record, 2, r.value(d, 0));
            JArray::setInt(record, 3, r.value(d, 1));
            put(kType70, record);
            return;
        }
        case ObjectType::kBoss: case ObjectType::kPlatformPart: case ObjectType::kRoost:
        case ObjectType::kScriptedCharacter: case ObjectType::kPartController: case ObjectType::kCirclingFlyer:
        case ObjectType::kBarrier: {
            const int32_t own = filled[kTemplates];
            CObject* o = Game::createObjectFromDef(r.id, type, r.x, r.y, valuesOf(d, r, 0));
            put(kTemplates, o);
            if (isNull(o)) return;
            if (type == ObjectType::kBoss) {
                // Each part is told its place in the linked list.
                put(kLinked, o->createPartsC(filled[kLinked]));
                put(kLinked, o->createPartsB(filled[kLinked]));
                put(kLinked, o->createPartsA(filled[kLinked]));
            } else if (type == ObjectType::kScriptedCharacter) {
                IntArray* frames = Game::loadAnimFrameCounts(r.value(d, 0), r.value(d, 1));
                o->createChildren(frames, g.s_layerObjects, filled[kRooms], filled[kRanges]);
                filled[kRooms] += kRoomChildren;
                filled[kRanges] += kRoomChildren * sum(frames);
            } else if (type == ObjectType::kPartController || type == ObjectType::kCirclingFlyer) {
                const int32_t children = type == ObjectType::kPartController ? 3 : 7;
                for (int32_t k = 0; k < children; ++k) {
                    const int32_t place = filled[kTemplates];
                    CObject* child = Game::createObjectFromDef(
                        r.id, type == ObjectType::kPartController ? ObjectType::kAnimatedPart : ObjectType::kSlotFlyer,
                        r.x, r.y, copyOf(o->m_params));
                    put(kTemplates, child);
                    if (type == ObjectType::kPartController) o->setSlotValue(k, place);
                    else o->setLimitParam(place, k);
                }
                if (type == ObjectType::kPartController) o->loadCommandRows(own);
            }
            return;
        }
        default: return;  // 28 is read with its type-27 object; others carry nothing here
    }
}

void Placement::createPass() {
    GameObjectStatics& g = Game::objects;
    auto tagged = [&](int32_t at) {
        return Game::readTypedRecords(data, at, counters, true, Game::cinematics.s_levelKeyTables);
    };
    walkRecords(data, tagged, [&](const Record& r, int32_t& at) {
        if (r.type == kHeaderRecord) {
            for (int32_t i = 0; i < r.count && i < kHeaderSize; ++i)
                JArray::setByte(Game::levelView.s_levelHeader, i, JArray::getByte(data, r.values + i));
        } else if (r.type == kFlagRecord) {
            if (mode != 0) return true;
            const int32_t bit = r.value(data, 0), how = r.value(data, 1), set = r.value(data, 2);
            const bool inMask = bit >= 0 && bit < 32 && (kFlagMask & (1 << bit)) != 0;
            if (inMask && (kItemFlags & (1 << bit)) == 0) {
                if (how == 1) g.s_currentItem = bit;
                if (how == 2) g.s_nextItem = bit;
            }
            if (inMask) {
                if (set == 1) g.s_playerFlags |= 1 << bit;
                else if (bit == 7) g.s_playerFlags |= CObject::kPendingA;  // 0x400
                if (bit == 1) g.s_playerFlags |= 0x2000;
            }
        } else if (r.type <= kLastObjectType) {
            createObject(r, at);
        }
        return true;
    });
}

}  // namespace level_placement
