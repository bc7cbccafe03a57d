// The two passes over a level's object records: the counting pass sizes every list and table, the
// creating pass makes each object and puts it in its place. Creation allocates while the record
// bytes and the lists are walked, and a squad's record replaces the actors' list mid-pass:
// everything is read by index, the lists afresh after each creation, and the record bytes are
// never held by pointer. A record that runs past the entry ends the pass in both; the counting
// pass says so.
#include "game/support/byte_reads.h"
#include "game/world/level_placement_passes.h"

#include <algorithm>

#include "framework/core/game_timers.h"
#include "framework/sprite/sprite.h"
#include "framework/sprite/sprite_instance.h"
#include "game/flow/flow_statics.h"
#include "game/flow/game.h"
#include "game/flow/game_table_statics.h"
#include "game/flow/object_action_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/paint_statics.h"
#include "game/flow/save_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject.h"
#include "game/objects/cobject_statics.h"
#include "game/objects/interaction_statics.h"
#include "game/objects/level_setup_statics.h"
#include "game/objects/object_types.h"
#include "game/world/cinematic_statics.h"
#include "game/world/level_data_statics.h"
#include "game/world/level_view_statics.h"
#include "host/core/log.h"
#include "platform/lcdui/graphics.h"
#include "runtime/core/arrays.h"
#include "runtime/core/data_faults.h"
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
constexpr int32_t kFlagMask = 1023, kItemFlags = 0x380;
constexpr int32_t kSettingAllAbilities = 4, kSettingFullStats = 6, kSettingOn = 2;

// Reads the record at `at`; false when it runs past the data (the pass stops there).
bool readRecord(ByteArray* d, int32_t at, Record& r) {
    const int32_t size = lengthOf(d);
    r.type = u8(d, at);
    if (r.type == kHeaderRecord || r.type == kFlagRecord) {
        if (at + 2 > size) return false;
        r.count = u8(d, at + 1);
        r.values = at + 2;
        r.end = r.values + (r.type == kHeaderRecord ? r.count : 2 * r.count);
        return r.end <= size;
    }
    // The player's count is 16-bit, every other object's 8-bit.
    const bool player = ObjectType(r.type) == ObjectType::kPlayer;
    const int32_t countBytes = player ? 2 : 1;
    if (at + 7 + countBytes > size) return false;
    r.id = s16(d, at + 1);
    r.x = s16(d, at + 3);
    r.y = s16(d, at + 5);
    r.count = player ? (u8(d, at + 7) | u8(d, at + 8) << 8) : u8(d, at + 7);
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

constexpr const char* kReader = "Game::placeLevelObjects";

void traceCutRecord(int32_t type, int32_t at, int32_t size) {
    mrc::reportDataFault(kReader, mrc::currentDataEntry(),
                         "record %d at %d runs past the %d bytes of the level's records; the rest is not read", type,
                         at, size);
}

// The record's values in a new int[] of its type's complete length (or its count, when longer) +
// extra elements.
IntArray* valuesOf(ByteArray* d, const Record& r, int32_t extra) {
    const RecordShape shape = objectType(ObjectType(r.type)).record;
    const int32_t n = std::max(r.count, shape.length);
    IntArray* v = mrc::newIntArray(n + extra);
    for (int32_t i = 0; i < n && !isNull(v); ++i) JArray::setInt(v, i, i < r.count ? r.value(d, i) : shape.absent);
    return v;
}

// Sets element i of a table row that may be missing (a short or absent table changes nothing).
void setIfPresent(IntArray* row, int32_t i, int32_t v) {
    if (i < lengthOf(row)) JArray::setInt(row, i, v);
}

int32_t valueAt(IntArray* a, int32_t i) { return i >= 0 && i < lengthOf(a) ? JArray::getInt(a, i) : 0; }

// The kinds of the level's scene data, whose tables an actor's kind and the player's kind row
// index (0 without them: the readers then find no kind at all).
int32_t levelKindCount() { return lengthOf(Game::tables.s_summaryIndex); }

IntArray* copyOf(IntArray* a) {
    IntArray* c = mrc::newIntArray(lengthOf(a));
    for (int32_t i = 0; i < lengthOf(a) && !isNull(c); ++i) JArray::setInt(c, i, JArray::getInt(a, i));
    return c;
}

int32_t sum(IntArray* a) {
    int32_t total = 0;
    for (int32_t i = 0; i < lengthOf(a); ++i) total += JArray::getInt(a, i);
    return total;
}

// The type record (layer group) of a type-16 object, or null.
ShortArray* groupRecord(int32_t group) { return mrc::elementOrNull<ShortArray>(Game::levelSetup.s_typeRecords, group); }
int32_t signOfGroup(int32_t group) {
    ShortArray* g = groupRecord(group);
    return lengthOf(g) > 12 ? JArray::getShort(g, 12) : -1;
}

// The animation frame counts of the sprite a serpent's record names (its scales' path points are
// laid out by them): a pack the game has no name for or an entry below 0 is said, naming the
// records' entry, and counts nothing (its scales get no points and stay where they are). Both
// passes ask: the line is said once.
IntArray* serpentFrameCounts(ByteArray* d, const Record& r) {
    const int32_t pack = r.value(d, CObject::PARAM_SPRITE_GROUP), entry = r.value(d, CObject::PARAM_SPRITE_ENTRY);
    if (isNull(mrc::elementOrNull<String>(Game::flowStatics.s_packNames, pack)) || entry < 0) {
        mrc::reportDataFault(kReader, mrc::currentDataEntry(),
                             "type-%d object %d names sprite %d of pack %d, which the game has not: its scales do "
                             "not move",
                             r.type, r.id, entry, pack);
        return mrc::newIntArray(0);
    }
    return Game::loadAnimFrameCounts(pack, entry);
}

// Walks the records from the start: a run of tagged records goes to `tagged`, which answers the
// position after it; every other record to `each` with the position after it, which it may move
// on (past a record read with it) and which answers whether to go on. A record or run that ends
// past the data stops the walk, said when `say`.
template <class Tagged, class Each>
void walkRecords(ByteArray* data, bool say, Tagged tagged, Each each) {
    const int32_t size = lengthOf(data);
    int32_t at = 0;
    while (at < size) {
        const int32_t type = u8(data, at);
        if (type >= kFirstTag && type <= kLastTag) {
            const int32_t next = tagged(at);
            if (next <= at) {
                if (say) traceCutRecord(type, at, size);
                return;
            }
            at = next;
            continue;
        }
        Record r;
        if (!readRecord(data, at, r)) {
            if (say) traceCutRecord(type, at, size);
            return;
        }
        at = r.end;
        if (!each(r, at)) return;
    }
}

}  // namespace

ByteArray* headerOf(ByteArray* records) {
    ByteArray* header = nullptr;
    IntArray* counters = mrc::newIntArray(6);
    auto tagged = [&](int32_t at) { return Game::countLevelDataRecords(records, at, counters, true); };
    walkRecords(records, false, tagged, [&](const Record& r, int32_t&) {
        if (r.type != kHeaderRecord) return true;
        header = mrc::newByteArray(kHeaderSize);
        for (int32_t i = 0; i < r.count && i < kHeaderSize && !isNull(header); ++i)
            JArray::setByte(header, i, JArray::getByte(records, r.values + i));
        return false;
    });
    return header;
}

int32_t Record::value(ByteArray* d, int32_t i) const { return i < count ? s16(d, values + 2 * i) : 0; }

ObjectArray*& listStorage(List l) {
    GameObjectStatics& g = Game::objects;
    static ObjectArray* none = nullptr;
    switch (l) {
        case kLinked: return g.s_attachedObjects;
        case kHitAreas: return g.s_type21Objects;
        case kEmitters: return g.s_type18Objects;
        case kDoors: return g.s_type15Objects;
        case kGaugePickups: return g.s_type16Objects;
        case kProps: return g.s_type1Objects;
        case kActors: return g.s_type5Objects;
        case kTemplates: return g.s_templates;
        case kGeneric: return g.s_scriptObjects;
        case kRooms: return g.s_layerObjects;
        case kSpikeTraps: return g.s_type20Objects;
        case kChargeColumns: return g.s_type61Objects;
        case kSwitches: return g.s_type62Objects;
        case kCellStamps: return g.s_type66Objects;
        case kStampedRegions: return g.s_type67Objects;
        case kPickups: return g.s_type69Objects;
        case kNoLootAreas: return g.s_type70Objects;
        default: none = nullptr; return none;
    }
}

int32_t Placement::put(List l, Object* o) {
    const int32_t place = filled[l]++;
    ObjectArray* list = listStorage(l);
    if (place < lengthOf(list)) JArray::setRef(list, place, o);
    return place;
}

void Placement::countPass() {
    const int32_t size = lengthOf(data);
    ByteArray* settings = Game::flowStatics.s_settings;
    GameObjectStatics& g = Game::objects;
    auto tagged = [&](int32_t at) { return Game::countLevelDataRecords(data, at, counters, true); };
    const mrc::DataEntryScope scope(entry);
    walkRecords(data, true, tagged, [&](const Record& r, int32_t& at) {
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
        const ObjectTypeRow& row = objectType(ObjectType(type));
        const bool known = (row.traits & kLevelRecord) != 0;
        if (known && row.list != kListCount) ++counts[row.list];
        switch (row.type) {
            case ObjectType::kActor:
                if (r.value(data, 4) >= 0) Game::listIndexSet(r.value(data, 4));
                break;
            case ObjectType::kAmbushSquad:
                if (const int32_t group = r.value(data, AmbushSquadField::kGroup); group >= 0)
                    Game::listIndexMax(group);
                break;
            case ObjectType::kGaugePickup:
                if (signOfGroup(r.value(data, 2)) >= 0) ++signs;
                break;
            case ObjectType::kHitArea: case ObjectType::kCheckpoint: ++counts[kLinked]; break;  // the companion
            case ObjectType::kBoss: counts[kLinked] += 3; break;  // the three parts
            case ObjectType::kPartController: counts[kTemplates] += PartControllerField::kPistonCount; break;
            case ObjectType::kCirclingFlyer: counts[kTemplates] += CirclingFlyerField::kFollowerCount; break;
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
                counts[kRooms] += Game::kChildCount;
                counts[kRanges] +=
                    Game::kChildCount * sum(serpentFrameCounts(data, r));
                break;
            default:
                if (!known) traceUnknownType(type);
                break;
        }
        return true;
    });
}

void Placement::createObject(const Record& r, int32_t& at) {
    const ObjectTypeRow& row = objectType(ObjectType(r.type));
    const int32_t complete = row.record.length;
    if (r.count < complete && !shortTypes.test(std::size_t(r.type))) {
        shortTypes.set(std::size_t(r.type));
        mrc::reportDataFault(kReader, mrc::currentDataEntry(),
                             "type-%d object %d holds %d of its %d values: the others read as absent (said for the "
                             "first short record of each type)",
                             r.type, r.id, r.count, complete);
    }
    // The zone area is read with its interaction zone; an unknown type carries nothing here.
    if (row.place != nullptr) (this->*row.place)(r, at);
}

CObject* Placement::putNew(const Record& r, int32_t extra) {
    const ObjectType type = ObjectType(r.type);
    CObject* o = CObject::create(r.id, type, r.x, r.y, valuesOf(data, r, extra));
    put(objectType(type).list, o);
    return o;
}

void Placement::placePlain(const Record& r, int32_t&) { putNew(r, 0); }

void Placement::placePlayer(const Record& r, int32_t&) {
    IntArray* params = valuesOf(data, r, 13);
    Game::initPlayerParams(params);
    Game::markParam11(params);
    Game::objects.s_player = CObject::create(r.id, ObjectType::kPlayer, r.x, r.y, params);
}

void Placement::placeProp(const Record& r, int32_t&) {
    IntArray* params = valuesOf(data, r, 6);
    Game::clearParamLinks(params);
    setIfPresent(params, PropField::kTimerState, 0);
    put(kProps, CObject::create(r.id, ObjectType::kProp, r.x, r.y, params));
}

void Placement::placeActor(const Record& r, int32_t&) {
    IntArray* values = valuesOf(data, r, 0);
    // Its kind indexes every kind table of the level's scene data: one they lack is made of the
    // first kind (said for the first such actor), as long as there is one.
    const int32_t kind = valueAt(values, CObject::PARAM_KIND), kinds = levelKindCount();
    if (kind >= kinds && kinds > 0) {
        if (!strangeKindSaid)
            mrc::reportDataFault(kReader, mrc::currentDataEntry(),
                                 "type-5 object %d is of kind %d of the %d of %s: it is made of kind 0 (said for the "
                                 "first such object)",
                                 r.id, kind, kinds, kindsEntry.c_str());
        strangeKindSaid = true;
        setIfPresent(values, CObject::PARAM_KIND, 0);
    }
    IntArray* params = Game::createFromTemplate(values, true);
    CObject* o = CObject::create(r.id, ObjectType::kActor, r.x, r.y, params);
    const int32_t place = put(kActors, o);
    if (valueAt(params, ActorField::kCollectible) == 1 && valueAt(params, CObject::PARAM_KIND) != 9) ++collectibles;
    // A group the counting refused (20 or more) has no member list.
    const int32_t group = valueAt(params, ActorField::kGroupList);
    if (group >= 0 && group < kGroups) Game::appendGroupByte(group, place);
}

void Placement::placeParallaxStrip(const Record& r, int32_t&) { putNew(r, 1); }

void Placement::placeDoor(const Record& r, int32_t&) {
    IntArray* params = valuesOf(data, r, r.value(data, DoorField::kSwitchable) == 0 ? 8 : 6);
    for (int32_t i : {DoorField::kTimer, DoorField::kAttachedEntry, DoorField::kAttachedList})
        setIfPresent(params, i, -1);
    put(kDoors, CObject::create(r.id, ObjectType::kDoor, r.x, r.y, params));
}

void Placement::placeGaugePickup(const Record& r, int32_t&) {
    IntArray* values = valuesOf(data, r, 0);
    put(kGaugePickups, Game::createObjectWithParams7(r.id, r.x, r.y, values));
    const int32_t sign = signOfGroup(valueAt(values, GaugePickupField::kRecord));
    if (sign >= 0) {
        ShortArray* group = groupRecord(valueAt(values, GaugePickupField::kRecord));
        const int32_t place = counts[kEmitters] + signsPlaced++;
        Game::createSignObject(r.id, ObjectType::kGaugePickup, sign, r.x, r.y, place,
                               lengthOf(group) > 13 ? JArray::getShort(group, 13) : 0);
    }
}

void Placement::placeEmitter(const Record& r, int32_t&) {
    Game::createObjectWithParams(r.id, ObjectType::kEmitter, r.x, r.y, valuesOf(data, r, 0), filled[kEmitters]++, 0);
}

void Placement::placeHitArea(const Record& r, int32_t&) {
    IntArray* values = valuesOf(data, r, 0);
    CObject* companion = Game::createObjectSimple(r.x, r.y, values);
    const int32_t place = put(kLinked, companion);
    if (!isNull(companion)) companion->setParam(PartField::kPalette, valueAt(values, HitAreaField::kPalette));
    setIfPresent(values, HitAreaField::kCompanion, place);
    setIfPresent(values, HitAreaField::kHitKinds, 0);
    put(kHitAreas, CObject::create(r.id, ObjectType::kHitArea, r.x, r.y, values));
}

void Placement::placeTouchTrigger(const Record& r, int32_t&) {
    if (CObject* o = putNew(r, 0); !isNull(o)) Game::startRecordTimer(o->m_params);
}

void Placement::placeInteractZone(const Record& r, int32_t& at) {
    if (CObject* o = putNew(r, 0); !isNull(o)) at = Game::alignObjectToTile(data, at, o);
}

void Placement::placeAmbushSquad(const Record& r, int32_t&) {
    GameObjectStatics& g = Game::objects;
    IntArray* params = Game::extendObjectRecord(valuesOf(data, r, 0));
    const int32_t place = put(kGeneric, CObject::create(r.id, ObjectType::kAmbushSquad, r.x, r.y, params));
    // A group the counting refused has no member list: its objects are not made.
    if (valueAt(params, AmbushSquadField::kGroup) >= kGroups) {
        mrc::reportDataFault(kReader, mrc::currentDataEntry(), "type-29 object %d names group %d: no objects made",
                             r.id, valueAt(params, AmbushSquadField::kGroup));
        return;
    }
    const int32_t before = lengthOf(g.s_type5Objects);
    ObjectArray* grown = Game::createObjectFromList(place, g.s_type5Objects, r.id, r.x, r.y, params, highestId);
    if (!isNull(grown)) {
        g.s_type5Objects = grown;
        highestId += grown->length - before;
    }
    collectibles += std::max(valueAt(params, AmbushSquadField::kNeeded), 0);
}

void Placement::placeCheckpoint(const Record& r, int32_t&) {
    IntArray* values = valuesOf(data, r, 0);
    const int32_t place = put(kLinked, Game::createObjectWithArray(r.x, r.y, values));
    setIfPresent(values, CheckpointField::kCompanion, place);
    setIfPresent(values, CheckpointField::kReached, 0);
    put(kGeneric, CObject::create(r.id, ObjectType::kCheckpoint, r.x, r.y, values));
}

void Placement::placePlateGroup(const Record& r, int32_t&) {
    if (CObject* o = putNew(r, 0); !isNull(o)) o->growParams2();
}

void Placement::placeArea(const Record& r, int32_t&) {
    if (CObject* o = putNew(r, 0); !isNull(o)) o->growParamsWithListIndex();
}

void Placement::placeTileLayer(const Record& r, int32_t& at) {
    CObject* o = CObject::create(r.id, ObjectType::kTileLayer, r.x, r.y, valuesOf(data, r, 0));
    const int32_t place = put(kRooms, o);
    // Its mover record (codes 51 and 52) is read by the room's own reader; one that reads
    // nothing leaves the record skipped by its length, so the stream stays framed.
    if (at < lengthOf(data) && (u8(data, at) == kMoverRecordA || u8(data, at) == kMoverRecordB)) {
        const int32_t next = CObject::parseActionData(o, place, data, at);
        at = next > at ? next : at + 2 + 2 * u8(data, at + 1);
    }
}

void Placement::placeRangePoint(const Record& r, int32_t&) {
    // Its first value names the next point by id (the link pass makes it an index): its
    // own id keys it in the range keys below.
    IntArray* values = valuesOf(data, r, 0);
    const int32_t place = filled[kRanges]++;
    Game::setRangeEntry(place, r.x, r.y, values);
    // The range keys: the id and its entry.
    auto* key =
        mrc::elementOrNull<IntArray>(mrc::elementOrNull<ObjectArray>(Game::cinematics.s_levelKeyTables, 2), place);
    setIfPresent(key, 0, r.id);
    setIfPresent(key, 1, place);
}

void Placement::placeSwitch(const Record& r, int32_t&) {
    put(kSwitches, Game::createSwitchObject(r.id, ObjectType(r.type), r.x, r.y, valuesOf(data, r, 0)));
}

void Placement::placeMessage(const Record& r, int32_t&) {
    Game::setMessageEntry(filled[kMessages]++, r.x, r.y, valuesOf(data, r, 0), r.id);
}

void Placement::placeCameraZone(const Record& r, int32_t&) {
    Game::setCameraZoneRect(filled[kZones]++, r.x, r.y, valuesOf(data, r, 0));
}

void Placement::placeStampedRegion(const Record& r, int32_t&) {
    IntArray* values = valuesOf(data, r, 0);
    Game::setRegionRect(filled[kStampedRegions], r.x, r.y, values);
    put(kStampedRegions, CObject::create(r.id, ObjectType::kStampedRegion, r.x, r.y, values));
}

void Placement::placePlayerClip(const Record& r, int32_t&) {
    // The region clip the player's painters narrow to: a point and one value for both sides.
    const int32_t side = r.value(data, 0);
    Game::setPlayerClipRect(r.x, r.y, side, side);
}

void Placement::placePickup(const Record& r, int32_t&) {
    IntArray* params = valuesOf(data, r, 3);
    setIfPresent(params, PickupField::kFlagBit, filled[kPickups]);
    put(kPickups, CObject::create(r.id, ObjectType::kPickup, r.x, r.y, params));
}

void Placement::placeNoLootArea(const Record& r, int32_t&) {
    using F = NoLootAreaField;
    IntArray* record = mrc::newIntArray(4);
    JArray::setInt(record, F::kX, r.x);
    JArray::setInt(record, F::kY, r.y);
    // Its record's two values: the width and the height.
    JArray::setInt(record, F::kWidth, r.value(data, 0));
    JArray::setInt(record, F::kHeight, r.value(data, 1));
    put(kNoLootAreas, record);
}

CObject* Placement::putCharacter(const Record& r) {
    CObject* o = Game::createObjectFromDef(r.id, ObjectType(r.type), r.x, r.y, valuesOf(data, r, 0));
    put(kTemplates, o);
    return isNull(o) ? nullptr : o;
}

template <class Bind>
void Placement::putFollowers(CObject* leader, const Record& r, ObjectType follower, int32_t count, Bind bind) {
    for (int32_t k = 0; k < count; ++k) {
        const int32_t place = filled[kTemplates];
        put(kTemplates, Game::createObjectFromDef(r.id, follower, r.x, r.y, copyOf(leader->m_params)));
        bind(k, place);
    }
}

void Placement::placeCharacter(const Record& r, int32_t&) { putCharacter(r); }

void Placement::placeBoss(const Record& r, int32_t&) {
    CObject* o = putCharacter(r);
    if (o == nullptr) return;
    // Each part is told its place in the linked list.
    put(kLinked, o->createPartsC(filled[kLinked]));
    put(kLinked, o->createPartsB(filled[kLinked]));
    put(kLinked, o->createPartsA(filled[kLinked]));
}

void Placement::placeScriptedCharacter(const Record& r, int32_t&) {
    CObject* o = putCharacter(r);
    if (o == nullptr) return;
    IntArray* frames = serpentFrameCounts(data, r);
    o->createChildren(frames, Game::objects.s_layerObjects, filled[kRooms], filled[kRanges]);
    filled[kRooms] += Game::kChildCount;
    filled[kRanges] += Game::kChildCount * sum(frames);
}

void Placement::placePartController(const Record& r, int32_t&) {
    const int32_t own = filled[kTemplates];
    CObject* o = putCharacter(r);
    if (o == nullptr) return;
    putFollowers(o, r, ObjectType::kAnimatedPart, PartControllerField::kPistonCount,
                 [o](int32_t k, int32_t place) { o->setSlotValue(k, place); });
    o->loadCommandRows(own);
}

void Placement::placeCirclingFlyer(const Record& r, int32_t&) {
    CObject* o = putCharacter(r);
    if (o == nullptr) return;
    putFollowers(o, r, ObjectType::kSlotFlyer, CirclingFlyerField::kFollowerCount,
                 [o](int32_t k, int32_t place) { o->setLimitParam(place, k); });
}

void Placement::requirePlayer() {
    CObject*& player = Game::objects.s_player;
    if (isNull(player)) {
        mrc::stopOnDataFault(kReader, entry, "level %d %s", level,
                             isNull(data) ? "has no object records" : "has no player record");
        return;
    }
    const int32_t kind = player->param(PlayerField::kKindRow), subkind = player->param(CObject::PARAM_SUBKIND);
    const int32_t kinds = levelKindCount(), rows = CObject::kindRowCount();
    if ((kind < kinds || kinds == 0) && subkind >= 0 && subkind < rows) return;
    mrc::stopOnDataFault(kReader, entry,
                         "the player, object %d, is of kind %d of the %d of %s and subkind %d of %d: level %d cannot "
                         "be played",
                         player->m_id, kind, kinds, kindsEntry.c_str(), subkind, rows, level);
    player = nullptr;
}

void Placement::createPass() {
    GameObjectStatics& g = Game::objects;
    auto tagged = [&](int32_t at) {
        return Game::readTypedRecords(data, at, counters, true, Game::cinematics.s_levelKeyTables);
    };
    const mrc::DataEntryScope scope(entry);
    walkRecords(data, false, tagged, [&](const Record& r, int32_t& at) {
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
