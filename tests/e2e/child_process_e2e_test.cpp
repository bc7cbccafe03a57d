// The runs' wait tells a hung child from a slow one by the child's own use of the processor: one
// that waits for nothing that comes, or that spins, is hung whatever the clock says.
#include <gtest/gtest.h>

#include "tests/e2e/child_process.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace std::chrono_literals;
using e2e::ChildProcess;
using e2e::HangLimits;

TEST(ChildProcessWait, AnEndedChildGivesItsCodeAndAHungOneNone) {
    test_support::TempFolder dir{"veltrano-child"};
    const struct {
        const char* what;
        const char* script;
        HangLimits limits;
        std::optional<int> exitCode;
    } cases[] = {
        {"ends", "exit 3", {60s, 60s}, 3},
        // Each would end (with 0) long after its limit, so that a limit not kept fails the test
        // instead of stopping it.
        {"waits: no processor time used", "exec sleep 20", {300ms, 60s}, std::nullopt},
        {"spins", "i=0; while [ $i -lt 50000000 ]; do i=$((i + 1)); done", {60s, 300ms}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ChildProcess child("/bin/sh", {"-c", c.script}, {}, dir / "out.txt");
        ASSERT_TRUE(child.started());
        EXPECT_EQ(child.wait(c.limits), c.exitCode);
    }
}

}  // namespace
