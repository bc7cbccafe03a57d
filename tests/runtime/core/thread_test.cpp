/*
 * Tests java_lang_Thread against the runtime's fixed table of thread slots. Each test starts
 * threads with startJavaThread, keeps them busy on a release flag polled with sleep(1), and reads
 * back what the thread body saw through atomics. It then sets the flag and joins the thread before
 * checking state again. Slot 0 always holds the calling thread, so started threads get slot 1 or
 * higher. The Threads suite runs in both modes through its Bool parameter; SleepParking runs once
 * with a manual clock.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "host/core/clock.h"
#include "host/core/log_sinks.h"
#include "tests/runtime/core/java_threads.h"

namespace {

using namespace mrc::test;

class Threads : public BothModesTest {};

// The body stores the current thread before its native id, so once the id is non-zero the main
// thread can read seenCurrent.
TEST_P(Threads, RunTargetOnItsOwnThreadThenGiveTheSlotBack) {
    std::atomic<java_lang_Thread*> seenCurrent{nullptr};
    std::atomic<host::ThreadId> seenId{0};
    std::atomic<int32_t> seenActive{0};
    std::atomic<bool> release{false};
    auto body = [&] {
        seenCurrent = java_lang_Thread::currentThread();
        seenId = host::currentThreadId();
        seenActive = java_lang_Thread::activeCount();
        while (!release) java_lang_Thread::sleep(1);
    };
    java_lang_Thread* thread = startJavaThread(body);
    ASSERT_TRUE(waitUntil([&] { return seenId.load() != 0; }));
    EXPECT_EQ(seenCurrent.load(), thread);
    EXPECT_NE(seenId.load(), host::currentThreadId());
    // Two threads are active: the caller in slot 0 and the thread just started.
    EXPECT_EQ(seenActive.load(), 2);
    EXPECT_TRUE(java_lang_Thread::isAlive(thread));
    EXPECT_EQ(thread->m_collectable, 0);

    release = true;
    ASSERT_TRUE(joinJavaThread(thread));
    EXPECT_EQ(java_lang_Thread::activeCount(), 1);
    // Joining frees the slot and marks the Java object collectable; while running, m_collectable
    // was 0.
    EXPECT_EQ(thread->m_collectable, 1);
    EXPECT_EQ(impl()->findThreadSlot(thread), -1);
}

TEST_P(Threads, StartingTwiceStartsOneNativeThread) {
    std::atomic<int> runs{0};
    std::atomic<bool> release{false};
    auto body = [&] {
        ++runs;
        while (!release) java_lang_Thread::sleep(1);
    };
    java_lang_Thread* thread = startJavaThread(body);
    int slot = impl()->findThreadSlot(thread);
    // Slot 0 is the caller's, so a started thread's slot must be positive.
    ASSERT_GT(slot, 0);
    // A second start returns the slot it already holds, and runs stays at 1.
    EXPECT_EQ(thread->start(), slot);  // already running: its slot, nothing else
    release = true;
    ASSERT_TRUE(joinJavaThread(thread));
    EXPECT_EQ(runs.load(), 1);
}

TEST_P(Threads, NinthThreadIsRefusedWithATraceAndNeverRuns) {
    std::atomic<bool> release{false};
    std::atomic<int> runs{0};
    auto body = [&] {
        ++runs;
        while (!release) java_lang_Thread::sleep(1);
    };
    // Together with the caller, these fill every slot, so activeCount equals kThreadSlots.
    java_lang_Thread* started[mrc::kThreadSlots - 1];  // on the stack, where the collector's scan finds them
    for (auto*& t : started) t = startJavaThread(body);
    EXPECT_EQ(java_lang_Thread::activeCount(), mrc::kThreadSlots);

    java_lang_Thread* ninth = newJavaThread(body);
    {
        host::LogCapture log;
        // A refused start returns -1 and logs a trace with a stack trace, but it leaves the thread
        // startable.
        EXPECT_EQ(ninth->start(), -1);
        EXPECT_TRUE(log.contains("java_lang_Thread::start(): all 8 thread slots are in use"));
        EXPECT_TRUE(log.contains("stacktrace:"));
    }
    EXPECT_FALSE(java_lang_Thread::isAlive(ninth));
    EXPECT_EQ(java_lang_Thread::activeCount(), mrc::kThreadSlots);

    release = true;
    for (auto* t : started) ASSERT_TRUE(joinJavaThread(t));
    EXPECT_EQ(runs.load(), mrc::kThreadSlots - 1);
    // Refused is not spoiled: with a free slot it starts.
    EXPECT_EQ(ninth->start(), 1);
    ASSERT_TRUE(joinJavaThread(ninth));
    EXPECT_EQ(runs.load(), mrc::kThreadSlots);
}

TEST_P(Threads, CurrentThreadIsTheSlotsThreadOrNull) {
    java_lang_Thread* ui = java_lang_Thread::currentThread();
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ(ui->m_classId, mrc::kClass_java_lang_Thread);
    EXPECT_EQ(impl()->threads[0].thread, ui);
    // The Java priority mirrors the native one: 9 minus the native priority.
    EXPECT_EQ(ui->getPriority(), 9 - host::kDefaultPriority);
    EXPECT_TRUE(java_lang_Thread::isAlive(ui));

    java_lang_Thread* seen = ui;
    std::thread outsider([&] { seen = java_lang_Thread::currentThread(); });
    outsider.join();
    // A native thread the runtime never started has no slot, so currentThread returns null for it.
    EXPECT_EQ(seen, nullptr);
}

TEST_P(Threads, NativePriorityFollowsTheJavaPriority) {
    std::atomic<bool> release{false};
    auto body = [&] {
        while (!release) java_lang_Thread::sleep(1);
    };
    java_lang_Thread* thread = startJavaThread(body);
    std::shared_ptr<host::ThreadHandle> handle = impl()->threads[impl()->findThreadSlot(thread)].handle;
    struct Case {
        int32_t java;
        int32_t result;
        int native;  // the native priority afterwards
    };
    // The native priority is 9 minus the Java priority, clamped to 0..7. So 5 gives 4, and 1 gives
    // 8, clamped to 7. 9 gives 0, and -3 gives 12, clamped to 7 with result 1. 10 is refused with
    // 0, and the native priority keeps the previous case's 0.
    for (Case c : {Case{5, 1, 4}, Case{1, 1, 7}, Case{9, 1, 0}, Case{10, 0, 0}, Case{-3, 1, 7}}) {
        host::LogCapture log;
        EXPECT_EQ(java_lang_Thread::setNativePriority(thread, c.java), c.result) << c.java;
        EXPECT_EQ(handle->priority(), c.native) << c.java;
    }
    release = true;
    ASSERT_TRUE(joinJavaThread(thread));
    // No slot, no native thread to set.
    EXPECT_EQ(java_lang_Thread::setNativePriority(thread, 5), -1);
    // A null thread is refused the same way as a joined one.
    EXPECT_EQ(java_lang_Thread::setNativePriority(nullptr, 5), -1);
}

TEST_P(Threads, SleepSleepsAndANegativeTimeReturnsAtOnce) {
    // Taken as unsigned, a negative time would sleep for weeks.
    auto start = Clock::now();
    java_lang_Thread::sleep(-1);
    java_lang_Thread::sleep(INT64_MIN);
    // Both negative times must return well inside kHangMs.
    EXPECT_LT(millisSince(start), kHangMs);
    start = Clock::now();
    java_lang_Thread::sleep(20);
    EXPECT_GE(millisSince(start), 20);
    // Only the low 32 bits count: 5 ms, not seven weeks.
    start = Clock::now();
    java_lang_Thread::sleep((int64_t{1} << 32) + 5);
    EXPECT_GE(millisSince(start), 5);
    EXPECT_LT(millisSince(start), kHangMs);
}

INSTANTIATE_TEST_SUITE_P(Modes, Threads, ::testing::Bool(), modeName);

// Cooperative mode: a sleep during a stop of the world parks, and counts the time parked.
class SleepParking : public RuntimeTest {};

// The parked time is added on the manual clock, while return times are measured on the real Clock.
// The two can therefore be told apart.
TEST_F(SleepParking, ParkedLongerThanTheSleepReturnsAtOnceOtherwiseSleepsInFull) {
    struct Case {
        int64_t sleepMs;
        uint32_t parkedMs;
        bool sleepsAfterwards;
    };
    // The sleep that must not follow is long, so that a thread slow to run on a loaded machine
    // is never taken for one that slept.
    constexpr int64_t kLong = 10 * 60 * 1000;
    // In the first case 600001 ms are parked against a 600000 ms sleep, so the sleep is over on
    // waking. In the second case 10 ms are parked against 20 ms, which still must sleep in full.
    for (Case c : {Case{kLong, uint32_t(kLong) + 1, false}, Case{20, 10, true}}) {
        SCOPED_TRACE(testing::Message() << "sleep " << c.sleepMs << " parked " << c.parkedMs);
        host::ManualClock clock(5000);
        host::LogCapture log;
        std::atomic<host::ThreadId> id{0};
        std::atomic<int64_t> returnedAt{-1};
        auto origin = Clock::now();
        auto body = [&] {
            id = host::currentThreadId();
            // Waits for the stop without a safe point, then sleeps into it.
            while (!impl()->stopTheWorld.load()) host::yieldThread();
            java_lang_Thread::sleep(c.sleepMs);
            returnedAt = millisSince(origin);
        };
        java_lang_Thread* thread = startJavaThread(body);
        ASSERT_TRUE(waitUntil([&] { return id.load() != 0; }));

        // This raises stopTheWorld, which the body spins on before it sleeps, so its sleep starts
        // during the stop and parks.
        impl()->suspendOtherThreads();
        clock.advance(c.parkedMs);
        // resumedAt is taken before the resume, so afterResume never undercounts the time slept
        // after waking.
        int64_t resumedAt = millisSince(origin);
        impl()->resumeOtherThreads();
        ASSERT_TRUE(joinJavaThread(thread));

        char line[96];
        // Both trace lines carry the native id in hex, and they bracket the park.
        std::snprintf(line, sizeof line, "java_lang_Thread::sleep(): thread 0x%X suspending...", id.load());
        EXPECT_TRUE(log.contains(line));
        std::snprintf(line, sizeof line, "java_lang_Thread::sleep(): thread 0x%X is awake", id.load());
        EXPECT_TRUE(log.contains(line));
        int64_t afterResume = returnedAt.load() - resumedAt;
        if (c.sleepsAfterwards) {
            EXPECT_GE(afterResume, c.sleepMs);
        } else {
            EXPECT_LT(afterResume, kHangMs);
        }
    }
}

}  // namespace
