/*
 * Checks the single-instance lock, which lets only one run of a given name hold a lock in a
 * folder. The first `acquire` returns an object and reports `Acquired`. A second `acquire` of the
 * same name returns nothing, reports `AnotherRunning`, logs it, and fires the first holder's
 * callback, which asks that run to come to the front. Other names are independent, and dropping
 * the holder frees the name. A stale socket file must not block a new run, a non-folder path or an
 * escaping name fails with a trace, and the runtime folder comes from `XDG_RUNTIME_DIR` only when
 * that value is absolute.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "host/core/log_sinks.h"
#include "host/core/sync.h"
#include "host/window/instance_lock.h"
#include "tests/support/temp_folder.h"

namespace {

using Result = host::InstanceLock::Result;

class InstanceLockTest : public ::testing::Test {
protected:
    // Declared before `dir` because members are built in declaration order and `dir`'s initializer
    // reads `m_folder`. The `locks` subfolder is not created beforehand, so `acquire` must make
    // it.
    test_support::TempFolder m_folder{"veltrano-lock"};
    // A folder the lock makes.
    std::string dir = (m_folder / "locks").string();
};

TEST_F(InstanceLockTest, SecondStartIsRefusedAndCallsTheFirstToTheFront) {
    host::Event called;
    // Preset to `Failed` so that the later expectation proves `acquire` wrote the result.
    Result result = Result::Failed;
    // The callback may fire from another thread after the refused `acquire` returns, so the test
    // waits on an event with a long timeout instead of checking a flag.
    auto first = host::InstanceLock::acquire("veltrano", [&] { called.set(); }, &result, dir);
    ASSERT_TRUE(first);
    EXPECT_EQ(result, Result::Acquired);
    // The lock file is the folder plus the name with `.lock` appended.
    EXPECT_EQ(first->lockPath(), dir + "/veltrano.lock");

    host::LogCapture log;
    // A null callback is accepted for a holder that never needs to be called to the front.
    auto second = host::InstanceLock::acquire("veltrano", nullptr, &result, dir);
    EXPECT_FALSE(second);
    EXPECT_EQ(result, Result::AnotherRunning);
    EXPECT_TRUE(log.contains("another instance is running"));
    ASSERT_TRUE(called.wait(60000));
    // Exactly one front request is counted for the one refused start.
    EXPECT_EQ(first->frontRequests(), 1u);

    // Another name is another program.
    auto other = host::InstanceLock::acquire("other", nullptr, &result, dir);
    EXPECT_TRUE(other);

    // Destroying the holder releases the name, so the next `acquire` succeeds again.
    first.reset();
    auto third = host::InstanceLock::acquire("veltrano", nullptr, &result, dir);
    EXPECT_TRUE(third);
    EXPECT_EQ(result, Result::Acquired);
}

TEST_F(InstanceLockTest, LeftoverSocketOfACrashedRunDoesNotStopANewOne) {
    // Builds the folder by hand with owner-only permissions, then leaves a `.sock` file in it, as
    // a crashed run would.
    std::filesystem::create_directories(dir);
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
    { std::FILE* f = std::fopen((dir + "/veltrano.sock").c_str(), "w"); std::fclose(f); }
    host::Event called;
    auto first = host::InstanceLock::acquire("veltrano", [&] { called.set(); }, nullptr, dir);
    ASSERT_TRUE(first);
    // A null result pointer is allowed, and the refusal still reaches the new holder's callback.
    EXPECT_FALSE(host::InstanceLock::acquire("veltrano", nullptr, nullptr, dir));
    EXPECT_TRUE(called.wait(60000));
}

TEST_F(InstanceLockTest, UnusableFolderOrNameFailsWithATrace) {
    host::LogCapture log;
    // Preset to `Acquired` so that `Failed` shows the value was written.
    Result result = Result::Acquired;
    std::string file = dir + "-file";
    { std::FILE* f = std::fopen(file.c_str(), "w"); std::fclose(f); }
    // A regular file passed where the folder belongs is refused with a trace.
    EXPECT_FALSE(host::InstanceLock::acquire("veltrano", nullptr, &result, file));
    EXPECT_EQ(result, Result::Failed);
    EXPECT_TRUE(log.contains("is not a folder of this user"));
    std::remove(file.c_str());

    // A name containing `..` is rejected before any path is built from it.
    EXPECT_FALSE(host::InstanceLock::acquire("../escape", nullptr, &result, dir));
    EXPECT_EQ(result, Result::Failed);
    EXPECT_TRUE(log.contains("bad name"));
}

TEST(InstanceLockFolder, RuntimeFolderComesFromTheEnvironmentWhenAbsolute) {
    const char* saved = std::getenv("XDG_RUNTIME_DIR");
    // The value is copied because the pointer `getenv` returns may not survive the `setenv` calls
    // below.
    std::string keep = saved ? saved : "";
    ::setenv("XDG_RUNTIME_DIR", "/run/user/4242", 1);
    EXPECT_EQ(host::defaultRuntimeDir(), "/run/user/4242");
    ::setenv("XDG_RUNTIME_DIR", "relative", 1);
    // A relative value is ignored, and the fallback is `/tmp/veltrano-` followed by the user id.
    EXPECT_EQ(host::defaultRuntimeDir(), "/tmp/veltrano-" + std::to_string(::getuid()));
    // Restores the environment as it was, unsetting the variable if it had been absent.
    if (saved) ::setenv("XDG_RUNTIME_DIR", keep.c_str(), 1);
    else ::unsetenv("XDG_RUNTIME_DIR");
}

}  // namespace
