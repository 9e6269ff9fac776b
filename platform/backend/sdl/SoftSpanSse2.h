// SSE2's four-pixel register for SoftSpanRows.h; the AVX2 loops take it for a row's last four.
#pragma once

#include <emmintrin.h>

#include <cstdint>

namespace zv {
namespace {

// Gives drawWide its operations on four pixels in one register. SSE2 has no multiply for bytes, so
// the blends interleave pixels with zero into 16-bit lanes, two pixels to a register, multiply and
// round there, and pack the two halves back in order. Loads and stores are the unaligned kind,
// since a row may start at any pixel.
struct Sse2 {
    using R = __m128i;
    using M = __m128i;
    static constexpr int kLanes = 4;
    static constexpr bool kMaskedTail = false;

    static R load(const uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const R*>(p)); }
    static void store(uint32_t* p, R v) { _mm_storeu_si128(reinterpret_cast<R*>(p), v); }
    static R gather(const uint32_t* s, const int* cols) {
        // setr takes the lowest lane first, so the texel of cols[0] is stored back as the leftmost
        // pixel.
        return _mm_setr_epi32(static_cast<int>(s[cols[0]]), static_cast<int>(s[cols[1]]),
                              static_cast<int>(s[cols[2]]), static_cast<int>(s[cols[3]]));
    }
    static R splat(uint32_t c) { return _mm_set1_epi32(static_cast<int>(c)); }
    // The colour's channels in 16-bit lanes, once for each of two pixels.
    static M colour(uint32_t c) { return _mm_unpacklo_epi8(splat(c), _mm_setzero_si128()); }

    static bool allZero(R v) {
        // The comparison fills a matching lane with ones and movemask takes one bit per byte, so
        // 0xFFFF means that all four pixels matched.
        return _mm_movemask_epi8(_mm_cmpeq_epi32(v, _mm_setzero_si128())) == 0xFFFF;
    }
    static bool allOpaque(R v) {
        const R alpha = splat(0xFF000000u);
        return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(v, alpha), alpha)) == 0xFFFF;
    }

    static R div255(R x) {
        x = _mm_add_epi16(x, _mm_set1_epi16(128));
        // The shifts must be logical: sums reach 65407, and an arithmetic shift would take
        // anything above 32767 for negative.
        return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
    }
    // Each pixel's alpha in the four 16-bit lanes of its channels, for the low and high two.
    static void alphaLanes(R p, R* lo, R* hi) {
        R a = _mm_srli_epi32(p, 24);
        // An alpha of 0x80 becomes 0x00800080 here; doubling each 32-bit lane below then covers
        // the pixel's four channels.
        a = _mm_or_si128(a, _mm_slli_epi32(a, 16));
        *lo = _mm_unpacklo_epi32(a, a);
        *hi = _mm_unpackhi_epi32(a, a);
    }

    static R modulate(R s, M m) {
        const R z = _mm_setzero_si128();
        R lo = div255(_mm_mullo_epi16(_mm_unpacklo_epi8(s, z), m));
        R hi = div255(_mm_mullo_epi16(_mm_unpackhi_epi8(s, z), m));
        // packus reads its lanes as signed and saturates, but div255 leaves at most 255 in each,
        // so no value is altered.
        return _mm_packus_epi16(lo, hi);
    }
    static R over(R s, R d) {
        const R z = _mm_setzero_si128(), all = _mm_set1_epi16(255);
        R aLo, aHi;
        alphaLanes(s, &aLo, &aHi);
        R lo = div255(_mm_mullo_epi16(_mm_unpacklo_epi8(d, z), _mm_sub_epi16(all, aLo)));
        R hi = div255(_mm_mullo_epi16(_mm_unpackhi_epi8(d, z), _mm_sub_epi16(all, aHi)));
        // A wrapping add is enough for premultiplied pixels: the source channel is at most alpha
        // and the scaled destination at most 255 - alpha. With both at their limits and alpha 128,
        // 128 + 127 is 255.
        return _mm_add_epi8(s, _mm_packus_epi16(lo, hi));
    }
    static R add(R s, R d) { return _mm_adds_epu8(s, d); }
    static R dstAlpha(R s, R d) {
        const R z = _mm_setzero_si128(), all = _mm_set1_epi16(255);
        R saLo, saHi, daLo, daHi;
        alphaLanes(s, &saLo, &saHi);
        alphaLanes(d, &daLo, &daHi);
        // With s at most its alpha sa, and d at most da, the sum is at most sa · da + da · (255 -
        // sa) = 255 · da, so it fits an unsigned 16-bit lane and div255's range.
        R lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(s, z), daLo),
                             _mm_mullo_epi16(_mm_unpacklo_epi8(d, z), _mm_sub_epi16(all, saLo)));
        R hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(s, z), daHi),
                             _mm_mullo_epi16(_mm_unpackhi_epi8(d, z), _mm_sub_epi16(all, saHi)));
        return _mm_packus_epi16(div255(lo), div255(hi));
    }
};

}  // namespace
}  // namespace zv
