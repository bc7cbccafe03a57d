// Typed records: the input is a level data array holding runs of typed records. Two runs are read
// from it as level set-up reads them, a counting pass and then, into tables the counts sized, a
// filling pass: both must agree, end inside the data, and the filling pass must place every
// script inside the script bytes. The seeds are runs of event and command records.
#include <algorithm>

#include "game/flow/game.h"
#include "game/flow/layout_statics.h"
#include "runtime/core/application.h"
#include "runtime/core/arrays.h"
#include "runtime/core/object_manager.h"
#include "tests/fuzz/fuzz.h"

namespace {

constexpr int32_t kCounters = 6;
constexpr int32_t kScripts = 0, kTable1 = 1, kTable0 = 2, kBytes = 4, kIdSlots = 5;

using mrc::om;

// Event-id tables 0 and 1 of the counted entries.
ObjectArray* idTables(IntArray* counters) {
    ObjectArray* tables = om()->newObjectArray(mrc::kClass_ObjectArray, 2);
    for (int32_t t = 0; tables != nullptr && t < 2; ++t) {
        ObjectArray* entries = om()->newObjectArray(mrc::kClass_IntArray, counters->elements()[t == 1 ? kTable1 : kTable0]);
        if (entries == nullptr) return nullptr;
        tables->elements()[t] = entries;
        for (int32_t i = 0; i < entries->length; ++i) entries->elements()[i] = om()->newIntArray(1);
    }
    return tables;
}

// Both passes over the data from `start` with one flag; the filling pass's end.
int32_t readRun(ByteArray* data, int32_t start, bool useTable1) {
    LayoutStatics& l = Game::layouts;
    IntArray* counting = om()->newIntArray(kCounters);
    const int32_t end = Game::readTypedRecords(data, start, counting, useTable1, nullptr);
    FUZZ_CHECK(end >= start && end <= data->length, "a run from %d ended at %d of %d", start, end, data->length);
    const int32_t scripts = counting->elements()[kScripts], bytes = counting->elements()[kBytes];
    FUZZ_CHECK(scripts >= 0 && bytes >= 0 && bytes <= 2 * data->length, "%d scripts of %d bytes from %d data bytes",
               scripts, bytes, data->length);
    l.s_scriptBytes = om()->newByteArray(bytes);
    l.s_scriptOffsets = om()->newIntArray(scripts);
    l.s_scriptCommandCounts = om()->newByteArray(scripts);
    l.s_eventScriptOfId = om()->newShortArray(counting->elements()[kIdSlots]);
    l.s_eventSaveFlags = om()->newByteArray(counting->elements()[kIdSlots]);
    ObjectArray* ids = idTables(counting);
    IntArray* filling = om()->newIntArray(kCounters);
    FUZZ_CHECK(Game::readTypedRecords(data, start, filling, useTable1, ids) == end, "the filling pass ended elsewhere");
    for (int32_t i = 0; i < kCounters; ++i)
        FUZZ_CHECK(filling->elements()[i] == counting->elements()[i], "counter %d: %d counted, %d filled", i,
                   counting->elements()[i], filling->elements()[i]);
    for (int32_t k = 0; k < scripts; ++k) {
        const int32_t offset = l.s_scriptOffsets->elements()[k];
        FUZZ_CHECK(offset >= 0 && offset <= bytes && (k == 0 || offset >= l.s_scriptOffsets->elements()[k - 1]),
                   "script %d at %d of %d bytes", k, offset, bytes);
    }
    return end;
}

}  // namespace

VELTRANO_FUZZ_TARGET(typed_records) {
    fuzz::startGame();
    ByteArray* level = fuzz::byteArray(data, size);
    // A run from the start, then, past the byte that ended it, the next one into table 0.
    const int32_t end = readRun(level, 0, true);
    if (end < level->length) readRun(level, end + 1, false);
    fuzz::settle();
}

std::vector<fuzz::Bytes> seeds_typed_records() {
    return {
        {101, 5, 0, 2, 1, 7, 115, 1, 0xA, 0xB, 120, 0, 101, 0xFE, 0xFF, 1, 0, 130, 2, 1, 2, 3, 4, 50, 101, 9, 0, 0},
        {120, 0, 102, 3, 101, 1, 0, 2, 1, 0, 199, 3, 1, 2, 3, 4, 5, 6},
        {101, 0, 0x80, 0, 110, 0, 109, 0, 101, 1, 1, 1, 1},
    };
}
