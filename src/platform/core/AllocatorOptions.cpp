// mimalloc's settings for every executable of the game (CMakeLists.txt links this file into each
// of them). A frame of a big fight walks a heap of a hundred megabytes and more of small objects,
// and on 4 KB pages much of the walk's time goes to TLB misses; the kernel's transparent huge
// pages (2 MB) cover the same heap with a few hundred entries. Where the kernel grants them only
// on request ("madvise" mode), mimalloc asks for them once its large-OS-page option is set.
// A setting given in the environment (MIMALLOC_LARGE_OS_PAGES=0, say, to compare) still wins.

#include <mimalloc.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

/// Asks for huge pages over the mapping that holds `block`.
void AdviseHugePagesAround(const void* block) {
    const auto at = reinterpret_cast<uintptr_t>(block);
    FILE* maps = std::fopen("/proc/self/maps", "r");
    if (!maps) return;
    char line[512];
    while (std::fgets(line, sizeof line, maps)) {
        unsigned long from = 0, to = 0;
        if (std::sscanf(line, "%lx-%lx", &from, &to) == 2 && from <= at && at < to) {
            madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
            break;
        }
    }
    std::fclose(maps);
}

// Runs before the constructors of the program's own statics. mimalloc, a shared library the
// executable depends on, has read its environment by then, and has already taken the main
// thread's first segment from the system (for the C++ runtime's own start-up blocks) without
// the option: that segment, which the start-up fills and the largest scenes reuse, is advised
// here by hand, the ones after it by mimalloc as it maps them.
[[gnu::constructor(101)]] void ChooseAllocatorOptions() {
    if (std::getenv("MIMALLOC_LARGE_OS_PAGES") != nullptr) return;
    mi_option_enable(mi_option_large_os_pages);
    void* first = mi_malloc(16);
    AdviseHugePagesAround(first);
    mi_free(first);
}

}  // namespace
