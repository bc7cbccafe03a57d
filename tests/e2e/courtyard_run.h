// The runs that play the courtyard (level 0) from a new game: the title, "New game" and the
// level's loading confirmed, its intro skipped with the back key at 186; play from frame 194.
#pragma once

#include <string>

#include "tests/e2e/veltrano_run.h"

namespace e2e {

class CourtyardRun : public VeltranoSampleRun {
protected:
    static constexpr int kCourtyardPlay = 194;

    // The screens at `frames` after the further script lines `moves`, all in one run that ends at
    // the last of them.
    FrameShots courtyardShots(const std::string& moves, std::vector<int> frames) {
        FrameShots shots(m_dir.path(), std::move(frames));
        std::filesystem::remove_all(m_dir / "save");
        const RunResult r = game("50 key tap RETURN\n55 key tap RETURN\n120 key tap RETURN\n186 key tap F2\n" + moves,
                                 shots.options({"--frames", std::to_string(shots.last())}));
        EXPECT_EQ(r.exitCode, 0) << r.output;
        EXPECT_TRUE(r.inOrder({"state 14.1 -> 7.0 (gameplay) at frame 183", "state 7.1 -> 7.0 (gameplay) at frame 194"}))
            << r.output;
        return shots;
    }
    // The screen at `frame` after the further script lines `moves`.
    Screenshot courtyardAt(const std::string& moves, int frame) { return courtyardShots(moves, {frame}).at(frame); }
};

}  // namespace e2e
