// The rasterizer's rows several pixels at a time, written once for every instruction set.
#pragma once

#include <type_traits>

#include "platform/backend/sdl/SoftSpanOps.h"

// A file of one instruction set includes this after it has switched the compiler to that set
// (these templates are then built for it) and gives drawWide its register type V:
//   R, M                 kLanes pixels; a colour's channels laid out to multiply them
//   kLanes               pixels in a register
//   kMaskedTail          0, or from how many pixels on the last ones of a row are done at once,
//                        masked (fewer go one by one)
//   load store gather splat colour allZero allOpaque modulate over add dstAlpha
//   loadSome gatherSome storeSome (with kMaskedTail, for the first n < kLanes pixels)
// Each blend keeps the rounding of its scalar form to the bit: products of two bytes are held
// in 16-bit lanes, and (t + (t >> 8)) >> 8 with t = x + 128 is x / 255 rounded for every x up
// to 65025, which products of premultiplied pixels never exceed.
namespace zv {
namespace {

template <class V>
inline typename V::R blendWide(NormalOp, typename V::R s, typename V::R d) {
    return V::over(s, d);
}
template <class V>
inline typename V::R blendWide(AdditiveOp, typename V::R s, typename V::R d) {
    return V::add(s, d);
}
template <class V>
inline typename V::R blendWide(DstAlphaOp, typename V::R s, typename V::R d) {
    return V::dstAlpha(s, d);
}
template <class V>
inline typename V::R blendWide(ReplaceOp, typename V::R s, typename V::R) {
    return s;
}

// One row of a textured draw.
template <class V, class Op, bool kContiguous, bool kModulate>
inline void rowWide(uint32_t* d, const uint32_t* s, const int* cols, int n, uint32_t color,
                    typename V::M m, Op op) {
    using R = typename V::R;
    constexpr bool kOver = std::is_same<Op, NormalOp>::value;
    constexpr bool kReplace = std::is_same<Op, ReplaceOp>::value;
    constexpr bool kDstAlpha = std::is_same<Op, DstAlphaOp>::value;
    int i = 0;
    for (; i + V::kLanes <= n; i += V::kLanes) {
        R v = kContiguous ? V::load(s + i) : V::gather(s, cols + i);
        // Clear texels are common (trimmed corners, the empty parts of a target): where they
        // change nothing the destination is not even read.
        if (Op::kSkipsClear && V::allZero(v)) continue;
        if (kModulate) v = V::modulate(v, m);
        if (kReplace || (kOver && V::allOpaque(v))) {
            V::store(d + i, v);
            continue;
        }
        const R under = V::load(d + i);
        // The light sweep lights only what is drawn: a clear destination stays clear.
        if (kDstAlpha && V::allZero(under)) continue;
        V::store(d + i, blendWide<V>(op, v, under));
    }
    if (i == n) return;
    const int k = n - i;
    if constexpr (V::kMaskedTail > 0) {
        if (k >= V::kMaskedTail) {
            R v = kContiguous ? V::loadSome(s + i, k) : V::gatherSome(s, cols + i, k);
            if (Op::kSkipsClear && V::allZero(v)) return;
            if (kModulate) v = V::modulate(v, m);
            V::storeSome(d + i, kReplace ? v : blendWide<V>(op, v, V::loadSome(d + i, k)), k);
            return;
        }
    }
    rowScalar<Op, kContiguous, kModulate>(d + i, kContiguous ? s + i : s, cols + i, k, color, op);
}

// One row of one colour.
template <class V, class Op>
inline void fillWide(uint32_t* d, int n, uint32_t color, Op op) {
    const typename V::R v = V::splat(color);
    int i = 0;
    for (; i + V::kLanes <= n; i += V::kLanes) V::store(d + i, blendWide<V>(op, v, V::load(d + i)));
    if (i == n) return;
    const int k = n - i;
    if constexpr (V::kMaskedTail > 0) {
        if (k >= V::kMaskedTail) {
            V::storeSome(d + i, blendWide<V>(op, v, V::loadSome(d + i, k)), k);
            return;
        }
    }
    fillScalar(d + i, k, color, op);
}

template <class V>
void drawWide(SpanOp spanOp, const SpanRect& r) {
    withSpanOp(spanOp, [&](auto op) {
        using Op = decltype(op);
        const int n = r.width;
        const uint32_t color = r.color;
        const typename V::M m = V::colour(color);
        const int* cols = r.cols;
        if (!r.src) {
            forEachRow(r, [&](uint32_t* d, const uint32_t*) { fillWide<V>(d, n, color, op); });
        } else if (color == 0xFFFFFFFFu) {
            if (r.contiguous)
                forEachRow(r, [&](uint32_t* d, const uint32_t* s) {
                    rowWide<V, Op, true, false>(d, s, cols, n, color, m, op);
                });
            else
                forEachRow(r, [&](uint32_t* d, const uint32_t* s) {
                    rowWide<V, Op, false, false>(d, s, cols, n, color, m, op);
                });
        } else {
            if (r.contiguous)
                forEachRow(r, [&](uint32_t* d, const uint32_t* s) {
                    rowWide<V, Op, true, true>(d, s, cols, n, color, m, op);
                });
            else
                forEachRow(r, [&](uint32_t* d, const uint32_t* s) {
                    rowWide<V, Op, false, true>(d, s, cols, n, color, m, op);
                });
        }
    });
}

}  // namespace
}  // namespace zv
