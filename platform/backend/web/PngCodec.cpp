// The page's picture codec: stb_image reads PNG and stb_image_write writes it (the desktop's
// libpng and cairo do not exist in the browser), and libwebp reads the WebP (lossless) that the
// page's package holds under the pictures' own names; both with the desktop's
// premultiplication, to the same bytes.
#include "platform/scene/PngCodec.h"

#include <webp/decode.h>

#include <climits>
#include <cstring>

#include "platform/scene/Image.h"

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

bool isWebp(const void* data, size_t size) {
    const char* bytes = static_cast<const char*>(data);
    // The size test runs first so that the twelve bytes compared are there; bytes 4 to 7 hold the
    // RIFF length and are not looked at.
    return size >= 12 && std::memcmp(bytes, "RIFF", 4) == 0 &&
           std::memcmp(bytes + 8, "WEBP", 4) == 0;
}

// Replaces whatever the vector held with `count` pixels; `rgba` must hold four bytes for each.
void premultiplyInto(const uint8_t* rgba, size_t count, PixelVector* pixels) {
    pixels->assign(count, 0);
    for (size_t i = 0; i < count; ++i, rgba += 4)
        (*pixels)[i] = Image::premultiply(Color4B(rgba[0], rgba[1], rgba[2], rgba[3]));
}

// The outputs are written only on success, so a failed call leaves the caller's size and pixels as
// they were; `error` may be null.
bool decodeWebp(const void* data, size_t size, int* width, int* height, PixelVector* pixels,
                std::string* error) {
    int w = 0, h = 0;
    if (!WebPGetInfo(static_cast<const uint8_t*>(data), size, &w, &h)) {
        if (error) *error = "is not a readable WebP picture";
        return false;
    }
    // Checked on the header's size, before the decoder allocates: 8192x8192 passes, 8193x1 does
    // not.
    if (w > 8192 || h > 8192) {
        if (error)
            *error = "claims " + std::to_string(w) + "x" + std::to_string(h) +
                     " pixels, more than a picture may have (8192 a side)";
        return false;
    }
    uint8_t* rgba = WebPDecodeRGBA(static_cast<const uint8_t*>(data), size, &w, &h);
    if (!rgba || w <= 0 || h <= 0) {
        WebPFree(rgba);
        if (error) *error = "is not a readable WebP picture";
        return false;
    }
    *width = w;
    *height = h;
    // Widening `w` first makes the product a size_t one instead of an int one.
    premultiplyInto(rgba, static_cast<size_t>(w) * h, pixels);
    WebPFree(rgba);
    return true;
}

}  // namespace

bool PngCodec::decode(const void* data, size_t size, int* width, int* height, PixelVector* pixels,
                      std::string* error) {
    // stb takes the length as an int, so a larger size would not survive the cast below; the limit
    // holds for WebP data too.
    if (size > INT_MAX) {
        if (error) *error = "is too large";
        return false;
    }
    if (isWebp(data, size)) return decodeWebp(data, size, width, height, pixels, error);
    int w = 0, h = 0, channels = 0;
    // The final 4 makes stb return RGBA whatever the file stores, which premultiplyInto() relies
    // on; `channels` receives the file's own count and goes unused.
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
    *width = w;
    *height = h;
    premultiplyInto(rgba, static_cast<size_t>(w) * h, pixels);
    stbi_image_free(rgba);
    return true;
}

bool PngCodec::encode(const std::string& path, int width, int height, const PixelVector& pixels,
                      std::string* error) {
    std::vector<uint8_t> rgba(pixels.size() * 4);
    for (size_t i = 0; i < pixels.size(); ++i) {
        Color4B c = Image::unpack(pixels[i]);
        // Undoes the premultiplication, rounding to nearest by adding half the alpha: 64 at alpha
        // 128 gives (16320 + 64) / 128 = 128. Alpha 0 gives 0, avoiding a division by zero. A
        // channel must not exceed its alpha, or the result would not fit the byte.
        auto straight = [&](uint8_t v) {
            return c.a == 0 ? 0 : static_cast<uint8_t>((v * 255u + c.a / 2) / c.a);
        };
        rgba[i * 4] = straight(c.r);
        rgba[i * 4 + 1] = straight(c.g);
        rgba[i * 4 + 2] = straight(c.b);
        rgba[i * 4 + 3] = c.a;
    }
    // Rows are packed, `width * 4` bytes each, so `pixels` must hold at least width * height
    // entries.
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
        if (error) *error = "cannot be written";
        return false;
    }
    return true;
}

}  // namespace zv
