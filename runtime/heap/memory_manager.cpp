// The heap's block: taken from the process heap, reset and given back; its counters, its settings
// and the runs of its hooks. The heap's other topics have a file each (docs/code-layout.md).
#include "runtime/heap/memory_manager.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "host/core/log.h"
#include "runtime/heap/memory_manager_internal.h"

namespace mrc {
namespace {

// The largest heap whose byte counts fit the signed 32-bit counters.
constexpr uint32_t kMaxHeapSize = 0x7FFFFFF8u;

// Leaves a critical section for a scope; the caller holds it exactly once.
class Unlocked {
public:
    explicit Unlocked(host::CriticalSection& cs) : m_cs(cs) { m_cs.leave(); }
    ~Unlocked() { m_cs.enter(); }
    Unlocked(const Unlocked&) = delete;
    Unlocked& operator=(const Unlocked&) = delete;

private:
    host::CriticalSection& m_cs;
};

}  // namespace

MemoryManager::MemoryManager(uint32_t size, bool movable)
    : m_movable(movable), m_headerSize(movable ? 16 : 8) {
    uint32_t rounded = std::min(size, kMaxHeapSize) & ~uint32_t(kAlign - 1);
    rounded = std::max(rounded, kMinBlock);
    if (size < kMinBlock || size > kMaxHeapSize) {
        mrc_log("MemoryManager: heap size %u adjusted to %u", size, rounded);
    }
    // malloc aligns to at least 16 bytes, so every block and its data stay 8-byte aligned. A size
    // word past the end says "used", so that a free looks at the block after it unchecked.
    m_base = static_cast<uint8_t*>(std::malloc(rounded + sizeof(int64_t)));
    if (!m_base) throw std::bad_alloc();
    const int64_t sentinel = -int64_t(kMinBlock);
    std::memcpy(m_base + rounded, &sentinel, sizeof sentinel);
    m_size = rounded;
    reset();
}

MemoryManager::~MemoryManager() { destroy(); }

void MemoryManager::reset() {
    // A bit for every granule boundary, the heap's end included.
    m_freeEnds.assign((m_size / kAlign + 1 + 63) / 64, 0);
    clearIndex();
    Block* b = blockAt(m_base);
    setFreeSize(b, m_size);
    insertFree(b);
    m_blockCount = 1;
    m_freeCount = 1;
    m_used = 0;
    m_peak = 0;
}

void MemoryManager::destroy() {
    Locked lock(*this);
    std::free(m_base);
    m_base = nullptr;
    m_size = 0;
    m_freeEnds.clear();
    clearIndex();
    m_blockCount = m_freeCount = 0;
    m_used = 0;
}

bool MemoryManager::contains(const void* p) const {
    // A destroyed heap has size 0; below the base the difference wraps round.
    return reinterpret_cast<uintptr_t>(p) - reinterpret_cast<uintptr_t>(m_base) < m_size;
}

int32_t MemoryManager::used() const {
    Locked lock(*this);
    return m_used;
}

int32_t MemoryManager::peak() const {
    Locked lock(*this);
    return m_peak;
}

int32_t MemoryManager::blockCount() const {
    Locked lock(*this);
    return m_blockCount;
}

int32_t MemoryManager::freeCount() const {
    Locked lock(*this);
    return m_freeCount;
}

void MemoryManager::setCollectorHook(CollectorHook hook, void* context) {
    Locked lock(*this);
    m_collectorHook = hook;
    m_collectorContext = context;
}

void MemoryManager::setCompactionHooks(WorldHook before, WorldHook after, void* context) {
    Locked lock(*this);
    m_beforeCompaction = before;
    m_afterCompaction = after;
    m_worldContext = context;
}

void MemoryManager::setLinearSearch(bool on) {
    Locked lock(*this);
    settleSpare();
    m_linearSearch = on;
    m_fastLimit = m_linearSearch || m_stress ? 0 : kExactLimit;
}

void MemoryManager::setStressMode(bool on) {
    Locked lock(*this);
    settleSpare();
    m_stress = on;
    m_fastLimit = m_linearSearch || m_stress ? 0 : kExactLimit;
}

uint32_t MemoryManager::blockSize(const void* data) const {
    Locked lock(*this);
    Block* b = usedBlockOf(data);
    return b ? static_cast<uint32_t>(-b->size - m_headerSize) : 0;
}

void MemoryManager::registerOwner(void* data, void** slot) {
    Locked lock(*this);
    // Buffers that fell back to the process heap come here too; they never move.
    if (!m_movable || !contains(data)) return;
    Block* b = usedBlockOf(data);
    if (!b) {
        mrc_log("MemoryManager::registerOwner: %p is not the data of a used block", data);
        return;
    }
    b->owner = slot;
}

void MemoryManager::runCollector() {
    if (!m_collectorHook) return;
    CollectorHook hook = m_collectorHook;
    void* context = m_collectorContext;
    Unlocked unlocked(m_lock);
    hook(context);
}

void MemoryManager::worldHook(WorldHook hook) {
    if (!hook) return;
    void* context = m_worldContext;
    Unlocked unlocked(m_lock);
    hook(context);
}

}  // namespace mrc
