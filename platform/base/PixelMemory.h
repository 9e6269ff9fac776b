// Memory for large pixel buffers: pictures and screens of a few megabytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

namespace zv {

// A frame redraws small regions all over the screen, and each layer of a region reads a few
// pixels from each of many rows of a picture of several megabytes: with ordinary 4 KiB pages
// almost every row is a page of its own, and the address translations miss as often as the
// pixels do. Buffers of at least kHugeBytes are therefore made of whole 2 MiB pages where the
// system offers them (on Linux, transparent huge pages asked for per mapping); smaller ones,
// and every buffer elsewhere, come from the ordinary allocator. Memory is returned zeroed.
class PixelMemory {
public:
    static constexpr size_t kHugeBytes = size_t{2} << 20;

    // nullptr when there is no memory.
    static void* allocate(size_t bytes);
    // `bytes` as given to allocate().
    static void release(void* p, size_t bytes);
};

// std::allocator's contract over PixelMemory, for std::vector.
template <class T>
struct PixelAllocator {
    using value_type = T;
    PixelAllocator() = default;
    template <class U>
    PixelAllocator(const PixelAllocator<U>&) {}
    T* allocate(size_t n) {
        if (n > SIZE_MAX / sizeof(T)) throw std::bad_array_new_length();
        void* p = PixelMemory::allocate(n * sizeof(T));
        if (!p) throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, size_t n) { PixelMemory::release(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const PixelAllocator<U>&) const {
        return true;
    }
    template <class U>
    bool operator!=(const PixelAllocator<U>&) const {
        return false;
    }
};

// Image pixels, 0xAARRGGBB.
using PixelVector = std::vector<uint32_t, PixelAllocator<uint32_t>>;

}  // namespace zv
