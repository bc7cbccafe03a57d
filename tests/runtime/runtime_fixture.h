// A started runtime for one test: thread table with the test's thread as the UI thread, small
// heaps, ObjectManager and StaticClass; everything collected and freed at the end.
#pragma once

#include <gtest/gtest.h>

#include <thread>
#include <utility>

#include "host/core/sync.h"
#include "runtime/core/application.h"
#include "runtime/core/object_manager.h"
#include "runtime/core/static_class.h"
#include "runtime/heap/memory_manager.h"

namespace mrc::test {

class RuntimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(impl()->initRuntime(suspendMode(), objectHeapSize(), dataHeapSize()));
    }
    void TearDown() override { impl()->shutdownRuntime(); }

    virtual bool suspendMode() const { return false; }
    virtual uint32_t objectHeapSize() const { return 1u << 20; }
    virtual uint32_t dataHeapSize() const { return 2u << 20; }

    static ApplicationImpl* impl() { return ApplicationImpl::getInstance(); }
    static StaticClass* statics() { return app()->staticClass; }
};

// Overwrites the dead stack below the caller, so that no stale copy of a reference there keeps a
// forgotten object. Not instrumented: the address sanitizer's redzones around the array would
// keep stale words.
__attribute__((noinline, no_sanitize("address"))) inline void scrubStack() {
    volatile char scrub[16384];
    for (auto& c : scrub) c = 0;
}

// Runs `body` on a native thread without a thread slot, whose stack is gone once it returns: what
// it made is then held by nothing but what it stored. The caller, the runtime's UI thread, waits
// inside a blocking call, so that a collection the thread starts (every allocation under
// MRC_GC_STRESS) counts the caller as parked instead of waiting for it for ever. The thread's own
// collections scan its own stack; no other thread may allocate meanwhile (it would not stop it).
template <class F>
void runOnThreadWithoutSlot(F&& body) {
    std::thread thread(std::forward<F>(body));
    host::BlockingRegion blocking;
    thread.join();
}

}  // namespace mrc::test

// Test bodies outside the runtime's namespace reach the running application as the natives do.
using mrc::app;
using mrc::om;
