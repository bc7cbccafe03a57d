// The level placement's two passes over the level's object records (world/level_placement.cpp
// runs them): the lists they fill and the state they share.
#pragma once

#include <bitset>
#include <cstdint>

#include "runtime/core/arrays.h"

namespace level_placement {

constexpr int32_t kHeaderSize = 15;
constexpr int32_t kGroups = 20;

struct Record;

// The lists the records fill, in the order of the level placement's table.
enum List : int32_t {
    kLinked, kType21, kType18, kType15, kType16, kType1And3, kType5, kTemplates, kGeneric, kRooms, kType20,
    kType61, kType62, kType66, kType67, kType69, kType70, kRanges, kMessages, kZones, kListCount
};

// The storage of each object list (the records' values of type 70, int[4] each, included).
ObjectArray*& listStorage(List l);

// The placement's state: the record bytes, each list's size and fill position, the highest id
// and the collectible count.
struct Placement {
    ByteArray* data = nullptr;
    int32_t level = 0;
    int32_t mode = 0;  // the level's load mode
    int32_t counts[kListCount] = {};
    int32_t filled[kListCount] = {};
    int32_t highestId = 0;
    int32_t collectibles = 0;
    int32_t signs = 0;        // type-16 signs: in the type-18 list after the type-18 records
    int32_t signsPlaced = 0;
    IntArray* counters = nullptr;  // the six tag counters
    std::bitset<128> shortTypes;   // the object types whose short records were reported

    // Stores o at the next place of list l; the place.
    int32_t put(List l, Object* o);

    // The counting pass: the counts, the groups and the flag record's resets.
    void countPass();
    // The creating pass: every object made and put in its place, the header and flags applied.
    void createPass();

private:
    void createObject(const Record& r, int32_t& at);
};

}  // namespace level_placement
