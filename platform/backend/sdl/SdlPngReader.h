// PNG decoding for the engine's pictures, through libpng.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/PixelMemory.h"

namespace zv {

// Stateless. Decodes every PNG layout (palette, grey, 16-bit, interlaced, with or without
// transparency) to 32-bit 0xAARRGGBB pixels with the colour premultiplied by alpha, rounded to
// nearest, rows top to bottom: the layout of zv::Image.
class SdlPngReader {
public:
    // False, with the reason in `error`, for damaged or unreadable data; `data` must already be
    // known to start with the PNG signature.
    static bool decode(const void* data, size_t size, int* width, int* height,
                       PixelVector* pixels, std::string* error);
};

}  // namespace zv
