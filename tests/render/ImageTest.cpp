// Reading pictures: a damaged PNG is refused with a message that names what is wrong with it.
#include "platform/scene/Image.h"

#include <gtest/gtest.h>

#include "platform/base/FileUtils.h"
#include "support/TempDir.h"

namespace {

// Returns the bytes of a valid PNG for the test to damage. The largest channel values, 23 * 10 =
// 230 and 15 * 15 = 225, still fit a byte.
std::string savedPng() {
    TempDir dir;
    zv::Image image(24, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 24; ++x)
            image.setPixel(x, y, zv::Image::premultiply(zv::Color4B(x * 10, y * 15, 90, 255)));
    std::string error;
    EXPECT_TRUE(image.savePng(dir.file("p.png"), &error)) << error;
    std::string bytes;
    zv::FileUtils::readFile(dir.file("p.png"), &bytes);
    return bytes;
}

TEST(Image, ADamagedPngSaysSoAndNotThatMemoryRanOut) {
    const std::string good = savedPng();
    ASSERT_GT(good.size(), 80u);
    size_t data = good.find("IDAT");
    ASSERT_NE(data, std::string::npos);
    std::string scribbled = good;
    // The four letters of the chunk type come first, so this inverts bytes 4 to 11 of the
    // compressed data and leaves the signature and the header chunk whole.
    for (size_t k = data + 8; k < data + 16; ++k) scribbled[k] = static_cast<char>(~scribbled[k]);
    struct Case {
        const char* what;
        std::string bytes;
        const char* message;
    };
    const Case cases[] = {
        {"cut short", good.substr(0, good.size() / 2), "is a damaged PNG: its data ends too early"},
        {"scribbled over", scribbled, "is a damaged PNG: its data cannot be decoded"},
        {"not a PNG", "GIF89a and more", "is not a PNG picture"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zv::Image image;
        std::string error;
        EXPECT_FALSE(image.initWithPngData(c.bytes.data(), c.bytes.size(), &error));
        EXPECT_EQ(error, c.message);
        // A refused picture must leave no half-read pixels behind.
        EXPECT_TRUE(image.empty());
    }
    // The untouched bytes must load, which shows that the refusals above come from the damage and
    // not from the picture itself.
    zv::Image image;
    std::string error;
    EXPECT_TRUE(image.initWithPngData(good.data(), good.size(), &error)) << error;
}

}  // namespace
