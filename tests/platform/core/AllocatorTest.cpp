// Which allocator the process runs on: a build that links mimalloc must really use it for malloc
// and new (a linker dropping the library, or one loaded too late, leaves the C library's in place),
// and put its heap on the kernel's huge pages where the kernel grants them.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#ifdef BONECALL_USES_MIMALLOC
#include <mimalloc.h>
#endif

namespace {

/// The kernel's transparent huge page mode ("always", "madvise" or "never"); empty where unknown.
[[maybe_unused]] std::string HugePageMode() {
    std::ifstream file("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string line;
    std::getline(file, line);
    const size_t open = line.find('['), close = line.find(']');
    return open == std::string::npos || close == std::string::npos ? "" : line.substr(open + 1, close - open - 1);
}

/// The kilobytes of huge pages in the mapping of this process that holds `address` (-1: none found).
[[maybe_unused]] long HugeKilobytesAt(const void* address) {
    const auto at = reinterpret_cast<uintptr_t>(address);
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    while (std::getline(smaps, line)) {
        uintptr_t from = 0, to = 0;
        char dash = 0;
        std::istringstream head(line);
        if (head >> std::hex >> from >> dash >> to && dash == '-') {
            inside = from <= at && at < to;
        } else if (inside && line.rfind("AnonHugePages:", 0) == 0) {
            return std::strtol(line.c_str() + std::strlen("AnonHugePages:"), nullptr, 10);
        }
    }
    return -1;
}

}  // namespace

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

// A heap of many small blocks, as a fight's objects and components are, sits on huge pages.
TEST(Allocator, SmallBlocksSitOnHugePages) {
#ifndef BONECALL_USES_MIMALLOC
    GTEST_SKIP() << "built with the C library's allocator";
#else
    if (std::getenv("MIMALLOC_LARGE_OS_PAGES") != nullptr) GTEST_SKIP() << "page size chosen in the environment";
    EXPECT_TRUE(mi_option_is_enabled(mi_option_large_os_pages));
    const std::string mode = HugePageMode();
    if (mode != "always" && mode != "madvise") GTEST_SKIP() << "the kernel grants no huge pages";
    std::vector<std::unique_ptr<char[]>> blocks(1 << 19);  // 32 MB in 64-byte blocks
    for (auto& b : blocks) {
        b = std::make_unique<char[]>(64);
        b[0] = 1;
    }
    EXPECT_GT(HugeKilobytesAt(blocks[blocks.size() / 2].get()), 0);
    EXPECT_GT(HugeKilobytesAt(blocks.back().get()), 0);
#endif
}
