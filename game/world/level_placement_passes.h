// The level placement's two passes over the level's object records (world/level_placement.cpp
// runs them): the lists they fill and the state they share.
#pragma once

#include <bitset>
#include <cstdint>
#include <string>

#include "runtime/core/arrays.h"

class CObject;
enum class ObjectType : int32_t;

namespace level_placement {

constexpr int32_t kHeaderSize = 15;
constexpr int32_t kGroups = 20;

struct Record;

// The lists the records fill, in the order of the level placement's table.
enum List : int32_t {
    kLinked,          // the parts other objects place and address
    kHitAreas,
    kEmitters,        // and after them the gauge pickups' signs
    kDoors,
    kGaugePickups,
    kProps,           // props and prop copies
    kActors,
    kTemplates,       // the characters and their followers
    kGeneric,         // the triggers and areas the scripts find
    kRooms,           // the tile layers
    kSpikeTraps,
    kChargeColumns,   // the delayed triggers
    kSwitches,        // levers and pressure plates
    kCellStamps,
    kStampedRegions,
    kPickups,
    kNoLootAreas,     // their int[4] rectangles
    kRanges,
    kMessages,
    kZones,           // the camera zones
    kListCount
};

// The bytes of the first header record of a level's object records (kHeaderSize), or null.
ByteArray* headerOf(ByteArray* records);

// The storage of each object list (the no-loot areas' int[4] rectangles included).
ObjectArray*& listStorage(List l);

// The placement's state: the record bytes, each list's size and fill position, the highest id
// and the collectible count.
struct Placement {
    ByteArray* data = nullptr;
    std::string entry;  // the pack entry of the records, as the data faults name it
    std::string kindsEntry;  // the scene data's entry, whose kinds the actors name
    int32_t level = 0;
    int32_t mode = 0;  // the level's load mode
    int32_t counts[kListCount] = {};
    int32_t filled[kListCount] = {};
    int32_t highestId = 0;
    int32_t collectibles = 0;
    int32_t signs = 0;        // the gauge pickups' signs, in kEmitters after the emitters
    int32_t signsPlaced = 0;
    IntArray* counters = nullptr;  // the six tag counters
    std::bitset<128> shortTypes;   // the object types whose short records were reported
    bool strangeKindSaid = false;  // an actor of a kind the level lacks was reported

    // Stores o at the next place of list l; the place.
    int32_t put(List l, Object* o);

    // The counting pass: the counts, the groups and the flag record's resets.
    void countPass();
    // The tables as the counting pass sized them: the level header, the lists, the group, message,
    // zone, region, key, range and script tables, and, unless the level keeps its sprites, the
    // sprite slot tables and the mapping selectors.
    void sizeTables();
    // The creating pass: every object made and put in its place, the header and flags applied.
    void createPass();
    // The prop copies made the props they name (their parameters shared).
    void resolvePropCopies();
    // The level's player, whose kind row and subkind the kind tables are indexed by: none, or one
    // of a kind the tables lack, is no level to play. The run stops naming the records, the player
    // left out (every reader copes with an absent player).
    void requirePlayer();

    // The makers of the objects and table entries of each type from its record, as the table of
    // object types names them; `at` is the position after the record, moved on past a record read
    // with it.
    void placePlain(const Record& r, int32_t& at);  // its values in its list
    void placePlayer(const Record& r, int32_t& at);
    void placeProp(const Record& r, int32_t& at);
    void placeActor(const Record& r, int32_t& at);
    void placeParallaxStrip(const Record& r, int32_t& at);
    void placeDoor(const Record& r, int32_t& at);
    void placeGaugePickup(const Record& r, int32_t& at);
    void placeEmitter(const Record& r, int32_t& at);
    void placeHitArea(const Record& r, int32_t& at);
    void placeTouchTrigger(const Record& r, int32_t& at);
    void placeInteractZone(const Record& r, int32_t& at);
    void placeAmbushSquad(const Record& r, int32_t& at);
    void placeCheckpoint(const Record& r, int32_t& at);
    void placePlateGroup(const Record& r, int32_t& at);
    void placeArea(const Record& r, int32_t& at);
    void placeTileLayer(const Record& r, int32_t& at);
    void placeRangePoint(const Record& r, int32_t& at);
    void placeSwitch(const Record& r, int32_t& at);  // a lever or a pressure plate
    void placeMessage(const Record& r, int32_t& at);
    void placeCameraZone(const Record& r, int32_t& at);
    void placeStampedRegion(const Record& r, int32_t& at);
    void placePlayerClip(const Record& r, int32_t& at);
    void placePickup(const Record& r, int32_t& at);
    void placeNoLootArea(const Record& r, int32_t& at);
    void placeCharacter(const Record& r, int32_t& at);
    void placeBoss(const Record& r, int32_t& at);
    void placeScriptedCharacter(const Record& r, int32_t& at);
    void placePartController(const Record& r, int32_t& at);
    void placeCirclingFlyer(const Record& r, int32_t& at);

private:
    void createObject(const Record& r, int32_t& at);
    // An object of the record's type made from its values (and `extra` more) and put in its list.
    CObject* putNew(const Record& r, int32_t extra);
    // A character made from its record and put in the templates.
    CObject* putCharacter(const Record& r);
    // `count` objects of type `follower` made from copies of the leader's values, after it in the
    // templates; `bind` tells the leader each one's place.
    template <class Bind>
    void putFollowers(CObject* leader, const Record& r, ObjectType follower, int32_t count, Bind bind);
};

}  // namespace level_placement
