#include "platform/backend/sdl/SdlPngReader.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <utility>

namespace zv {
namespace {

// A read-only stream over the bytes that remembers whether the decoder asked for more than
// there is: that is a file cut short, which deserves its own message.
struct ReadCursor {
    const unsigned char* data;
    size_t size;
    size_t at;
    bool ranOut;
};

void readCursor(png_structp png, png_bytep out, size_t count) {
    auto* c = static_cast<ReadCursor*>(png_get_io_ptr(png));
    if (c->size - c->at < count) {
        c->ranOut = true;
        png_error(png, "the data ends too early");
    }
    std::memcpy(out, c->data + c->at, count);
    c->at += count;
}

// The decoder's errors end the decoding; the caller words the message.
[[noreturn]] void quietError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

// The decoder stops reading after the picture's data; a PNG still has to end with its IEND chunk.
// Answers whether every chunk after the signature is whole up to an IEND chunk, and in
// `damagedEnd` whether that IEND is not the one a PNG ends with.
bool endsWhole(const unsigned char* data, size_t size, bool* damagedEnd) {
    static const unsigned char kEnd[12] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
    size_t at = 8;
    while (size - at >= 12) {
        const size_t length = (size_t{data[at]} << 24) | (size_t{data[at + 1]} << 16) |
                              (size_t{data[at + 2]} << 8) | data[at + 3];
        if (length > size - at - 12) return false;
        if (std::memcmp(data + at + 4, "IEND", 4) == 0) {
            *damagedEnd = length != 0 || std::memcmp(data + at, kEnd, sizeof kEnd) != 0;
            return true;
        }
        at += 12 + length;
    }
    return false;
}

// Exactly round(v·a / 255) for 8-bit v and a.
uint32_t premultiplied(uint32_t v, uint32_t a) {
    const uint32_t t = v * a + 0x80;
    return (t + (t >> 8)) >> 8;
}

// Straight RGBA bytes to premultiplied 0xAARRGGBB.
void premultiplyRow(const unsigned char* in, uint32_t* out, int width) {
    for (int x = 0; x < width; ++x, in += 4) {
        const uint32_t a = in[3];
        out[x] = (a << 24) | (premultiplied(in[0], a) << 16) | (premultiplied(in[1], a) << 8) |
                 premultiplied(in[2], a);
    }
}

uint32_t bigEndian32(const unsigned char* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// The decoding proper, between the decoder's setjmp and its longjmp on an error: nothing here
// owns anything, so an error leaves nothing behind. `rows` holds one row of RGBA bytes, or the
// whole picture for an interlaced one.
bool decodeInto(png_structp png, png_infop info, int width, int height, bool interlaced,
                unsigned char* rows, uint32_t* out) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_info(png, info);
    png_uint_32 w = 0, h = 0;
    int depth = 0, colour = 0, interlace = 0;
    png_get_IHDR(png, info, &w, &h, &depth, &colour, &interlace, nullptr, nullptr);
    if (static_cast<int>(w) != width || static_cast<int>(h) != height ||
        (interlace != PNG_INTERLACE_NONE) != interlaced)
        return false;
    // Every layout becomes 8-bit RGBA: sixteen bits keep their upper eight, palettes and small
    // greys are expanded, a transparent colour (tRNS) becomes alpha, and pictures without alpha
    // are opaque.
    png_set_strip_16(png);
    png_set_packing(png);
    png_set_expand(png);
    png_set_gray_to_rgb(png);
    if (!(colour & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    // The chunks' CRCs already guard every byte of the compressed data; zlib's own checksum
    // over the inflated stream would only repeat that check.
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_channels(png, info) != 4 || png_get_bit_depth(png, info) != 8) return false;
    const size_t stride = static_cast<size_t>(width) * 4;
    if (interlaced) {
        for (int pass = 0; pass < passes; ++pass)
            for (int y = 0; y < height; ++y) png_read_row(png, rows + stride * y, nullptr);
        for (int y = 0; y < height; ++y)
            premultiplyRow(rows + stride * y, out + static_cast<size_t>(width) * y, width);
    } else {
        for (int y = 0; y < height; ++y) {
            png_read_row(png, rows, nullptr);
            premultiplyRow(rows, out + static_cast<size_t>(width) * y, width);
        }
    }
    return true;
}

}  // namespace

bool SdlPngReader::decode(const void* data, size_t size, int* width, int* height,
                          PixelVector* pixels, std::string* error) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    ReadCursor cursor{bytes, size, 0, false};
    // The header's size and interlacing, read here so that every buffer is made before the
    // decoder starts; the decoder checks the header for itself.
    if (size < 33 || std::memcmp(bytes + 12, "IHDR", 4) != 0) {
        if (error) *error = "is a damaged PNG: its data ends too early";
        return false;
    }
    const uint32_t w = bigEndian32(bytes + 16), h = bigEndian32(bytes + 20);
    const bool interlaced = bytes[28] != 0;
    if (w == 0 || h == 0 || w > 65535 || h > 65535) {
        if (error) *error = "is a damaged PNG: its data cannot be decoded";
        return false;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, quietError, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        if (error) *error = "cannot be read: out of memory";
        return false;
    }
    png_set_read_fn(png, &cursor, readCursor);
    std::vector<unsigned char> rows(static_cast<size_t>(w) * 4 * (interlaced ? h : 1));
    PixelVector out(static_cast<size_t>(w) * h);
    const bool decoded = decodeInto(png, info, static_cast<int>(w), static_cast<int>(h), interlaced,
                                    rows.data(), out.data());
    png_destroy_read_struct(&png, &info, nullptr);
    bool damagedEnd = false;
    const bool whole = decoded && endsWhole(bytes, size, &damagedEnd);
    if (!decoded || !whole || damagedEnd) {
        if (error)
            *error = cursor.ranOut || (decoded && !whole)
                         ? "is a damaged PNG: its data ends too early"
                         : "is a damaged PNG: its data cannot be decoded";
        return false;
    }
    *pixels = std::move(out);
    *width = static_cast<int>(w);
    *height = static_cast<int>(h);
    return true;
}

}  // namespace zv
