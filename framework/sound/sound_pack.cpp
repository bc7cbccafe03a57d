/*
 * Serves the entries of a sound pack that is split across several resource files. open reads the
 * header (entry total, part count and each part's first entry), checks that the parts hold the
 * entries in order, and reads part 0's offset table. seekEntry then finds the part holding an
 * entry, reopens that part's file when it is not the current one, and positions at the entry using
 * that part's table. The part starts, the current part and the part size are static and shared by
 * every reader. Reads only go forward: seek moves backward by reopening the file and skipping from
 * its start.
 */
#include "framework/sound/sound_pack.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "host/core/log.h"
#include "runtime/core/application.h"
#include "runtime/core/data_faults.h"
#include "runtime/core/object_manager.h"
#include "runtime/core/runtime_access.h"
#include "runtime/core/static_class.h"
#include "runtime/io/input_stream.h"
#include "runtime/lang/string.h"
#include "runtime/lang/system.h"

WM_JSound_IO::Statics WM_JSound_IO::statics;

using mrc::callFailed;
using mrc::om;

namespace {

std::string textOf(String* s) { return isNull(s) ? std::string("(null)") : s->toUtf8(); }

// A table is never longer than the pack's 16-bit entry count allows.
constexpr int32_t kMaxTable = 0x10000 + 1;

}  // namespace

// Part 0 is the pack resource itself; part k is the pack name with the separator and k appended.
String* WM_JSound_IO::partName(int32_t part) const {
    if (part == 0) return name;
    return mrc::newString((textOf(name) + kPartSeparator + std::to_string(part)).c_str());
}

// A part's entries run from its start to the next part's start, or to the entry total for the last
// part. With starts {0, 40} and 100 entries, part 0 has 40 entries and part 1 has 60. Starts are
// read as unsigned 16-bit values.
int32_t WM_JSound_IO::entriesOfPart(int32_t part) const {
    ShortArray* starts = statics.partStarts;
    if (isNull(starts) || part < 0 || part >= starts->length) return 0;
    int32_t first = uint16_t(starts->elements()[part]);
    int32_t end = part + 1 < starts->length ? int32_t(uint16_t(starts->elements()[part + 1]))
                                            : int32_t(uint16_t(entryTotal));
    return std::max(0, end - first);
}

void WM_JSound_IO::open(String* packName) {
    // A pack of the same name returns at once. seekEntry clears name before calling open when it
    // needs the header and the first table read again.
    if (!isNull(name) && !isNull(packName) && name->compareTo(packName) == 0) return;
    release();
    name = packName;
    statics.partStarts = nullptr;
    partOffsets = nullptr;
    stream = isNull(packName) ? nullptr : Class::getResourceAsStream(packName);
    if (isNull(stream)) {
        stream = nullptr;
        mrc_log("WM_JSound_IO::open: no resource %s", textOf(packName).c_str());
        return;
    }
    // Both header values go into 16-bit fields, and the entry total is read back as unsigned
    // everywhere it is used.
    entryTotal = static_cast<int16_t>(readU16());
    partCount = static_cast<int16_t>(readU16());
    // A part count of 0x8000 or more is negative in its 16-bit field, so it is refused just like
    // 0.
    if (partCount < 1) {
        mrc::reportDataFault("WM_JSound_IO::open", textOf(packName), "declares %d parts: no sound is read", partCount);
        return;
    }
    ShortArray* starts = om()->newShortArray(partCount);
    if (!starts) return;
    for (int32_t k = 0; k < partCount; ++k) starts->elements()[k] = static_cast<int16_t>(readU16());
    // The parts hold the entries in turn from the first: starts that do not would send the reader
    // to part files that are not there, one after another.
    const int32_t total = uint16_t(entryTotal);
    // For example, starts {0, 40, 90} with 100 entries pass, while {0, 50, 40} fails at part 2,
    // and a first part that does not start at 0 fails at once. A refused header leaves partStarts
    // null, so every seekEntry answers -1.
    for (int32_t k = 0, previous = 0; k < partCount; ++k) {
        const int32_t first = uint16_t(starts->elements()[k]);
        if ((k == 0 && first != 0) || first < previous || first > total) {
            mrc::reportDataFault("WM_JSound_IO::open", textOf(packName),
                                 "part %d of %d starts at entry %d: the parts do not hold its %d entries in turn; no "
                                 "sound is read",
                                 k, int32_t(partCount), first, total);
            return;
        }
        previous = first;
    }
    statics.partStarts = starts;
    // Part 0's table follows its header directly, so it is read from the stream's current
    // position.
    statics.currentPart = 0;
    readIntTable();
}

// position restarts at 0 because the next stream to be opened begins at the start of its file.
void WM_JSound_IO::release() {
    if (!isNull(stream)) {
        stream->close();
        if (callFailed()) mrc_log("WM_JSound_IO::release: closing %s failed", textOf(name).c_str());
    }
    stream = nullptr;
    position = 0;
    java_lang_System::gc();
}

void WM_JSound_IO::reopenPart() {
    release();
    String* file = partName(statics.currentPart);
    stream = isNull(file) ? nullptr : Class::getResourceAsStream(file);
    if (isNull(stream)) {
        stream = nullptr;
        mrc_log("WM_JSound_IO: no resource %s", textOf(file).c_str());
    }
}

int32_t WM_JSound_IO::seekEntry(int32_t n) {
    ShortArray* starts = statics.partStarts;
    const std::string entry = mrc::packEntryName(n, textOf(name));
    if (isNull(starts)) {
        // The pack could not be opened, which its open said.
        mrc_debug("WM_JSound_IO::seekEntry: %s: the pack is not open", entry.c_str());
        return -1;
    }
    if (n < 0 || n >= int32_t(uint16_t(entryTotal))) {
        mrc::reportDataFault("WM_JSound_IO::seekEntry", textOf(name), "has no entry %d (of %d)", n,
                             int32_t(uint16_t(entryTotal)));
        return -1;
    }
    // The last part whose start is at most n holds the entry. With starts {0, 40}, entry 45 is in
    // part 1, at index 5 of that part's table.
    int32_t part = -1;
    for (int32_t k = starts->length - 1; k >= 0; --k)
        if (int32_t(uint16_t(starts->elements()[k])) <= n) {
            part = k;
            break;
        }
    if (part < 0) {
        mrc::reportDataFault("WM_JSound_IO::seekEntry", entry, "no part holds it");
        return -1;
    }
    // Part 0 is reopened through open, which reads its header and table again and sets currentPart
    // back to 0. Any other part is reopened directly, and its own table is read from the start of
    // its file.
    if (part != statics.currentPart) {
        statics.currentPart = part;
        if (part == 0) {
            String* pack = name;
            release();
            name = nullptr;
            open(pack);
        } else {
            reopenPart();
            partOffsets = nullptr;
            if (!isNull(stream)) readIntTable();
        }
    } else if (isNull(stream)) {
        if (part == 0) {
            String* pack = name;
            name = nullptr;
            open(pack);
        } else {
            reopenPart();
        }
    }
    // From the table read before: reopening the first part reads it again, or, failing, drops it.
    int32_t j = n - int32_t(uint16_t(starts->elements()[part]));
    IntArray* offsets = partOffsets;
    if (isNull(stream) || isNull(offsets) || j + 1 >= offsets->length) {
        mrc::reportDataFault("WM_JSound_IO::seekEntry", entry, "cannot be reached");
        return -1;
    }
    int32_t start = offsets->elements()[j];
    int64_t end = offsets->elements()[j + 1];
    // The table holds one more offset than there are entries, so an entry's size is the next
    // offset minus its own.
    int32_t size = static_cast<int32_t>(end - start);
    // Its bytes lie after the part's table and inside the part: else the reader would skip past
    // the part's end and read what is not there.
    const int64_t tableEnd = (part == 0 ? 4 + 2 * int64_t(partCount) : 0) + 4 * int64_t(offsets->length);
    if (start < tableEnd || end < start || end > statics.partSize || !mrc::fitsDataHeap(end - start)) {
        mrc::reportDataFault("WM_JSound_IO::seekEntry", entry, "spans bytes %d to %lld of a part of %lld", start,
                             static_cast<long long>(end), static_cast<long long>(statics.partSize));
        return -1;
    }
    // Once positioned, the kind byte is read and left out of the size. An entry of size 0 returns
    // 0 without reading the kind byte.
    seek(start);
    if (size < 1) return size;
    entryKind = readByte();
    return size - 1;
}

ByteArray* WM_JSound_IO::readEntry(int32_t n) {
    int32_t size = seekEntry(n);
    if (size < 0) return nullptr;
    ByteArray* bytes = om()->newByteArray(size);
    if (!bytes) return nullptr;
    readBytes(bytes, 0, size);
    return bytes;
}

int32_t WM_JSound_IO::readByte() {
    if (isNull(stream)) return -1;
    int32_t b = stream->read();
    if (callFailed()) {
        mrc_log("WM_JSound_IO::readByte: reading %s failed", textOf(name).c_str());
        return 0;
    }
    ++position;
    return b;
}

// The low byte is read in its own statement, so the two reads happen in that order.
int32_t WM_JSound_IO::readU16() {
    int32_t lo = readByte() & 0xFF;
    return lo | (readByte() & 0xFF) << 8;
}

// Reads four bytes, least significant first.
int32_t WM_JSound_IO::readInt() {
    uint32_t value = 0;
    for (int shift = 0; shift < 32; shift += 8) value |= uint32_t(readByte() & 0xFF) << shift;
    return static_cast<int32_t>(value);
}

int32_t WM_JSound_IO::readBytes(ByteArray* b, int32_t off, int32_t len) {
    if (isNull(stream) || isNull(b) || off < 0 || len < 0 || off > b->length - len) return 0;
    int32_t got = 0;
    // read may return fewer bytes than asked for, so it is called again until len bytes are read
    // or the stream ends.
    while (got < len) {
        int32_t n = stream->read(b, off + got, len - got);
        if (callFailed()) {
            mrc_log("WM_JSound_IO::readBytes: reading %s failed", textOf(name).c_str());
            return 0;
        }
        // A stream that has ended answers -1 (or 0) for ever.
        if (n <= 0) {
            mrc_log("WM_JSound_IO::readBytes: %s ends %d bytes short", textOf(name).c_str(), len - got);
            break;
        }
        got += n;
    }
    position += got;
    return got;
}

void WM_JSound_IO::skip(int32_t n) {
    // position moves by n at once, even when the stream is absent or ends early.
    position += n;
    if (isNull(stream)) return;
    int64_t remaining = n;
    while (remaining > 0) {
        int64_t skipped = stream->skip(remaining);
        if (callFailed()) {
            mrc_log("WM_JSound_IO::skip: skipping in %s failed", textOf(name).c_str());
            return;
        }
        if (skipped > 0) {
            remaining -= std::min(skipped, remaining);
            continue;
        }
        // Skip may refuse to move; one byte read tells a pause from the end of the stream.
        int32_t b = stream->read();
        if (callFailed() || b < 0) {
            mrc_log("WM_JSound_IO::skip: %s ends %lld bytes short", textOf(name).c_str(),
                    static_cast<long long>(remaining));
            return;
        }
        --remaining;
    }
}

// Moving backward, the part is reopened from its start (position 0) and skipped forward to pos.
// Moving forward, only the difference is skipped.
void WM_JSound_IO::seek(int32_t pos) {
    if (pos == position) return;
    if (position > pos) {
        reopenPart();
        skip(pos);
        return;
    }
    skip(pos - position);
}

void WM_JSound_IO::readIntTable() {
    // The part's size, for the entries' spans: what is consumed and what the stream still holds
    // (a stream that cannot tell sets no bound).
    int32_t left = isNull(stream) ? 0 : stream->available();
    if (callFailed()) left = 0;
    statics.partSize = left > 0 ? int64_t(position) + left : INT64_MAX;
    // Reads one more offset than the part has entries, capped at kMaxTable; a part of 40 entries
    // gets 41 ints.
    int32_t count = entriesOfPart(statics.currentPart) + 1;
    if (count > kMaxTable) count = kMaxTable;
    IntArray* table = om()->newIntArray(count);
    partOffsets = table;
    if (!table) return;
    for (int32_t i = 0; i < count; ++i) table->elements()[i] = readInt();
}

java_io_InputStream* WM_JSound_IO::openResource(String* resourceName) {
    if (isNull(resourceName)) return nullptr;
    return Class::getResourceAsStream(resourceName);
}
