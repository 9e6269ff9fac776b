// Pixels on the CPU side: PNG reading and writing, premultiplied ARGB.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/Geometry.h"
#include "platform/base/PixelMemory.h"

namespace zv {

// Pixels are 32-bit 0xAARRGGBB values with the colour premultiplied by alpha, rows top to bottom
// and tightly packed. That is the layout of a cairo ARGB32 surface and of an SDL ARGB8888 one,
// so pictures pass between the two without conversion. Reading and writing go through the
// build's backend (PngCodec).
class Image {
public:
    Image() = default;
    // Transparent black.
    Image(int width, int height);

    // False, with the reason in `error`, for a missing, unreadable or malformed PNG.
    bool initWithPngFile(const std::string& path, std::string* error);
    bool initWithPngData(const void* data, size_t size, std::string* error);
    // Writes a PNG (straight alpha, as PNG files hold it).
    bool savePng(const std::string& path, std::string* error) const;

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ == 0 || height_ == 0; }
    uint32_t* data() { return pixels_.data(); }
    const uint32_t* data() const { return pixels_.data(); }
    uint32_t pixel(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }
    void setPixel(int x, int y, uint32_t v) { pixels_[static_cast<size_t>(y) * width_ + x] = v; }
    // The stored components of a pixel (premultiplied).
    Color4B colorAt(int x, int y) const { return unpack(pixel(x, y)); }

    static uint32_t pack(Color4B premultiplied) {
        return (uint32_t{premultiplied.a} << 24) | (uint32_t{premultiplied.r} << 16) |
               (uint32_t{premultiplied.g} << 8) | premultiplied.b;
    }
    static Color4B unpack(uint32_t v) {
        return Color4B(static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
                       static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 24));
    }
    // A straight colour in premultiplied form, rounded.
    static uint32_t premultiply(Color4B straight);

private:
    int width_ = 0, height_ = 0;
    PixelVector pixels_;
};

}  // namespace zv
