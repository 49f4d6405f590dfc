// Which allocator the process runs on: a build that links mimalloc must really use it for malloc
// and new (a linker dropping the library, or one loaded too late, leaves the C library's in place).

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#ifdef BONECALL_USES_MIMALLOC
#include <mimalloc.h>
#endif

TEST(Allocator, MallocAndNewAreMimallocsWhereLinked) {
#ifndef BONECALL_USES_MIMALLOC
    GTEST_SKIP() << "built with the C library's allocator";
#else
    void* block = std::malloc(48);
    auto object = std::make_unique<int[]>(1000);
    auto small = std::make_shared<int>(7);
    EXPECT_TRUE(mi_is_in_heap_region(block));
    EXPECT_TRUE(mi_is_in_heap_region(object.get()));
    EXPECT_TRUE(mi_is_in_heap_region(small.get()));
    std::free(block);
#endif
}
