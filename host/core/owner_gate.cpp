#include "host/core/owner_gate.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include <linux/membarrier.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace host {
namespace {

// Makes every running thread of the process pass a full memory barrier; false when the kernel
// cannot.
bool asymmetricFenceWorks() {
    static const bool works = syscall(SYS_membarrier, MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED, 0, 0) == 0;
    return works;
}

void asymmetricFence() { syscall(SYS_membarrier, MEMBARRIER_CMD_PRIVATE_EXPEDITED, 0, 0); }

// Every gate that may have an owner. Read by every thread that asks whether a thread holds a
// lock: one about to block asks it of itself, one stopping the world of the others. Changed only
// as gates are made and unmade. The readers are counted in one word, beside the bit a change
// sets, so that a thread stopped anywhere in a read or a change has left the word whole.
struct GateList {
    static constexpr uint32_t kChanging = 1u << 31;
    std::mutex changes;              // one change at a time
    std::atomic<uint32_t> state{0};  // readers, and kChanging
    std::vector<const OwnerGate*> gates;
};

GateList& gateList() {
    static GateList* list = new GateList;  // outlives every gate, static ones included
    return *list;
}

// A change of the list: new readers stay out, and those reading finish first.
class ListChange {
public:
    explicit ListChange(GateList& list) : m_list(list), m_guard(list.changes) {
        m_list.state.fetch_or(GateList::kChanging, std::memory_order_acq_rel);
        while (m_list.state.load(std::memory_order_acquire) != GateList::kChanging) std::this_thread::yield();
    }
    ~ListChange() { m_list.state.fetch_and(~GateList::kChanging, std::memory_order_release); }
    ListChange(const ListChange&) = delete;
    ListChange& operator=(const ListChange&) = delete;

private:
    GateList& m_list;
    std::lock_guard<std::mutex> m_guard;
};

}  // namespace

// A change takes a moment, unless its thread has been stopped halfway: a read that may not wait
// gives up after a while.
OwnerGate::ListRead::ListRead(bool mayWait) {
    std::atomic<uint32_t>& state = gateList().state;
    uint32_t seen = state.load(std::memory_order_relaxed);
    for (int attempt = 0;;) {
        if ((seen & GateList::kChanging) == 0) {
            if (state.compare_exchange_weak(seen, seen + 1, std::memory_order_acquire, std::memory_order_relaxed)) {
                m_read = true;
                return;
            }
            continue;
        }
        if (!mayWait && ++attempt == 100) return;
        std::this_thread::yield();
        seen = state.load(std::memory_order_relaxed);
    }
}

OwnerGate::ListRead::~ListRead() {
    if (m_read) gateList().state.fetch_sub(1, std::memory_order_release);
}

OwnerGate::OwnerGate() {
    if (!asymmetricFenceWorks()) {
        m_shared.store(true);
        m_settled.store(true);
        return;  // never owned, never busy
    }
    GateList& list = gateList();
    ListChange change(list);
    list.gates.push_back(this);
}

OwnerGate::~OwnerGate() {
    GateList& list = gateList();
    ListChange change(list);
    std::erase(list.gates, this);
}

bool OwnerGate::busyFor(const HeldLocks& locks) {
    // The calling thread is not the one making or unmaking a gate: it may wait for that.
    ListRead reading(&locks == &heldLocks());
    if (!reading.read()) return true;
    for (const OwnerGate* gate : gateList().gates) {
        if (gate->m_owner.load(std::memory_order_acquire) == &locks && gate->m_busy.load(std::memory_order_acquire)) {
            return true;
        }
    }
    return false;
}

void OwnerGate::noteLockedAccess() const {
    if (m_settled.load(std::memory_order_acquire)) return;
    const HeldLocks* me = &heldLocks();
    const HeldLocks* owner = m_owner.load(std::memory_order_relaxed);
    if (owner == me) return;
    if (!owner && m_owner.compare_exchange_strong(owner, me)) return;
    share();
}

// After the barrier the owner either sees m_shared or is seen busy, and then is waited for.
// Until some thread has seen it leave, every other thread waits for that itself: m_shared alone
// does not say that the owner is out.
void OwnerGate::share() const {
    m_shared.store(true, std::memory_order_seq_cst);
    asymmetricFence();
    while (m_busy.load(std::memory_order_acquire)) std::this_thread::yield();
    m_settled.store(true, std::memory_order_release);
}

}  // namespace host
