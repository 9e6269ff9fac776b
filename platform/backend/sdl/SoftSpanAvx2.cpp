// SoftSpan's loops eight pixels at a time with AVX2, for processors that have it; the rest of
// the build keeps the baseline instruction set.
#include "platform/backend/sdl/SoftSpan.h"

#if defined(ZELVORA_SPAN_AVX2)
#include <immintrin.h>

// Only what is defined from here on is built for AVX2; the headers above and everything they
// define keep the baseline, so no copy of theirs that the rest of the build might share can
// hold an instruction an older processor lacks.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

#include "platform/backend/sdl/SoftSpanRows.h"
#include "platform/backend/sdl/SoftSpanSse2.h"

namespace zv {
namespace {

struct Avx2 {
    using R = __m256i;
    using M = __m256i;
    static constexpr int kLanes = 8;
    using Half = Sse2;
    // Masked loads and stores never touch the pixels masked off.
    static constexpr bool kMaskedTail = true;

    static R load(const uint32_t* p) { return _mm256_loadu_si256(reinterpret_cast<const R*>(p)); }
    static void store(uint32_t* p, R v) { _mm256_storeu_si256(reinterpret_cast<R*>(p), v); }
    // A picture drawn a little smaller or larger than it is reads runs of consecutive texels
    // between the columns it skips or repeats: such a run of eight is one load. Otherwise the
    // texels are loaded one by one (the gather instruction measured slower).
    static R gather(const uint32_t* s, const int* cols) {
        const R at = load(cols);
        const R run =
            _mm256_add_epi32(_mm256_set1_epi32(cols[0]), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(at, run)) == -1) return load(s + cols[0]);
        return _mm256_setr_epi32(static_cast<int>(s[cols[0]]), static_cast<int>(s[cols[1]]),
                                 static_cast<int>(s[cols[2]]), static_cast<int>(s[cols[3]]),
                                 static_cast<int>(s[cols[4]]), static_cast<int>(s[cols[5]]),
                                 static_cast<int>(s[cols[6]]), static_cast<int>(s[cols[7]]));
    }
    static R load(const int* p) { return _mm256_loadu_si256(reinterpret_cast<const R*>(p)); }
    static R splat(uint32_t c) { return _mm256_set1_epi32(static_cast<int>(c)); }
    // Lanes [0, n) set.
    static R first(int n) {
        return _mm256_cmpgt_epi32(_mm256_set1_epi32(n), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    }
    static R loadSome(const uint32_t* p, int n) {
        return _mm256_maskload_epi32(reinterpret_cast<const int*>(p), first(n));
    }
    static void storeSome(uint32_t* p, R v, int n) {
        _mm256_maskstore_epi32(reinterpret_cast<int*>(p), first(n), v);
    }
    // The colour's channels in 16-bit lanes, once for each pixel a half-lane holds.
    static M colour(uint32_t c) { return _mm256_unpacklo_epi8(splat(c), _mm256_setzero_si256()); }

    static bool allZero(R v) { return _mm256_testz_si256(v, v); }
    static bool allOpaque(R v) { return _mm256_testc_si256(v, splat(0xFF000000u)); }

    static R div255(R x) {
        x = _mm256_add_epi16(x, _mm256_set1_epi16(128));
        return _mm256_srli_epi16(_mm256_add_epi16(x, _mm256_srli_epi16(x, 8)), 8);
    }
    // Each pixel's alpha byte spread over the four 16-bit lanes of its channels, in the order
    // _mm256_unpacklo_epi8 (kLow) and _mm256_unpackhi_epi8 lay the pixels out.
    template <bool kLow>
    static R alphaLanes(R p) {
        const char o = kLow ? 3 : 11, z = -128;
        const char q = static_cast<char>(o + 4);
        const R pick = _mm256_setr_epi8(o, z, o, z, o, z, o, z, q, z, q, z, q, z, q, z,  //
                                        o, z, o, z, o, z, o, z, q, z, q, z, q, z, q, z);
        return _mm256_shuffle_epi8(p, pick);
    }

    static R modulate(R s, M m) {
        const R z = _mm256_setzero_si256();
        R lo = div255(_mm256_mullo_epi16(_mm256_unpacklo_epi8(s, z), m));
        R hi = div255(_mm256_mullo_epi16(_mm256_unpackhi_epi8(s, z), m));
        return _mm256_packus_epi16(lo, hi);
    }
    static R over(R s, R d) {
        const R z = _mm256_setzero_si256();
        const R ns = _mm256_xor_si256(s, _mm256_set1_epi32(-1));  // 255 - each byte
        R lo = div255(_mm256_mullo_epi16(_mm256_unpacklo_epi8(d, z), alphaLanes<true>(ns)));
        R hi = div255(_mm256_mullo_epi16(_mm256_unpackhi_epi8(d, z), alphaLanes<false>(ns)));
        return _mm256_add_epi8(s, _mm256_packus_epi16(lo, hi));
    }
    static R add(R s, R d) { return _mm256_adds_epu8(s, d); }
    static R dstAlpha(R s, R d) {
        const R z = _mm256_setzero_si256();
        const R ns = _mm256_xor_si256(s, _mm256_set1_epi32(-1));
        R lo =
            _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(s, z), alphaLanes<true>(d)),
                             _mm256_mullo_epi16(_mm256_unpacklo_epi8(d, z), alphaLanes<true>(ns)));
        R hi =
            _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(s, z), alphaLanes<false>(d)),
                             _mm256_mullo_epi16(_mm256_unpackhi_epi8(d, z), alphaLanes<false>(ns)));
        return _mm256_packus_epi16(div255(lo), div255(hi));
    }
};

void drawAvx2Rect(SpanOp op, const SpanRect& rect) {
    drawWide<Avx2>(op, rect);
}

}  // namespace
}  // namespace zv

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

namespace zv {

void SoftSpan::drawAvx2(SpanOp op, const SpanRect& rect) {
    drawAvx2Rect(op, rect);
}

}  // namespace zv
#endif
