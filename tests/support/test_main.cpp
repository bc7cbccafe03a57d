// Shared main of every test program: GoogleTest plus the host's test hooks.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Product code may end the process (the shell's pump calls std::exit on a Quit): a test that
// reaches such a path, or one left armed by an earlier test, would end the program before its
// last test with the status it chose, 0 as often as not, and no summary. The exit hook turns any
// end that the run did not reach into a failure naming the test that was running.
class RunTracker : public testing::EmptyTestEventListener {
public:
    void OnTestProgramStart(const testing::UnitTest&) override { s_running = true; }
    void OnTestProgramEnd(const testing::UnitTest&) override { s_running = false; }
    void OnTestStart(const testing::TestInfo& test) override {
        s_current = std::string(test.test_suite_name()) + "." + test.name();
        s_inTest = true;
    }
    void OnTestEnd(const testing::TestInfo&) override { s_inTest = false; }

    static void onExit() {
        // A death test's child ends as its statement says: its parent judges that.
        if (!s_running || testing::internal::InDeathTestChild()) return;
        std::fflush(stdout);
        if (s_inTest)
            std::fprintf(stderr, "\nThe test program ended during %s, before its last test\n", s_current.c_str());
        else if (!s_current.empty())
            std::fprintf(stderr, "\nThe test program ended after %s, before its last test\n", s_current.c_str());
        else
            std::fprintf(stderr, "\nThe test program ended before its first test\n");
        std::fflush(stderr);
        _exit(1);
    }

private:
    static inline bool s_running = false;
    static inline bool s_inTest = false;
    static inline std::string s_current;
};

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new RunTracker);
    std::atexit(RunTracker::onExit);
    return RUN_ALL_TESTS();
}
