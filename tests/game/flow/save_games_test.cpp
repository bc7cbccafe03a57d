#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <set>

#include "game/flow/flow_statics.h"
#include "game/flow/game_table_statics.h"
#include "game/flow/layout_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/save_statics.h"
#include "game/flow/state_statics.h"
#include "host/core/log_sinks.h"
#include "platform/rms/record_store_files.h"
#include "tests/game/archive_game_fixture.h"
#include "tests/game/world_fixture.h"
#include "tools/formats/archive_file.h"
#include "tools/sample_data/sample_data.h"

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
    // A new process: nothing cached, nothing said, no saved game known.
    std::vector<std::string> nextStart() {
        Game::saves.s_startNotes = {};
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

// The save folder of a game saved at the courtyard's checkpoint, made by the game's own save:
// the sample data's level 0 placed from a new game, the player at the checkpoint, which saves.
// Each case damages a copy of it and starts the game as a new process does.
class SavedCourtyardTest : public mrc::test::ArchiveGameTest {
protected:
    SavedCourtyardTest() : ArchiveGameTest("veltrano-saves") {}
    void saveData() override {
        ASSERT_TRUE(sample_data::buildArchive().save(m_root / "data" / formats::kArchiveFileName));
    }
    void TearDown() override {
        host::fs::clearFaults();
        ArchiveGameTest::TearDown();
    }

public:
    using Folder = std::map<std::string, Bytes>;
    static constexpr const char* kIndex = "rms_veltrano.dat";
    static std::string name(int32_t id) { return id == 0 ? kIndex : "rms_veltrano.dat_" + std::to_string(id) + ".dat"; }
    std::filesystem::path saveDir() const { return m_root / "save"; }
    std::filesystem::path file(int32_t id) const { return saveDir() / name(id); }
    Bytes bytes(int32_t id) const { return test_support::readBytes(file(id)); }
    void write(int32_t id, const Bytes& b) const { test_support::writeBytes(file(id), b); }
    void cut(int32_t id, std::size_t size) const {
        Bytes b = bytes(id);
        b.resize(size);
        write(id, b);
    }
    void poke(int32_t id, std::size_t at, uint8_t value) const {
        Bytes b = bytes(id);
        b.at(at) = value;
        write(id, b);
    }
    void poke16(int32_t id, std::size_t at, int32_t value) const {
        poke(id, at, static_cast<uint8_t>(value));
        poke(id, at + 1, static_cast<uint8_t>(value >> 8));
    }
    // The game saved on `level` in play mode `mode` (record 1 names the level a Continue places).
    void saveOn(int32_t level, int32_t mode) {
        poke(1, 1, static_cast<uint8_t>(level));
        poke(2, 0, static_cast<uint8_t>(level));
        poke(2, 2, static_cast<uint8_t>(mode));
        m_level = level;
    }
    // Record 2's place, and where a Continue puts the player.
    void place(int32_t x, int32_t y) {
        poke16(2, 6, x);
        poke16(2, 8, y);
        m_place = {x, y};
    }
    void remove(int32_t id) const { std::filesystem::remove(file(id)); }
    // A folder in place of the record's file; and the file back as the save left it.
    void fold(int32_t id) const {
        remove(id);
        std::filesystem::create_directory(file(id));
    }
    void unfold(int32_t id) const {
        std::filesystem::remove(file(id));
        write(id, m_saved.at(name(id)));
    }
    // Every regular file of the save folder, by name.
    Folder folder() const {
        Folder files;
        for (const auto& e : std::filesystem::directory_iterator(saveDir()))
            if (e.is_regular_file()) files[e.path().filename().string()] = test_support::readBytes(e.path());
        return files;
    }
    void restore(const Folder& files) const {
        std::filesystem::remove_all(saveDir());
        std::filesystem::create_directories(saveDir());
        for (const auto& [n, b] : files) test_support::writeBytes(saveDir() / n, b);
    }

    // A new game into the courtyard, saved at its checkpoint; `play` is what happens on the way.
    void saveAtTheCheckpoint(const std::function<void()>& play = {}) {
        Game::resetSaveData();
        Game::stateStatics.s_currentLevel = 0;
        Game::levelSetup.s_levelSetupKind = 0;
        Game::placeLevelObjects(0);
        if (play) play();
        reachTheCheckpoint(8);
        ASSERT_EQ(le16(bytes(2), 6), m_place.first) << "saved where it was reached";
    }
    // The player `offset` px into the placed level's checkpoint, which saves the game.
    void reachTheCheckpoint(int32_t offset) {
        ObjectArray* scripts = Game::objects.s_scriptObjects;
        CObject* checkpoint = nullptr;
        for (int32_t i = 0; !isNull(scripts) && i < scripts->length; ++i)
            if (auto* o = static_cast<CObject*>(scripts->elements()[i]); !isNull(o) && o->m_type == ObjectType::kCheckpoint)
                checkpoint = o;
        ASSERT_NE(checkpoint, nullptr);
        ASpriteInstance* player = Game::objects.s_player->m_sprite;
        player->x = checkpoint->m_sprite->x + (offset << 14);
        player->y = checkpoint->m_sprite->y + (offset << 14);
        checkpoint->update();
        ASSERT_EQ(checkpoint->param(CheckpointField::kReached), 1);
        m_place = {player->x >> 14, player->y >> 14};
    }
    // A new process's start: nothing cached, nothing said, no saved game known. Its lines.
    std::vector<std::string> start() {
        Game::saves.s_startNotes = {};
        Game::saves.s_settingsRecord = Game::saves.s_gameRecord = nullptr;
        Game::saves.s_levelProgressRecord = Game::saves.s_statsRecord = nullptr;
        Game::saves.s_saveEnabled = true;
        Game::tables.s_hasSavedGame = 0;
        m_log.clear();
        Game::initSaveData();
        Game::loadRecordProgress();
        return m_log.lines();
    }
    // "Continue" chosen: the level placed as its set-up places it, the player where the record said.
    // Its lines.
    std::vector<std::string> continueTheGame() {
        m_log.clear();
        Game::enterLevelSetup(1);
        Game::stateUpdates[Game::kStateLevelSetup](game);
        EXPECT_EQ(ApplicationImpl::getApplication()->getPendingException(), nullptr);
        EXPECT_EQ(Game::stateStatics.s_currentLevel, m_level);
        EXPECT_FALSE(isNull(Game::objects.s_player));
        if (isNull(Game::objects.s_player)) return m_log.lines();
        EXPECT_EQ(std::make_pair(Game::objects.s_player->m_sprite->x >> 14, Game::objects.s_player->m_sprite->y >> 14),
                  m_place);
        return m_log.lines();
    }
    // The lines of the saves among `lines`.
    static std::vector<std::string> saves(const std::vector<std::string>& lines) {
        std::vector<std::string> out;
        for (const std::string& l : lines)
            if (l.rfind("Saves:", 0) == 0) out.push_back(l);
        return out;
    }
    static int32_t le16(const Bytes& b, std::size_t at) { return static_cast<int16_t>(b.at(at) | b.at(at + 1) << 8); }

    std::pair<int32_t, int32_t> m_place;
    int32_t m_level = 0;
    Folder m_saved;  // as the save at the checkpoint left it
    host::LogCapture m_log;
};

// What a start leaves in a file: the file as the damage left it, or written anew.
enum class Left {
    Kept,          // as the damage left it
    Saved,         // as the save wrote it
    FlagCleared,   // as the damage left it, but "no saved game" in byte 0
    NewRecord,     // a new record's one zero byte
    Settings,      // the settings written anew (29 bytes): byte 0 says whether a game is saved
    Progress,      // the level progress written anew: 1280 bytes of 255
    Folder,        // a folder, left
};

// Every kind of damage to the saved game's folder, and the start after it: the one line that says
// what it found and did, the bytes it leaves, whether Continue goes on from the saved game; the
// next start says nothing more and changes nothing (but for a record that cannot be read, which
// it says again until it can be read; then Continue is back).
TEST_F(SavedCourtyardTest, EveryDamageIsOneLineAndLosesNoRecordThatCanBeRead) {
    using T = SavedCourtyardTest;
    struct Case {
        const char* what;
        std::function<void(T&)> damage;
        std::string line;                // the start's one line, after "Saves: "; empty: none
        std::map<int32_t, Left> files;   // by id, 0 the index; the others kept
        bool continues;
        std::function<void()> during = {};  // faults of the start
        std::string next = {};              // the next start's line; empty: none
        std::function<void(T&)> heal = {};  // what makes it readable again
        std::set<int32_t> unread = {};      // the records left alone: nothing writes over them
    };
    const std::string kFound = "records 1 2 3 4 5 found in their files and kept, the index written anew";
    const Bytes random28 = {0x3B, 0xA0, 0x71, 0x0C, 0x9E, 0x55, 0x02, 0xD7, 0x61, 0x18, 0xF4, 0x8B, 0x27, 0xC3,
                            0x5E, 0x90, 0x06, 0xBD, 0x4A, 0xE2, 0x33, 0x7F, 0xA8, 0x15, 0xCC, 0x69, 0xF0, 0x2D};
    auto refuse = [](std::set<std::string> files) {
        return [files] {
            host::fs::setReadFaultHook([files](const std::filesystem::path& p) { return files.count(p.filename().string()) > 0; });
        };
    };
    const std::string kFolderIndex =
        "the index was not a file: records 1 2 3 4 5 found in their files and kept, the index could not be written";
    const auto clear = [](T&) { host::fs::clearFaults(); };
    const std::string lost = ", the saved game is lost, Continue is off";
    const std::string twoAndThreeRemoved = "record 2: no file, written anew, the saved game is lost, Continue is off; record 3: no file, ";
    const Case cases[] = {
        {"the saved game", [](T&) {}, "", {}, true},
        // The index lost: the records it listed are found in their files and listed again.
        {"the index removed", [](T& t) { t.remove(0); }, "the index was missing: " + kFound,
         {{0, Left::Saved}}, true},
        {"the index emptied", [](T& t) { t.write(0, {}); }, "the index was empty: " + kFound, {{0, Left::Saved}}, true},
        {"the index cut to its header", [](T& t) { t.cut(0, 8); }, "the index was cut short (8 of 28 bytes): " + kFound,
         {{0, Left::Saved}}, true},
        {"the index cut to 20 bytes", [](T& t) { t.cut(0, 20); },
         "the index was cut short (20 of 28 bytes): records 4 5 found in their files and kept, the index written anew",
         {{0, Left::Saved}}, true},
        {"the index overwritten with 28 random bytes", [&](T& t) { t.write(0, random28); },
         "the index was damaged (28 bytes): " + kFound, {{0, Left::Saved}}, true},
        {"the index unreadable", [](T&) {}, "the index could not be read (Permission denied): " + kFound,
         {{0, Left::Saved}}, true, refuse({"rms_veltrano.dat"})},
        // A record emptied, cut short or out of range: Continue only over a whole saved game.
        {"record 2 emptied", [](T& t) { t.write(2, {}); }, "record 2: empty, the saved game is lost, Continue is off",
         {{1, Left::FlagCleared}}, false},
        {"record 2 cut to 20 bytes", [](T& t) { t.cut(2, 20); },
         "record 2: cut short (20 of 118 bytes), the saved game is lost, Continue is off", {{1, Left::FlagCleared}}, false},
        {"record 2's level 127", [](T& t) { t.poke(2, 0, 0x7F); },
         "record 2: out of range (level 127), the saved game is lost, Continue is off", {{1, Left::FlagCleared}}, false},
        {"record 2's level -1", [](T& t) { t.poke(2, 0, 0xFF); },
         "record 2: out of range (level -1), the saved game is lost, Continue is off", {{1, Left::FlagCleared}}, false},
        {"record 2's item 9", [](T& t) { t.poke(2, 5, 9); },
         "record 2: out of range (item 9), the saved game is lost, Continue is off", {{1, Left::FlagCleared}}, false},
        {"record 2's item -1", [](T& t) { t.poke(2, 5, 0xFF); },
         "record 2: out of range (item -1), the saved game is lost, Continue is off", {{1, Left::FlagCleared}}, false},
        {"record 1 emptied", [](T& t) { t.write(1, {}); },
         "record 1: empty, the settings written anew, the saved game in record 2 kept", {{1, Left::Settings}}, true},
        {"record 1 cut to 20 bytes", [](T& t) { t.cut(1, 20); },
         "record 1: cut short (20 of 29 bytes), the settings written anew, the saved game in record 2 kept",
         {{1, Left::Settings}}, true},
        {"record 1 cut to one byte", [](T& t) { t.cut(1, 1); },
         "record 1: cut short (1 of 29 bytes), the settings written anew, the saved game in record 2 kept",
         {{1, Left::Settings}}, true},
        {"record 1's level 200", [](T& t) { t.poke(1, 1, 200); },
         "record 1: out of range (level 200), the settings written anew, the saved game in record 2 kept",
         {{1, Left::Settings}}, true},
        // Record 1's byte 0 says whether a game is saved: 0 or 1, anything else is damage.
        {"record 1's saved-game flag 0", [](T& t) { t.poke(1, 0, 0); }, "", {}, false},
        {"record 1's saved-game flag 2", [](T& t) { t.poke(1, 0, 2); },
         "record 1: out of range (saved-game flag 2), the settings written anew, the saved game in record 2 kept",
         {{1, Left::Settings}}, true},
        {"record 1's saved-game flag 255", [](T& t) { t.poke(1, 0, 255); },
         "record 1: out of range (saved-game flag 255), the settings written anew, the saved game in record 2 kept",
         {{1, Left::Settings}}, true},
        // Record 2's fields at the edges of their range, and against what this data and this
        // level can use: the levels it holds (0 to 3: the courtyard and the barracks in the top
        // view, the cliffs and the lair in the side view), the play modes of the level's view, a
        // place inside its map of 1920 x 960.
        {"record 2's play mode 4", [](T& t) { t.poke(2, 2, 4); }, "record 2: out of range (play mode 4)" + lost,
         {{1, Left::FlagCleared}}, false},
        {"record 2's play mode 1", [](T& t) { t.poke(2, 2, 1); },
         "record 2: not usable here (play mode 1 in a level of play mode 0)" + lost, {{1, Left::FlagCleared}}, false},
        {"record 2's play mode 2", [](T& t) { t.poke(2, 2, 2); },
         "record 2: not usable here (play mode 2 in a level of play mode 0)" + lost, {{1, Left::FlagCleared}}, false},
        {"record 2's play mode 3", [](T& t) { t.poke(2, 2, 3); },
         "record 2: not usable here (play mode 3 in a level of play mode 0)" + lost, {{1, Left::FlagCleared}}, false},
        {"the cliffs, a side view, in the courtyard's play mode", [](T& t) { t.saveOn(1, 0); },
         "record 2: not usable here (play mode 0 in a level of play mode 2)" + lost, {{1, Left::FlagCleared}}, false},
        {"the cliffs in the side view", [](T& t) { t.saveOn(1, 2); }, "", {}, true},
        {"the cliffs in the hang view", [](T& t) { t.saveOn(1, 3); }, "", {}, true},
        {"the lair, the last level the data holds, in its side view", [](T& t) { t.saveOn(3, 2); }, "", {}, true},
        {"record 2's level 4, which the data does not hold", [](T& t) { t.poke(2, 0, 4); },
         "record 2: not usable here (level 4, which the data does not hold: entry 11 of /pack09 is missing or empty)" + lost, {{1, Left::FlagCleared}}, false},
        {"record 2's level 19", [](T& t) { t.poke(2, 0, 19); },
         "record 2: not usable here (level 19, which the data does not hold: entry 26 of /pack09 is missing or empty)" + lost, {{1, Left::FlagCleared}}, false},
        {"record 2's place (32767, 32767)", [](T& t) { t.place(32767, 32767); },
         "record 2: not usable here (position 32767, 32767 outside the level's map: entry 1 of /pack17)" + lost, {{1, Left::FlagCleared}},
         false},
        {"record 2's place (-32768, -32768)", [](T& t) { t.place(-32768, -32768); },
         "record 2: not usable here (position -32768, -32768 outside the level's map: entry 1 of /pack17)" + lost,
         {{1, Left::FlagCleared}}, false},
        {"record 2's place on the map's first cell", [](T& t) { t.place(0, 0); }, "", {}, true},
        {"record 2's place on the map's last cell", [](T& t) { t.place(1919, 959); }, "", {}, true},
        {"record 2's x one left of the map", [](T& t) { t.place(-1, 248); },
         "record 2: not usable here (position -1, 248 outside the level's map: entry 1 of /pack17)" + lost, {{1, Left::FlagCleared}}, false},
        {"record 2's y one above the map", [](T& t) { t.place(712, -1); },
         "record 2: not usable here (position 712, -1 outside the level's map: entry 1 of /pack17)" + lost, {{1, Left::FlagCleared}}, false},
        {"record 2's x one right of the map", [](T& t) { t.place(1920, 248); },
         "record 2: not usable here (position 1920, 248 outside the level's map: entry 1 of /pack17)" + lost, {{1, Left::FlagCleared}},
         false},
        {"record 2's y one below the map", [](T& t) { t.place(712, 960); },
         "record 2: not usable here (position 712, 960 outside the level's map: entry 1 of /pack17)" + lost, {{1, Left::FlagCleared}}, false},
        {"record 2's next level 19", [](T& t) { t.poke(2, 3, 19); }, "", {}, true},
        {"record 2's next level 20", [](T& t) { t.poke(2, 3, 20); }, "record 2: out of range (next level 20)" + lost,
         {{1, Left::FlagCleared}}, false},
        {"record 2's next level 99, the game's end", [](T& t) { t.poke(2, 3, 99); }, "", {}, true},
        {"record 2's next level 100", [](T& t) { t.poke(2, 3, 100); }, "record 2: out of range (next level 100)" + lost,
         {{1, Left::FlagCleared}}, false},
        {"record 2's saved state 99", [](T& t) { t.poke(2, 4, 99); }, "", {}, true},
        {"record 2's saved state 100", [](T& t) { t.poke(2, 4, 100); }, "record 2: out of range (saved state 100)" + lost,
         {{1, Left::FlagCleared}}, false},
        // Bytes appended to a record (by a crash, say): read up to its layout, the rest dropped.
        {"record 2 with 10 MB appended",
         [](T& t) {
             Bytes b = t.bytes(2);
             b.resize(b.size() + (10 << 20), 0x5A);
             t.write(2, b);
         },
         "record 2: longer than its layout (10485878 of 118 bytes), read up to its layout and written back at its size",
         {{2, Left::Saved}}, true},
        // The disk refuses the cut: the record is kept as it is, and still read no further than its
        // layout; the next start cuts it.
        {"record 2 with 10 MB appended, the disk refusing its cut",
         [](T& t) {
             Bytes b = t.bytes(2);
             b.resize(b.size() + (10 << 20), 0x5A);
             t.write(2, b);
         },
         "record 2: longer than its layout (10485878 of 118 bytes), could not be written", {}, true,
         [] {
             host::fs::setFaultHook([](host::fs::WriteStep, const std::filesystem::path& p) {
                 return p.filename() == name(2) ? host::fs::Fault::Fail : host::fs::Fault::None;
             });
         },
         "record 2: longer than its layout (10485878 of 118 bytes), read up to its layout and written back at its size"},
        {"record 4 with a byte appended",
         [](T& t) {
             Bytes b = t.bytes(4);
             b.push_back(7);
             t.write(4, b);
         },
         "record 4: longer than its layout (1281 of 1280 bytes), read up to its layout and written back at its size",
         {{4, Left::Saved}}, true},
        {"record 4 emptied", [](T& t) { t.write(4, {}); }, "record 4: empty, the level progress written anew",
         {{4, Left::Progress}}, true},
        {"record 4 cut to 20 bytes", [](T& t) { t.cut(4, 20); },
         "record 4: cut short (20 of 1280 bytes), the level progress written anew", {{4, Left::Progress}}, true},
        {"record 5 emptied", [](T& t) { t.write(5, {}); }, "record 5: empty, written anew", {{5, Left::NewRecord}}, true},
        {"record 5 cut to 20 bytes", [](T& t) { t.cut(5, 20); }, "record 5: cut short (20 of 151 bytes), written anew",
         {{5, Left::NewRecord}}, true},
        {"record 5's item 9", [](T& t) { t.poke(5, 83, 9); }, "record 5: out of range (item 9), written anew",
         {{5, Left::NewRecord}}, true},
        // A record that cannot be read is left alone, and said at every start until it can be read.
        {"record 2 unreadable", [](T&) {}, "record 2: cannot be read (Permission denied), left alone, Continue is off", {},
         false, refuse({name(2)}), "record 2: cannot be read (Permission denied), left alone, Continue is off", clear, {2}},
        {"record 1 unreadable", [](T&) {},
         "record 1: cannot be read (Permission denied), left alone, the saved game in record 2 kept", {}, true,
         refuse({name(1)}), "record 1: cannot be read (Permission denied), left alone, the saved game in record 2 kept",
         clear, {1}},
        {"record 4 unreadable", [](T&) {}, "record 4: cannot be read (Permission denied), left alone", {}, true,
         refuse({name(4)}), "record 4: cannot be read (Permission denied), left alone", clear, {4}},
        {"record 5 unreadable", [](T&) {}, "record 5: cannot be read (Permission denied), left alone", {}, true,
         refuse({name(5)}), "record 5: cannot be read (Permission denied), left alone", clear, {5}},
        {"records 4 and 5 unreadable", [](T&) {}, "records 4 5: cannot be read (Permission denied), left alone", {}, true,
         refuse({name(4), name(5)}), "records 4 5: cannot be read (Permission denied), left alone", clear, {4, 5}},
        {"a folder in place of record 2", [](T& t) { t.fold(2); },
         "record 2: not a file, left alone, Continue is off", {{2, Left::Folder}}, false, nullptr,
         "record 2: not a file, left alone, Continue is off", [](T& t) { t.unfold(2); }, {2}},
        {"a folder in place of record 2, the index removed",
         [](T& t) {
             t.remove(0);
             t.fold(2);
         },
         "the index was missing: records 1 3 4 5 found in their files and kept, the index written anew; record 2: not "
         "listed, not a file, listed again, left alone, Continue is off",
         {{0, Left::Saved}, {2, Left::Folder}}, false, nullptr, "record 2: not a file, left alone, Continue is off",
         [](T& t) { t.unfold(2); }, {2}},
        // A folder beside other damage: said once a run, the Continue's check and the saves after
        // it add nothing, and nothing is written over it.
        {"a folder in place of record 3, the index removed",
         [](T& t) {
             t.remove(0);
             t.fold(3);
         },
         "the index was missing: records 1 2 4 5 found in their files and kept, the index written anew; record 3: not "
         "listed, not a file, listed again, left alone",
         {{0, Left::Saved}, {3, Left::Folder}}, true, nullptr, "record 3: not a file, left alone",
         [](T& t) { t.unfold(3); }, {3}},
        {"a folder in place of record 1, record 5 cut short",
         [](T& t) {
             t.fold(1);
             t.cut(5, 20);
         },
         "record 1: not a file, left alone, the saved game in record 2 kept; record 5: cut short (20 of 151 bytes), "
         "written anew",
         {{1, Left::Folder}, {5, Left::NewRecord}}, true, nullptr,
         "record 1: not a file, left alone, the saved game in record 2 kept",
         [](T& t) { t.unfold(1); }, {1}},
        // Record files removed by hand, the index listing them or not.
        {"record 2's file removed", [](T& t) { t.remove(2); },
         "record 2: no file, written anew, the saved game is lost, Continue is off",
         {{1, Left::FlagCleared}, {2, Left::NewRecord}}, false},
        {"record 1's file removed", [](T& t) { t.remove(1); },
         "record 1: no file, the settings written anew, the saved game in record 2 kept", {{1, Left::Settings}}, true},
        {"the files of records 2 and 3 removed",
         [](T& t) {
             t.remove(2);
             t.remove(3);
         },
         twoAndThreeRemoved + "written anew", {{1, Left::FlagCleared}, {2, Left::NewRecord}, {3, Left::NewRecord}},
         false},
        {"the files of records 2 and 3 removed, the second not written again",
         [](T& t) {
             t.remove(2);
             t.remove(3);
         },
         twoAndThreeRemoved + "could not be written", {{1, Left::FlagCleared}, {2, Left::NewRecord}}, false,
         [] {
             host::fs::setFaultHook([](host::fs::WriteStep, const std::filesystem::path& p) {
                 return p.filename().string().find("dat_3.dat") != std::string::npos ? host::fs::Fault::Fail
                                                                                     : host::fs::Fault::None;
             });
         },
         "record 3: no file, written anew"},
        {"record 2 deleted",
         [](T& t) {
             t.write(0, mrc::rms::encodeIndex({5, {1, 3, 4, 5}}));
             t.write(2, {});
         },
         "record 2: not listed, written anew, the saved game is lost, Continue is off",
         {{0, Left::Saved}, {1, Left::FlagCleared}, {2, Left::NewRecord}}, false},
        {"record 1 not listed, its file removed",
         [](T& t) {
             t.write(0, mrc::rms::encodeIndex({5, {2, 3, 4, 5}}));
             t.remove(1);
         },
         "record 1: not listed, the settings written anew, the saved game in record 2 kept",
         {{0, Left::Saved}, {1, Left::Settings}}, true},
        {"record 2 not listed, its file kept", [](T& t) { t.write(0, mrc::rms::encodeIndex({5, {1, 3, 4, 5}})); },
         "record 2: not listed, listed again", {{0, Left::Saved}}, true},
        // Two damages at once.
        {"the index removed and record 2's level 127",
         [](T& t) {
             t.remove(0);
             t.poke(2, 0, 0x7F);
         },
         "the index was missing: " + kFound + "; record 2: out of range (level 127), the saved game is lost, Continue is off",
         {{0, Left::Saved}, {1, Left::FlagCleared}}, false},
        {"record 1 emptied and record 2 cut short",
         [](T& t) {
             t.write(1, {});
             t.cut(2, 20);
         },
         "record 1: empty, the settings written anew; record 2: cut short (20 of 118 bytes), the saved game is lost",
         {{1, Left::Settings}}, false},
        // An older index, whole, put back beside the records: the records above its last id are
        // found in their files and kept.
        {"the index of no record (8 zero bytes)", [](T& t) { t.write(0, mrc::rms::encodeIndex({0, {}})); },
         "the index was older than its records: " + kFound, {{0, Left::Saved}}, true},
        {"the index of record 1 alone", [](T& t) { t.write(0, mrc::rms::encodeIndex({1, {1}})); },
         "the index was older than its records: records 2 3 4 5 found in their files and kept, the index written anew",
         {{0, Left::Saved}}, true},
        // A folder in the index's place: the records are found in their files at every start.
        {"a folder in place of the index",
         [](T& t) {
             t.remove(0);
             std::filesystem::create_directory(t.file(0));
         },
         kFolderIndex, {{0, Left::Folder}}, true, nullptr, kFolderIndex,
         [](T& t) {
             std::filesystem::remove(t.file(0));
             t.write(0, t.m_saved.at(name(0)));
         }},
        // A first start stopped after two of its five adds.
        {"records 1 and 2 of one byte each, the others never added",
         [](T& t) {
             t.restore({});
             t.write(0, mrc::rms::encodeIndex({2, {1, 2}}));
             t.write(1, {0});
             t.write(2, {0});
         },
         "record 3: not listed, added; record 4: not listed, the level progress written anew; record 5: not listed, added",
         {{0, Left::Saved}, {1, Left::Settings}, {3, Left::NewRecord}, {4, Left::Progress}, {5, Left::NewRecord}},
         false},
        {"records 1 and 2 listed, the others never added, record 2's file removed",
         [](T& t) {
             t.restore({});
             t.write(0, mrc::rms::encodeIndex({2, {1, 2}}));
             t.write(1, {0});
         },
         "record 2: no file, written anew; record 3: not listed, added; record 4: not listed, the level progress written "
         "anew; record 5: not listed, added",
         {{0, Left::Saved}, {1, Left::Settings}, {2, Left::NewRecord}, {3, Left::NewRecord}, {4, Left::Progress}, {5, Left::NewRecord}},
         false},
    };
    saveAtTheCheckpoint();
    m_saved = folder();
    const std::pair<int32_t, int32_t> checkpoint = m_place;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restore(m_saved);
        m_place = checkpoint;
        m_level = 0;
        c.damage(*this);
        const Folder damaged = folder();
        if (c.during) c.during();
        const std::vector<std::string> lines = start();
        host::fs::clearFaults();
        if (c.heal && c.during) c.during();  // a file that cannot be read stays so until healed

        // The one line; beside it, only the line of a write the disk refused.
        std::vector<std::string> said;
        for (const std::string& l : lines) {
            if (c.during && l.rfind("record store: cannot write", 0) == 0) continue;
            said.push_back(l);
        }
        EXPECT_EQ(said, c.line.empty() ? std::vector<std::string>{} : std::vector<std::string>{"Saves: " + c.line});
        EXPECT_EQ(Game::isModeOne(), c.continues);

        // The files.
        const Folder after = folder();
        for (int32_t id = 0; id <= 5; ++id) {
            SCOPED_TRACE(name(id));
            const auto rule = c.files.find(id);
            const Left left = rule == c.files.end() ? Left::Kept : rule->second;
            const Bytes* now = after.count(name(id)) ? &after.at(name(id)) : nullptr;
            const Bytes* was = damaged.count(name(id)) ? &damaged.at(name(id)) : nullptr;
            switch (left) {
                case Left::Kept:
                    EXPECT_EQ(now == nullptr, was == nullptr);
                    if (now && was) {
                        EXPECT_EQ(*now, *was);
                    }
                    break;
                case Left::Saved: ASSERT_TRUE(now); EXPECT_EQ(*now, m_saved.at(name(id))); break;
                case Left::FlagCleared: {
                    ASSERT_TRUE(now && was);
                    Bytes expected = *was;
                    expected[0] = 0;
                    EXPECT_EQ(*now, expected);
                    break;
                }
                case Left::NewRecord: ASSERT_TRUE(now); EXPECT_EQ(*now, Bytes{0}); break;
                case Left::Settings:
                    ASSERT_TRUE(now);
                    ASSERT_EQ(now->size(), 29u);
                    EXPECT_EQ((*now)[0], c.continues ? 1 : 0);
                    EXPECT_EQ((*now)[1], 0);
                    break;
                case Left::Progress: ASSERT_TRUE(now); EXPECT_EQ(*now, Bytes(1280, 0xFF)); break;
                case Left::Folder: EXPECT_TRUE(std::filesystem::is_directory(file(id))); break;
            }
        }
        if (!std::filesystem::is_directory(file(0))) {
            EXPECT_EQ(bytes(0), mrc::rms::encodeIndex({5, {1, 2, 3, 4, 5}}));
        }
        // No file is left that the index does not list.
        for (const auto& [n, b] : after)
            EXPECT_TRUE(n == name(0) || n == name(1) || n == name(2) || n == name(3) || n == name(4) || n == name(5)) << n;

        // The next start says what is still to say, and changes nothing more.
        const std::vector<std::string> again = start();
        if (!c.next.empty()) {
            EXPECT_EQ(again, std::vector<std::string>{"Saves: " + c.next});
        } else {
            EXPECT_TRUE(again.empty()) << testing::PrintToString(again);
        }
        if (!c.heal && c.next.empty()) {
            EXPECT_TRUE(folder() == after) << "the next start wrote";
        }
        // New game asks before it starts over a saved game whose file is there, readable or not.
        const bool asks = c.continues || c.unread.count(2) > 0;
        EXPECT_EQ(Game::isModeOne() || Game::savedGameUnreadable(), asks);
        if (asks) {
            Game::layouts.s_menu = 0;
            Game::menuAction(2);
            EXPECT_EQ(Game::layouts.s_menu, 14);
        }
        // Continue: its check says nothing this run's start said; then the checkpoint's save
        // writes over no file the start left alone, and says nothing. New game over a saved game
        // that cannot be read: its first save leaves that file, and offers no Continue over it.
        bool startedOver = false;
        if (Game::isModeOne()) {
            EXPECT_EQ(saves(continueTheGame()), std::vector<std::string>{});
            m_log.clear();
            Game::syncSaveData(false, false);
            EXPECT_EQ(saves(m_log.lines()), std::vector<std::string>{});
            EXPECT_TRUE(Game::saves.s_lastSaveStored != (c.unread.count(2) > 0));
        } else if (asks) {
            Game::menuAction(10);  // "Yes"
            m_log.clear();
            Game::stateUpdates[Game::kStateLevelSetup](game);
            reachTheCheckpoint(12);
            EXPECT_EQ(saves(m_log.lines()), std::vector<std::string>{});
            EXPECT_FALSE(Game::saves.s_lastSaveStored);
            EXPECT_FALSE(Game::isModeOne());
            if (!std::filesystem::is_directory(file(1))) {
                EXPECT_EQ(bytes(1).at(0), 0) << "the settings offer a game that was not saved";
            }
            startedOver = true;
        }
        if (c.heal && (Game::isModeOne() || startedOver)) {
            // The save wrote the others of records 1, 2, 4 and 5 as one group, each as its image.
            const std::pair<int32_t, ByteArray*> images[] = {{1, Game::saves.s_settingsRecord},
                                                             {2, Game::saves.s_gameRecord},
                                                             {4, Game::saves.s_levelProgressRecord},
                                                             {5, Game::saves.s_statsRecord}};
            for (const auto& [id, image] : images) {
                SCOPED_TRACE(name(id));
                if (c.unread.count(id)) {
                    if (!std::filesystem::is_directory(file(id))) {
                        EXPECT_EQ(bytes(id), damaged.at(name(id))) << "written over";
                    }
                } else if (!(startedOver && id == 2)) {
                    ASSERT_FALSE(isNull(image));
                    EXPECT_EQ(bytes(id), Bytes(image->elements(), image->elements() + image->length));
                }
            }
            if (!std::filesystem::is_directory(file(0))) {
                EXPECT_EQ(bytes(0), mrc::rms::encodeIndex({5, {1, 2, 3, 4, 5}}));
            }
            EXPECT_FALSE(std::filesystem::exists(saveDir() / "rms_veltrano.dat_group.dat"));
            // The next start says the same line, and nothing else; after New game the settings
            // offer no saved game, and there is no Continue to turn off.
            std::string next = c.next;
            if (const std::size_t off = next.find(", Continue is off"); startedOver && off != std::string::npos)
                next.erase(off);
            EXPECT_EQ(start(), std::vector<std::string>{"Saves: " + next});
        }
        if (c.heal) {
            c.heal(*this);
            EXPECT_TRUE(start().empty());
            EXPECT_EQ(Game::isModeOne(), !startedOver);
        }
        if (Game::isModeOne()) continueTheGame();
    }
}

// The checkpoint's save of a continued game, killed at each of its write steps (nothing written
// from that step on) or failing there alone: the next start finds the whole old save or the whole
// new one, and Continue goes on from it; a save that failed left the old one, and one that did not
// the new one. So too with a record the starts cannot read, which no save writes over: the next
// start says it again, and nothing else.
TEST_F(SavedCourtyardTest, ASaveKilledOrFailedAtAnyStepLeavesTheOldSaveOrTheNew) {
    saveAtTheCheckpoint();
    const Folder old = folder();
    const std::pair<int32_t, int32_t> oldPlace = m_place;
    // A start over a whole save reads it and writes nothing.
    host::fs::clearFaults();
    start();
    EXPECT_EQ(host::fs::writeStepsTaken(), 0);
    for (const int32_t alone : {0, 1, 4, 5}) {
        SCOPED_TRACE(alone == 0 ? std::string("every record read") : name(alone) + " unreadable");
        const auto unreadable = [&] {
            if (alone != 0)
                host::fs::setReadFaultHook([&](const std::filesystem::path& p) { return p.filename() == name(alone); });
        };
        const std::vector<std::string> startLines =
            alone == 0 ? std::vector<std::string>{}
                       : std::vector<std::string>{"Saves: record " + std::to_string(alone) +
                                                  ": cannot be read (Permission denied), left alone" +
                                                  (alone == 1 ? ", the saved game in record 2 kept" : "")};
        // Continue, then progress and statistics to save, and the checkpoint reached again
        // elsewhere, with the write faults `faults` sets; the record `alone` unreadable throughout.
        auto saveAgain = [&](const std::function<void()>& faults) {
            restore(old);
            unreadable();
            EXPECT_EQ(start(), startLines);
            m_place = oldPlace;
            continueTheGame();
            Game::flowStatics.s_levelProgress->elements()[5] = 3;
            Game::tables.s_counterA += 1;
            faults();
            unreadable();
            reachTheCheckpoint(12);
            const bool stored = Game::saves.s_lastSaveStored;
            host::fs::clearFaults();
            return stored;
        };
        int steps = 0;
        const auto readable = std::filesystem::perms(0644);
        ASSERT_TRUE(saveAgain([&] {
            for (int32_t id = 0; id <= 5; ++id) std::filesystem::permissions(file(id), readable);
            host::fs::setFaultHook([&](host::fs::WriteStep, const std::filesystem::path&) {
                ++steps;
                return host::fs::Fault::None;
            });
        }));
        // The files the save replaced keep their permissions.
        for (int32_t id = 0; id <= 5; ++id) EXPECT_EQ(std::filesystem::status(file(id)).permissions(), readable) << id;
        const Folder saved = folder();
        const std::pair<int32_t, int32_t> newPlace = m_place;
        for (int32_t id : {2, 4, 5}) {
            if (id == alone) EXPECT_EQ(saved.at(name(id)), old.at(name(id))) << id;
            else ASSERT_NE(saved.at(name(id)), old.at(name(id))) << id;
        }
        ASSERT_GT(steps, 0);

        for (const bool kill : {true, false}) {
            std::set<bool> outcomes;
            for (int step = 0; step < steps; ++step) {
                SCOPED_TRACE(testing::Message() << (kill ? "killed" : "failed") << " at write step " << step << " of " << steps);
                const bool stored = saveAgain([&] {
                    if (kill) host::fs::killAtWriteStep(step);
                    else host::fs::failWriteStep(step);
                });

                unreadable();
                const std::vector<std::string> lines = start();
                host::fs::clearFaults();
                Folder now = folder();
                EXPECT_EQ(now.count("rms_veltrano.dat_group.dat"), 0u);
                const bool isNew = now == saved;
                EXPECT_TRUE(isNew || now == old) << testing::PrintToString(lines);
                if (alone != 0) {
                    EXPECT_EQ(now.at(name(alone)), old.at(name(alone))) << "written over";
                }
                if (!kill) {
                    EXPECT_EQ(isNew, stored) << "a save that says it failed left the old one";
                }
                outcomes.insert(isNew);
                EXPECT_EQ(saves(lines), startLines);
                ASSERT_TRUE(Game::isModeOne());
                m_place = isNew ? newPlace : oldPlace;
                continueTheGame();
            }
            EXPECT_EQ(outcomes, (std::set<bool>{false, true}));
        }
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
    // Before its first write, and after its first (the index of no record) but before any record.
    std::vector<int> kills{0, first};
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
        const std::vector<std::string> lines = nextStart();
        EXPECT_EQ(folder(), clean);
        EXPECT_FALSE(Game::isModeOne());
        // A store that never listed a record is a first start's still: filling it is no news.
        if (kill <= first) {
            EXPECT_TRUE(lines.empty()) << testing::PrintToString(lines);
        }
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
        return l == "Saves: record 2: no file, could not be written, the saved game is lost, the settings could not be "
                    "written, Continue is off";
    })) << testing::PrintToString(lines);
    // Once the disk takes writes again, the next start makes it.
    EXPECT_EQ(nextStart().size(), 1u);
    EXPECT_EQ(record(2), Bytes{0});
}

// A record file the start could not read is not written over by a save of that run, even once
// it can be read (it holds what the run never read); once nothing is in its place, it is.
TEST_F(SaveStoreRepairTest, ARecordLeftAloneIsWrittenOnlyOnceNothingIsInItsPlace) {
    saveAGame();
    const Bytes saved = record(2);
    host::fs::setReadFaultHook([](const std::filesystem::path& p) { return p.filename() == recordName(2); });
    nextStart();
    EXPECT_TRUE(Game::savedGameUnreadable());
    host::fs::clearFaults();  // readable again, but not read
    Game::stateStatics.s_currentLevel = 5;
    Game::syncSaveData(false, false);
    EXPECT_FALSE(Game::saves.s_lastSaveStored);
    EXPECT_EQ(record(2), saved);

    std::filesystem::remove(recordFile(2));
    std::filesystem::create_directory(recordFile(2));
    nextStart();
    Game::syncSaveData(false, false);
    EXPECT_FALSE(Game::saves.s_lastSaveStored);
    EXPECT_TRUE(std::filesystem::is_directory(recordFile(2)));
    std::filesystem::remove(recordFile(2));  // taken away by hand
    Game::syncSaveData(false, false);
    EXPECT_TRUE(Game::saves.s_lastSaveStored);
    ASSERT_EQ(record(2).size(), 118u);
    EXPECT_EQ(record(2)[0], 5);
}

// A game record that cannot be written is not offered to continue; the settings say so. A save
// is one change of the store: when it fails, none of its records is written, and the line names
// them, once a run: a second save that fails alike says nothing.
TEST_F(SaveGamesTest, AGameRecordThatCannotBeWrittenIsNotOffered) {
    firstStart();
    makeLevel(2, 0);
    const Bytes stats = record(5);
    auto saves = [](const std::vector<std::string>& lines) {
        std::vector<std::string> out;
        for (const std::string& l : lines)
            if (l.rfind("Saves:", 0) == 0) out.push_back(l);
        return out;
    };
    host::fs::failWriteStep(0);  // the save's first write
    log.clear();
    Game::syncSaveData(true, false);
    host::fs::clearFaults();
    EXPECT_EQ(saves(log.lines()), std::vector<std::string>{"Saves: records 1 2 4 5: could not be written"});
    EXPECT_FALSE(Game::isModeOne());
    EXPECT_EQ(record(1)[0], 0);
    EXPECT_EQ(record(2).size(), 1u);
    EXPECT_EQ(record(5), stats) << "no record of the failed save is written";

    host::fs::failWriteStep(0);
    log.clear();
    Game::syncSaveData(false, false);
    host::fs::clearFaults();
    EXPECT_EQ(saves(log.lines()), std::vector<std::string>{});
    // A later write of the settings alone that fails names no record again.
    host::fs::failWriteStep(0);
    log.clear();
    Game::writeBestCompletion();
    host::fs::clearFaults();
    EXPECT_EQ(saves(log.lines()), std::vector<std::string>{});
    // The settings written alone later do not offer the game that was not saved.
    Game::writeBestCompletion();
    EXPECT_EQ(record(1)[0], 0);
}

// Each record a save could not write is named once a run: the settings' failed write names
// record 1, a failed save after it the others alone, and a failed save after that nothing.
TEST_F(SaveGamesTest, ARecordThatCouldNotBeWrittenIsNamedOnceARun) {
    firstStart();
    makeLevel(2, 0);
    auto failing = [this](const std::function<void()>& write) {
        host::fs::failWriteStep(0);
        log.clear();
        write();
        host::fs::clearFaults();
        std::vector<std::string> out;
        for (const std::string& l : log.lines())
            if (l.rfind("Saves:", 0) == 0) out.push_back(l);
        return out;
    };
    EXPECT_EQ(failing([] { Game::writeBestCompletion(); }),
              std::vector<std::string>{"Saves: record 1: could not be written"});
    EXPECT_EQ(failing([] { Game::syncSaveData(true, false); }),
              std::vector<std::string>{"Saves: records 2 4 5: could not be written"});
    EXPECT_EQ(failing([] { Game::syncSaveData(true, false); }), std::vector<std::string>{});
    EXPECT_EQ(failing([] { Game::writeBestCompletion(); }), std::vector<std::string>{});
    EXPECT_FALSE(Game::isModeOne());
}

TEST_F(SaveGamesTest, SettingsRecordRoundTrip) {
    firstStart();
    Game::syncSaveData(true, true);  // a game record, so that the flag of a saved game holds
    GameTableStatics& t = Game::tables;
    GameSaveStatics& s = Game::saves;
    t.s_hasSavedGame = 1;
    Game::stateStatics.s_currentLevel = 19;  // the last level the records hold
    s.s_reservedByte = -3;
    Game::flowStatics.s_settings->elements()[0] = 2;
    t.s_mapLocation = 7;
    s.s_openLevelSelect = 1;
    s.s_firstRunDone = true;
    for (int32_t i = 0; i < 20; ++i) Game::flowStatics.s_bestCompletion->elements()[i] = static_cast<int8_t>(5 * i);
    Game::writeSettingsRecord();
    const Bytes written = record(1);
    ASSERT_EQ(written.size(), 29u);
    EXPECT_EQ(Bytes(written.begin(), written.begin() + 8), (Bytes{1, 19, 0xFD, 2, 7, 1, 1, 0}));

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
              (Ints{1, 19, -3, 2, 7, 1}));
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
    Game::stateStatics.s_playMode = PlayMode::kSideView;
    s.s_nextLevel = 5;
    Game::overlayStatics.s_gameState = 9;
    Game::objects.s_currentItem = 6;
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
    EXPECT_EQ(Bytes(r.begin(), r.begin() + 6), (Bytes{4, 250, 2, 5, 9, 6}));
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
    Game::stateStatics.s_currentLevel = 0, s.s_resumeIndex = 0, s.s_nextLevel = 0;
    Game::stateStatics.s_playMode = PlayMode::kTopView;
    Game::objects.s_currentItem = 3;
    Game::stateStatics.kindCounts->elements()[3] = 0;
    Game::loadSavedGame(true);  // the header only
    EXPECT_EQ((Ints{Game::stateStatics.s_currentLevel, s.s_resumeIndex, Game::stateStatics.s_playMode, s.s_nextLevel,
                    s.s_savedState, Game::objects.s_currentItem}),
              (Ints{4, 250, 2, 5, 9, 6}));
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

    // A level with fewer switchable objects than the count the bits are read for: its own alone.
    makeLevel(2, 0);
    Game::saves.s_switchableCount = 90;
    Game::loadSavedGame(false);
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

// A game or statistics record out of range met by its reader (a save that failed since the start
// may leave one): nothing of it is used, it is said once, and the statistics are written anew from
// the values in play. A statistics record that cannot be read is left for a start that can.
TEST_F(SaveGamesTest, ARecordOutOfRangeOrUnreadableIsNotRestored) {
    firstStart();
    makeLevel(2, 1);
    Game::syncSaveData(true, false);
    ByteArray* game = Game::saves.s_gameRecord;
    game->elements()[0] = 127;
    ASSERT_TRUE(Game::rmsWrite(2, game));
    Game::stateStatics.s_currentLevel = 2;
    Game::objects.s_player->m_sprite->x = 77 << 14;
    log.clear();
    Game::loadSavedGame(true);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"Saves: record 2: out of range (level 127), the saved game is not restored"});
    Game::loadSavedGame(false);
    EXPECT_EQ(Game::stateStatics.s_currentLevel, 2);
    EXPECT_EQ(Game::objects.s_player->m_sprite->x, 77 << 14);
    EXPECT_EQ(mrc::ApplicationImpl::getApplication()->getPendingException(), nullptr);

    Bytes stats = record(5);
    ASSERT_EQ(stats.size(), 151u);
    stats[84] = 0x80;  // next item -128
    test_support::writeBytes(recordFile(5), stats);
    Game::objects.s_nextItem = 2;
    log.clear();
    Game::loadAndApplyProgressRecord();
    EXPECT_EQ(Game::objects.s_nextItem, 2);
    EXPECT_EQ(record(5)[84], 2) << "written anew from the values in play";
    EXPECT_EQ(log.lines(), std::vector<std::string>{"Saves: record 5: out of range (next item -128), the statistics written anew"});

    test_support::writeBytes(recordFile(5), stats);
    host::fs::setReadFaultHook([](const std::filesystem::path& p) { return p.filename() == "rms_veltrano.dat_5.dat"; });
    Game::loadAndApplyProgressRecord();
    host::fs::clearFaults();
    EXPECT_EQ(record(5), stats) << "left for a start that can read it";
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

// A new game's reset killed at each of its write steps: the settings, the progress and the
// statistics are all as they were or all reset.
TEST_F(SaveGamesTest, ANewGamesResetKilledAtAnyStepIsAllOrNothing) {
    firstStart();
    makeLevel(3, 1);
    Game::tables.s_mapLocation = 4;
    Game::flowStatics.s_levelProgress->elements()[64] = 3;
    Game::tables.s_flagList->elements()[1] = 6;
    Game::syncSaveData(true, false);
    const std::map<std::string, Bytes> old = folder();
    auto restore = [&] {
        std::filesystem::remove_all(saveDir());
        for (const auto& [name, bytes] : old) test_support::writeBytes(saveDir() / name, bytes);
    };
    host::fs::clearFaults();
    Game::resetSaveData();
    const int steps = host::fs::writeStepsTaken();
    const std::map<std::string, Bytes> reset = folder();
    ASSERT_NE(reset, old);
    std::set<bool> outcomes;
    for (int step = 0; step < steps; ++step) {
        SCOPED_TRACE(testing::Message() << "killed at write step " << step << " of " << steps);
        restore();
        host::fs::clearFaults();
        host::fs::killAtWriteStep(step);
        Game::resetSaveData();
        host::fs::clearFaults();
        firstStart();
        const std::map<std::string, Bytes> now = folder();
        EXPECT_TRUE(now == old || now == reset);
        outcomes.insert(now == reset);
    }
    EXPECT_EQ(outcomes, (std::set<bool>{false, true}));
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

// A switchable object done (switched, destroyed) before the checkpoint's save is done after a
// Continue: the save keeps a bit for each of the level's switchable objects, and the Continue
// gives back each bit below their count, which the placement of the level's objects sets.
TEST_F(SavedCourtyardTest, AnObjectDoneBeforeTheCheckpointIsDoneAfterContinue) {
    auto done = [](CObject* o) {
        return o->param(CObject::PARAM_STATE) == 5 && o->param(CObject::PARAM_SUBSTATE) == 2;
    };
    int32_t count = 0, chosen = -1;
    saveAtTheCheckpoint([&] {
        ObjectArray* switchables = Game::objects.s_type5Objects;
        count = lengthOf(switchables);
        ASSERT_GE(count, 2) << "the courtyard has switchable objects";
        EXPECT_EQ(Game::saves.s_switchableCount, count);
        chosen = count - 1;  // the last: a count short by one loses it
        auto* o = static_cast<CObject*>(switchables->elements()[chosen]);
        ASSERT_FALSE(done(o));
        o->setParam(CObject::PARAM_STATE, 5);
        o->setParam(CObject::PARAM_SUBSTATE, 2);
    });
    ASSERT_GE(chosen, 0);
    Game::saves.s_switchableCount = 0;  // a new process
    EXPECT_TRUE(start().empty());
    ASSERT_TRUE(Game::isModeOne());
    EXPECT_EQ(saves(continueTheGame()), std::vector<std::string>{});
    ObjectArray* switchables = Game::objects.s_type5Objects;
    ASSERT_EQ(lengthOf(switchables), count);
    for (int32_t i = 0; i < count; ++i)
        EXPECT_EQ(done(static_cast<CObject*>(switchables->elements()[i])), i == chosen) << "object " << i;
}

}  // namespace
