#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>

#include "game/flow/flow_statics.h"
#include "game/flow/game_table_statics.h"
#include "game/flow/layout_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/save_statics.h"
#include "game/flow/state_statics.h"
#include "host/core/log_sinks.h"
#include "platform/rms/record_store_files.h"
#include "tests/game/world_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Ints = std::vector<int32_t>;

// The saves on the real record store in the fixture's save folder.
class SaveGamesTest : public mrc::test::WorldTest {
protected:
    static constexpr int32_t kSizes[] = {29, 1, 1, 1280, 1};

    std::filesystem::path recordFile(int32_t id) const {
        return saveDir() / ("rms_veltrano.dat_" + std::to_string(id) + ".dat");
    }
    Bytes record(int32_t id) const { return test_support::readBytes(recordFile(id)); }
    Bytes index() const { return test_support::readBytes(saveDir() / "rms_veltrano.dat"); }
    // Every file of the save folder, by name.
    std::map<std::string, Bytes> folder() const {
        std::map<std::string, Bytes> files;
        for (const auto& e : std::filesystem::directory_iterator(saveDir()))
            files[e.path().filename().string()] = test_support::readBytes(e.path());
        return files;
    }
    void firstStart() {
        Game::initSaveData();
        Game::loadRecordProgress();
    }
    static Ints bytesOf(ByteArray* a) { return isNull(a) ? Ints{} : Ints(a->elements(), a->elements() + a->length); }
    static int32_t le16(const Bytes& b, std::size_t at) { return static_cast<int16_t>(b[at] | b[at + 1] << 8); }

    // The player's kind record: its health bar `health` long before the counters add to it.
    static void playerKind(int32_t health) {
        Game::tables.s_summaryIndex = om()->newShortArray(1);
        Game::tables.s_summaryTable = om()->newShortArray(40);
        Game::tables.s_summaryTable->elements()[3] = static_cast<int16_t>(health);
    }

    // A level with a player (of kind 0, a health bar of 100), switchable objects and type-29
    // script objects.
    void makeLevel(int32_t switchables, int32_t type29s) {
        GameObjectStatics& g = Game::objects;
        playerKind(100);
        // Each object goes into its list (a root) as soon as it is made.
        g.s_player = object(0, ObjectType::kPlayer, {{17, 100 << 14}}, 30);
        g.s_type5Objects = om()->newObjectArray(mrc::kClass_CObject, switchables);
        for (int32_t i = 0; i < switchables; ++i) g.s_type5Objects->elements()[i] = object(100 + i, ObjectType::kActor);
        Game::saves.s_switchableCount = switchables;
        g.s_scriptObjects = om()->newObjectArray(mrc::kClass_CObject, 2 * type29s);
        for (int32_t i = 0; i < type29s; ++i) {
            g.s_scriptObjects->elements()[2 * i] = object(200 + i, ObjectType::kAmbushSquad, {{18, 0}, {19, 0}});
            g.s_scriptObjects->elements()[2 * i + 1] = object(300 + i, ObjectType::kExit);
        }
    }
    static CObject* switchable(int32_t i) {
        return static_cast<CObject*>(Game::objects.s_type5Objects->elements()[i]);
    }
    static CObject* type29(int32_t k) {
        return static_cast<CObject*>(Game::objects.s_scriptObjects->elements()[2 * k]);
    }

    host::LogCapture log;
};

TEST_F(SaveGamesTest, FirstStartLeavesFiveRecordsAndASecondReadsThem) {
    log.clear();
    firstStart();
    // Nothing is missing from a store that never held a game: the start says nothing.
    EXPECT_TRUE(log.lines().empty()) << testing::PrintToString(log.lines());
    log.clear();
    for (int32_t id = 1; id <= 5; ++id) EXPECT_EQ(record(id).size(), std::size_t(kSizes[id - 1])) << id;
    EXPECT_EQ(record(4), Bytes(1280, 0xFF));
    EXPECT_EQ(record(1)[0], 0);  // no saved game
    EXPECT_EQ(record(1)[1], 0);  // level 0
    EXPECT_EQ(bytesOf(Game::flowStatics.s_levelProgress), Ints(1280, -1));

    // A second start reads record 1 and the progress, and creates nothing.
    const auto files = folder();
    Game::stateStatics.s_currentLevel = 9;
    Game::flowStatics.s_levelProgress->elements()[5] = 3;
    Game::saves.s_settingsRecord = nullptr;
    firstStart();
    EXPECT_EQ(Game::stateStatics.s_currentLevel, 0);
    EXPECT_EQ(Game::flowStatics.s_levelProgress->elements()[5], -1);
    EXPECT_EQ(folder(), files);
    EXPECT_TRUE(log.lines().empty());
}

// The store as the next start finds it after a damage or a killed first start: the start
// leaves records 1-5 under their ids, keeps every record it could still read, and offers
// "continue" only over a game record it can restore.
class SaveStoreRepairTest : public SaveGamesTest {
public:
    using SaveGamesTest::saveDir;
    using Folder = std::map<std::string, Bytes>;

    static Bytes indexOf(int32_t lastId, std::vector<int32_t> ids) {
        return mrc::rms::encodeIndex({lastId, std::move(ids)});
    }
    // A new process: nothing cached, no saved game known.
    std::vector<std::string> nextStart() {
        Game::saves.s_settingsRecord = Game::saves.s_gameRecord = nullptr;
        Game::saves.s_levelProgressRecord = Game::saves.s_statsRecord = nullptr;
        Game::tables.s_hasSavedGame = 0;
        log.clear();
        firstStart();
        return log.lines();
    }
    // A store holding a saved game on level 3 with some progress.
    void saveAGame() {
        firstStart();
        makeLevel(3, 1);
        Game::stateStatics.s_currentLevel = 3;
        Game::flowStatics.s_levelProgress->elements()[3 * 64] = 7;
        Game::syncSaveData(true, false);
        ASSERT_EQ(Game::tables.s_hasSavedGame, 1);
    }
    void write(const std::string& name, const Bytes& bytes) { test_support::writeBytes(saveDir() / name, bytes); }
    static std::string recordName(int32_t id) { return "rms_veltrano.dat_" + std::to_string(id) + ".dat"; }
};

TEST_F(SaveStoreRepairTest, TheNextStartMendsTheStore) {
    struct Case {
        const char* what;
        std::function<void(SaveStoreRepairTest&)> damage;
        bool continues;
        std::vector<int32_t> kept;  // records whose bytes the start keeps
        const char* line;           // the one log line the start adds, or null
    };
    const Case cases[] = {
        {"a saved game", [](SaveStoreRepairTest& t) { t.saveAGame(); }, true, {1, 2, 3, 4, 5}, nullptr},
        {"records 1 and 2 of one byte each, the others never added",
         [](SaveStoreRepairTest& t) {
             t.write("rms_veltrano.dat", indexOf(2, {1, 2}));
             t.write(recordName(1), {0});
             t.write(recordName(2), {0});
         },
         false, {2}, "the others are added"},
        {"records 1 and 2 listed, the others never added, record 2's file removed",
         [](SaveStoreRepairTest& t) {
             t.write("rms_veltrano.dat", indexOf(2, {1, 2}));
             t.write(recordName(1), {0});
         },
         false, {}, "held records 1 2 of 5: the others are added, no file for records 2, new ones written"},
        {"record 2 deleted",
         [](SaveStoreRepairTest& t) {
             t.saveAGame();
             t.write("rms_veltrano.dat", indexOf(5, {1, 3, 4, 5}));
             t.write(recordName(2), {});
         },
         false, {1, 3, 4, 5}, "made anew, records 1 3 4 5 kept"},
        {"record 1 missing",
         [](SaveStoreRepairTest& t) {
             t.saveAGame();
             t.write("rms_veltrano.dat", indexOf(5, {2, 3, 4, 5}));
             std::filesystem::remove(t.saveDir() / recordName(1));
         },
         false, {2, 3, 4, 5}, "made anew, records 2 3 4 5 kept"},
        // The index deleted by hand: the store lists its record files again.
        {"record files without their index",
         [](SaveStoreRepairTest& t) {
             t.saveAGame();
             std::filesystem::remove(t.saveDir() / "rms_veltrano.dat");
         },
         true, {1, 2, 3, 4, 5}, nullptr},
        // Record files removed by hand, the index still listing them: the others are left as they are.
        {"record 2's file removed",
         [](SaveStoreRepairTest& t) {
             t.saveAGame();
             std::filesystem::remove(t.saveDir() / recordName(2));
         },
         false, {1, 3, 4, 5}, "(last id 5): no file for records 2, new ones written, records 1 3 4 5 kept"},
        {"record 1's file removed",
         [](SaveStoreRepairTest& t) {
             t.saveAGame();
             std::filesystem::remove(t.saveDir() / recordName(1));
         },
         false, {2, 3, 4, 5}, "(last id 5): no file for records 1, new ones written, records 2 3 4 5 kept"},
        {"the files of records 2 and 3 removed",
         [](SaveStoreRepairTest& t) {
             t.saveAGame();
             std::filesystem::remove(t.saveDir() / recordName(2));
             std::filesystem::remove(t.saveDir() / recordName(3));
         },
         false, {1, 4, 5}, "no file for records 2 3, new ones written, records 1 4 5 kept"},
        {"record 2 cut short",
         [](SaveStoreRepairTest& t) {
             t.saveAGame();
             t.write(recordName(2), {3, 0, 0});
         },
         false, {1, 2, 3, 4, 5}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(saveDir());
        c.damage(*this);
        const Folder before = folder();
        const std::vector<std::string> lines = nextStart();

        EXPECT_EQ(Game::isModeOne(), c.continues);
        EXPECT_EQ(index(), indexOf(5, {1, 2, 3, 4, 5}));
        for (int32_t id = 1; id <= 5; ++id) {
            const bool kept = std::find(c.kept.begin(), c.kept.end(), id) != c.kept.end();
            if (kept) {
                EXPECT_EQ(record(id), before.at(recordName(id))) << "record " << id;
            } else {
                EXPECT_EQ(record(id).size(), std::size_t(id == 1 ? 29 : id == 4 ? 1280 : 1)) << "record " << id;
            }
        }
        if (c.continues) {
            // The records as they were; the index is checked above.
            Folder records = folder(), kept = before;
            records.erase("rms_veltrano.dat");
            kept.erase("rms_veltrano.dat");
            EXPECT_EQ(records, kept);
        } else {
            const bool flagKept = std::find(c.kept.begin(), c.kept.end(), 1) != c.kept.end() &&
                                  before.at(recordName(1))[0] == 1;
            EXPECT_EQ(record(1)[0] == 1, flagKept);
        }
        // One line tells what was mended, and nothing else is traced.
        if (c.line) {
            ASSERT_EQ(lines.size(), 1u) << testing::PrintToString(lines);
            EXPECT_NE(lines[0].find(c.line), std::string::npos) << lines[0];
        } else {
            EXPECT_TRUE(lines.empty()) << testing::PrintToString(lines);
        }
        // A second start finds nothing to mend, and a save is offered from then on.
        const Folder mended = folder();
        EXPECT_TRUE(nextStart().empty());
        EXPECT_EQ(folder(), mended);
        makeLevel(2, 0);
        Game::syncSaveData(true, false);
        nextStart();
        EXPECT_TRUE(Game::isModeOne());
    }
}

// The first start killed in each of its five adds: half way through the record's file, after the
// record's file but before the index, and half way through the index; and before any add. Whatever
// it left, the next start leaves the store a first start leaves.
TEST_F(SaveStoreRepairTest, AFirstStartKilledAtAnyAddIsMendedByTheNext) {
    std::vector<std::string> touched;
    host::fs::setFaultHook([&](host::fs::WriteStep, const std::filesystem::path& file) {
        touched.push_back(file.filename().string());
        return host::fs::Fault::None;
    });
    firstStart();
    host::fs::clearFaults();
    const Folder clean = folder();
    // Each add takes eight write steps: the record's file (open, write, sync, rename), then the
    // index's.
    const auto firstAdd = std::find_if(touched.begin(), touched.end(),
                                       [](const std::string& f) { return f.find("dat_1.dat") != std::string::npos; });
    ASSERT_NE(firstAdd, touched.end());
    const int first = static_cast<int>(firstAdd - touched.begin());
    std::vector<int> kills{0};
    for (int add = 0; add < 5; ++add)
        for (int step : {1, 4, 5}) kills.push_back(first + 8 * add + step);

    for (int kill : kills) {
        SCOPED_TRACE(testing::Message() << "killed at write step " << kill);
        std::filesystem::remove_all(saveDir());
        int step = 0;
        host::fs::setFaultHook([&](host::fs::WriteStep, const std::filesystem::path&) {
            return step++ >= kill ? host::fs::Fault::Crash : host::fs::Fault::None;
        });
        nextStart();
        host::fs::clearFaults();
        nextStart();
        EXPECT_EQ(folder(), clean);
        EXPECT_FALSE(Game::isModeOne());
    }
}

// A record file removed by hand on a disk that takes no write: the line says the record could not
// be made again, and every other file stays as it was.
TEST_F(SaveStoreRepairTest, ARemovedRecordThatCannotBeWrittenAgainIsToldAndNothingElseMoves) {
    saveAGame();
    std::filesystem::remove(saveDir() / recordName(2));
    const Folder before = folder();
    host::fs::setFaultHook([](host::fs::WriteStep, const std::filesystem::path&) { return host::fs::Fault::Fail; });
    const std::vector<std::string> lines = nextStart();
    host::fs::clearFaults();
    EXPECT_EQ(folder(), before);
    EXPECT_FALSE(Game::isModeOne());
    const auto said = std::count_if(lines.begin(), lines.end(),
                                    [](const std::string& l) { return l.find("Saves:") != std::string::npos; });
    EXPECT_EQ(said, 1) << testing::PrintToString(lines);
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
        return l.find("no file for records 2, no new ones could be written, records 1 3 4 5 kept") != std::string::npos;
    })) << testing::PrintToString(lines);
    // Once the disk takes writes again, the next start makes it.
    EXPECT_EQ(nextStart().size(), 1u);
    EXPECT_EQ(record(2), Bytes{0});
}

// A game record that cannot be written is not offered to continue; the settings say so.
TEST_F(SaveGamesTest, AGameRecordThatCannotBeWrittenIsNotOffered) {
    firstStart();
    makeLevel(2, 0);
    host::fs::failWriteStep(0);  // record 2's file
    Game::syncSaveData(true, false);
    host::fs::clearFaults();
    EXPECT_TRUE(log.contains("save: cannot write"));
    EXPECT_FALSE(Game::isModeOne());
    EXPECT_EQ(record(1)[0], 0);
    EXPECT_EQ(record(2).size(), 1u);
}

TEST_F(SaveGamesTest, SettingsRecordRoundTrip) {
    firstStart();
    Game::syncSaveData(true, true);  // a game record, so that the flag of a saved game holds
    GameTableStatics& t = Game::tables;
    GameSaveStatics& s = Game::saves;
    t.s_hasSavedGame = 1;
    Game::stateStatics.s_currentLevel = 200;  // unsigned
    s.s_reservedByte = -3;
    Game::flowStatics.s_settings->elements()[0] = 2;
    t.s_mapLocation = 7;
    s.s_openLevelSelect = 1;
    s.s_firstRunDone = true;
    for (int32_t i = 0; i < 20; ++i) Game::flowStatics.s_bestCompletion->elements()[i] = static_cast<int8_t>(5 * i);
    Game::writeSettingsRecord();
    const Bytes written = record(1);
    ASSERT_EQ(written.size(), 29u);
    EXPECT_EQ(Bytes(written.begin(), written.begin() + 8), (Bytes{1, 200, 0xFD, 2, 7, 1, 1, 0}));

    t.s_hasSavedGame = 0;
    Game::stateStatics.s_currentLevel = 0;
    s.s_reservedByte = 0;
    Game::flowStatics.s_settings->elements()[0] = 0;
    t.s_mapLocation = s.s_openLevelSelect = 0;
    s.s_firstRunDone = false;
    for (int32_t i = 0; i < 20; ++i) Game::flowStatics.s_bestCompletion->elements()[i] = 0;
    s.s_settingsRecord = nullptr;
    Game::initSaveData();
    EXPECT_EQ((Ints{t.s_hasSavedGame, Game::stateStatics.s_currentLevel, s.s_reservedByte,
                    Game::flowStatics.s_settings->elements()[0], t.s_mapLocation, s.s_openLevelSelect}),
              (Ints{1, 200, -3, 2, 7, 1}));
    EXPECT_TRUE(s.s_firstRunDone);
    EXPECT_EQ(Game::flowStatics.s_bestCompletion->elements()[19], 95);

    // The best completion alone, written also while saving is off.
    Game::flowStatics.s_bestCompletion->elements()[3] = 100;
    s.s_saveEnabled = false;
    Game::writeBestCompletion();
    EXPECT_EQ(record(1)[7 + 3], 100);
    Game::flowStatics.s_bestCompletion->elements()[3] = 0;
    Game::loadRecordOptions();
    EXPECT_EQ(Game::flowStatics.s_bestCompletion->elements()[3], 100);
}

TEST_F(SaveGamesTest, GameRecordRoundTripKeepsSignsAndObjects) {
    firstStart();
    makeLevel(12, 3);
    GameSaveStatics& s = Game::saves;
    Game::stateStatics.s_currentLevel = 4;
    s.s_resumeIndex = 250;
    Game::stateStatics.s_playMode = 2;
    s.s_nextLevel = 5;
    Game::overlayStatics.s_gameState = 9;
    Game::objects.s_currentItem = -1;
    CObject* p = Game::objects.s_player;
    p->m_sprite->x = -40 << 14;  // negative in pixels
    p->m_sprite->y = 1000 << 14;
    p->setParam(13, 30 << 14);
    p->setParam(19, 100 << 14);  // half of it, 50, wins: within the bar of 100
    switchable(1)->setParam(14, 5), switchable(1)->setParam(15, 2);
    switchable(9)->setParam(14, 5), switchable(9)->setParam(15, 2);
    switchable(10)->setParam(14, 5);  // dying, not done
    type29(0)->setParam(19, -7);
    type29(2)->setParam(19, 60);
    Game::stateStatics.kindCounts->elements()[3] = 4;
    Game::stateStatics.kindIndex->elements()[3] = -2;
    Game::stateStatics.savedCounters->elements()[10] = static_cast<int8_t>(250);
    Game::syncSaveData(true, false);

    const Bytes r = record(2);
    ASSERT_EQ(r.size(), 118u);
    EXPECT_EQ(Bytes(r.begin(), r.begin() + 6), (Bytes{4, 250, 2, 5, 9, 0xFF}));
    EXPECT_EQ(le16(r, 6), -40);
    EXPECT_EQ(le16(r, 8), 1000);
    EXPECT_EQ(le16(r, 10), 50);
    EXPECT_EQ(r[12], 0x02);
    EXPECT_EQ(r[13], 0x02);
    EXPECT_EQ(r[14], 0);
    EXPECT_EQ((Bytes{r[22], r[23], r[24], r[25]}), (Bytes{0xF9, 0, 60, 0}));
    EXPECT_EQ(r[62 + 9], 4);
    EXPECT_EQ(le16(r, 62 + 10), -2);
    EXPECT_EQ(r[117], 250);
    EXPECT_EQ(Game::tables.s_hasSavedGame, 1);
    EXPECT_EQ(record(1)[0], 1);
    EXPECT_EQ(record(5).size(), 151u);  // the others follow

    // A new level: restore everything from the record.
    makeLevel(12, 3);
    Game::stateStatics.s_currentLevel = 0, s.s_resumeIndex = 0, Game::stateStatics.s_playMode = 0, s.s_nextLevel = 0;
    Game::objects.s_currentItem = 3;
    Game::stateStatics.kindCounts->elements()[3] = 0;
    Game::loadSavedGame(true);  // the header only
    EXPECT_EQ((Ints{Game::stateStatics.s_currentLevel, s.s_resumeIndex, Game::stateStatics.s_playMode, s.s_nextLevel,
                    s.s_savedState, Game::objects.s_currentItem}),
              (Ints{4, 250, 2, 5, 9, -1}));
    EXPECT_EQ(Game::objects.s_player->m_sprite->x, 0);
    EXPECT_EQ(Game::stateStatics.kindCounts->elements()[3], 0);

    CObject* q = Game::objects.s_player;
    q->setParam(19, 20 << 14);
    Game::loadSavedGame(false);
    EXPECT_EQ(q->m_sprite->x, -40 << 14);
    EXPECT_EQ(q->m_sprite->y, 1000 << 14);
    EXPECT_EQ(q->param(13), 50 << 14);
    for (int32_t i = 0; i < 12; ++i) {
        const bool done = i == 1 || i == 9;
        EXPECT_EQ(switchable(i)->param(14), done ? 5 : 0) << i;
        EXPECT_EQ(switchable(i)->param(15), done ? 2 : 0) << i;
    }
    EXPECT_EQ((Ints{type29(0)->param(18), type29(0)->param(19), type29(2)->param(18)}), (Ints{-7, -7, 60}));
    EXPECT_EQ(Game::stateStatics.kindCounts->elements()[3], 4);
    EXPECT_EQ(Game::stateStatics.kindIndex->elements()[3], -2);
    EXPECT_EQ(Game::stateStatics.savedCounters->elements()[10] & 0xFF, 250);
}

// The health kept is at least half the points gauge's maximum but never past the end of the
// health bar, the bar that play gives the counters restored with it; a record holding more (the
// courtyard's first checkpoint held 500 against a bar of 100) comes back full.
TEST_F(SaveGamesTest, TheHealthSavedAndRestoredStaysWithinTheBar) {
    struct Case {
        int32_t bar, counterA, pointsMax, health;  // the kind's bar, plus 50 per 20 of counter A
        int32_t saved, recorded, restored;         // recorded: what the record holds when it is read, -1 as saved
    };
    const Case cases[] = {
        {100, 0, 1000, 30, 100, -1, 100},   // the courtyard: the floor of 500 stops at the bar
        {100, 0, 1000, 100, 100, 500, 100}, // a record of the old five bars comes back full
        {100, 0, 250, 100, 100, -1, 100},   // a floor of 125 past the bar
        {100, 0, 100, 30, 50, -1, 50},      // a floor within the bar holds
        {100, 0, 100, 80, 80, -1, 80},
        {100, 0, 0, 30, 30, -1, 30},
        {100, 0, 0, 30, 30, 150, 100},      // more than the bar
        {100, 0, 100, 30, 50, -20, 50},     // a negative field comes back as the floor
        {100, 20, 1000, 130, 150, -1, 150}, // the bar grown by the counters
        {100, 20, 0, 130, 130, -1, 130},    // restored before the level start grows the bar again
    };
    firstStart();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "bar " << c.bar << " counter A " << c.counterA << " points max "
                                          << c.pointsMax << " health " << c.health);
        makeLevel(1, 1);
        playerKind(c.bar);
        Game::tables.s_counterA = c.counterA;
        CObject* p = Game::objects.s_player;
        Game::computeViewCenter();  // the bar as play has it
        p->setParam(13, c.health << 14);
        p->setParam(19, c.pointsMax << 14);
        Game::syncSaveData(true, false);
        EXPECT_EQ(le16(record(2), 10), c.saved);
        if (c.recorded != -1) {
            ByteArray* r = Game::saves.s_gameRecord;
            r->elements()[10] = static_cast<int8_t>(c.recorded & 0xFF);
            r->elements()[11] = static_cast<int8_t>(c.recorded >> 8);
            Game::rmsWrite(2, r);
        }

        // A Continue: the new player's bar is the kind's own, the counters are back.
        makeLevel(1, 1);
        playerKind(c.bar);
        CObject* q = Game::objects.s_player;
        q->setParam(17, c.bar << 14);
        q->setParam(13, c.bar << 14);
        q->setParam(19, c.pointsMax << 14);
        Game::loadSavedGame(false);
        EXPECT_EQ(q->param(13), c.restored << 14);
        EXPECT_LE(q->param(13), q->param(17));
        EXPECT_EQ(mrc::ApplicationImpl::getApplication()->getPendingException(), nullptr);
    }
}

// The record holds 80 switchable objects and 40 type-29 objects: the others are neither saved
// nor restored, and nothing is written past the record.
TEST_F(SaveGamesTest, ObjectsBeyondTheRecordsRoomAreLeftAlone) {
    firstStart();
    makeLevel(90, 45);
    for (int32_t i : {79, 80, 85}) switchable(i)->setParam(14, 5), switchable(i)->setParam(15, 2);
    for (int32_t k = 0; k < 45; ++k) type29(k)->setParam(19, k + 1);
    Game::syncSaveData(true, false);
    const Bytes r = record(2);
    ASSERT_EQ(r.size(), 118u);
    EXPECT_EQ(r[21], 0x80);  // object 79
    EXPECT_EQ(r[61], 40);    // the 40th type-29 value
    EXPECT_EQ(r[62], Game::stateStatics.kindCounts->elements()[0] & 0xFF);

    makeLevel(90, 45);
    Game::loadSavedGame(false);
    EXPECT_EQ(switchable(79)->param(14), 5);
    EXPECT_EQ(switchable(80)->param(14), 0);
    EXPECT_EQ(type29(39)->param(19), 40);
    EXPECT_EQ(type29(40)->param(19), 0);
    EXPECT_EQ(mrc::ApplicationImpl::getApplication()->getPendingException(), nullptr);
}

TEST_F(SaveGamesTest, StatisticsRecordRoundTripSignExtendsFlagWords) {
    firstStart();
    makeLevel(0, 0);
    GameTableStatics& t = Game::tables;
    t.s_flagList->elements()[0] = 0x8001;
    t.s_flagList->elements()[39] = 0x12345;  // only the low 16 bits are kept
    t.s_counterA = 200, t.s_counterB = 3, t.s_counterC = 4;
    Game::objects.s_currentItem = 2, Game::objects.s_nextItem = -1;
    Game::objects.s_playerFlags = 0x901F;
    Game::setUpgradeShort(4, 1, -5);
    Game::setUpgradeShortAt4(0, 0, 300);
    Game::objects.s_player->setParam(16, 0x1010 << 14);
    Game::objects.s_player->setParam(20, 77);
    Game::saveGameState(true);
    const Bytes r = record(5);
    ASSERT_EQ(r.size(), 151u);
    EXPECT_EQ(le16(r, 147), 0x1010);
    EXPECT_EQ(le16(r, 149), 77);

    t.s_flagList->elements()[0] = 0;
    t.s_counterA = 0;
    Game::objects.s_playerFlags = 0;
    Game::initSlots3440();
    Game::objects.s_player->setParam(16, 0);
    Game::loadAndApplyProgressRecord();
    EXPECT_EQ(t.s_flagList->elements()[0], static_cast<int32_t>(0xFFFF8001));
    EXPECT_EQ(t.s_flagList->elements()[39], 0x2345);
    EXPECT_EQ((Ints{t.s_counterA, t.s_counterB, t.s_counterC, Game::objects.s_currentItem, Game::objects.s_nextItem}),
              (Ints{200, 3, 4, 2, -1}));
    EXPECT_EQ(Game::objects.s_playerFlags, static_cast<int32_t>(0xFFFF901F));
    EXPECT_EQ(Game::getUpgradeShort(4, 1), -5);
    EXPECT_EQ(Game::getUpgradeShort(0, 4), 300);
    EXPECT_EQ(Game::objects.s_player->param(16), 0x1010 << 14);
    EXPECT_EQ(Game::objects.s_player->param(20), 77);

    // Options 4, 5 and 6 change what is applied.
    Game::flowStatics.s_settings->elements()[5] = 2;
    Game::flowStatics.s_settings->elements()[6] = 2;
    Game::loadAndApplyProgressRecord();
    EXPECT_EQ(Game::objects.s_player->param(20), 99);
    EXPECT_EQ((Ints{t.s_counterA, t.s_counterB}), (Ints{20, 20}));
    EXPECT_EQ(Game::objects.s_playerFlags & 0x1F80, 0x380);  // pending bits applied

    // Without a player the last four bytes stay.
    Game::objects.s_player = nullptr;
    Game::saveGameState(false);
    EXPECT_EQ(le16(record(5), 147), 0x1010);
    EXPECT_EQ(le16(record(5), 149), 77);
}

TEST_F(SaveGamesTest, OneByteRecordsRestoreNothing) {
    firstStart();
    makeLevel(4, 1);
    Game::stateStatics.s_currentLevel = 6;
    Game::objects.s_currentItem = 3;
    Game::loadSavedGame(false);  // record 2 is the one byte it was created with
    EXPECT_EQ(Game::stateStatics.s_currentLevel, 6);
    EXPECT_EQ(Game::objects.s_currentItem, 3);
    EXPECT_EQ(record(2).size(), 1u);

    Game::tables.s_flagList->elements()[2] = 5;
    Game::objects.s_nextItem = 4;
    Game::loadAndApplyProgressRecord();  // record 5 too short: rewritten from the statics
    EXPECT_EQ(Game::tables.s_flagList->elements()[2], 5);
    EXPECT_EQ(Game::objects.s_nextItem, 4);
    const Bytes r = record(5);
    ASSERT_EQ(r.size(), 151u);
    EXPECT_EQ(r[4], 5);
    EXPECT_EQ(r[84], 4);

    // A cut record 1: nothing restored, and the writer starts a whole image.
    std::ofstream(recordFile(1), std::ios::binary | std::ios::trunc).put(1);
    Game::saves.s_settingsRecord = nullptr;
    Game::initSaveData();
    EXPECT_EQ(Game::stateStatics.s_currentLevel, 6);
    Game::writeSettingsRecord();
    EXPECT_EQ(record(1).size(), 29u);
    EXPECT_EQ(record(1)[1], 6);
}

TEST_F(SaveGamesTest, WithSavingOffOnlyTheImagesChange) {
    firstStart();
    makeLevel(3, 1);
    Game::syncSaveData(true, false);
    const auto files = folder();
    Game::tables.s_hasSavedGame = 0;
    Game::saves.s_saveEnabled = false;
    Game::stateStatics.s_currentLevel = 11;
    Game::syncSaveData(true, false);
    Game::writeSettingsRecord();
    Game::writeLevelProgress();
    Game::saveGameState(true);
    EXPECT_EQ(folder(), files);
    EXPECT_EQ(Game::tables.s_hasSavedGame, 0);
    EXPECT_EQ(Game::saves.s_gameRecord->elements()[0], 11);
    EXPECT_EQ(Game::saves.s_settingsRecord->elements()[1], 11);

    // Loading uses the images.
    Game::stateStatics.s_currentLevel = 0;
    Game::loadSavedGame(true);
    EXPECT_EQ(Game::stateStatics.s_currentLevel, 11);
}

TEST_F(SaveGamesTest, HeaderOnlyKeepsTheRestOfTheRecordAndTheOtherRecords) {
    firstStart();
    makeLevel(3, 1);
    Game::objects.s_player->m_sprite->x = 300 << 14;
    Game::syncSaveData(true, false);
    const Bytes before = record(2);
    const Bytes progress = record(4), stats = record(5);
    Game::stateStatics.s_currentLevel = 12;
    Game::objects.s_player->m_sprite->x = 5 << 14;
    Game::tables.s_flagList->elements()[0] = 9;
    Game::flowStatics.s_levelProgress->elements()[0] = 1;
    Game::syncSaveData(false, true);
    const Bytes after = record(2);
    EXPECT_EQ(after[0], 12);
    EXPECT_EQ(Bytes(after.begin() + 6, after.end()), Bytes(before.begin() + 6, before.end()));
    EXPECT_EQ(record(4), progress);
    EXPECT_EQ(record(5), stats);
    EXPECT_EQ(record(1)[1], 12);
}

TEST_F(SaveGamesTest, ANewGameResetsTheRecords) {
    firstStart();
    makeLevel(3, 1);
    Game::syncSaveData(true, false);
    Game::tables.s_mapLocation = 4;
    Game::flowStatics.s_bestCompletion->elements()[2] = 70;
    Game::flowStatics.s_levelProgress->elements()[64] = 3;
    Game::tables.s_flagList->elements()[1] = 6;
    Game::resetSaveData();
    EXPECT_EQ(record(1)[0], 0);
    EXPECT_EQ(record(1)[4], 0);
    EXPECT_EQ(record(1)[7 + 2], 0);
    EXPECT_EQ(record(4), Bytes(1280, 0xFF));
    EXPECT_EQ(record(5).size(), 151u);
    EXPECT_EQ(le16(record(5), 2), 0);
    EXPECT_EQ(Game::saves.s_gameRecord, nullptr);
    EXPECT_EQ(Game::flowStatics.s_levelProgress->elements()[64], -1);
}

TEST_F(SaveGamesTest, AnUnwritableFolderIsTracedAndTheGameGoesOn) {
    // The save folder lies under a regular file: nothing can be created there, not even by root.
    std::ofstream(m_root.path() / "blocker") << "x";
    host::fs::setFolders({m_root.path() / "data", m_root.path() / "blocker" / "save"});
    firstStart();
    EXPECT_TRUE(log.contains("save: cannot")) << (log.lines().empty() ? "" : log.lines().front());
    EXPECT_EQ(Game::saves.s_settingsRecord->length, 29);
    EXPECT_EQ(bytesOf(Game::flowStatics.s_levelProgress), Ints(1280, -1));
    makeLevel(2, 0);
    Game::stateStatics.s_currentLevel = 3;
    Game::syncSaveData(true, false);
    EXPECT_EQ(Game::saves.s_gameRecord->elements()[0], 3);
    Game::loadAndApplyProgressRecord();
    EXPECT_EQ(mrc::ApplicationImpl::getApplication()->getPendingException(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(m_root.path() / "blocker" / "save"));
}

// The "Progress saved" banner slides in after a save whose game record reached the store, and not
// after one that failed or one made while saving is off.
TEST_F(SaveGamesTest, TheSavedBannerFollowsOnlyAStoredSave) {
    const struct {
        bool fails, enabled;
        int32_t phase;
    } cases[] = {{false, true, 1}, {true, true, 0}, {false, false, 0}};
    firstStart();
    makeLevel(2, 0);
    for (const auto& c : cases) {
        Game::layouts.s_slidingBanner = om()->newIntArray(4);
        Game::saves.s_saveEnabled = c.enabled;
        if (c.fails) host::fs::failWriteStep(0);  // record 2's file
        Game::syncSaveData(false, false);
        host::fs::clearFaults();
        Game::openCounterPanel();
        EXPECT_EQ(Game::layouts.s_slidingBanner->elements()[0], c.phase) << c.fails << c.enabled;
    }
}

// A better completion at the summary reaches the settings record through the best-completion
// writer: only bytes 7-26 change, and they are written while saving is off too.
TEST_F(SaveGamesTest, ABetterCompletionIsWrittenAloneEvenWithSavingOff) {
    firstStart();
    const Bytes before = record(1);
    auto& st = Game::stateStatics;
    for (int32_t k = 0; k < st.kindCounts->length; ++k) st.kindCounts->elements()[k] = -1;
    st.kindCounts->elements()[0] = 5;
    st.savedCounters->elements()[2] = 10;
    st.s_currentLevel = 2;
    Game::tables.s_hasSavedGame = 1;  // in memory only: the writer leaves byte 0 as stored
    Game::saves.s_saveEnabled = false;
    EXPECT_EQ(Game::recordCompletion(), 50);
    Bytes expected = before;
    expected[7 + 2] = 50;
    EXPECT_EQ(record(1), expected);
}

}  // namespace
