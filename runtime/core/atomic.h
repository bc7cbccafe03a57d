// mrc::Atomic<T>: the part of std::atomic that headers included everywhere need (load, store,
// exchange, compare-exchange, the fetch operations), over the compiler's __atomic builtins.
// <atomic> costs a file most of a second to parse in C++20 (its wait and notify machinery pulls
// in thread and clock headers); this header costs nothing. Every operation is sequentially
// consistent unless given an order, inline, and compiles to what std::atomic compiles to; the
// thread sanitizer sees the same atomic accesses. Integers, bool and pointers only.
#pragma once

#include <type_traits>

namespace mrc {

enum class MemoryOrder : int {
    relaxed = __ATOMIC_RELAXED,
    acquire = __ATOMIC_ACQUIRE,
    release = __ATOMIC_RELEASE,
    acqRel = __ATOMIC_ACQ_REL,
    seqCst = __ATOMIC_SEQ_CST,
};

template <typename T>
class Atomic {
    static_assert(std::is_integral_v<T> || std::is_pointer_v<T>, "integers, bool and pointers only");
    static constexpr bool kArithmetic = std::is_integral_v<T> && !std::is_same_v<T, bool>;
    static_assert(__atomic_always_lock_free(sizeof(T), 0), "a lock-free size");

    static constexpr int order(MemoryOrder o) { return static_cast<int>(o); }
    // The order of a failed compare-exchange: the success order without its release part.
    static constexpr int failureOrder(MemoryOrder o) {
        return o == MemoryOrder::acqRel    ? __ATOMIC_ACQUIRE
               : o == MemoryOrder::release ? __ATOMIC_RELAXED
                                           : order(o);
    }

public:
    constexpr Atomic() noexcept : m_value() {}
    constexpr Atomic(T value) noexcept : m_value(value) {}
    Atomic(const Atomic&) = delete;
    Atomic& operator=(const Atomic&) = delete;

    T load(MemoryOrder o = MemoryOrder::seqCst) const noexcept { return __atomic_load_n(&m_value, order(o)); }
    void store(T value, MemoryOrder o = MemoryOrder::seqCst) noexcept { __atomic_store_n(&m_value, value, order(o)); }
    operator T() const noexcept { return load(); }
    T operator=(T value) noexcept {
        store(value);
        return value;
    }

    T exchange(T value, MemoryOrder o = MemoryOrder::seqCst) noexcept {
        return __atomic_exchange_n(&m_value, value, order(o));
    }
    // As std::atomic's: on failure `expected` takes the value found.
    bool compare_exchange_strong(T& expected, T desired, MemoryOrder o = MemoryOrder::seqCst) noexcept {
        return __atomic_compare_exchange_n(&m_value, &expected, desired, false, order(o), failureOrder(o));
    }
    bool compare_exchange_weak(T& expected, T desired, MemoryOrder o = MemoryOrder::seqCst) noexcept {
        return __atomic_compare_exchange_n(&m_value, &expected, desired, true, order(o), failureOrder(o));
    }

    // Integers only (not bool): the value before the operation.
    T fetch_add(T v, MemoryOrder o = MemoryOrder::seqCst) noexcept requires kArithmetic {
        return __atomic_fetch_add(&m_value, v, order(o));
    }
    T fetch_sub(T v, MemoryOrder o = MemoryOrder::seqCst) noexcept requires kArithmetic {
        return __atomic_fetch_sub(&m_value, v, order(o));
    }
    T fetch_or(T v, MemoryOrder o = MemoryOrder::seqCst) noexcept requires kArithmetic {
        return __atomic_fetch_or(&m_value, v, order(o));
    }
    T fetch_and(T v, MemoryOrder o = MemoryOrder::seqCst) noexcept requires kArithmetic {
        return __atomic_fetch_and(&m_value, v, order(o));
    }
    T fetch_xor(T v, MemoryOrder o = MemoryOrder::seqCst) noexcept requires kArithmetic {
        return __atomic_fetch_xor(&m_value, v, order(o));
    }
    // The new value, as std::atomic's operators give it.
    T operator++() noexcept requires kArithmetic { return __atomic_add_fetch(&m_value, T(1), __ATOMIC_SEQ_CST); }
    T operator--() noexcept requires kArithmetic { return __atomic_sub_fetch(&m_value, T(1), __ATOMIC_SEQ_CST); }
    T operator++(int) noexcept requires kArithmetic { return fetch_add(T(1)); }
    T operator--(int) noexcept requires kArithmetic { return fetch_sub(T(1)); }
    T operator+=(T v) noexcept requires kArithmetic { return __atomic_add_fetch(&m_value, v, __ATOMIC_SEQ_CST); }
    T operator-=(T v) noexcept requires kArithmetic { return __atomic_sub_fetch(&m_value, v, __ATOMIC_SEQ_CST); }
    T operator|=(T v) noexcept requires kArithmetic { return __atomic_or_fetch(&m_value, v, __ATOMIC_SEQ_CST); }
    T operator&=(T v) noexcept requires kArithmetic { return __atomic_and_fetch(&m_value, v, __ATOMIC_SEQ_CST); }

private:
    alignas(sizeof(T)) T m_value;
};

}  // namespace mrc
