#include "platform/scene/Image.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

#include "platform/base/FileUtils.h"
#include "platform/scene/PngCodec.h"

namespace zv {
namespace {

const unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// Larger than any picture of the game or any texture a phone takes. A file may claim any size
// up to 2^31 a side, and decoders allocate what it claims before reading a single row.
constexpr uint32_t kMaxSide = 8192;

uint32_t bigEndian32(const unsigned char* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}
}  // namespace

Image::Image(int width, int height)
    : width_(width > 0 ? width : 0),
      height_(height > 0 ? height : 0),
      pixels_(static_cast<size_t>(width_) * height_, 0) {}

uint32_t Image::premultiply(Color4B c) {
    auto mul = [](unsigned v, unsigned a) { return (v * a + 127) / 255; };
    return pack(Color4B(static_cast<uint8_t>(mul(c.r, c.a)), static_cast<uint8_t>(mul(c.g, c.a)),
                        static_cast<uint8_t>(mul(c.b, c.a)), c.a));
}

bool Image::initWithPngFile(const std::string& path, std::string* error) {
    std::string bytes;
    if (!FileUtils::readFile(path, &bytes)) {
        if (error) *error = "cannot be read";
        return false;
    }
    return initWithPngData(bytes.data(), bytes.size(), error);
}

bool Image::initWithPngData(const void* data, size_t size, std::string* error) {
    // The page's package holds its pictures as lossless WebP under the same names; its codec
    // tells them apart.
    const bool webp = size >= 12 && std::memcmp(data, "RIFF", 4) == 0 &&
                      std::memcmp(static_cast<const char*>(data) + 8, "WEBP", 4) == 0;
    if (!webp &&
        (size < sizeof kPngSignature || std::memcmp(data, kPngSignature, sizeof kPngSignature))) {
        if (error) *error = "is not a PNG picture";
        return false;
    }
    // The header chunk comes first: its length (13), "IHDR", the width and the height.
    const auto* bytes = static_cast<const unsigned char*>(data);
    if (!webp && size >= 24 && std::memcmp(bytes + 12, "IHDR", 4) == 0) {
        const uint32_t claimedW = bigEndian32(bytes + 16), claimedH = bigEndian32(bytes + 20);
        if (claimedW > kMaxSide || claimedH > kMaxSide) {
            if (error)
                *error = "claims " + std::to_string(claimedW) + "x" + std::to_string(claimedH) +
                         " pixels, more than a picture may have (8192 a side)";
            return false;
        }
    }
    int w = 0, h = 0;
    PixelVector pixels;
    if (!PngCodec::decode(data, size, &w, &h, &pixels, error)) return false;
    width_ = w;
    height_ = h;
    pixels_ = std::move(pixels);
    return true;
}

bool Image::savePng(const std::string& path, std::string* error) const {
    if (empty()) {
        if (error) *error = "the picture is empty";
        return false;
    }
    return PngCodec::encode(path, width_, height_, pixels_, error);
}

}  // namespace zv
