/*
 * Checks GameTimers' table of entries, driven by a manual clock that updateGameTime reads once per
 * simulated frame. A free entry holds -1 and a running timer holds the frame time it started. A
 * paused timer holds minus its elapsed time, never above -3, which keeps it apart from -2, an
 * entry that counts as taken. The tests walk allocation, expiry, pause and resume, out-of-range
 * ids and the 32-bit frame clock, then check that forgetTimerIds resets every live TimerId to -1.
 */
#include <gtest/gtest.h>

#include <new>
#include <optional>

#include "framework/core/game_base.h"
#include "host/core/clock.h"
#include "runtime/core/arrays.h"
#include "tests/framework/framework_fixture.h"

namespace {

class GameTimersTest : public mrc::test::FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        // Builds a table of 230 entries (initTimers adds its argument to 230, as the full-table
        // test shows) and starts the frame clock at 1000.
        GameTimers::initTimers(0);
        at(1000);
    }
    // The frame clock as a frame starting at `ms` sets it.
    void at(uint32_t ms) {
        clock.set(ms);
        GameTimers::updateGameTime();
    }
    // The raw table value, for checking the encoding directly.
    static int64_t entry(int32_t id) { return GameTimers::timerStatics.timerTable->elements()[id]; }

    host::ManualClock clock{0};
};

TEST_F(GameTimersTest, ElapsedAtItsDurationAndThenCountsFromThatFrame) {
    // The first allocation takes entry 0 and stamps it with the current frame time, 1000.
    int32_t id = GameTimers::timerAlloc();
    EXPECT_EQ(id, 0);
    at(1499);
    EXPECT_FALSE(GameTimers::isTimerElapsed(id, 500));
    EXPECT_EQ(GameTimers::getTimerElapsed(id), 499);
    at(1500);
    // At exactly 500 ms it reports elapsed and restarts from this frame, so 100 ms later only 100
    // has passed.
    EXPECT_TRUE(GameTimers::isTimerElapsed(id, 500));
    EXPECT_EQ(entry(id), 1500);
    at(1600);
    EXPECT_EQ(GameTimers::getTimerElapsed(id), 100);
    EXPECT_FALSE(GameTimers::isTimerElapsed(id, 500));
}

TEST_F(GameTimersTest, PausedHoldsMinusElapsedAtLeastThreeAndResumesFromIt) {
    int32_t id = GameTimers::timerAlloc();
    at(1001);
    // Only one millisecond has passed, but a paused entry is never above -3, so it reads -3 and
    // elapsed reports 3.
    GameTimers::pauseTimer(id);
    EXPECT_EQ(entry(id), -3);
    EXPECT_TRUE(GameTimers::isTimerBelowMinusTwo(id));
    EXPECT_TRUE(GameTimers::isTimerSet(id));
    EXPECT_EQ(GameTimers::getTimerElapsed(id), 3);
    at(5000);
    // A paused timer never elapses, even with a zero duration.
    EXPECT_FALSE(GameTimers::isTimerElapsed(id, 0));
    GameTimers::pauseTimer(id);  // already paused: unchanged
    EXPECT_EQ(entry(id), -3);
    // Resuming subtracts the held time from now: 5000 - 3 = 4997.
    GameTimers::resumeTimer(id);
    EXPECT_EQ(entry(id), 4997);
    EXPECT_FALSE(GameTimers::isTimerBelowMinusTwo(id));
    GameTimers::resumeTimer(id);  // running: unchanged
    EXPECT_EQ(entry(id), 4997);
    at(5010);
    EXPECT_EQ(GameTimers::getTimerElapsed(id), 13);

    at(5110);
    GameTimers::pauseTimer(id);
    // 5110 - 4997 = 113, held as -113.
    EXPECT_EQ(entry(id), -113);
    at(6000);
    GameTimers::restartTimer(id);  // a paused timer restarts running from now
    EXPECT_EQ(entry(id), 6000);
}

TEST_F(GameTimersTest, IdsOutsideTheTableCountAsNotSet) {
    // The table has 230 entries, so 230 is just past its end. Every query treats these ids as
    // timers that are not set, and every change ignores them without raising.
    for (int32_t id : {-1, -230, 230, INT32_MAX}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(GameTimers::isTimerElapsed(id, 0));
        EXPECT_TRUE(GameTimers::isTimerElapsed(id, INT32_MAX));
        EXPECT_FALSE(GameTimers::isTimerSet(id));
        EXPECT_FALSE(GameTimers::isTimerBelowMinusTwo(id));
        EXPECT_EQ(GameTimers::getTimerElapsed(id), 0);
        GameTimers::pauseTimer(id);
        GameTimers::resumeTimer(id);
        GameTimers::restartTimer(id);
        GameTimers::stopTimer(id);
    }
    EXPECT_EQ(app()->getPendingException(), nullptr);
}

TEST_F(GameTimersTest, AllocTakesTheLowestFreeEntry) {
    for (int32_t k = 0; k < 4; ++k) EXPECT_EQ(GameTimers::timerAlloc(), k);
    GameTimers::stopTimer(1);
    EXPECT_FALSE(GameTimers::isTimerSet(1));
    EXPECT_TRUE(GameTimers::isTimerElapsed(1, 100));  // stopped: elapsed and not started
    EXPECT_FALSE(GameTimers::isTimerSet(1));
    GameTimers::timerStatics.timerTable->elements()[2] = -2;  // counts as taken
    GameTimers::stopTimer(3);
    at(2000);
    // Entries 1 and 3 are free again. Allocation takes the lowest, 1, stamping it with 2000, then
    // skips the -2 at entry 2 to take 3.
    EXPECT_EQ(GameTimers::timerAlloc(), 1);
    EXPECT_EQ(entry(1), 2000);
    EXPECT_EQ(GameTimers::timerAlloc(), 3);
    GameTimers::resetTimers();
    for (int32_t k = 0; k < GameTimers::kTimerCount; ++k) ASSERT_EQ(entry(k), -1);
}

TEST_F(GameTimersTest, FullTableGivesMinusOneWithATrace) {
    // 230 - 229 leaves a table of one entry, so the second allocation finds none.
    GameTimers::initTimers(-229);
    ASSERT_EQ(GameTimers::timerStatics.timerTable->length, 1);
    EXPECT_EQ(GameTimers::timerAlloc(), 0);
    EXPECT_EQ(GameTimers::timerAlloc(), -1);
    EXPECT_TRUE(log.contains("no free timer"));
    GameTimers::initTimers(5);
    // All 235 entries, the last included, start free at -1.
    EXPECT_EQ(GameTimers::timerStatics.timerTable->length, 235);
    EXPECT_EQ(entry(234), -1);
}

TEST_F(GameTimersTest, PauseAllAndResumeAllLeaveFreeEntriesFree) {
    int32_t a = GameTimers::timerAlloc();
    at(1100);
    int32_t b = GameTimers::timerAlloc();
    at(1200);
    // Each running entry becomes minus its elapsed time (1200 - 1000 and 1200 - 1100), while the
    // free entry after them stays -1.
    GameTimers::pauseAllTimers();
    EXPECT_EQ(entry(a), -200);
    EXPECT_EQ(entry(b), -100);
    EXPECT_EQ(entry(b + 1), -1);
    at(9000);
    // Resuming at 9000 restarts each from 9000 less what it held, so the time spent paused does
    // not count.
    GameTimers::resumeAllTimers();
    EXPECT_EQ(GameTimers::getTimerElapsed(a), 200);
    EXPECT_EQ(GameTimers::getTimerElapsed(b), 100);
    EXPECT_EQ(entry(b + 1), -1);
}

TEST_F(GameTimersTest, FrameClockIsTheThirtyTwoBitTickCount) {
    clock.set(0xFFFFFFF0u);
    // 0xFFFFFFF0 + 0x20 crosses 2^32, and the frame time keeps only the low 32 bits, 0x10.
    clock.advance(0x20);
    GameTimers::updateGameTime();
    EXPECT_EQ(GameTimers::timerStatics.gameTime, 0x10);
}

}  // namespace

// Every TimerId in existence is forgotten at once, wherever it lives and however it came to be
// (made, copied, a block reset in place); one gone out of scope is no longer reached.
TEST(GameTimerIds, EveryTimerIdInExistenceIsForgottenAtOnce) {
    // A static, a struct member, a copy, a block rebuilt in place and a local all have to be
    // reached.
    static GameTimers::TimerId held;
    struct Block {
        int32_t before = 7;
        GameTimers::TimerId timer = 4;
        int32_t after = 9;
    };
    Block block;
    Block copy = block;
    auto gone = std::make_optional<GameTimers::TimerId>(3);
    // Destroyed before the call, so forgetting must not touch it.
    gone.reset();
    held = 5;
    block.timer = copy.timer;  // the value, not the place in the list
    copy.timer = 6;
    // Destroying and rebuilding in place sets timer back to 4 in a fresh object that must still be
    // found.
    block.~Block();
    new (&block) Block();
    GameTimers::TimerId local(8);
    // TimerId converts implicitly to int32_t.
    const int32_t asInt = local;
    EXPECT_EQ(asInt, 8);
    EXPECT_EQ(GameTimers::TimerId(), -1) << "none until set";

    // Sets every TimerId alive at this point to -1, leaving the ints around the member in Block
    // untouched (7 + 9).
    GameTimers::forgetTimerIds();
    for (int32_t id : {int32_t(held), int32_t(block.timer), int32_t(copy.timer), int32_t(local)}) EXPECT_EQ(id, -1);
    EXPECT_EQ(block.before + block.after, 16) << "only the ids";
}
