// The runs that start in level 2, "Barracks": a saved game that finished the cliffs continues into
// the barracks from the main menu; each run starts from a copy of that store.
#pragma once

#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>

#include "tests/e2e/barracks_fight_input.h"
#include "tests/e2e/veltrano_run.h"

namespace e2e {

class BarracksRun : public VeltranoSampleRun {
protected:
    static constexpr int kGameRecordLength = 118, kStatsRecordLength = 151;

    void SetUp() override {
        VeltranoSampleRun::SetUp();
        RunResult first = game("", {"--frames", "3"});
        ASSERT_EQ(first.exitCode, 0) << first.output;
        saveAfterTheCliffs();
        std::filesystem::copy(save(), m_dir / "saved", std::filesystem::copy_options::recursive);
    }
    std::filesystem::path save() const { return m_dir / "save"; }
    static void patch(const std::filesystem::path& file, std::initializer_list<std::pair<int, int>> bytes) {
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        ASSERT_TRUE(f.good()) << file;
        for (auto [at, v] : bytes) {
            f.seekp(at);
            f.put(char(v));
        }
    }
    static void write(const std::filesystem::path& file, int length, std::initializer_list<std::pair<int, int>> bytes) {
        std::vector<uint8_t> b(std::size_t(length), 0);
        for (auto [at, v] : bytes) b[std::size_t(at)] = uint8_t(v);
        test_support::writeBytes(file, b);
    }
    // The store of a game saved after the cliffs: a game saved (settings 0) at the map (5) open at
    // the barracks' place (4) with level 1 done; the game record at level 1 in side view; the
    // statistics with one flask found before (so a flask taken closes without the first-find
    // message), item 1 selected and owned.
    void saveAfterTheCliffs() {
        patch(save() / "rms_veltrano.dat_1.dat", {{0, 1}, {1, 2}, {4, 1}, {5, 1}});
        write(save() / "rms_veltrano.dat_2.dat", kGameRecordLength, {{0, 1}, {2, 2}, {4, 5}, {5, 1}});
        write(save() / "rms_veltrano.dat_5.dat", kStatsRecordLength, {{80, 1}, {83, 1}, {84, 0xFF}, {85, 2}});
    }
    // Over the fixture's store, a saved game whose map is open at the barracks' place (settings
    // bytes 0, 4 and 5) with an empty game record and the statistics `stats` (the items and
    // abilities the game was saved with; none: the fresh store's one-byte record).
    void saveGameAtTheBarracks(std::initializer_list<std::pair<int, int>> stats = {}) {
        patch(save() / "rms_veltrano.dat_1.dat", {{0, 1}, {1, 0}, {4, 1}, {5, 1}});
        write(save() / "rms_veltrano.dat_2.dat", kGameRecordLength, {});
        write(save() / "rms_veltrano.dat_5.dat", stats.size() == 0 ? 1 : kStatsRecordLength, stats);
    }
    // Over the fixture's store, a game saved in the barracks with the statistics `stats` and `item`
    // selected, the player at (x, y) (pixels): Continue resumes the level there instead of opening
    // the map. The level is begun once from the map (to frame `begun`) to write its game record.
    void saveInTheBarracksAt(std::initializer_list<std::pair<int, int>> stats, int item, int x, int y, int begun) {
        ASSERT_NO_FATAL_FAILURE(saveGameAtTheBarracks(stats));
        RunResult r = game(continueIntoTheBarracks(), {"--frames", std::to_string(begun)});
        ASSERT_EQ(r.exitCode, 0) << r.output;
        // The game record of the level as it began: its item, then the player's x and y (16 bits,
        // low byte first).
        patch(save() / "rms_veltrano.dat_2.dat", {{5, item}, {6, x & 0xFF}, {7, x >> 8}, {8, y & 0xFF}, {9, y >> 8}});
        patch(save() / "rms_veltrano.dat_1.dat", {{5, 0}});
        keepTheSave();
    }
    // The store as it is now becomes the one every run of fromTheSave starts from.
    void keepTheSave() {
        std::filesystem::remove_all(m_dir / "saved");
        std::filesystem::copy(save(), m_dir / "saved", std::filesystem::copy_options::recursive);
    }
    // A run of `script` from the saved store (each run saves as it goes).
    RunResult fromTheSave(const std::string& script, std::vector<std::string> more) {
        std::filesystem::remove_all(save());
        std::filesystem::copy(m_dir / "saved", save(), std::filesystem::copy_options::recursive);
        return game(script, std::move(more));
    }
    // The frame of the first traced line matching `pattern`, or -1.
    static int frameOf(const RunResult& r, const std::string& pattern) {
        std::smatch m;
        return std::regex_search(r.output, m, std::regex(pattern + " at frame ([0-9]+)")) ? std::stoi(m[1]) : -1;
    }
    // The frame of the first traced line matching `pattern` at or after frame `from`, or -1.
    static int frameOf(const RunResult& r, const std::string& pattern, int from) {
        const std::regex line(pattern + ".* at frame ([0-9]+)");
        for (const std::string& l : traced(r)) {
            std::smatch m;
            if (std::regex_search(l, m, line) && std::stoi(m[1]) >= from) return std::stoi(m[1]);
        }
        return -1;
    }
    static std::map<int, std::string> hashesOf(const std::filesystem::path& file) {
        std::ifstream in(file);
        std::map<int, std::string> out;
        for (std::string line; std::getline(in, line);) {
            const auto space = line.find(' ');
            if (space != std::string::npos) out[std::atoi(line.c_str())] = line.substr(space + 1);
        }
        return out;
    }
    // The screens of `script`'s run at `frames`, all in one run that ends at the last of them.
    FrameShots shotsAt(const std::string& script, std::vector<int> frames) {
        FrameShots shots(m_dir.path(), std::move(frames));
        RunResult r = fromTheSave(script, shots.options({"--frames", std::to_string(shots.last())}));
        EXPECT_EQ(r.exitCode, 0) << r.output;
        return shots;
    }
    // The screen of `script`'s run at `frame`.
    Screenshot shotAt(const std::string& script, int frame) { return shotsAt(script, {frame}).at(frame); }
};

}  // namespace e2e
