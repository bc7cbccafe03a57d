/*
 * Serves resources from one data archive. On the first open, the archive's index is loaded into
 * statics registered with StaticClass as three parallel arrays of names, offsets and sizes. A
 * lookup finds the entry by name and positions a file stream at the entry's offset. That stream is
 * wrapped in a ResourceInputStream, which counts its own position so that reads, skips and resets
 * stay inside the entry. getResourceAsStream tries a loose file first for names ending in ".bar",
 * then falls back to the archive.
 */
#include "platform/io/resource_archive.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "host/core/log.h"
#include "platform/app/shell.h"
#include "platform/io/archive_index.h"
#include "platform/io/file.h"
#include "runtime/core/application.h"
#include "runtime/core/object_manager.h"
#include "runtime/core/static_class.h"
#include "runtime/lang/string.h"
#include "runtime/lang/throwable.h"
#include "runtime/util/library_support.h"

using namespace mrc;
using ResourceStream = javax_microedition_io_ResourceInputStream;

namespace {

// A view over the string's UTF-16 units, with no copy, used for name matching and the suffix test.
std::u16string_view unitsOf(String* s) { return {s->chars, static_cast<std::size_t>(s->count())}; }

// The start-up refused an archive with entries cut short, so an entry the index lists that can no
// longer be read means the file changed under the run: whatever the game read next would fail as
// a blank screen or a flood of null references. The run ends as failed, naming the entry.
void stopOnLostEntry(String* name, const std::string& why) {
    ApplicationImpl::getInstance()->noteRunFailure("a data archive entry that can no longer be read: " +
                                                    name->toUtf8() + ", " + why);
    mrc_requestClose();
}

}  // namespace

// ---- javax_microedition_io_ResourceInputStream ------------------------------------------------

ResourceStream* ResourceStream::newInstance(java_io_InputStream* in, int32_t size) {
    auto* stream = newObject<ResourceStream>();
    if (stream) stream->ResourceInputStream(in, size);
    return stream;
}

// Position counts bytes taken from this entry only; the underlying stream must already sit at the
// entry's first byte.
void ResourceStream::ResourceInputStream(java_io_InputStream* underlying, int32_t entrySize) {
    in = underlying;
    size = entrySize;
    position = 0;
    markedPosition = 0;
}

int32_t ResourceStream::read(ByteArray* b, int32_t off, int32_t len) {
    // At the entry's end this array read raises EOFException, while the no-argument read just
    // returns -1; for example, with size 10 and position 10 it raises.
    if (int64_t(position) + 1 > size) {
        raise(kClass_java_io_EOFException);
        return -1;
    }
    if (!lib::rangeOk(b, off, len) || lib::isNullReported(in)) return -1;
    // Clamping the request keeps the next entry's bytes out: with size 10, position 7 and len 8,
    // only 3 bytes are asked for.
    int32_t count = in->read(b, off, std::min(len, size - position));
    if (count > 0) position += count;
    return count;
}

int32_t ResourceStream::read(ByteArray* b) {
    if (lib::isNullReported(b)) return -1;
    return read(b, 0, b->length);
}

int32_t ResourceStream::read() {
    if (int64_t(position) + 1 > size || lib::isNullReported(in)) return -1;
    ++position;
    return in->read();
}

int64_t ResourceStream::skip(int64_t n) {
    // A negative count would move the position back while the file stays: the end-of-entry
    // test would then let the next entry's bytes through.
    if (n <= 0 || lib::isNullReported(in)) return 0;
    // With size 100, position 90 and n 50, only 10 bytes are skipped.
    if (position + n > size) n = size - position;
    int64_t skipped = in->skip(n);
    if (skipped > 0) position += static_cast<int32_t>(skipped);
    return skipped;
}

// Counts only the bytes left in the entry, whatever the underlying file still holds.
int32_t ResourceStream::available() { return size - position; }

void ResourceStream::close() {
    if (!lib::isNullReported(in)) in->close();
}

void ResourceStream::mark(int32_t readlimit) {
    if (lib::isNullReported(in)) return;
    in->mark(readlimit);
    // Saving the position together with the underlying mark lets reset restore both, keeping the
    // end-of-entry test true.
    markedPosition = position;
}

void ResourceStream::reset() {
    if (lib::isNullReported(in)) return;
    in->reset();
    position = markedPosition;
}

bool ResourceStream::markSupported() { return !lib::isNullReported(in) && in->markSupported(); }

// ---- ResourceArchive --------------------------------------------------------------------------

ResourceArchive::Statics ResourceArchive::statics{};

void ResourceArchive::registerStatics() {
    // Registers the statics once, however many times the index is loaded.
    static bool registered = false;
    if (registered) return;
    registered = true;
    StaticClass::registerStatics("ResourceArchive", &statics);
}

void ResourceArchive::loadIndex() {
    registerStatics();
    // A non-null archive also marks the index as tried, so open does not reload it when the device
    // path or the index fails.
    statics.archive = javax_microedition_io_File::newInstance(getDataArchivePath());
    std::string device;
    if (!statics.archive || !statics.archive->devicePath(device)) return;
    io::ArchiveIndex index = io::ArchiveIndex::load(device);
    const auto& entries = index.entries();
    auto n = static_cast<int32_t>(entries.size());
    ObjectManager* om = ApplicationImpl::getApplication()->objectManager;
    // Each array is a root as soon as it exists.
    statics.names = om->newObjectArray(kClass_String, n);
    statics.offsets = om->newIntArray(n);
    statics.sizes = om->newIntArray(n);
    if (!statics.names || !statics.offsets || !statics.sizes) {
        mrc_log("data archive: no room for an index of %d entries", n);
        // A null names array is what open takes to mean there is no index; the other two arrays
        // are then never read.
        statics.names = nullptr;
        return;
    }
    for (int32_t i = 0; i < n; ++i) {
        const io::ArchiveEntry& e = entries[static_cast<std::size_t>(i)];
        String* name = newString(e.name.data(), static_cast<int32_t>(e.name.size()));
        // The allocation may have moved every array's elements: index them afresh.
        statics.names->elements()[i] = name;
        statics.offsets->elements()[i] = e.offset;
        statics.sizes->elements()[i] = e.size;
    }
}

ResourceStream* ResourceArchive::open(String* name) {
    if (lib::isNullReported(name)) return nullptr;
    if (!statics.archive) loadIndex();
    // An empty index finds nothing, so it returns before any file is opened.
    if (!statics.names || statics.names->length < 1) return nullptr;
    int32_t found = -1;
    // Linear scan that stops at the first matching name, so a duplicate name later in the index is
    // never reached.
    for (int32_t i = 0; i < statics.names->length && found < 0; ++i) {
        auto* stored = static_cast<String*>(statics.names->elements()[i]);
        if (stored && io::archiveNameMatches(unitsOf(stored), unitsOf(name))) found = i;
    }
    if (found < 0) return nullptr;
    int32_t offset = statics.offsets->elements()[found];
    int32_t size = statics.sizes->elements()[found];
    if (offset < 0 || size < 0) {
        mrc_log("data archive: entry %s has offset %d and size %d", name->toUtf8().c_str(), offset, size);
        return nullptr;
    }
    auto* file = static_cast<FileInputStreamImpl*>(statics.archive->openInputStream());
    if (!file) {
        stopOnLostEntry(name, "the archive can no longer be opened");
        return nullptr;
    }
    // Example: offset 1000, size 500 and a 1200-byte file give held 200, so the run is stopped but
    // the stream still serves those 200 bytes.
    if (int64_t(offset) + size > file->size) {
        int32_t held = file->size > offset ? file->size - offset : 0;
        mrc_debug("data archive: entry %s runs past the end of the archive: %d of %d bytes", name->toUtf8().c_str(),
                  held, size);
        stopOnLostEntry(name, "it runs past the archive's end (" + std::to_string(held) + " of " +
                                  std::to_string(size) + " bytes)");
        size = held;
    }
    // The skip must come before the mark so that the mark records the entry's start.
    file->skip(offset);
    // Reset without a mark returns to the entry's start, not to the archive's.
    file->mark(0);
    return ResourceStream::newInstance(file, size);
}

// ---- resources --------------------------------------------------------------------------------

java_io_InputStream* Class::getResourceAsStream(String* name) {
    if (lib::isNullReported(name)) return nullptr;
    // A loose ".bar" file takes precedence; if it can't be opened, the lookup falls through to the
    // archive.
    if (unitsOf(name).ends_with(u".bar")) {
        javax_microedition_io_File* loose = javax_microedition_io_File::newInstance(name);
        if (java_io_InputStream* stream = loose ? loose->openInputStream() : nullptr) return stream;
    }
    return ResourceArchive::open(name);
}
