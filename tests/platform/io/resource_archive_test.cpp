/*
 * Tests how resources are served from the data archive that the fixture saves as data.bar. It
 * covers name lookup, streams held to one entry's offset and size, damaged, cut or missing
 * archives, loose .bar files served ahead of the archive, and the archive index surviving garbage
 * collection. Each test builds an archive with formats::ArchiveWriter and stores it with
 * saveArchive. It then reads through Class::getResourceAsStream or ResourceArchive::open and
 * checks the bytes, the logged lines, the run's failure text and any exception left pending,
 * collected with takePending. The index lives in ResourceArchive::statics, which one test clears
 * so that each pass reads the archive afresh.
 */
#include <gtest/gtest.h>

#include "game/objects/cobject_statics.h"
#include "platform/io/file.h"
#include "platform/io/resource_archive.h"
#include "runtime/core/application.h"
#include "platform/lcdui/image.h"
#include "runtime/io/data_input_stream.h"
#include "tests/platform/io/files_fixture.h"
#include "tools/formats/png_file.h"

namespace mrc::test {
namespace {

using ResourceStream = javax_microedition_io_ResourceInputStream;

// Fixture helpers: open reaches an entry through ResourceArchive alone, and resource takes the
// same route as game code, getResourceAsStream.
class ResourceArchiveTest : public FilesTest {
protected:
    // Returns the archive's own stream type so tests can call mark, reset and skip on it; the
    // tests show nullptr for entries it rejects, such as a negative offset or size.
    ResourceStream* open(std::string_view name) { return ResourceArchive::open(string(name)); }
    // The resource's bytes, or "<none>" when there is no such resource.
    std::string resource(std::string_view name) {
        java_io_InputStream* in = Class::getResourceAsStream(string(name));
        if (!in) return "<none>";
        Bytes b = bytes(readAllBytes(in));
        return std::string(b.begin(), b.end());
    }
};

// Names are matched case-insensitively after dropping at most one leading slash; duplicates
// resolve to the entry added first.
TEST_F(ResourceArchiveTest, NamesMatchAfterOneSlashInAnyCaseAndTheFirstDuplicateWins) {
    formats::ArchiveWriter archive;
    archive.addText("constants.bin", "constants");
    archive.addText("img/Hero.png", "hero");
    archive.addText("twin", "first");
    archive.addText("TWIN", "second");
    archive.addText("/rooted", "rooted");
    archive.addText("long.txt", "long");
    saveArchive(archive);
    struct Case {
        const char* name;
        const char* served;
    };
    // "//constants.bin" misses because only one slash is dropped, which is also why the entry
    // stored as "/rooted" is reachable only as "//rooted". A backslash is not a separator, and
    // prefixes or longer names never match.
    const Case cases[] = {
        {"/constants.bin", "constants"}, {"constants.bin", "constants"}, {"/CONSTANTS.BIN", "constants"},
        {"//constants.bin", "<none>"},   {"/IMG/HERO.PNG", "hero"},      {"img\\hero.png", "<none>"},
        {"/twin", "first"},              {"Twin", "first"},              {"//rooted", "rooted"},
        {"/rooted", "<none>"},           {"/long.tx", "<none>"},         {"/long.txt2", "<none>"},
        {"", "<none>"},                  {"/", "<none>"},
    };
    for (const Case& c : cases) EXPECT_EQ(resource(c.name), c.served) << c.name;
    // Misses return null without leaving an exception pending.
    EXPECT_EQ(takePending(), 0);
}

TEST_F(ResourceArchiveTest, EntryStreamEndsAtTheEntry) {
    formats::ArchiveWriter archive;
    archive.addText("ten", "0123456789");
    archive.addText("next", "NEXTNEXT");
    archive.addText("empty", "");
    // Six bytes: a big-endian int 7 followed by the short 0xFFFF, so a third read finds nothing
    // left.
    archive.add("ints", {0, 0, 0, 7, 0xFF, 0xFF});
    saveArchive(archive);

    ResourceStream* ten = open("ten");
    ASSERT_NE(ten, nullptr);
    EXPECT_EQ(ten->classId(), kClass_javax_microedition_io_ResourceInputStream);
    EXPECT_EQ(ten->available(), 10);
    ByteArray* b = array(Bytes(16));
    // The buffer asks for 16 bytes but only the entry's 10 come back; the rest of the buffer stays
    // zero and the following entry "next" is not touched.
    EXPECT_EQ(ten->read(b, 0, 16), 10);  // only the entry's bytes
    EXPECT_EQ(bytes(b), bytesOf(std::string("0123456789") + std::string(6, '\0')));
    EXPECT_EQ(ten->available(), 0);
    EXPECT_EQ(ten->read(), -1);
    EXPECT_EQ(ten->read(b, 0, 1), -1);
    // Reading at the end returns -1 and also leaves an EOFException pending.
    EXPECT_EQ(takePending(), kClass_java_io_EOFException);

    // An empty entry, reached with a leading slash and in upper case, opens and is already at its
    // end.
    ResourceStream* empty = open("/EMPTY");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->available(), 0);
    EXPECT_EQ(empty->read(), -1);
    empty->read(b, 0, 1);
    EXPECT_EQ(takePending(), kClass_java_io_EOFException);

    // A data reader built on an entry ends there, never in the next entry's bytes.
    java_io_DataInputStream* data = java_io_DataInputStream::newInstance(open("ints"));
    EXPECT_EQ(data->readInt(), 7);
    EXPECT_EQ(data->readShort(), -1);
    // Four bytes were consumed by readInt and two by readShort, so this readInt starts at the
    // entry's end and raises EOF.
    data->readInt();
    EXPECT_EQ(takePending(), kClass_java_io_EOFException);
    data->close();
}

TEST_F(ResourceArchiveTest, SkipMarkAndResetStayInsideTheEntry) {
    formats::ArchiveWriter archive;
    archive.addText("before", "BEFORE");
    archive.addText("ten", "0123456789");
    archive.addText("after", "AFTER");
    saveArchive(archive);
    ResourceStream* in = open("ten");
    ASSERT_NE(in, nullptr);
    EXPECT_TRUE(in->markSupported());
    // Three bytes are skipped and '3' is read, leaving the position at 4 of 10.
    EXPECT_EQ(in->skip(3), 3);
    EXPECT_EQ(in->read(), '3');
    EXPECT_EQ(in->skip(-5), 0);  // never backwards
    EXPECT_EQ(in->skip(0), 0);
    EXPECT_EQ(in->available(), 6);
    // The mark is set at position 4, where available() reports 6.
    in->mark(100);
    EXPECT_EQ(in->read(), '4');
    EXPECT_EQ(in->skip(100), 5);  // shortened to the entry's end
    EXPECT_EQ(in->available(), 0);
    EXPECT_EQ(in->skip(1), 0);
    // The stream returns to the mark at 4, not to the start of the entry.
    in->reset();
    EXPECT_EQ(in->available(), 6);
    EXPECT_EQ(in->read(), '4');
    // Reset without a mark goes back to the entry's start, not to the archive's.
    ResourceStream* fresh = open("ten");
    // Without a mark, reset goes back to offset 0 of the entry, so all 10 bytes read again.
    fresh->skip(4);
    fresh->reset();
    EXPECT_EQ(fresh->available(), 10);
    EXPECT_EQ(bytes(readAllBytes(fresh)), bytesOf("0123456789"));
    in->close();
    EXPECT_EQ(takePending(), 0);
}

// Each open gets its own position, even for two streams on the same entry.
TEST_F(ResourceArchiveTest, EntriesHaveTheirOwnHandles) {
    formats::ArchiveWriter archive;
    archive.addText("a", "aaaa");
    archive.addText("b", "bbbb");
    saveArchive(archive);
    ResourceStream* a = open("a");
    ResourceStream* b = open("b");
    ResourceStream* a2 = open("a");
    EXPECT_EQ(a->read(), 'a');
    EXPECT_EQ(b->read(), 'b');
    EXPECT_EQ(a2->read(), 'a');
    EXPECT_EQ(a->available(), 3);
    EXPECT_EQ(a2->available(), 3);
    EXPECT_EQ(b->available(), 3);
}

// The entry's stream raises at its end instead of answering -1: the image reader stops where
// available() does, so a picture (here over 512 bytes, two reads) loads whole.
TEST_F(ResourceArchiveTest, AnImageEntryLoadsThroughTheImageReader) {
    // Opaque, varied colours keep the PNG larger than 512 bytes; the assertion below checks that
    // before the image is decoded.
    std::vector<uint32_t> pixels(40 * 30);
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xFF000000u | uint32_t(i * 2654435761u >> 8);
    formats::ArchiveWriter archive;
    archive.add("ui/picture.png", formats::pngFile(40, 30, pixels));
    saveArchive(archive);
    ASSERT_GT(formats::pngFile(40, 30, pixels).size(), 512u);
    javax_microedition_lcdui_Image* image =
        javax_microedition_lcdui_Image::readAllBytes(Class::getResourceAsStream(string("/ui/picture.png")));
    EXPECT_EQ(takePending(), 0);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, 40);
    EXPECT_EQ(image->height, 30);
}

TEST_F(ResourceArchiveTest, EntryRunningPastTheEndIsCutToWhatTheArchiveHolds) {
    formats::ArchiveWriter archive;
    archive.addText("whole", "whole");
    // The offset is set past the file's end: the entry still opens but holds no bytes.
    archive.addText("beyond", "").offset = 100000;
    // Negative offsets and sizes are refused outright: open returns nullptr and the entry is
    // logged.
    archive.addText("negative", "x").offset = -4;
    archive.addText("negative size", "x").size = -1;
    archive.addText("cut", "cut").size = 1000;  // the last bytes of the file
    saveArchive(archive);
    host::LogCapture log;
    ResourceStream* cut = open("cut");
    ASSERT_NE(cut, nullptr);
    // The declared 1000 bytes are clamped to the 3 the file holds; the shortfall is logged and
    // also recorded as the run's failure.
    EXPECT_EQ(cut->available(), 3);
    EXPECT_EQ(bytes(readAllBytes(cut)), bytesOf("cut"));
    EXPECT_TRUE(log.contains("entry cut runs past the end of the archive: 3 of 1000 bytes"));
    EXPECT_EQ(ApplicationImpl::getInstance()->runFailure(),
              "a data archive entry that can no longer be read: cut, it runs past the archive's end (3 of 1000 bytes)");
    ResourceStream* beyond = open("beyond");
    ASSERT_NE(beyond, nullptr);
    EXPECT_EQ(beyond->available(), 0);
    EXPECT_EQ(open("negative"), nullptr);
    EXPECT_EQ(open("negative size"), nullptr);
    EXPECT_TRUE(log.contains("entry negative has offset -4 and size 1"));
    // The damaged entries leave their neighbours readable.
    EXPECT_EQ(resource("whole"), "whole");
}

// The start-up refuses an archive whose entries run past its end: a listed entry that no longer
// reads means the file changed under the run, which then fails, naming the first such entry.
TEST_F(ResourceArchiveTest, AnEntryLostDuringTheRunFailsTheRun) {
    formats::ArchiveWriter archive;
    archive.addText("first", "first");
    archive.addText("last", "last entry");
    saveArchive(archive);
    const std::filesystem::path file = dataDir() / "data.bar";
    EXPECT_EQ(resource("first"), "first");
    EXPECT_EQ(ApplicationImpl::getInstance()->runFailure(), "");
    // Dropping 4 bytes takes them from the last entry's 10, so it now reads as "last e" (6 of 10).
    std::filesystem::resize_file(file, std::filesystem::file_size(file) - 4);
    EXPECT_EQ(resource("last"), "last e");
    EXPECT_EQ(resource("first"), "first");
    std::filesystem::remove(file);
    // Once the file is gone, even entries that were valid are no longer served, because the bytes
    // are read from the file on each request.
    EXPECT_EQ(resource("first"), "<none>");
    // The failure recorded earlier for "last" is kept; later losses do not replace it.
    EXPECT_EQ(ApplicationImpl::getInstance()->runFailure(),
              "a data archive entry that can no longer be read: last, it runs past the archive's end (6 of 10 bytes)")
        << "the first loss is the one named";
    EXPECT_EQ(takePending(), 0);
}

TEST_F(ResourceArchiveTest, TruncatedIndexServesItsCompleteRecords) {
    formats::ArchiveWriter archive;
    archive.addText("first", "1");
    archive.addText("second", "2");
    archive.addText("third", "3");
    // Cut inside the third index record: the two before it are listed, their bytes cut off.
    archive.options().truncateAt = archive.indexSize() - (2 + 5 + 8) + 4;
    saveArchive(archive);
    host::LogCapture log;
    // "second" is listed but its one byte lies past the cut, so it reads as empty, with the logged
    // count 0 of 1.
    EXPECT_EQ(resource("second"), "");
    EXPECT_EQ(resource("third"), "<none>");
    EXPECT_TRUE(log.contains("data archive index cut short: 2 of 3 entries"));
    EXPECT_TRUE(log.contains("entry second runs past the end of the archive: 0 of 1 bytes"));
}

TEST_F(ResourceArchiveTest, ArchiveCutInsideTheConstantsStillStarts) {
    formats::ArchiveWriter archive;
    archive.add("constants.bin", constantsFile());
    // The cut falls 100 bytes into constants.bin's data, so the constants table loads only partly.
    archive.options().truncateAt = archive.indexSize() + 100;
    saveArchive(archive);
    host::LogCapture log;
    statics()->initialize();
    EXPECT_GT(statics()->constantCount(), 0);
    // Constants before the cut are returned and those beyond it are null, and start-up still
    // completes without a pending exception.
    EXPECT_EQ(text(statics()->getStringConstant(0)), "");
    EXPECT_EQ(statics()->getStringConstant(170), nullptr);
    EXPECT_TRUE(log.contains("runs past the end of the archive: 100 of"));
    EXPECT_EQ(takePending(), 0);
}

TEST_F(ResourceArchiveTest, MissingArchiveOrNoEntriesServeNothing) {
    {
        host::LogCapture log;
        // No archive has been saved here, so every lookup misses.
        EXPECT_EQ(resource("/constants.bin"), "<none>");
        EXPECT_EQ(resource("anything"), "<none>");
        ::testing::internal::CaptureStderr();
        // Loading constants fails and prints a single line to stderr naming the missing
        // /constants.bin; the table is left empty.
        EXPECT_FALSE(statics()->loadConstants());
        EXPECT_EQ(::testing::internal::GetCapturedStderr(),
                  "veltrano: data.bar cannot be used: StaticClass: /constants.bin: is missing\n");
        EXPECT_EQ(statics()->constantCount(), 0) << "an empty table: nothing more is said of it";
        // The archive is looked for once per run.
        std::size_t missing = 0;
        // Several lookups above log "data archive missing" only once, because the archive's
        // absence is remembered for the run.
        for (const std::string& line : log.lines()) missing += line.find("data archive missing") != std::string::npos;
        EXPECT_EQ(missing, 1u);
    }
    // An archive arriving later is not read in this run.
    formats::ArchiveWriter archive;
    archive.addText("late", "late");
    saveArchive(archive);
    // The remembered absence also hides an archive written afterwards.
    EXPECT_EQ(resource("late"), "<none>");
    EXPECT_EQ(takePending(), 0);
}

TEST_F(ResourceArchiveTest, CountOfZeroOrBelowServesNothing) {
    for (int16_t count : {int16_t(0), int16_t(-1), int16_t(-32768)}) {
        formats::ArchiveWriter archive;
        archive.addText("a", "a");
        // The header's declared count is overridden; a count of zero or below yields an empty
        // index.
        archive.options().declaredCount = count;
        saveArchive(archive);
        // Clearing the statics makes each pass read the newly saved archive instead of the cached
        // index.
        ResourceArchive::statics = {};  // a fresh run's index
        EXPECT_EQ(resource("a"), "<none>") << count;
    }
}

TEST_F(ResourceArchiveTest, LooseBarFilesComeFirstOnlyForTheExactSuffix) {
    formats::ArchiveWriter archive;
    archive.addText("level.bar", "archived level");
    archive.addText("only.bar", "archived only");
    archive.addText("LEVEL.BAR", "archived upper");
    saveArchive(archive);
    // A loose file in the data directory; only names ending in ".bar" are looked for there.
    test_support::writeText(dataDir() / "level.bar", "loose level");
    test_support::writeText(dataDir() / "notes.txt", "loose notes");
    EXPECT_EQ(resource("level.bar"), "loose level");
    // The ".bar" suffix is matched case-sensitively, and the loose path is then lower-cased, so
    // "Level.bar" opens the loose level.bar.
    EXPECT_EQ(resource("Level.bar"), "loose level");  // the path is lower-cased
    EXPECT_EQ(resource("LEVEL.BAR"), "archived level");  // no ".bar" ending: the archive, first match
    EXPECT_EQ(resource("only.bar"), "archived only");
    // Loose files with any other suffix are never served, and the archive has no such entry.
    EXPECT_EQ(resource("notes.txt"), "<none>");
    java_io_InputStream* loose = Class::getResourceAsStream(string("level.bar"));
    // Loose files come back as plain input streams, not as archive entry streams.
    EXPECT_EQ(loose->classId(), kClass_java_io_InputStream);
    EXPECT_EQ(loose->available(), 11);
    host::LogCapture log;
    // A null name is logged as a NullPointer report and yields null rather than a stream.
    EXPECT_EQ(Class::getResourceAsStream(nullptr), nullptr);
    EXPECT_TRUE(log.contains("NullPointer"));
}

TEST_F(ResourceArchiveTest, StartUpReadsTheConstantsFromTheArchive) {
    formats::ArchiveWriter archive;
    // Three strings, the last of them non-ASCII UTF-8, which must come back byte for byte.
    archive.add("constants.bin", formats::writeConstantsFile(std::vector<std::string>{"zero", "one", "\xc3\xa9t\xc3\xa9"}));
    saveArchive(archive);
    statics()->initialize();
    ASSERT_EQ(statics()->constantCount(), 3);
    EXPECT_EQ(text(statics()->getStringConstant(0)), "zero");
    EXPECT_EQ(text(statics()->getStringConstant(2)), "\xc3\xa9t\xc3\xa9");
    EXPECT_EQ(takePending(), 0);
}

TEST_F(ResourceArchiveTest, IndexOutlivesCollectionsAsStaticRoots) {
    formats::ArchiveWriter archive;
    for (int i = 0; i < 50; ++i) archive.addText("entry" + std::to_string(i), "bytes of " + std::to_string(i));
    saveArchive(archive);
    EXPECT_EQ(resource("entry0"), "bytes of 0");
    // checkRoots reports 0 for the loaded statics before the forced collection.
    EXPECT_EQ(statics()->checkRoots(), 0);
    om()->gc(kGcForced);
    // After a forced collection, all 50 entries are still found, here through upper-case names.
    for (int i = 0; i < 50; ++i) EXPECT_EQ(resource("ENTRY" + std::to_string(i)), "bytes of " + std::to_string(i));
    // The archive object held in the statics survives the collection along with its path.
    ASSERT_NE(ResourceArchive::statics.archive, nullptr);
    EXPECT_EQ(text(ResourceArchive::statics.archive->path), "\\program files\\veltrano\\wrath of kelos\\data.bar");
}

}  // namespace
}  // namespace mrc::test
