// The web build's Image: PNGs decode through the header-only stb_image (the desktop's SDL_image
// and cairo do not exist in the browser), with the desktop's premultiplication to the same bytes.
#include "platform/scene/Image.h"

#include <climits>
#include <cstring>

#include "platform/base/FileUtils.h"

// Only PNG is read and written; everything else stb offers stays out of the page.
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace zv {
namespace {
// A PNG stream begins with these eight bytes; testing them first gives other kinds of data their
// own message instead of a decoder error.
const unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
}  // namespace

// A negative size becomes 0, so such a picture has no pixels. pixels_ is sized from the clamped
// members, and the cast makes the product size_t rather than int.
Image::Image(int width, int height)
    : width_(width > 0 ? width : 0),
      height_(height > 0 ? height : 0),
      pixels_(static_cast<size_t>(width_) * height_, 0) {}

uint32_t Image::premultiply(Color4B c) {
    // Adding 127 before dividing rounds to nearest: 200 at alpha 128 is 25727 / 255 = 100. Alpha
    // 255 keeps the channel and alpha 0 gives 0, so no channel exceeds its alpha.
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
    // The length is tested first, so memcmp does not read past shorter data.
    if (size < sizeof kPngSignature || std::memcmp(data, kPngSignature, sizeof kPngSignature)) {
        if (error) *error = "is not a PNG picture";
        return false;
    }
    // stb takes the length as an int, which the cast below would otherwise truncate.
    if (size > INT_MAX) {
        if (error) *error = "is too large";
        return false;
    }
    int w = 0, h = 0, channels = 0;
    // The final 4 asks for RGBA whatever the file stores; channels receives the file's own count
    // and is not used.
    stbi_uc* rgba = stbi_load_from_memory(static_cast<const stbi_uc*>(data), static_cast<int>(size),
                                          &w, &h, &channels, 4);
    if (!rgba) {
        if (error) *error = std::string("is not a readable PNG (") + stbi_failure_reason() + ")";
        return false;
    }
    if (w <= 0 || h <= 0) {
        stbi_image_free(rgba);
        if (error) *error = "holds no pixels";
        return false;
    }
    // The members change from here on, so a failed decode leaves the previous picture in place.
    width_ = w;
    height_ = h;
    pixels_.assign(static_cast<size_t>(w) * h, 0);
    const stbi_uc* in = rgba;
    for (size_t i = 0; i < pixels_.size(); ++i, in += 4)
        pixels_[i] = premultiply(Color4B(in[0], in[1], in[2], in[3]));
    stbi_image_free(rgba);
    return true;
}

bool Image::savePng(const std::string& path, std::string* error) const {
    if (empty()) {
        if (error) *error = "the picture is empty";
        return false;
    }
    std::vector<uint8_t> rgba(pixels_.size() * 4);
    for (size_t i = 0; i < pixels_.size(); ++i) {
        Color4B c = unpack(pixels_[i]);
        // Divides the alpha back out, rounding by half of it: 100 at alpha 128 gives 25564 / 128 =
        // 199, so the 200 that premultiplied to 100 returns one step lower. Relies on v being at
        // most c.a; alpha 0 has no colour to recover and gives 0.
        auto straight = [&](uint8_t v) {
            return c.a == 0 ? 0 : static_cast<uint8_t>((v * 255u + c.a / 2) / c.a);
        };
        rgba[i * 4] = straight(c.r);
        rgba[i * 4 + 1] = straight(c.g);
        rgba[i * 4 + 2] = straight(c.b);
        rgba[i * 4 + 3] = c.a;
    }
    if (!stbi_write_png(path.c_str(), width_, height_, 4, rgba.data(), width_ * 4)) {
        if (error) *error = "cannot be written";
        return false;
    }
    return true;
}

}  // namespace zv
