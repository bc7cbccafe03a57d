// The damage sweep: veltrano on the sample data.bar with one entry at a time damaged (64 bytes of
// a seeded random stream written over its start, its middle or its end; each entry of a resource
// pack on its own, every other file of the archive whole), through New game into level 0's play.
// Every run ends with code 0 or 3, never 1 and never waiting for ever in a state short of play;
// no line comes twice; and a run that says anything names the entry that was damaged.
//
// CI's share: one of the three places per entry (start, middle and end in turn from entry to
// entry), seed 1. With VELTRANO_SWEEP=whole every place of every entry runs, with
// VELTRANO_SWEEP_SEED=N the damage of seed N (scripts/sweep-data), with VELTRANO_SWEEP_CASE=TAG the
// one case of that tag (pack09#7@middle). The cases are dealt over kShards tests that ctest runs
// side by side.
#include <algorithm>
#include <cstdlib>
#include <map>
#include <sstream>

#include "tests/e2e/veltrano_run.h"
#include "tools/formats/pack_file.h"
#include "tools/sample_data/prompt_data.h"
#include "tools/sample_data/sample_data.h"

namespace {

using namespace e2e;

constexpr int kShards = 8;
constexpr std::size_t kDamagedBytes = 64;
constexpr const char* kFrames = "700";
// The title at 50, New game at 55, the loading confirmed at 120: level 0 plays from frame 121.
constexpr const char* kSweepScript = "50 key tap RETURN\n55 key tap RETURN\n120 key tap RETURN\n";
constexpr const char* kPlaces[] = {"start", "middle", "end"};

struct SweepCase {
    std::string file;     // the archive's entry
    int packEntry = -1;   // the entry of its pack, -1 for the file whole
    int place = 0;        // index into kPlaces
    int entryIndex = 0;   // the entry's number in the sweep's order

    std::string entry() const { return packEntry < 0 ? file : file + "#" + std::to_string(packEntry); }
    std::string tag() const { return entry() + "@" + kPlaces[place]; }
    // What the run's lines call the entry.
    std::string named() const {
        return packEntry < 0 ? "/" + file : "entry " + std::to_string(packEntry) + " of /" + file;
    }
};

std::string archiveName(const std::u16string& name) {
    std::string out;
    for (char16_t c : name) out.push_back(static_cast<char>(c));
    return out;
}

const formats::ArchiveWriter& sampleArchive() {
    static const formats::ArchiveWriter archive = sample_data::buildArchive();
    return archive;
}

// Every place of every entry, in the archive's order.
std::vector<SweepCase> allCases() {
    std::vector<SweepCase> cases;
    int index = 0;
    for (const formats::ArchiveEntry& e : sampleArchive().entries()) {
        const std::string file = archiveName(e.name);
        const std::size_t entries = file.rfind("pack", 0) == 0 ? sample_data::packEntries(e.data).size() : 0;
        for (int k = entries ? 0 : -1; k < int(entries); ++k, ++index)
            for (int place = 0; place < 3; ++place) cases.push_back({file, k, place, index});
    }
    return cases;
}

bool sweepWhole() {
    const char* sweep = std::getenv("VELTRANO_SWEEP");
    return sweep && std::string(sweep) == "whole";
}

uint32_t sweepSeed() {
    const char* seed = std::getenv("VELTRANO_SWEEP_SEED");
    return seed && *seed ? static_cast<uint32_t>(std::strtoul(seed, nullptr, 10)) : 1u;
}

// The one case VELTRANO_SWEEP_CASE names by its tag (pack09#7@middle), "" for all.
std::string sweepOnly() {
    const char* only = std::getenv("VELTRANO_SWEEP_CASE");
    return only ? only : "";
}

// The cases of shard `shard`: the one case asked for, the whole sweep, or CI's share.
std::vector<SweepCase> shardCases(int shard) {
    std::vector<SweepCase> chosen;
    for (const SweepCase& c : allCases()) {
        if (!sweepOnly().empty()) {
            if (c.tag() == sweepOnly()) chosen.push_back(c);
            continue;
        }
        if (!sweepWhole() && c.place != c.entryIndex % 3) continue;
        chosen.push_back(c);
    }
    std::vector<SweepCase> mine;
    for (std::size_t i = std::size_t(shard); i < chosen.size(); i += kShards) mine.push_back(chosen[i]);
    return mine;
}

// The bytes damaged: a stream seeded by the seed and the case's tag (FNV-1a), so that each case
// repeats exactly and no two cases share their bytes.
std::vector<uint8_t> sweepDamage(std::vector<uint8_t> bytes, const SweepCase& c, uint32_t seed) {
    if (bytes.empty()) return bytes;
    uint32_t hash = 2166136261u;
    for (char ch : std::to_string(seed) + ":" + c.tag()) hash = (hash ^ uint8_t(ch)) * 16777619u;
    std::mt19937 random(hash);
    const std::size_t n = std::min(kDamagedBytes, bytes.size());
    const std::size_t at = c.place == 0 ? 0 : c.place == 1 ? bytes.size() / 2 - n / 2 : bytes.size() - n;
    for (std::size_t i = 0; i < n; ++i) bytes[at + i] = static_cast<uint8_t>(random());
    return bytes;
}

formats::ArchiveWriter damagedArchive(const SweepCase& c, uint32_t seed) {
    formats::ArchiveWriter archive = sampleArchive();
    formats::ArchiveEntry* e = archive.find(c.file);
    if (c.packEntry < 0) {
        e->data = sweepDamage(e->data, c, seed);
        return archive;
    }
    std::vector<std::vector<uint8_t>> entries = sample_data::packEntries(e->data);
    entries[std::size_t(c.packEntry)] = sweepDamage(entries[std::size_t(c.packEntry)], c, seed);
    formats::PackWriter pack;
    for (const auto& entry : entries) pack.add(entry);
    e->data = pack.build();
    return archive;
}

// The lines of --trace-states (each names its frame, or the level's set-up): the game's progress,
// not what it says of its data.
bool traceLine(const std::string& line) {
    return line.find(" at frame ") != std::string::npos || line.rfind("level set-up", 0) == 0;
}

class VeltranoDataSweep : public VeltranoRun, public ::testing::WithParamInterface<int> {
protected:
    // What is wrong with the run of case c; "" when nothing is.
    std::string judge(const SweepCase& c, const RunResult& r) {
        std::ostringstream wrong;
        if (!r.exitCode) return "no exit code (hung)";
        if (*r.exitCode != 0 && *r.exitCode != 3) wrong << "exit " << *r.exitCode << "; ";
        const bool played = std::any_of(r.lines.begin(), r.lines.end(), [](const std::string& l) {
            return traceLine(l) && l.find("(gameplay)") != std::string::npos;
        });
        if (*r.exitCode == 0 && !played) wrong << "it never reached level 0's play; ";
        std::map<std::string, int> said;
        for (const std::string& l : r.lines)
            if (!traceLine(l) && !l.empty()) ++said[l];
        bool named = said.empty();
        for (const auto& [line, times] : said) {
            if (times > 1) wrong << times << " times \"" << line << "\"; ";
            named = named || line.find(c.named()) != std::string::npos;
        }
        if (!named) wrong << "no line names " << c.named() << "; ";
        if (wrong.str().empty()) return "";
        std::ostringstream out;
        out << wrong.str() << "its lines:\n";
        for (const auto& [line, times] : said) out << "    " << times << "x " << line << "\n";
        return out.str();
    }
};

TEST_P(VeltranoDataSweep, EveryRunEndsWellAndNamesItsDamage) {
    m_verbose = false;
    const std::vector<SweepCase> cases = shardCases(GetParam());
    if (!sweepOnly().empty() && cases.empty()) GTEST_SKIP() << "its case runs in another share";
    ASSERT_FALSE(cases.empty());
    const uint32_t s = sweepSeed();
    for (const SweepCase& c : cases) {
        SCOPED_TRACE(c.tag());
        ASSERT_TRUE(damagedArchive(c, s).save(m_dir / "data" / formats::kArchiveFileName));
        std::filesystem::remove_all(m_dir / "save");
        RunResult r = run(VELTRANO_EXECUTABLE, args(kSweepScript, {"--headless", "--fixed-step", "33", "--frames", kFrames,
                                                              "--trace-states"}),
                          env());
        const std::string wrong = judge(c, r);
        EXPECT_EQ(wrong, "") << c.tag() << " (seed " << s << "): " << wrong;
    }
}

INSTANTIATE_TEST_SUITE_P(Shares, VeltranoDataSweep, ::testing::Range(0, kShards));

}  // namespace
