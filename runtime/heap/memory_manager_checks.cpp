// The heap's invariants, checked: the blocks, their tags and maps, the counters, and each bin of
// the size index.
#include <algorithm>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/heap/memory_manager.h"
#include "runtime/heap/memory_manager_internal.h"

namespace mrc {

bool MemoryManager::checkInvariants(std::string* whyNot) const {
    Locked lock(*this);
    auto fail = [whyNot](const char* format, auto... args) {
        if (!whyNot) return false;
        if constexpr (sizeof...(args) == 0) {
            *whyNot = format;
        } else {
            char line[256];
            std::snprintf(line, sizeof line, format, args...);
            *whyNot = line;
        }
        return false;
    };
    // A null base means the heap has been destroyed, and that state is valid only while the block
    // count, the free count and the used bytes are all zero.
    if (!m_base) {
        if (m_blockCount || m_freeCount || m_used) {
            return fail("destroyed heap keeps blocks");
        }
        return true;
    }
    int32_t blocks = 0;
    int32_t frees = 0;
    int64_t usedBytes = 0;
    bool previousFree = false;
    bool spareSeen = false;
    // The blocks must tile the heap exactly. Each step adds the block's size to p, so the loop
    // ends only if the last block finishes precisely at end().
    for (uint8_t* p = m_base; p != end();) {
        uint64_t offset = p - m_base;
        Block* b = blockAt(p);
        // A negative size marks a used block, and its magnitude is the length. For example, -48
        // means a used block of 48 bytes, while 48 means a free block of the same length.
        bool used = b->size < 0;
        uint64_t size = used ? uint64_t(-b->size) : uint64_t(b->size);
        // This guard must run before p advances. A size below kMinBlock could stall the walk, and
        // a size past end() would carry p beyond the heap, so the loop would never stop.
        if (size < kMinBlock || size % kAlign != 0 || size > uint64_t(end() - p)) {
            return fail("block at +%" PRIu64 " has size %" PRId64, offset, b->size);
        }
        ++blocks;
        if (used) {
            usedBytes += int64_t(size);
            // This applies only to the movable heap. A used block's owner slot must hold the
            // address just past its header, because moving a block rewrites *owner to that
            // address.
            if (m_movable && b->owner && *b->owner != p + m_headerSize) {
                return fail("owner slot of block at +%" PRIu64 " points at %p, not its data", offset, *b->owner);
            }
            previousFree = false;
        } else {
            // Two adjacent free blocks mean a pair that should have been coalesced.
            if (previousFree) return fail("free block at +%" PRIu64 " follows another free block", offset);
            uint32_t tag;
            // A free block's last four bytes repeat its size as a uint32. memcpy reads them
            // whatever their alignment.
            std::memcpy(&tag, p + size - sizeof tag, sizeof tag);
            if (tag != size) return fail("free block at +%" PRIu64 " ends in the tag %u", offset, tag);
            // The free-end map holds one bit per kAlign granule, set at the granule where the
            // block ends. A block at offset 0 with size 3 * kAlign sets bit 3.
            uint64_t endBit = (offset + size) / kAlign;
            if (!(m_freeEnds[endBit / 64] >> (endBit % 64) & 1)) {
                return fail("free block at +%" PRIu64 " is missing from the free-end map", offset);
            }
            // A heap bin is checked as a whole below: its blocks, all distinct free blocks of its
            // size, must add up to the free blocks.
            uint32_t bin = binOf(size);
            // Exact bins are taken on trust here, and checkSizeBin checks them later. For a bin of
            // many sizes, the loop descends its treap by before() order until it reaches b or a
            // null link.
            bool inBin = bin < kExactBins;
            for (uint32_t r = inBin ? 0 : m_binRoot[bin]; r && !inBin;) {
                Block* n = blockOf(r);
                inBin = n == b;
                r = before(b, n) ? n->link.left : n->link.right;
            }
            // The spare is a free block kept outside the index. Only a bin of many sizes can
            // reveal that the spare was wrongly indexed, because the lookup above runs only for
            // those bins.
            if (refOf(b) == m_spare) {
                if (inBin && bin >= kExactBins) return fail("the spare at +%" PRIu64 " is in the size index", offset);
                spareSeen = true;
            } else if (!inBin) {
                return fail("free block at +%" PRIu64 " is missing from the size index", offset);
            }
            ++frees;
            previousFree = true;
        }
        p += size;
    }
    if (m_spare && !spareSeen) return fail("the spare %u is not a free block", m_spare);
    if (blocks != m_blockCount) return fail("block count %d, counted %d", m_blockCount, blocks);
    if (frees != m_freeCount) return fail("free count %d, counted %d", m_freeCount, frees);
    // The counters follow the walk's totals. m_used counts the bytes in used blocks, headers
    // included, and m_peak may never fall below it.
    if (usedBytes != m_used) return fail("used %d, counted %" PRId64, m_used, usedBytes);
    if (m_peak < m_used) return fail("peak %d below used %d", m_peak, m_used);
    int32_t indexed = 0;
    for (uint32_t bin = 0; bin < kBins; ++bin) {
        if (!checkBin(bin, &indexed, whyNot)) return false;
    }
    // The walk took exact bins on trust, so a bin holding too many or too few blocks shows up
    // here. The blocks indexed across all bins, plus the spare if one was seen, must equal the
    // free blocks the walk counted.
    if (indexed + int32_t(spareSeen) != frees) {
        return fail("size index holds %d blocks and %d spare, the heap has %d free", indexed, int(spareSeen), frees);
    }
    for (uint32_t word = 0; word < kBinWords; ++word) {
        // m_binWords summarizes m_binBits one bit per word: bit w is set exactly when m_binBits[w]
        // is non-zero.
        if (bool(m_binWords >> word & 1) != (m_binBits[word] != 0)) return fail("bin word %u is marked wrongly", word);
    }
    int64_t ends = 0;
    // Each free block sets exactly one end bit, so the total popcount must equal the free count.
    for (uint64_t word : m_freeEnds) ends += __builtin_popcountll(word);
    if (ends != frees) return fail("free-end map marks %" PRId64 " blocks, the heap has %d", ends, frees);
    return true;
}

// One bin's treap: links agree both ways, the order and the priorities hold, every block is free
// and belongs in the bin, and the bin's first block and bit are right. Adds its blocks to `count`.
bool MemoryManager::checkBin(uint32_t bin, int32_t* count, std::string* whyNot) const {
    if (bin < kExactBins) return checkSizeBin(bin, count, whyNot);
    auto fail = [&](const char* what) {
        if (whyNot) {
            char line[160];
            std::snprintf(line, sizeof line, "size bin %u: %s", bin, what);
            *whyNot = line;
        }
        return false;
    };
    bool bit = m_binBits[bin / 64] >> (bin % 64) & 1;
    if (bit != (m_binRoot[bin] != 0)) return fail("non-empty bit is wrong");
    // An empty bin is valid only with no first block. The || returns true in that case, otherwise
    // the result of fail, which is false.
    if (!m_binRoot[bin]) return m_binFirst[bin] == 0 || fail("empty bin has a first block");
    if (blockOf(m_binRoot[bin])->link.parent) return fail("root has a parent");
    // In order: each block must follow the one before.
    std::vector<uint32_t> stack;
    const Block* first = nullptr;
    const Block* previous = nullptr;
    int32_t blocks = 0;
    // This is an in-order walk with an explicit stack. It goes down the left links, then visits
    // each node and moves to its right subtree, so consecutive visits must be strictly ordered by
    // before().
    for (uint32_t r = m_binRoot[bin]; r || !stack.empty();) {
        while (r) {
            // A ref r is accepted only when (r - 1) * 8 lies within m_size. Counting past
            // m_freeCount turns a cycle in corrupt links into a failure instead of an endless
            // loop.
            if (uint64_t(r - 1) * 8 >= m_size || ++blocks > m_freeCount) return fail("link leads outside the free blocks");
            const Block* n = blockOf(r);
            if (n->size <= 0 || binOf(uint64_t(n->size)) != bin) return fail("holds a block that is not a free block of its sizes");
            // Children are checked before the walk descends into them. Each must link back to this
            // node and have a priority no lower than its parent's. A child outside the heap is
            // skipped here and caught at 129 when it is visited.
            for (uint32_t c : {n->link.left, n->link.right}) {
                if (c && uint64_t(c - 1) * 8 < m_size && blockOf(c)->link.parent != r) return fail("child links back wrongly");
                if (c && uint64_t(c - 1) * 8 < m_size && blockOf(c)->link.priority < n->link.priority) {
                    return fail("child outranks its parent");
                }
            }
            stack.push_back(r);
            r = n->link.left;
        }
        const Block* n = blockOf(stack.back());
        stack.pop_back();
        if (previous && !before(previous, n)) return fail("blocks are out of order");
        if (!first) first = n;
        previous = n;
        r = n->link.right;
    }
    // After the walk, first holds the leftmost block, and m_binFirst must name it.
    if (m_binFirst[bin] != refOf(first)) return fail("first block is not the first");
    *count += blocks;
    return true;
}

// One bin of one size: the slots descend, the run ascends with its links agreeing, the pairing
// heap's links agree both ways with every child above its parent; every block is free, of the
// bin's size and marked where it is; the first block and the bit are right. Adds its blocks to
// `count`.
bool MemoryManager::checkSizeBin(uint32_t bin, int32_t* count, std::string* whyNot) const {
    auto fail = [&](const char* what) {
        if (whyNot) {
            char line[160];
            std::snprintf(line, sizeof line, "size bin %u: %s", bin, what);
            *whyNot = line;
        }
        return false;
    };
    auto inside = [&](uint32_t r) { return r && uint64_t(r - 1) * 8 < m_size; };
    auto ofBin = [&](const Block* n) { return n->size > 0 && binOf(uint64_t(n->size)) == bin; };
    int32_t blocks = 0;
    uint32_t lowest = 0;
    // note tracks the lowest ref seen across the slots, the run and the pairing heap. It fails
    // once more blocks are counted than there are free blocks, which bounds every walk below.
    auto note = [&](uint32_t r) {
        if (!lowest || r < lowest) lowest = r;
        return ++blocks <= m_freeCount;
    };

    if (m_slotCount[bin] > kSlots) return fail("more slots used than there are");
    // The slots hold refs in strictly descending order, so slot 0 is the highest. Each block in a
    // slot is tagged kInSlots in heap.child.
    for (uint32_t i = 0; i < m_slotCount[bin]; ++i) {
        uint32_t r = m_slots[bin][i];
        if (!inside(r)) return fail("slot leads outside the heap");
        if (i && r >= m_slots[bin][i - 1]) return fail("slots are out of order");
        if (!ofBin(blockOf(r)) || blockOf(r)->heap.child != kInSlots) return fail("slot holds a block that is not a free block of its size");
        if (!note(r)) return fail("holds more blocks than are free");
    }

    // Every block beyond the slots lies above them, and the slots are empty only with the bin.
    const uint32_t highestSlot = m_slotCount[bin] ? m_slots[bin][0] : 0;
    // Blocks may move into the run or the heap only after the slots are full. So a bin with
    // overflow but no slots is corrupt.
    if (!highestSlot && overflowing(bin)) return fail("slots are empty while the run or heap is not");
    uint32_t previous = 0;
    // newest is a ring of the run's last kSlots refs, written at length % kSlots.
    uint32_t newest[kSlots] = {};  // the run's last blocks, as a ring
    uint32_t length = 0;
    for (uint32_t r = m_runFirst[bin]; r; previous = r, r = blockOf(r)->heap.next) {
        if (!inside(r)) return fail("run leads outside the heap");
        if (r < highestSlot) return fail("run holds a block below a slot");
        const Block* n = blockOf(r);
        if (!ofBin(n) || n->heap.child != kInRun) return fail("run holds a block that is not a free block of its size");
        // The run ascends strictly by ref, and each block's heap.prev names the block before it.
        if (previous && (r <= previous || n->heap.prev != previous)) return fail("run is out of order or links back wrongly");
        if (hasAhead(bin) && n->heap.ahead && !inside(n->heap.ahead)) return fail("run's hint leads outside the heap");
        if (!note(r)) return fail("holds more blocks than are free");
        newest[length++ % kSlots] = r;
    }
    if (m_runLast[bin] != previous) return fail("run's last block is not its last");
    // The blocks whose hints appends still set are the run's newest: a hint is never written
    // into a block that has left the run.
    if (hasAhead(bin)) {
        const uint32_t appends = m_runAppends[bin];
        if (appends > length) return fail("counts more appends than the run holds");
        // m_runTail is a ring indexed by append count. The k-th most recent append must be the
        // k-th newest run block: with appends 5 and length 7, k = 1 compares m_runTail[4 % kSlots]
        // with newest[6 % kSlots].
        for (uint32_t k = 1; k <= std::min(appends, kSlots); ++k) {
            if (m_runTail[bin][(appends - k) % kSlots] != newest[(length - k) % kSlots])
                return fail("lists a block as the run's newest that is not");
        }
    }

    // The pairing heap is a min-heap on ref. Each node's children are chained from heap.child
    // through heap.next, and each child's heap.prev names the sibling before it, or the parent for
    // the first child.
    if (uint32_t root = m_binRoot[bin]) {
        if (!inside(root)) return fail("link leads outside the heap");
        if (blockOf(root)->heap.prev || blockOf(root)->heap.next) return fail("root has a parent or siblings");
        std::vector<uint32_t> stack{root};
        while (!stack.empty()) {
            uint32_t r = stack.back();
            stack.pop_back();
            const Block* n = blockOf(r);
            if (!note(r)) return fail("link leads outside the free blocks");
            if (!ofBin(n)) return fail("holds a block that is not a free block of its size");
            if (r < highestSlot) return fail("pairing heap holds a block below a slot");
            uint32_t prev = r;
            for (uint32_t c = n->heap.child; c; prev = c, c = blockOf(c)->heap.next) {
                if (!inside(c)) return fail("link leads outside the heap");
                if (blockOf(c)->heap.prev != prev) return fail("child links back wrongly");
                if (c < r) return fail("child lies below its parent");
                if (stack.size() > std::size_t(m_freeCount)) return fail("link leads outside the free blocks");
                stack.push_back(c);
            }
        }
    }
    bool bit = m_binBits[bin / 64] >> (bin % 64) & 1;
    if (bit != (blocks != 0)) return fail("non-empty bit is wrong");
    // Exact bins never use m_binFirst. firstOf(bin) must instead return the lowest ref found
    // across the slots, the run and the heap.
    if (m_binFirst[bin]) return fail("keeps a first block of the bins of many sizes");
    if (firstOf(bin) != lowest) return fail("first block is not the lowest");
    *count += blocks;
    return true;
}

}  // namespace mrc
