// Archive and packs: the input is data.bar. Its index is read both ways (the platform's reader
// and the archive statics of translated code), every entry is read as a stream to its end, and
// every entry is opened as a resource pack whose entries are read in order (plain or LZMA).
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "framework/core/game_base.h"
#include "platform/io/archive_index.h"
#include "platform/io/resource_archive.h"
#include "runtime/lang/string.h"
#include "tests/fuzz/fuzz.h"
#include "tools/formats/archive_file.h"
#include "tools/formats/pack_file.h"
#include "tools/formats/text_pack.h"

namespace {

// Caps how many entries are read, both through the platform's index and through the archive
// statics.
constexpr int32_t kMaxEntries = 32;
constexpr int32_t kMaxPackEntries = 64;
constexpr int32_t kChunk = 4096;
// Stops a stream that keeps returning bytes: reading ends at end of stream or once 1 << 20
// (1,048,576) bytes have been counted.
constexpr int64_t kMaxStreamBytes = 1 << 20;

// A view over the string's own chars for count() units, so names compare without converting.
std::u16string_view unitsOf(String* s) { return {s->chars, static_cast<std::size_t>(s->count())}; }

// The size the index gives the entry a name opens: the first entry of that name.
int32_t declaredSize(String* name) {
    ObjectArray* names = ResourceArchive::statics.names;
    for (int32_t j = 0; j < names->length; ++j) {
        auto* stored = static_cast<String*>(names->elements()[j]);
        if (!isNull(stored) && mrc::io::archiveNameMatches(unitsOf(stored), unitsOf(name)))
            return ResourceArchive::statics.sizes->elements()[j];
    }
    return -1;
}

void readStream(String* name) {
    javax_microedition_io_ResourceInputStream* stream = ResourceArchive::open(name);
    fuzz::settle();
    if (stream == nullptr) return;
    const int32_t declared = declaredSize(name);
    FUZZ_CHECK(stream->size <= declared, "entry of %d bytes served as %d", declared, stream->size);
    ByteArray* chunk = fuzz::byteArray(nullptr, kChunk);
    int64_t total = 0;
    // Each pass reads up to kChunk bytes into one reused buffer and adds what read reports, until
    // it gives 0 or less or the cap is reached.
    for (int32_t n; total < kMaxStreamBytes && (n = stream->read(chunk, 0, kChunk)) > 0;) total += n;
    fuzz::settle();
    FUZZ_CHECK(total <= stream->size, "%lld bytes read from an entry of %d", static_cast<long long>(total),
               stream->size);
    // After the stream is used up, reset, skip and a single-byte read exercise repositioning
    // before close.
    stream->reset();
    stream->skip(1);
    stream->read();
    stream->close();
    fuzz::settle();
}

void readPack(String* name) {
    GameBase::loadResourceFile(name);
    fuzz::settle();
    // The pack's own entry count is cut to kMaxPackEntries, so a header claiming more entries
    // reads at most 64.
    const int32_t entries = std::min(GameBase::statics.packOffsetCount, kMaxPackEntries);
    for (int32_t e = 0; e < entries; ++e) {
        QXLibBase::readPackEntry(e);
        fuzz::settle();
    }
    // Entries are read before the pack is closed.
    QXLibBase::closePack();
    fuzz::settle();
}

}  // namespace

VELTRANO_FUZZ_TARGET(archive) {
    fuzz::startGame();
    // Held for the whole target, so both index readers below run while it exists.
    fuzz::ServedArchive served(data, size);

    const std::string path = fuzz::devicePath("data.bar");
    mrc::io::ArchiveIndex index = mrc::io::ArchiveIndex::load(path);
    for (int32_t i = 0; i < std::min<int32_t>(static_cast<int32_t>(index.entries().size()), kMaxEntries); ++i) {
        std::optional<std::vector<uint8_t>> bytes = index.readEntry(path, i);
        const int32_t declared = index.entries()[static_cast<std::size_t>(i)].size;
        // A failed read (no bytes) passes; otherwise the bytes returned must not exceed the size
        // the index declares.
        FUZZ_CHECK(!bytes || static_cast<int64_t>(bytes->size()) <= declared, "entry %d: %zu bytes of %d", i,
                   bytes->size(), declared);
    }

    ResourceArchive::loadIndex();
    fuzz::settle();
    ObjectArray* names = ResourceArchive::statics.names;
    // A missing names table means no entries are walked.
    const int32_t n = names == nullptr ? 0 : std::min(names->length, kMaxEntries);
    for (int32_t i = 0; i < n; ++i) {
        // The table is fetched from the statics again on each pass and for readPack, so whatever
        // table the previous calls left is the one indexed.
        names = ResourceArchive::statics.names;
        auto* name = static_cast<String*>(names->elements()[i]);
        if (isNull(name)) continue;
        readStream(name);
        readPack(static_cast<String*>(ResourceArchive::statics.names->elements()[i]));
    }
}

// One archive holding a plain pack, an LZMA pack and a loose text entry, plus an empty archive.
std::vector<fuzz::Bytes> seeds_archive() {
    formats::PackWriter plain;
    plain.add({1, 2, 3}).add({}).add(formats::textPack({"one", "two"}));
    formats::PackWriter lzma(true);
    lzma.add(std::vector<uint8_t>(300, 7)).add(formats::textPack({"packed"}));
    formats::ArchiveWriter a;
    a.add("pk/plain", plain.build());
    a.add("pk/lzma", lzma.build());
    a.addText("notes.txt", "loose bytes");
    formats::ArchiveWriter empty;
    return {a.build(), empty.build()};
}
