#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/core/log_sinks.h"
#include "tests/support/temp_folder.h"

TEST(Log, LinesAreCapturedAndLongLinesCut) {
    host::LogCapture capture;
    mrc_log("Application::%s %d", "init", 3);
    std::string huge(5000, 'x');
    mrc_log("%s", huge.c_str());
    auto lines = capture.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Application::init 3");
    EXPECT_EQ(lines[1].size(), host::kLogLineMax - 1);
}

// Debug lines reach the log file and the sink like every line, and standard error only while
// verbose; the others reach standard error while it is echoed.
TEST(Log, DebugLinesShowOnStandardErrorOnlyWhenVerbose) {
    test_support::TempFolder folder("veltrano-test");
    const std::string file = (folder / "log_levels.txt").string();
    ASSERT_TRUE(host::setLogFile(file));
    host::LogCapture capture(/*echo=*/true);
    auto stderrOf = [](bool verbose) {
        host::setLogVerbose(verbose);
        ::testing::internal::CaptureStderr();
        mrc_debug("debug %d", verbose);
        mrc_log("info %d", verbose);
        return ::testing::internal::GetCapturedStderr();
    };
    EXPECT_EQ(stderrOf(false), "info 0\n");
    EXPECT_EQ(stderrOf(true), "debug 1\ninfo 1\n");
    host::setLogVerbose(false);
    host::setLogFile("");
    EXPECT_EQ(capture.lines(), (std::vector<std::string>{"debug 0", "info 0", "debug 1", "info 1"}));
    std::ifstream in(file);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "debug 0\ninfo 0\ndebug 1\ninfo 1\n");
    std::remove(file.c_str());
}

// A failure that repeats is said on standard error the first time of each kind; every line
// still reaches the sink (and the log file) as a debug line. A new run says each kind again, and a
// new launch forgets which kinds the last one made debug lines.
TEST(Log, EachKindOfRepeatedFailureIsSaidOnceOnStandardErrorPerRun) {
    host::forgetKindsSaid();
    host::forgetKindsAsDebug();
    host::LogCapture capture(/*echo=*/true);
    const auto stderrOf = [](auto&& say) {
        ::testing::internal::CaptureStderr();
        say();
        return ::testing::internal::GetCapturedStderr();
    };
    const auto failures = [] {
        for (int i = 0; i < 3; ++i) {
            mrc_logOnce("log test: write", "cannot write file %d", i);
            mrc_logOnce("log test: remove", "cannot remove file %d", i);
        }
    };
    EXPECT_EQ(stderrOf(failures), "cannot write file 0\ncannot remove file 0\n");
    EXPECT_EQ(capture.lines().size(), 6u);
    EXPECT_EQ(stderrOf(failures), "");

    host::forgetKindsSaid();
    host::sayKindsAsDebug("log test: remove");
    EXPECT_EQ(stderrOf(failures), "cannot write file 0\n") << "the next run";
    host::forgetKindsSaid();
    host::forgetKindsAsDebug();
    EXPECT_EQ(stderrOf(failures), "cannot write file 0\ncannot remove file 0\n") << "the next launch";
    host::forgetKindsSaid();
}

// A line is in the log file as soon as it is logged, while the file is still open.
TEST(Log, EachLineReachesTheLogFileAtOnce) {
    test_support::TempFolder folder("veltrano-test");
    const std::string file = (folder / "log_flushed.txt").string();
    ASSERT_TRUE(host::setLogFile(file));
    host::LogCapture capture;
    auto text = [&] {
        std::ifstream in(file);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    mrc_debug("first %d", 1);
    EXPECT_EQ(text(), "first 1\n");
    mrc_log("second");
    EXPECT_EQ(text(), "first 1\nsecond\n");
    host::setLogFile("");
    std::remove(file.c_str());
}
