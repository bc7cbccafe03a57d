// Level record tables: the input's first byte is where the tagged run starts, the rest the data.
// The count of a tagged run must end inside the data (or where it started, past it), its counters
// must agree (every flag record counted once by where it was found) and nothing may be read
// outside the data. Then range records built from the data's values are aligned: every head
// link ends inside the table and every position lies on the map's cell grid.
#include <algorithm>

#include "game/flow/game.h"
#include "game/flow/game_table_statics.h"
#include "runtime/core/application.h"
#include "runtime/core/arrays.h"
#include "runtime/core/object_manager.h"
#include "tests/fuzz/fuzz.h"

namespace {

using mrc::app;
using mrc::om;
constexpr int32_t kMaxRanges = 24;

}  // namespace

VELTRANO_FUZZ_TARGET(level_records) {
    fuzz::startGame();
    fuzz::Reader in(data, size);
    const int32_t start = in.u8();
    const fuzz::Bytes rest = in.rest();
    ByteArray* bytes = fuzz::byteArray(rest);
    IntArray* counters = om()->newIntArray(6);
    const bool objectStream = start % 2 == 1;
    const int32_t end = Game::countLevelDataRecords(bytes, start, counters, objectStream);
    FUZZ_CHECK(app()->getPendingException() == nullptr, "counting left an exception pending");
    const int32_t length = int32_t(rest.size());
    FUZZ_CHECK(end >= std::min(start, length) && end <= std::max(start, length), "the run from %d ends at %d of %d", start,
               end, length);
    const int32_t* c = counters->elements();
    FUZZ_CHECK(c[0] == c[1] + c[2] && c[5] <= c[0] && c[4] >= 0 && c[3] == 0, "counters %d %d %d %d %d %d", c[0], c[1],
               c[2], c[3], c[4], c[5]);
    FUZZ_CHECK((objectStream ? c[2] : c[1]) == 0, "flag records counted for the other stream");

    // Range records from the data's values, seven shorts each.
    fuzz::Reader values(rest.data(), rest.size());
    const int32_t n = std::min<int32_t>(int32_t(rest.size() / 14), kMaxRanges);
    Game::allocRangeTable(n);
    for (int32_t r = 0; r < n; ++r) {
        IntArray* v = om()->newIntArray(5);
        const int32_t x = values.s16(), y = values.s16();
        for (int32_t k = 0; k < 5; ++k) v->elements()[k] = values.s16();
        Game::setRangeEntry(r, x, y, v);
        // The key becomes an index before alignment; keep what the data gives, bounded or not.
    }
    Game::alignRangeRecords();
    FUZZ_CHECK(app()->getPendingException() == nullptr, "aligning left an exception pending");
    for (int32_t r = 0; r < n; ++r) {
        auto* row = static_cast<ShortArray*>(JArray::getRef(Game::tables.s_rangeEntries, r));
        FUZZ_CHECK(row->elements()[0] % 32 == 0 && row->elements()[1] % 32 == 0, "range %d at (%d, %d) is off the grid", r,
                   row->elements()[0], row->elements()[1]);
    }
    fuzz::settle();
    Game::tables.s_rangeEntries = nullptr;
}

std::vector<fuzz::Bytes> seeds_level_records() {
    // Start 1: a flag record (id 300, 2 bytes, the first 1), a table record of 2 values, a stop.
    return {{1, 0, 101, 0x2C, 0x01, 2, 1, 9, 150, 2, 1, 0, 2, 0, 7},
            {0, 150, 1, 5, 0, 104, 3, 1, 0, 2, 0, 3, 0},
            {200, 101}};
}
