// Release and merge: a freed block joins the free blocks it touches; the inline free; runs of
// blocks freed at once, from a list of addresses or from a collector's map.
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include "host/core/log.h"
#include "runtime/heap/memory_manager.h"
#include "runtime/heap/memory_manager_internal.h"

namespace mrc {

// Frees used block `b`, whose nearest free block below is `below`, and merges it with the free
// blocks it touches. Returns the resulting free block.
MemoryManager::Block* MemoryManager::releaseBlock(Block* b, Block* below) {
    settleSpare();
    int64_t size = -b->size;
    m_used -= int32_t(size);
    if (m_stress && size > int64_t(sizeof(Block))) {
        std::memset(bytes(b) + sizeof(Block), kPoison, size - sizeof(Block));
    }
    uint8_t* after = bytes(b) + size;
    Block* next = after != end() && blockAt(after)->size > 0 ? blockAt(after) : nullptr;
    bool belowTouches = below && bytes(below) + below->size == bytes(b);
    if (belowTouches) {
        setFreeEnd(bytes(b), false);
        if (next) {
            setFreeStart(next, false);
            indexRemove(next);
            size += next->size;
            --m_blockCount;
            --m_freeCount;
        }
        grow(below, below->size + size);
        --m_blockCount;
        return below;
    }
    ++m_freeCount;
    if (next) {
        setFreeStart(next, false);
        size += next->size;
        uint32_t bin = binOf(uint64_t(next->size));
        // Larger than the block it absorbs: where that came last, the merged block takes its place.
        if (binOf(uint64_t(size)) == bin && lastInBin(next)) {
            setFreeSize(b, size);
            indexReplace(next, b, bin);
        } else {
            indexRemove(next);
            setFreeSize(b, size);
            indexAdd(b);
        }
        setFreeStart(b, true);
        --m_blockCount;
        --m_freeCount;
        return b;
    }
    setFreeSize(b, size);
    insertFree(b);
    return b;
}

// The run's helpers. The free block just below `b`, out of the index and its end no longer
// marked, or null when none touches it.
MemoryManager::Block* MemoryManager::takeBelow(Block* b) {
    Block* below = freeBlockBelow(b);
    if (!below || bytes(below) + below->size != bytes(b)) return nullptr;
    setFreeEnd(bytes(b), false);
    indexRemove(below);
    return below;
}

// Moves `*runEnd` past the free block that starts there, out of the index; false when none does.
bool MemoryManager::takeAbove(uint8_t** runEnd) {
    if (*runEnd == end() || blockAt(*runEnd)->size <= 0) return false;
    Block* next = blockAt(*runEnd);
    setFreeStart(next, false);
    indexRemove(next);
    *runEnd += next->size;
    setFreeEnd(*runEnd, false);  // set again by endRun() if the run ends here
    return true;
}

// Freed space in stress mode, past the size and links of the block at `from`.
void MemoryManager::poison(uint8_t* from, uint8_t* to) {
    const int64_t size = to - from;
    if (size > int64_t(sizeof(Block))) std::memset(from + sizeof(Block), kPoison, std::size_t(size) - sizeof(Block));
}

// The run from `start` (`first`, its first freed block, or the free block below that) to `runEnd`
// becomes one indexed free block.
void MemoryManager::endRun(Block* start, Block* first, uint8_t* runEnd, int32_t mergedBlocks, int32_t mergedFrees) {
    m_blockCount -= mergedBlocks;
    m_freeCount += 1 - mergedFrees;
    setFreeSize(start, runEnd - bytes(start));
    if (start == first) setFreeStart(first, true);
    indexAdd(start);
}

// Each run of blocks to free, with the free blocks before, between and after them, becomes one
// free block; the index sees only the result.
void MemoryManager::releaseAscending(void* const* data, std::size_t count) {
    settleSpare();
    std::size_t i = 0;
    while (i < count) {
        Block* b = usedBlockOf(data[i]);
        if (!b) {
            mrc_log("MemoryManager::free: %p is not the data of a used block", data[i]);
            ++i;
            continue;
        }
        Block* start = b;
        int32_t mergedBlocks = 0;  // blocks that end up inside the run's free block, less one
        int32_t mergedFrees = 0;   // free blocks among them
        if (Block* below = takeBelow(b)) {
            start = below;
            ++mergedBlocks;
            ++mergedFrees;
        }
        uint8_t* runEnd = bytes(b);
        for (;;) {
            const int64_t size = -blockAt(runEnd)->size;
            m_used -= int32_t(size);
            if (m_stress) poison(runEnd, runEnd + size);
            runEnd += size;
            ++i;
            if (takeAbove(&runEnd)) {
                ++mergedBlocks;
                ++mergedFrees;
            }
            // runEnd is a block's start, so a used block there is the one the data belongs to.
            if (i == count || runEnd == end() || data[i] != runEnd + m_headerSize || blockAt(runEnd)->size >= 0) break;
            ++mergedBlocks;
        }
        endRun(start, b, runEnd, mergedBlocks, mergedFrees);
    }
}

// The same from a map: a run of noted neighbours ends at the first noted end that no noted
// block starts at, so the blocks inside it are counted from the bits, not read.
// Cloned for processors with a popcount instruction: the run lengths count bits in every word.
// Not under ThreadSanitizer: the loader runs the clones' resolver before its runtime is set up.
#if defined(__SANITIZE_THREAD__)
#define MRC_POPCOUNT_CLONES
#else
#define MRC_POPCOUNT_CLONES __attribute__((target_clones("popcnt", "default")))
#endif
MRC_POPCOUNT_CLONES void MemoryManager::releaseMapped(BlockMap& map) {
    settleSpare();
    uint64_t* const starts = map.starts.data();
    uint64_t* const ends = map.ends.data();
    const std::size_t lastWord = map.last;
    const auto granuleOf = [&](const uint8_t* p) { return std::size_t(p - m_base) / kMapGranule; };
    const auto noted = [&](std::size_t g) { return g / 64 <= lastWord && (starts[g / 64] >> (g % 64) & 1); };
    // The first noted start from granule `g` on, or SIZE_MAX.
    const auto nextStart = [&](std::size_t g) {
        for (std::size_t w = g / 64; w <= lastWord; ++w) {
            uint64_t bits = starts[w] & (w == g / 64 ? ~uint64_t{0} << (g % 64) : ~uint64_t{0});
            if (bits) return w * 64 + std::size_t(__builtin_ctzll(bits));
        }
        return SIZE_MAX;
    };
    // From the noted start `g`: the granule where its run of noted neighbours ends, and how many
    // blocks it holds; {SIZE_MAX, 0} when the map has no end for it.
    const auto runFrom = [&](std::size_t g) -> std::pair<std::size_t, int32_t> {
        int32_t blocks = 0;
        uint64_t above = ~uint64_t{0} << (g % 64);
        for (std::size_t w = g / 64; w <= lastWord; ++w, above = ~uint64_t{0}) {
            const uint64_t stop = ends[w] & ~starts[w] & above;
            if (stop) {
                const uint64_t before = (stop & -stop) - 1;
                blocks += __builtin_popcountll(starts[w] & above & before);
                return {w * 64 + std::size_t(__builtin_ctzll(stop)), blocks};
            }
            blocks += __builtin_popcountll(starts[w] & above);
        }
        return {SIZE_MAX, 0};
    };

    for (std::size_t g = nextStart(map.first * 64); g != SIZE_MAX; g = nextStart(g)) {
        Block* b = usedBlockOf(m_base + g * kMapGranule);
        if (!b) {
            mrc_log("MemoryManager::free: %p is not the data of a used block", m_base + g * kMapGranule);
            ++g;
            continue;
        }
        Block* start = b;
        int32_t mergedBlocks = -1;  // as in releaseAscending(), the first block not counted
        int32_t mergedFrees = 0;
        if (Block* below = takeBelow(b)) {
            start = below;
            ++mergedBlocks;
            ++mergedFrees;
        }
        uint8_t* runEnd;
        for (;;) {
            const auto [endGranule, blocks] = runFrom(g);
            if (endGranule == SIZE_MAX) {
                // Not from note(): nothing is freed rather than something wrongly.
                mrc_log("MemoryManager::freeMapped: the block at %p has no end in the map", m_base + g * kMapGranule);
                clearMap(map);
                return;
            }
            uint8_t* const from = m_base + g * kMapGranule - m_headerSize;
            runEnd = m_base + endGranule * kMapGranule - m_headerSize;
#ifndef NDEBUG
            for (uint8_t* p = from; p != runEnd; p -= blockAt(p)->size) assert(blockAt(p)->size < 0 && p < runEnd);
#endif
            m_used -= int32_t(runEnd - from);
            mergedBlocks += blocks;
            if (m_stress) poison(from, runEnd);
            if (takeAbove(&runEnd)) {
                ++mergedBlocks;
                ++mergedFrees;
            }
            g = granuleOf(runEnd) + m_headerSize / kMapGranule;
            // Past a free block the next noted block may follow.
            if (runEnd == end() || !noted(g) || blockAt(runEnd)->size >= 0) break;
        }
        endRun(start, b, runEnd, mergedBlocks, mergedFrees);
    }
    clearMap(map);
}

void MemoryManager::freeAscending(void* const* data, std::size_t count) {
    host::HeldLocks& self = host::heldLocks();
    if (m_gate.enter(self)) {
        releaseAscending(data, count);
        m_gate.leave(self);
        return;
    }
    Locked lock(*this);
    releaseAscending(data, count);
}

MemoryManager::BlockMap MemoryManager::blockMap() const {
    BlockMap map;
    // An end may lie one header past the heap's last byte.
    const std::size_t words = (std::size_t(m_size) + m_headerSize) / kMapGranule / 64 + 1;
    map.starts.assign(words, 0);
    map.ends.assign(words, 0);
    return map;
}

void MemoryManager::clearMap(BlockMap& map) {
    for (std::size_t w = map.first; w <= map.last; ++w) map.starts[w] = map.ends[w] = 0;
    map.first = SIZE_MAX;
    map.last = 0;
}

void MemoryManager::freeMapped(BlockMap& map) {
    if (map.first > map.last) return;
    host::HeldLocks& self = host::heldLocks();
    if (m_gate.enter(self)) {
        releaseMapped(map);
        m_gate.leave(self);
        return;
    }
    Locked lock(*this);
    releaseMapped(map);
}

// Frees used block `b` and merges it with the free blocks it touches.
void MemoryManager::release(Block* b) {
    if (!releaseFast(b)) releaseBlock(b, freeBlockBelow(b));
}

// The common free, with no call: a small block between used ones, whose bin takes it into a slot.
// False, with nothing changed, otherwise. The heap's fields are read into locals first: the build
// lets every store alias them.
[[gnu::always_inline]] inline bool MemoryManager::releaseFast(Block* b) {
    uint8_t* const base = m_base;
    uint64_t* const ends = m_freeEnds.data();
    const uint64_t size = uint64_t(-b->size);
    const std::size_t granule = std::size_t(bytes(b) - base) / kAlign;
    const bool belowFree = ends[granule / 64] >> (granule % 64) & 1;
    uint8_t* after = bytes(b) + size;
    // Past the last block lies a size word that says "used".
    if (belowFree | (size >= m_fastLimit) | (blockAt(after)->size > 0)) return false;
    const uint32_t bin = uint32_t(size / 8);
    const uint32_t count = m_slotCount[bin];
    const uint32_t ref = uint32_t(granule + 1);
    if ((count == kSlots) | ((count != 0) & (ref > m_slots[bin][0]) & overflowing(bin))) return false;
    m_used -= int32_t(size);
    ++m_freeCount;
    b->size = int64_t(size);
    uint32_t tag = uint32_t(size);
    std::memcpy(after - sizeof tag, &tag, sizeof tag);
    const std::size_t endBit = granule + std::size_t(size) / kAlign;
    ends[endBit / 64] |= uint64_t{1} << (endBit % 64);
    slotAdd(b, ref, bin, count);
    return true;
}

int MemoryManager::free(void* p) {
    uint8_t* const base = m_base;
    const uint64_t heapSize = m_size;
    const uint64_t offset = reinterpret_cast<uintptr_t>(p) - reinterpret_cast<uintptr_t>(base);
    if (offset >= heapSize) return 0;
    host::HeldLocks& self = host::heldLocks();
    if (m_gate.enter(self)) {
        Block* b = usedBlockAt(base, heapSize, offset);
        const bool done = b && releaseFast(b);
        m_gate.leave(self);
        if (done) return 1;
    }
    return freeSlow(p);
}

// Everything free() leaves to others, out of line so that its own path needs no frame. On the
// owner's path the inline free has already turned the block down, and nobody else ran since.
int MemoryManager::freeSlow(void* p) {
    host::HeldLocks& self = host::heldLocks();
    if (m_gate.enter(self)) {
        Block* b = usedBlockOf(p);
        if (b) releaseBlock(b, freeBlockBelow(b));
        m_gate.leave(self);
        if (b) return 1;
    }
    return freeLocked(p);
}

// Out of line, so that the owner path needs no frame for the lock.
int MemoryManager::freeLocked(void* p) {
    Locked lock(*this);
    Block* b = usedBlockOf(p);
    if (!b) {
        // Claimed all the same: the caller would otherwise hand it to the process heap's free.
        mrc_log("MemoryManager::free: %p is not the data of a used block", p);
        return 1;
    }
    release(b);
    return 1;
}

}  // namespace mrc
