// What every fixture of the game's tests starts from: a started runtime with the framework's
// statics (FrameworkTest), a manual clock (no code path reads the real tick count), and a record
// of calls that a test's own hooks note down, emptied before each test.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "game/objects/object_types.h"
#include "host/core/clock.h"
#include "tests/framework/framework_fixture.h"

// An object type in a test's messages: its number.
inline std::ostream& operator<<(std::ostream& os, ObjectType type) { return os << typeCode(type); }

namespace mrc::test {

// The calls a test's hooks noted during the running test, in order.
inline std::vector<std::string> g_pendingCalls;

class GameTestBase : public FrameworkTest {
protected:
    static constexpr uint32_t kClockStart = 1000;

    void SetUp() override {
        g_pendingCalls.clear();
        FrameworkTest::SetUp();
    }
    void TearDown() override {
        FrameworkTest::TearDown();
    }

    // How often `name` was noted in this test.
    static int count(const std::string& name) {
        int n = 0;
        for (const std::string& s : g_pendingCalls) n += s == name;
        return n;
    }
    // The calls recorded so far, then the record emptied.
    static std::vector<std::string> takePendingCalls() {
        std::vector<std::string> calls;
        calls.swap(g_pendingCalls);
        return calls;
    }

    host::ManualClock clock{kClockStart};
};

}  // namespace mrc::test
