// Typed records: the event scripts that level data carries inside its object records, a run of
// event records (a new script each) and command records (appended to the script opened last).
#include "game/flow/game.h"
#include "game/flow/layout_statics.h"
#include "runtime/core/arrays.h"
#include "runtime/core/data_faults.h"

namespace {

constexpr int32_t kEventRecord = 101;
constexpr int32_t kFirstEndRecord = 102, kLastEndRecord = 109;
constexpr int32_t kFirstCommand = 110, kLastRecordType = 199;
// The counters: scripts opened, entries of event-id tables 1 and 0, script bytes, id slots.
constexpr int32_t kScripts = 0, kTable1Entries = 1, kTable0Entries = 2, kScriptBytes = 4, kIdSlots = 5;

int32_t u8At(ByteArray* data, int32_t at) { return uint8_t(data->elements()[at]); }

// Counter i; 0 past the counters' end.
int32_t counter(IntArray* counters, int32_t i) { return i < counters->length ? counters->elements()[i] : 0; }
void setCounter(IntArray* counters, int32_t i, int32_t v) {
    if (i < counters->length) counters->elements()[i] = v;
}

// The tables of the filling pass: each written only where it exists and holds the index, so
// that the counting pass (no tables) and short tables write nothing.
void setInt(IntArray* a, int32_t i, int32_t v) {
    if (!isNull(a) && i >= 0 && i < a->length) a->elements()[i] = v;
}
void setByte(ByteArray* a, int32_t i, int32_t v) {
    if (!isNull(a) && i >= 0 && i < a->length) a->elements()[i] = static_cast<int8_t>(v);
}
void setShort(ShortArray* a, int32_t i, int32_t v) {
    if (!isNull(a) && i >= 0 && i < a->length) a->elements()[i] = static_cast<int16_t>(v);
}

// Element 0 of entry `entry` of the event-id table.
void storeEventId(ObjectArray* idTables, int32_t table, int32_t entry, int32_t id) {
    auto* entries = mrc::elementOrNull<ObjectArray>(idTables, table);
    setInt(mrc::elementOrNull<IntArray>(entries, entry), 0, id);
}

}  // namespace

int32_t Game::readTypedRecords(ByteArray* data, int32_t position, IntArray* counters, bool useTable1,
                               ObjectArray* idTables) {
    if (isNull(data) || isNull(counters) || position < 0) return position;
    LayoutStatics& l = layouts;
    const int32_t length = data->length;
    while (position < length) {
        const int32_t type = u8At(data, position);
        if (type < kEventRecord || type > kLastRecordType) break;
        // The header: type, id (event records only) and length byte, all inside the data.
        const int32_t header = type == kEventRecord ? 4 : 2;
        if (position + header > length) {
            mrc::reportDataFault("Game::readTypedRecords", mrc::currentDataEntry(),
                                 "record %d at %d is cut off after %d bytes", type, position, length - position);
            return length;
        }
        int32_t at = position + 1;
        int32_t id = 0;
        if (type == kEventRecord) {
            id = static_cast<int16_t>(u8At(data, at) | u8At(data, at + 1) << 8);
            at += 2;
        }
        const int32_t size = u8At(data, at++);
        if (type >= kFirstEndRecord && type <= kLastEndRecord) return at;
        const int32_t payload = type == kEventRecord ? size : 2 * size;
        if (at + payload > length) {
            mrc::reportDataFault("Game::readTypedRecords", mrc::currentDataEntry(),
                                 "record %d at %d needs %d payload bytes, %d present", type, position, payload,
                                 length - at);
            return length;
        }
        if (type == kEventRecord) {
            const int32_t table = useTable1 ? 1 : 0;
            const int32_t entries = useTable1 ? kTable1Entries : kTable0Entries;
            storeEventId(idTables, table, counter(counters, entries), id);
            setCounter(counters, entries, counter(counters, entries) + 1);
            const int32_t script = counter(counters, kScripts);
            if (size >= 1 && u8At(data, at) == 1) {
                const int32_t slot = counter(counters, kIdSlots);
                setShort(l.s_eventScriptOfId, slot, script);
                setByte(l.s_eventSaveFlags, slot, size >= 2 ? u8At(data, at + 1) : 0);
                setCounter(counters, kIdSlots, slot + 1);
            }
            setInt(l.s_scriptOffsets, script, counter(counters, kScriptBytes));
            setByte(l.s_scriptCommandCounts, script, 0);
            setCounter(counters, kScripts, script + 1);
        } else if (type >= kFirstCommand) {
            // A command of the script opened last (none before the first event record).
            const int32_t script = counter(counters, kScripts) - 1;
            ByteArray* counts = l.s_scriptCommandCounts;
            if (!isNull(counts) && script >= 0 && script < counts->length)
                counts->elements()[script] = static_cast<int8_t>(counts->elements()[script] + 1);
            int32_t out = counter(counters, kScriptBytes);
            ByteArray* bytes = l.s_scriptBytes;
            setByte(bytes, out++, type);
            setByte(bytes, out++, size);
            for (int32_t i = 0; i < payload; ++i) setByte(bytes, out++, u8At(data, at + i));
            setCounter(counters, kScriptBytes, out);
        }
        position = at + payload;
    }
    return position;
}
