// Saves: the input is the save folder as a start finds it, as chunks (tag, 16-bit length, bytes):
// tag 0 the store's index file, tags 1-7 the record files of those ids, tag 8 with no bytes: a
// kill of the first start (bit 14 clear) or of the save (bit 14 set) at write step length % 64,
// as a killed process stops; or, with the length's top bit set, record (length >> 8) & 7 in a
// file that cannot be read (bit 14 clear; when the file is there) or a folder in its place (bit
// 14 set). Then the game starts as it does (the settings, the store's records, the progress),
// once more, continues into the saved game's level when it offers to and plays on, restores what
// it can, saves, and starts again. Whatever the folder held:
// - after a start, the store lists records 1-5 and record 1 holds the settings;
// - "continue" is offered only over a game record that can be restored, and always after a save
//   (of a level the data holds, over no saved game the start could not read);
// - a start without a kill keeps every record it could read, but one whose bytes the game cannot
//   use (record 1 and 4 written anew, record 1's saved-game flag cleared over a game record it
//   cannot restore, record 5 made a new record), and leaves a file it cannot read as it is;
// - a start after a start changes no file;
// - a save killed at any step leaves its records all as they were or all as it wrote them, and
//   one that was not killed offers "continue" at the next start; no save writes over a file the
//   start could not read;
// - the continued game's frames leave no exception uncaught.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>

#include "framework/core/game_hooks.h"
#include "framework/core/game_input.h"
#include "framework/core/ketra_krvd.h"
#include "game/flow/flow_statics.h"
#include "game/flow/game.h"
#include "game/flow/game_table_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/save_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject.h"
#include "host/core/clock.h"
#include "host/fs/file.h"
#include "platform/lcdui/displayable.h"
#include "platform/rms/record_store_files.h"
#include "runtime/core/application.h"
#include "runtime/core/arrays.h"
#include "runtime/core/object_manager.h"
#include "runtime/core/static_class.h"
#include "runtime/util/hashtable.h"
#include "tests/fuzz/fuzz.h"

namespace {

using Folder = std::map<std::string, fuzz::Bytes>;

constexpr int32_t kRecords = 5;
constexpr std::size_t kMaxIndexBytes = 8 + 4 * 64;
constexpr uint8_t kIndexTag = 0, kKillTag = 8, kTags = 9;
constexpr uint16_t kUnreadableBit = 0x8000, kFolderBit = 0x4000;
// The continued game: frames until play has gone on for kPlayedFrames, at most kMaxFrames.
constexpr int kMaxFrames = 120, kPlayedFrames = 8, kFrameMs = 62;

using mrc::app;
using mrc::om;

std::string recordName(int32_t id) { return "rms_veltrano.dat_" + std::to_string(id) + ".dat"; }
const char* const kIndexName = "rms_veltrano.dat";

Folder folder() {
    Folder files;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(fuzz::saveFolder(), ec)) {
        if (!e.is_regular_file()) continue;
        std::ifstream in(e.path(), std::ios::binary);
        files[e.path().filename().string()] =
            fuzz::Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return files;
}

const fuzz::Bytes* fileOf(const Folder& files, const std::string& name) {
    const auto f = files.find(name);
    return f == files.end() ? nullptr : &f->second;
}

bool lists(const std::vector<int32_t>& ids, int32_t id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

// A level with the objects the game record holds: the player, switchable objects, type-29 ones.
void makeLevel() {
    GameObjectStatics& g = Game::objects;
    g.s_player = CObject::create(0, ObjectType::kPlayer, 0, 0, om()->newIntArray(30));
    g.s_type5Objects = om()->newObjectArray(mrc::kClass_CObject, 3);
    for (int32_t i = 0; i < 3; ++i)
        JArray::setRef(Game::objects.s_type5Objects, i,
                       CObject::create(100 + i, ObjectType::kActor, 0, 0, om()->newIntArray(30)));
    Game::saves.s_switchableCount = 3;
    g.s_scriptObjects = om()->newObjectArray(mrc::kClass_CObject, 2);
    for (int32_t i = 0; i < 2; ++i)
        JArray::setRef(Game::objects.s_scriptObjects, i,
                       CObject::create(200 + i, ObjectType::kAmbushSquad, 0, 0, om()->newIntArray(30)));
}

// A new process starting: nothing cached, nothing said, no saved game known.
void start() {
    GameSaveStatics& s = Game::saves;
    s.s_startNotes = {};
    s.s_settingsRecord = s.s_gameRecord = s.s_levelProgressRecord = s.s_statsRecord = nullptr;
    s.s_saveEnabled = true;
    Game::tables.s_hasSavedGame = 0;
    Game::initSaveData();
    Game::loadRecordProgress();
    fuzz::settle();
}

void checkStarted(const char* when, const std::set<int32_t>& unreadable) {
    const Folder files = folder();
    const fuzz::Bytes* index = fileOf(files, kIndexName);
    FUZZ_CHECK(index != nullptr, "%s: no index", when);
    const std::vector<int32_t> ids = mrc::rms::decodeIndex(*index).ids;
    for (int32_t id = 1; id <= kRecords; ++id)
        FUZZ_CHECK(lists(ids, id) || unreadable.count(id), "%s: record %d not listed", when, id);
    const fuzz::Bytes* settings = fileOf(files, recordName(1));
    FUZZ_CHECK(unreadable.count(1) || (settings && settings->size() >= std::size_t(Game::kSettingsRecordLength)),
               "%s: no settings record", when);
    if (Game::isModeOne()) {
        const fuzz::Bytes* game = fileOf(files, recordName(2));
        FUZZ_CHECK(game && game->size() >= std::size_t(Game::kGameRecordLength),
                   "%s: continue offered over a game record of %zu bytes", when, game ? game->size() : std::size_t(0));
    }
}

// The bytes of a record the game can use as they are: whole, and its values in range (a new
// record's byte, for the statistics).
bool usable(int32_t id, const fuzz::Bytes& bytes) {
    auto item = [&](std::size_t at, int32_t least) {
        return int8_t(bytes[at]) >= least && int8_t(bytes[at]) < CObject::kItemCount;
    };
    switch (id) {
        case 1: return bytes.size() >= std::size_t(Game::kSettingsRecordLength) && bytes[0] <= 1 && bytes[1] < 20;
        case 4: return bytes.size() >= std::size_t(Game::kLevelProgressLength);
        case 5:
            return bytes.size() == 1 ||
                   (bytes.size() >= std::size_t(Game::kStatsRecordLength) && item(83, 0) && item(84, -1));
        default: return true;  // record 2 is never written by a start, record 3 never read
    }
}

// Every record file holding bytes before the start keeps them, listed or not (the store lists it
// again when its index was lost or is older, the start when its index gave out its id), but one
// the start writes anew because the game cannot use it.
void checkKept(const Folder& before, const std::set<int32_t>& unreadable) {
    const Folder after = folder();
    for (int32_t id = 1; id <= kRecords; ++id) {
        const fuzz::Bytes* was = fileOf(before, recordName(id));
        const fuzz::Bytes* now = fileOf(after, recordName(id));
        if (unreadable.count(id)) {
            FUZZ_CHECK(was == now || (was && now && *was == *now), "record %d, which cannot be read, was changed", id);
            continue;
        }
        if (!was || was->empty()) continue;
        if (!usable(id, *was)) continue;
        if (id == 1 && now && now->size() == was->size() && (*was)[0] == 1) {
            // The flag of a saved game is cleared when record 2 cannot be restored.
            fuzz::Bytes cleared = *was;
            cleared[0] = 0;
            if (*now == cleared) continue;
        }
        FUZZ_CHECK(now && *now == *was, "record %d of %zu bytes not kept (now %zu)", id, was->size(),
                   now ? now->size() : std::size_t(0));
    }
}

// The game canvas the frames run on: made once, a static root.
Game* gameCanvas() {
    static Game* game = nullptr;
    if (game == nullptr) {
        game = static_cast<Game*>(mrc::NewInstanceFactory::newInstance(mrc::kClass_Game));
        app()->staticClass->addRoot(&game);
        KetraKRVD* midlet = mrc::newObject<KetraKRVD>();
        midlet->properties = java_util_Hashtable::newInstance(11);
        gameHooks().initGame(game, midlet, mrc::newObject<javax_microedition_lcdui_Display>());
        QXLib::initKeyTable();
    }
    return game;
}

// "Continue" chosen in the main menu, and the saved game played on: the loading confirmed as it
// asks, then a few frames of play, the fire key tapped now and then. No frame may leave an
// exception uncaught.
void continueAndPlay() {
    Game* game = gameCanvas();
    host::ManualClock clock(100000);
    QXLib::canvasStatics.currentGraphics = fuzz::canvas(800, 480);
    Game::enterLevelSetup(1);
    int played = 0;
    for (int frame = 0; frame < kMaxFrames && played < kPlayedFrames; ++frame) {
        clock.advance(kFrameMs);
        if (frame % 4 == 0) QXLib::keyPressed(game, QXLib::kFireCode);
        if (frame % 4 == 1) QXLib::keyReleased(QXLib::kFireCode);
        QXLib::snapshotKeys();
        game->runFrame();
        Object* uncaught = app()->getPendingException();
        FUZZ_CHECK(uncaught == nullptr, "an uncaught %s in frame %d of the continued game (state %d)",
                   mrc::kClassNames[uncaught ? uncaught->classId() : 0], frame, GameInput::gameState());
        if (GameInput::gameState() == GameInput::kStateGameplay) ++played;
    }
    QXLib::keyReleased(QXLib::kFireCode);
    QXLib::snapshotKeys();
    fuzz::settle();
}

}  // namespace

VELTRANO_FUZZ_TARGET(saves) {
    fuzz::startGame();
    std::error_code ec;
    std::filesystem::remove_all(fuzz::saveFolder(), ec);
    std::filesystem::create_directories(fuzz::saveFolder());
    fuzz::Reader in(data, size);
    int kill = -1, saveKill = -1;
    std::set<int32_t> unreadable, folders;
    while (!in.empty()) {
        const uint8_t tag = in.u8() % kTags;
        const uint16_t length = in.u16();
        if (tag == kKillTag) {
            const int32_t id = (length >> 8) & 7;
            if (!(length & kUnreadableBit)) (length & kFolderBit ? saveKill : kill) = length % 64;
            else if (id >= 1 && id <= kRecords) (length & kFolderBit ? folders : unreadable).insert(id);
            continue;
        }
        fuzz::Bytes bytes = in.bytes(length);
        if (tag == kIndexTag && bytes.size() > kMaxIndexBytes) bytes.resize(kMaxIndexBytes);
        fuzz::writeFile(fuzz::saveFolder() / (tag == kIndexTag ? std::string(kIndexName) : recordName(tag)), bytes);
    }
    // A file that is not there is no file that cannot be read.
    std::erase_if(unreadable, [](int32_t id) { return !std::filesystem::exists(fuzz::saveFolder() / recordName(id)); });
    for (int32_t id : folders) {
        unreadable.erase(id);
        std::filesystem::remove(fuzz::saveFolder() / recordName(id), ec);
        std::filesystem::create_directory(fuzz::saveFolder() / recordName(id), ec);
    }
    if (!unreadable.empty()) {
        host::fs::setReadFaultHook([unreadable](const std::filesystem::path& file) {
            for (int32_t id : unreadable)
                if (file.filename() == recordName(id)) return true;
            return false;
        });
    }
    std::set<int32_t> leftAlone = unreadable;
    leftAlone.insert(folders.begin(), folders.end());
    const Folder before = folder();
    makeLevel();

    if (kill >= 0) {
        int step = 0;
        host::fs::setFaultHook([&step, kill](host::fs::WriteStep, const std::filesystem::path&) {
            return step++ >= kill ? host::fs::Fault::Crash : host::fs::Fault::None;
        });
        start();
        host::fs::setFaultHook(nullptr);
    }
    start();
    checkStarted("the first start", leftAlone);
    if (kill < 0) checkKept(before, leftAlone);

    const Folder started = folder();
    start();
    FUZZ_CHECK(folder() == started, "a second start changed the store");

    if (Game::isModeOne()) continueAndPlay();

    // The folder mended by hand: the unreadable file read again, the folder taken away.
    host::fs::clearFaults();
    for (int32_t id : folders) std::filesystem::remove_all(fuzz::saveFolder() / recordName(id), ec);
    makeLevel();
    Game::loadSavedGame(true);
    Game::loadSavedGame(false);
    Game::loadAndApplyProgressRecord();
    // Play goes on in the level's own view (a play mode the inputs before left is another level's).
    const Game::LevelOutline level = Game::levelOutline(Game::stateStatics.s_currentLevel);
    Game::stateStatics.s_playMode = std::max(level.playMode, 0);
    // A saved game the start could not read is not written over, even once it can be read: the
    // start after reads what it holds.
    const bool unreadGameKept = Game::savedGameUnreadable() && std::filesystem::exists(fuzz::saveFolder() / recordName(2));
    // Progress and statistics moved on since, for the save to change its records.
    Game::tables.s_counterA = (Game::tables.s_counterA + 1) & 0x7F;
    JArray::setByte(Game::flowStatics.s_levelProgress, 5, JArray::getByte(Game::flowStatics.s_levelProgress, 5) ^ 1);
    const Folder unsaved = folder();
    if (saveKill >= 0) host::fs::killAtWriteStep(saveKill);
    Game::syncSaveData(false, false);
    host::fs::clearFaults();
    // A file the start could not read is not written over by the save, though it can be read now.
    const Folder saved = folder();
    for (int32_t id : unreadable) {
        const fuzz::Bytes *was = fileOf(unsaved, recordName(id)), *now = fileOf(saved, recordName(id));
        FUZZ_CHECK(was && now && *was == *now, "the save wrote over record %d, which the start could not read", id);
    }
    // What the save wrote: its images.
    std::map<int32_t, fuzz::Bytes> written;
    auto image = [&written](int32_t id, ByteArray* bytes) {
        if (!isNull(bytes)) written[id] = fuzz::Bytes(bytes->elements(), bytes->elements() + bytes->length);
    };
    image(1, Game::saves.s_settingsRecord);
    image(2, Game::saves.s_gameRecord);
    image(4, Game::saves.s_levelProgressRecord);
    image(5, Game::saves.s_statsRecord);
    fuzz::settle();
    start();
    checkStarted("the start after a save", {});
    // The save's records all new, or none: a record it changed holds its new bytes only if all do.
    const Folder after = folder();
    std::vector<int32_t> changed, made;
    for (const auto& [id, bytes] : written) {
        // A file the start could not read stays as it is.
        if (unreadable.count(id)) continue;
        const fuzz::Bytes* was = fileOf(unsaved, recordName(id));
        if (was && *was == bytes) continue;
        changed.push_back(id);
        if (const fuzz::Bytes* now = fileOf(after, recordName(id)); now && *now == bytes) made.push_back(id);
    }
    FUZZ_CHECK(made.empty() || made == changed, "a killed save left %zu of its %zu changed records new", made.size(),
               changed.size());
    FUZZ_CHECK(saveKill >= 0 || Game::isModeOne() || !level.held || unreadGameKept,
               "no continue after a save on level %d, which the data holds", Game::stateStatics.s_currentLevel);
    FUZZ_CHECK(made.empty() || Game::isModeOne() || !level.held || unreadGameKept, "no continue after a save that was made");
}

std::vector<fuzz::Bytes> seeds_saves() {
    auto chunk = [](fuzz::Bytes& out, uint8_t tag, const fuzz::Bytes& bytes) {
        out.push_back(tag);
        out.push_back(static_cast<uint8_t>(bytes.size()));
        out.push_back(static_cast<uint8_t>(bytes.size() >> 8));
        out.insert(out.end(), bytes.begin(), bytes.end());
    };
    auto mark = [](fuzz::Bytes& out, uint16_t length) {
        out.insert(out.end(), {kKillTag, static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8)});
    };
    fuzz::Bytes whole;
    chunk(whole, 0, mrc::rms::encodeIndex({5, {1, 2, 3, 4, 5}}));
    fuzz::Bytes settings(29, 0);
    settings[0] = 1;
    chunk(whole, 1, settings);
    chunk(whole, 2, fuzz::Bytes(118, 3));
    chunk(whole, 3, {0});
    chunk(whole, 4, fuzz::Bytes(1280, 0xFF));
    chunk(whole, 5, fuzz::Bytes(151, 1));
    fuzz::Bytes killed;
    mark(killed, 13);
    fuzz::Bytes unreadable = whole;
    mark(unreadable, kUnreadableBit | 2 << 8);
    fuzz::Bytes folder = whole;
    mark(folder, kUnreadableBit | kFolderBit | 5 << 8);
    fuzz::Bytes saveKilled = whole;
    mark(saveKilled, kFolderBit | 9);
    // An older index, of record 1 alone, put back beside the five.
    fuzz::Bytes older = whole;
    chunk(older, 0, mrc::rms::encodeIndex({1, {1}}));
    return {whole, {}, killed, unreadable, folder, saveKilled, older};
}
