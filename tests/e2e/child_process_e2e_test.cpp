// The runs' wait tells a hung child from a slow one by what the child writes: one asleep while
// another of its threads polls, or one that spins, writes nothing and is hung whatever processor
// time it uses; a slow one that keeps writing is not, however long it takes.
#include <gtest/gtest.h>

#include "tests/e2e/child_process.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace std::chrono_literals;
using e2e::ChildProcess;
using e2e::Hang;
using e2e::HangLimits;

TEST(ChildProcessWait, AHungChildIsJudgedByWhatItWritesAndASlowOneIsNot) {
    test_support::TempFolder dir{"veltrano-child"};
    // Each hang ends (with 0) on its own long after its limit, so that a hang not judged fails the
    // test instead of stopping it. The slow children write every 40 ms, a gap far below the 3 s
    // they are allowed, and take at least 3.2 s in all, past it.
    const struct {
        const char* what;
        std::vector<std::string> args;  // before --frame-hashes
        HangLimits limits;
        std::optional<int> exitCode;
        std::optional<Hang> hang;
    } cases[] = {
        {"ends with its code", {"no-such-mode", "0", "0"}, {60s, 600s}, 2, std::nullopt},
        {"ends", {"frames", "3", "0"}, {60s, 600s}, 0, std::nullopt},
        {"asleep while its main thread polls", {"asleep", "3", "120000"}, {3s, 60s}, std::nullopt, Hang::Stalled},
        {"spins", {"spinning", "3", "120000"}, {3s, 60s}, std::nullopt, Hang::Stalled},
        {"slow, presenting frames", {"frames", "80", "40"}, {3s, 600s}, 0, std::nullopt},
        {"slow, writing lines", {"lines", "80", "40"}, {3s, 600s}, 0, std::nullopt},
        {"presents frames past its time in all", {"frames", "1500", "40"}, {600s, 2s}, std::nullopt, Hang::Overran},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--frame-hashes", (dir / "frames.txt").string()});
        ChildProcess child(RUN_STAND_IN, args, {}, dir / "out.txt");
        ASSERT_TRUE(child.started());
        EXPECT_EQ(child.wait(c.limits), c.exitCode) << child.output();
        EXPECT_EQ(child.hang(), c.hang);
    }
}

// The frames file is the one the child's last --frame-hashes names, a relative one in the child's
// working folder: a child writing there alone is not stalled.
TEST(ChildProcessWait, TheFramesAreFoundWhereTheChildWritesThem) {
    test_support::TempFolder dir{"veltrano-child"};
    std::filesystem::create_directories(dir / "work");
    const std::vector<std::string> cases[] = {
        {"frames", "80", "40", "--frame-hashes", "frames.txt"},
        {"frames", "80", "40", "--frame-hashes=frames.txt"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(args.back());
        ChildProcess child(RUN_STAND_IN, args, {}, dir / "out.txt", {}, dir / "work");
        EXPECT_EQ(child.wait({3s, 600s}), 0) << child.output();
        EXPECT_EQ(child.hang(), std::nullopt);
    }
}

}  // namespace
