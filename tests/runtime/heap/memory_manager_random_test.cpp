// Seeded random sequences of allocations, frees, collector runs and compactions on small heaps,
// with the invariant checker after every step and the contents of every live block checked
// whenever anything may have moved.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "host/core/log_sinks.h"
#include "runtime/heap/memory_manager.h"

namespace mrc {
namespace {

// One slot of the table; data doubles as the owner slot the heap rewrites on a move, and size plus
// seed regenerate the expected bytes.
struct Entry {
    void* data = nullptr;  // the owner slot on the data heap
    uint32_t size = 0;
    uint8_t seed = 0;
};

class RandomRun {
public:
    RandomRun(bool movable, uint32_t seed) : m_heap(64 * 1024, movable), m_rng(seed) {
        m_heap.setCollectorHook(&RandomRun::collect, this);
        m_heap.setCompactionHooks(&RandomRun::before, &RandomRun::after, this);
    }

    void run(int steps) {
        for (int step = 0; step < steps; ++step) {
            SCOPED_TRACE(testing::Message() << "step " << step);
            int movesBefore = m_compactions;
            // Dice 0..54 allocate, 55..92 free one slot, 93..94 compact on a data heap, 95..96
            // toggle stress mode, and 97..99 free eight; on an object heap 93..94 fall through to
            // the toggle, making it 4 in 100.
            uint32_t dice = pick(100);
            if (dice < 55) {
                allocate();
            } else if (dice < 93) {
                freeSome(1);
            } else if (dice < 95 && m_heap.movable()) {
                m_heap.compactAll();
            } else if (dice < 97) {
                m_heap.setStressMode(!m_stress);
                m_stress = !m_stress;
            } else {
                freeSome(8);
            }
            std::string why;
            ASSERT_TRUE(m_heap.checkInvariants(&why)) << why;
            ASSERT_EQ(m_inCompaction, false);
            // Compactions and stress-mode moves both pass through the before hook, so a changed
            // count means blocks may have moved; steps 0, 64, 128 and so on check everything
            // anyway.
            if (m_compactions != movesBefore || step % 64 == 0) {
                ASSERT_NO_FATAL_FAILURE(verifyAll());
            }
        }
        ASSERT_NO_FATAL_FAILURE(verifyAll());
        // Emptying every slot must coalesce the heap back into one free block with nothing used.
        for (Entry& e : m_entries) release(e);
        EXPECT_EQ(m_heap.used(), 0);
        EXPECT_EQ(m_heap.blockCount(), 1);
    }

    int compactions() const { return m_compactions; }
    int failures() const { return m_failures; }
    int collections() const { return m_collections; }

private:
    uint32_t pick(uint32_t n) { return std::uniform_int_distribution<uint32_t>(0, n - 1)(m_rng); }

    uint32_t requestSize() {
        uint32_t kind = pick(100);
        // 80 in 100 requests take 0..200 bytes, 17 take 200..1999 and 3 take 4000..15999, so some
        // fail on a fragmented 64 KiB heap, as the test requires.
        if (kind < 80) return pick(201);
        if (kind < 97) return 200 + pick(1800);
        return 4000 + pick(12000);
    }

    void allocate() {
        Entry* e = nullptr;
        // Up to eight random slots are tried; if all are taken, the step allocates nothing.
        for (int tries = 0; tries < 8 && !e; ++tries) {
            Entry& candidate = m_entries[pick(m_entries.size())];
            if (!candidate.data) e = &candidate;
        }
        if (!e) return;
        uint32_t size = requestSize();
        void* p = m_heap.alloc(size);
        if (!p) {
            ++m_failures;
            return;
        }
        ASSERT_EQ(reinterpret_cast<uintptr_t>(p) % 8, 0u);
        // The block can be larger than the request when a remainder too small to split off is
        // handed out with it.
        ASSERT_GE(m_heap.blockSize(p), size);
        e->data = p;
        e->size = size;
        e->seed = uint8_t(pick(256));
        // The slot sits in the std::array member, so its address stays fixed while the heap
        // rewrites it on each move.
        if (m_heap.movable()) m_heap.registerOwner(p, &e->data);
        fill(*e);
    }

    static void fill(const Entry& e) {
        auto* bytes = static_cast<uint8_t*>(e.data);
        // Byte i holds seed + 7i modulo 256; seed 250 gives 250, 1, 8, 15, so a block moved to the
        // wrong place rarely still matches.
        for (uint32_t i = 0; i < e.size; ++i) bytes[i] = uint8_t(e.seed + i * 7);
    }

    static bool intact(const Entry& e) {
        auto* bytes = static_cast<const uint8_t*>(e.data);
        for (uint32_t i = 0; i < e.size; ++i) {
            if (bytes[i] != uint8_t(e.seed + i * 7)) return false;
        }
        return true;
    }

    void verifyAll() {
        for (const Entry& e : m_entries) {
            if (!e.data) continue;
            ASSERT_TRUE(m_heap.contains(e.data));
            ASSERT_TRUE(intact(e)) << "block of " << e.size << " bytes at " << e.data;
        }
    }

    void release(Entry& e) {
        if (!e.data) return;
        // Contents are checked before every free, including frees made from inside the collector
        // hook.
        ASSERT_TRUE(intact(e));
        ASSERT_EQ(m_heap.free(e.data), 1);
        e.data = nullptr;
    }

    void freeSome(int n) {
        // Empty slots are skipped by release, so at most n blocks are freed.
        for (int i = 0; i < n; ++i) release(m_entries[pick(m_entries.size())]);
    }

    // Stands in for the collector: drops a few blocks, through the heap's public entry points.
    static void collect(void* self) {
        auto* run = static_cast<RandomRun*>(self);
        ++run->m_collections;
        // Frees one to four random slots from inside the heap's allocation path, and each free
        // must still return 1.
        run->freeSome(1 + int(run->pick(4)));
    }
    static void before(void* self) {
        auto* run = static_cast<RandomRun*>(self);
        // The flag catches nested or unpaired hook calls; run also asserts it is clear after each
        // step.
        EXPECT_FALSE(run->m_inCompaction);
        run->m_inCompaction = true;
        ++run->m_compactions;
    }
    static void after(void* self) {
        auto* run = static_cast<RandomRun*>(self);
        EXPECT_TRUE(run->m_inCompaction);
        run->m_inCompaction = false;
    }

    MemoryManager m_heap;
    std::mt19937 m_rng;
    std::array<Entry, 1024> m_entries{};
    bool m_stress = false;
    bool m_inCompaction = false;
    int m_compactions = 0;
    int m_failures = 0;
    int m_collections = 0;
};

class MemoryManagerRandom : public testing::TestWithParam<std::tuple<bool, uint32_t>> {};

TEST_P(MemoryManagerRandom, InvariantsHoldAfterEveryStep) {
    auto [movable, seed] = GetParam();
    host::LogCapture quiet;  // failed requests log a line each
    RandomRun run(movable, seed);
    ASSERT_NO_FATAL_FAILURE(run.run(6000));
    // The sequence must have reached the interesting paths.
    EXPECT_GT(run.failures(), 0);
    EXPECT_GT(run.collections(), 0);
    if (movable) {
        // Only the data heap compacts, so only there must more than 50 compactions occur in 6000
        // steps.
        EXPECT_GT(run.compactions(), 50);
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, MemoryManagerRandom,
                         testing::Combine(testing::Values(false, true), testing::Values(1u, 2u, 3u)),
                         [](const auto& info) {
                             // Names instances such as DataHeapSeed2, where true selects the
                             // movable heap.
                             return std::string(std::get<0>(info.param) ? "DataHeap" : "ObjectHeap") + "Seed" +
                                    std::to_string(std::get<1>(info.param));
                         });

}  // namespace
}  // namespace mrc
