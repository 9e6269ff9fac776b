#include "platform/base/PixelMemory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

using zv::PixelMemory;

// Every size comes back zeroed and writable to its last byte, and goes back whole; the large
// ones start on a huge page's boundary, so that all of their 2 MiB extents can be huge pages.
TEST(PixelMemory, BuffersOfEverySizeComeZeroedAndLargeOnesStartOnAHugePage) {
    const size_t sizes[] = {1,
                            4095,
                            PixelMemory::kHugeBytes - 1,
                            PixelMemory::kHugeBytes,
                            PixelMemory::kHugeBytes * 2 + 12345,
                            768 * 1365 * 4};
    for (size_t bytes : sizes) {
        SCOPED_TRACE(bytes);
        auto* p = static_cast<unsigned char*>(PixelMemory::allocate(bytes));
        ASSERT_NE(p, nullptr);
        size_t nonZero = 0;
        for (size_t i = 0; i < bytes; ++i) nonZero += p[i] != 0;
        EXPECT_EQ(nonZero, 0u);
        std::memset(p, 0xA5, bytes);
        EXPECT_EQ(p[bytes - 1], 0xA5);
#if defined(__linux__)
        if (bytes >= PixelMemory::kHugeBytes)
            EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % PixelMemory::kHugeBytes, 0u);
#endif
        PixelMemory::release(p, bytes);
    }
}

// A decoded picture is moved into its Image (move assignment): the buffer changes hands, its
// pixels are not copied.
TEST(PixelMemory, APictureMovedIntoPlaceKeepsItsBuffer) {
    const size_t n = PixelMemory::kHugeBytes;  // pixels: four times the threshold
    zv::PixelVector decoded(n, 0xFF00FF00u);
    const uint32_t* buffer = decoded.data();
    zv::PixelVector held(16, 0u);
    held = std::move(decoded);
    EXPECT_EQ(held.data(), buffer);
    EXPECT_EQ(held[n - 1], 0xFF00FF00u);
    held.clear();
    held.shrink_to_fit();
    EXPECT_EQ(held.capacity(), 0u);
}

}  // namespace
