// The page's PNG codec: stb_image reads and stb_image_write writes (the desktop's libpng and
// cairo do not exist in the browser), with the desktop's premultiplication to the same bytes.
#include "platform/scene/PngCodec.h"

#include <climits>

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

bool PngCodec::decode(const void* data, size_t size, int* width, int* height,
                      PixelVector* pixels, std::string* error) {
    if (size > INT_MAX) {
        if (error) *error = "is too large";
        return false;
    }
    int w = 0, h = 0, channels = 0;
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
    pixels->assign(static_cast<size_t>(w) * h, 0);
    const stbi_uc* in = rgba;
    for (size_t i = 0; i < pixels->size(); ++i, in += 4)
        (*pixels)[i] = Image::premultiply(Color4B(in[0], in[1], in[2], in[3]));
    stbi_image_free(rgba);
    return true;
}

bool PngCodec::encode(const std::string& path, int width, int height,
                      const PixelVector& pixels, std::string* error) {
    std::vector<uint8_t> rgba(pixels.size() * 4);
    for (size_t i = 0; i < pixels.size(); ++i) {
        Color4B c = Image::unpack(pixels[i]);
        auto straight = [&](uint8_t v) {
            return c.a == 0 ? 0 : static_cast<uint8_t>((v * 255u + c.a / 2) / c.a);
        };
        rgba[i * 4] = straight(c.r);
        rgba[i * 4 + 1] = straight(c.g);
        rgba[i * 4 + 2] = straight(c.b);
        rgba[i * 4 + 3] = c.a;
    }
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
        if (error) *error = "cannot be written";
        return false;
    }
    return true;
}

}  // namespace zv
