// A whole level from damaged level and map packs: the input names a level (0-3), a pack (9: the
// level pack, 17: the map layers, 18: the tiles and cell types) and one of its entries, and the
// rest of the input replaces that entry in the sample data. The level is placed from that
// archive and its load plan run to its end, as the game runs them from a new game: placement,
// the plan, then every loading step (sprites, texts, the map, the collision grid). Whatever the
// entry holds, nothing is read outside what the data holds and the loader closes its packs.
#include <array>
#include <string>

#include "game/flow/flow_statics.h"
#include "game/flow/game.h"
#include "game/flow/state_statics.h"
#include "game/objects/level_setup_statics.h"
#include "host/core/clock.h"
#include "runtime/core/application.h"
#include "runtime/core/arrays.h"
#include "tests/fuzz/fuzz.h"
#include "tools/formats/archive_file.h"
#include "tools/formats/pack_file.h"
#include "tools/sample_data/prompt_data.h"
#include "tools/sample_data/sample_data.h"

namespace {

constexpr std::array<int32_t, 3> kPacks = {9, 17, 18};
constexpr int32_t kLevels = 4;
constexpr int32_t kMaxSteps = 400;

// The archive's name of a pack: "pack" and two digits.
std::string packName(int32_t pack) { return (pack < 10 ? "pack0" : "pack") + std::to_string(pack); }

// Built once; each input changes a copy.
formats::ArchiveWriter& sampleArchive() {
    static formats::ArchiveWriter archive = sample_data::buildArchive();
    return archive;
}

// The sample archive with entry `entry` (wrapped to the pack's entries) of `pack` replaced.
fuzz::Bytes damagedArchive(int32_t pack, int32_t entry, const fuzz::Bytes& bytes) {
    formats::ArchiveWriter archive = sampleArchive();
    formats::ArchiveEntry* stored = archive.find(packName(pack));
    if (stored == nullptr) return archive.build();
    std::vector<std::vector<uint8_t>> entries = sample_data::packEntries(stored->data);
    if (entries.empty()) return archive.build();
    entries[std::size_t(entry) % entries.size()] = bytes;
    formats::PackWriter writer;
    for (const auto& e : entries) writer.addStored(e);
    stored->data = writer.build();
    return archive.build();
}

}  // namespace

VELTRANO_FUZZ_TARGET(level_packs) {
    fuzz::startGame();
    // The loading's pauses take no time: one input, one pass.
    host::ManualClock clock(0);
    clock.setFrameStep(40);
    fuzz::Reader in(data, size);
    const int32_t level = in.u8() % kLevels;
    const int32_t pack = kPacks[in.u8() % kPacks.size()];
    const int32_t entry = in.u8();
    const fuzz::ServedArchive served(damagedArchive(pack, entry, in.rest()));
    Game::levelSetup.s_levelSetupKind = 0;
    Game::stateStatics.s_currentLevel = level;
    Game::placeLevelObjects(level);
    fuzz::settle();
    Game::buildLevelLoadList();
    fuzz::settle();
    Game::StateStatics& s = Game::stateStatics;
    for (int32_t step = 0; step < kMaxSteps && !isNull(s.s_loadScript) && s.s_loadIndex < s.s_loadScript->length; ++step) {
        Game::loadStep();
        fuzz::settle();
    }
    const int32_t open = Game::flowStatics.s_loadPack;
    FUZZ_CHECK(open == -1 || (open >= 0 && open < Game::flowStatics.s_packNames->length), "the loader holds pack %d open",
               open);
    Game::flowStatics.s_loadPack = -1;
    Game::closePack();
    s.s_loadScript = nullptr;
    fuzz::settle();
}

std::vector<fuzz::Bytes> seeds_level_packs() {
    // Each level with one entry of each pack as the sample data holds it, so that the fuzzer
    // starts from the formats the readers expect.
    std::vector<fuzz::Bytes> seeds;
    const struct {
        uint8_t level, pack, entry;
    } picks[] = {{0, 0, 7}, {1, 0, 8}, {2, 0, 9}, {3, 0, 10}, {0, 0, 0}, {2, 0, 4},
                 {0, 1, 0}, {0, 1, 1}, {1, 1, 4}, {2, 1, 7}, {0, 2, 0}, {0, 2, 1}, {1, 2, 5}, {3, 2, 12}};
    for (const auto& p : picks) {
        const formats::ArchiveEntry* stored = sampleArchive().find(packName(kPacks[p.pack]));
        if (stored == nullptr) continue;
        const std::vector<std::vector<uint8_t>> entries = sample_data::packEntries(stored->data);
        if (entries.empty()) continue;
        fuzz::Bytes seed{p.level, p.pack, p.entry};
        const auto& e = entries[p.entry % entries.size()];
        seed.insert(seed.end(), e.begin(), e.end());
        seeds.push_back(seed);
    }
    return seeds;
}
