/*
 * Exercises the host file layer through its public calls: File handles that read, write and seek,
 * whole-file queries, and the operations that change files (create, remove, rename, replaceFile),
 * which act on the save folder only. Each test uses the FsTest fixture. It writes real files into
 * the fixture's data and save folders, then names them by device path, so every check also covers
 * case-insensitive lookup and the save folder hiding the data folder. After clearFaults the write
 * steps are counted from zero. failWriteStep, killAtWriteStep and the fault hooks pick a step to
 * fail, crash or watch, which lets the tests show that replaceFile never leaves a torn file or a
 * stray temporary file.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include <functional>
#include "host/core/log_sinks.h"
#include "tests/host/fs_test_support.h"
#include "tests/support/full_disk.h"

namespace {

using fs_test::FsTest;
using Bytes = std::vector<uint8_t>;
using host::fs::Fault;
using host::fs::File;
using host::fs::WriteStep;
namespace fs = host::fs;

// Turns text into the byte vector that readFile and readBytes return, so results compare with a
// plain EXPECT_EQ.
Bytes bytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

using FsFile = FsTest;

TEST_F(FsFile, ReadsSeeksAndMeasures) {
    test_support::writeText(dataDir() / "ten.bin", "0123456789");
    // The file is written in lower case and opened in upper case, so the open succeeds only
    // through a case-insensitive lookup.
    auto f = File::open(device("TEN.BIN"), File::Mode::Read);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->size(), 10);
    char buf[8] = {};
    EXPECT_EQ(f->read(buf, 4), 4u);
    EXPECT_EQ(std::string(buf, 4), "0123");
    EXPECT_EQ(f->position(), 4);
    EXPECT_EQ(f->readByte(), '4');
    // Seeking 2 before the end of the 10-byte file lands on position 8, so a read of 8 returns
    // only the 2 bytes left, and the next read returns 0.
    EXPECT_TRUE(f->seek(-2, File::Origin::End));
    EXPECT_EQ(f->read(buf, 8), 2u);
    EXPECT_EQ(f->read(buf, 8), 0u);
    EXPECT_EQ(f->readByte(), -1);
    // From position 10, a move of 100 gives 110; a seek past the end succeeds, but reads there
    // return nothing.
    EXPECT_TRUE(f->seek(100, File::Origin::Current));  // past the end is allowed
    EXPECT_EQ(f->position(), 110);
    EXPECT_EQ(f->read(buf, 1), 0u);
    // A negative offset from the start is refused, and the position stays where it was.
    EXPECT_FALSE(f->seek(-1, File::Origin::Begin));
    EXPECT_TRUE(f->seek(0, File::Origin::Begin));
    EXPECT_EQ(f->readByte(), '0');
    EXPECT_FALSE(f->write("x", 1));  // opened for reading
}

// Write mode on a name that exists only in the data folder creates an empty file in the save
// folder; the shipped copy is never changed.
TEST_F(FsFile, WriteModeCreatesOrTruncatesInTheSaveFolder) {
    test_support::writeText(dataDir() / "game.sav", "from the data folder");
    auto f = File::open(device("game.sav"), File::Mode::Write);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->size(), 0);
    EXPECT_TRUE(f->write("abc", 3));
    EXPECT_TRUE(f->seek(0, File::Origin::Begin));
    char buf[3];
    EXPECT_EQ(f->read(buf, 3), 3u);
    EXPECT_EQ(std::string(buf, 3), "abc");
    // Resetting the handle closes the file, so its bytes are on disk before readBytes looks at the
    // folder directly.
    f.reset();
    EXPECT_EQ(test_support::readBytes(saveDir() / "game.sav"), bytesOf("abc"));
    EXPECT_EQ(test_support::readBytes(dataDir() / "game.sav"), bytesOf("from the data folder"));
    EXPECT_EQ(fs::readFile(device("GAME.SAV")), bytesOf("abc"));  // the saved copy hides the data one
}

TEST_F(FsFile, WholeFileQueries) {
    test_support::writeText(dataDir() / "a.txt", "hello");
    EXPECT_TRUE(fs::exists(device("A.TXT")));
    EXPECT_EQ(fs::length(device("a.txt")), 5);
    EXPECT_FALSE(fs::exists(device("b.txt")));
    EXPECT_EQ(fs::length(device("b.txt")), std::nullopt);
    EXPECT_EQ(fs::readFile(device("b.txt")), std::nullopt);
    // The install folder exists, but exists reports only regular files, so a folder counts as
    // absent.
    EXPECT_FALSE(fs::exists(std::string(fs::kInstallFolder)));  // a folder
}

TEST_F(FsFile, CreateEmptyTruncates) {
    test_support::writeText(saveDir() / "x.dat", "content");
    EXPECT_TRUE(fs::createEmpty(device("X.DAT")));
    EXPECT_EQ(fs::length(device("x.dat")), 0);
    EXPECT_TRUE(fs::createEmpty(device("new.dat")));
    EXPECT_TRUE(fs::exists(device("new.dat")));
    // A path outside the install folder has no save-folder target, so the create is refused.
    EXPECT_FALSE(fs::createEmpty("\\Windows\\new.dat"));
}

// A file found only in the data folder can be neither removed nor renamed; the same calls succeed
// on a save-folder file, and names match in any case.
TEST_F(FsFile, RemoveAndRenameTouchOnlyTheSaveFolder) {
    test_support::writeText(dataDir() / "shipped.bin", "data");
    test_support::writeText(saveDir() / "mine.bin", "save");
    EXPECT_FALSE(fs::remove(device("shipped.bin")));
    EXPECT_TRUE(fs::exists(device("shipped.bin")));
    EXPECT_FALSE(fs::rename(device("shipped.bin"), device("moved.bin")));
    EXPECT_TRUE(fs::rename(device("MINE.BIN"), device("moved.bin")));
    EXPECT_EQ(fs::readFile(device("moved.bin")), bytesOf("save"));
    EXPECT_FALSE(fs::exists(device("mine.bin")));
    EXPECT_TRUE(fs::remove(device("Moved.Bin")));
    EXPECT_FALSE(fs::exists(device("moved.bin")));
    // A second remove of a file that is already gone returns false.
    EXPECT_FALSE(fs::remove(device("moved.bin")));
}

TEST_F(FsFile, ReplaceSwapsTheContentAndLeavesNoTemporaryFile) {
    EXPECT_TRUE(fs::replaceFile(device("store.idx"), bytesOf("first")));
    EXPECT_TRUE(fs::replaceFile(device("STORE.IDX"), bytesOf("second, longer")));
    // A null buffer with length 0 is accepted and produces an empty file.
    EXPECT_TRUE(fs::replaceFile(device("empty"), nullptr, 0));
    EXPECT_EQ(test_support::readBytes(saveDir() / "store.idx"), bytesOf("second, longer"));
    EXPECT_EQ(fs::length(device("empty")), 0);
    // After three replacements only the two target files remain, so every temporary file was
    // renamed away or deleted.
    EXPECT_EQ(test_support::folderEntries(saveDir()), (std::vector<std::string>{"empty", "store.idx"}));
    EXPECT_FALSE(fs::replaceFile("\\Windows\\x", bytesOf("x")));
}

// A file replaced keeps its permissions, whatever they are; a new one is the owner's alone.
TEST_F(FsFile, ReplaceKeepsTheFilesPermissions) {
    namespace stdfs = std::filesystem;
    // A file created by replaceFile gets mode 0600, owner read and write only.
    ASSERT_TRUE(fs::replaceFile(device("new.dat"), bytesOf("new")));
    EXPECT_EQ(stdfs::status(saveDir() / "new.dat").permissions(), stdfs::perms::owner_read | stdfs::perms::owner_write);
    // Each mode set by hand must survive the next replacement, even though the content goes
    // through a new temporary file.
    for (const stdfs::perms mode : {stdfs::perms(0644), stdfs::perms(0640), stdfs::perms(0604)}) {
        stdfs::permissions(saveDir() / "new.dat", mode);
        ASSERT_TRUE(fs::replaceFile(device("new.dat"), bytesOf("again")));
        EXPECT_EQ(stdfs::status(saveDir() / "new.dat").permissions(), mode);
    }
}

// A killed process writes nothing from the step it was killed at on.
TEST_F(FsFile, AKillStopsEveryLaterStep) {
    // clearFaults then restarts the step count from 0.
    ASSERT_TRUE(fs::replaceFile(device("a.dat"), bytesOf("old")));
    fs::clearFaults();
    fs::killAtWriteStep(5);
    // Kill is set at step 5. b.dat uses steps 0 to 3, and a.dat uses step 4 for its open and dies
    // at step 5, its write. c.dat and the remove are each stopped at their first step (6 and 7),
    // so 8 steps are counted in total.
    EXPECT_TRUE(fs::replaceFile(device("b.dat"), bytesOf("b")));  // steps 0-3
    EXPECT_FALSE(fs::replaceFile(device("a.dat"), bytesOf("new")));  // killed at its write
    EXPECT_FALSE(fs::replaceFile(device("c.dat"), bytesOf("c")));
    EXPECT_FALSE(fs::remove(device("b.dat")));
    EXPECT_EQ(fs::writeStepsTaken(), 8);
    fs::clearFaults();
    // The kill came before a.dat's rename, so the old content is still in place.
    EXPECT_EQ(test_support::readBytes(saveDir() / "a.dat"), bytesOf("old"));
    EXPECT_TRUE(fs::exists(device("b.dat")));
    EXPECT_FALSE(fs::exists(device("c.dat")));
}

// replaceFile reports four steps: Open and Rename under the target's name, Write and Sync under a
// temporary name that begins with "." plus the target's name, in the same folder.
TEST_F(FsFile, ReplaceTakesItsStepsInOrder) {
    std::vector<std::pair<WriteStep, std::string>> seen;
    fs::setFaultHook([&](WriteStep step, const std::filesystem::path& file) {
        seen.emplace_back(step, file.filename().string());
        return Fault::None;
    });
    ASSERT_TRUE(fs::replaceFile(device("a.dat"), bytesOf("x")));
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0], std::make_pair(WriteStep::Open, std::string("a.dat")));
    EXPECT_EQ(seen[1].first, WriteStep::Write);
    EXPECT_EQ(seen[1].second.rfind(".a.dat.", 0), 0u);  // the temporary file beside it
    EXPECT_EQ(seen[2].first, WriteStep::Sync);
    EXPECT_EQ(seen[3], std::make_pair(WriteStep::Rename, std::string("a.dat")));
    // The hook only watches the steps, so all four steps are counted and none is failed.
    EXPECT_EQ(fs::writeStepsTaken(), 4);
}

// Whatever step fails or crashes, the file holds the old content or the new one, never a mix.
TEST_F(FsFile, ReplaceNeverTearsTheFile) {
    const Bytes before = bytesOf("the old content of the file");
    const Bytes after = bytesOf("new");
    // Steps 0 to 3 are Open, Write, Sync and Rename, so each step is tried once as a clean failure
    // and once as a crash.
    for (Fault fault : {Fault::Fail, Fault::Crash}) {
        for (int step = 0; step < 4; ++step) {
            SCOPED_TRACE(testing::Message() << (fault == Fault::Fail ? "fail" : "crash") << " at step " << step);
            // Starting from an empty save folder keeps a crash's leftovers from one round out of
            // the next round's checks.
            std::filesystem::remove_all(saveDir());
            ASSERT_TRUE(fs::replaceFile(device("f.dat"), before));
            fs::clearFaults();
            fs::failWriteStep(step, fault);
            EXPECT_FALSE(fs::replaceFile(device("f.dat"), after));
            EXPECT_EQ(test_support::readBytes(saveDir() / "f.dat"), before);
            auto entries = test_support::folderEntries(saveDir());
            // Only a clean failure has to remove its temporary file; a crash may leave one, so
            // entries are not checked then.
            if (fault == Fault::Fail) {
                EXPECT_EQ(entries, std::vector<std::string>{"f.dat"});
            }
            // The next replacement works and is not disturbed by a crash's leftovers.
            EXPECT_TRUE(fs::replaceFile(device("f.dat"), after));
            EXPECT_EQ(test_support::readBytes(saveDir() / "f.dat"), after);
        }
    }
}

// Each case first runs clean to count its steps, then fails its last step, numbered steps - 1
// because counting starts at 0. A third run must succeed, which shows a fault fires only once. For
// example, opening for writing takes one step, so step 0 is failed.
TEST_F(FsFile, InjectedFaultsHitTheChosenStepOnly) {
    struct Case {
        const char* what;
        std::function<bool()> run;
    };
    auto writer = [] {
        auto f = File::open(device("w.dat"), File::Mode::Write);
        return f && f->write("ab", 2) && f->write("cd", 2);
    };
    // The remove and rename cases first create r.dat with replaceFile, so their last step is the
    // remove or the rename itself.
    const Case cases[] = {
        {"open for writing", [] { return File::open(device("w.dat"), File::Mode::Write) != nullptr; }},
        {"create", [] { return fs::createEmpty(device("w.dat")); }},
        {"remove", [] { return fs::replaceFile(device("r.dat"), nullptr, 0) && fs::remove(device("r.dat")); }},
        {"rename", [] { return fs::replaceFile(device("r.dat"), nullptr, 0) && fs::rename(device("r.dat"), device("s.dat")); }},
    };
    for (const auto& c : cases) {
        fs::clearFaults();
        ASSERT_TRUE(c.run()) << c.what;
        int steps = fs::writeStepsTaken();
        fs::clearFaults();
        fs::failWriteStep(steps - 1);
        EXPECT_FALSE(c.run()) << c.what;
        EXPECT_TRUE(c.run()) << c.what << " once the fault is spent";
    }
    fs::clearFaults();
    fs::failWriteStep(2);  // open, "ab", then "cd" fails
    EXPECT_FALSE(writer());
    // Open truncated the file and "ab" was written before the failed step, so exactly those two
    // bytes remain.
    EXPECT_EQ(test_support::readBytes(saveDir() / "w.dat"), bytesOf("ab"));
    fs::failWriteStep(1, Fault::Crash);  // a crash in the middle of "ab" leaves half of it
    EXPECT_FALSE(writer());
    // Opening for write empties the file again, and the crash cuts the two-byte write to its first
    // byte.
    EXPECT_EQ(test_support::readBytes(saveDir() / "w.dat"), bytesOf("a"));
}

TEST_F(FsFile, FoldersAreNeitherReadNorReplaced) {
    // The folder stands at the target's own name in the save folder, so neither replacing it nor
    // opening it in either mode may go ahead.
    std::filesystem::create_directories(saveDir() / "folder.dat");
    EXPECT_FALSE(fs::replaceFile(device("folder.dat"), bytesOf("x")));  // a folder stands there
    EXPECT_FALSE(File::open(device("folder.dat"), File::Mode::Write));
    EXPECT_FALSE(File::open(device("folder.dat"), File::Mode::Read));
}

// Why a file cannot be read is told apart: none there, a folder in its place, a file whose read
// is refused (by its permissions, or by the test hook, which does the same for a root user). Its
// length stays known, and nothing of it is changed.
TEST_F(FsFile, WhyAFileCannotBeReadIsTold) {
    // Root is not stopped by file permissions, so for root locked.dat reads normally and its case
    // expects no reason and no error.
    const bool root = ::geteuid() == 0;
    std::filesystem::create_directories(saveDir() / "folder.dat");
    std::filesystem::create_directories(dataDir() / "shipped folder");
    test_support::writeText(saveDir() / "kept.dat", "kept");
    test_support::writeText(saveDir() / "refused.dat", "secret");
    test_support::writeText(saveDir() / "locked.dat", "locked");
    std::filesystem::permissions(saveDir() / "locked.dat", std::filesystem::perms::none);
    // A folder in the save folder hides nothing: the data folder's file of that name is read.
    test_support::writeText(dataDir() / "both.dat", "shipped");
    // A folder in the save folder under this name does not hide the shipped file in the data
    // folder.
    std::filesystem::create_directories(saveDir() / "both.dat");
    // The hook refuses reads of refused.dat in the same way whoever runs the test.
    fs::setReadFaultHook([](const std::filesystem::path& file) { return file.filename() == "refused.dat"; });
    const struct {
        const char* name;
        std::optional<fs::Unreadable> why;
        int error;
    } cases[] = {
        {"kept.dat", std::nullopt, 0},
        {"KEPT.DAT", std::nullopt, 0},
        {"both.dat", std::nullopt, 0},
        {"none.dat", fs::Unreadable::Missing, 0},
        {"folder.dat", fs::Unreadable::NotAFile, 0},
        {"Shipped Folder", fs::Unreadable::NotAFile, 0},
        {"refused.dat", fs::Unreadable::Refused, EACCES},
        {"locked.dat", root ? std::nullopt : std::optional(fs::Unreadable::Refused), root ? 0 : EACCES},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting at -1 shows that whyUnreadable writes the error on every path, including a 0
        // when the file is readable.
        int error = -1;
        EXPECT_EQ(fs::whyUnreadable(device(c.name), &error), c.why);
        EXPECT_EQ(error, c.error);
        // readFile succeeds exactly when whyUnreadable gives no reason.
        EXPECT_EQ(fs::readFile(device(c.name)).has_value(), !c.why.has_value());
    }
    // A refused read still leaves the length known: "secret" is 6 bytes.
    EXPECT_EQ(fs::length(device("refused.dat")), 6);
    fs::clearFaults();
    EXPECT_EQ(fs::whyUnreadable(device("refused.dat")), std::nullopt);
    EXPECT_EQ(fs::readFile(device("refused.dat")), bytesOf("secret"));
    std::filesystem::permissions(saveDir() / "locked.dat", std::filesystem::perms::owner_all);
}

// A real full disk (a small tmpfs as the save folder): its handler hears of it once, with the
// folder, before the failure's own line; a failure of another kind is not a full disk.
TEST_F(FsFile, AFullDiskGoesToItsHandlerOnceBeforeItsLine) {
    const std::filesystem::path volume = m_root.path() / "tmpfs";
    // A 16k tmpfs fills quickly, and the test skips itself with the reason when the mount is
    // refused.
    test_support::MountedTmpfs disk(volume, "16k");
    if (!disk.mounted()) GTEST_SKIP() << disk.refusal();
    // The tmpfs becomes the save folder, so every write goes to the small volume.
    fs::setFolders({dataDir(), volume});
    host::LogCapture log;
    // Counts the log lines that report a write failure in the tmpfs volume.
    const auto said = [&] {
        std::size_t n = 0;
        for (const std::string& line : log.lines()) n += line.rfind("fs: cannot write " + volume.string(), 0) == 0;
        return n;
    };
    std::vector<std::pair<std::string, std::size_t>> calls;  // the folder, and the lines said by then
    // Each call records the folder and how many failure lines had been logged by then, so a count
    // of 0 shows the handler ran before the line.
    fs::setFullDiskHandler([&](const std::filesystem::path& folder) { calls.emplace_back(folder.string(), said()); });

    std::filesystem::create_directories(volume / "folder.dat");
    // A folder standing at the target makes the replace fail, but that is not a full disk, so the
    // handler stays silent.
    EXPECT_FALSE(fs::replaceFile(device("folder.dat"), bytesOf("x")));
    EXPECT_TRUE(calls.empty()) << "a folder in the way is not a full disk";

    ASSERT_GT(test_support::fillUp(volume / "filler"), 0u);
    EXPECT_FALSE(fs::replaceFile(device("a.dat"), Bytes(4096, 'a')));
    EXPECT_FALSE(fs::replaceFile(device("b.dat"), Bytes(4096, 'b')));
    // Two failed writes on the full volume call the handler only once, but each failure logs its
    // own line, so two lines are counted.
    EXPECT_EQ(calls, (std::vector<std::pair<std::string, std::size_t>>{{volume.string(), 0}}));
    EXPECT_EQ(said(), 2u);
    // The handler captures locals by reference, so it is cleared before they go out of scope.
    fs::setFullDiskHandler(nullptr);
}

}  // namespace
