#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>

#include "host/core/log_sinks.h"
#include "platform/io/device_path.h"
#include "platform/rms/record_store_files.h"
#include "tools/formats/byte_writer.h"
#include "tests/host/fs_test_support.h"

namespace {

using Bytes = std::vector<uint8_t>;
using host::fs::Fault;
using mrc::rms::RecordStatus;
using mrc::rms::RecordStoreFiles;
using mrc::rms::StoreIndex;

Bytes bytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

Bytes indexBytes(int32_t lastId, std::vector<int32_t> ids) {
    formats::ByteWriter w;
    w.writeI32BE(lastId).writeI32BE(static_cast<int32_t>(ids.size()));
    for (int32_t id : ids) w.writeI32BE(id);
    return w.take();
}

const mrc::rms::StoreFileNames kNames{u"\\", u"RMS_", u".dat", u"_"};

class RecordStoreFilesTest : public fs_test::FsTest {
protected:
    RecordStoreFiles store(std::u16string_view name = u"Game") const {
        std::string path = mrc::io::devicePathOf(mrc::rms::storePath(kNames, name));
        return RecordStoreFiles(path, "_", ".dat");
    }
    RecordStoreFiles reopened(std::u16string_view name = u"Game") const {
        RecordStoreFiles s = store(name);
        s.load();
        return s;
    }
    Bytes saved(std::string_view file) const { return test_support::readBytes(saveDir() / file); }
    bool savedExists(std::string_view file) const { return std::filesystem::exists(saveDir() / file); }
};

TEST(RecordStoreNames, StorePathsAndTheirForbiddenCharacters) {
    struct Case {
        std::u16string name, vendor, suite, path;
    };
    const Case cases[] = {
        {u"Game", u"", u"", u"\\Program Files\\Veltrano\\Wrath Of Kelos\\RMS_Game.dat"},
        {u"a/b:c*d?e<f>g|h\\i", u"", u"", u"\\Program Files\\Veltrano\\Wrath Of Kelos\\RMS_a_b_c_d_e_f_g_h\\i.dat"},
        {u"Game", u"Vendor", u"", u"\\Program Files\\Veltrano\\Wrath Of Kelos\\RMS_Game.dat"},
        {u"Game", u"Ven:dor", u"Suite", u"\\Program Files\\Ven_dor\\Suite\\RMS_Game.dat"},
    };
    for (const auto& c : cases) EXPECT_EQ(mrc::rms::storePath(kNames, c.name, c.vendor, c.suite), c.path);
    EXPECT_EQ(mrc::io::devicePathOf(u"\\Program Files\\RMS_\u00c9\u0141.DAT"), "\\program files\\rms_\xC9\x41.dat");
}

TEST(RecordStoreIndex, EncodesBigEndianAndDecodesWhatIsComplete) {
    EXPECT_EQ(mrc::rms::encodeIndex({3, {1, 2}}), indexBytes(3, {1, 2}));
    EXPECT_EQ(mrc::rms::encodeIndex({0x01020304, {-1}}), (Bytes{1, 2, 3, 4, 0, 0, 0, 1, 0xFF, 0xFF, 0xFF, 0xFF}));
    struct Case {
        Bytes bytes;
        StoreIndex index;
    };
    Bytes full = indexBytes(7, {2, 5, 7});
    const Case cases[] = {
        {full, {7, {2, 5, 7}}},
        {Bytes(full.begin(), full.end() - 1), {7, {2, 5}}},
        {Bytes(full.begin(), full.begin() + 6), {7, {}}},
        {Bytes(full.begin(), full.begin() + 3), {0, {}}},
        {{}, {0, {}}},
        {indexBytes(4, {}), {4, {}}},
        {[] { Bytes b = indexBytes(9, {1}); b[4] = 0x80; return b; }(), {9, {}}},  // negative count
        {[] { Bytes b = indexBytes(9, {1, 2}); b[7] = 1; return b; }(), {9, {1}}},  // count below the ids
    };
    for (const auto& c : cases) EXPECT_EQ(mrc::rms::decodeIndex(c.bytes), c.index);
}

// An index is whole when it holds exactly its count of ids, each given out and listed once; one
// shorter than its header says is cut while what it holds is sound; anything else is damaged.
TEST(RecordStoreIndex, TellsAWholeIndexFromACutOrDamagedOne) {
    using mrc::rms::IndexCondition;
    const Bytes saved = indexBytes(5, {1, 2, 3, 4, 5});
    auto prefix = [](const Bytes& b, std::size_t size) { return Bytes(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(size)); };
    auto cut = [&](std::size_t size) { return prefix(saved, size); };
    auto with = [](Bytes b, std::size_t at, uint8_t v) {
        b[at] = v;
        return b;
    };
    struct Case {
        const char* what;
        std::optional<Bytes> bytes;
        IndexCondition condition;
        std::size_t expected;
        StoreIndex index;
    };
    const Case cases[] = {
        {"the index of five records", saved, IndexCondition::Whole, 28, {5, {1, 2, 3, 4, 5}}},
        {"a store that gave out no id", indexBytes(0, {}), IndexCondition::Whole, 8, {}},
        {"ids deleted from the end and the middle", indexBytes(9, {2, 7}), IndexCondition::Whole, 16, {9, {2, 7}}},
        {"no index", std::nullopt, IndexCondition::Missing, 0, {}},
        {"emptied", Bytes{}, IndexCondition::Empty, 0, {}},
        {"cut inside its last id", cut(3), IndexCondition::Cut, 0, {}},
        {"cut inside its count", cut(6), IndexCondition::Cut, 0, {5, {}}},
        {"its header only", cut(8), IndexCondition::Cut, 28, {5, {}}},
        {"cut to 20 bytes", cut(20), IndexCondition::Cut, 28, {5, {1, 2, 3}}},
        {"a byte too many", [&] { Bytes b = saved; b.push_back(0); return b; }(), IndexCondition::Damaged, 28,
         {5, {1, 2, 3, 4, 5}}},
        {"a count below its ids", with(saved, 7, 4), IndexCondition::Damaged, 24, {5, {1, 2, 3, 4}}},
        {"a negative count", with(saved, 4, 0x80), IndexCondition::Damaged, 0, {5, {}}},
        {"a negative last id", with(saved, 0, 0x80), IndexCondition::Damaged, 28, {int32_t(0x80000005), {1, 2, 3, 4, 5}}},
        {"an id above the last", indexBytes(4, {1, 5}), IndexCondition::Damaged, 16, {4, {1, 5}}},
        {"an id above the last, cut", prefix(indexBytes(4, {1, 5, 3}), 16), IndexCondition::Damaged, 20,
         {4, {1, 5}}},
        {"an id listed twice", indexBytes(5, {2, 2}), IndexCondition::Damaged, 16, {5, {2, 2}}},
        {"id 0", indexBytes(5, {0, 1}), IndexCondition::Damaged, 16, {5, {0, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const mrc::rms::IndexFile file = mrc::rms::inspectIndex(c.bytes);
        EXPECT_EQ(file.condition, c.condition);
        EXPECT_EQ(file.size, c.bytes ? c.bytes->size() : 0u);
        EXPECT_EQ(file.expected, c.expected);
        EXPECT_EQ(file.index, c.index);
    }
}

// The files after each step of a sequence, byte for byte.
TEST_F(RecordStoreFilesTest, AddSetDeleteLeaveExactFiles) {
    RecordStoreFiles s = store();
    EXPECT_FALSE(s.indexExists());
    EXPECT_FALSE(std::filesystem::exists(saveDir()));  // nothing written yet

    EXPECT_EQ(s.add(bytesOf("one")), 1);
    EXPECT_EQ(saved("rms_game.dat"), indexBytes(1, {1}));
    EXPECT_EQ(saved("rms_game.dat_1.dat"), bytesOf("one"));

    EXPECT_EQ(s.add(bytesOf("two")), 2);
    EXPECT_EQ(s.add({}), 3);
    EXPECT_EQ(saved("rms_game.dat"), indexBytes(3, {1, 2, 3}));
    EXPECT_EQ(saved("rms_game.dat_3.dat"), Bytes{});

    EXPECT_EQ(s.set(2, bytesOf("TWO, longer")), RecordStatus::Ok);
    EXPECT_EQ(saved("rms_game.dat_2.dat"), bytesOf("TWO, longer"));
    EXPECT_EQ(s.set(9, bytesOf("x")), RecordStatus::InvalidId);
    EXPECT_FALSE(savedExists("rms_game.dat_9.dat"));

    EXPECT_TRUE(s.remove(3));
    EXPECT_EQ(saved("rms_game.dat"), indexBytes(3, {1, 2}));
    EXPECT_TRUE(savedExists("rms_game.dat_3.dat"));  // emptied, not removed
    EXPECT_EQ(saved("rms_game.dat_3.dat"), Bytes{});
    EXPECT_TRUE(s.remove(3));  // no longer there: nothing happens
    EXPECT_TRUE(s.remove(42));

    EXPECT_EQ(s.add(bytesOf("four")), 4);  // ids are never reused
    EXPECT_TRUE(s.remove(1));
    EXPECT_EQ(saved("rms_game.dat"), indexBytes(4, {2, 4}));
    EXPECT_EQ(s.read(2), bytesOf("TWO, longer"));
    EXPECT_EQ(s.recordSize(4), 4);
    EXPECT_EQ(s.read(1), Bytes{});

    RecordStoreFiles again = reopened();
    EXPECT_TRUE(again.indexExists());
    EXPECT_EQ(again.state(), (StoreIndex{4, {2, 4}}));
    EXPECT_TRUE(again.writeIndex());
    EXPECT_EQ(saved("rms_game.dat"), indexBytes(4, {2, 4}));

    EXPECT_TRUE(again.destroy());
    EXPECT_EQ(saved("rms_game.dat"), Bytes{});
    EXPECT_EQ(saved("rms_game.dat_2.dat"), Bytes{});
    EXPECT_EQ(saved("rms_game.dat_4.dat"), Bytes{});
    RecordStoreFiles fresh = reopened();
    EXPECT_TRUE(fresh.indexExists());
    EXPECT_EQ(fresh.state(), StoreIndex{});
    EXPECT_EQ(fresh.add(bytesOf("new")), 1);  // ids start again
}

// A damaged index must not hand out the id of a record still stored: its file would be replaced.
TEST_F(RecordStoreFilesTest, AddNeverTakesTheIdOfAStoredRecord) {
    struct Case {
        const char* what;
        Bytes index;
        std::map<int32_t, std::string> files;  // record files on disk
        std::optional<int32_t> added;
    };
    auto cut = [](Bytes bytes, std::size_t size) {
        bytes.resize(size);
        return bytes;
    };
    const Case cases[] = {
        {"last id below a listed one", indexBytes(0, {1}), {{1, "kept"}}, 2},
        {"index cut inside its last id", cut(indexBytes(2, {1, 2}), 3), {{1, "a"}, {2, "b"}}, 3},
        {"listed ids lost, their files not", cut(indexBytes(1, {1, 2, 3}), 12), {{1, "a"}, {2, "b"}, {3, "c"}}, 4},
        {"an emptied record's file is taken again", indexBytes(0, {}), {{1, ""}}, 1},
        {"a negative last id", indexBytes(-7, {}), {}, 1},
        // Ids are given out one by one from 1: a last id at the top is a stray file's (listed again
        // beside a lost index), and an add takes the lowest id no record file ever had.
        {"the last id at the top", indexBytes(INT32_MAX, {5}), {{1, ""}, {5, "e"}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(saveDir());
        std::filesystem::create_directories(saveDir());
        test_support::writeBytes(saveDir() / "rms_game.dat", c.index);
        for (const auto& [id, text] : c.files)
            test_support::writeText(saveDir() / ("rms_game.dat_" + std::to_string(id) + ".dat"), text);
        RecordStoreFiles s = reopened();
        host::LogCapture capture;
        EXPECT_EQ(s.nextId(), c.added);
        EXPECT_EQ(s.add(bytesOf("new")), c.added);
        for (const auto& [id, text] : c.files) {
            if (c.added != id) {
                EXPECT_EQ(saved("rms_game.dat_" + std::to_string(id) + ".dat"), bytesOf(text)) << id;
            }
        }
        ASSERT_TRUE(c.added);
        EXPECT_EQ(saved("rms_game.dat_" + std::to_string(*c.added) + ".dat"), bytesOf("new"));
        EXPECT_EQ(reopened().state().lastId, std::max(*c.added, c.index == indexBytes(INT32_MAX, {5}) ? INT32_MAX : 0));
        EXPECT_TRUE(reopened().contains(*c.added));
    }
}

// A record file that a whole index does not list is, for an id the index gave out, a record deleted
// (a delete stopped before it emptied the file): no record. Above the index's last id it is a
// record the index never listed or lost (an older index put back, an add stopped after its
// record's file): an open lists it again, as it does beside an index missing, emptied, cut or
// damaged, under its own id, and writes nothing. An emptied file beside an emptied index is what
// a deleted store leaves.
TEST_F(RecordStoreFilesTest, AnUnlistedRecordFileIsARecordUnlessTheIndexGaveOutItsId) {
    struct Case {
        const char* what;
        std::optional<Bytes> index;
        Bytes record1;
        StoreIndex opened;
        int32_t added;
    };
    const Case cases[] = {
        {"a whole index of no record", indexBytes(0, {}), Bytes{9}, {1, {1}}, 2},
        {"a whole index of record 2 of 2", indexBytes(2, {2}), Bytes{9}, {2, {2}}, 3},
        {"a whole index of record 1 of 1, record 2 beside it", indexBytes(1, {1}), Bytes{9}, {2, {1, 2}}, 3},
        {"no index", std::nullopt, Bytes{9}, {1, {1}}, 2},
        {"an emptied index", Bytes{}, Bytes{9}, {1, {1}}, 2},
        {"an index cut to nothing", Bytes{0, 0, 0}, Bytes{9}, {1, {1}}, 2},
        {"an index with a count but no id", Bytes{0, 0, 0, 0, 0, 0, 0, 1}, Bytes{9}, {1, {1}}, 2},
        {"an index of random bytes", Bytes{0x8C, 0x11, 7, 0xF0, 0x3D, 0x3D, 1, 2, 3}, Bytes{9}, {1, {1}}, 2},
        {"an index of ids never given out, twice, or without a file", indexBytes(1, {77, 1, 1, 0}), Bytes{9}, {1, {1}}, 2},
        {"a deleted store", Bytes{}, Bytes{}, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(saveDir());
        std::filesystem::create_directories(saveDir());
        if (c.index) test_support::writeBytes(saveDir() / "rms_game.dat", *c.index);
        test_support::writeBytes(saveDir() / "rms_game.dat_1.dat", c.record1);
        if (c.opened.lastId == 2) test_support::writeBytes(saveDir() / "rms_game.dat_2.dat", bytesOf("two"));
        RecordStoreFiles s = reopened();
        EXPECT_EQ(s.state(), c.opened);
        EXPECT_EQ(savedExists("rms_game.dat"), c.index.has_value());
        if (c.index) {
            EXPECT_EQ(saved("rms_game.dat"), *c.index) << "an open writes nothing";
        }
        EXPECT_EQ(s.nextId(), c.added);
        EXPECT_EQ(s.add(bytesOf("new")), c.added);
        const bool kept = std::find(c.opened.ids.begin(), c.opened.ids.end(), 1) != c.opened.ids.end();
        EXPECT_EQ(saved("rms_game.dat_1.dat"), kept || c.added != 1 ? c.record1 : bytesOf("new"));
        EXPECT_EQ(mrc::rms::inspectIndex(saved("rms_game.dat")).condition, mrc::rms::IndexCondition::Whole);
    }
}

// An index there that cannot be read (its permissions, a folder in its place) is told apart from a
// missing one, and the records beside it are found in their files as beside a lost index.
TEST_F(RecordStoreFilesTest, AnIndexThatCannotBeReadIsNotMissing) {
    for (const bool folder : {false, true}) {
        SCOPED_TRACE(folder ? "a folder in its place" : "its read refused");
        std::filesystem::remove_all(saveDir());
        std::filesystem::create_directories(saveDir());
        test_support::writeBytes(saveDir() / "rms_game.dat_1.dat", bytesOf("one"));
        test_support::writeBytes(saveDir() / "rms_game.dat_3.dat", bytesOf("three"));
        if (folder) {
            std::filesystem::create_directory(saveDir() / "rms_game.dat");
        } else {
            test_support::writeBytes(saveDir() / "rms_game.dat", indexBytes(3, {1, 3}));
            host::fs::setReadFaultHook([](const std::filesystem::path& p) { return p.filename() == "rms_game.dat"; });
        }
        RecordStoreFiles s = reopened();
        const mrc::rms::IndexFile file = s.readIndex();
        host::fs::clearFaults();
        EXPECT_EQ(file.condition, mrc::rms::IndexCondition::Unreadable);
        EXPECT_EQ(file.why, folder ? host::fs::Unreadable::NotAFile : host::fs::Unreadable::Refused);
        EXPECT_EQ(file.error, folder ? 0 : EACCES);
        EXPECT_EQ(s.state(), (StoreIndex{3, {1, 3}}));
    }
}

// The first add of a new store stopped at each of its write steps, as a killed process stops:
// nothing after that step reaches the disk. Once the record's file is in place the next run finds
// the record; before, its first add takes id 1.
TEST_F(RecordStoreFilesTest, AFirstAddKilledAtAnyStepIsMadeWholeOrNotAtAll) {
    RecordStoreFiles probe = store();
    host::fs::clearFaults();
    ASSERT_EQ(probe.add(bytesOf("first")), 1);
    // The index of no record, the record's file, the index listing it: four steps each.
    const int steps = host::fs::writeStepsTaken();
    ASSERT_EQ(steps, 12);
    for (int kill = 0; kill < steps; ++kill) {
        SCOPED_TRACE(testing::Message() << "killed at step " << kill);
        std::filesystem::remove_all(saveDir());
        host::fs::clearFaults();
        int step = 0;
        host::fs::setFaultHook([&](host::fs::WriteStep, const std::filesystem::path&) {
            return step++ >= kill ? Fault::Crash : Fault::None;
        });
        RecordStoreFiles killed = store();
        EXPECT_EQ(killed.add(bytesOf("first")), std::nullopt);
        host::fs::clearFaults();

        RecordStoreFiles next = reopened();
        next.removeLeftovers();
        const bool made = kill >= 8;  // past the rename of the record's file
        if (!made) {
            EXPECT_EQ(next.add(bytesOf("again")), 1);
        }
        EXPECT_EQ(next.add(bytesOf("second")), 2);
        EXPECT_EQ(reopened().state(), (StoreIndex{2, {1, 2}}));
        EXPECT_EQ(saved("rms_game.dat_1.dat"), bytesOf(made ? "first" : "again"));
    }
}

// Destroying empties every record file of the store, listed or not, and no other store's.
TEST_F(RecordStoreFilesTest, DestroyEmptiesUnlistedRecordFilesToo) {
    RecordStoreFiles s = store();
    ASSERT_EQ(s.add(bytesOf("one")), 1);
    ASSERT_EQ(s.add(bytesOf("two")), 2);
    test_support::writeText(saveDir() / "rms_game.dat_3.dat", "never listed");
    test_support::writeText(saveDir() / "RMS_GAME.DAT_9.DAT", "nine");
    test_support::writeText(saveDir() / "rms_game.dat_x.dat", "not a record");
    ASSERT_EQ(store(u"Other").add(bytesOf("other")), 1);
    EXPECT_TRUE(s.destroy());
    for (const char* emptied : {"rms_game.dat", "rms_game.dat_1.dat", "rms_game.dat_2.dat", "rms_game.dat_3.dat",
                                "RMS_GAME.DAT_9.DAT"})
        EXPECT_EQ(saved(emptied), Bytes{}) << emptied;
    EXPECT_EQ(saved("rms_game.dat_x.dat"), bytesOf("not a record"));
    EXPECT_EQ(saved("rms_other.dat_1.dat"), bytesOf("other"));
    RecordStoreFiles again = reopened();
    for (int32_t id = 1; id <= 4; ++id) EXPECT_EQ(again.add(bytesOf("r")), id);
}

TEST_F(RecordStoreFilesTest, NamesDifferingInCaseOrForbiddenCharactersShareAStore) {
    EXPECT_EQ(store(u"Save:Game").add(bytesOf("x")), 1);
    EXPECT_EQ(reopened(u"save?game").state(), (StoreIndex{1, {1}}));
    EXPECT_EQ(reopened(u"SAVE_GAME").read(1), bytesOf("x"));
    EXPECT_TRUE(savedExists("rms_save_game.dat"));
}

// Every write step of every change fails once, and once more as a crash: what was stored before
// the change is never lost, and what the store object believes matches the files.
TEST_F(RecordStoreFilesTest, FailureAtAnyWriteStepKeepsWhatWasStored) {
    struct Change {
        const char* what;
        std::function<bool(RecordStoreFiles&)> run;
        StoreIndex after;
        std::map<int32_t, Bytes> recordsAfter;
    };
    const StoreIndex before{2, {1, 2}};
    const std::map<int32_t, Bytes> recordsBefore{{1, bytesOf("first")}, {2, bytesOf("second")}};
    const Change changes[] = {
        {"add", [](RecordStoreFiles& s) { return s.add(bytesOf("third")) == 3; }, {3, {1, 2, 3}},
         {{1, bytesOf("first")}, {2, bytesOf("second")}, {3, bytesOf("third")}}},
        {"set", [](RecordStoreFiles& s) { return s.set(1, bytesOf("FIRST!")) == RecordStatus::Ok; }, before,
         {{1, bytesOf("FIRST!")}, {2, bytesOf("second")}}},
        {"remove", [](RecordStoreFiles& s) { return s.remove(1); }, {2, {2}}, {{2, bytesOf("second")}}},
        {"close", [](RecordStoreFiles& s) { return s.writeIndex(); }, before, recordsBefore},
    };
    auto prepare = [&] {
        std::filesystem::remove_all(saveDir());
        RecordStoreFiles s = store();
        ASSERT_EQ(s.add(bytesOf("first")), 1);
        ASSERT_EQ(s.add(bytesOf("second")), 2);
    };
    auto records = [&](const StoreIndex& index) {
        std::map<int32_t, Bytes> out;
        for (int32_t id : index.ids) out[id] = reopened().read(id).value_or(bytesOf("<missing>"));
        return out;
    };
    for (const Change& change : changes) {
        prepare();
        RecordStoreFiles probe = reopened();
        host::fs::clearFaults();
        ASSERT_TRUE(change.run(probe)) << change.what;
        const int steps = host::fs::writeStepsTaken();
        for (Fault fault : {Fault::Fail, Fault::Crash}) {
            for (int step = 0; step < steps; ++step) {
                SCOPED_TRACE(testing::Message() << change.what << (fault == Fault::Fail ? ": fail" : ": crash")
                                                << " at step " << step << " of " << steps);
                prepare();
                RecordStoreFiles s = reopened();
                host::fs::clearFaults();
                host::fs::failWriteStep(step, fault);
                bool ok = change.run(s);
                host::fs::clearFaults();
                StoreIndex onDisk = reopened().state();
                if (fault == Fault::Fail) {
                    EXPECT_EQ(s.state(), onDisk);  // the object agrees with the files
                }
                // The files hold the state before the change or after it, with all its records.
                if (onDisk == before && records(onDisk) == recordsBefore) {
                    if (change.recordsAfter != recordsBefore) {
                        EXPECT_FALSE(ok);
                    }
                } else {
                    EXPECT_EQ(onDisk, change.after);
                    EXPECT_EQ(records(onDisk), change.recordsAfter);
                }
            }
        }
    }
}

TEST_F(RecordStoreFilesTest, FailedAddDoesNotUseUpTheId) {
    RecordStoreFiles s = store();
    ASSERT_EQ(s.add(bytesOf("a")), 1);
    for (int step : {0, 4}) {  // the record file, then the index
        host::fs::clearFaults();
        host::fs::failWriteStep(step);
        host::LogCapture capture;
        EXPECT_EQ(s.add(bytesOf("b")), std::nullopt);
        // The line names the file in the user's save folder, not the device's path.
        const std::string file = step == 0 ? "rms_game.dat_2.dat" : "rms_game.dat";
        EXPECT_TRUE(capture.contains("record store: cannot write " + (saveDir() / file).string())) << file;
        EXPECT_FALSE(capture.contains("\\program files"));
        EXPECT_EQ(s.state(), (StoreIndex{1, {1}}));
    }
    EXPECT_EQ(s.add(bytesOf("b")), 2);
    EXPECT_EQ(reopened().state(), (StoreIndex{2, {1, 2}}));
}

TEST_F(RecordStoreFilesTest, FailedDeleteKeepsTheRecord) {
    RecordStoreFiles s = store();
    ASSERT_EQ(s.add(bytesOf("keep")), 1);
    // The index cannot be written at all: the record is put back as it was.
    host::fs::setFaultHook([](host::fs::WriteStep step, const std::filesystem::path& file) {
        return step == host::fs::WriteStep::Open && file.filename() == "rms_game.dat" ? Fault::Fail : Fault::None;
    });
    EXPECT_FALSE(s.remove(1));
    host::fs::clearFaults();
    EXPECT_EQ(s.state(), (StoreIndex{1, {1}}));
    EXPECT_EQ(reopened().read(1), bytesOf("keep"));
    // Failing once (no room for the new index), it empties the record to make room and retries.
    host::fs::failWriteStep(0);
    EXPECT_TRUE(s.remove(1));
    EXPECT_EQ(s.state(), (StoreIndex{1, {}}));
    EXPECT_EQ(reopened().state(), (StoreIndex{1, {}}));
    EXPECT_EQ(saved("rms_game.dat_1.dat"), Bytes{});
}

TEST_F(RecordStoreFilesTest, AFailedAddOrSetTakesBackWhatItWrote) {
    RecordStoreFiles s = store();
    ASSERT_EQ(s.add(bytesOf("one")), 1);
    host::fs::failWriteStep(4);  // the index, after the record file's four steps
    EXPECT_EQ(s.add(bytesOf("two")), std::nullopt);
    EXPECT_FALSE(savedExists("rms_game.dat_2.dat"));
    host::fs::clearFaults();
    // A set writes the index only when the disk lacks it: here, lost and listed again.
    std::filesystem::remove(saveDir() / "rms_game.dat");
    RecordStoreFiles lost = reopened();
    host::fs::failWriteStep(4);
    EXPECT_EQ(lost.set(1, bytesOf("ONE, longer")), RecordStatus::WriteFailed);
    host::fs::clearFaults();
    EXPECT_EQ(saved("rms_game.dat_1.dat"), bytesOf("one"));
    EXPECT_EQ(test_support::folderEntries(saveDir()), (std::vector<std::string>{"rms_game.dat_1.dat"}));
}

// A change writes the files that change: a set its record's file alone (four steps), a close
// nothing, while the index on disk is the store's.
TEST_F(RecordStoreFilesTest, AChangeWritesOnlyWhatChanged) {
    RecordStoreFiles s = store();
    ASSERT_EQ(s.add(bytesOf("one")), 1);
    host::fs::clearFaults();
    ASSERT_EQ(s.set(1, bytesOf("ONE")), RecordStatus::Ok);
    EXPECT_EQ(host::fs::writeStepsTaken(), 4);
    EXPECT_TRUE(s.writeIndex());
    EXPECT_EQ(host::fs::writeStepsTaken(), 4);
    test_support::writeBytes(saveDir() / "rms_game.dat", indexBytes(1, {}));
    EXPECT_TRUE(s.writeIndex());
    EXPECT_EQ(host::fs::writeStepsTaken(), 8);
    EXPECT_EQ(saved("rms_game.dat"), indexBytes(1, {1}));
}

TEST_F(RecordStoreFilesTest, OpeningRemovesOnlyTheStoresOwnLeftovers) {
    RecordStoreFiles s = store();
    ASSERT_EQ(s.add(bytesOf("one")), 1);
    // Crashes in the middle of each kind of save leave their temporary files.
    host::fs::failWriteStep(1, Fault::Crash);  // the record file's write
    EXPECT_EQ(s.add(bytesOf("two")), std::nullopt);
    host::fs::clearFaults();
    host::fs::failWriteStep(1, Fault::Crash);  // the record file's write
    EXPECT_EQ(s.set(1, bytesOf("ONE")), RecordStatus::WriteFailed);
    host::fs::clearFaults();
    RecordStoreFiles other = store(u"Other");
    ASSERT_EQ(other.add(bytesOf("x")), 1);
    host::fs::failWriteStep(1, Fault::Crash);
    EXPECT_EQ(other.add(bytesOf("y")), std::nullopt);
    host::fs::clearFaults();
    // Files that only look alike, or belong to nobody, stay.
    for (const char* name : {".rms_game.dat_x.dat.abcdef", ".rms_game.dat.abc", "rms_game.dat.abcdef",
                             ".rms_game.datx.abcdef", ".notes.txt.abcdef"})
        std::ofstream(saveDir() / name) << "keep";
    std::vector<std::string> before = test_support::folderEntries(saveDir());
    ASSERT_EQ(before.size(), 12u);

    host::LogCapture log;
    EXPECT_EQ(s.removeLeftovers(), 2);
    EXPECT_TRUE(log.contains("left by an interrupted save"));
    std::vector<std::string> after = test_support::folderEntries(saveDir());
    EXPECT_EQ(after.size(), 10u);
    for (const std::string& name : after) EXPECT_FALSE(name.rfind(".rms_game.dat_", 0) == 0 && name.size() == 25) << name;
    EXPECT_EQ(std::count_if(after.begin(), after.end(), [](const std::string& n) { return n.rfind(".rms_other", 0) == 0; }), 1);
    EXPECT_EQ(s.removeLeftovers(), 0);
    EXPECT_EQ(reopened().state(), (StoreIndex{1, {1}}));
}

TEST_F(RecordStoreFilesTest, RecordSurvivesTheProcessThatWroteIt) {
    pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        RecordStoreFiles s = store();
        bool ok = s.add(bytesOf("from the first run")) == 1;
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    RecordStoreFiles second = reopened();
    EXPECT_EQ(second.state(), (StoreIndex{1, {1}}));
    EXPECT_EQ(second.read(1), bytesOf("from the first run"));
}

}  // namespace
