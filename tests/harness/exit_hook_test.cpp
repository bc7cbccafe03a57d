// The test programs' own harness: a program that ends before its last test fails and names the
// test (the common main's exit hook), and a whole run fails a program that stops early, fails a
// test (in its first run or a repeat) or leaves tests unrun (cmake/WholeRun.cmake). Both are tried on the probe below, run as a
// child of this program.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// What the probe's middle test does, from VELTRANO_EXIT_PROBE; unset, the probe only skips.
const char* probeMode() { return std::getenv("VELTRANO_EXIT_PROBE"); }

class ExitHookProbe : public ::testing::Test {
protected:
    void SetUp() override {
        if (!probeMode()) GTEST_SKIP() << "run by the ExitHook and WholeRun tests";
    }
};

TEST_F(ExitHookProbe, First) {}

TEST_F(ExitHookProbe, EndsTheProgram) {
    const std::string mode = probeMode();
    if (mode == "exit") std::exit(0);  // as the shell's pump does on a Quit
    if (mode == "_exit") _exit(0);     // past every exit hook
    if (mode == "fail") ADD_FAILURE() << "the probe fails";
    // State a test leaves for its own next run in the process (--gtest_repeat).
    static int runs = 0;
    if (mode == "again" && ++runs == 2) ADD_FAILURE() << "the probe fails the second time";
}

TEST_F(ExitHookProbe, Last) {}

struct Outcome {
    int status = -1;  // the exit status, -1 for a signal
    std::string output;
};

// `command` through the shell, its output and errors together.
Outcome run(const std::string& command) {
    Outcome out;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.output.append(buffer, n);
    int status = ::pclose(pipe);
    if (WIFEXITED(status)) out.status = WEXITSTATUS(status);
    return out;
}

std::string self() { return std::filesystem::read_symlink("/proc/self/exe").string(); }

// The probe's environment; "" leaves the variable unset.
std::string probeEnvironment(const std::string& mode) {
    return mode.empty() ? "env -u VELTRANO_EXIT_PROBE " : "env VELTRANO_EXIT_PROBE=" + mode + " ";
}

TEST(ExitHook, AProgramEndingBeforeItsLastTestFailsNamingTheTest) {
    struct Case {
        const char* mode;
        int status;
        const char* said;  // in the output
    } cases[] = {
        {"pass", 0, "[  PASSED  ] 3 tests."},
        {"", 0, "[  SKIPPED ] 3 tests"},
        {"fail", 1, "[  FAILED  ] ExitHookProbe.EndsTheProgram"},
        {"exit", 1, "The test program ended during ExitHookProbe.EndsTheProgram, before its last test"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        Outcome o = run(probeEnvironment(c.mode) + "'" + self() + "' '--gtest_filter=ExitHookProbe.*'");
        EXPECT_EQ(o.status, c.status) << o.output;
        EXPECT_NE(o.output.find(c.said), std::string::npos) << o.output;
        if (c.status == 0) {
            EXPECT_EQ(o.output.find("The test program ended"), std::string::npos) << o.output;
        }
    }
}

// A death test's child ends as its statement says: the hook leaves it alone in either style.
TEST(ExitHook, ADeathTestsChildEndsWithItsOwnStatus) {
    const std::string style = GTEST_FLAG_GET(death_test_style);
    for (const char* s : {"fast", "threadsafe"}) {
        SCOPED_TRACE(s);
        GTEST_FLAG_SET(death_test_style, s);
        EXPECT_EXIT(std::exit(0), ::testing::ExitedWithCode(0), "");
        EXPECT_EXIT(std::exit(3), ::testing::ExitedWithCode(3), "");
    }
    GTEST_FLAG_SET(death_test_style, style);
}

TEST(WholeRun, FailsAProgramThatStopsEarlyFailsOrLeavesTestsUnrun) {
    struct Case {
        const char* mode;
        int repeat;
        int shards, shard;  // the share run: GoogleTest deals the three tests out in order
        bool passes;
        const char* said;  // in the output, after the program's name
    } cases[] = {
        {"pass", 1, 1, 0, true, ": all 3 tests ran (seed 7)"},
        {"fail", 1, 1, 0, false, " ended with 1 (seed 7): 3 of its 3 tests ran"},
        {"exit", 1, 1, 0, false, " ended with 1 (seed 7) before its summary: it stopped early"},
        {"_exit", 1, 1, 0, false, " ran 0 of its 3 tests (seed 7), though it ended with 0"},
        {"again", 1, 1, 0, true, ": all 3 tests ran (seed 7)"},
        {"again", 2, 1, 0, false, " ended with 1 (seed 7): 3 of its 3 tests ran"},
        {"pass", 2, 1, 0, true, ": all 3 tests ran (seed 7)"},
        {"pass", 1, 2, 0, true, ": all 2 tests ran (seed 7)"},
        {"pass", 1, 2, 1, true, ": all 1 tests ran (seed 7)"},
        {"fail", 1, 2, 1, false, " ended with 1 (seed 7): 1 of its 1 tests ran"},
        {"exit", 1, 3, 2, true, ": all 1 tests ran (seed 7)"},
        {"_exit", 1, 3, 1, false, " ran 0 of its 1 tests (seed 7), though it ended with 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + ", repeated " + std::to_string(c.repeat) + ", share " +
                     std::to_string(c.shard) + " of " + std::to_string(c.shards));
        const std::string repeat = c.repeat > 1 ? " --gtest_repeat=" + std::to_string(c.repeat) : "";
        const std::string shares = c.shards > 1 ? "GTEST_TOTAL_SHARDS=" + std::to_string(c.shards) +
                                                      " GTEST_SHARD_INDEX=" + std::to_string(c.shard) + " "
                                                : "";
        Outcome o = run(probeEnvironment(c.mode) + "'" VELTRANO_CMAKE_COMMAND "' '-DEXE=" + self() +
                        "' '-DFILTER=ExitHookProbe.*' -DSEED=7 -DREPEAT=" + std::to_string(c.repeat) +
                        (c.shards > 1 ? " -DSHARDS=" + std::to_string(c.shards) + " -DSHARD=" + std::to_string(c.shard)
                                      : std::string()) +
                        " -P '" VELTRANO_SOURCE_DIR "/cmake/WholeRun.cmake'");
        EXPECT_EQ(o.status == 0, c.passes) << o.output;
        EXPECT_NE(o.output.find(self() + c.said), std::string::npos) << o.output;
        EXPECT_NE(o.output.find("the same order again: " + shares + self() + " --gtest_shuffle --gtest_random_seed=7" +
                                repeat + " --gtest_filter=ExitHookProbe.*"),
                  std::string::npos)
            << o.output;
    }
}

}  // namespace
