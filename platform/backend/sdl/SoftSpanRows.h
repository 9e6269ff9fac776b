// The rasterizer's rows several pixels at a time, written once for every instruction set.
#pragma once

#include <type_traits>

#include "platform/backend/sdl/SoftSpanOps.h"

// A file of one instruction set includes this after it has switched the compiler to that set
// (these templates are then built for it) and gives drawWide its register type V:
//   R, M                 kLanes pixels; a colour's channels laid out to multiply them
//   kLanes               pixels in a register
//   kMaskedTail          whether the last pixels of a fill or of a row of consecutive texels
//                        are done at once, masked
//   load store gather splat colour allZero allOpaque modulate over add dstAlpha
//   loadSome storeSome   (with kMaskedTail) for the first n < kLanes pixels
//   Half                 optionally, a register half as wide for the rest of a row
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

// V::Half, when V has one: a narrower register for what is left of a row after V's groups.
template <class V, class = void>
struct HalfOf {
    using type = void;
};
template <class V>
struct HalfOf<V, std::void_t<typename V::Half>> {
    using type = typename V::Half;
};

// One group of V::kLanes pixels of a textured draw: s is where the group's texels start when
// they are contiguous, the row's start (read through cols) when they are not.
template <class V, class Op, bool kContiguous, bool kModulate>
inline void groupWide(uint32_t* d, const uint32_t* s, const int* cols, typename V::M m, Op op) {
    using R = typename V::R;
    constexpr bool kOver = std::is_same<Op, NormalOp>::value;
    constexpr bool kReplace = std::is_same<Op, ReplaceOp>::value;
    constexpr bool kDstAlpha = std::is_same<Op, DstAlphaOp>::value;
    R v = kContiguous ? V::load(s) : V::gather(s, cols);
    // Clear texels are common (trimmed corners, the empty parts of a target): where they
    // change nothing the destination is not even read.
    if (Op::kSkipsClear && V::allZero(v)) return;
    if (kModulate) v = V::modulate(v, m);
    if (kReplace || (kOver && V::allOpaque(v))) {
        V::store(d, v);
        return;
    }
    const R under = V::load(d);
    // The light sweep lights only what is drawn: a clear destination stays clear.
    if (kDstAlpha && V::allZero(under)) return;
    V::store(d, blendWide<V>(op, v, under));
}

// One row of a textured draw.
template <class V, class Op, bool kContiguous, bool kModulate>
inline void rowWide(uint32_t* d, const uint32_t* s, const int* cols, int n, uint32_t color,
                    typename V::M m, Op op) {
    int i = 0;
    for (; i + V::kLanes <= n; i += V::kLanes)
        groupWide<V, Op, kContiguous, kModulate>(d + i, kContiguous ? s + i : s, cols + i, m, op);
    using H = typename HalfOf<V>::type;
    if constexpr (!std::is_void<H>::value) {
        if (i + H::kLanes <= n) {
            groupWide<H, Op, kContiguous, kModulate>(d + i, kContiguous ? s + i : s, cols + i,
                                                     H::colour(color), op);
            i += H::kLanes;
        }
    }
    if (i == n) return;
    const int k = n - i;
    // Texels read through the column table are fetched one by one anyway: the scalar loop
    // finishes those rows at less cost.
    if constexpr (V::kMaskedTail && kContiguous) {
        constexpr bool kReplace = std::is_same<Op, ReplaceOp>::value;
        typename V::R v = V::loadSome(s + i, k);
        if (Op::kSkipsClear && V::allZero(v)) return;
        if (kModulate) v = V::modulate(v, m);
        V::storeSome(d + i, kReplace ? v : blendWide<V>(op, v, V::loadSome(d + i, k)), k);
        return;
    }
    rowScalar<Op, kContiguous, kModulate>(d + i, kContiguous ? s + i : s, cols + i, k, color, op);
}

// One row of one colour.
template <class V, class Op>
inline void fillWide(uint32_t* d, int n, uint32_t color, Op op) {
    const typename V::R v = V::splat(color);
    int i = 0;
    for (; i + V::kLanes <= n; i += V::kLanes) V::store(d + i, blendWide<V>(op, v, V::load(d + i)));
    using H = typename HalfOf<V>::type;
    if constexpr (!std::is_void<H>::value) {
        if (i + H::kLanes <= n) {
            H::store(d + i, blendWide<H>(op, H::splat(color), H::load(d + i)));
            i += H::kLanes;
        }
    }
    if (i == n) return;
    const int k = n - i;
    if constexpr (V::kMaskedTail) {
        V::storeSome(d + i, blendWide<V>(op, v, V::loadSome(d + i, k)), k);
        return;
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
