// The free index: the size bins and their bits, a bin of one size's slots, run and pairing heap
// (meld, mergePairs), a bin of many sizes' treap (rotateUp), the best fit, and the free-start map
// that compaction keeps. The small routines the inline paths call are in memory_manager_internal.h.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include "runtime/heap/memory_manager.h"
#include "runtime/heap/memory_manager_internal.h"

namespace mrc {

void MemoryManager::clearIndex() {
    std::fill(std::begin(m_binRoot), std::end(m_binRoot), 0);
    std::fill(std::begin(m_binFirst), std::end(m_binFirst), 0);
    std::fill(std::begin(m_binBits), std::end(m_binBits), 0);
    m_binWords = 0;
    std::fill(std::begin(m_slotCount), std::end(m_slotCount), 0);
    std::fill(std::begin(m_runFirst), std::end(m_runFirst), 0);
    std::fill(std::begin(m_runLast), std::end(m_runLast), 0);
    std::fill(std::begin(m_runAppends), std::end(m_runAppends), 0);
    m_spare = 0;
}

constinit const std::array<uint64_t, MemoryManager::kBins + 1> MemoryManager::kLeastOfBin = [] {
    std::array<uint64_t, kBins + 1> least{};
    for (uint32_t bin = 0; bin < kBins; ++bin) least[bin] = bin < kExactBins ? uint64_t(bin) * 8 : smallestOfBin(bin);
    least[kBins] = UINT64_MAX;
    return least;
}();

namespace {

// The treap's priorities: a fixed mix of the block's granule, so that the same frees and
// allocations always build the same trees.
inline uint32_t priority(uint32_t ref) {
    ref ^= ref >> 16;
    ref *= 0x7FEB352Du;
    ref ^= ref >> 15;
    ref *= 0x846CA68Bu;
    ref ^= ref >> 16;
    return ref;
}

}  // namespace

MemoryManager::Block* MemoryManager::firstInBinsFrom(uint32_t bin) const {
    bin = nonEmptyBinFrom(bin);
    return bin < kBins ? blockOf(firstOf(bin)) : nullptr;
}

// The lowest block of the heap below `ref` other than the two passed over: only their children
// can come next.
MemoryManager::Block* MemoryManager::lowestExcept(uint32_t ref, const Block* skip1, const Block* skip2) const {
    Block* b = blockOf(ref);
    if (b != skip1 && b != skip2) return b;
    Block* lowest = nullptr;
    for (uint32_t c = b->heap.child; c; c = blockOf(c)->heap.next) {
        Block* candidate = lowestExcept(c, skip1, skip2);
        if (candidate && (!lowest || candidate < lowest)) lowest = candidate;
    }
    return lowest;
}

// The lowest block of bin `bin`, one of one size, other than the two passed over.
MemoryManager::Block* MemoryManager::lowestInBinExcept(uint32_t bin, const Block* skip1, const Block* skip2) const {
    Block* lowest = nullptr;
    auto consider = [&](Block* b) {
        if (b && (!lowest || b < lowest)) lowest = b;
    };
    auto skipped = [&](const Block* b) { return b == skip1 || b == skip2; };
    for (uint32_t i = m_slotCount[bin]; i--;) {
        if (!skipped(blockOf(m_slots[bin][i]))) {
            consider(blockOf(m_slots[bin][i]));
            break;
        }
    }
    for (uint32_t r = m_runFirst[bin]; r; r = blockOf(r)->heap.next) {
        if (!skipped(blockOf(r))) {
            consider(blockOf(r));
            break;
        }
    }
    if (m_binRoot[bin]) consider(lowestExcept(m_binRoot[bin], skip1, skip2));
    return lowest;
}

// The next block in the index's order, across bins; for blocks in the bins of many sizes.
MemoryManager::Block* MemoryManager::successor(const Block* b) const {
    if (b->link.right) {
        Block* n = blockOf(b->link.right);
        while (n->link.left) n = blockOf(n->link.left);
        return n;
    }
    uint32_t from = refOf(b);
    for (uint32_t up = b->link.parent; up; up = blockOf(up)->link.parent) {
        if (blockOf(up)->link.left == from) return blockOf(up);
        from = up;
    }
    return firstInBinsFrom(binOf(uint64_t(b->size)) + 1);
}

// Smallest free block of at least `needed` bytes, the lowest address among equal sizes. `skip1`
// and `skip2` are passed over (compaction's own blocks).
MemoryManager::Block* MemoryManager::bestFit(uint64_t needed, const Block* skip1, const Block* skip2) const {
    if (m_linearSearch) return bestFitLinear(needed, skip1, skip2);
    uint32_t bin = binOf(needed);
    if (bin >= kBins) return nullptr;  // larger than any heap
    Block* found = nullptr;
    if (bin < kExactBins) {
        // Every block of such a bin has exactly its size.
        for (bin = nonEmptyBinFrom(bin); bin < kExactBins; bin = nonEmptyBinFrom(bin + 1)) {
            Block* first = blockOf(firstOf(bin));
            if (first != skip1 && first != skip2) return first;
            if (Block* b = lowestInBinExcept(bin, skip1, skip2)) return b;
        }
        if (bin == kBins) return nullptr;
        found = blockOf(m_binFirst[bin]);
    } else {
        for (uint32_t r = m_binRoot[bin]; r;) {
            Block* n = blockOf(r);
            if (uint64_t(n->size) >= needed) {
                found = n;
                r = n->link.left;
            } else {
                r = n->link.right;
            }
        }
        if (!found) found = firstInBinsFrom(bin + 1);
    }
    while (found && (found == skip1 || found == skip2)) found = successor(found);
    return found;
}

// The same choice by walking the free blocks in address order: the first of equal sizes; an
// exact fit ends the walk.
MemoryManager::Block* MemoryManager::bestFitLinear(uint64_t needed, const Block* skip1, const Block* skip2) const {
    Block* best = nullptr;
    for (Block* b = firstFree(); b; b = nextFree(b)) {
        if (b == skip1 || b == skip2 || uint64_t(b->size) < needed) continue;
        if (uint64_t(b->size) == needed) return b;
        if (!best || b->size < best->size) best = b;
    }
    return best;
}

void MemoryManager::replaceChild(Block* parent, uint32_t oldRef, uint32_t newRef, uint32_t bin) {
    if (!parent) m_binRoot[bin] = newRef;
    else if (parent->link.left == oldRef) parent->link.left = newRef;
    else parent->link.right = newRef;
}

// Lifts `x` above its parent, keeping the order.
void MemoryManager::rotateUp(Block* x, uint32_t bin) {
    uint32_t xr = refOf(x);
    uint32_t pr = x->link.parent;
    Block* p = blockOf(pr);
    uint32_t gr = p->link.parent;
    if (p->link.left == xr) {
        p->link.left = x->link.right;
        if (x->link.right) blockOf(x->link.right)->link.parent = pr;
        x->link.right = pr;
    } else {
        p->link.right = x->link.left;
        if (x->link.left) blockOf(x->link.left)->link.parent = pr;
        x->link.left = pr;
    }
    p->link.parent = xr;
    x->link.parent = gr;
    replaceChild(gr ? blockOf(gr) : nullptr, pr, xr, bin);
}

// Makes the higher of two heap roots the first child of the lower; returns the lower.
inline uint32_t MemoryManager::meld(uint32_t a, uint32_t b) {
    if (b < a) std::swap(a, b);
    Block* top = blockOf(a);
    Block* below = blockOf(b);
    below->heap.next = top->heap.child;
    if (top->heap.child) blockOf(top->heap.child)->heap.prev = b;
    below->heap.prev = a;
    top->heap.child = b;
    return a;
}

// Melds a list of siblings into one heap: neighbours pairwise from the front, then the pairs from
// the back. Returns the root, with no siblings.
uint32_t MemoryManager::mergePairs(uint32_t first) {
    if (!first) return 0;
    uint32_t pairs = 0;  // melded pairs, last first, linked through `next`
    for (uint32_t a = first; a;) {
        uint32_t b = blockOf(a)->heap.next;
        uint32_t rest = b ? blockOf(b)->heap.next : 0;
        uint32_t m = b ? meld(a, b) : a;
        blockOf(m)->heap.next = pairs;
        pairs = m;
        a = rest;
    }
    uint32_t root = pairs;
    for (uint32_t p = blockOf(root)->heap.next; p;) {
        uint32_t n = blockOf(p)->heap.next;
        root = meld(root, p);
        p = n;
    }
    blockOf(root)->heap.next = 0;
    blockOf(root)->heap.prev = 0;
    return root;
}

// Bin `bin`, one of one size, has just used its last slot: the lowest blocks of the run and the
// pairing heap move into the slots, else the bin is empty.
void MemoryManager::refill(uint32_t bin) {
    uint32_t pulled[kSlots];
    uint32_t n = 0;
    for (; n < kSlots; ++n) {
        uint32_t run = m_runFirst[bin];
        uint32_t root = m_binRoot[bin];
        uint32_t r;
        if (run && (!root || run < root)) {
            r = run;
            const Block* b = blockOf(run);
            uint32_t next = b->heap.next;
            // The run is a chain, each block a wait on memory: the blocks of the next refill are
            // fetched now, side by side, with the end tags that their splits rewrite.
            if (hasAhead(bin) && b->heap.ahead) {
                const uint8_t* ahead = bytes(blockOf(b->heap.ahead));
                __builtin_prefetch(ahead, 1);
                __builtin_prefetch(ahead + uint64_t(bin) * 8 - 4, 1);
            }
            m_runFirst[bin] = next;
            if (!next) m_runLast[bin] = 0;
            m_runAppends[bin] = 0;
        } else if (root) {
            r = root;
            uint32_t child = blockOf(root)->heap.child;
            m_binRoot[bin] = child ? mergePairs(child) : 0;
        } else {
            break;
        }
        blockOf(r)->heap.child = kInSlots;
        pulled[n] = r;
    }
    for (uint32_t i = 0; i < n; ++i) m_slots[bin][i] = pulled[n - 1 - i];
    m_slotCount[bin] = uint8_t(n);
    if (!n) unmarkBin(bin);
}

// Into the run when it lies above the run's last block, else into the pairing heap.
void MemoryManager::overflowAdd(uint32_t ref, uint32_t bin) {
    Block* b = blockOf(ref);
    uint32_t last = m_runLast[bin];
    if (ref > last) {
        b->heap.child = kInRun;
        b->heap.next = 0;
        b->heap.prev = last;
        if (last) blockOf(last)->heap.next = ref;
        else m_runFirst[bin] = ref;
        m_runLast[bin] = ref;
        if (hasAhead(bin)) {
            b->heap.ahead = 0;
            const uint32_t appends = m_runAppends[bin]++;
            uint32_t& tail = m_runTail[bin][appends % kSlots];
            if (appends >= kSlots) blockOf(tail)->heap.ahead = ref;
            tail = ref;
        }
        return;
    }
    b->heap.child = b->heap.next = b->heap.prev = 0;
    uint32_t root = m_binRoot[bin];
    m_binRoot[bin] = root ? meld(root, ref) : ref;
}

void MemoryManager::sizeBinAdd(Block* b, uint32_t bin) {
    uint32_t r = refOf(b);
    uint32_t count = m_slotCount[bin];
    uint32_t* slots = m_slots[bin];
    // Above the highest slot, with blocks beyond the slots already: among those.
    if (count && r > slots[0] && (count == kSlots || overflowing(bin))) {
        overflowAdd(r, bin);
        return;
    }
    if (count == kSlots) {
        // The highest slot makes room; it still lies below every block beyond the slots.
        uint32_t highest = slots[0];
        SlotLanes(slots).down().store(slots);
        count = kSlots - 1;
        overflowAdd(highest, bin);
    }
    slotAdd(b, r, bin, count);
}

void MemoryManager::sizeBinRemove(Block* b, uint32_t bin) {
    uint32_t r = refOf(b);
    uint32_t where = b->heap.child;
    if (where == kInSlots) {
        uint32_t* slots = m_slots[bin];
        uint32_t count = m_slotCount[bin];
        // The slots descend: the block's lane and those after it hold it or lower blocks, and
        // take the lane after them.
        const SlotLanes lanes(slots);
        const SlotLanes::Lanes refs = SlotLanes::all(r);
        lanes.select(SlotLanes{lanes.lo <= refs, lanes.hi <= refs}, lanes.down()).store(slots);
        m_slotCount[bin] = uint8_t(count - 1);
        if (count == 1) refill(bin);
    } else if (where == kInRun) {
        m_runAppends[bin] = 0;
        uint32_t next = b->heap.next;
        if (m_runFirst[bin] == r) {
            m_runFirst[bin] = next;
        } else {
            blockOf(b->heap.prev)->heap.next = next;
        }
        if (next) blockOf(next)->heap.prev = b->heap.prev;
        else m_runLast[bin] = m_runFirst[bin] ? b->heap.prev : 0;
    } else if (r == m_binRoot[bin]) {
        m_binRoot[bin] = mergePairs(b->heap.child);
    } else {
        Block* prev = blockOf(b->heap.prev);
        if (prev->heap.child == r) prev->heap.child = b->heap.next;
        else prev->heap.next = b->heap.next;
        if (b->heap.next) blockOf(b->heap.next)->heap.prev = b->heap.prev;
        if (uint32_t below = mergePairs(b->heap.child)) m_binRoot[bin] = meld(m_binRoot[bin], below);
    }
}

void MemoryManager::indexAdd(Block* b) {
    uint32_t bin = binOf(uint64_t(b->size));
    if (bin < kExactBins) return sizeBinAdd(b, bin);
    uint32_t r = refOf(b);
    b->link.left = b->link.right = 0;
    uint32_t parent = 0;
    uint32_t* link = &m_binRoot[bin];
    bool first = true;
    while (*link) {
        parent = *link;
        Block* p = blockOf(parent);
        if (before(b, p)) {
            link = &p->link.left;
        } else {
            link = &p->link.right;
            first = false;
        }
    }
    *link = r;
    b->link.parent = parent;
    if (first) m_binFirst[bin] = r;
    markBin(bin);
    uint32_t pr = b->link.priority = priority(r);
    while (b->link.parent && pr < blockOf(b->link.parent)->link.priority) rotateUp(b, bin);
}

void MemoryManager::indexRemove(Block* b) {
    uint32_t bin = binOf(uint64_t(b->size));
    if (bin < kExactBins) return sizeBinRemove(b, bin);
    uint32_t r = refOf(b);
    if (m_binFirst[bin] == r) {
        // The first block has no left child: next comes its right subtree's first, else its parent.
        uint32_t next = b->link.right;
        if (next) {
            while (blockOf(next)->link.left) next = blockOf(next)->link.left;
        } else {
            next = b->link.parent;
        }
        m_binFirst[bin] = next;
    }
    // Sink it below its children until at most one is left, then splice it out.
    while (b->link.left && b->link.right) {
        uint32_t l = b->link.left;
        uint32_t rr = b->link.right;
        rotateUp(blockOf(blockOf(l)->link.priority < blockOf(rr)->link.priority ? l : rr), bin);
    }
    uint32_t child = b->link.left ? b->link.left : b->link.right;
    if (child) blockOf(child)->link.parent = b->link.parent;
    replaceChild(b->link.parent ? blockOf(b->link.parent) : nullptr, r, child, bin);
    if (!m_binRoot[bin]) unmarkBin(bin);
}

// Whether `b` comes last in its bin, one of many sizes.
bool MemoryManager::lastInBin(const Block* b) const {
    if (b->link.right) return false;
    uint32_t from = refOf(b);
    for (uint32_t up = b->link.parent; up; up = blockOf(up)->link.parent) {
        if (blockOf(up)->link.left == from) return false;
        from = up;
    }
    return true;
}

// Puts `now` where `old` is in bin `bin`'s treap (one of many sizes); the caller has made sure the order holds. The
// priority moves along, as if `now` had always been there.
void MemoryManager::indexReplace(Block* old, Block* now, uint32_t bin) {
    uint32_t oldRef = refOf(old);
    uint32_t nowRef = refOf(now);
    auto link = old->link;
    now->link = link;
    if (link.left) blockOf(link.left)->link.parent = nowRef;
    if (link.right) blockOf(link.right)->link.parent = nowRef;
    replaceChild(link.parent ? blockOf(link.parent) : nullptr, oldRef, nowRef, bin);
    if (m_binFirst[bin] == oldRef) m_binFirst[bin] = nowRef;
}

// Gives free block `b` a larger size, in place in the index when it stays last of its bin.
void MemoryManager::grow(Block* b, int64_t size) {
    if (binOf(uint64_t(size)) == binOf(uint64_t(b->size)) && lastInBin(b)) {
        setFreeSize(b, size);
        return;
    }
    indexRemove(b);
    setFreeSize(b, size);
    indexAdd(b);
}

// The first free block from `p` on, or null: from the free-start map while compaction keeps it,
// else by walking the block headers from `p`, a block's start (the reference search and the
// diagnostics).
MemoryManager::Block* MemoryManager::firstFreeFrom(const uint8_t* p) const {
    if (m_freeStartsKept) {
        std::size_t bit = static_cast<std::size_t>(p - m_base) / kAlign;
        std::size_t word = bit / 64;
        const std::size_t words = m_freeStarts.size();
        if (word >= words) return nullptr;
        uint64_t bits = m_freeStarts[word] & (~uint64_t{0} << (bit % 64));
        while (!bits) {
            if (++word >= words) return nullptr;
            bits = m_freeStarts[word];
        }
        std::size_t found = word * 64 + static_cast<std::size_t>(__builtin_ctzll(bits));
        return blockAt(m_base + found * kAlign);
    }
    for (const uint8_t* const stop = end(); p < stop;) {
        const int64_t size = reinterpret_cast<const Block*>(p)->size;
        if (size > 0) return blockAt(const_cast<uint8_t*>(p));
        if (size == 0) return nullptr;  // corrupt; checkInvariants says why
        p += -size;
    }
    return nullptr;
}

// Builds the free-start map and keeps it up to date, or drops it. Each free block's start is
// found from its end (the free-end map) and its end tag, without a walk over the used blocks.
void MemoryManager::keepFreeStarts(bool on) {
    m_freeStartsKept = false;
    if (!on) return;
    m_freeStarts.assign(m_freeEnds.size(), 0);
    for (std::size_t w = 0; w < m_freeEnds.size(); ++w) {
        for (uint64_t bits = m_freeEnds[w]; bits; bits &= bits - 1) {
            const std::size_t blockEnd = (w * 64 + static_cast<std::size_t>(__builtin_ctzll(bits))) * kAlign;
            uint32_t size;
            std::memcpy(&size, m_base + blockEnd - sizeof size, sizeof size);
            const std::size_t bit = (blockEnd - size) / kAlign;
            m_freeStarts[bit / 64] |= uint64_t{1} << (bit % 64);
        }
    }
    m_freeStartsKept = true;
}

void MemoryManager::insertFree(Block* b) {
    setFreeStart(b, true);
    indexAdd(b);
}

// The spare joins the index.
void MemoryManager::indexSpare() {
    Block* s = blockOf(m_spare);
    m_spare = 0;
    indexAdd(s);
}

}  // namespace mrc
