#include "platform/base/PixelMemory.h"

#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace zv {

namespace {

#if defined(__linux__)
size_t pageRounded(size_t bytes) {
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    return (bytes + page - 1) / page * page;
}
#endif

}  // namespace

void* PixelMemory::allocate(size_t bytes) {
    if (bytes == 0) bytes = 1;
#if defined(__linux__)
    if (bytes >= kHugeBytes) {
        // Mapped with room to start on a huge page's boundary; the ends beyond are given back.
        const size_t size = pageRounded(bytes);
        const size_t span = size + kHugeBytes;
        void* m = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (m == MAP_FAILED) return nullptr;
        const uintptr_t base = reinterpret_cast<uintptr_t>(m);
        const uintptr_t start = (base + kHugeBytes - 1) & ~(uintptr_t{kHugeBytes} - 1);
        if (start > base) munmap(m, start - base);
        const uintptr_t end = start + size;
        if (base + span > end) munmap(reinterpret_cast<void*>(end), base + span - end);
        void* p = reinterpret_cast<void*>(start);
        // Only advice: without huge pages the mapping works as well, with small ones.
        madvise(p, size, MADV_HUGEPAGE);
        return p;
    }
#endif
    return std::calloc(1, bytes);
}

void PixelMemory::release(void* p, size_t bytes) {
    if (!p) return;
    if (bytes == 0) bytes = 1;
#if defined(__linux__)
    if (bytes >= kHugeBytes) {
        munmap(p, pageRounded(bytes));
        return;
    }
#endif
    std::free(p);
}

}  // namespace zv
