/*
 * Tests how QXLibBase::readPackEntry reads the entries of a pack opened with
 * GameBase::loadResourceFile. Packs are built with PackWriter and stored in a real data archive. A
 * pack has a 2-byte header and then a table of 4-byte offsets, and an entry's size is the
 * difference between consecutive offsets. The reader only moves forward, skipping the bytes
 * between the entry it is at and the one asked for. A TestStream over a Resource can replace the
 * open pack's stream to produce slow reads, skips that never move, IOExceptions and failed closes.
 * The tests expect each failure to give null, log a line naming the entry and leave no pending
 * exception. Compressed packs are LZMA-alone entries, unpacked only when PACKS_USE_LZMA is set.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>

#include "framework/packs/lzma_alone.h"
#include "host/fs/paths.h"
#include "platform/io/files.h"
#include "platform/io/resource_archive.h"
#include "runtime/core/application.h"
#include "runtime/core/data_faults.h"
#include "runtime/io/input_stream.h"
#include "runtime/lang/throwable.h"
#include "tools/formats/archive_file.h"
#include "tools/formats/pack_file.h"
#include "tools/formats/sprite_file.h"
#include "tests/framework/framework_fixture.h"
#include "tests/support/temp_folder.h"

namespace {

using formats::PackWriter;

// How a test resource behaves: delivered a few bytes a call, skipping little or nothing, failing
// at a position or on close.
struct Resource {
    std::vector<uint8_t> bytes;
    // 1 << 30 delivers everything asked for in a single call.
    int32_t readChunk = 1 << 30;
    int32_t skipChunk = 1 << 30;  // 0: skip never moves
    int32_t failAt = -1;          // reading at this position raises IOException
    // When set, close raises IOException and leaves closed false.
    bool failClose = false;
};

class TestStream : public java_io_InputStream {
public:
    using Base = java_io_InputStream;
    static constexpr uint16_t kClassId = mrc::kClass_java_io_InputStream;
    using java_io_InputStream::read;

    int32_t read() override {
        // failing() raises once pos reaches failAt, and the read then returns -1.
        if (failing()) return -1;
        return pos < size() ? r->bytes[std::size_t(pos++)] : -1;
    }
    int32_t read(ByteArray* b, int32_t off, int32_t len) override {
        if (failing()) return -1;
        if (pos >= size()) return -1;
        int32_t n = std::min({len, r->readChunk, size() - pos});
        // A read that would cross failAt stops at it, so the raise comes from the next read.
        // Worked: at pos 40 with failAt 48 and readChunk 4, reads return 40 to 43 and 44 to 47,
        // and the third read raises.
        if (r->failAt >= 0 && pos < r->failAt) n = std::min(n, r->failAt - pos);
        std::memcpy(b->elements() + off, r->bytes.data() + pos, std::size_t(n));
        pos += n;
        return n;
    }
    int64_t skip(int64_t n) override {
        // skip never raises. With skipChunk 0 it returns 0 and leaves pos where it was.
        int64_t k = std::min<int64_t>({n, r->skipChunk, size() - pos});
        pos += static_cast<int32_t>(k);
        skipped += k;
        return k;
    }
    void close() override {
        if (r->failClose) mrc::raise(mrc::kClass_java_io_IOException);
        closed = true;
    }

    // r points at a Resource that the test keeps alive and may change between calls.
    const Resource* r;
    // pos starts where substitute puts it. skipped totals what skip moved.
    int32_t pos;
    int64_t skipped;
    bool closed;

private:
    int32_t size() const { return static_cast<int32_t>(r->bytes.size()); }
    bool failing() {
        if (r->failAt < 0 || pos < r->failAt) return false;
        mrc::raise(mrc::kClass_java_io_IOException);
        return true;
    }
};

std::vector<uint8_t> entryBytes(int i, std::size_t size) {
    std::vector<uint8_t> v(size);
    // Byte k of entry i is (i * 31 + k * 7) mod 256; for example, i = 1 and k = 2 give 45. Each
    // entry therefore has its own pattern.
    for (std::size_t k = 0; k < size; ++k) v[k] = static_cast<uint8_t>(i * 31 + k * 7);
    return v;
}

// Packs are read from a real data archive; streams that misbehave on purpose are put in place
// of the open pack's stream.
class ResourcePacks : public mrc::test::FrameworkTest {
protected:

    // data.bar holding the packs; the archive's index is read at the first open.
    void savePacks(const std::map<std::string, std::vector<uint8_t>>& packs) {
        formats::ArchiveWriter archive;
        for (const auto& [name, bytes] : packs) archive.add(name, bytes);
        // An ASSERT inside a void helper returns only from the helper, not from the test that
        // called it.
        ASSERT_TRUE(archive.save(m_root / "data" / "data.bar"));
    }
    void open(const std::string& name) { GameBase::loadResourceFile(string(name.c_str())); }
    // The open pack's stream replaced by one over `r` standing where the real one stands.
    TestStream* substitute(const Resource& r) {
        auto* s = mrc::newObject<TestStream>();
        s->r = &r;
        // That is 2 header bytes plus 4 per offset: the position just past the table, where the
        // real stream stands after the open.
        s->pos = 2 + 4 * GameBase::statics.packOffsetCount;
        GameBase::statics.packStream = s;
        return s;
    }
    static int32_t position() {
        // This is valid only while the real stream is in place. After substitute, packStream is a
        // TestStream and the cast does not hold.
        return static_cast<javax_microedition_io_ResourceInputStream*>(GameBase::statics.packStream)->position;
    }
    static std::vector<uint8_t> read(int32_t n) {
        ByteArray* b = QXLibBase::readPackEntry(n);
        // Both a null result and an empty entry give an empty vector here. readsNull tells the two
        // apart.
        if (!b) return {};
        auto* p = reinterpret_cast<const uint8_t*>(b->elements());
        return std::vector<uint8_t>(p, p + b->length);
    }
    static bool readsNull(int32_t n) { return QXLibBase::readPackEntry(n) == nullptr; }
    // Six entries of 5, 9, 0, 13, 3 and 21 bytes.
    static PackWriter sixEntries(bool compressed = false) {
        PackWriter w(compressed);
        for (int i = 0; const std::size_t size : {5, 9, 0, 13, 3, 21}) w.add(entryBytes(i++, size));
        return w;
    }
    static std::vector<uint8_t> sixEntry(int i) {
        static const std::size_t sizes[] = {5, 9, 0, 13, 3, 21};
        return entryBytes(i, sizes[i]);
    }
    // 30 = 2 header bytes plus seven 4-byte offsets bounding six entries; entry 0's bytes start
    // here.
    static constexpr int32_t kSixTable = 2 + 4 * 7;

    test_support::DataFolder m_root{"veltrano-packs"};
};

TEST_F(ResourcePacks, EntriesReadForwardSkippingExactlyTheBytesBetween) {
    PackWriter w = sixEntries();
    w.options().firstOffset = 16;  // offsets are relative: bytes 10 00 00 00 start the table
    std::vector<uint8_t> file = w.build();
    // The first offset's low byte sits at file[2], straight after the 2-byte header.
    EXPECT_EQ(file[2], 0x10);
    savePacks({{"pack", file}});
    open("/pack");
    EXPECT_EQ(GameBase::statics.packOffsetCount, 7);
    EXPECT_FALSE(GameBase::statics.packCompressed);
    EXPECT_EQ(position(), kSixTable);

    EXPECT_EQ(read(1), sixEntry(1));
    // read(1) skipped entry 0 (5 bytes) and read entry 1 (9 bytes): 30 + 14 = 44.
    EXPECT_EQ(position(), kSixTable + 5 + 9);
    EXPECT_EQ(read(5), sixEntry(5));
    EXPECT_EQ(position(), kSixTable + 5 + 9 + (0 + 13 + 3) + 21) << "skipped offset[5] - offset[2]";
    EXPECT_TRUE(readsNull(5)) << "the cursor does not go back";
    EXPECT_TRUE(readsNull(3));
    EXPECT_TRUE(readsNull(6)) << "six entries";
    EXPECT_TRUE(readsNull(-1));
    EXPECT_FALSE(app()->getPendingException());

    // Reopening the pack puts the cursor back at the first entry.
    open("/pack");  // again from the start
    EXPECT_EQ(read(3), sixEntry(3));
    EXPECT_TRUE(readsNull(3)) << "an entry reads once";
}

// The entry asked for last, as the readers of its bytes (or of its absence) name it on the thread's
// channel outside any scope: from the read until the next or the pack's close.
TEST_F(ResourcePacks, TheEntryAskedForIsTheThreadsUntilTheNextReadOrTheClose) {
    std::vector<uint8_t> file = sixEntries().build();
    // "cut" ends 4 bytes into entry 3 (30 + 5 + 9 + 4 = 48), so that entry's 13 bytes never
    // arrive.
    savePacks({{"pack", file}, {"cut", std::vector<uint8_t>(file.begin(), file.begin() + kSixTable + 5 + 9 + 4)}});
    open("/pack");
    // Before any read, there is no current entry.
    EXPECT_EQ(mrc::currentDataEntry(), "");
    EXPECT_EQ(read(1), sixEntry(1));
    EXPECT_EQ(mrc::currentDataEntry(), "entry 1 of /pack");
    EXPECT_TRUE(readsNull(2));
    EXPECT_EQ(mrc::currentDataEntry(), "entry 2 of /pack") << "an empty entry is the one a reader finds missing";
    {
        const mrc::DataEntryScope asking("entry 7 of /records");
        EXPECT_EQ(read(5), sixEntry(5));
        EXPECT_EQ(mrc::currentDataEntry(), "entry 7 of /records") << "a scope's entry comes first";
        EXPECT_EQ(QXLibBase::entryName(5), "entry 5 of /pack");
    }
    EXPECT_EQ(mrc::currentDataEntry(), "entry 5 of /pack");
    QXLibBase::closePack();
    EXPECT_EQ(mrc::currentDataEntry(), "");

    open("/cut");
    EXPECT_EQ(read(0), sixEntry(0));
    EXPECT_EQ(mrc::currentDataEntry(), "entry 0 of /cut");
    EXPECT_TRUE(readsNull(3));
    EXPECT_EQ(mrc::currentDataEntry(), "entry 3 of /cut");
    QXLibBase::closePack();
    EXPECT_TRUE(readsNull(0));
    EXPECT_EQ(mrc::currentDataEntry(), "") << "no pack open: no entry to name";
    EXPECT_EQ(QXLibBase::entryName(0), "");
}

TEST_F(ResourcePacks, ReadsAndSkipsLoopUntilDone) {
    savePacks({{"pack", sixEntries().build()}});
    struct Case {
        int32_t readChunk, skipChunk;
    } cases[] = {{1, 1}, {3, 0}, {4, 2}, {1 << 30, 0}, {2, 1 << 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "read " << c.readChunk << ", skip " << c.skipChunk);
        // Fresh per case: bytes, readChunk and skipChunk are given, while failAt stays -1 and
        // failClose stays false.
        Resource r{sixEntries().build(), c.readChunk, c.skipChunk};
        open("/pack");
        TestStream* s = substitute(r);
        EXPECT_EQ(read(0), sixEntry(0));
        EXPECT_EQ(read(3), sixEntry(3));
        EXPECT_EQ(read(5), sixEntry(5));
        // Between entries 0, 3 and 5 lie entries 1 and 2 (9 + 0 bytes) and entry 4 (3 bytes), 12
        // bytes in all. When skip never moves, skipped stays 0 and the reader reads those 12 bytes
        // instead, so both sides equal 12.
        EXPECT_EQ(s->skipped + (c.skipChunk ? 0 : 9 + 3), 9 + 3) << "a stream that does not skip is read instead";
    }
}

TEST_F(ResourcePacks, EmptyEntryReadsNullWithoutMovingTheStream) {
    savePacks({{"pack", sixEntries().build()}});
    open("/pack");
    EXPECT_TRUE(readsNull(2));
    // packNextEntry stays 0 after the empty entry, which is why entry 0 is still readable.
    EXPECT_EQ(GameBase::statics.packNextEntry, 0);
    EXPECT_EQ(position(), kSixTable);
    EXPECT_EQ(read(0), sixEntry(0));
}

TEST_F(ResourcePacks, OddTablesGiveNoEntries) {
    PackWriter countOne = sixEntries();
    // The table declares 1 although six entries follow, so there is one offset and no entry.
    countOne.options().declaredCount = 1;
    PackWriter cutTable = sixEntries();
    // 16 bytes keeps 3 full offsets and half of the fourth.
    cutTable.options().truncateAt = 2 + 4 * 3 + 2;
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        int32_t offsetCount;
        const char* trace;
    };
    std::vector<Case> cases = {
        {"no bytes", {}, 0, "ends inside its header"},
        {"flag only", {0}, 0, "ends inside its header"},
        {"no offsets", {0, 0}, 0, nullptr},
        {"one offset", PackWriter().build(), 1, nullptr},
        {"count 1 before six entries", countOne.build(), 1, nullptr},
        {"cut inside the table", cutTable.build(), 0, "ends inside its table (3 of 7 offsets)"},
    };
    std::map<std::string, std::vector<uint8_t>> packs;
    for (const Case& c : cases) packs[c.name] = c.file;
    savePacks(packs);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The log is cleared per case, so the trace check sees only this open.
        log.clear();
        open(c.name);
        EXPECT_EQ(GameBase::statics.packOffsetCount, c.offsetCount);
        // Every index from -1 to 7 reads null, and none raises.
        for (int32_t n = -1; n < 8; ++n) EXPECT_TRUE(readsNull(n)) << n;
        EXPECT_FALSE(app()->getPendingException());
        if (c.trace) {
            EXPECT_TRUE(log.contains(c.trace));
        }
    }

    // A missing pack is said once per run, naming it, however often it is opened.
    {
        // The echoed log is copied to stderr, where it is captured to check that the message
        // appears exactly once.
        host::LogCapture echoed(/*echo=*/true);
        testing::internal::CaptureStderr();
        for (int i = 0; i < 3; ++i) open("/missing");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "Game::loadResourceFile: /missing: there is no such resource\n");
    }
    EXPECT_TRUE(readsNull(0));
}

TEST_F(ResourcePacks, NegativeSizesAndOffsets) {
    // Descending offsets give negative sizes; negative offsets themselves are fine.
    PackWriter negative, backwards, wrapping;
    for (int i = 0; i < 3; ++i) {
        negative.add(entryBytes(i, 4));
        backwards.add(entryBytes(i, 4));
    }
    // Each entry is 4 bytes even though the offsets are negative.
    negative.options().offsets = std::vector<int32_t>{-100, -96, -92, -88};
    // Entry 1's size is 0 - 4 = -4 and is refused. Entry 2's size is 8.
    backwards.options().offsets = std::vector<int32_t>{0, 4, 0, 8};
    wrapping.add(entryBytes(0, 4));
    // INT32_MAX - INT32_MIN is 2^32 - 1, which does not fit in 32 bits.
    wrapping.options().offsets = std::vector<int32_t>{INT32_MIN, INT32_MAX};
    savePacks({{"negative", negative.build()}, {"backwards", backwards.build()}, {"wrapping", wrapping.build()}});

    open("/negative");
    EXPECT_EQ(read(0), entryBytes(0, 4));
    EXPECT_EQ(read(2), entryBytes(2, 4));

    log.clear();
    open("/backwards");
    EXPECT_TRUE(readsNull(1));
    EXPECT_TRUE(log.contains("negative size"));
    EXPECT_EQ(read(0), entryBytes(0, 4)) << "a refused entry leaves the cursor where it was";

    log.clear();
    open("/wrapping");
    EXPECT_TRUE(readsNull(0));
    EXPECT_TRUE(log.contains("claims"));
}

TEST_F(ResourcePacks, AShortReadGivesNullAndNothingAfterIt) {
    std::vector<uint8_t> file = sixEntries().build();
    // The archive's entry ends inside entry 3, or before it.
    savePacks({{"inside", std::vector<uint8_t>(file.begin(), file.begin() + kSixTable + 5 + 9 + 4)},
               {"before", std::vector<uint8_t>(file.begin(), file.begin() + kSixTable + 5 + 2)}});
    for (const char* name : {"/inside", "/before"}) {
        SCOPED_TRACE(name);
        open(name);
        log.clear();
        EXPECT_EQ(read(0), sixEntry(0));
        EXPECT_TRUE(readsNull(3));
        EXPECT_TRUE(log.contains("QXLib::readPackEntry: entry 3 of " + std::string(name) + ": "));
        EXPECT_TRUE(log.contains(" it failed"));
        EXPECT_FALSE(app()->getPendingException()) << "the reader catches what the stream raised";
        // After one failed read, later entries also read null.
        EXPECT_TRUE(readsNull(4));
        EXPECT_TRUE(readsNull(5));
    }
}

TEST_F(ResourcePacks, AnIOExceptionGivesNullAndNothingAfterIt) {
    savePacks({{"pack", sixEntries().build()}});
    // 48 is 4 bytes into entry 3. 36 is 1 byte into entry 1, which the reader meets while passing
    // it.
    for (int32_t failAt : {kSixTable + 5 + 9 + 4, kSixTable + 5 + 1}) {
        SCOPED_TRACE(failAt);
        // readChunk 4 with skipChunk 0: skip never moves, so the reader reads the bytes in between
        // and runs into failAt.
        Resource r{sixEntries().build(), 4, 0, failAt};
        open("/pack");
        substitute(r);
        log.clear();
        EXPECT_EQ(read(0), sixEntry(0));
        EXPECT_TRUE(readsNull(3));
        EXPECT_TRUE(log.contains("QXLib::readPackEntry: entry 3 of /pack: "));
        EXPECT_TRUE(log.contains(" it failed"));
        EXPECT_FALSE(app()->getPendingException());
        EXPECT_TRUE(readsNull(5));
    }
}

TEST_F(ResourcePacks, CloseForgetsThePackAndKeepsAStreamThatFailedToClose) {
    savePacks({{"pack", sixEntries().build()}});
    open("/pack");
    // closePack drops the stream, the name and the offsets.
    QXLibBase::closePack();
    EXPECT_EQ(GameBase::statics.packStream, nullptr);
    EXPECT_EQ(GameBase::statics.packName, nullptr);
    EXPECT_EQ(GameBase::statics.packOffsets, nullptr);
    EXPECT_EQ(GameBase::statics.packOffsetCount, 0);
    EXPECT_TRUE(readsNull(0));

    open("/pack");
    Resource r{sixEntries().build()};
    TestStream* s = substitute(r);
    open("/pack");  // opening closes the previous pack
    EXPECT_TRUE(s->closed);

    // The new stream reads the same Resource, now set to fail on close.
    r.failClose = true;
    s = substitute(r);
    log.clear();
    QXLibBase::closePack();
    EXPECT_TRUE(log.contains("closing /pack failed"));
    // The stream that failed to close stays as packStream. The offsets are still dropped, and the
    // exception does not escape.
    EXPECT_EQ(GameBase::statics.packStream, s);
    EXPECT_EQ(GameBase::statics.packOffsetCount, 0);
    EXPECT_FALSE(app()->getPendingException());
}

TEST_F(ResourcePacks, CompressedEntriesUnpackWhenTheSwitchIsOn) {
    QXLibConfig::statics.PACKS_USE_LZMA = 1;
    PackWriter w(true);
    std::vector<uint8_t> big(40000);
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint8_t>((i * i) >> 7);
    // add returns the writer, so the calls chain. Entry 2 is empty.
    w.add(entryBytes(0, 300)).add(big).add({}).add(entryBytes(3, 1));
    savePacks({{"lzma", w.build()}});
    open("/lzma");
    EXPECT_TRUE(GameBase::statics.packCompressed);
    EXPECT_EQ(read(0), entryBytes(0, 300));
    EXPECT_EQ(read(1), big);
    ByteArray* empty = QXLibBase::readPackEntry(2);
    ASSERT_NE(empty, nullptr) << "an empty stream still has its header";
    EXPECT_EQ(empty->length, 0);
    EXPECT_EQ(read(3), entryBytes(3, 1));
    // No decompression output buffer remains after the reads.
    EXPECT_EQ(GameBase::statics.lzmaOutput, nullptr);
}

TEST_F(ResourcePacks, TheLzmaSwitchDecidesForCompressedPacksOnly) {
    std::map<std::string, std::vector<uint8_t>> packs;
    for (uint8_t flag : {0, 1, 2}) {
        // Only flag 1 builds a compressed pack. Flag 2 is written plain with its flag byte set to
        // 2.
        PackWriter w(flag == 1);
        w.add(entryBytes(0, 40));
        w.options().flagByte = flag;
        packs["flag" + std::to_string(flag)] = w.build();
    }
    savePacks(packs);
    for (uint8_t flag : {0, 1, 2}) {
        SCOPED_TRACE(int(flag));
        open("/flag" + std::to_string(flag));
        // The switch keeps its configured value here. The compressed pack reads null, while flags
        // 0 and 2 read plainly.
        if (flag == 1) EXPECT_TRUE(readsNull(0)) << "the switch is off in the shipped configuration";
        else EXPECT_EQ(read(0), entryBytes(0, 40));
    }
}

TEST_F(ResourcePacks, BadLzmaStreamsGiveNull) {
    QXLibConfig::statics.PACKS_USE_LZMA = 1;
    // An LZMA-alone stream starts with a 13-byte header: a properties byte, a 4-byte dictionary
    // size and an 8-byte uncompressed size.
    std::vector<uint8_t> good = formats::lzmaAlone(entryBytes(0, 5000));
    std::vector<uint8_t> huge = good;
    huge[8] = 0x7F;  // two gigabytes
    std::vector<uint8_t> damaged = good;
    // XORs every third byte from byte 20 onward, past the header.
    for (std::size_t i = 20; i < damaged.size(); i += 3) damaged[i] ^= 0x5A;
    std::vector<uint8_t> badProperties = good;
    // 225 is above 224, the largest properties byte that splits into valid values (lc 8, lp 4, pb
    // 4, as the last test traces).
    badProperties[0] = 225;
    struct Case {
        const char* name;
        std::vector<uint8_t> entry;
        const char* trace;
    } cases[] = {
        {"short", std::vector<uint8_t>(good.begin(), good.begin() + 12), "shorter than the header"},
        {"huge", huge, "claims"},
        {"cut", std::vector<uint8_t>(good.begin(), good.begin() + std::ptrdiff_t(good.size() / 2)), "damaged"},
        {"damaged", damaged, "damaged"},
        {"properties", badProperties, "damaged"},
    };
    std::map<std::string, std::vector<uint8_t>> packs;
    for (const Case& c : cases) {
        PackWriter w(true);
        // addStored puts the bytes in the pack unchanged, so the broken stream is exactly what the
        // reader unpacks. Entry 1 is compressed normally.
        w.addStored(c.entry).add(entryBytes(1, 10));
        packs[c.name] = w.build();
    }
    savePacks(packs);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(c.name);
        log.clear();
        EXPECT_TRUE(readsNull(0));
        EXPECT_TRUE(log.contains(c.trace));
        EXPECT_TRUE(log.contains("QXLib::lzmaUnpack: entry 0 of " + std::string(c.name) + ": ")) << "its entry named";
        EXPECT_EQ(read(1), entryBytes(1, 10)) << "the stream stays where the next entry begins";
    }
}

// The game's sprite loader, as the sprite table runs it: the pack entry read and loaded when the
// sprite has no pixel data, the module caches built unless present, the pixel data dropped.
ASprite* loadSpriteFromPack(ASprite* sprite, int32_t resource, int32_t entry, int32_t palette, int32_t mode, bool) {
    // resource indexes this table: 0 is the plain pack, 1 the LZMA pack.
    static const char* const kPacks[] = {"/sprites", "/sprites_lzma"};
    if (!sprite) sprite = mrc::newObject<ASprite>();
    // The pack is read only when the sprite has no pixel data.
    if (isNull(sprite->pixelData)) {
        String* name = mrc::newObject<String>();
        name->initFromCString(kPacks[resource]);
        GameBase::loadResourceFile(name);
        ByteArray* data = QXLibBase::readPackEntry(entry);
        // The pack is closed after each sprite's entry is read.
        QXLibBase::closePack();
        if (data) sprite->load(data, 0);
    }
    // A palette below 0 means every palette from 0 to paletteCount - 1; otherwise only the given
    // palette is cached.
    for (int32_t p = palette < 0 ? 0 : palette; p < (palette < 0 ? sprite->paletteCount : palette + 1); ++p)
        if (!sprite->hasCachedPalette(p)) sprite->buildModuleCache(p, 0, -1, -1, -1, mode);
    // The pixel data is dropped unless mode has kKeepPixelData; the caches stay either way.
    if (!(mode & ASprite::kKeepPixelData)) sprite->releasePixelData();
    return sprite;
}

TEST_F(ResourcePacks, SpritesLoadFromPackEntriesThroughTheGamesLoader) {
    QXLibConfig::statics.PACKS_USE_LZMA = 1;
    formats::SpriteData d;
    d.modules = {{formats::ModuleKind::Image, 3, 2, 0, 0, 0, {1, 2, 0, 2, 1, 1}, std::nullopt},
                 {formats::ModuleKind::Filled, 2, 2, 0, 0, 0x00FF00, {}, std::nullopt}};
    d.frames = {{{{0, 1, 1, 0}, {1, 4, 0, 0}}, {}, std::nullopt}};
    d.palettes = {{0, 0xFFFF0000, 0xFF0000FF}, {0, 0xFF00FF00, 0xFFFFFF00}};
    d.pixelFormat = 0x0400;
    std::vector<uint8_t> sprite = formats::spriteFile(d);
    PackWriter plain, compressed(true);
    // Entry 0 is 17 filler bytes, so the sprite at entry 1 is reached by skipping.
    for (PackWriter* w : {&plain, &compressed}) w->add(entryBytes(0, 17)).add(sprite);
    savePacks({{"sprites", plain.build()}, {"sprites_lzma", compressed.build()}});
    gameHooks().loadSprite = loadSpriteFromPack;

    std::vector<std::vector<uint16_t>> painted;
    for (int32_t resource : {0, 1}) {
        // GameBase::loadSprite runs the hook. Palette -1 caches both palettes.
        ASprite* s = GameBase::loadSprite(nullptr, resource, 1, -1, ASprite::kCacheImages, false);
        ASSERT_NE(s, nullptr);
        EXPECT_TRUE(s->hasCachedPalette(0));
        EXPECT_TRUE(s->hasCachedPalette(1));
        EXPECT_EQ(s->pixelData, nullptr);
        for (int32_t palette : {0, 1}) {
            javax_microedition_lcdui_Image* target = javax_microedition_lcdui_Image::createBlankImage(8, 4);
            ASprite::setGraphics(target->getGraphics());
            s->setPalette(palette);
            s->paintFrame(0, 0, 0, 0);
            // painted is filled in the order plain palette 0, plain palette 1, LZMA palette 0,
            // LZMA palette 1.
            painted.push_back(pixelsOf(target));
        }
    }
    EXPECT_EQ(painted[0], painted[2]);
    EXPECT_EQ(painted[1], painted[3]);
    EXPECT_NE(painted[0], painted[1]);
    // Pixel (1, 1) on the 8-pixel-wide image is index 9.
    EXPECT_EQ(painted[0][1 * 8 + 1], mrc::gfx::argbToRgb565(0xFFFF0000));
    EXPECT_EQ(painted[1][1 * 8 + 2], mrc::gfx::argbToRgb565(0xFFFFFF00));
}

TEST_F(ResourcePacks, LzmaPropertiesSplitAsLcLpPb) {
    // Worked: 0x5D = 93 = 2 * 45 + 0 * 9 + 3, giving pb 2, lp 0 and lc 3. 224 = 4 * 45 + 4 * 9 +
    // 8, and 9 = 1 * 9.
    for (auto [byte, lc, lp, pb] : {std::tuple{0x5D, 3u, 0u, 2u}, {0, 0u, 0u, 0u}, {224, 8u, 4u, 4u}, {9, 0u, 1u, 0u}}) {
        mrc::packs::LzmaProperties p = mrc::packs::lzmaProperties(static_cast<uint8_t>(byte));
        EXPECT_EQ(p.lc, lc);
        EXPECT_EQ(p.lp, lp);
        EXPECT_EQ(p.pb, pb);
    }
}

}  // namespace
