#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "host/core/clock.h"
#include "host/core/log_sinks.h"
#include "runtime/core/arrays.h"
#include "runtime/core/swept_reads.h"
#include "runtime/lang/string.h"
#include "runtime/lang/throwable.h"
#include "runtime/util/library_support.h"
#include "tests/runtime/core/java_threads.h"
#include "tests/runtime/runtime_fixture.h"
#include "tests/support/temp_folder.h"

namespace {

using mrc::test::RuntimeTest;
using mrc::test::scrubStack;

std::vector<uint16_t> g_destroyed;

// A node with two reference fields, borrowing a class id of the table for the test.
class Node : public Object {
public:
    using Base = Object;
    static constexpr uint16_t kClassId = mrc::kClass_java_util_Hashtable_Entry;
    MRC_REF_FIELDS(&Node::next, &Node::other);
    ~Node() override { g_destroyed.push_back(m_classId); }

    Object* next;
    int32_t value;
    Object* other;
};

// A subclass adds a reference field after its parent's.
class DerivedNode : public Node {
public:
    using Base = Node;
    static constexpr uint16_t kClassId = mrc::kClass_java_util_HashtableEntry;
    MRC_REF_FIELDS(&DerivedNode::extra);
    Object* extra;
};

// An interface and a class that implements it; the interface sub-object is an interior pointer.
class Greeter {
public:
    virtual int32_t greet() = 0;
};

class Friendly : public Object, public Greeter {
public:
    using Base = Object;
    static constexpr uint16_t kClassId = mrc::kClass_java_util_Random;
    static constexpr int32_t kGreeterId = mrc::kClass_java_lang_Runnable;
    void* getInterface(int32_t id) override { return id == kGreeterId ? static_cast<Greeter*>(this) : nullptr; }
    int32_t greet() override { return value; }
    int32_t value;
};

// A reference past the first 512 bytes, beyond the collector's word map of a class: read from the
// class record instead.
class FarNode : public Object {
public:
    using Base = Object;
    static constexpr uint16_t kClassId = mrc::kClass_java_util_TaskQueue;
    MRC_REF_FIELDS(&FarNode::near, &FarNode::far);
    Object* near;
    int32_t payload[160];
    Object* far;
};

// One reference field: a chain of them is the collector's shortest step.
class Link : public Object {
public:
    using Base = Object;
    static constexpr uint16_t kClassId = mrc::kClass_java_util_Calendar;
    MRC_REF_FIELDS(&Link::next);
    int32_t value;
    Object* next;
};

// Its constructor sets nothing (and, being user-provided, leaves the members uninitialised): its
// fields are zero only because object creation clears the storage.
class Uninitialised : public Object {
public:
    using Base = Object;
    static constexpr uint16_t kClassId = mrc::kClass_Object;
    Uninitialised() {}
    int32_t values[6];
};

ObjectArray* newObjectArray(int32_t length) {
    return mrc::ApplicationImpl::getApplication()->objectManager->newObjectArray(0, length);
}

bool registered(Object* o) {
    auto* om = mrc::ApplicationImpl::getApplication()->objectManager;
    for (int32_t i = 0; i < om->objectCount(); ++i)
        if (om->objectAt(i) == o) return true;
    return false;
}

// Built on a thread of its own, whose stack is gone before the collection, so no stale copy of
// a reference can keep the cycle (a thread without a slot is not scanned).
void makeCycle() {
    mrc::test::runOnThreadWithoutSlot([] {
        auto* a = mrc::newObject<Node>();
        auto* b = mrc::newObject<Node>();
        a->next = b;
        b->next = a;
    });
}

class Collector : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        g_destroyed.clear();
        root = nullptr;
        statics()->addRoot(&root);
    }
    Object* root = nullptr;
};

TEST_F(Collector, ReferenceOffsetsIncludeInheritedFields) {
    auto* d = mrc::newObject<DerivedNode>();
    ASSERT_NE(d, nullptr);
    const mrc::ClassRecord& r = statics()->records()[DerivedNode::kClassId];
    ASSERT_EQ(r.refCount, 3);
    auto* base = reinterpret_cast<char*>(d);
    EXPECT_EQ(base + r.refOffsets[0], reinterpret_cast<char*>(&d->next));
    EXPECT_EQ(base + r.refOffsets[1], reinterpret_cast<char*>(&d->other));
    EXPECT_EQ(base + r.refOffsets[2], reinterpret_cast<char*>(&d->extra));
}

TEST_F(Collector, UnreachableCycleIsSweptWithDestructors) {
    makeCycle();
    scrubStack();
    om()->gc(mrc::kGcForced);
    EXPECT_EQ(g_destroyed.size(), 2u);
    EXPECT_EQ(om()->objectCount(), 0);
}

TEST_F(Collector, ReachableGraphSurvivesThroughFieldsAndArrays) {
    auto* array = newObjectArray(3);
    root = array;
    auto* n = mrc::newObject<Node>();
    static_cast<Object**>(array->data)[1] = n;
    n->other = mrc::newString("kept");
    n = nullptr;
    array = nullptr;
    om()->gc(mrc::kGcForced);
    EXPECT_TRUE(g_destroyed.empty());
    auto* kept = static_cast<Object**>(static_cast<JArray*>(root)->data)[1];
    auto* s = static_cast<String*>(static_cast<Node*>(kept)->other);
    EXPECT_EQ(s->count(), 4);
}

// Kept out of line so the only reference lives in this frame's registers or stack slots.
__attribute__((noinline)) int32_t holdThroughCollection(bool viaInterface) {
    auto* f = mrc::newObject<Friendly>();
    f->value = 1234;
    auto* om = mrc::ApplicationImpl::getApplication()->objectManager;
    if (viaInterface) {
        auto* g = static_cast<Greeter*>(f->getInterface(Friendly::kGreeterId));
        f = nullptr;
        asm volatile("" ::: "memory");
        om->gc(mrc::kGcForced);
        return g->greet();
    }
    om->gc(mrc::kGcForced);
    return registered(f) ? f->greet() : -1;
}

TEST_F(Collector, LocalReferencesSurviveIncludingInteriorPointers) {
    for (bool viaInterface : {false, true}) {
        EXPECT_EQ(holdThroughCollection(viaInterface), 1234) << "viaInterface=" << viaInterface;
    }
}

class LargeHeapCollector : public Collector {
protected:
    void SetUp() override {
        Collector::SetUp();
        building = nullptr;
        statics()->addRoot(&building);
    }
    uint32_t objectHeapSize() const override { return 8u << 20; }
    // Holds what a test builds while it builds it: any allocation may collect (MRC_GC_STRESS).
    Object* building = nullptr;
};

TEST_F(LargeHeapCollector, LongChainIsMarkedWithoutOverflow) {
    // Under the collection stress each link's allocation marks the chain so far (a hundred thousand
    // collections, half a minute): there the chain is still ten times the mark stack's first size.
    const int length = mrc::test::underCollectionStress() ? 5000 : 100000;
    Node* head = nullptr;
    for (int i = 0; i < length; ++i) {
        auto* n = mrc::newObject<Node>();
        ASSERT_NE(n, nullptr) << i;
        n->next = head;
        n->value = i;
        head = n;
        root = head;
    }
    head = nullptr;
    om()->gc(mrc::kGcForced);
    EXPECT_TRUE(g_destroyed.empty());
    int count = 0;
    for (auto* n = static_cast<Node*>(root); n; n = static_cast<Node*>(n->next)) ++count;
    EXPECT_EQ(count, length);
}

// Random graphs of nodes (two references, often one), links (one), derived nodes (three), far
// nodes and object arrays, with chains that run through several classes, shared objects and
// cycles: exactly what a plain walk from the root reaches survives.
TEST_F(LargeHeapCollector, SurvivorsAreExactlyWhatTheRootReaches) {
    for (uint32_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        constexpr int kObjects = 3000;
        std::vector<Object*> objects(kObjects);
        std::vector<std::vector<int>> edges(kObjects);
        std::vector<bool> reached(kObjects);
        // Built on a thread of its own: no stale copy of a reference stays on a scanned stack.
        // Until the edges are drawn, the objects are held by an array that the build's end drops.
        mrc::test::runOnThreadWithoutSlot([&] {
            std::mt19937 random(seed);
            auto pick = [&](int limit) { return static_cast<int>(random() % static_cast<uint32_t>(limit)); };
            building = newObjectArray(kObjects);
            ASSERT_NE(building, nullptr);
            for (std::size_t i = 0; i < objects.size(); ++i) {
                Object*& o = objects[i];
                int kind = pick(10);
                if (kind < 4) o = mrc::newObject<Node>();
                else if (kind < 5) o = mrc::newObject<Link>();
                else if (kind < 6) o = mrc::newObject<DerivedNode>();
                else if (kind < 8) o = mrc::newObject<FarNode>();
                else o = newObjectArray(pick(6));
                ASSERT_NE(o, nullptr);
                JArray::setRef(static_cast<JArray*>(building), static_cast<int32_t>(i), o);
            }
            // Mostly to a near neighbour (chains), sometimes anywhere; a third of the slots stay null.
            auto target = [&](int from) {
                if (pick(3) == 0) return -1;
                return pick(4) ? (from + 1 + pick(3)) % kObjects : pick(kObjects);
            };
            for (int i = 0; i < kObjects; ++i) {
                auto set = [&](Object** slot) {
                    int t = target(i);
                    if (t < 0) return;
                    *slot = objects[static_cast<std::size_t>(t)];
                    edges[static_cast<std::size_t>(i)].push_back(t);
                };
                Object* o = objects[static_cast<std::size_t>(i)];
                if (o->m_classId == Node::kClassId || o->m_classId == DerivedNode::kClassId) {
                    set(&static_cast<Node*>(o)->next);
                    if (pick(2)) set(&static_cast<Node*>(o)->other);
                    if (o->m_classId == DerivedNode::kClassId) set(&static_cast<DerivedNode*>(o)->extra);
                } else if (o->m_classId == Link::kClassId) {
                    set(&static_cast<Link*>(o)->next);
                } else if (o->m_classId == FarNode::kClassId) {
                    set(&static_cast<FarNode*>(o)->near);
                    set(&static_cast<FarNode*>(o)->far);
                } else {
                    auto* a = static_cast<JArray*>(o);
                    for (int32_t e = 0; e < a->length; ++e) set(&static_cast<Object**>(a->data)[e]);
                }
            }
            root = objects[static_cast<std::size_t>(pick(kObjects))];
            std::vector<int> todo{static_cast<int>(std::find(objects.begin(), objects.end(), root) - objects.begin())};
            while (!todo.empty()) {
                int i = todo.back();
                todo.pop_back();
                if (reached[static_cast<std::size_t>(i)]) continue;
                reached[static_cast<std::size_t>(i)] = true;
                for (int t : edges[static_cast<std::size_t>(i)]) todo.push_back(t);
            }
            building = nullptr;
        });
        scrubStack();
        om()->gc(mrc::kGcForced);
        std::set<Object*> survivors;
        for (int32_t i = 0; i < om()->objectCount(); ++i) survivors.insert(om()->objectAt(i));
        for (std::size_t i = 0; i < objects.size(); ++i)
            ASSERT_EQ(survivors.count(objects[i]), reached[i] ? 1u : 0u) << "object " << i;
        root = nullptr;
        om()->gc(mrc::kGcForced);
    }
}

// The test's thread registers first, and so owns the registry until the others arrive: none of
// anyone's objects is lost or registered twice across that handover. Each thread chains what it
// makes from a root of its own (any allocation may collect: MRC_GC_STRESS), and the others are
// Java threads, stopped and scanned by a collection that another starts.
TEST_F(Collector, ObjectsOfSeveralThreadsAreEachRegisteredOnce) {
    constexpr int kThreads = 4;
    constexpr int kEach = 1500;
    Object* chains[kThreads + 1] = {};
    for (Object*& chain : chains) statics()->addRoot(&chain);
    auto make = [&chains](int chain, int count) {
        for (int i = 0; i < count; ++i) {
            auto* n = mrc::newObject<Node>();
            ASSERT_NE(n, nullptr);
            n->next = chains[chain];
            chains[chain] = n;
        }
    };
    // The start-up's garbage would die at the first allocation under the stress.
    om()->gc(mrc::kGcForced);
    const int32_t before = om()->objectCount();
    make(kThreads, 100);
    std::vector<std::function<void()>> bodies;
    for (int t = 0; t < kThreads; ++t) bodies.emplace_back([&make, t] { make(t, kEach); });
    java_lang_Thread* threads[kThreads];
    for (int t = 0; t < kThreads; ++t) threads[t] = mrc::test::startJavaThread(bodies[static_cast<std::size_t>(t)]);
    make(kThreads, kEach);
    for (java_lang_Thread* thread : threads) ASSERT_TRUE(mrc::test::joinJavaThread(thread));
    std::set<Object*> registry;
    for (int32_t i = 0; i < om()->objectCount(); ++i) registry.insert(om()->objectAt(i));
    // Each thread's Runnable and Thread besides the nodes.
    EXPECT_EQ(om()->objectCount(), before + kThreads * kEach + kEach + 100 + 2 * kThreads);
    EXPECT_EQ(registry.size(), static_cast<std::size_t>(om()->objectCount()));
    for (int c = 0; c <= kThreads; ++c) {
        int length = 0;
        for (Object* o = chains[c]; o; o = static_cast<Node*>(o)->next, ++length) ASSERT_EQ(registry.count(o), 1u);
        EXPECT_EQ(length, c == kThreads ? kEach + 100 : kEach) << "chain " << c;
    }
}

// Storage that held dead objects' values comes back cleared for the new objects made there.
TEST_F(Collector, NewObjectsStartZeroedWhereDeadOnesWere) {
    constexpr int kObjects = 2000;
    mrc::test::runOnThreadWithoutSlot([] {
        for (int i = 0; i < kObjects; ++i) {
            auto* o = mrc::newObject<Uninitialised>();
            ASSERT_NE(o, nullptr);
            std::fill(std::begin(o->values), std::end(o->values), -1);
        }
    });
    scrubStack();
    om()->gc(mrc::kGcForced);
    ASSERT_EQ(om()->objectCount(), 0);
    int dirty = 0;
    for (int i = 0; i < kObjects; ++i) {
        auto* o = mrc::newObject<Uninitialised>();
        ASSERT_NE(o, nullptr);
        for (int32_t v : o->values) dirty += v != 0;
    }
    EXPECT_EQ(dirty, 0);
}

// Whether the storage at `o` carries the swept class id, read as bytes: no object lives there any
// more, and a member access would be the undefined-behaviour sanitizer's to report.
bool carriesSweptId(const Object* o) {
    static const std::ptrdiff_t at = [] {
        Object probe;
        return reinterpret_cast<const char*>(&probe.m_classId) - reinterpret_cast<const char*>(&probe);
    }();
    uint16_t id;
    std::memcpy(&id, reinterpret_cast<const char*>(o) + at, sizeof id);
    return id == mrc::kSweptClassId;
}

// Sets MRC_GC_STRESS for the children a test starts afresh (each reads it as its runtime starts),
// with the death-test style that starts them so; both put back at the end.
class ChildrenStress {
public:
    ChildrenStress() : m_had(std::getenv("MRC_GC_STRESS") != nullptr), m_style(GTEST_FLAG_GET(death_test_style)) {
        if (m_had) m_saved = std::getenv("MRC_GC_STRESS");
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
    ~ChildrenStress() {
        GTEST_FLAG_SET(death_test_style, m_style);
        if (m_had)
            ::setenv("MRC_GC_STRESS", m_saved.c_str(), 1);
        else
            ::unsetenv("MRC_GC_STRESS");
    }
    ChildrenStress(const ChildrenStress&) = delete;
    ChildrenStress& operator=(const ChildrenStress&) = delete;
    static void set(bool on) { ::setenv("MRC_GC_STRESS", on ? "1" : "0", 1); }

private:
    bool m_had;
    std::string m_saved;
    std::string m_style;
};

// Readers of a swept array through each check, true when it reads as no array: functions of their
// own, named alike by either compiler's symbols, as the stop names the code that asked.
[[gnu::noinline]] bool sweptReadByIsNull(ObjectArray* a) { return isNull(a); }
[[gnu::noinline]] bool sweptReadByLengthOf(ObjectArray* a) { return lengthOf(a) == 0; }
[[gnu::noinline]] bool sweptReadByElementOrNull(ObjectArray* a) { return mrc::elementOrNull<Object>(a, 0) == nullptr; }
[[gnu::noinline]] bool sweptReadByIsNullReported(ObjectArray* a) { return mrc::lib::isNullReported(a); }
[[gnu::noinline]] bool sweptReadByRangeOk(ObjectArray* a) { return !mrc::lib::rangeOk(a, 0, 1); }
[[gnu::noinline]] bool sweptReadByArrayAccessOk(ObjectArray* a) { return !mrc::arrayAccessOk(a, 0); }
[[gnu::noinline]] bool sweptReadByGetRef(ObjectArray* a) { return JArray::getRef(a, 0) == nullptr; }
[[gnu::noinline]] bool sweptReadBySetInt(ObjectArray* a) { return JArray::setInt(a, 0, 1), true; }
[[gnu::noinline]] bool sweptReadByFillInts(ObjectArray* a) { return JArray::fillInts(a, {1}) == a; }

// A reference kept where the collector does not look (a C++ container, filled on a thread without
// a slot) outlives its object: the runtime reads the swept object as null, and under the collection
// stress the read stops the program, naming its place, the caller's for the helpers that check on
// its behalf. Each in a child started afresh, which reads MRC_GC_STRESS as its runtime starts. Of
// dead neighbours, the heap's free index takes the first one's header words: the others keep the
// swept id until their storage is used again.
TEST_F(Collector, ASweptObjectReadsAsNullAndUnderTheStressStopsTheProgramThere) {
    using Read = bool (*)(ObjectArray*);  // true when the swept array reads as no array
    const struct {
        const char* reader;  // as the stop names it, whichever compiler built it
        Read read;
    } reads[] = {
        {"sweptReadByIsNull", &sweptReadByIsNull},
        {"sweptReadByLengthOf", &sweptReadByLengthOf},
        {"sweptReadByElementOrNull", &sweptReadByElementOrNull},
        {"sweptReadByIsNullReported", &sweptReadByIsNullReported},
        {"sweptReadByRangeOk", &sweptReadByRangeOk},
        {"sweptReadByArrayAccessOk", &sweptReadByArrayAccessOk},
        {"sweptReadByGetRef", &sweptReadByGetRef},
        {"sweptReadBySetInt", &sweptReadBySetInt},
        {"sweptReadByFillInts", &sweptReadByFillInts},
    };
    static Read s_read;
    auto readAfterSweep = [] {
        std::vector<ObjectArray*> kept;
        mrc::test::runOnThreadWithoutSlot([&kept] {
            for (int i = 0; i < 4; ++i) kept.push_back(newObjectArray(1));
        });
        scrubStack();
        om()->gc(mrc::kGcForced);
        int swept = 0;
        for (ObjectArray* a : kept) {
            if (!carriesSweptId(a)) continue;
            if (!s_read(a)) std::_Exit(1);
            ++swept;
        }
        return swept > 0 ? 0 : 2;
    };
    ChildrenStress stress;
    for (const auto& r : reads) {
        SCOPED_TRACE(r.reader);
        s_read = r.read;
        stress.set(false);
        EXPECT_EXIT(std::_Exit(readAfterSweep()), testing::ExitedWithCode(0), "");
        stress.set(true);
        // Named by the code that asked (the reader, not the check that read for it).
        EXPECT_DEATH(readAfterSweep(), "MRC_GC_STRESS: a swept object read in \\(anonymous namespace\\)::" +
                                           std::string(r.reader) +
                                           "\\(ObjectArray\\*\\)\\+0x[0-9a-f]+ \\(test_runtime\\+0x[0-9a-f]+\\): "
                                           "its reference was kept where the collector does not look");
    }
}

// Each architecture's trap as the stop's handler knows it, decoded on any processor: the
// compiler's and no other instruction, and only under the signal it raises there.
TEST(SweptReadStop, KnowsEachArchitecturesTrapAndNoOther) {
    using mrc::TrapArch;
    const struct {
        const char* name;
        TrapArch arch;
        int signal;
        uint8_t bytes[4];
        bool trap;
    } rows[] = {
        {"ud2", TrapArch::X86_64, SIGILL, {0x0F, 0x0B, 0x90, 0x90}, true},
        {"ud2 under SIGTRAP", TrapArch::X86_64, SIGTRAP, {0x0F, 0x0B, 0x90, 0x90}, false},
        {"ud1", TrapArch::X86_64, SIGILL, {0x0F, 0xB9, 0xC0, 0x90}, false},
        {"0f 0a", TrapArch::X86_64, SIGILL, {0x0F, 0x0A, 0x90, 0x90}, false},
        {"int3", TrapArch::X86_64, SIGTRAP, {0xCC, 0x90, 0x90, 0x90}, false},
        {"brk #0x3e8 (GCC's)", TrapArch::Aarch64, SIGTRAP, {0x00, 0x7D, 0x20, 0xD4}, true},
        {"brk #1 (clang's)", TrapArch::Aarch64, SIGTRAP, {0x20, 0x00, 0x20, 0xD4}, true},
        {"brk #0", TrapArch::Aarch64, SIGTRAP, {0x00, 0x00, 0x20, 0xD4}, true},
        {"brk #0xffff", TrapArch::Aarch64, SIGTRAP, {0xE0, 0xFF, 0x3F, 0xD4}, true},
        {"brk #0x3e8 under SIGILL", TrapArch::Aarch64, SIGILL, {0x00, 0x7D, 0x20, 0xD4}, false},
        {"brk's class with a low bit set", TrapArch::Aarch64, SIGTRAP, {0x01, 0x00, 0x20, 0xD4}, false},
        {"hlt #0", TrapArch::Aarch64, SIGTRAP, {0x00, 0x00, 0x40, 0xD4}, false},
        {"svc #0", TrapArch::Aarch64, SIGTRAP, {0x01, 0x00, 0x00, 0xD4}, false},
        {"brk #0x3e8 read big-endian", TrapArch::Aarch64, SIGTRAP, {0xD4, 0x20, 0x7D, 0x00}, false},
    };
    for (const auto& r : rows) EXPECT_EQ(mrc::isCompilersTrap(r.arch, r.signal, r.bytes), r.trap) << r.name;
    EXPECT_FALSE(mrc::isCompilersTrap(mrc::kTrapArch, SIGILL, nullptr));
}

#ifdef MRC_SWEPT_READ_TRAPS
[[noreturn]] void exitOnTrap(int signal, siginfo_t* info, void*) {
    std::_Exit(mrc::isCompilersTrap(mrc::kTrapArch, signal, info->si_addr) ? 0 : 3);
}

[[gnu::noinline]] bool readsAsNull(const Object* o) { return isNull(o); }

// What the compiler emits here for the stop in isNull: the instruction at the address its signal
// names is the trap the runtime's handler takes on this architecture, under that signal.
TEST(SweptReadStop, TheTrapCompiledIntoIsNullIsTheOneItsHandlerTakes) {
    auto readSwept = [] {
        struct sigaction action {};
        action.sa_sigaction = &exitOnTrap;
        action.sa_flags = SA_SIGINFO;
        sigemptyset(&action.sa_mask);
        for (int signal : {SIGILL, SIGTRAP, SIGSEGV, SIGBUS}) sigaction(signal, &action, nullptr);
        Object swept;
        swept.m_classId = mrc::kSweptClassId;
        Object* volatile read = &swept;
        mrc::g_sweptReadsStop = true;
        std::_Exit(readsAsNull(read) ? 4 : 5);
    };
    EXPECT_EXIT(readSwept(), testing::ExitedWithCode(0), "");
}
#endif

// Under the stress, the storage of swept objects is not handed out again at once: new objects of
// the same size, each allocation a collection, land elsewhere, so a reference kept to a swept
// object still meets the swept id (the check above) rather than a new object. Only the addresses
// of the new objects are kept (they are garbage at once).
TEST_F(Collector, UnderTheStressSweptStorageIsHeldBackFromNewObjects) {
    auto reusedAfterSweep = [] {
        std::vector<uintptr_t> kept;
        mrc::test::runOnThreadWithoutSlot([&kept] {
            for (int i = 0; i < 8; ++i) kept.push_back(reinterpret_cast<uintptr_t>(newObjectArray(1)));
        });
        scrubStack();
        std::set<uintptr_t> made;
        for (int i = 0; i < 64; ++i) made.insert(reinterpret_cast<uintptr_t>(newObjectArray(1)));
        int reused = 0;
        for (uintptr_t a : kept) reused += made.count(a) != 0;
        return reused;
    };
    ChildrenStress stress;
    stress.set(true);
    EXPECT_EXIT(std::_Exit(reusedAfterSweep()), testing::ExitedWithCode(0), "") << "kept storage reused";
}

// What is held stays under a quarter of the object heap, and a collection the program asks for
// returns all of it: the heap then holds what it holds without the stress. Exit codes: 1 held
// nothing, 2 held more than its bound, 3 kept some after the collection.
TEST_F(Collector, UnderTheStressHeldStorageIsBoundedAndACollectionAskedForReturnsIt) {
    auto heldThenReturned = [] {
        mrc::MemoryManager* heap = om()->objectHeap();
        om()->gc(mrc::kGcForced);
        const int64_t before = heap->used();
        const int32_t objectsBefore = om()->objectCount();
        mrc::test::runOnThreadWithoutSlot([] {
            for (int i = 0; i < 2000; ++i) mrc::newObject<FarNode>();
        });
        scrubStack();
        // Nodes not swept yet are used but not held: the last, and any that a stale word on a
        // scanned stack keeps (the sanitizers' builds leave some).
        const int64_t node = int64_t(sizeof(FarNode)) + heap->headerSize() + 16;
        const int64_t live = om()->objectCount() - objectsBefore;
        const int64_t held = heap->used() - before - live * node;
        const int64_t bound = heap->size() / 4;
        if (held < bound - 2 * node) return 1;
        if (held > bound + node) return 2;
        om()->gc(mrc::kGcForced);
        return heap->used() == before ? 0 : 3;
    };
    ChildrenStress stress;
    stress.set(true);
    EXPECT_EXIT(std::_Exit(heldThenReturned()), testing::ExitedWithCode(0), "");
}

TEST_F(Collector, UnforcedCollectionsArePacedBy200ms) {
    host::ManualClock clock(1000);
    impl()->lastCollectionTick = 0;
    auto before = om()->collections();
    om()->gc(0);
    clock.advance(50);
    om()->gc(0);
    EXPECT_EQ(om()->collections(), before + 1);
    om()->gc(mrc::kGcForced);
    EXPECT_EQ(om()->collections(), before + 2);
    clock.advance(250);
    om()->gc(0);
    EXPECT_EQ(om()->collections(), before + 3);
}

TEST_F(Collector, ShutdownCollectsEverythingEvenRoots) {
    root = mrc::newObject<Node>();
    auto* thread = mrc::newObject<Object>(mrc::kClass_java_lang_Thread);
    EXPECT_EQ(thread->m_collectable, 0);
    om()->gc(mrc::kGcShutdown);
    EXPECT_EQ(om()->objectCount(), 0);
    EXPECT_EQ(g_destroyed.size(), 1u);
    root = nullptr;
}

TEST_F(Collector, UnfinishedThreadObjectIsNeverSwept) {
    mrc::newObject<Object>(mrc::kClass_java_lang_Thread);
    scrubStack();
    om()->gc(mrc::kGcForced);
    EXPECT_EQ(om()->objectCount(), 1);
}

TEST_F(Collector, PendingExceptionSurvivesUntilCaught) {
    mrc::raise(mrc::kClass_java_io_EOFException, "eof");
    scrubStack();
    om()->gc(mrc::kGcForced);
    Object* pending = app()->getPendingException();
    ASSERT_NE(pending, nullptr);
    ASSERT_TRUE(registered(pending));
    EXPECT_EQ(pending->m_classId, mrc::kClass_java_io_EOFException);
    auto* message = static_cast<java_lang_Throwable*>(pending)->message;
    ASSERT_TRUE(registered(message));
    EXPECT_EQ(message->count(), 3);
    app()->clearPendingException();
}

TEST_F(Collector, DataBuffersMoveWithCompaction) {
    // Fragment the data heap, then compact: every owner slot follows its buffer.
    auto* keep = newObjectArray(64);
    root = keep;
    for (int i = 0; i < 64; ++i) {
        auto* a = newObjectArray(8 + i);
        static_cast<Object**>(keep->data)[i] = (i % 2) ? a : nullptr;
        if (i % 2) static_cast<Object**>(a->data)[0] = a;  // a recognisable element
    }
    om()->gc(mrc::kGcForced);
    ASSERT_TRUE(app()->dataHeap->compactAll());
    for (int i = 1; i < 64; i += 2) {
        auto* a = static_cast<JArray*>(static_cast<Object**>(static_cast<JArray*>(root)->data)[i]);
        ASSERT_TRUE(app()->dataHeap->contains(a->data));
        EXPECT_EQ(static_cast<Object**>(a->data)[0], a) << i;
    }
    std::string why;
    EXPECT_TRUE(app()->dataHeap->checkInvariants(&why)) << why;
}

TEST_F(Collector, InteriorAddressesMapToTheirObject) {
    auto* n = mrc::newObject<Node>();
    auto base = reinterpret_cast<uintptr_t>(n);
    EXPECT_EQ(om()->findObjectContaining(base), n);
    EXPECT_EQ(om()->findObjectContaining(reinterpret_cast<uintptr_t>(&n->other)), n);
    EXPECT_EQ(om()->findObjectContaining(reinterpret_cast<uintptr_t>(app()->objectHeap->base())), nullptr);
}

TEST_F(Collector, HeapDumpHasItsSections) {
    root = mrc::newString("a string long enough for the data heap");
    test_support::TempFolder folder("veltrano-test");
    std::string path = (folder / "memdump.dat").string();
    ASSERT_TRUE(om()->dumpHeap(path.c_str()));
    FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    unsigned char head[8];
    ASSERT_EQ(std::fread(head, 1, 8, f), 8u);
    std::fclose(f);
    EXPECT_EQ(head[0], 1);
    EXPECT_EQ(head[4] << 24 | head[5] << 16 | head[6] << 8 | head[7], 126);
}

TEST_F(Collector, StatisticsListClassesAndTotal) {
    root = mrc::newString("x");
    host::LogCapture log;
    om()->printStatistics();
    EXPECT_TRUE(log.contains("Memory allocation:"));
    EXPECT_TRUE(log.contains("\tString: "));
    EXPECT_TRUE(log.contains("\tTOTAL: "));
}

}  // namespace
