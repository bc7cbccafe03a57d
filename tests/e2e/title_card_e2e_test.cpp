// A new game on the sample data through the courtyard's loading to its title card, end to end:
// the run's log stays clean (no error, exception or missing resource on the way), the card shows
// the level's title over the world, and every frame of the card matches the recorded baseline.
// Set VELTRANO_REBASELINE=1 to record the baseline anew after an intended change of the picture.
#include <cstdlib>
#include <fstream>
#include <regex>

#include "tests/e2e/veltrano_run.h"

namespace {

using namespace e2e;

const std::filesystem::path kBaseline = std::filesystem::path(__FILE__).parent_path() / "baselines" / "title_card.hashes";

class TitleCard : public VeltranoSampleRun {
protected:
    // The frame at which the traced state change `change` happened, or -1.
    static int frameOf(const RunResult& r, const std::string& change) {
        std::smatch m;
        const std::regex at(std::regex_replace(change, std::regex(R"([.()])"), R"(\$&)") + " at frame ([0-9]+)");
        return std::regex_search(r.output, m, at) ? std::stoi(m[1]) : -1;
    }
    // The "N HASH" lines of frames [from, to) of a hashes file.
    static Lines framesOf(const std::filesystem::path& file, int from, int to) {
        std::ifstream in(file);
        Lines lines;
        for (std::string line; std::getline(in, line);) {
            const int n = std::atoi(line.c_str());
            if (n >= from && n < to) lines.push_back(line);
        }
        return lines;
    }
};

TEST_F(TitleCard, ANewGameReachesTheCourtyardsTitleCardWithACleanLogAndTheBaselinesFrames) {
    const std::filesystem::path hashes = m_dir / "hashes.txt", shot = m_dir / "card.png";
    // The title at 50, "New game" at 55, the confirm at the end of the loading at 120; the card
    // runs at 121-182; the screenshot is taken on the card's title.
    RunResult r = game("50 key tap RETURN\n55 key tap RETURN\n120 key tap RETURN\n160 close\n",
                       {"--frame-hashes", hashes.string(), "--screenshot", shot.string()});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    ASSERT_TRUE(r.inOrder({"state 4.0 -> 5.0 (level set-up)", "state 5.0 -> 2.0 (loading)", "state 2.0 -> 7.0 (gameplay)",
                           "state 7.0 -> 14.0 (level title card)", "state 7.0 -> 14.1 (level title card)"}))
        << r.output;
    for (const char* fault :
         {"NullPointer", "stacktrace", "uncaught", "no resource", "failed", "runs past", "has no entry", "no slot"})
        EXPECT_EQ(r.count(fault), 0u) << fault << "\n" << r.output;
    // No exception is met: the first start's new record store is not read.
    EXPECT_EQ(r.count("Exception"), 0u) << r.output;

    Screenshot s(shot);
    ASSERT_EQ(s.width, 800);
    EXPECT_GT(count(s, 0xF0F0F0u, 320, 377, 160, 26), 80) << "the level's title, \"Courtyard\", on the card";
    EXPECT_LT(count(s, 0x000000u, 0, 0, 800, 480), 800 * 480 / 2) << "the world under the card, not black";

    const int from = frameOf(r, "state 7.0 -> 14.0 (level title card)");
    ASSERT_GT(from, 0) << r.output;
    const Lines frames = framesOf(hashes, from, 160);
    ASSERT_FALSE(frames.empty());
    expectBaseline(kBaseline, frames, "the title card's frames");
}

}  // namespace
