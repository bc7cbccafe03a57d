// Faults of the game's data: each one line naming its entry, said once per run; the stop that ends a
// run on data it cannot go on without.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "host/core/log_sinks.h"
#include "runtime/core/application.h"
#include "runtime/core/class_ids.h"
#include "runtime/core/data_faults.h"
#include "runtime/lang/throwable.h"
#include "tests/runtime/runtime_fixture.h"

namespace {

using namespace mrc;

class DataFaults : public test::RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        setDataArchiveName("data/data.bar");
    }
    void TearDown() override {
        setDataArchiveName("data.bar");
        RuntimeTest::TearDown();
    }
};

// On standard error (echoed as a normal run's log is) once per run and entry, as a failure that
// repeats (mrc_logOnce) is once per run and kind; --log keeps the repeats as debug lines. The next
// run, in the same process, says each again.
TEST_F(DataFaults, AFaultIsOneLineNamingItsEntryOncePerRun) {
    host::LogCapture log(/*echo=*/true);
    ::testing::internal::CaptureStderr();
    for (int i = 0; i < 3; ++i) {
        reportDataFault("ASprite::load", "entry 4 of /pack09", "the data ends inside the %s", "frames");
        reportDataFault("ASprite::load", "entry 5 of /pack09", "the data ends inside the %s", "frames");
        mrc_logOnce("WM_JSound: sound 20 is not ready", "WM_JSound: sound %d is not ready", 20);
    }
    reportDataFault("decodePng", "", "IDAT: CRC error");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "ASprite::load: entry 4 of /pack09: the data ends inside the frames\n"
              "ASprite::load: entry 5 of /pack09: the data ends inside the frames\n"
              "WM_JSound: sound 20 is not ready\n"
              "decodePng: IDAT: CRC error\n");
    EXPECT_EQ(log.lines().size(), 10u) << "every repeat reaches the log";
    EXPECT_FALSE(dataStopped());

    impl()->shutdownRuntime();
    ASSERT_TRUE(impl()->initRuntime(false, objectHeapSize(), dataHeapSize()));
    ::testing::internal::CaptureStderr();
    reportDataFault("ASprite::load", "entry 4 of /pack09", "the data ends inside the %s", "frames");
    mrc_logOnce("WM_JSound: sound 20 is not ready", "WM_JSound: sound %d is not ready", 20);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "ASprite::load: entry 4 of /pack09: the data ends inside the frames\n"
              "WM_JSound: sound 20 is not ready\n")
        << "a new run says each again";
}

// The stop's line goes to standard error whatever the log's echo (--quiet, --log FILE), names the
// archive as the user gave it, and ends the main loop. The faults and stops after it follow from it:
// debug lines, the first stop kept; a failure after it does not make the run a failed one.
TEST_F(DataFaults, AStopSaysItsLineWhateverTheEchoAndEndsTheMainLoop) {
    host::LogCapture log(/*echo=*/false);
    ::testing::internal::CaptureStderr();
    stopOnDataFault("StaticClass", "/constants.bin", "holds %d of %d constants", 391, 588);
    reportDataFault("ASprite::load", "entry 0 of /pack01", "the data ends inside the modules");
    stopOnDataFault("ASprite::load", "entry 1 of /pack01", "the data ends inside the modules");
    impl()->noteRunFailure("an uncaught java_lang_ArrayIndexOutOfBoundsException in QXLib.paint");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "veltrano: data/data.bar cannot be used: StaticClass: /constants.bin: holds 391 of 588 constants\n");
    EXPECT_TRUE(dataStopped());
    EXPECT_EQ(impl()->running.load(), 0);
    EXPECT_EQ(impl()->dataStop(), "StaticClass: /constants.bin: holds 391 of 588 constants");
    EXPECT_EQ(impl()->runFailure(), "");
    EXPECT_EQ(log.lines().size(), 3u) << "the later ones are kept as debug lines";

    impl()->shutdownRuntime();
    ASSERT_TRUE(impl()->initRuntime(false, objectHeapSize(), dataHeapSize()));
    EXPECT_FALSE(dataStopped()) << "a new run starts afresh";
    EXPECT_EQ(impl()->dataStop(), "");
    EXPECT_EQ(impl()->running.load(), 1);
}

// A run that failed first stays failed: the stop that follows from it is a debug line, and the
// main loop ends all the same.
TEST_F(DataFaults, AFailureBeforeTheStopStaysTheRunsEnd) {
    host::LogCapture log(/*echo=*/true);
    impl()->noteRunFailure("an uncaught java_lang_Error in QXLib.run");
    ::testing::internal::CaptureStderr();
    stopOnDataFault("ASprite::load", "entry 0 of /pack01", "the data ends inside the modules");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(dataStopped());
    EXPECT_EQ(impl()->dataStop(), "");
    EXPECT_EQ(impl()->runFailure(), "an uncaught java_lang_Error in QXLib.run");
    EXPECT_EQ(impl()->running.load(), 0);
}

// The entry a reader names for the readers below it, per thread and nested.
TEST_F(DataFaults, AnEntryScopeNamesItsEntryToTheReadersBelowIt) {
    EXPECT_EQ(currentDataEntry(), "");
    {
        DataEntryScope outer("/ui/pad.png");
        EXPECT_EQ(currentDataEntry(), "/ui/pad.png");
        {
            DataEntryScope inner("entry 3 of /promo.bar");
            EXPECT_EQ(currentDataEntry(), "entry 3 of /promo.bar");
            std::string other = "unset";
            std::thread([&] { other = currentDataEntry(); }).join();
            EXPECT_EQ(other, "") << "another thread reads its own";
        }
        EXPECT_EQ(currentDataEntry(), "/ui/pad.png");
    }
    EXPECT_EQ(currentDataEntry(), "");
}

// Outside every scope the channel names the entry the pack reader named last; a scope comes first
// and gives it back at its end.
TEST_F(DataFaults, OutsideAnyScopeTheEntryReadLastIsNamed) {
    nameDataEntryRead("entry 5 of /pack17");
    EXPECT_EQ(currentDataEntry(), "entry 5 of /pack17");
    {
        DataEntryScope asking("entry 8 of /pack09");
        nameDataEntryRead("entry 6 of /pack17");
        EXPECT_EQ(currentDataEntry(), "entry 8 of /pack09");
    }
    EXPECT_EQ(currentDataEntry(), "entry 6 of /pack17");
    nameDataEntryRead("");
    EXPECT_EQ(currentDataEntry(), "");
    EXPECT_EQ(packEntryName(42, "/pack17"), "entry 42 of /pack17");
}

// A reader returns with no exception pending: what it took is its own, what was pending when it
// began is not its doing; one it left stops the run there (with assertions) naming it, the
// exception and the entry it read.
TEST_F(DataFaults, AReaderThatLeavesAnExceptionPendingFailsLoudly) {
    auto reader = [](bool leave, bool take) {
        const ReaderReturnCheck check("Game::loadLevelPart");
        raise(kClass_java_lang_ArrayIndexOutOfBoundsException);
        if (take || !leave) app()->clearPendingException();
    };
    reader(false, true);
    EXPECT_EQ(app()->getPendingException(), nullptr);
    raise(kClass_java_lang_ArithmeticException);
    {
        const ReaderReturnCheck check("Game::loadLevelPart");
    }
    EXPECT_NE(app()->getPendingException(), nullptr) << "pending before the reader began: left alone";
    app()->clearPendingException();
#ifndef NDEBUG
    const DataEntryScope reading("entry 7 of /pk/p3");
    EXPECT_DEATH(reader(true, false), "Game::loadLevelPart returned with java_lang_ArrayIndexOutOfBoundsException "
                                      "pending while reading entry 7 of /pk/p3");
#endif
}

}  // namespace
