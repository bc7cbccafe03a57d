// Saves: the input is the save folder as a start finds it, as chunks (tag, 16-bit length, bytes):
// tag 0 the store's index file, tags 1-7 the record files of those ids, tag 8 a kill of the
// first start at that write step (the length), as a killed process stops. Then the game starts
// as it does (the settings, the store's records, the progress), once more, restores what it can,
// saves, and starts again. Whatever the folder held:
// - after a start, the store lists records 1-5 and record 1 holds the settings;
// - "continue" is offered only over a game record that can be restored, and always after a save;
// - a start without a kill keeps every record it could read (record 1 and 4 are rewritten only
//   when they could not be restored);
// - a start after a start changes no file.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "game/flow/game.h"
#include "game/flow/game_table_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/save_statics.h"
#include "game/objects/cobject.h"
#include "host/fs/file.h"
#include "platform/rms/record_store_files.h"
#include "runtime/core/application.h"
#include "runtime/core/arrays.h"
#include "runtime/core/object_manager.h"
#include "tests/fuzz/fuzz.h"

namespace {

using Folder = std::map<std::string, fuzz::Bytes>;

constexpr int32_t kRecords = 5;
constexpr std::size_t kMaxIndexBytes = 8 + 4 * 64;
constexpr uint8_t kIndexTag = 0, kKillTag = 8, kTags = 9;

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

// The ids an index file lists, as far as it holds them.
std::vector<int32_t> listedIds(const fuzz::Bytes& index) { return mrc::rms::decodeIndex(index).ids; }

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

// A new process starting: nothing cached, no saved game known.
void start() {
    GameSaveStatics& s = Game::saves;
    s.s_settingsRecord = s.s_gameRecord = s.s_levelProgressRecord = s.s_statsRecord = nullptr;
    s.s_saveEnabled = true;
    Game::tables.s_hasSavedGame = 0;
    Game::initSaveData();
    Game::loadRecordProgress();
    fuzz::settle();
}

void checkStarted(const char* when) {
    const Folder files = folder();
    const auto index = files.find(kIndexName);
    FUZZ_CHECK(index != files.end(), "%s: no index", when);
    const std::vector<int32_t> ids = listedIds(index->second);
    for (int32_t id = 1; id <= kRecords; ++id) FUZZ_CHECK(lists(ids, id), "%s: record %d not listed", when, id);
    const auto settings = files.find(recordName(1));
    FUZZ_CHECK(settings != files.end() && settings->second.size() >= std::size_t(Game::kSettingsRecordLength),
               "%s: no settings record", when);
    if (Game::isModeOne()) {
        const auto game = files.find(recordName(2));
        FUZZ_CHECK(game != files.end() && game->second.size() >= std::size_t(Game::kGameRecordLength),
                   "%s: continue offered over a game record of %zu bytes", when,
                   game == files.end() ? std::size_t(0) : game->second.size());
    }
}

}  // namespace

VELTRANO_FUZZ_TARGET(saves) {
    fuzz::startGame();
    std::error_code ec;
    std::filesystem::remove_all(fuzz::saveFolder(), ec);
    std::filesystem::create_directories(fuzz::saveFolder());
    fuzz::Reader in(data, size);
    int kill = -1;
    while (!in.empty()) {
        const uint8_t tag = in.u8() % kTags;
        const uint16_t length = in.u16();
        if (tag == kKillTag) {
            kill = length % 64;
            continue;
        }
        fuzz::Bytes bytes = in.bytes(length);
        if (tag == kIndexTag && bytes.size() > kMaxIndexBytes) bytes.resize(kMaxIndexBytes);
        fuzz::writeFile(fuzz::saveFolder() / (tag == kIndexTag ? std::string(kIndexName) : recordName(tag)), bytes);
    }
    const Folder before = folder();
    makeLevel();

    if (kill >= 0) {
        int step = 0;
        host::fs::setFaultHook([&step, kill](host::fs::WriteStep, const std::filesystem::path&) {
            return step++ >= kill ? host::fs::Fault::Crash : host::fs::Fault::None;
        });
        start();
        host::fs::clearFaults();
    }
    start();
    checkStarted("the first start");

    if (kill < 0) {
        // Every record the store listed and held is kept, but a settings or progress record that
        // restores nothing.
        const auto index = before.find(kIndexName);
        const std::vector<int32_t> ids = index == before.end() ? std::vector<int32_t>{} : listedIds(index->second);
        auto held = [&](int32_t id) {
            const auto f = before.find(recordName(id));
            return lists(ids, id) && f != before.end() && !f->second.empty() ? &f->second : nullptr;
        };
        const fuzz::Bytes* settings = held(1);
        const bool settingsWhole = settings && settings->size() >= std::size_t(Game::kSettingsRecordLength);
        const Folder after = folder();
        for (int32_t id = 1; id <= kRecords; ++id) {
            const fuzz::Bytes* kept = held(id);
            if (!kept || (id == 1 && !settingsWhole) ||
                (id == 4 && !settingsWhole && kept->size() < std::size_t(Game::kLevelProgressLength)))
                continue;
            FUZZ_CHECK(after.at(recordName(id)) == *kept, "record %d of %zu bytes not kept (now %zu)", id,
                       kept->size(), after.at(recordName(id)).size());
        }
    }

    const Folder started = folder();
    start();
    FUZZ_CHECK(folder() == started, "a second start changed the store");

    Game::loadSavedGame(true);
    Game::loadSavedGame(false);
    Game::loadAndApplyProgressRecord();
    Game::syncSaveData(false, false);
    fuzz::settle();
    start();
    checkStarted("the start after a save");
    FUZZ_CHECK(Game::isModeOne(), "no continue after a save");
}

std::vector<fuzz::Bytes> seeds_saves() {
    auto chunk = [](fuzz::Bytes& out, uint8_t tag, const fuzz::Bytes& bytes) {
        out.push_back(tag);
        out.push_back(static_cast<uint8_t>(bytes.size()));
        out.push_back(static_cast<uint8_t>(bytes.size() >> 8));
        out.insert(out.end(), bytes.begin(), bytes.end());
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
    chunk(killed, 8, {});
    killed[1] = 13;
    return {whole, {}, killed};
}
