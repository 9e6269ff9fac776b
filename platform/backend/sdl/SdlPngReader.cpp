#include "platform/backend/sdl/SdlPngReader.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

namespace zv {
namespace {

// A read-only stream over the bytes that remembers whether the decoder asked for more than
// there is: that is a file cut short, which deserves its own message. SDL_image does not look at
// what a read returns, so what lies beyond the end reads as zeros, which the decoder refuses as
// a chunk header at once; a read that failed silently would hand it the same bytes again and
// again.
struct ReadCursor {
    const unsigned char* data;
    size_t size;
    size_t at;
    bool ranOut;
};

size_t SDLCALL readCursor(SDL_RWops* ops, void* out, size_t size, size_t count) {
    auto* c = static_cast<ReadCursor*>(ops->hidden.unknown.data1);
    if (size == 0 || count == 0) return 0;
    const size_t left = c->size - c->at;
    if (left / size >= count) {
        std::memcpy(out, c->data + c->at, size * count);
        c->at += size * count;
        return count;
    }
    c->ranOut = true;
    std::memcpy(out, c->data + c->at, left);
    std::memset(static_cast<unsigned char*>(out) + left, 0, size * count - left);
    c->at = c->size;
    return left / size;
}

Sint64 SDLCALL sizeCursor(SDL_RWops* ops) {
    return static_cast<Sint64>(static_cast<ReadCursor*>(ops->hidden.unknown.data1)->size);
}

Sint64 SDLCALL seekCursor(SDL_RWops* ops, Sint64 offset, int whence) {
    auto* c = static_cast<ReadCursor*>(ops->hidden.unknown.data1);
    Sint64 base = whence == RW_SEEK_SET   ? 0
                  : whence == RW_SEEK_CUR ? static_cast<Sint64>(c->at)
                                          : static_cast<Sint64>(c->size);
    const Sint64 to = base + offset;
    if (to < 0 || to > static_cast<Sint64>(c->size)) return SDL_SetError("seek out of range");
    c->at = static_cast<size_t>(to);
    return to;
}

size_t SDLCALL refuseWrite(SDL_RWops*, const void*, size_t, size_t) {
    return 0;
}

int SDLCALL closeCursor(SDL_RWops* ops) {
    SDL_FreeRW(ops);
    return 0;
}

// SDL_image stops reading after the picture's data; a PNG still has to end with its IEND chunk.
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

// Replaces a surface of (grey, alpha) byte pairs by the same pixels in ARGB8888; nullptr when
// no surface can be made.
void greyAlphaToArgb(SDL_Surface** surface) {
    SDL_Surface* pairs = *surface;
    SDL_Surface* argb =
        SDL_CreateRGBSurfaceWithFormat(0, pairs->w, pairs->h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (argb && SDL_LockSurface(pairs) == 0) {
        for (int y = 0; y < pairs->h; ++y) {
            const auto* in = static_cast<const unsigned char*>(pairs->pixels) +
                             static_cast<size_t>(y) * pairs->pitch;
            auto* out = reinterpret_cast<uint32_t*>(static_cast<unsigned char*>(argb->pixels) +
                                                    static_cast<size_t>(y) * argb->pitch);
            for (int x = 0; x < pairs->w; ++x) {
                const uint32_t g = in[2 * x], a = in[2 * x + 1];
                out[x] = (a << 24) | (g << 16) | (g << 8) | g;
            }
        }
        SDL_UnlockSurface(pairs);
    } else if (argb) {
        SDL_FreeSurface(argb);
        argb = nullptr;
    }
    SDL_FreeSurface(pairs);
    *surface = argb;
}

}  // namespace

bool SdlPngReader::decode(const void* data, size_t size, int* width, int* height,
                          std::vector<uint32_t>* pixels, std::string* error) {
    ReadCursor cursor{static_cast<const unsigned char*>(data), size, 0, false};
    SDL_RWops* ops = SDL_AllocRW();
    if (!ops) {
        if (error) *error = "cannot be read: out of memory";
        return false;
    }
    ops->type = SDL_RWOPS_UNKNOWN;
    ops->size = sizeCursor;
    ops->seek = seekCursor;
    ops->read = readCursor;
    ops->write = refuseWrite;
    ops->close = closeCursor;
    ops->hidden.unknown.data1 = &cursor;

    SDL_Surface* loaded = IMG_LoadPNG_RW(ops);
    SDL_RWclose(ops);
    bool damagedEnd = false;
    const bool whole = loaded && endsWhole(cursor.data, size, &damagedEnd);
    if (!loaded || !whole || damagedEnd) {
        if (loaded) SDL_FreeSurface(loaded);
        if (error)
            *error = cursor.ranOut || (loaded && !whole)
                         ? "is a damaged PNG: its data ends too early"
                         : "is a damaged PNG: its data cannot be decoded";
        return false;
    }
    // SDL_image 2.6 hands a grey picture with a transparent grey over as two bytes a pixel,
    // grey then alpha, under a 16-bit colour label; it is read here as what it holds.
    if (loaded->format->BytesPerPixel == 2) greyAlphaToArgb(&loaded);
    SDL_Surface* argb =
        loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    SDL_FreeSurface(loaded);
    if (!argb) {
        if (error) *error = std::string("is not a readable PNG (") + SDL_GetError() + ")";
        return false;
    }
    const int w = argb->w;
    const int h = argb->h;
    if (w <= 0 || h <= 0 || SDL_LockSurface(argb) != 0) {
        SDL_FreeSurface(argb);
        if (error) *error = "holds no pixels";
        return false;
    }
    pixels->assign(static_cast<size_t>(w) * h, 0);
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(
            static_cast<const unsigned char*>(argb->pixels) + static_cast<size_t>(y) * argb->pitch);
        uint32_t* out = pixels->data() + static_cast<size_t>(y) * w;
        for (int x = 0; x < w; ++x) {
            const uint32_t p = row[x];
            const uint32_t a = p >> 24;
            out[x] = (a << 24) | (premultiplied((p >> 16) & 0xFF, a) << 16) |
                     (premultiplied((p >> 8) & 0xFF, a) << 8) | premultiplied(p & 0xFF, a);
        }
    }
    SDL_UnlockSurface(argb);
    SDL_FreeSurface(argb);
    *width = w;
    *height = h;
    return true;
}

}  // namespace zv
