#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>

#include <functional>
#include <map>
#include <numeric>
#include <set>

#include "platform/rms/record_store.h"
#include "runtime/util/vector.h"
#include "tools/formats/byte_writer.h"
#include "tests/platform/io/files_fixture.h"
#include "tests/support/data_folder.h"
#include "tests/support/full_disk.h"

namespace mrc::test {
namespace {

using Store = javax_microedition_rms_RecordStore;
using Enumeration = javax_microedition_rms_RecordEnumerationImpl;
using host::fs::Fault;
using mrc::rms::Relisted;

Bytes indexBytes(int32_t lastId, const std::vector<int32_t>& ids) {
    formats::ByteWriter w;
    w.writeI32BE(lastId).writeI32BE(static_cast<int32_t>(ids.size()));
    for (int32_t id : ids) w.writeI32BE(id);
    return w.take();
}

// What a store object holds, or what a fresh one reads from the files.
struct State {
    int32_t lastId = 0;
    std::vector<int32_t> ids;
    std::map<int32_t, Bytes> records;
    bool operator==(const State&) const = default;
};

std::ostream& operator<<(std::ostream& os, const State& s) {
    os << "last " << s.lastId << ", ids";
    for (int32_t id : s.ids) os << ' ' << id << "=" << std::string(s.records.at(id).begin(), s.records.at(id).end());
    return os;
}

class RecordStoreTest : public FilesTest {
protected:
    void SetUp() override {
        FilesTest::SetUp();
        loadFileConstants();
    }

public:

    Store* open(std::string_view name = "Game", bool create = true) {
        return Store::openRecordStore(string(name), create);
    }
    int32_t add(Store* s, std::string_view data) {
        return s->addRecord(array(bytesOf(data)), 0, static_cast<int32_t>(data.size()));
    }
    void set(Store* s, int32_t id, std::string_view data) {
        s->setRecord(id, array(bytesOf(data)), 0, static_cast<int32_t>(data.size()));
    }
    std::string record(Store* s, int32_t id) {
        ByteArray* b = s->getRecord(id);
        if (!b) return "<null>";
        Bytes v = bytes(b);
        return std::string(v.begin(), v.end());
    }
    State state(Store* s) {
        State out{s->lastId, {}, {}};
        for (int32_t i = 0; i < s->getNumRecords(); ++i) {
            int32_t id = s->idAt(i);
            out.ids.push_back(id);
            ByteArray* b = s->getRecord(id);
            out.records[id] = b ? bytes(b) : bytesOf("<missing>");
        }
        return out;
    }
    State onDisk(std::string_view name = "Game") {
        Store* s = open(name, false);
        return s ? state(s) : State{-1, {}, {}};
    }
};

TEST_F(RecordStoreTest, NewStoreWritesNothingUntilItsFirstRecord) {
    Store* s = open();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->classId(), kClass_javax_microedition_rms_RecordStore);
    EXPECT_EQ(text(s->getName()), "\\Program Files\\Veltrano\\Wrath Of Kelos\\RMS_Game.dat");
    EXPECT_EQ(s->getNumRecords(), 0);
    EXPECT_EQ(s->getNextRecordID(), 1);
    EXPECT_EQ(s->getSize(), 0);
    EXPECT_EQ(s->records->capacity(), 10);
    EXPECT_EQ(s->opened, 1);
    EXPECT_FALSE(std::filesystem::exists(saveDir()));
    EXPECT_EQ(add(s, "one"), 1);
    EXPECT_EQ(saved("rms_game.dat"), indexBytes(1, {1}));
    EXPECT_EQ(saved("rms_game.dat_1.dat"), bytesOf("one"));
    EXPECT_EQ(test_support::folderEntries(saveDir()), (std::vector<std::string>{"rms_game.dat", "rms_game.dat_1.dat"}));
}

TEST_F(RecordStoreTest, AddSetAndDeleteLeaveExactFiles) {
    Store* s = open();
    EXPECT_EQ(add(s, "one"), 1);
    EXPECT_EQ(add(s, "two"), 2);
    EXPECT_EQ(s->addRecord(nullptr, 0, 7), 3);  // no data: an empty record
    EXPECT_EQ(saved("rms_game.dat"), indexBytes(3, {1, 2, 3}));
    EXPECT_EQ(saved("rms_game.dat_3.dat"), Bytes{});
    EXPECT_EQ(s->getRecordSize(3), 0);

    set(s, 2, "TWO, longer");
    EXPECT_EQ(saved("rms_game.dat_2.dat"), bytesOf("TWO, longer"));
    s->setRecord(1, array(bytesOf("xONEx")), 1, 3);
    EXPECT_EQ(saved("rms_game.dat_1.dat"), bytesOf("ONE"));
    EXPECT_EQ(s->getSize(), 3 + 11 + 0);

    s->deleteRecord(3);
    EXPECT_EQ(saved("rms_game.dat"), indexBytes(3, {1, 2}));
    EXPECT_TRUE(savedExists("rms_game.dat_3.dat"));  // emptied, not removed
    EXPECT_EQ(saved("rms_game.dat_3.dat"), Bytes{});
    s->deleteRecord(3);
    s->deleteRecord(42);
    EXPECT_EQ(takePending(), 0);
    EXPECT_EQ(add(s, "four"), 4);  // ids are never reused
    s->deleteRecord(1);
    EXPECT_EQ(saved("rms_game.dat"), indexBytes(4, {2, 4}));
    EXPECT_EQ(s->getNumRecords(), 2);
    EXPECT_EQ(s->getNextRecordID(), 5);
    EXPECT_EQ(record(s, 4), "four");
    EXPECT_EQ(takePending(), 0);
}

TEST_F(RecordStoreTest, StoreNamesAndPaths) {
    EXPECT_EQ(add(open("Save:Game"), "x"), 1);
    EXPECT_EQ(record(open("save?game", false), 1), "x");  // ':' and '?' become '_', case folds
    EXPECT_EQ(record(open("SAVE_GAME", false), 1), "x");
    EXPECT_TRUE(savedExists("rms_save_game.dat"));

    EXPECT_EQ(Store::openRecordStore(string("Game"), string("Ven:dor"), string("Suite")), nullptr);
    EXPECT_EQ(pendingMessage(), "\\Program Files\\Ven_dor\\Suite\\RMS_Game.dat");
    EXPECT_EQ(takePending(), kClass_javax_microedition_rms_RecordStoreNotFoundException);
    // Without both names: the install folder.
    Store* s = Store::openRecordStore(string("Game"), string("Vendor"), nullptr, true);
    EXPECT_EQ(text(s->getName()), "\\Program Files\\Veltrano\\Wrath Of Kelos\\RMS_Game.dat");
    EXPECT_EQ(Store::openRecordStore(string("Game"), false, 0, true), nullptr);
    EXPECT_EQ(pendingMessage(), "\\Program Files\\Veltrano\\Wrath Of Kelos\\RMS_Game.dat");
    EXPECT_EQ(takePending(), kClass_javax_microedition_rms_RecordStoreNotFoundException);

    ObjectArray* names = Store::listRecordStores();
    ASSERT_NE(names, nullptr);
    EXPECT_EQ(names->length, 0);  // even with stores there
}

TEST_F(RecordStoreTest, UnknownIdsRaiseWithTheIdAsMessage) {
    Store* s = open();
    add(s, "one");
    ByteArray* buffer = array(Bytes(8));
    const std::vector<std::pair<const char*, std::function<void()>>> calls = {
        {"getRecord", [&] { s->getRecord(7); }},
        {"getRecord(buffer)", [&] { s->getRecord(7, buffer, 0); }},
        {"getRecordUpTo", [&] { s->getRecordUpTo(7, 1); }},
        {"getRecordSize", [&] { s->getRecordSize(7); }},
        {"setRecord", [&] { set(s, 7, "x"); }},
    };
    for (const auto& [what, call] : calls) {
        call();
        EXPECT_EQ(pendingMessage(), "7") << what;
        EXPECT_EQ(takePending(), kClass_javax_microedition_rms_InvalidRecordIDException) << what;
    }
    s->deleteRecord(7);
    EXPECT_EQ(takePending(), 0);
    EXPECT_FALSE(savedExists("rms_game.dat_7.dat"));
}

TEST_F(RecordStoreTest, RecordIntoABufferStaysInsideIt) {
    Store* s = open();
    add(s, "abc");
    ByteArray* buffer = array(bytesOf("......"));
    EXPECT_EQ(s->getRecord(1, buffer, 2), 3);
    EXPECT_EQ(bytes(buffer), bytesOf("..abc."));
    for (int32_t offset : {4, -1}) {
        ByteArray* small = array(bytesOf("......"));
        EXPECT_EQ(s->getRecord(1, small, offset), 0);
        EXPECT_EQ(takePending(), kClass_java_lang_ArrayIndexOutOfBoundsException) << offset;
        EXPECT_EQ(bytes(small), bytesOf("......"));
    }
    // A listed record whose file is gone.
    std::filesystem::remove(saveDir() / "rms_game.dat_1.dat");
    EXPECT_EQ(s->getRecord(1, buffer, 0), 0);
    EXPECT_EQ(s->getRecord(1), nullptr);
    EXPECT_EQ(s->getRecordSize(1), 0);
    EXPECT_EQ(takePending(), 0);
}

TEST_F(RecordStoreTest, RangesOutsideTheDataAddNothing) {
    Store* s = open();
    ByteArray* data = array(bytesOf("abc"));
    struct Range {
        int32_t offset, length;
    };
    for (Range r : {Range{0, 4}, Range{-1, 1}, Range{2, -1}, Range{INT32_MAX, 1}}) {
        EXPECT_EQ(s->addRecord(data, r.offset, r.length), 0);
        EXPECT_EQ(takePending(), kClass_java_lang_IndexOutOfBoundsException);
    }
    EXPECT_EQ(add(s, "ok"), 1);
    s->setRecord(1, data, 1, 3);
    EXPECT_EQ(takePending(), kClass_java_lang_IndexOutOfBoundsException);
    EXPECT_EQ(record(s, 1), "ok");
    EXPECT_EQ(saved("rms_game.dat"), indexBytes(1, {1}));
}

TEST_F(RecordStoreTest, EnumerationWalksTheLiveListInOrder) {
    Store* s = open();
    for (const char* r : {"a", "b", "c", "d"}) add(s, r);
    s->deleteRecord(2);
    Enumeration* e = s->enumerateRecords(nullptr, nullptr, true);
    ASSERT_NE(e, nullptr);
    auto* records = static_cast<javax_microedition_rms_RecordEnumeration*>(
        e->getInterface(kClass_javax_microedition_rms_RecordEnumeration));
    ASSERT_NE(records, nullptr);
    EXPECT_EQ(e->getInterface(kClass_java_util_Enumeration), nullptr);
    EXPECT_EQ(records->numRecords(), 3);
    EXPECT_FALSE(records->hasPreviousElement());
    EXPECT_FALSE(records->isKeptUpdated());
    std::vector<std::string> seen;
    while (records->hasNextElement()) {
        Bytes b = bytes(records->nextRecord());
        seen.emplace_back(b.begin(), b.end());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "c", "d"}));
    EXPECT_EQ(records->nextRecord(), nullptr);
    EXPECT_EQ(pendingMessage(), "3");  // string constant 1 (empty here), then the cursor
    EXPECT_EQ(takePending(), kClass_javax_microedition_rms_InvalidRecordIDException);
    EXPECT_TRUE(records->hasPreviousElement());

    records->reset();
    EXPECT_EQ(records->nextRecordId(), 1);
    EXPECT_EQ(records->nextRecordId(), 3);
    add(s, "e");  // the enumeration sees the store's list as it is now
    EXPECT_EQ(records->numRecords(), 4);
    EXPECT_EQ(records->nextRecordId(), 4);
    EXPECT_EQ(records->nextRecordId(), 5);
    EXPECT_FALSE(records->hasNextElement());

    records->reset();
    EXPECT_EQ(records->previousRecordId(), 1);
    EXPECT_EQ(e->cursor, -1);
    EXPECT_EQ(records->previousRecord(), nullptr);
    EXPECT_EQ(pendingMessage(), "-1");
    EXPECT_EQ(takePending(), kClass_javax_microedition_rms_InvalidRecordIDException);
    e->cursor = 2;
    EXPECT_EQ(bytes(records->previousRecord()), bytesOf("d"));
    EXPECT_EQ(e->cursor, 1);
    records->rebuild();
    records->keepUpdated(true);
    records->destroy();
    EXPECT_EQ(e->cursor, 1);
    EXPECT_EQ(takePending(), 0);
}

TEST_F(RecordStoreTest, ClosedStoresReopenAndDeletedStoresStartAgain) {
    Store* s = open();
    add(s, "one");
    add(s, "two");
    s->deleteRecord(1);
    s->closeRecordStore();
    EXPECT_EQ(saved("rms_game.dat"), indexBytes(2, {2}));
    EXPECT_EQ(add(s, "three"), 3);  // still usable after close
    Store* again = open("GAME", false);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(state(again), (State{3, {2, 3}, {{2, bytesOf("two")}, {3, bytesOf("three")}}}));

    Store::deleteRecordStore(string("game"));
    EXPECT_EQ(takePending(), 0);
    EXPECT_EQ(saved("rms_game.dat"), Bytes{});
    EXPECT_EQ(saved("rms_game.dat_2.dat"), Bytes{});
    EXPECT_EQ(saved("rms_game.dat_3.dat"), Bytes{});
    Store* fresh = open("Game", false);  // the empty index file still names the store
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->getNumRecords(), 0);
    EXPECT_EQ(add(fresh, "new"), 1);

    Store::deleteRecordStore(string("never made"));
    EXPECT_EQ(takePending(), kClass_javax_microedition_rms_RecordStoreNotFoundException);
}

// A record file that a whole index does not list is no record when the index gave out its id (a
// delete stopped before it emptied the file); above the index's last id it is a record the index
// lost, listed again. Deleting the store empties both, and it starts again at 1.
TEST_F(RecordStoreTest, RecordFilesAWholeIndexDoesNotListAreRecordsOnlyAboveItsLastId) {
    test_support::writeBytes(saveDir() / "rms_game.dat", indexBytes(2, {2}));
    test_support::writeBytes(saveDir() / "rms_game.dat_1.dat", Bytes{7});
    test_support::writeText(saveDir() / "rms_game.dat_2.dat", "two");
    test_support::writeText(saveDir() / "rms_game.dat_4.dat", "four");
    Store* s = open();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(state(s), (State{4, {2, 4}, {{2, bytesOf("two")}, {4, bytesOf("four")}}}));
    EXPECT_EQ(saved("rms_game.dat"), indexBytes(2, {2})) << "an open writes nothing";
    EXPECT_EQ(add(s, "five"), 5);
    EXPECT_EQ(saved("rms_game.dat"), indexBytes(5, {2, 4, 5}));
    EXPECT_EQ(saved("rms_game.dat_1.dat"), Bytes{7});

    Store::deleteRecordStore(string("Game"));
    EXPECT_EQ(takePending(), 0);
    for (int32_t id : {1, 2, 4, 5}) EXPECT_EQ(saved("rms_game.dat_" + std::to_string(id) + ".dat"), Bytes{}) << id;
    Store* fresh = open();
    ASSERT_NE(fresh, nullptr);
    for (int32_t id = 1; id <= 4; ++id) EXPECT_EQ(add(fresh, "again"), id);
}

// The index of a store lost beside its records (removed, emptied, cut, damaged): an open lists
// every record file holding bytes again, under its own id, and writes nothing; its next change
// writes the index whole, first, and the ids go on after the greatest. An emptied record file (a
// deleted record) stays unlisted, and an open without creation still wants the index file.
TEST_F(RecordStoreTest, AnOpenListsTheRecordsOfALostIndexAgain) {
    const Bytes index = indexBytes(3, {1, 2, 3});
    const struct {
        const char* what;
        std::optional<Bytes> damaged;
    } cases[] = {
        {"removed", std::nullopt},
        {"emptied", Bytes{}},
        {"its header only", Bytes(index.begin(), index.begin() + 8)},
        {"cut to 12 bytes", Bytes(index.begin(), index.begin() + 12)},
        {"damaged", Bytes{0xE1, 0x3C, 0x5A, 0x01, 0x7F, 0x00, 0x00, 0x09, 0x41, 0x42}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(saveDir());
        Store* s = open();
        add(s, "one");
        add(s, "two");
        add(s, "three");
        add(s, "four");
        s->deleteRecord(4);
        const State before = state(s);
        if (c.damaged) test_support::writeBytes(saveDir() / "rms_game.dat", *c.damaged);
        else std::filesystem::remove(saveDir() / "rms_game.dat");

        EXPECT_EQ(open("Game", false) == nullptr, !c.damaged.has_value());
        takePending();
        Store* again = open();
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(state(again), (State{3, {1, 2, 3}, before.records}));
        EXPECT_EQ(again->indexFile().size, c.damaged ? c.damaged->size() : 0u);
        EXPECT_EQ(savedExists("rms_game.dat"), c.damaged.has_value()) << "an open writes nothing";
        EXPECT_EQ(add(again, "five"), 4);
        EXPECT_EQ(saved("rms_game.dat"), indexBytes(4, {1, 2, 3, 4}));
    }
}

// An id listed again keeps its record file when it holds bytes (or cannot be read, or is a folder)
// and gets the bytes given when it does not; the ids stay in order and the last id covers it. A
// file that cannot be written raises RecordStoreException and lists nothing.
TEST_F(RecordStoreTest, AnIdListedAgainKeepsItsFileOrGetsTheBytesGiven) {
    Store* s = open();
    add(s, "one");
    add(s, "two");
    add(s, "three");
    s->deleteRecord(2);
    test_support::writeText(saveDir() / "rms_game.dat_6.dat", "six");
    std::filesystem::create_directories(saveDir() / "rms_game.dat_7.dat");
    EXPECT_EQ(s->relistRecord(2, array(bytesOf("new"))), Relisted::Written);
    // An id below the last keeps the last id where it was: the ids above stay given out.
    EXPECT_EQ(s->lastId, 3);
    EXPECT_EQ(saved("rms_game.dat"), indexBytes(3, {1, 2, 3}));
    EXPECT_EQ(s->relistRecord(6, array(bytesOf("new"))), Relisted::FileKept);
    EXPECT_EQ(s->relistRecord(1, array(bytesOf("new"))), Relisted::FileKept);  // listed: nothing changes
    EXPECT_EQ(takePending(), 0);
    EXPECT_EQ(state(s), (State{6, {1, 2, 3, 6},
                               {{1, bytesOf("one")}, {2, bytesOf("new")}, {3, bytesOf("three")}, {6, bytesOf("six")}}}));
    EXPECT_EQ(onDisk(), state(s));
    // A folder in its place is listed as it is: nothing can be written there.
    EXPECT_EQ(s->relistRecord(7, array(bytesOf("new"))), Relisted::FileKept);
    EXPECT_EQ(takePending(), 0);
    EXPECT_TRUE(std::filesystem::is_directory(saveDir() / "rms_game.dat_7.dat"));
    EXPECT_EQ(s->getNumRecords(), 5);
    EXPECT_EQ(saved("rms_game.dat"), indexBytes(7, {1, 2, 3, 6, 7}));
    EXPECT_EQ(s->whyUnreadable(7), host::fs::Unreadable::NotAFile);
    EXPECT_EQ(s->whyUnreadable(4), host::fs::Unreadable::Missing);
    EXPECT_EQ(s->whyUnreadable(6), std::nullopt);
    // A file that cannot be written: RecordStoreException, nothing listed.
    host::fs::setFaultHook([](host::fs::WriteStep, const std::filesystem::path&) { return host::fs::Fault::Fail; });
    host::LogCapture log;
    EXPECT_EQ(s->relistRecord(8, array(bytesOf("new"))), Relisted::Failed);
    host::fs::clearFaults();
    EXPECT_EQ(takePending(), kClass_javax_microedition_rms_RecordStoreException);
    EXPECT_EQ(s->getNumRecords(), 5);
    EXPECT_EQ(onDisk(), state(s));
}

TEST_F(RecordStoreTest, ShortOrDamagedIndexGivesWhatIsComplete) {
    const Bytes whole = indexBytes(9, {4, 9, 6});
    test_support::writeBytes(saveDir() / "rms_game.dat", Bytes(whole.begin(), whole.end() - 2));
    Store* s = open("Game", false);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->lastId, 9);
    EXPECT_EQ(s->getNumRecords(), 2);
    EXPECT_EQ(s->idAt(1), 9);
    EXPECT_EQ(s->getRecord(4), nullptr);  // listed, no file
    EXPECT_EQ(s->getNextRecordID(), 10);
    EXPECT_EQ(add(s, "x"), 10);
    EXPECT_EQ(saved("rms_game.dat"), indexBytes(10, {4, 9, 10}));

    // An index at the last id there is (no add gives it: a stray file's, listed again): an add
    // takes the lowest id that no record file ever had, and the last id stays.
    test_support::writeBytes(saveDir() / "rms_game.dat", indexBytes(INT32_MAX, {}));
    test_support::writeBytes(saveDir() / "rms_game.dat_1.dat", {});
    s = open("Game", false);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getNextRecordID(), 2);
    EXPECT_EQ(add(s, "y"), 2);
    EXPECT_EQ(takePending(), 0);
    EXPECT_EQ(saved("rms_game.dat"), indexBytes(INT32_MAX, {2}));
}

// Records set together on a real full disk (a small tmpfs): with no room for the group file
// nothing changes and the change raises; with room for it but not for a record's new copy too,
// the change is made, the store is refused while no open can finish it, and the first open that
// finds room again finishes it.
TEST_F(RecordStoreTest, RecordsSetTogetherOnAFullDiskAreAllOldOrAllNew) {
    std::filesystem::path volume = saveDir().parent_path() / "tmpfs";
    test_support::MountedTmpfs disk(volume, "100k");
    if (!disk.mounted()) GTEST_SKIP() << disk.refusal();
    host::fs::setFolders({dataDir(), volume});
    Store* s = open();
    add(s, "one");
    add(s, "two");
    const State before = onDisk();
    const std::string ten(10 * 1024, 'n');
    auto setTogether = [&] { s->setRecords({{1, array(bytesOf(ten))}, {2, array(bytesOf(ten))}}); };
    const std::filesystem::path filler = volume / "filler";
    test_support::fillUp(filler);
    host::LogCapture log;
    setTogether();
    EXPECT_EQ(takePending(), kClass_javax_microedition_rms_RecordStoreException);
    EXPECT_EQ(onDisk(), before);
    EXPECT_FALSE(std::filesystem::exists(volume / "rms_game.dat_group.dat"));

    // Six or seven 4 KB pages: the group file's six, and not the three of a record's new copy.
    std::filesystem::resize_file(filler, std::filesystem::file_size(filler) - 26 * 1024);
    setTogether();
    EXPECT_EQ(takePending(), 0);
    EXPECT_TRUE(log.contains("is finished at the next open"));
    EXPECT_TRUE(std::filesystem::exists(volume / "rms_game.dat_group.dat"));
    EXPECT_EQ(open("Game", false), nullptr);
    EXPECT_EQ(takePending(), kClass_javax_microedition_rms_RecordStoreException);
    std::filesystem::remove(filler);
    EXPECT_EQ(onDisk(), (State{2, {1, 2}, {{1, bytesOf(ten)}, {2, bytesOf(ten)}}}));
    EXPECT_FALSE(std::filesystem::exists(volume / "rms_game.dat_group.dat"));
}

// A file of the top id beside a lost index (no add gives that id: ids go up one by one from 1) is
// kept as a record, and the last id with it; adds then take the lowest ids no record file ever
// had, at this open and the next.
TEST_F(RecordStoreTest, AFileOfTheTopIdBesideALostIndexLeavesIdsForAdds) {
    test_support::writeText(saveDir() / "rms_game.dat_1.dat", "one");
    test_support::writeText(saveDir() / "rms_game.dat_2147483647.dat", "stray");
    Store* s = open("Game", true);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(state(s), (State{INT32_MAX, {1, INT32_MAX}, {{1, bytesOf("one")}, {INT32_MAX, bytesOf("stray")}}}));
    EXPECT_EQ(add(s, "two"), 2);
    Store* again = open("Game", false);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(add(again, "three"), 3);
    EXPECT_EQ(takePending(), 0);
    EXPECT_EQ(saved("rms_game.dat"), indexBytes(INT32_MAX, {1, INT32_MAX, 2, 3}));
}

// A damaged index of 4 MB (a million ids, none given out) beside three records: its ids are looked
// up among the folder's entries, listed once, not each on disk. Once took minutes; the limit is
// tens of times the time it takes.
TEST_F(RecordStoreTest, AHugeDamagedIndexOpensInOneListingOfTheFolder) {
    std::vector<int32_t> ids(1 << 20);
    std::iota(ids.begin(), ids.end(), 1);
    test_support::writeBytes(saveDir() / "rms_game.dat", indexBytes(3, ids));
    for (int32_t id = 1; id <= 3; ++id) test_support::writeText(saveDir() / ("rms_game.dat_" + std::to_string(id) + ".dat"), "r");
    const auto began = std::chrono::steady_clock::now();
    Store* s = open("Game", false);
    const auto took = std::chrono::steady_clock::now() - began;
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(state(s), (State{3, {1, 2, 3}, {{1, bytesOf("r")}, {2, bytesOf("r")}, {3, bytesOf("r")}}}));
    EXPECT_LT(took, std::chrono::seconds(30));
}

class SmallHeapRecordStoreTest : public RecordStoreTest {
protected:
    uint32_t objectHeapSize() const override { return 256u << 10; }
};

// An index that the object heap cannot list whole: a store opened with part of the list would
// write that part back at its next change, and drop the rest.
TEST_F(SmallHeapRecordStoreTest, AnIndexTooLongToListIsRefusedAndKept) {
    std::vector<int32_t> ids(20000);
    std::iota(ids.begin(), ids.end(), 1);
    const Bytes index = indexBytes(20000, ids);
    test_support::writeBytes(saveDir() / "rms_game.dat", index);
    host::LogCapture log;
    EXPECT_EQ(open("Game", false), nullptr);
    // Raised when the dropped part of the list has left room for the exception: whether it has
    // depends on what the conservative scan still finds of it.
    const uint16_t raised = takePending();
    EXPECT_TRUE(raised == kClass_javax_microedition_rms_RecordStoreException || raised == 0) << raised;
    EXPECT_TRUE(log.contains("record store: no room for the 20000 ids of"));
    EXPECT_EQ(saved("rms_game.dat"), index);
}

// A record read up to a length: its first bytes, all of them up to its own length, without
// reading further; so a record grown far past what its reader uses fits a small heap.
TEST_F(SmallHeapRecordStoreTest, ARecordReadUpToALengthIsReadNoFurther) {
    Store* s = open();
    ASSERT_EQ(add(s, "abcdef"), 1);
    for (const auto& [length, expected] : std::vector<std::pair<int32_t, std::string>>{
             {0, ""}, {1, "a"}, {5, "abcde"}, {6, "abcdef"}, {7, "abcdef"}, {INT32_MAX, "abcdef"}, {-1, ""}}) {
        ByteArray* b = s->getRecordUpTo(1, length);
        ASSERT_NE(b, nullptr) << length;
        const Bytes v = bytes(b);
        EXPECT_EQ(std::string(v.begin(), v.end()), expected) << length;
    }
    Bytes grown = bytesOf("abcdef");
    grown.resize(10u << 20, 0x5A);
    test_support::writeBytes(saveDir() / "rms_game.dat_1.dat", grown);
    ByteArray* head = s->getRecordUpTo(1, 118);
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(bytes(head), Bytes(grown.begin(), grown.begin() + 118));
    EXPECT_EQ(s->getRecordSize(1), 10 << 20);
    EXPECT_EQ(takePending(), 0);
    std::filesystem::remove(saveDir() / "rms_game.dat_1.dat");
    EXPECT_EQ(s->getRecordUpTo(1, 3), nullptr);
    EXPECT_EQ(takePending(), 0);
}

// Every write step of every change fails once, and once more as a crash: the files always hold
// the store before the change or after it, with all its records; after a failure the object
// agrees with them, and a change that did not happen raised RecordStoreException.
TEST_F(RecordStoreTest, FailureAtAnyWriteStepLosesNothingStored) {
    struct Change {
        const char* what;
        std::function<void(RecordStoreTest&, Store*)> run;
        uint16_t failure;  // what a failed change raises
        State after;
    };
    const State before{2, {1, 2}, {{1, bytesOf("first")}, {2, bytesOf("second")}}};
    const Change changes[] = {
        {"add", [](RecordStoreTest& t, Store* s) { t.add(s, "third"); },
         kClass_javax_microedition_rms_RecordStoreException,
         {3, {1, 2, 3}, {{1, bytesOf("first")}, {2, bytesOf("second")}, {3, bytesOf("third")}}}},
        {"set", [](RecordStoreTest& t, Store* s) { t.set(s, 1, "FIRST!"); },
         kClass_javax_microedition_rms_RecordStoreException,
         {2, {1, 2}, {{1, bytesOf("FIRST!")}, {2, bytesOf("second")}}}},
        {"delete", [](RecordStoreTest&, Store* s) { s->deleteRecord(1); },
         kClass_javax_microedition_rms_RecordStoreException, {2, {2}, {{2, bytesOf("second")}}}},
        {"set together",
         [](RecordStoreTest& t, Store* s) { s->setRecords({{2, t.array(bytesOf("SECOND"))}, {1, t.array(bytesOf("FIRST!"))}}); },
         kClass_javax_microedition_rms_RecordStoreException,
         {2, {1, 2}, {{1, bytesOf("FIRST!")}, {2, bytesOf("SECOND")}}}},
    };
    auto prepare = [&] {
        std::filesystem::remove_all(saveDir());
        Store* s = open();
        add(s, "first");
        add(s, "second");
        return open("Game", false);
    };
    for (const Change& change : changes) {
        Store* probe = prepare();
        host::fs::clearFaults();
        change.run(*this, probe);
        const int steps = host::fs::writeStepsTaken();
        ASSERT_EQ(takePending(), 0) << change.what;
        ASSERT_EQ(onDisk(), change.after) << change.what;
        ASSERT_GT(steps, 0) << change.what;
        for (Fault fault : {Fault::Fail, Fault::Crash}) {
            for (int step = 0; step < steps; ++step) {
                SCOPED_TRACE(testing::Message() << change.what << (fault == Fault::Fail ? ": fail" : ": crash")
                                                << " at step " << step << " of " << steps);
                Store* s = prepare();
                host::fs::clearFaults();
                host::fs::failWriteStep(step, fault);
                host::LogCapture log;
                change.run(*this, s);
                uint16_t raised = takePending();
                host::fs::clearFaults();
                State disk = onDisk();
                if (disk != before) {
                    EXPECT_EQ(disk, change.after);
                }
                if (fault == Fault::Fail) {
                    EXPECT_EQ(state(s), disk);  // the object agrees with the files
                    if (disk == before) {
                        // Not done: the caller hears of it.
                        EXPECT_EQ(raised, change.failure);
                        EXPECT_TRUE(log.contains("record store: cannot"));
                    } else {
                        // Done, perhaps with a later step failing (a set's index rewrite).
                        EXPECT_TRUE(raised == 0 || raised == change.failure) << raised;
                    }
                }
            }
        }
    }
    // A failed add does not use its id up.
    Store* s = prepare();
    host::fs::failWriteStep(0);
    add(s, "lost");
    EXPECT_EQ(takePending(), kClass_javax_microedition_rms_RecordStoreException);
    EXPECT_EQ(s->getNextRecordID(), 3);
    EXPECT_EQ(add(s, "kept"), 3);
}

// Records set together, the process killed at each write step: the next open finds all of them
// old or all new, and leaves no group file. A group file damaged by hand is dropped, said, and
// the records stay as they are; one that the open cannot finish refuses the store.
TEST_F(RecordStoreTest, RecordsSetTogetherAreAllOldOrAllNewAfterAKill) {
    const State before{3, {1, 2, 3}, {{1, bytesOf("one")}, {2, bytesOf("two")}, {3, bytesOf("three")}}};
    const State after{3, {1, 2, 3}, {{1, bytesOf("ONE")}, {2, bytesOf("two")}, {3, bytesOf("THREE, longer")}}};
    auto prepare = [&] {
        std::filesystem::remove_all(saveDir());
        Store* s = open();
        for (const char* text : {"one", "two", "three"}) add(s, text);
        return open("Game", false);
    };
    auto setTogether = [&](Store* s) {
        s->setRecords({{1, array(bytesOf("ONE"))}, {3, array(bytesOf("THREE, longer"))}});
    };
    Store* probe = prepare();
    host::fs::clearFaults();
    setTogether(probe);
    const int steps = host::fs::writeStepsTaken();
    EXPECT_EQ(steps, 4 + 2 * 4 + 1);  // the group file, each record's file, the group file removed
    EXPECT_EQ(onDisk(), after);
    std::set<bool> seen;
    for (int kill = 0; kill <= steps; ++kill) {
        SCOPED_TRACE(testing::Message() << "killed at step " << kill);
        Store* s = prepare();
        host::fs::clearFaults();
        host::fs::killAtWriteStep(kill);
        setTogether(s);
        takePending();
        host::fs::clearFaults();
        const State disk = onDisk();
        EXPECT_TRUE(disk == before || disk == after);
        seen.insert(disk == after);
        EXPECT_FALSE(savedExists("rms_game.dat_group.dat"));
    }
    EXPECT_EQ(seen, (std::set<bool>{false, true}));

    prepare();
    test_support::writeBytes(saveDir() / "rms_game.dat_group.dat", Bytes{0, 0, 0, 1, 0, 0, 0, 1});
    host::LogCapture log;
    EXPECT_EQ(onDisk(), before);
    EXPECT_TRUE(log.contains("rms_game.dat_group.dat is damaged (8 bytes): removed, its records left as they were"));
    EXPECT_FALSE(savedExists("rms_game.dat_group.dat"));

    // A group the open cannot finish: the store is refused until it can.
    Store* s = prepare();
    host::fs::failWriteStep(4);  // record 1's file, after the group file
    setTogether(s);
    EXPECT_EQ(takePending(), 0) << "the change is made once its group file is written";
    EXPECT_TRUE(log.contains("is finished at the next open"));
    host::fs::setFaultHook([](host::fs::WriteStep, const std::filesystem::path&) { return Fault::Fail; });
    EXPECT_EQ(open("Game", false), nullptr);
    EXPECT_EQ(takePending(), kClass_javax_microedition_rms_RecordStoreException);
    host::fs::clearFaults();
    EXPECT_EQ(onDisk(), after);
}

// A real full disk: a small tmpfs as the save folder (the fault-injected equivalents are in the
// files' own tests).
TEST_F(RecordStoreTest, AFullDiskKeepsTheStoreUsable) {
    std::filesystem::path volume = saveDir().parent_path() / "tmpfs";
    // 25 pages: seven 10 KB records (three pages each) and the index leave room for the eighth
    // record's file but not for the index's new copy.
    test_support::MountedTmpfs disk(volume, "100k");
    if (!disk.mounted()) GTEST_SKIP() << disk.refusal();
    host::fs::setFolders({dataDir(), volume});
    Store* s = open();
    const std::string ten(10 * 1024, 'r');
    int32_t added = 0;
    host::LogCapture log;
    while (add(s, ten) > 0) ++added;
    ASSERT_EQ(takePending(), kClass_javax_microedition_rms_RecordStoreException);
    ASSERT_EQ(added, 7);
    std::vector<std::string> lines = log.lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "record store: cannot write " + (volume / "rms_game.dat").string()), lines.end())
        << "the index write is the one that fails";
    // The add that failed left nothing: the index and the listed records only.
    EXPECT_EQ(test_support::folderEntries(volume).size(), std::size_t(added) + 1);
    EXPECT_EQ(onDisk().ids.size(), std::size_t(added));

    // Full to the last byte: a delete still goes through and makes room.
    test_support::fillUp(volume / "filler");
    EXPECT_EQ(add(s, "x"), 0);
    EXPECT_EQ(takePending(), kClass_javax_microedition_rms_RecordStoreException);
    s->deleteRecord(1);
    EXPECT_EQ(takePending(), 0);
    EXPECT_EQ(s->getNumRecords(), added - 1);
    EXPECT_EQ(onDisk().ids.size(), std::size_t(added - 1));
    EXPECT_EQ(add(s, "small"), added + 1);
    EXPECT_EQ(record(s, added + 1), "small");

    // A delete that cannot be written raises and keeps the record, here and on disk.
    test_support::fillUp(volume / "filler");
    host::fs::setFaultHook([](host::fs::WriteStep step, const std::filesystem::path& file) {
        return step == host::fs::WriteStep::Open && file.filename() == "rms_game.dat" ? Fault::Fail : Fault::None;
    });
    s->deleteRecord(2);
    host::fs::clearFaults();
    EXPECT_EQ(takePending(), kClass_javax_microedition_rms_RecordStoreException);
    EXPECT_EQ(record(s, 2), ten);
    EXPECT_EQ(onDisk().records.at(2), bytesOf(ten));
    EXPECT_EQ(onDisk().ids.size(), std::size_t(added));
}

TEST_F(RecordStoreTest, OpeningCleansUpAfterASaveStoppedByACrash) {
    Store* s = open();
    add(s, "one");
    host::fs::failWriteStep(1, Fault::Crash);  // mid-way through the record file
    add(s, "two");
    host::fs::clearFaults();
    takePending();
    std::ofstream(saveDir() / ".notes.txt.abcdef") << "not the store's";
    ASSERT_EQ(test_support::folderEntries(saveDir()).size(), 4u);
    open("Game", false);
    EXPECT_EQ(test_support::folderEntries(saveDir()),
              (std::vector<std::string>{".notes.txt.abcdef", "rms_game.dat", "rms_game.dat_1.dat"}));
}

// The first run of the program stores a record and ends; the second finds it.
TEST(RecordStoreRuns, TwoRunsOfTheProgramKeepARecord) {
    test_support::DataFolder root("veltrano-runs");
    formats::ArchiveWriter archive;
    archive.add("constants.bin", constantsFile());
    ASSERT_TRUE(archive.save(root.data() / "data.bar"));
    // One run: start as the program does, read the store, add a record, close it, shut down.
    auto run = [&](const char* data, std::vector<std::string>* seen) {
        ApplicationImpl* impl = ApplicationImpl::getInstance();
        if (!impl->initRuntime(false, 1u << 20, 2u << 20)) return false;
        impl->application->staticClass->initialize();
        Store* s = Store::openRecordStore(newString("Saves"), true);
        bool ok = s != nullptr;
        for (int32_t i = 0; ok && seen && i < s->getNumRecords(); ++i) {
            ByteArray* b = s->getRecord(s->idAt(i));
            seen->emplace_back(reinterpret_cast<const char*>(b->elements()), static_cast<std::size_t>(b->length));
        }
        if (ok) {
            auto length = static_cast<int32_t>(std::strlen(data));
            ByteArray* bytes = impl->application->objectManager->newByteArray(length);
            std::memcpy(bytes->elements(), data, static_cast<std::size_t>(length));
            ok = s->addRecord(bytes, 0, length) > 0;
            s->closeRecordStore();
            ok = ok && impl->application->getPendingException() == nullptr;
        }
        impl->shutdownRuntime();
        return ok;
    };
    pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) ::_exit(run("from the first run", nullptr) ? 0 : 1);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::vector<std::string> seen;
    EXPECT_TRUE(run("from the second run", &seen));
    EXPECT_EQ(seen, std::vector<std::string>{"from the first run"});
    EXPECT_EQ(test_support::readBytes(root.save() / "rms_saves.dat"), indexBytes(2, {1, 2}));
}

}  // namespace
}  // namespace mrc::test
