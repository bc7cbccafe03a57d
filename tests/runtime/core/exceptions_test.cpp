/*
 * Tests the runtime's pending exceptions, its tagged operand stack and its once-per-place failure
 * reports. `mrc::raise` leaves an exception pending on the calling thread.
 * `isExceptionPending(site)` records the call site, and `findExceptionHandler` matches that site
 * and the exception's class against a table of rows ending in an all-zero row. `OperandFrame`
 * checks array, field and cast operations, pushes 0 or skips the write on failure, and logs or
 * raises instead. The `NullReports` and `ErrorReports` suites check that reports are said once per
 * run, tag and return address, are bounded in number, and are followed by call names and the data
 * entry being read.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "host/core/log_sinks.h"
#include "runtime/core/arrays.h"
#include "runtime/core/data_faults.h"
#include "runtime/core/runtime_access.h"
#include "runtime/core/operand_stack.h"
#include "runtime/lang/string.h"
#include "runtime/lang/throwable.h"
#include "runtime/util/library_support.h"
#include "tests/runtime/runtime_fixture.h"

namespace {

using mrc::ExceptionHandler;
using mrc::test::RuntimeTest;

// Each test gets a fresh runtime from `RuntimeTest`, so no exception pending at the start of one
// test leaks into the next.
class PendingExceptions : public RuntimeTest {};

// Each row is {class, first site, end site}, with the end excluded: site 0 falls in [0,1) and
// finds row 0, while site 1 falls outside and finds nothing.
TEST_F(PendingExceptions, HandlerTablesMatchSiteAndClass) {
    const ExceptionHandler single[] = {{mrc::kClass_java_io_IOException, 0, 1}, {0, 0, 0}};

    // EOFException is caught by the IOException row, so a row also matches the subclasses of its
    // class.
    mrc::raise(mrc::kClass_java_io_EOFException);
    EXPECT_EQ(app()->isExceptionPending(0), 1);
    EXPECT_EQ(app()->findExceptionHandler(single), 0);
    // A match takes the exception off the thread, so the handler starts with nothing pending.
    EXPECT_EQ(app()->getPendingException(), nullptr);

    mrc::raise(mrc::kClass_java_io_EOFException);
    EXPECT_EQ(app()->isExceptionPending(1), 1);
    EXPECT_EQ(app()->findExceptionHandler(single), -1);
    // With no match the exception stays pending for the caller's frame and must be cleared by
    // hand.
    EXPECT_NE(app()->getPendingException(), nullptr);
    app()->clearPendingException();
}

TEST_F(PendingExceptions, InnerHandlerWinsAndInterfacesCatch) {
    // Nested ranges: the inner (first) entry covers site 2 for IOException, the outer catches all.
    const ExceptionHandler nested[] = {{mrc::kClass_java_io_IOException, 1, 3},
                                       {mrc::kClass_java_lang_Throwable, 0, 5},
                                       {mrc::kClass_java_lang_Runnable, 0, 5},
                                       {0, 0, 0}};
    struct Case {
        uint16_t thrown;
        int32_t site;
        // Expected row index, or -1 when no row covers the site and class.
        int32_t expected;
    } cases[] = {
        {mrc::kClass_java_io_EOFException, 2, 0},
        {mrc::kClass_java_io_EOFException, 4, 1},
        {mrc::kClass_java_lang_ArithmeticException, 2, 1},
        {mrc::kClass_java_io_EOFException, 5, -1},
    };
    for (const auto& c : cases) {
        mrc::raise(c.thrown);
        // Called only to record the site; its result is not needed here.
        app()->isExceptionPending(c.site);
        EXPECT_EQ(app()->findExceptionHandler(nested), c.expected) << c.thrown << "@" << c.site;
        app()->clearPendingException();
    }
}

TEST_F(PendingExceptions, NothingPendingLeavesTheCallSite) {
    mrc::raise(mrc::kClass_java_io_EOFException);
    app()->isExceptionPending(7);
    app()->clearPendingException();
    // With nothing pending it returns 0 and does not overwrite the recorded site, which stays 7.
    EXPECT_EQ(app()->isExceptionPending(9), 0);
    EXPECT_EQ(app()->callSiteSlot(), 7);
    const ExceptionHandler any[] = {{mrc::kClass_java_lang_Throwable, 0, 100}, {0, 0, 0}};
    // Even a catch-all over [0,100) is not found once the exception was cleared.
    EXPECT_EQ(app()->findExceptionHandler(any), -1);
}

TEST_F(PendingExceptions, StackTraceTextAndBound) {
    auto* t = mrc::newThrowable(mrc::kClass_java_lang_Exception);
    java_lang_Throwable::fillInStackTrace(t);
    ASSERT_NE(t->stackTrace, nullptr);
    EXPECT_EQ(t->stackTrace->count(), 12);  // "stacktrace:\n"
    // Filling in the trace leaves the throwable pending on this thread, so it is cleared before
    // the next part.
    EXPECT_EQ(app()->getPendingException(), t);
    app()->clearPendingException();

    static const std::string longName(100, 'm');
    // 300 names of 100 characters each, far past `kCallNameDepth`: the depth stops at that cap.
    for (int i = 0; i < 300; ++i) app()->pushMethodName(longName.c_str());
    EXPECT_EQ(app()->callDepth.load(), mrc::kCallNameDepth);
    char buffer[512];
    // The text exceeds the buffer, so it is cut to 511 characters plus the terminator, and `n`
    // counts what was written.
    int n = app()->stackTraceText(buffer, sizeof buffer);
    EXPECT_EQ(n, 511);
    EXPECT_EQ(std::strlen(buffer), 511u);
    // Pops past the cap are absorbed, and the depth comes back to exactly 0.
    for (int i = 0; i < 300; ++i) app()->popMethodName();
    EXPECT_EQ(app()->callDepth.load(), 0);
}

TEST_F(PendingExceptions, AreKeptPerThread) {
    mrc::raise(mrc::kClass_java_lang_Exception);
    // Set to a non-null value first, so a write of null by the other thread is visible.
    Object* seenByOtherThread = reinterpret_cast<Object*>(1);
    std::thread other([&] { seenByOtherThread = app()->getPendingException(); });
    other.join();
    // A thread without a slot of its own has the shared slot, which is empty.
    EXPECT_EQ(seenByOtherThread, nullptr);
    EXPECT_NE(app()->getPendingException(), nullptr);
    app()->clearPendingException();
}

// ---- operand stack ------------------------------------------------------------------------

class OperandStackTest : public RuntimeTest {};

TEST_F(OperandStackTest, TagsFollowValues) {
    mrc::OperandFrame<8> s;
    auto* o = mrc::newObject<Object>();
    // The long takes two slots, so these four pushes give a depth of 5. `tagAt(i)` counts from the
    // top: 0 and 1 are the long, 3 is the null and 4 is the object.
    s.pushRef(o);
    s.pushRef(nullptr);
    s.pushInt(5);
    s.pushLong(-2);
    EXPECT_EQ(s.depth(), 5);
    EXPECT_EQ(s.tagAt(4), mrc::kTagReference);
    EXPECT_EQ(s.tagAt(3), mrc::kTagPrimitive);  // null is untagged
    EXPECT_EQ(s.tagAt(1), mrc::kTagWide);
    EXPECT_EQ(s.tagAt(0), mrc::kTagWide);
    EXPECT_EQ(s.peekLong(1), -2);
    // A long read at offset 3 spans the null and the int 5, and the test expects these to read
    // back as the long 5.
    EXPECT_EQ(s.peekLong(3), 5);
    EXPECT_EQ(s.popLong(), -2);
    EXPECT_EQ(s.popInt(), 5);
}

TEST_F(OperandStackTest, Dup2RotateAndDups) {
    mrc::OperandFrame<8> s;
    s.pushInt(3);
    s.pushInt(2);
    s.pushInt(1);
    // The top pair (2,1) is copied below the third value 3, so the stack from bottom to top
    // becomes 2,1,3,2,1, and the pops give 1,2,3,1,2.
    s.dup2Rotate();
    int expected[] = {1, 2, 3, 1, 2};
    for (int v : expected) EXPECT_EQ(s.popInt(), v);
    mrc::stackPushIntDup(s, 9);
    // The dup helper leaves two equal 9s on the stack, and the equality compare on them yields 1.
    EXPECT_EQ(mrc::stackIfIcmpEq(s), 1);
}

TEST_F(OperandStackTest, FloatCompare) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float a, b;
        int expected;
    } cases[] = {{1, 1, 0}, {2, 1, 1}, {1, 2, -1}, {nan, 1, -1}, {1, nan, -1}, {0.0f, -0.0f, 0}};
    for (const auto& c : cases) {
        mrc::OperandFrame<4> s;
        s.pushFloat(c.a);
        s.pushFloat(c.b);
        mrc::stackFcmp(s);
        EXPECT_EQ(s.popInt(), c.expected) << c.a << " " << c.b;
    }
}

TEST_F(OperandStackTest, TypeTests) {
    mrc::OperandFrame<4> s;
    host::LogCapture log;
    s.pushRef(nullptr);
    // `instanceOf` on null consumes it and pushes 0.
    s.instanceOf(0);
    EXPECT_EQ(s.popInt(), 0);
    s.pushRef(nullptr);
    // A null passes any cast without a report.
    s.checkCast(mrc::kClass_String);
    EXPECT_TRUE(log.lines().empty());
    s.pushRef(mrc::newObject<Object>());
    // A failed cast is logged but not raised. Neither cast pops its value, which is why the depth
    // ends at 2.
    s.checkCast(mrc::kClass_String);
    EXPECT_TRUE(log.contains("check cast"));
    EXPECT_EQ(s.depth(), 2);
}

TEST_F(OperandStackTest, ArrayAccessIsCheckedAndSkipped) {
    auto* a = om()->newIntArray(3);
    mrc::OperandFrame<8> s;
    host::LogCapture log;

    s.pushRef(a);
    s.pushInt(2);
    s.pushInt(77);
    s.storeIntArray();
    // An index of 2 in a 3-element array is in range, so the store lands and nothing is pending.
    EXPECT_EQ(static_cast<int32_t*>(a->data)[2], 77);
    EXPECT_EQ(app()->getPendingException(), nullptr);

    // The length itself, a negative index and a very large index are all out of range.
    for (int32_t bad : {3, -1, 1 << 30}) {
        s.pushRef(a);
        s.pushInt(bad);
        s.pushInt(5);
        s.storeIntArray();
        Object* pending = app()->getPendingException();
        ASSERT_NE(pending, nullptr) << bad;
        EXPECT_EQ(pending->m_classId, mrc::kClass_java_lang_ArrayIndexOutOfBoundsException);
        app()->clearPendingException();
        s.pushRef(a);
        s.pushInt(bad);
        // A failed load raises the same exception and pushes 0 in place of an element.
        s.loadIntArray();
        EXPECT_EQ(s.popInt(), 0);
        app()->clearPendingException();
    }
    // Every failed access consumed its operands, so nothing is left over.
    EXPECT_EQ(s.depth(), 0);

    s.pushRef(nullptr);
    s.pushInt(0);
    // A null array is logged as NullPointer, and its load still pushes 0.
    s.loadIntArray();
    EXPECT_EQ(s.popInt(), 0);
    EXPECT_TRUE(log.contains("NullPointer"));
    s.pushRef(a);
    s.arrayLength();
    EXPECT_EQ(s.popInt(), 3);

    // A store through the wrong kind of array never writes past its buffer.
    auto* bytes = om()->newByteArray(1);
    log.clear();
    s.pushRef(bytes);
    s.pushInt(0);
    s.pushInt(0x7FFFFFFF);
    // An int store into a 1-byte array is refused on element size before the index check, so byte
    // 0 keeps its 0.
    s.storeIntArray();
    EXPECT_TRUE(log.contains("array element size"));
    EXPECT_EQ(static_cast<int8_t*>(bytes->data)[0], 0);
}

TEST_F(OperandStackTest, FieldStoreThroughNullIsReportedAndSkipped) {
    mrc::OperandFrame<4> s;
    host::LogCapture log;
    // A non-null marker that a skipped store must leave untouched.
    Object* field = reinterpret_cast<Object*>(0x10);
    s.pushRef(nullptr);
    s.pushRef(mrc::newObject<Object>());
    // Pops the value and then the object; with a null object the store is skipped, but both
    // operands are still consumed.
    s.popRefChecked(&field);
    EXPECT_EQ(field, reinterpret_cast<Object*>(0x10));
    EXPECT_TRUE(log.contains("NullPointer"));
    EXPECT_EQ(s.depth(), 0);
}

TEST_F(OperandStackTest, ThrowTopRaisesAndDumpNamesClasses) {
    mrc::OperandFrame<4> s;
    s.pushRef(mrc::newThrowable(mrc::kClass_java_lang_IllegalStateException));
    // Pops the throwable and makes it the thread's pending exception.
    s.throwTop();
    ASSERT_NE(app()->getPendingException(), nullptr);
    app()->clearPendingException();

    host::LogCapture log;
    s.pushInt(7);
    s.pushRef(mrc::newString("x"));
    // Lists entries from the top as -1, -2 and so on; a reference shows its class name and a
    // primitive shows "?".
    s.dump();
    auto lines = log.lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "OperandStack dump:");
    EXPECT_EQ(lines[1].rfind("\t-1 value=0x", 0), 0u);
    EXPECT_NE(lines[1].find("class=String"), std::string::npos);
    EXPECT_EQ(lines[2], "\t-2 value=0x7 class=?");
}

// A null that the runtime meets on its caller's behalf (lib::isNullReported, arrayAccessOk) is
// reported once per run and place, the place being the caller's call: damaged data met at every
// frame says so once, not every frame.
class NullReports : public RuntimeTest {
protected:
    static std::vector<std::string> reports(const host::LogCapture& log) {
        std::vector<std::string> found;
        for (const std::string& line : log.lines())
            if (line.rfind("NullPointer", 0) == 0) found.push_back(line);
        return found;
    }
};

TEST_F(NullReports, AThousandNullsAtOnePlaceAreOneReportAndTwoPlacesTwo) {
    host::LogCapture log;
    // Each loop is one return address, so 1000 nulls there are said once, and the two loops give
    // two lines.
    for (int i = 0; i < 1000; ++i) EXPECT_TRUE(mrc::lib::isNullReported(nullptr));
    for (int i = 0; i < 1000; ++i) EXPECT_FALSE(mrc::arrayAccessOk(nullptr, 0));
    const std::vector<std::string> said = reports(log);
    ASSERT_EQ(said.size(), 2u);
    EXPECT_NE(said[0], said[1]);
    for (const std::string& line : said) {
        // The place is the calling function's symbol and offset, followed by the module offset.
        EXPECT_EQ(line.rfind("NullPointer at (anonymous namespace)::NullReports_AThousandNullsAtOnePlaceAreOneReportAndTwoPlacesTwo_Test::TestBody()+0x", 0), 0u) << line;
        EXPECT_NE(line.find(" (test_runtime+0x"), std::string::npos) << line;
    }
    EXPECT_EQ(log.lines().size(), 2u) << "no stack trace without call names";
}

TEST_F(NullReports, CallNamesFollowAReportAndANewRunSaysItAgain) {
    // One lambda body gives one return address in both runs, so the second run's line can match
    // the first exactly.
    auto meet = [] { return mrc::lib::isNullReported(nullptr); };  // one place in both runs
    host::LogCapture log;
    app()->pushMethodName("Loader.read");
    meet();
    // A repeat at a place already reported in this run is silent.
    meet();
    app()->popMethodName();
    std::vector<std::string> lines = log.lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].rfind("NullPointer at ", 0), 0u);
    EXPECT_EQ(lines[1], "stacktrace:");
    EXPECT_EQ(lines[2], "Loader.read");

    const std::string first = lines[0];
    impl()->shutdownRuntime();
    ASSERT_TRUE(impl()->initRuntime(suspendMode(), objectHeapSize(), dataHeapSize()));
    log.clear();
    meet();
    // The shutdown and re-initialisation forget the reported places, and the same place gives the
    // identical line again.
    EXPECT_EQ(log.lines(), std::vector<std::string>{first});
}

TEST_F(NullReports, ThreadsMeetingOnePlaceReportItOnce) {
    host::LogCapture log;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < 1000; ++i) mrc::lib::isNullReported(nullptr);
        });
    for (std::thread& thread : threads) thread.join();
    // The set of places is shared across threads, so four threads racing at one place still give
    // one line.
    EXPECT_EQ(reports(log).size(), 1u);
}

// The places are bounded: past the last slot one line says that further places go unsaid.
TEST_F(NullReports, PlacesBeyondTheTableAreSaidToGoUnreported) {
    static char code[mrc::Application::kReportedPlaces + 2];  // stand-in return addresses
    host::LogCapture log;
    for (char& place : code) app()->reportNullPointerAt(&place + 1);
    // The first pass reports one line per table slot, then one overflow line, and stays silent
    // after that. The second pass adds nothing, because everything in it is a repeat.
    for (char& place : code) app()->reportNullPointerAt(&place + 1);
    const std::vector<std::string> said = reports(log);
    ASSERT_EQ(said.size(), std::size_t(mrc::Application::kReportedPlaces) + 1);
    EXPECT_EQ(said.back(), "NullPointer: met at more than 1024 places; the further places are not reported");
}

// A check the runtime fails with its tag (a null argument, a range outside an array) is said once
// per run, tag and place, naming the place and the entry the thread reads; the call names follow
// only when there are some: damaged data met at every frame says so once, not every frame.
class ErrorReports : public RuntimeTest {
protected:
    static bool startsWith(const std::string& line, const std::string& start) { return line.rfind(start, 0) == 0; }
};

TEST_F(ErrorReports, EachTagIsSaidOncePerPlaceNamingThePlaceAndTheEntryRead) {
    host::LogCapture log;
    for (const char* tag : {"NullPointer", "NullPointer", "charAt OOB", "NullPointer", "charAt OOB"})
        app()->reportError(tag);  // one place, two tags
    for (int i = 0; i < 1000; ++i) mrc::reportError("NullPointer");  // another place
    {
        const mrc::DataEntryScope reading("entry 4 of /pack09");
        mrc::reportError("getRGB length");
    }
    const std::vector<std::string> lines = log.lines();
    ASSERT_EQ(lines.size(), 4u) << testing::PrintToString(lines);
    const std::string place = "at (anonymous namespace)::ErrorReports_EachTagIsSaidOncePerPlaceNamingThePlaceAndTheEntryRead_Test::TestBody()+0x";
    EXPECT_TRUE(startsWith(lines[0], "NullPointer " + place)) << lines[0];
    EXPECT_TRUE(startsWith(lines[1], "charAt OOB " + place)) << lines[1];
    EXPECT_TRUE(startsWith(lines[2], "NullPointer " + place)) << lines[2];
    // The two `NullPointer` lines come from different places, so their module offsets differ.
    EXPECT_NE(lines[0].substr(lines[0].find(" (test_runtime+0x")), lines[2].substr(lines[2].find(" (test_runtime+0x")));
    EXPECT_TRUE(startsWith(lines[3], "getRGB length " + place)) << lines[3];
    // The innermost `DataEntryScope` is appended as ", reading <entry>".
    EXPECT_TRUE(lines[3].ends_with("), reading entry 4 of /pack09")) << lines[3];
    for (const std::string& line : lines) EXPECT_NE(line.find(" (test_runtime+0x"), std::string::npos) << line;

    log.clear();
    app()->pushMethodName("Loader.read");
    for (int i = 0; i < 2; ++i) app()->reportError("clone");
    app()->popMethodName();
    // With a call name pushed, the first `clone` report is followed by "stacktrace:" and the name;
    // the second is a repeat and is silent.
    EXPECT_EQ(log.lines().size(), 3u) << testing::PrintToString(log.lines());
    EXPECT_EQ(log.lines().at(1), "stacktrace:");
    EXPECT_EQ(log.lines().at(2), "Loader.read");
}

// A failure met outside every reader names the entry being read, else the entry the run's first
// data fault named (the null follows from what that damage left out), else nothing: a null tag
// and a null met on the caller's behalf alike.
TEST_F(ErrorReports, EachLineNamesTheDataItFollowsFrom) {
    struct Row {
        const char* name;
        std::vector<const char*> faults;  // the entries the run's faults named, in order
        const char* reading;              // the entry read when the failure is met, or null
        std::string ends;                 // what both lines end with after their place
    };
    const Row rows[] = {
        {"no damage said", {}, nullptr, ""},
        {"a fault without an entry", {""}, nullptr, ""},
        {"damage said", {"entry 0 of /pack26"}, nullptr, ", after entry 0 of /pack26 was found damaged"},
        {"the first damage kept", {"", "entry 0 of /pack26", "entry 3 of /pack01"}, nullptr,
         ", after entry 0 of /pack26 was found damaged"},
        {"an entry being read", {}, "entry 4 of /pack09", ", reading entry 4 of /pack09"},
        {"the entry read over the damage", {"entry 0 of /pack26"}, "entry 4 of /pack09",
         ", reading entry 4 of /pack09"},
    };
    // Each row uses two fresh addresses, so neither report in the row is silenced as a repeat.
    static char code[2 * std::size(rows)];  // stand-in return addresses, two per row
    for (std::size_t r = 0; r < std::size(rows); ++r) {
        const Row& row = rows[r];
        SCOPED_TRACE(row.name);
        // Clears the run's record of faults, so each row starts as though no damage had been said.
        mrc::forgetDataFaults();
        host::LogCapture log;
        // Each fault also writes a log line, which is why the count below adds `faults.size()` and
        // the last two lines are kept.
        for (const char* entry : row.faults) mrc::reportDataFault("Reader", entry, "damaged");
        std::optional<mrc::DataEntryScope> reading;
        if (row.reading) reading.emplace(row.reading);
        app()->reportErrorAt("getRGB x,y outside", &code[2 * r]);
        app()->reportNullPointerAt(&code[2 * r + 1]);
        std::vector<std::string> lines = log.lines();
        // Example: the row "the first damage kept" has faults "", pack26 and pack01. The empty
        // entry is passed over and the first named one, pack26, is kept; the later pack01 does not
        // replace it.
        ASSERT_EQ(lines.size(), row.faults.size() + 2) << testing::PrintToString(lines);
        lines.erase(lines.begin(), lines.end() - 2);
        EXPECT_TRUE(startsWith(lines[0], "getRGB x,y outside at ")) << lines[0];
        EXPECT_TRUE(startsWith(lines[1], "NullPointer at ")) << lines[1];
        // The place is "name+0xN (file+0xN)" or, for a stand-in address, "file+0xN": no ", " in it.
        for (const std::string& line : lines) {
            EXPECT_TRUE(line.ends_with(row.ends)) << line;
            // The place itself holds no ", ", so its only occurrence must be where the expected
            // ending begins.
            EXPECT_EQ(line.find(", "), row.ends.empty() ? std::string::npos : line.size() - row.ends.size()) << line;
        }
    }
}

// The places are bounded: past the last slot one line says that further places go unsaid.
TEST_F(ErrorReports, PlacesBeyondTheTableAreSaidToGoUnreported) {
    static char code[mrc::Application::kReportedPlaces + 2];  // stand-in return addresses
    host::LogCapture log;
    for (char& place : code) app()->reportErrorAt("setColor r", &place + 1);
    for (char& place : code) app()->reportErrorAt("setColor r", &place + 1);
    const std::vector<std::string> said = log.lines();
    ASSERT_EQ(said.size(), std::size_t(mrc::Application::kReportedPlaces) + 1);
    // Tagged errors have the same bound, with one overflow line that names the tag.
    EXPECT_EQ(said.back(), "setColor r: errors met at more than 1024 places; the further places are not reported");
}

}  // namespace
