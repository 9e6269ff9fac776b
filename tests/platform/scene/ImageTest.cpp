// Reading pictures: a damaged PNG is refused with a message that names what is wrong with it.
#include "platform/scene/Image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/FileUtils.h"
#include "support/TempDir.h"

namespace {

// Returns the bytes of a small valid PNG, the raw material for the damaged copies below. The
// largest channels are 23 * 10 = 230 and 15 * 15 = 225, so none overflows a byte, and with alpha
// 255 premultiplying leaves the colours as they are.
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
    // Makes sure there is enough of the file for the edits below, which write at fixed distances
    // from the start and from the chunk name.
    ASSERT_GT(good.size(), 80u);
    size_t data = good.find("IDAT");
    ASSERT_NE(data, std::string::npos);
    std::string scribbled = good;
    // find() gives the position of the four letters of the chunk name, so the chunk's data begins
    // at data + 4. Inverting the bytes from data + 8 to data + 15 spares the name and the first
    // four data bytes, and ~ is sure to change each byte it touches.
    for (size_t k = data + 8; k < data + 16; ++k) scribbled[k] = static_cast<char>(~scribbled[k]);
    // A header that claims 100000 x 100000 pixels: a decoder would ask for 40 GB first.
    std::string huge = good;
    // Two big-endian numbers: 0x000186a0 is 65536 + 34304 + 160 = 100000. The casts are needed
    // because 0x86 and 0xa0 do not fit a signed char, and a braced list refuses a narrowing
    // constant.
    const char claim[8] = {0, 1, static_cast<char>(0x86), static_cast<char>(0xa0),
                           0, 1, static_cast<char>(0x86), static_cast<char>(0xa0)};
    // Width and height start at byte 16, after the 8-byte signature, the 4-byte chunk length and
    // the 4-byte chunk name. The length 8 is passed because the claim contains zero bytes. The
    // header's checksum is left as it was, so the complaint about the size has to win over one
    // about the checksum.
    huge.replace(16, 8, claim, 8);
    struct Case {
        const char* what;
        std::string bytes;
        const char* message;
    };
    const Case cases[] = {
        {"cut short", good.substr(0, good.size() / 2), "is a damaged PNG: its data ends too early"},
        {"scribbled over", scribbled, "is a damaged PNG: its data cannot be decoded"},
        {"not a PNG", "GIF89a and more", "is not a PNG picture"},
        {"claiming a huge size", huge,
         "claims 100000x100000 pixels, more than a picture may have (8192 a side)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zv::Image image;
        std::string error;
        // A refusal has to do three things: return false, give exactly the expected message, and
        // leave the image empty.
        EXPECT_FALSE(image.initWithPngData(c.bytes.data(), c.bytes.size(), &error));
        EXPECT_EQ(error, c.message);
        EXPECT_TRUE(image.empty());
    }
    zv::Image image;
    std::string error;
    // The control case: the untouched bytes decode, so the refusals above come from the edits and
    // not from the way the file was saved.
    EXPECT_TRUE(image.initWithPngData(good.data(), good.size(), &error)) << error;
}

// Every layout a PNG may have reads as premultiplied ARGB, each colour rounded to nearest: a
// grey with a transparent grey, a palette with translucent entries, 16-bit grey and alpha, and
// colour without alpha.
TEST(Image, EveryPngLayoutReadsAsPremultipliedArgb) {
    struct Case {
        const char* layout;
        std::string bytes;
        std::vector<uint32_t> pixels;
    };
    // Each byte string is built with an explicit length because PNG data contains zero bytes, at
    // which a plain C string would end. When editing a picture, its length must be kept in step.
    // In the expected values the top byte is alpha, and no colour byte exceeds it: 0x80008000 is
    // full green at alpha 0x80, since 255 * 128 / 255 = 128.
    const Case cases[] = {
        {"grey with a transparent grey",
         std::string("\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00"
                     "\x03\x00\x00"
                     "\x00\x01\x08\x00\x00\x00\x00\x3e\x8b\x4b\x68\x00\x00\x00\x02\x74\x52\x4e\x53"
                     "\x00\x4d\x7e"
                     "\xfe\xf0\x15\x00\x00\x00\x0c\x49\x44\x41\x54\x78\xda\x63\xf0\x3d\xc1\x00\x00"
                     "\x02\x7b\x01"
                     "\x16\x42\xec\xc4\x6a\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
                     83),
         {0x00000000, 0xffc8c8c8, 0xff000000}},
        {"palette with translucent entries",
         std::string("\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00"
                     "\x03\x00\x00"
                     "\x00\x01\x08\x03\x00\x00\x00\x2c\x3e\xe4\x86\x00\x00\x00\x09\x50\x4c\x54\x45"
                     "\xff\x00\x00"
                     "\x00\xff\x00\x00\x00\xff\x2d\x4a\xcd\x8a\x00\x00\x00\x03\x74\x52\x4e\x53\xff"
                     "\x80\x00\x7f"
                     "\x6d\x68\x78\x00\x00\x00\x0c\x49\x44\x41\x54\x78\xda\x63\x60\x60\x64\x02\x00"
                     "\x00\x08\x00"
                     "\x04\x08\x1d\x63\x0a\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
                     105),
         {0xffff0000, 0x80008000, 0x00000000}},
        {"grey and alpha, 16 bits",
         std::string("\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00"
                     "\x02\x00\x00"
                     "\x00\x01\x10\x04\x00\x00\x00\x0e\xbb\x6b\x42\x00\x00\x00\x11\x49\x44\x41\x54"
                     "\x78\xda\x63"
                     "\xf8\xff\xbf\x81\xc1\x81\xe1\xff\x7f\x00\x15\xf7\x04\xbd\xd0\x61\x64\x60\x00"
                     "\x00\x00\x00"
                     "\x49\x45\x4e\x44\xae\x42\x60\x82",
                     74),
         {0x80808080, 0xff404040}},
        {"colour without alpha",
         std::string("\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00"
                     "\x02\x00\x00"
                     "\x00\x01\x08\x02\x00\x00\x00\x7b\x40\xe8\xdd\x00\x00\x00\x0f\x49\x44\x41\x54"
                     "\x78\xda\x63"
                     "\xe0\x12\x91\xfb\xd5\xc0\x08\x00\x05\x0e\x01\xb8\x39\xda\x19\xdc\x00\x00\x00"
                     "\x00\x49\x45"
                     "\x4e\x44\xae\x42\x60\x82",
                     72),
         {0xff0a141e, 0xfffa8001}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        zv::Image image;
        std::string error;
        // The ASSERT lines leave the whole test, so later layouts are not tried after such a
        // failure. The width has to match before the loop below, which uses x as an index into the
        // expected pixels.
        ASSERT_TRUE(image.initWithPngData(c.bytes.data(), c.bytes.size(), &error)) << error;
        ASSERT_EQ(image.height(), 1);
        ASSERT_EQ(static_cast<size_t>(image.width()), c.pixels.size());
        for (int x = 0; x < image.width(); ++x) EXPECT_EQ(image.pixel(x, 0), c.pixels[x]) << x;
    }
}

}  // namespace
