// What every fixture of the game's tests starts from: a started runtime with the framework's
// statics (FrameworkTest), a manual clock (no code path reads the real tick count), and the record
// of the calls that reach routines not built yet (game/pending.cpp). After each test the record is
// removed and every seam of the stand-ins is reset, whatever the test set.
#pragma once

#include <string>
#include <vector>

#include "game/pending.h"
#include "host/core/clock.h"
#include "tests/framework/framework_fixture.h"

namespace mrc::test {

// The names of the stand-ins called during the running test, in order.
inline std::vector<std::string> g_pendingCalls;
// Run on each call as it is recorded, for a test that acts at that moment (moves the clock, reads
// a clip); reset after each test.
inline void (*g_onPendingCall)(const std::string& name) = nullptr;

class GameTestBase : public FrameworkTest {
protected:
    static constexpr uint32_t kClockStart = 1000;

    void SetUp() override {
        g_pendingCalls.clear();
        game_pending::observer = [](const char* name) {
            g_pendingCalls.emplace_back(name);
            if (g_onPendingCall != nullptr) g_onPendingCall(g_pendingCalls.back());
        };
        FrameworkTest::SetUp();
    }
    void TearDown() override {
        FrameworkTest::TearDown();
        game_pending::observer = nullptr;
        g_onPendingCall = nullptr;
        pendingSeams() = {};
    }

    // How often the stand-in `name` ("Game::updateGameplay") was called in this test.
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
