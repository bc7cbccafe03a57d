// The runs that start in level 3, "Lair": a saved game whose map stands at the barracks continues
// into the lair from the main menu, where the boss fight of the shared input (level_input.h) plays
// to the story's last page and the game's end.
#pragma once

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/e2e/level_input.h"
#include "tests/e2e/veltrano_run.h"

namespace e2e {

inline constexpr int kLairLoaded = 250;  // the lair's loading confirmed, from the run's start
// The game end's message shows in the font's second palette: the framed box keeps the palette of
// the last line of speech (the kneeling boss's hint), as a whole game's end keeps the courtyard's.
inline constexpr uint32_t kEndMessageText = 0xFFD27A;

class LairRun : public VeltranoSampleRun {
protected:
    static constexpr int kGameRecordLength = 118;
    static constexpr int kLoaded = kLairLoaded;

    // A saved game whose map stands at the barracks (settings byte 4 = location 2) with the level
    // selection open (byte 5): "Continue" shows the map at the lair, the next location.
    void saveAtTheBarracks() {
        std::filesystem::remove_all(m_dir / "save");
        RunResult first = game("", {"--frames", "3"});
        ASSERT_EQ(first.exitCode, 0) << first.output;
        std::fstream settings(m_dir / "save" / "rms_veltrano.dat_1.dat", std::ios::in | std::ios::out | std::ios::binary);
        ASSERT_TRUE(settings.good());
        for (const auto& [at, value] : {std::pair{0, 1}, {4, 2}, {5, 1}}) {
            settings.seekp(at);
            settings.put(char(value));
        }
        settings.close();
        std::ofstream record(m_dir / "save" / "rms_veltrano.dat_2.dat", std::ios::binary | std::ios::trunc);
        record.write(std::string(kGameRecordLength, '\0').data(), kGameRecordLength);
    }
    // Continue, the map, the lair's loading and its title card (play from frame 327); `ups` up
    // presses from the grab on (past the 15th they jump clear of the boss); then across the cave's
    // middle and back to a stand before the two smashes, the hint on the finish confirmed, up to
    // the kneeling boss, the finish (the confirm key held, five presses to either side, the down
    // presses) and the story's last page confirmed (frame kLoaded + kLairStoryConfirmed); `more`
    // after it (frames from the run's start). The lines up to `closeAt`, in frame order.
    static std::string fight(int ups, int closeAt, const Moves& more = {}) {
        Moves lines = {{45, "key tap RETURN"}, {100, "key tap DOWN"}, {106, "key tap RETURN"}, {160, "key tap RETURN"},
                       {kLoaded, "key tap RETURN"}};
        for (const auto& [frame, line] : lairFight(ups)) lines.push_back({kLoaded + frame, line});
        lines.insert(lines.end(), more.begin(), more.end());
        std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::ostringstream s;
        for (const auto& [frame, line] : lines)
            if (frame < closeAt) s << frame << ' ' << line << '\n';
        s << closeAt << " close\n";
        return s.str();
    }
};

}  // namespace e2e
