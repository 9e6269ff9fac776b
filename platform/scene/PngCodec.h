// PNG reading and writing for zv::Image, supplied by the build's backend.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/PixelMemory.h"

namespace zv {

// Stateless. Each backend defines these (the desktop's through libpng and cairo, the page's
// through stb), so that Image keeps one set of checks and messages for every build. Pixels are
// Image's: 0xAARRGGBB, colour premultiplied by alpha, rows top to bottom.
class PngCodec {
public:
    // False, with the reason in `error`, for damaged or unreadable data; `data` is already
    // known to start with the PNG signature and to claim a size Image accepts.
    static bool decode(const void* data, size_t size, int* width, int* height,
                       PixelVector* pixels, std::string* error);
    // Writes `pixels` (width x height, not empty) as a PNG file at `path`.
    static bool encode(const std::string& path, int width, int height,
                       const PixelVector& pixels, std::string* error);
};

}  // namespace zv
