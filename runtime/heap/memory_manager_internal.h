// What the heap's files share, and only they include: the alignment and the poison byte, a bin's
// slots as vector lanes, and the small routines of the size bins and of the free-end and
// free-start maps, defined here so that the inline allocation and free stay without calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "runtime/heap/memory_manager.h"

namespace mrc {

constexpr uint64_t kAlign = 8;

// Written over free space in stress mode, so that reads through stale pointers stand out.
constexpr uint8_t kPoison = 0xDB;

// A bin's eight slots as two vectors of four lanes. The slots change in lanes, without loops
// whose exits depend on the addresses (they mispredict about once a call), and are stored whole:
// a vector load of slots just stored lane by lane waits until the stores are done, one of slots
// stored whole is served from the store.
struct SlotLanes {
    using Lanes = int32_t __attribute__((vector_size(16)));  // granules fit in 31 bits
    static constexpr Lanes kFirst = {-1, 0, 0, 0};
    static constexpr Lanes kLast = {0, 0, 0, -1};
    static constexpr Lanes kIndexLo = {0, 1, 2, 3};
    static constexpr Lanes kIndexHi = {4, 5, 6, 7};
    Lanes lo, hi;  // slots 0-3, 4-7

    explicit SlotLanes(const uint32_t* slots) {
        std::memcpy(&lo, slots, sizeof lo);
        std::memcpy(&hi, slots + 4, sizeof hi);
    }
    SlotLanes(Lanes l, Lanes h) : lo(l), hi(h) {}
    void store(uint32_t* slots) const {
        std::memcpy(slots, &lo, sizeof lo);
        std::memcpy(slots + 4, &hi, sizeof hi);
    }
    static Lanes all(uint32_t v) { return Lanes{} + int32_t(v); }
    // Each lane from the one before it (the first: zero), or from the one after it (the last: zero).
    SlotLanes up() const {
        return {__builtin_shufflevector(lo, lo, 0, 0, 1, 2) & ~kFirst,
                (__builtin_shufflevector(hi, hi, 0, 0, 1, 2) & ~kFirst) | (__builtin_shufflevector(lo, lo, 3, 3, 3, 3) & kFirst)};
    }
    SlotLanes down() const {
        return {(__builtin_shufflevector(lo, lo, 1, 2, 3, 3) & ~kLast) | (__builtin_shufflevector(hi, hi, 0, 0, 0, 0) & kLast),
                __builtin_shufflevector(hi, hi, 1, 2, 3, 3) & ~kLast};
    }
    // The lanes whose index is below `n`, or is `n`.
    static SlotLanes below(uint32_t n) { return {kIndexLo < all(n), kIndexHi < all(n)}; }
    static SlotLanes at(uint32_t n) { return {kIndexLo == all(n), kIndexHi == all(n)}; }
    // Where `mask` is set, `a`'s lanes, elsewhere this one's.
    SlotLanes select(const SlotLanes& mask, const SlotLanes& a) const {
        return {(lo & ~mask.lo) | (a.lo & mask.lo), (hi & ~mask.hi) | (a.hi & mask.hi)};
    }
};

inline uint32_t MemoryManager::binOf(uint64_t size) {
    if (size < kExactLimit) return uint32_t(size / 8);
    uint32_t log = 63 - uint32_t(__builtin_clzll(size));
    return kExactBins + (log - 10) * 8 + uint32_t(size >> (log - 3) & 7);
}

// A bin of many sizes: the smallest it holds.
constexpr uint64_t MemoryManager::smallestOfBin(uint32_t bin) {
    const uint32_t k = bin - kExactBins;
    return uint64_t(8 + k % 8) << (7 + k / 8);
}

// The first non-empty bin from `bin` on, kBins when there is none: in the bin's own word, else in
// the first non-empty word after it.
inline uint32_t MemoryManager::nonEmptyBinFrom(uint32_t bin) const {
    const uint32_t word = bin / 64;
    if (word >= kBinWords) return kBins;
    if (uint64_t bits = m_binBits[word] & (~uint64_t{0} << (bin % 64))) return word * 64 + uint32_t(__builtin_ctzll(bits));
    const uint64_t words = m_binWords & (~uint64_t{1} << word);
    if (!words) return kBins;
    const uint32_t next = uint32_t(__builtin_ctzll(words));
    return next * 64 + uint32_t(__builtin_ctzll(m_binBits[next]));
}

inline void MemoryManager::markBin(uint32_t bin) {
    m_binBits[bin / 64] |= uint64_t{1} << (bin % 64);
    m_binWords |= uint64_t{1} << (bin / 64);
}

inline void MemoryManager::unmarkBin(uint32_t bin) {
    if (!(m_binBits[bin / 64] &= ~(uint64_t{1} << (bin % 64)))) m_binWords &= ~(uint64_t{1} << (bin / 64));
}

// unmarkBin() when `empty`, without a branch: whether a take empties its bin goes either way, and
// a mispredicted branch costs more than the stores.
inline void MemoryManager::unmarkBinWhen(uint32_t bin, bool empty) {
    const uint64_t bits = m_binBits[bin / 64] & ~(uint64_t(empty) << (bin % 64));
    m_binBits[bin / 64] = bits;
    m_binWords &= ~(uint64_t(bits == 0) << (bin / 64));
}

// Into a slot of bin `bin`, one of one size, which has `count` (fewer than kSlots) taken; the
// caller has made sure that the block lies below the run and the pairing heap.
[[gnu::always_inline]] inline void MemoryManager::slotAdd(Block* b, uint32_t ref, uint32_t bin, uint32_t count) {
    // Every slot below `ref` moves up one lane, and `ref` takes the lane of the highest of them
    // (the first free lane when there is none).
    static_assert(kSlots == 8, "SlotLanes holds eight slots");
    const SlotLanes slots(m_slots[bin]);
    const SlotLanes::Lanes refs = SlotLanes::all(ref);
    const SlotLanes taken = SlotLanes::below(count);
    const SlotLanes lower{(slots.lo < refs) & taken.lo, (slots.hi < refs) & taken.hi};
    const SlotLanes moved = lower.up();
    const SlotLanes vacant = SlotLanes::at(count);
    const SlotLanes into{(lower.lo | vacant.lo) & ~moved.lo, (lower.hi | vacant.hi) & ~moved.hi};
    slots.select(moved, slots.up()).select(into, SlotLanes{refs, refs}).store(m_slots[bin]);
    m_slotCount[bin] = uint8_t(count + 1);
    b->heap.child = kInSlots;
    markBin(bin);  // set already unless the bin was empty
}

// The free block that ends where `b` starts, or null: the free-end map says whether there is one,
// and its end tag where it starts. Only then are the bytes below `b` read: below a used block they
// are another thread's data.
inline MemoryManager::Block* MemoryManager::freeBlockBelow(const Block* b) const {
    std::size_t offset = static_cast<std::size_t>(reinterpret_cast<const uint8_t*>(b) - m_base);
    std::size_t bit = offset / kAlign;
    if (!(m_freeEnds[bit / 64] >> (bit % 64) & 1)) return nullptr;
    uint32_t size;
    std::memcpy(&size, m_base + offset - sizeof size, sizeof size);
    return blockAt(m_base + offset - size);
}

// Keeps the free-start map while compaction runs; the inline paths, which never run then, skip
// it.
inline void MemoryManager::setFreeStart(const Block* b, bool on) {
    if (!m_freeStartsKept) return;
    std::size_t bit = static_cast<std::size_t>(reinterpret_cast<const uint8_t*>(b) - m_base) / kAlign;
    uint64_t mask = uint64_t{1} << (bit % 64);
    if (on) m_freeStarts[bit / 64] |= mask;
    else m_freeStarts[bit / 64] &= ~mask;
}

inline void MemoryManager::setFreeSize(Block* b, int64_t size) {
    b->size = size;
    uint32_t tag = uint32_t(size);
    std::memcpy(bytes(b) + size - sizeof tag, &tag, sizeof tag);
    setFreeEnd(bytes(b) + size, true);
}

// Marks or clears `blockEnd` as the end of a free block.
inline void MemoryManager::setFreeEnd(const uint8_t* blockEnd, bool on) {
    std::size_t bit = static_cast<std::size_t>(blockEnd - m_base) / kAlign;
    uint64_t mask = uint64_t{1} << (bit % 64);
    if (on) m_freeEnds[bit / 64] |= mask;
    else m_freeEnds[bit / 64] &= ~mask;
}

}  // namespace mrc
