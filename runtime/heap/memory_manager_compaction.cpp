// Compaction of the data heap: runs of used blocks moved out of the gaps between free blocks,
// used blocks slid out of the way of the largest free block, and every used block slid to one end.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "host/core/log.h"
#include "runtime/heap/memory_manager.h"
#include "runtime/heap/memory_manager_internal.h"

namespace mrc {
namespace {

constexpr int kCompactionPasses = 20;

}  // namespace

// Copies the used blocks in [run, run + length) into free block `target`, rewrites their owner
// slots, and frees their old place; `below` is the last free block below the run. The last moved
// block absorbs whatever the target had beyond `length` and was too small to stay free.
void MemoryManager::moveRun(uint8_t* run, uint64_t length, Block* target, Block* below) {
    uint64_t taken = take(target, length);
    uint8_t* dst = bytes(target);
    std::memcpy(dst, run, length);
    Block* last = nullptr;
    for (uint8_t* p = dst; p < dst + length; p += -blockAt(p)->size) {
        last = blockAt(p);
        if (last->owner) *last->owner = p + m_headerSize;
    }
    last->size -= int64_t(taken - length);
    Block* old = blockAt(run);
    old->size = -int64_t(length);
    releaseBlock(old, below);
    m_peak = std::max(m_peak, m_used);  // the absorbed slack counts as used
}

// Repeatedly empties the run of used blocks between two neighbouring free blocks that gains most
// (both free blocks less the run), moving the run into the best-fitting third free block.
MemoryManager::Block* MemoryManager::compactGaps(uint64_t needed) {
    struct Gap {
        int64_t score;
        Block* first;
    };
    std::vector<Gap> gaps;
    for (int pass = 0; pass < kCompactionPasses; ++pass) {
        gaps.clear();
        for (Block* f = firstFree(), *n = f ? nextFree(f) : nullptr; n; f = n, n = nextFree(n)) {
            int64_t gapLength = bytes(n) - (bytes(f) + f->size);
            gaps.push_back({f->size + n->size - gapLength, f});
        }
        Block* merged = nullptr;
        auto tryGap = [&](const Gap& gap) {
            Block* f = gap.first;
            Block* n = nextFree(f);
            uint8_t* run = bytes(f) + f->size;
            uint64_t length = bytes(n) - run;
            Block* target = bestFit(length, f, n);
            if (!target) return false;
            moveRun(run, length, target, f);
            merged = f;
            return true;
        };
        // Highest score first, address order among equals. The best pair usually has a target,
        // so the full ordering is only needed when it has none.
        auto byScore = [](const Gap& a, const Gap& b) { return a.score > b.score; };
        auto best = std::min_element(gaps.begin(), gaps.end(), byScore);
        if (best != gaps.end() && !tryGap(*best)) {
            std::stable_sort(gaps.begin(), gaps.end(), byScore);
            for (const Gap& gap : gaps) {
                if (tryGap(gap)) break;
            }
        }
        if (!merged) return nullptr;
        if (uint64_t(merged->size) >= needed) return merged;
    }
    return nullptr;
}

// Grows the largest free block (not one too close to the heap's end to matter) by moving the used
// blocks after it, one at a time, into other free blocks.
MemoryManager::Block* MemoryManager::compactSliding(uint64_t needed) {
    for (int pass = 0; pass < kCompactionPasses; ++pass) {
        Block* grown = nullptr;
        Block* head = firstFree();
        for (Block* f = head; f; f = nextFree(f)) {
            if (f != head && uint64_t(end() - bytes(f)) <= needed) break;
            if (!grown || f->size > grown->size) grown = f;
        }
        if (!grown) return nullptr;
        for (;;) {
            uint8_t* u = bytes(grown) + grown->size;
            if (u >= end() || blockAt(u)->size >= 0) break;
            uint64_t length = uint64_t(-blockAt(u)->size);
            Block* target = bestFit(length, grown, nullptr);
            if (!target) break;
            moveRun(u, length, target, grown);
            if (uint64_t(grown->size) >= needed) return grown;
        }
    }
    return nullptr;
}

// Packs every used block against one end of the heap and leaves one free block at the other.
bool MemoryManager::slideAll(bool towardsEnd) {
    if (!m_base) return false;
    bool moved = false;
    int32_t usedBlocks = 0;
    auto place = [&](uint8_t* from, uint8_t* to, uint64_t size) {
        ++usedBlocks;
        if (from == to) return;
        std::memmove(to, from, size);
        moved = true;
        if (void** owner = blockAt(to)->owner) *owner = to + m_headerSize;
    };
    uint8_t* freeStart;
    uint8_t* freeEnd;
    if (!towardsEnd) {
        uint8_t* dst = m_base;
        for (uint8_t* p = m_base; p < end();) {
            int64_t size = blockAt(p)->size;
            if (size < 0) {
                place(p, dst, uint64_t(-size));
                dst += -size;
                p += -size;
            } else {
                p += size;
            }
        }
        freeStart = dst;
        freeEnd = end();
    } else {
        std::vector<uint8_t*> usedList;
        for (uint8_t* p = m_base; p < end();) {
            int64_t size = blockAt(p)->size;
            if (size < 0) usedList.push_back(p);
            p += size < 0 ? -size : size;
        }
        uint8_t* dst = end();
        for (auto it = usedList.rbegin(); it != usedList.rend(); ++it) {
            uint64_t size = uint64_t(-blockAt(*it)->size);
            dst -= size;
            place(*it, dst, size);
        }
        freeStart = m_base;
        freeEnd = dst;
    }
    m_freeCount = 0;
    std::fill(m_freeEnds.begin(), m_freeEnds.end(), 0);
    clearIndex();
    if (freeStart < freeEnd) {
        if (m_stress && freeEnd - freeStart > int64_t(sizeof(Block))) {
            std::memset(freeStart + sizeof(Block), kPoison, freeEnd - freeStart - sizeof(Block));
        }
        Block* f = blockAt(freeStart);
        setFreeSize(f, freeEnd - freeStart);
        insertFree(f);
        m_freeCount = 1;
    }
    m_blockCount = usedBlocks + m_freeCount;
    return moved;
}

bool MemoryManager::compactAll() {
    Locked lock(*this);
    if (!m_movable) {
        mrc_log("MemoryManager::compactAll: the object heap does not move its blocks");
        return false;
    }
    worldHook(m_beforeCompaction);
    bool moved = slideAll(false);
    worldHook(m_afterCompaction);
    return moved;
}

}  // namespace mrc
