// The fixture of the runs that start in level 2, "Barracks": a saved game whose map is open at the
// barracks' place, continued from the title.
#pragma once

#include <fstream>
#include <initializer_list>
#include <regex>
#include <string>
#include <utility>

#include "tests/e2e/veltrano_run.h"

namespace e2e {

class BarracksRun : public VeltranoSampleRun {
protected:
    static constexpr int kBarracksGameRecordLength = 118, kStatsRecordLength = 151;
    std::filesystem::path save() const { return m_dir / "save"; }
    // A first start writes the store; then a saved game whose map is open at the barracks' place
    // (settings bytes 0, 4 and 5) over an empty game record; `stats`, when given, are the bytes
    // of a statistics record (the items and abilities the game was saved with).
    void saveGameAtTheBarracks(std::initializer_list<std::pair<int, int>> stats = {}) {
        RunResult first = game("", {"--frames", "3"});
        ASSERT_EQ(first.exitCode, 0) << first.output;
        std::fstream settings(save() / "rms_veltrano.dat_1.dat", std::ios::in | std::ios::out | std::ios::binary);
        ASSERT_TRUE(settings.good());
        for (auto [at, value] : {std::pair{0, 1}, {4, 1}, {5, 1}}) {
            settings.seekp(at);
            settings.put(char(value));
        }
        settings.close();
        std::ofstream game(save() / "rms_veltrano.dat_2.dat", std::ios::binary | std::ios::trunc);
        game.write(std::string(kBarracksGameRecordLength, '\0').data(), kBarracksGameRecordLength);
        if (stats.size() == 0) return;
        std::string record(kStatsRecordLength, '\0');
        for (auto [at, value] : stats) record[std::size_t(at)] = char(value);
        std::ofstream out(save() / "rms_veltrano.dat_5.dat", std::ios::binary | std::ios::trunc);
        out.write(record.data(), kStatsRecordLength);
    }
    // The frame of the first traced line matching `pattern` at or after `from`, or -1.
    static int frameOf(const RunResult& r, const std::string& pattern, int from = 0) {
        const std::regex line(pattern + ".* at frame ([0-9]+)");
        for (const std::string& l : traced(r)) {
            std::smatch m;
            if (std::regex_search(l, m, line) && std::stoi(m[1]) >= from) return std::stoi(m[1]);
        }
        return -1;
    }
};

}  // namespace e2e
