// Allocation: take() splits a free block; the inline path (the spare, a bin's last slot, a split in
// place), the owner's slow path, and the locked one that runs the collector and compaction.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

#include "host/core/log.h"
#include "runtime/heap/memory_manager.h"
#include "runtime/heap/memory_manager_internal.h"

namespace mrc {
namespace {

// A free block keeps its remainder only when more than header + this would be left over.
constexpr int64_t kSplitSlack = 32;

uint64_t roundUp(uint64_t n) { return (n + kAlign - 1) & ~(kAlign - 1); }

int32_t clampToInt(uint64_t n) {
    return static_cast<int32_t>(std::min<uint64_t>(n, std::numeric_limits<int32_t>::max()));
}

}  // namespace

// Marks the first `needed` bytes of free block `b` used, or all of it when the remainder would be
// too small to be worth keeping. Returns the bytes taken; peak is the caller's business.
uint64_t MemoryManager::take(Block* b, uint64_t needed) {
    int64_t remainder = b->size - int64_t(needed);
    int64_t taken;
    setFreeStart(b, false);
    if (remainder <= int64_t(m_headerSize) + kSplitSlack) {
        indexRemove(b);
        taken = b->size;
        setFreeEnd(bytes(b) + taken, false);
        --m_freeCount;
    } else {
        taken = int64_t(needed);
        Block* rest = blockAt(bytes(b) + needed);
        setFreeSize(rest, remainder);
        uint32_t bin = binOf(uint64_t(b->size));
        // The remainder sorts before the block, so where that came first it can take its place.
        if (binOf(uint64_t(remainder)) == bin && m_binFirst[bin] == refOf(b)) {
            indexReplace(b, rest, bin);
        } else {
            indexRemove(b);
            indexAdd(rest);
        }
        setFreeStart(rest, true);
        ++m_blockCount;
    }
    b->size = -taken;
    if (m_movable) b->owner = nullptr;
    m_used += int32_t(taken);
    return uint64_t(taken);
}

// take() for the first block `b` of bin `bin`, one of many sizes, when its remainder stays in the
// bin: smaller than every other block there, the remainder takes the block's place in the treap,
// its priority included, and the end tag and free-end bit stay where they are. False when take()
// must do it. The heap's fields are read into locals, as in release().
[[gnu::always_inline]] inline bool MemoryManager::splitFirstInPlace(Block* b, uint32_t bin, uint64_t needed) {
    const int64_t size = b->size;
    const int64_t remainder = size - int64_t(needed);
    // The remainder is smaller than the block: it stays in the bin when it reaches the bin's
    // smallest size, which is far above the split's limit.
    if (uint64_t(remainder) < smallestOfBin(bin)) return false;
    const uint32_t ref = refOf(b);
    const uint32_t restRef = ref + uint32_t(needed / kAlign);
    Block* rest = blockAt(bytes(b) + needed);
    const auto link = b->link;
    rest->size = remainder;
    rest->link = link;
    uint32_t tag = uint32_t(remainder);
    std::memcpy(bytes(b) + size - sizeof tag, &tag, sizeof tag);
    if (link.right) blockOf(link.right)->link.parent = restRef;  // the first has no left child
    if (link.parent) {
        Block* parent = blockOf(link.parent);
        if (parent->link.left == ref) parent->link.left = restRef;
        else parent->link.right = restRef;
    } else {
        m_binRoot[bin] = restRef;
    }
    m_binFirst[bin] = restRef;
    b->size = -int64_t(needed);
    if (m_movable) b->owner = nullptr;
    m_used += int32_t(needed);
    ++m_blockCount;
    return true;
}

// take() for the first block of bin `bin`, one of one size, its last slot: a remainder ends where
// the block ended, so its free-end bit stays.
void MemoryManager::takeFirstOfSizeBin(uint32_t bin, uint64_t needed) {
    const uint32_t count = m_slotCount[bin];
    Block* b = blockOf(m_slots[bin][count - 1]);
    m_slotCount[bin] = uint8_t(count - 1);
    if (count == 1) refill(bin);
    setFreeStart(b, false);
    const int64_t size = int64_t(bin) * 8;
    const int64_t remainder = size - int64_t(needed);
    int64_t taken = size;
    if (remainder > int64_t(m_headerSize) + kSplitSlack) {
        taken = int64_t(needed);
        Block* rest = blockAt(bytes(b) + needed);
        rest->size = remainder;
        uint32_t tag = uint32_t(remainder);
        std::memcpy(bytes(b) + size - sizeof tag, &tag, sizeof tag);
        setFreeStart(rest, true);
        sizeBinAdd(rest, uint32_t(remainder / 8));
        ++m_blockCount;
    } else {
        setFreeEnd(bytes(b) + size, false);
        --m_freeCount;
    }
    b->size = -taken;
    if (m_movable) b->owner = nullptr;
    m_used += int32_t(taken);
}

// The common allocation, with no call: the spare when no indexed block is smaller (none of its
// bin: those of its own size may lie lower), else the first block of the first non-empty bin from
// `needed` on. In a bin of one size that is its last slot; in a bin of many sizes the block alone
// there (the heap's one large free block after a collection of nearly everything), and in both
// a remainder worth keeping becomes the spare. A bin of many sizes with other blocks splits its
// first in place when the remainder stays there. Null, with nothing changed but the spare
// indexed, otherwise: the slow path refills the slots. The heap's fields are read into locals,
// as in releaseFast().
[[gnu::always_inline]] inline MemoryManager::Block* MemoryManager::takeFast(uint64_t needed) {
    if (needed >= m_fastLimit) return nullptr;
    // The bin bits find the request's own bin as readily as a larger one: no branch on whether a
    // block of the very size is free. Conditions that go either way are combined without
    // short cuts, into one branch that is rarely taken.
    uint32_t bin = nonEmptyBinFrom(uint32_t(needed / 8));
    uint32_t ref = m_spare;
    uint64_t size = 0;
    if (ref) {
        size = uint64_t(blockOf(ref)->size);
        // The spare is the best fit while its bin lies below the first non-empty one: while it is
        // smaller than the least that bin holds.
        if ((needed > size) | (size >= kLeastOfBin[bin])) {
            indexSpare();
            bin = nonEmptyBinFrom(uint32_t(needed / 8));
            ref = 0;
        }
    }
    if (!ref) {
        if (bin >= kExactBins) {
            if (bin == kBins) return nullptr;
            ref = m_binFirst[bin];
            Block* b = blockOf(ref);
            // The first has no left child: alone when it is the root and has no right one.
            if ((m_binRoot[bin] != ref) | (b->link.right != 0)) {
                if (!splitFirstInPlace(b, bin, needed)) return nullptr;
                const int32_t used = m_used;
                if (used > m_peak) m_peak = used;
                return b;
            }
            m_binRoot[bin] = m_binFirst[bin] = 0;
            unmarkBin(bin);
            size = uint64_t(b->size);
        } else {
            const uint32_t count = m_slotCount[bin];
            if ((count == 1) & overflowing(bin)) return nullptr;
            ref = m_slots[bin][count - 1];
            size = uint64_t(bin) * 8;  // every block of the bin has its size
            m_slotCount[bin] = uint8_t(count - 1);
            unmarkBinWhen(bin, count == 1);
        }
    }
    Block* b = blockOf(ref);
    const uint64_t remainder = size - needed;
    uint64_t taken = size;
    if (remainder > m_headerSize + uint64_t(kSplitSlack)) {
        // The remainder ends where the block ended: its end tag changes only in value, its
        // free-end bit not at all.
        taken = needed;
        Block* rest = blockAt(bytes(b) + needed);
        rest->size = int64_t(remainder);
        uint32_t tag = uint32_t(remainder);
        std::memcpy(bytes(b) + size - sizeof tag, &tag, sizeof tag);
        m_spare = ref + uint32_t(needed / kAlign);
        ++m_blockCount;
    } else {
        const std::size_t endBit = ref - 1 + std::size_t(size) / kAlign;
        m_freeEnds.data()[endBit / 64] &= ~(uint64_t{1} << (endBit % 64));
        --m_freeCount;
        m_spare = 0;
    }
    b->size = -int64_t(taken);
    if (m_movable) b->owner = nullptr;
    const int32_t used = m_used + int32_t(taken);
    m_used = used;
    if (used > m_peak) m_peak = used;
    return b;
}

void* MemoryManager::alloc(uint32_t size) {
    const uint64_t needed = std::max<uint64_t>(roundUp(size) + m_headerSize, kMinBlock);
    host::HeldLocks& self = host::heldLocks();
    if (m_gate.enter(self)) {
        // A destroyed heap has empty bins.
        Block* b = takeFast(needed);
        m_gate.leave(self);
        if (b) return bytes(b) + m_headerSize;
    }
    return allocSlow(needed);
}

// Everything alloc() leaves to others, out of line so that its own path needs no frame: on the
// owner's path a block that fits at once, else the locked path with the collector and compaction.
void* MemoryManager::allocSlow(uint64_t needed) {
    host::HeldLocks& self = host::heldLocks();
    if (m_gate.enter(self)) {
        settleSpare();
        Block* b = nullptr;
        if (needed < m_fastLimit) {
            // Every block from the first non-empty bin on fits; that bin's first is the best.
            b = firstInBinsFrom(uint32_t(needed / 8));
        } else if (!m_stress) {
            b = bestFit(needed, nullptr, nullptr);
        }
        if (b) {
            const uint32_t bin = binOf(uint64_t(b->size));
            if (bin < kExactBins) {
                if (refOf(b) == firstOf(bin)) takeFirstOfSizeBin(bin, needed);
                else take(b, needed);
            } else if (m_binFirst[bin] != refOf(b) || !splitFirstInPlace(b, bin, needed)) {
                // A bin of many sizes splits its first block in place when the remainder stays there.
                take(b, needed);
            }
            m_peak = std::max(m_peak, m_used);
        }
        m_gate.leave(self);
        if (b) return bytes(b) + m_headerSize;
    }
    return allocLocked(needed);
}

void* MemoryManager::allocLocked(uint64_t needed) {
    Locked lock(*this);
    if (!m_base) {
        mrc_log("MemoryManager::alloc: the heap is destroyed");
        return nullptr;
    }
    settleSpare();
    auto worthCompacting = [&] { return uint64_t(m_used) + needed < m_size; };

    if (m_movable && m_stress) {
        runCollector();
        worldHook(m_beforeCompaction);
        slideAll(m_stressTowardsEnd);
        m_stressTowardsEnd = !m_stressTowardsEnd;
        worldHook(m_afterCompaction);
    }

    Block* b = bestFit(needed, nullptr, nullptr);
    if (!b) {
        runCollector();
        b = bestFit(needed, nullptr, nullptr);
    }
    bool compacting = false;
    if (!b && m_movable && worthCompacting()) {
        compacting = true;
        if (m_beforeCompaction) {
            worldHook(m_beforeCompaction);
            // Other threads ran while the lock was out.
            b = bestFit(needed, nullptr, nullptr);
        }
        if (!b && worthCompacting()) {
            // Their passes walk the free blocks in address order again and again.
            keepFreeStarts(true);
            b = compactGaps(needed);
            if (!b) b = compactSliding(needed);
            keepFreeStarts(false);
        }
    }

    void* result = nullptr;
    if (b) {
        take(b, needed);
        m_peak = std::max(m_peak, m_used);
        result = bytes(b) + m_headerSize;
    } else {
        mrc_log("totalFragmentSizeNeeded=%d m_heapUsed=%d m_heapSize=%d", clampToInt(needed), m_used,
                clampToInt(m_size));
    }
    if (compacting) worldHook(m_afterCompaction);
    return result;
}

}  // namespace mrc
