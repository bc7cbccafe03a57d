// Typed records: a counting pass and a filling pass over the same run give the script tables,
// the id slots and the event-id tables; runs end where they must; cut runs read nothing outside
// the data and append no partial record.
#include <gtest/gtest.h>

#include <vector>

#include "game/flow/game.h"
#include "game/flow/layout_statics.h"
#include "tests/game/world_fixture.h"

namespace {

using namespace mrc;
using Bytes = std::vector<uint8_t>;

// Scripts: event 5 (registered, save flags 7) with commands 115 (one operand) and 120 (none);
// event -2 (not registered) with command 130 (two operands); then a byte that is no record.
const Bytes kRun = {101, 5,   0,   2,  1,   7,           // event 5, registered
                    115, 1,   0xA, 0xB,                  // one operand
                    120, 0,                              // none
                    101, 0xFE, 0xFF, 1, 0,               // event -2, not registered
                    130, 2,   1,   2,  3, 4,             // two operands
                    50,  101};
constexpr int32_t kRunEnd = 23;

class TypedRecordsTest : public test::WorldTest {
protected:
    IntArray* counters() { return om()->newIntArray(6); }
    static std::vector<int32_t> values(IntArray* a) {
        if (isNull(a)) return {};
        return {a->elements(), a->elements() + a->length};
    }
    static Bytes bytesOf(ByteArray* a) {
        if (isNull(a)) return {};
        auto* p = reinterpret_cast<const uint8_t*>(a->elements());
        return {p, p + a->length};
    }
    // Event-id tables 0 and 1 of n entries, each an int[1] of -100.
    static ObjectArray* idTables(int32_t n) {
        ObjectArray* tables = om()->newObjectArray(kClass_ObjectArray, 2);
        for (int32_t t = 0; t < 2; ++t) {
            ObjectArray* entries = om()->newObjectArray(kClass_IntArray, n);
            tables->elements()[t] = entries;
            for (int32_t i = 0; i < n; ++i) {
                IntArray* entry = om()->newIntArray(1);
                entry->elements()[0] = -100;
                entries->elements()[i] = entry;
            }
        }
        return tables;
    }
    static int32_t idAt(ObjectArray* tables, int32_t t, int32_t i) {
        auto* entries = static_cast<ObjectArray*>(tables->elements()[t]);
        return static_cast<IntArray*>(entries->elements()[i])->elements()[0];
    }
    // The tables the level set-up allocates from the counting pass's counters.
    void allocate(IntArray* c) {
        LayoutStatics& l = Game::layouts;
        l.s_scriptBytes = om()->newByteArray(c->elements()[4]);
        l.s_scriptOffsets = om()->newIntArray(c->elements()[0]);
        l.s_scriptCommandCounts = om()->newByteArray(c->elements()[0]);
        l.s_eventScriptOfId = om()->newShortArray(c->elements()[5]);
        l.s_eventSaveFlags = om()->newByteArray(c->elements()[5]);
        for (int32_t i = 0; i < c->elements()[5]; ++i) l.s_eventScriptOfId->elements()[i] = -1;
        for (int32_t i = 0; i < 6; ++i) c->elements()[i] = 0;
    }
};

TEST_F(TypedRecordsTest, ACountingPassSizesTheTablesThatTheFillingPassFills) {
    LayoutStatics& l = Game::layouts;
    IntArray* c = counters();
    EXPECT_EQ(Game::readTypedRecords(bytes(kRun), 0, c, true, nullptr), kRunEnd);
    EXPECT_EQ(values(c), (std::vector<int32_t>{2, 2, 0, 0, 12, 1})) << "scripts, ids, bytes, id slots";
    allocate(c);
    ObjectArray* ids = idTables(2);
    EXPECT_EQ(Game::readTypedRecords(bytes(kRun), 0, c, true, ids), kRunEnd);
    EXPECT_EQ(values(c), (std::vector<int32_t>{2, 2, 0, 0, 12, 1}));
    EXPECT_EQ(values(l.s_scriptOffsets), (std::vector<int32_t>{0, 6}));
    EXPECT_EQ(bytesOf(l.s_scriptCommandCounts), (Bytes{2, 1}));
    EXPECT_EQ(bytesOf(l.s_scriptBytes), (Bytes{115, 1, 0xA, 0xB, 120, 0, 130, 2, 1, 2, 3, 4}));
    EXPECT_EQ(l.s_eventScriptOfId->elements()[0], 0) << "slot 0 runs script 0";
    EXPECT_EQ(l.s_eventSaveFlags->elements()[0], 7);
    EXPECT_EQ(idAt(ids, 1, 0), 5);
    EXPECT_EQ(idAt(ids, 1, 1), -2);
    EXPECT_EQ(idAt(ids, 0, 0), -100) << "table 0 untouched";

    // A second run of the same level continues the counts: table 0 this time, scripts 2 and 3.
    IntArray* more = counters();
    Game::readTypedRecords(bytes(kRun), 0, more, false, nullptr);
    EXPECT_EQ(values(more), (std::vector<int32_t>{2, 0, 2, 0, 12, 1}));
}

TEST_F(TypedRecordsTest, RunsEndAtTheFirstByteThatIsNoRecordOrAtAnEndRecord) {
    const struct {
        Bytes data;
        int32_t start, end;
        std::vector<int32_t> counters;
    } cases[] = {
        {{100, 101, 0, 0, 0}, 0, 0, {0, 0, 0, 0, 0, 0}},             // below 101: not consumed
        {{200}, 0, 0, {0, 0, 0, 0, 0, 0}},
        {{7, 7, 120, 0, 7}, 2, 4, {0, 0, 0, 0, 2, 0}},              // from a start inside
        {{120, 0, 102, 3, 120, 0}, 0, 4, {0, 0, 0, 0, 2, 0}},        // end record: past its length byte
        {{109, 0, 120, 0}, 0, 2, {0, 0, 0, 0, 0, 0}},
        {{110, 0, 199, 1, 9, 9}, 0, 6, {0, 0, 0, 0, 6, 0}},          // 110 and 199 are commands
        {{101, 1, 0, 0}, 0, 4, {1, 1, 0, 0, 0, 0}},                  // no payload: no id slot
        {{101, 1, 0, 2, 2, 9}, 0, 6, {1, 1, 0, 0, 0, 0}},            // first payload byte not 1
        {{}, 0, 0, {0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        IntArray* n = counters();
        EXPECT_EQ(Game::readTypedRecords(bytes(c.data), c.start, n, true, nullptr), c.end) << c.data.size();
        EXPECT_EQ(values(n), c.counters) << c.data.size();
    }
}

// Every cut of the run: the records before the cut are taken whole, the cut one not at all, and
// the filling pass writes only inside the tables the counting pass sized.
TEST_F(TypedRecordsTest, ACutRunTakesOnlyItsWholeRecords) {
    const int32_t starts[] = {0, 6, 10, 12, 17, kRunEnd};  // record boundaries
    for (int32_t cut = 0; cut <= kRunEnd; ++cut) {
        Bytes data(kRun.begin(), kRun.begin() + cut);
        IntArray* c = counters();
        const int32_t end = Game::readTypedRecords(bytes(data), 0, c, true, nullptr);
        EXPECT_LE(end, cut);
        int32_t whole = 0;
        for (int32_t s : starts)
            if (s <= cut) whole = s;
        const std::vector<int32_t> counted = values(c);
        allocate(c);
        ObjectArray* ids = idTables(counted[1]);
        Game::readTypedRecords(bytes(data), 0, c, true, ids);
        EXPECT_EQ(values(c), counted) << "cut at " << cut;
        // The bytes of the whole records only.
        Bytes expected;
        for (const auto& [from, to] : {std::pair{6, 10}, std::pair{10, 12}, std::pair{17, kRunEnd}})
            if (to <= whole) expected.insert(expected.end(), kRun.begin() + from, kRun.begin() + to);
        EXPECT_EQ(bytesOf(Game::layouts.s_scriptBytes), expected) << "cut at " << cut;
    }
}

}  // namespace
