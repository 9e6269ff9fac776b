// SoftSpan's loops four pixels at a time with WebAssembly SIMD, in the page.
#include "platform/backend/sdl/SoftSpan.h"

#if defined(__wasm_simd128__)
#include <wasm_simd128.h>

#include "platform/backend/sdl/SoftSpanRows.h"

namespace zv {
namespace {

// Gives drawWide its operations on four pixels in one v128_t. Bytes are widened to 16-bit lanes by
// low and high, multiplied by a colour or by alphas that alphaLanes has laid out the same way,
// rounded by div255 and narrowed back. The low half must come first when narrowing, or pixels
// would change places.
struct Wasm {
    using R = v128_t;
    using M = v128_t;
    static constexpr int kLanes = 4;
    static constexpr bool kMaskedTail = false;

    static R load(const uint32_t* p) { return wasm_v128_load(p); }
    static void store(uint32_t* p, R v) { wasm_v128_store(p, v); }
    static R gather(const uint32_t* s, const int* cols) {
        return wasm_u32x4_make(s[cols[0]], s[cols[1]], s[cols[2]], s[cols[3]]);
    }
    static R splat(uint32_t c) { return wasm_u32x4_splat(c); }
    // The colour's channels in 16-bit lanes, once for each of two pixels.
    static M colour(uint32_t c) { return wasm_u16x8_extend_low_u8x16(splat(c)); }

    static bool allZero(R v) { return !wasm_v128_any_true(v); }
    // andnot inverts its second operand, so what remains are the alpha bits missing from v; none
    // remain when all four alphas are 255.
    static bool allOpaque(R v) { return allZero(wasm_v128_andnot(splat(0xFF000000u), v)); }

    static R div255(R x) {
        x = wasm_i16x8_add(x, wasm_i16x8_splat(128));
        // Adding is the same for signed and unsigned lanes, but shifting is not: the u16x8 form
        // brings in zeros, which sums above 32767 need.
        return wasm_u16x8_shr(wasm_i16x8_add(x, wasm_u16x8_shr(x, 8)), 8);
    }
    // Each pixel's alpha byte spread over the four 16-bit lanes of its channels, for the low
    // (kLow) or the high two pixels.
    template <bool kLow>
    static R alphaLanes(R p) {
        // Shuffle indexes from 16 up pick from z, so each alpha byte gets a zero above it and
        // reads as a 16-bit number. The indexes must be constants, hence kLow as a template
        // parameter.
        const R z = wasm_i32x4_splat(0);
        return kLow ? wasm_i8x16_shuffle(p, z, 3, 16, 3, 16, 3, 16, 3, 16, 7, 16, 7, 16, 7, 16, 7,
                                         16)
                    : wasm_i8x16_shuffle(p, z, 11, 16, 11, 16, 11, 16, 11, 16, 15, 16, 15, 16, 15,
                                         16, 15, 16);
    }
    static R low(R p) { return wasm_u16x8_extend_low_u8x16(p); }
    static R high(R p) { return wasm_u16x8_extend_high_u8x16(p); }

    static R modulate(R s, M m) {
        // The multiply keeps only the low 16 bits, which hold the whole product of two bytes, at
        // most 65025.
        return wasm_u8x16_narrow_i16x8(div255(wasm_i16x8_mul(low(s), m)),
                                       div255(wasm_i16x8_mul(high(s), m)));
    }
    static R over(R s, R d) {
        const R ns = wasm_v128_not(s);  // 255 - each byte
        R lo = div255(wasm_i16x8_mul(low(d), alphaLanes<true>(ns)));
        R hi = div255(wasm_i16x8_mul(high(d), alphaLanes<false>(ns)));
        return wasm_i8x16_add(s, wasm_u8x16_narrow_i16x8(lo, hi));
    }
    // Saturates each byte as AdditiveOp does: 200 + 100 gives 255, where a wrapping add would give
    // 44.
    static R add(R s, R d) { return wasm_u8x16_add_sat(s, d); }
    static R dstAlpha(R s, R d) {
        const R ns = wasm_v128_not(s);
        // Left unrounded until both products are in, so that the result matches the scalar blend's
        // single division.
        R lo = wasm_i16x8_add(wasm_i16x8_mul(low(s), alphaLanes<true>(d)),
                              wasm_i16x8_mul(low(d), alphaLanes<true>(ns)));
        R hi = wasm_i16x8_add(wasm_i16x8_mul(high(s), alphaLanes<false>(d)),
                              wasm_i16x8_mul(high(d), alphaLanes<false>(ns)));
        return wasm_u8x16_narrow_i16x8(div255(lo), div255(hi));
    }
};

}  // namespace

void SoftSpan::drawWasm(SpanOp op, const SpanRect& rect) {
    drawWide<Wasm>(op, rect);
}

}  // namespace zv
#endif
