// The rasterizer's inner loops: a rectangle of pixels blended from a picture or a colour, on the
// widest instruction set the processor has.
#pragma once

#include <cstdint>

// The eight-pixel loops are built on x86 compilers that can target AVX2 per function, and run
// where the processor has it.
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define ZELVORA_SPAN_AVX2 1
#endif

namespace zv {

// The blends that have loops of their own; every other blend goes one pixel at a time.
enum class SpanOp {
    Normal,    // premultiplied source over
    Additive,  // source plus destination, saturating
    DstAlpha,  // {DstAlpha, OneMinusSrcAlpha}, the light sweep
    Replace,   // blending off
};

// Pixels are premultiplied 0xAARRGGBB. Row y of the rectangle is the `width` pixels from
// dst + y · dstStride. With a picture, pixel (x, y) is drawn from texel
// src[rows[y] · srcStride + cols[x]] times `color`; `contiguous` promises that the columns
// are consecutive (cols[x] = cols[0] + x). Without one (src null) every pixel is `color`.
struct SpanRect {
    uint32_t* dst = nullptr;
    int dstStride = 0;
    int width = 0, height = 0;
    const uint32_t* src = nullptr;
    int srcStride = 0;
    const int* cols = nullptr;
    const int* rows = nullptr;
    bool contiguous = false;
    uint32_t color = 0xFFFFFFFFu;
};

// Every set of loops gives the same pixels as the scalar loops, which every build has and
// which stay the reference, for premultiplied sources and colours; the others exist where the
// build and the processor allow. The widest available is used unless a test or a benchmark
// asks for another, or ZELVORA_SPANS in the environment names one (scalar, sse2, avx2, neon,
// wasm-simd) to compare them in the game itself.
class SoftSpan {
public:
    enum class Path { Scalar, Sse2, Avx2, Neon, Wasm };
    static constexpr Path kPaths[] = {Path::Scalar, Path::Sse2, Path::Avx2, Path::Neon, Path::Wasm};

    static void draw(SpanOp op, const SpanRect& rect);

    static bool available(Path path);
    static Path widest();
    static Path path();
    // Draws go through `path` from now on; false (and no change) when it is not available.
    static bool use(Path path);
    static const char* name(Path path);

private:
    // One per instruction set, each in a file of its own built only where that set can be.
    static void drawSse2(SpanOp op, const SpanRect& rect);
    static void drawAvx2(SpanOp op, const SpanRect& rect);
    static void drawNeon(SpanOp op, const SpanRect& rect);
    static void drawWasm(SpanOp op, const SpanRect& rect);
};

}  // namespace zv
