// What translated code asks of the running application beyond its arrays: here, how far a size
// read from data is trusted.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "runtime/core/runtime_access.h"
#include "tests/runtime/runtime_fixture.h"

namespace {

using mrc::test::RuntimeTest;

class RuntimeAccess : public RuntimeTest {};

// A size fits while the data heap still has that many free bytes: exactly all of them fit, one more
// does not, and what is allocated no longer counts.
TEST_F(RuntimeAccess, ASizeFitsTheDataHeapUpToItsFreeBytes) {
    mrc::MemoryManager* heap = app()->dataHeap;
    const auto freeBytes = [heap] { return int64_t(heap->size()) - heap->used(); };
    const int64_t before = freeBytes();
    void* block = heap->alloc(64u << 10);
    ASSERT_NE(block, nullptr);
    const int64_t after = freeBytes();
    ASSERT_LT(after, before);
    const struct {
        int64_t size;
        bool fits;
    } cases[] = {{0, true},      {after - 1, true}, {after, true}, {after + 1, false},
                 {before, false}, {std::numeric_limits<int64_t>::max(), false}};
    for (const auto& c : cases) EXPECT_EQ(mrc::fitsDataHeap(c.size), c.fits) << c.size << " of " << after << " free";
    heap->free(block);
    EXPECT_TRUE(mrc::fitsDataHeap(before)) << "freed";
}

}  // namespace
