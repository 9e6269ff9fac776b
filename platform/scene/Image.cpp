#include "platform/scene/Image.h"

#include <cairo.h>

#include <cstring>

#include "platform/base/FileUtils.h"

namespace zv {
namespace {
struct ReadCursor {
    const unsigned char* data;
    size_t size;
    size_t at;
    bool ranOut;
};

cairo_status_t readFromMemory(void* closure, unsigned char* out, unsigned int length) {
    auto* c = static_cast<ReadCursor*>(closure);
    if (c->size - c->at < length) {
        c->ranOut = true;
        return CAIRO_STATUS_READ_ERROR;
    }
    std::memcpy(out, c->data + c->at, length);
    c->at += length;
    return CAIRO_STATUS_SUCCESS;
}

const unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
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
    if (size < sizeof kPngSignature || std::memcmp(data, kPngSignature, sizeof kPngSignature)) {
        if (error) *error = "is not a PNG picture";
        return false;
    }
    ReadCursor cursor{static_cast<const unsigned char*>(data), size, 0, false};
    cairo_surface_t* loaded = cairo_image_surface_create_from_png_stream(readFromMemory, &cursor);
    if (cairo_surface_status(loaded) != CAIRO_STATUS_SUCCESS) {
        // Cairo reports every decoding error of libpng as "out of memory", which would send a
        // reader looking for the wrong fault.
        if (error)
            *error = cursor.ranOut ? "is a damaged PNG: its data ends too early"
                     : cairo_surface_status(loaded) == CAIRO_STATUS_NO_MEMORY
                         ? "is a damaged PNG: its data cannot be decoded"
                         : std::string("is not a readable PNG (") +
                               cairo_status_to_string(cairo_surface_status(loaded)) + ")";
        cairo_surface_destroy(loaded);
        return false;
    }
    cairo_format_t format = cairo_image_surface_get_format(loaded);
    cairo_surface_t* argb = loaded;
    if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) {
        // Grey, 16-bit and other layouts: let cairo convert by painting.
        argb =
            cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cairo_image_surface_get_width(loaded),
                                       cairo_image_surface_get_height(loaded));
        cairo_t* cr = cairo_create(argb);
        cairo_set_source_surface(cr, loaded, 0, 0);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_destroy(loaded);
        format = CAIRO_FORMAT_ARGB32;
    }
    cairo_surface_flush(argb);
    int w = cairo_image_surface_get_width(argb);
    int h = cairo_image_surface_get_height(argb);
    int stride = cairo_image_surface_get_stride(argb);
    const unsigned char* src = cairo_image_surface_get_data(argb);
    if (!src || w <= 0 || h <= 0) {
        cairo_surface_destroy(argb);
        if (error) *error = "holds no pixels";
        return false;
    }
    width_ = w;
    height_ = h;
    pixels_.assign(static_cast<size_t>(w) * h, 0);
    uint32_t opaque = format == CAIRO_FORMAT_RGB24 ? 0xFF000000u : 0;
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(src + static_cast<size_t>(y) * stride);
        uint32_t* out = pixels_.data() + static_cast<size_t>(y) * w;
        for (int x = 0; x < w; ++x) out[x] = row[x] | opaque;
    }
    cairo_surface_destroy(argb);
    return true;
}

bool Image::savePng(const std::string& path, std::string* error) const {
    if (empty()) {
        if (error) *error = "the picture is empty";
        return false;
    }
    std::vector<uint32_t> copy(pixels_);
    cairo_surface_t* s =
        cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(copy.data()),
                                            CAIRO_FORMAT_ARGB32, width_, height_, width_ * 4);
    cairo_status_t status = cairo_surface_write_to_png(s, path.c_str());
    cairo_surface_destroy(s);
    if (status != CAIRO_STATUS_SUCCESS) {
        if (error) *error = cairo_status_to_string(status);
        return false;
    }
    return true;
}

}  // namespace zv
