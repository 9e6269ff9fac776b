// The desktop's PNG codec: libpng reads, cairo writes.
#include "platform/scene/PngCodec.h"

#include <cairo.h>

#include "platform/backend/sdl/SdlPngReader.h"

namespace zv {

bool PngCodec::decode(const void* data, size_t size, int* width, int* height,
                      PixelVector* pixels, std::string* error) {
    return SdlPngReader::decode(data, size, width, height, pixels, error);
}

bool PngCodec::encode(const std::string& path, int width, int height,
                      const PixelVector& pixels, std::string* error) {
    // cairo's ARGB32 is Image's layout; it wants a buffer it may write to.
    std::vector<uint32_t> copy(pixels.begin(), pixels.end());
    cairo_surface_t* s =
        cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(copy.data()),
                                            CAIRO_FORMAT_ARGB32, width, height, width * 4);
    cairo_status_t status = cairo_surface_write_to_png(s, path.c_str());
    cairo_surface_destroy(s);
    if (status != CAIRO_STATUS_SUCCESS) {
        if (error) *error = cairo_status_to_string(status);
        return false;
    }
    return true;
}

}  // namespace zv
