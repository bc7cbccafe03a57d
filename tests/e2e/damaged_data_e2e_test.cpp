// veltrano on damaged sample data: bytes of data.bar overwritten in its index or in the entries
// the start-up, the menus and the first level read, or the file cut short. A run refuses the data
// it cannot go on with (exit 3, one line naming the file and what is wrong), or plays on with what
// it can read, to the frames asked and a normal close; it never stops on an exception the damage
// raised (exit 1), crashes, hangs or reports a stop as success. The damage is drawn from fixed
// seeds, so each case repeats exactly (the seeds here meet cut entries, missing sprites and
// constants, and a sprite whose frames index past their tables). The sweep over every entry is
// data_sweep_e2e_test.cpp.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>

#include "tests/e2e/veltrano_run.h"
#include "tools/formats/byte_writer.h"
#include "tools/formats/pack_file.h"
#include "tools/sample_data/prompt_data.h"
#include "tools/sample_data/sample_data.h"

namespace {

using namespace e2e;

enum class Damage { Index, Entries, Cut };

struct DamageCase {
    Damage damage;
    uint32_t seed;
    int bytes;  // overwritten bytes (Index, Entries)
};

constexpr std::size_t kIndexBytes = 4096;  // the archive's index lies within its first bytes

std::vector<uint8_t> damaged(std::vector<uint8_t> data, const DamageCase& c) {
    std::mt19937 random(c.seed);
    const std::size_t size = data.size();
    if (c.damage == Damage::Cut) {
        data.resize(random() % size);
        return data;
    }
    for (int i = 0; i < c.bytes; ++i) {
        const std::size_t at = c.damage == Damage::Index ? random() % std::min(size, kIndexBytes)
                                                         : kIndexBytes + random() % (size - kIndexBytes);
        data[at] = static_cast<uint8_t>(random());
    }
    return data;
}

std::string caseName(const ::testing::TestParamInfo<DamageCase>& info) {
    static const char* const kKinds[] = {"Index", "Entries", "Cut"};
    return kKinds[static_cast<int>(info.param.damage)] + std::to_string(info.param.seed) + "x" +
           std::to_string(info.param.bytes);
}

class VeltranoDamagedData : public VeltranoRun, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(VeltranoDamagedData, EndsWithAMessageOrPlaysOnNeverCrashes) {
    const std::filesystem::path archive = m_dir / "data" / formats::kArchiveFileName;
    ASSERT_TRUE(sample_data::buildArchive().save(archive));
    std::vector<uint8_t> bytes;
    {
        std::ifstream in(archive, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_GT(bytes.size(), 2 * kIndexBytes);
    bytes = damaged(std::move(bytes), GetParam());
    {
        std::ofstream out(archive, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        ASSERT_TRUE(out.good());
    }
    // Past the title into the menus and a level, with keys that move and fire on the way.
    const std::string script =
        "20 key tap RETURN\n40 key tap RETURN\n60 key tap DOWN\n70 key tap RETURN\n90 key tap RETURN\n"
        "110 key tap RIGHT\n120 key down UP\n140 key up UP\n150 key tap RETURN\n";
    RunResult r = run(VELTRANO_EXECUTABLE, args(script, {"--headless", "--fixed-step", "40", "--frames", "180"}), env());
    ASSERT_TRUE(r.exitCode.has_value()) << "still running at the time-out\n" << r.output;
    if (*r.exitCode == 3) {
        EXPECT_THAT(r.output, HasSubstr("data.bar")) << "a refusal names the file";
        return;
    }
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.count("180 frames presented, closing"), 1u) << r.output;
    EXPECT_EQ(r.count("Application::close"), 1u) << r.output;
}

// A data.bar cut short whose index still reads used to start and then show a blank screen for
// ever, or wait at the start-up notice while null references flooded the log: it is refused at
// once, with one line naming the file and its first entry cut short.
TEST_F(VeltranoRun, AnArchiveCutShortIsRefusedNamingItsFirstCutEntry) {
    const std::filesystem::path archive = m_dir / "data" / formats::kArchiveFileName;
    const std::vector<uint8_t> whole = sample_data::buildArchive().build();
    ASSERT_GT(whole.size(), 400000u);
    m_verbose = false;
    for (std::size_t cut : {5000u, 200000u, 400000u}) {
        SCOPED_TRACE(cut);
        ASSERT_TRUE(formats::writeFile(archive, std::vector<uint8_t>(whole.begin(), whole.begin() + std::ptrdiff_t(cut))));
        RunResult r = runSplit(VELTRANO_EXECUTABLE, args("20 key tap RETURN\n40 key tap RETURN\n",
                                                         {"--headless", "--fixed-step", "40", "--frames", "150"}));
        EXPECT_EQ(r.exitCode, 3) << r.errors;
        const std::string line = "veltrano: " + archive.string() + " is cut short: entry ";
        EXPECT_EQ(r.errors.rfind(line, 0), 0u) << r.errors;
        EXPECT_THAT(r.errors, HasSubstr(" of a file of " + std::to_string(cut) + ")\n")) << r.errors;
        EXPECT_EQ(std::count(r.errors.begin(), r.errors.end(), '\n'), 1) << "one line\n" << r.errors;
        EXPECT_EQ(r.output, "");
    }
}

// The level pack's stream of actor kinds (its entry 4) cut short: the game plays on, and the one
// line that tells of it names the pack entry.
TEST_F(VeltranoRun, ASceneStreamCutShortIsToldOnceNamingItsPackEntry) {
    formats::ArchiveWriter archive = sample_data::buildArchive();
    formats::ArchiveEntry* pack = archive.find("pack09");
    ASSERT_NE(pack, nullptr);
    std::vector<std::vector<uint8_t>> entries = sample_data::packEntries(pack->data);
    ASSERT_GT(entries.size(), 4u);
    entries[4].resize(entries[4].size() - 3);
    formats::PackWriter cut;
    for (const auto& e : entries) cut.add(e);
    pack->data = cut.build();
    ASSERT_TRUE(archive.save(m_dir / "data" / formats::kArchiveFileName));

    // The title at 50, "New game" at 55, the loading confirmed at 120: the courtyard is placed and played.
    RunResult r = run(VELTRANO_EXECUTABLE,
                      args("50 key tap RETURN\n55 key tap RETURN\n120 key tap RETURN\n",
                           {"--headless", "--fixed-step", "33", "--frames", "150", "--trace-states"}),
                      env());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    ASSERT_TRUE(r.inOrder({"level 0 placed", "state 2.0 -> 7.0 (gameplay)"})) << r.output;
    EXPECT_EQ(r.count("Game::parseSceneData"), 1u) << r.output;
    EXPECT_EQ(r.count("Game::parseSceneData: entry 4 of /pack09: the entry of tag "), 1u) << r.output;
    EXPECT_EQ(r.count("150 frames presented, closing"), 1u) << r.output;
}

// Damage the start-up cannot go on with: the run ends at once with one line naming the archive as
// given, the entry and what is wrong with it, and code 3, instead of waiting in the start-up for
// ever. With a display, the window run closes itself the same way.
struct StartDamage {
    const char* name;
    void (*damage)(formats::ArchiveWriter&);
    const char* line;  // after "veltrano: <data>/data.bar cannot be used: "
    // The readers that met the damage first may say it before the stop, naming this; null: the
    // stop's line is the only one.
    const char* before = nullptr;
};

// The emblem sprite (entry 0 of pack 1) changed as `change` says.
template <void (*change)(std::vector<uint8_t>&)>
void emblem(formats::ArchiveWriter& archive) {
    std::vector<uint8_t> bytes = sample_data::packEntries(archive.find("pack01")->data).at(0);
    change(bytes);
    sample_data::setPackEntry(archive, sample_data::kStartupPack, 0, bytes);
}
void emptyBytes(std::vector<uint8_t>& bytes) { bytes.clear(); }
void zeroBytes(std::vector<uint8_t>& bytes) { std::fill(bytes.begin(), bytes.end(), uint8_t(0)); }

constexpr const char* kNoEmblem = "Game::updateStartup: entry 0 of /pack01: the emblem has no animation to show";

const StartDamage kStartDamage[] = {
    {"ConstantsCutShort",
     [](formats::ArchiveWriter& archive) {
         formats::ArchiveEntry* constants = archive.find("constants.bin");
         constants->data.resize(constants->data.size() / 2);
     },
     "StaticClass: /constants.bin: holds "},
    // No constant at all: the start goes no further than the runtime (no MIDlet, no game).
    {"ConstantsCountDamaged",
     [](formats::ArchiveWriter& archive) { std::fill_n(archive.find("constants.bin")->data.begin(), 4, uint8_t(0xFF)); },
     "StaticClass: /constants.bin: claims -1 constants; reading at most 0"},
    {"EmblemDamaged",
     [](formats::ArchiveWriter& archive) {
         formats::ArchiveEntry* pack = archive.find("pack01");
         std::vector<uint8_t> emblem = sample_data::packEntries(pack->data).at(0);
         std::mt19937 random(5);
         for (std::size_t i = 2; i < 64; ++i) emblem[i] = static_cast<uint8_t>(random());
         sample_data::setPackEntry(archive, sample_data::kStartupPack, 0, emblem);
     },
     "ASprite::load: entry 0 of /pack01: "},
    // Missing from the index, or a file of no constants: the start used to go on for ever.
    {"ConstantsMissingFromTheIndex", [](formats::ArchiveWriter& archive) { archive.find("constants.bin")->name = u"constants.bim"; },
     "StaticClass: /constants.bin: is missing"},
    {"ConstantsZeroFilled",
     [](formats::ArchiveWriter& archive) {
         std::vector<uint8_t>& bytes = archive.find("constants.bin")->data;
         std::fill(bytes.begin(), bytes.end(), uint8_t(0));
     },
     "StaticClass: /constants.bin: claims no constants"},
    // An emblem that cannot animate, however it came to be: the start-up waited for its end for ever.
    {"EmblemEmptied", emblem<emptyBytes>, kNoEmblem, "/pack01"},
    {"EmblemZeroFilled", emblem<zeroBytes>, kNoEmblem},
    {"StartupPackMarkedCompressed", [](formats::ArchiveWriter& archive) { archive.find("pack01")->data.at(0) = 1; },
     kNoEmblem, "/pack01"},
    {"StartupPackTableCut",
     [](formats::ArchiveWriter& archive) {
         std::vector<uint8_t>& pack = archive.find("pack01")->data;
         pack.resize(2 + 4 * (pack.at(1) / 2));
     },
     kNoEmblem, "/pack01"},
    {"StartupPackMissingFromTheIndex", [](formats::ArchiveWriter& archive) { archive.find("pack01")->name = u"pack0l"; },
     kNoEmblem, "/pack01"},
};

void PrintTo(const StartDamage& damage, std::ostream* out) { *out << damage.name; }

class VeltranoStartDamage : public VeltranoRun, public ::testing::WithParamInterface<StartDamage> {
protected:
    void SetUp() override {
        VeltranoRun::SetUp();
        formats::ArchiveWriter archive = sample_data::buildArchive();
        GetParam().damage(archive);
        ASSERT_TRUE(archive.save(m_dir / "data" / formats::kArchiveFileName));
        m_verbose = false;
    }
    std::string expectedStart() const {
        return "veltrano: " + (m_dir / "data").string() + "/data.bar cannot be used: " + GetParam().line;
    }
};

TEST_P(VeltranoStartDamage, EndsAtOnceWithOneLineAndCodeThree) {
    RunResult r = runSplit(VELTRANO_EXECUTABLE, args("", {"--headless", "--fixed-step", "33", "--frames", "600"}));
    EXPECT_EQ(r.exitCode, 3) << r.errors;
    if (!GetParam().before) {
        EXPECT_EQ(r.errors.rfind(expectedStart(), 0), 0u) << r.errors;
        EXPECT_EQ(std::count(r.errors.begin(), r.errors.end(), '\n'), 1) << "one line\n" << r.errors;
        return;
    }
    // The stop's line last; each before it names the damaged pack (by its number, as the sprite
    // loader does, or its name).
    const std::size_t stop = ("\n" + r.errors).rfind("\n" + expectedStart());
    ASSERT_NE(stop, std::string::npos) << r.errors;
    EXPECT_EQ(r.errors.find('\n', stop), r.errors.size() - 1) << "the last line\n" << r.errors;
    std::istringstream before(r.errors.substr(0, stop));
    for (std::string line; std::getline(before, line);)
        EXPECT_THAT(line, ::testing::AnyOf(HasSubstr(GetParam().before), HasSubstr(" pack 1 "))) << r.errors;
}

TEST_P(VeltranoStartDamage, InAWindowClosesItself) {
    if (!std::getenv("VELTRANO_TEST_VIDEO") || !std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs an X server (run by VeltranoWindow.OnXvfb)";
    e2e::EnvChanges changes = env();
    changes.erase("DISPLAY");
    RunResult r = finish(e2e::ChildProcess(VELTRANO_EXECUTABLE, args("", {}), changes, output(), output()));
    EXPECT_EQ(r.exitCode, 3) << r.errors;
    // After the line of a host without a sound device, if it has none.
    EXPECT_THAT("\n" + r.errors, HasSubstr("\n" + expectedStart())) << r.errors;
    EXPECT_EQ(r.errors.back(), '\n');
    EXPECT_EQ(r.errors.find('\n', r.errors.find(expectedStart())), r.errors.size() - 1) << "the last line\n" << r.errors;
}

INSTANTIATE_TEST_SUITE_P(Damage, VeltranoStartDamage, ::testing::ValuesIn(kStartDamage),
                         [](const ::testing::TestParamInfo<StartDamage>& info) { return std::string(info.param.name); });

// Damage to what a level reads, each run from the level's start: level 0 from New game, the
// others from a saved game whose map stands at the level before, continued. Then play that walks,
// jumps, strikes, charges and uses the item, and opens the pause menu's upgrades holding the buy
// key. A run either stops with code 3, its last line the stop's naming the entry (and any line
// before it, the faults of the entries read before the stop, naming it too), or plays on to its
// frames with code 0, having named the entry; never an exception it did not handle (code 1), a
// crash or a hang.
using PackEntryChange = void (*)(std::vector<uint8_t>&);

struct LevelDamage {
    const char* name;
    int level;
    int pack, entry;        // the pack entry changed; pack -1: `whole` changes the archive
    PackEntryChange change;
    void (*whole)(formats::ArchiveWriter&);
    const char* named;      // what the run's lines name ("" for none asked)
    const char* stop;       // the start of the stop's line after "cannot be used: "; null: plays on
    int linesBefore = 0;    // the lines said before the stop's
};

void emptied(std::vector<uint8_t>& bytes) { bytes.clear(); }
void zeroed(std::vector<uint8_t>& bytes) { std::fill(bytes.begin(), bytes.end(), uint8_t(0)); }
void randomised(std::vector<uint8_t>& bytes) {
    std::mt19937 random(1);
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
}
// The cliffs' ground layer claiming 121 x 66 cells, more than it holds.
void oversized(std::vector<uint8_t>& bytes) { bytes = {121, 66}; }
// The cliffs' player record (after the header and one flag record) far left of and above the map,
// its side-view box 0x7FFF cells tall: the level start's descent to free ground used to run for
// ever, its position wrapping round.
void playerFarOutside(std::vector<uint8_t>& bytes) {
    constexpr std::size_t kPlayer = 17 + 8, kValues = kPlayer + 9;
    ASSERT_EQ(bytes.at(kPlayer), 0) << "the player's record";
    for (std::size_t at : {kPlayer + 3, kPlayer + 5}) bytes.at(at) = 0xD0, bytes.at(at + 1) = 0x8A;  // -30000
    bytes.at(kValues + 2 * 9) = 0xFF, bytes.at(kValues + 2 * 9 + 1) = 0x7F;
}
void levelPackCountedOneMore(formats::ArchiveWriter& archive) { ++archive.find("pack09")->data.at(1); }

// Every row failed before its fix: exit 0 without the stop, exit 1 on an exception, or a hang.
const LevelDamage kLevelDamage[] = {
    {"LairRecordsEmptied", 3, 9, 10, emptied, nullptr, "entry 10 of /pack09",
     "Game::placeLevelObjects: entry 10 of /pack09: level 3 has no object records"},
    {"CliffsRecordsEmptied", 1, 9, 8, emptied, nullptr, "entry 8 of /pack09",
     "Game::placeLevelObjects: entry 8 of /pack09: level 1 has no object records"},
    {"CliffsGroundLayerOversized", 1, 17, 5, oversized, nullptr, "entry 5 of /pack17",
     "Game::buildMapLayers: entry 5 of /pack17 (its cells: entry 4 of /pack17): map layer 0 claims 121 x 66 cells "
     "in 3600 bytes, 15972 needed: the level has no map"},
    {"CliffsGroundLayerSizeZeroed", 1, 17, 5, zeroed, nullptr, "entry 5 of /pack17",
     "Game::buildMapLayers: entry 5 of /pack17 (its cells: entry 4 of /pack17): "},
    {"CliffsPlayerFarOutsideTheMap", 1, 9, 8, playerFarOutside, nullptr, "", nullptr},
    {"CliffsBlockFootprintZeroed", 1, 17, 51, zeroed, nullptr, "entry 51 of /pack17", nullptr},
    {"BarracksMoverCellsRandom", 2, 17, 40, randomised, nullptr, "entry 40 of /pack17", nullptr},
    {"LairSerpentFootprintZeroed", 3, 17, 61, zeroed, nullptr, "entry 61 of /pack17", nullptr},
    {"AttackSequencesZeroed", 0, 9, 3, zeroed, nullptr, "entry 3 of /pack09", nullptr},
    {"AttackSequencesEmptied", 2, 9, 3, emptied, nullptr, "entry 3 of /pack09", nullptr},
    {"SceneDataZeroed", 0, 9, 4, zeroed, nullptr, "entry 4 of /pack09", nullptr},
    {"SceneDataEmptied", 0, 9, 4, emptied, nullptr, "entry 4 of /pack09", nullptr},
    // Every entry read one on: the player placed is of a kind and subkind the tables lack (it
    // once played on, its attacks indexing the one row of the kind tables with subkind 1).
    {"LevelPackCountedOneMore", 0, -1, 0, nullptr, levelPackCountedOneMore, "of /pack09",
     "Game::placeLevelObjects: entry 7 of /pack09: the player, object -14080, is of kind 20 of the 8 of entry 4 of "
     "/pack09 and subkind 1 of 1: level 0 cannot be played",
     7},
};

void PrintTo(const LevelDamage& damage, std::ostream* out) { *out << damage.name; }

class VeltranoLevelDamage : public VeltranoRun, public ::testing::WithParamInterface<LevelDamage> {
protected:
    static constexpr int kGameRecordLength = 118;
    static constexpr const char* kFrames = "600";

    void SetUp() override {
        VeltranoRun::SetUp();
        m_verbose = false;
        const LevelDamage& d = GetParam();
        if (d.level > 0) {
            ASSERT_TRUE(sample_data::buildArchive().save(m_dir / "data" / formats::kArchiveFileName));
            ASSERT_NO_FATAL_FAILURE(saveAtTheLevelBefore(d.level));
        }
        formats::ArchiveWriter archive = sample_data::buildArchive();
        if (d.whole) {
            d.whole(archive);
        } else {
            std::vector<uint8_t> bytes = sample_data::packEntries(archive.find(packName(d.pack))->data).at(std::size_t(d.entry));
            ASSERT_NO_FATAL_FAILURE(d.change(bytes));
            sample_data::setPackEntry(archive, d.pack, d.entry, bytes);
        }
        ASSERT_TRUE(archive.save(m_dir / "data" / formats::kArchiveFileName));
    }
    static std::string packName(int pack) {
        char name[8];
        std::snprintf(name, sizeof name, "pack%02d", pack);
        return name;
    }
    // A saved game whose map stands at level `level` - 1 (settings byte 4) with the level
    // selection open (byte 5): Continue shows the map at `level`, the next place.
    void saveAtTheLevelBefore(int level) {
        RunResult first = runSplit(VELTRANO_EXECUTABLE, args("", {"--headless", "--frames", "3"}));
        ASSERT_EQ(first.exitCode, 0) << first.errors;
        std::fstream settings(m_dir / "save" / "rms_veltrano.dat_1.dat", std::ios::in | std::ios::out | std::ios::binary);
        ASSERT_TRUE(settings.good());
        for (const auto& [at, value] : {std::pair{0, 1}, {4, level - 1}, {5, 1}}) {
            settings.seekp(at);
            settings.put(char(value));
        }
        settings.close();
        test_support::writeBytes(m_dir / "save" / "rms_veltrano.dat_2.dat", std::vector<uint8_t>(kGameRecordLength, 0));
    }
    // Into the level (play from about frame 320, level 0 from 190), then the moves: a walk, a
    // jump, strikes, the item charged and used, the pause menu's upgrades with the buy key held.
    static std::string script(int level) {
        const std::string into = level == 0 ? "50 key tap RETURN\n55 key tap RETURN\n120 key tap RETURN\n186 key tap F2\n"
                                            : "45 key tap RETURN\n100 key tap DOWN\n106 key tap RETURN\n"
                                              "160 key tap RETURN\n250 key tap RETURN\n280 key tap RETURN\n";
        return into +
               "320 key down RIGHT\n350 key up RIGHT\n360 key tap RETURN\n365 key tap RETURN\n380 key tap 3\n"
               "400 key down 0\n430 key up 0\n450 key tap UP\n470 pen down 770 30\n471 pen up 770 30\n"
               "500 key tap DOWN\n502 key tap RETURN\n530 key down RETURN\n580 key up RETURN\n";
    }
};

TEST_P(VeltranoLevelDamage, StopsNamingTheEntryOrPlaysOn) {
    const LevelDamage& d = GetParam();
    RunResult r = runSplit(VELTRANO_EXECUTABLE,
                           args(script(d.level), {"--headless", "--fixed-step", "33", "--frames", kFrames}));
    ASSERT_TRUE(r.exitCode.has_value()) << "still running at the time-out\n" << r.errors;
    if (d.stop) {
        EXPECT_EQ(r.exitCode, 3) << r.errors;
        std::vector<std::string> lines;
        std::istringstream said(r.errors);
        for (std::string l; std::getline(said, l);) lines.push_back(l);
        ASSERT_EQ(lines.size(), std::size_t(d.linesBefore + 1)) << r.errors;
        const std::string line = "veltrano: " + (m_dir / "data").string() + "/data.bar cannot be used: " + d.stop;
        EXPECT_EQ(lines.back().rfind(line, 0), 0u) << r.errors;
        for (const std::string& l : lines) EXPECT_THAT(l, HasSubstr(d.named)) << r.errors;
        return;
    }
    EXPECT_EQ(r.exitCode, 0) << r.errors;
    EXPECT_THAT(r.errors, HasSubstr(d.named)) << r.errors;
    EXPECT_THAT(r.errors, Not(HasSubstr("uncaught"))) << r.errors;
    EXPECT_THAT(r.errors, Not(HasSubstr("NullPointer"))) << r.errors;
}

INSTANTIATE_TEST_SUITE_P(Damage, VeltranoLevelDamage, ::testing::ValuesIn(kLevelDamage),
                         [](const ::testing::TestParamInfo<LevelDamage>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Seeds, VeltranoDamagedData,
                         ::testing::Values(DamageCase{Damage::Index, 1, 1}, DamageCase{Damage::Index, 2, 8},
                                           DamageCase{Damage::Entries, 3, 4}, DamageCase{Damage::Entries, 4, 32},
                                           DamageCase{Damage::Entries, 8, 256}, DamageCase{Damage::Cut, 6, 0},
                                           DamageCase{Damage::Entries, 7, 256}),
                         caseName);

}  // namespace
