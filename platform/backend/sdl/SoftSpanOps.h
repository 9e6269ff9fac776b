// The rasterizer's blends one pixel at a time, and the walk over a rectangle's rows.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/backend/sdl/SoftSpan.h"

// Everything here has internal linkage: the files that build the wide loops for another
// instruction set include it too, and a copy of theirs must never stand in for the copy the
// rest of the build calls.
namespace zv {
namespace {

// a · b / 255, rounded to nearest, for bytes.
inline uint32_t mul8(uint32_t a, uint32_t b) {
    uint32_t t = a * b + 128;
    return (t + (t >> 8)) >> 8;
}

// Every byte of p times f / 255, rounded; two lanes of 16 bits at a time.
inline uint32_t mulPacked(uint32_t p, uint32_t f) {
    uint32_t rb = (p & 0x00FF00FFu) * f + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    uint32_t ag = ((p >> 8) & 0x00FF00FFu) * f + 0x00800080u;
    ag = (ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
    return rb | ag;
}

inline uint32_t modulate(uint32_t s, uint32_t m) {
    if (m == 0xFFFFFFFFu) return s;
    uint32_t ma = m >> 24;
    if ((m & 0x00FFFFFFu) == ma * 0x00010101u) return mulPacked(s, ma);
    return (mul8(s >> 24, ma) << 24) | (mul8((s >> 16) & 255, (m >> 16) & 255) << 16) |
           (mul8((s >> 8) & 255, (m >> 8) & 255) << 8) | mul8(s & 255, m & 255);
}

// kSkipsClear: a transparent black source leaves the destination as it is.
struct NormalOp {
    static constexpr bool kSkipsClear = true;
    uint32_t operator()(uint32_t s, uint32_t d) const {
        uint32_t a = s >> 24;
        if (a == 255) return s;
        if (s == 0) return d;
        return s + mulPacked(d, 255 - a);
    }
};

struct AdditiveOp {
    static constexpr bool kSkipsClear = true;
    uint32_t operator()(uint32_t s, uint32_t d) const {
        uint32_t rb = (s & 0x00FF00FFu) + (d & 0x00FF00FFu);
        uint32_t ag = ((s >> 8) & 0x00FF00FFu) + ((d >> 8) & 0x00FF00FFu);
        // A lane that carried into bit 8 saturates at 255.
        rb |= (rb & 0x01000100u) - ((rb & 0x01000100u) >> 8);
        ag |= (ag & 0x01000100u) - ((ag & 0x01000100u) >> 8);
        return (rb & 0x00FF00FFu) | ((ag & 0x00FF00FFu) << 8);
    }
};

// {DstAlpha, OneMinusSrcAlpha}, the light sweep: the same results as the general blend, with
// the common cases (nothing to add, an empty or an opaque destination) taken at once.
struct DstAlphaOp {
    static constexpr bool kSkipsClear = true;
    uint32_t operator()(uint32_t s, uint32_t d) const {
        uint32_t da = d >> 24;
        if (s == 0 || d == 0) return d;
        uint32_t ia = 255 - (s >> 24);
        if (da == 0) return mulPacked(d, ia);
        if (da == 255) return s + mulPacked(d, ia);
        uint32_t out = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            uint32_t v = (((s >> shift) & 255) * da + ((d >> shift) & 255) * ia + 127) / 255;
            out |= (v > 255 ? 255 : v) << shift;
        }
        return out;
    }
};

struct ReplaceOp {
    static constexpr bool kSkipsClear = false;
    uint32_t operator()(uint32_t s, uint32_t) const { return s; }
};

// The n pixels of a row from a picture (or of one colour, without one), one at a time.
template <class Op, bool kContiguous, bool kModulate>
void rowScalar(uint32_t* d, const uint32_t* s, const int* cols, int n, uint32_t color, Op op) {
    for (int i = 0; i < n; ++i) {
        uint32_t v = kContiguous ? s[i] : s[cols[i]];
        if (kModulate) v = modulate(v, color);
        if (Op::kSkipsClear && v == 0) continue;
        d[i] = op(v, d[i]);
    }
}

template <class Op>
void fillScalar(uint32_t* d, int n, uint32_t color, Op op) {
    for (int i = 0; i < n; ++i) d[i] = op(color, d[i]);
}

// Rows of a sprite lie a screen's stride apart, a pattern the hardware does not foresee, and a
// destination fresh from a clear is rarely in the nearest cache: the rows a few ahead are
// fetched while this one is drawn. Long rows the hardware streams by itself (fetching them
// too measured slower).
constexpr int kPrefetchRows = 8;
constexpr int kPrefetchWidth = 256;

// Read prefetches (the blend reads the destination first), one per 64-byte line the n pixels
// from p can touch; a prefetch never faults, so one past the end is harmless. On x86 they are
// written out, since the compiler drops a loop of nothing but prefetch builtins.
inline void prefetchRow(const uint32_t* p, int n) {
    for (int k = 0; k < n + 15; k += 16) {
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
        asm volatile("prefetcht0 %0" : : "m"(*reinterpret_cast<const char*>(p + k)));
#elif defined(__GNUC__)
        __builtin_prefetch(p + k);
#else
        (void)p;
#endif
    }
}

// Calls row(d, s) for every row of r, the destination row and the start of its picture row
// (nullptr for a fill), fetching the rows ahead of narrow draws.
// Always inlined, so that the rows are drawn by the instruction set of the caller.
template <class Row>
__attribute__((always_inline)) inline void forEachRow(const SpanRect& r, Row row) {
    const int n = r.width;
    const bool fetch = n <= kPrefetchWidth;
    if (fetch)
        for (int y = 0; y < r.height && y < kPrefetchRows; ++y)
            prefetchRow(r.dst + static_cast<ptrdiff_t>(y) * r.dstStride, n);
    for (int y = 0; y < r.height; ++y) {
        uint32_t* d = r.dst + static_cast<ptrdiff_t>(y) * r.dstStride;
        const uint32_t* s = nullptr;
        if (r.src) {
            s = r.src + static_cast<ptrdiff_t>(r.rows[y]) * r.srcStride;
            if (r.contiguous) s += r.cols[0];
        }
        if (fetch && y + kPrefetchRows < r.height)
            prefetchRow(d + static_cast<ptrdiff_t>(kPrefetchRows) * r.dstStride, n);
        row(d, s);
    }
}

// Calls fn with the operation of `op`; inlined like forEachRow.
template <class Fn>
__attribute__((always_inline)) inline void withSpanOp(SpanOp op, Fn fn) {
    switch (op) {
        case SpanOp::Normal:
            fn(NormalOp{});
            return;
        case SpanOp::Additive:
            fn(AdditiveOp{});
            return;
        case SpanOp::DstAlpha:
            fn(DstAlphaOp{});
            return;
        case SpanOp::Replace:
            fn(ReplaceOp{});
            return;
    }
}

}  // namespace
}  // namespace zv
