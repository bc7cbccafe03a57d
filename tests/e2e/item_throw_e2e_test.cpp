// Item 4 end to end: the sample data with the courtyard's flag record giving item 4 in place of
// item 1. Held and let go, the item is thrown; once its charge is spent the interaction is reset and
// lets the thrown effect go, and the game plays on (it once let go entry k of the attached list,
// which the courtyard lacks, and stopped on the index exception).
#include <algorithm>
#include <array>

#include "tests/e2e/veltrano_run.h"
#include "tools/formats/byte_writer.h"
#include "tools/sample_data/sample_data.h"

namespace {

using namespace e2e;

class VeltranoItemThrow : public VeltranoRun {
protected:
    void SetUp() override {
        VeltranoRun::SetUp();
        std::vector<uint8_t> bytes = sample_data::buildArchive().build();
        // The first flag record (201, 3 values): flag 1, selected as the item, owned; the flag
        // becomes 4.
        constexpr std::array<uint8_t, 8> kItemOne = {0xC9, 0x03, 0x01, 0x00, 0x01, 0x00, 0x01, 0x00};
        auto at = std::search(bytes.begin(), bytes.end(), kItemOne.begin(), kItemOne.end());
        ASSERT_NE(at, bytes.end()) << "the sample's flag record of item 1";
        at[2] = 0x04;
        ASSERT_TRUE(formats::writeFile(m_dir / "data" / formats::kArchiveFileName, bytes));
    }
};

TEST_F(VeltranoItemThrow, HoldingAndLettingGoOfTheItemKeyThrowsAndPlaysOn) {
    // New game, the courtyard from frame 194; the item key held from 210 to 260.
    const std::string script =
        "50 key tap RETURN\n55 key tap RETURN\n120 key tap RETURN\n186 key tap F2\n210 key down 0\n260 key up 0\n";
    const RunResult r =
        run(VELTRANO_EXECUTABLE, args(script, {"--headless", "--fixed-step", "33", "--trace-states", "--frames", "400"}),
            env());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.count("400 frames presented, closing"), 1u) << r.output;
    EXPECT_EQ(r.count("uncaught"), 0u) << r.output;
    EXPECT_EQ(r.count("IndexOutOfBounds"), 0u) << r.output;
    // The special charges until its charge is full, the item is used and thrown (sub-state 5), and
    // the spent charge resets the interaction (sub-state 0).
    EXPECT_TRUE(r.inOrder({"state 14.1 -> 7.0 (gameplay)", "player state 0.-1 -> 11.0 at frame 210",
                           "player state 0.0 -> 18.0", "player state 18.0 -> 0.0", "state 7.0 -> 7.5 (gameplay)",
                           "state 7.5 -> 7.0 (gameplay)"}))
        << r.output;
}

}  // namespace
