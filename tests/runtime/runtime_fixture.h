// A started runtime for one test: thread table with the test's thread as the UI thread, small
// heaps, ObjectManager and StaticClass; everything collected and freed at the end.
#pragma once

#include <gtest/gtest.h>

#include <thread>
#include <utility>

#include "host/core/sync.h"
#include "runtime/core/application.h"
#include "runtime/core/arrays.h"
#include "runtime/core/object_manager.h"
#include "runtime/core/static_class.h"
#include "runtime/heap/memory_manager.h"

namespace mrc::test {

// A reference that is a root for its own lifetime, for one that dies before the test's runtime
// (a helper object's member, a local of a thread without a slot).
template <class T>
class Rooted {
public:
    explicit Rooted(T* value = nullptr) : m_value(value) { app()->staticClass->addRoot(&m_value); }
    ~Rooted() {
        if (Application* a = app(); a && a->staticClass) a->staticClass->removeRoot(&m_value);
    }
    Rooted(const Rooted&) = delete;
    Rooted& operator=(const Rooted&) = delete;
    Rooted& operator=(T* value) {
        m_value = value;
        return *this;
    }
    operator T*() const { return m_value; }
    T* operator->() const { return m_value; }

private:
    T* m_value;
};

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

    // What a test keeps where the collector does not look (a member of the fixture, which lives
    // on the heap; a C++ container; a lambda's capture) needs a root; the stack of the test's own
    // thread is scanned. `fields`, members of the fixture or statics, are roots until the runtime
    // ends with the test: rooted before their first allocation, no collection meets one unrooted.
    template <class... T>
    static void root(T*&... fields) {
        (statics()->addRoot(&fields), ...);
    }
    // Keeps `object` reachable until the test's end: for one that a C++ container holds.
    template <class T>
    T* keep(T* object) {
        if (!m_kept) root(m_kept);
        if (!m_kept || m_keptCount == m_kept->length) {
            ObjectArray* grown = om()->newObjectArray(kClass_Object, 2 * m_keptCount + 16);
            for (int32_t i = 0; i < m_keptCount; ++i) grown->elements()[i] = m_kept->elements()[i];
            m_kept = grown;
        }
        m_kept->elements()[m_keptCount++] = object;
        return object;
    }

private:
    ObjectArray* m_kept = nullptr;
    int32_t m_keptCount = 0;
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
