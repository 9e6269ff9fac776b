// SoftSpan's loops four pixels at a time with NEON, on ARM.
#include "platform/backend/sdl/SoftSpan.h"

#if defined(__ARM_NEON)
#include <arm_neon.h>

#include "platform/backend/sdl/SoftSpanRows.h"

namespace zv {
namespace {

// Gives drawWide its operations on four pixels held as sixteen bytes. The blends that multiply
// widen two pixels at a time to 16-bit products, round them in div255 and join the halves again.
// over and dstAlpha need premultiplied pixels, no channel above its alpha, for their sums to fit.
struct Neon {
    using R = uint8x16_t;
    using M = uint8x8_t;  // the colour's bytes, once for each of two pixels
    static constexpr int kLanes = 4;
    // With no masked tail, the one to three pixels after the last group go to the scalar loop: a
    // row of 10 is two groups and two single pixels.
    static constexpr bool kMaskedTail = false;

    static R load(const uint32_t* p) { return vreinterpretq_u8_u32(vld1q_u32(p)); }
    static void store(uint32_t* p, R v) { vst1q_u32(p, vreinterpretq_u32_u8(v)); }
    static R gather(const uint32_t* s, const int* cols) {
        uint32x4_t v = vdupq_n_u32(s[cols[0]]);
        v = vsetq_lane_u32(s[cols[1]], v, 1);
        v = vsetq_lane_u32(s[cols[2]], v, 2);
        v = vsetq_lane_u32(s[cols[3]], v, 3);
        return vreinterpretq_u8_u32(v);
    }
    static R splat(uint32_t c) { return vreinterpretq_u8_u32(vdupq_n_u32(c)); }
    static M colour(uint32_t c) { return vreinterpret_u8_u32(vdup_n_u32(c)); }

    static bool allZero(R v) {
        const uint64x2_t q = vreinterpretq_u64_u8(v);
        return (vgetq_lane_u64(q, 0) | vgetq_lane_u64(q, 1)) == 0;
    }
    // vbicq_u8 keeps the alpha bits that v lacks, so an alpha of 254 leaves 0x01000000 and the
    // test fails.
    static bool allOpaque(R v) { return allZero(vbicq_u8(splat(0xFF000000u), v)); }

    // Products of two bytes to bytes: (t + (t >> 8)) >> 8 with t = x + 128, narrowed at once.
    static uint8x8_t div255(uint16x8_t x) {
        const uint16x8_t t = vaddq_u16(x, vdupq_n_u16(128));
        // vaddhn_u16 adds and keeps each lane's high byte, the last shift and the narrowing in
        // one. For 255 · 255, t is 65153 and the sum 65407, still within 16 bits.
        return vaddhn_u16(t, vshrq_n_u16(t, 8));
    }
    // Each pixel's alpha byte in all four of its bytes.
    static R alphaBytes(R p) {
        const uint32x4_t a = vshrq_n_u32(vreinterpretq_u32_u8(p), 24);
        return vreinterpretq_u8_u32(vmulq_n_u32(a, 0x01010101u));
    }

    static R modulate(R s, M m) {
        return vcombine_u8(div255(vmull_u8(vget_low_u8(s), m)),
                           div255(vmull_u8(vget_high_u8(s), m)));
    }
    static R over(R s, R d) {
        const R ia = alphaBytes(vmvnq_u8(s));  // 255 - alpha
        return vaddq_u8(s, vcombine_u8(div255(vmull_u8(vget_low_u8(d), vget_low_u8(ia))),
                                       div255(vmull_u8(vget_high_u8(d), vget_high_u8(ia)))));
    }
    static R add(R s, R d) { return vqaddq_u8(s, d); }
    static R dstAlpha(R s, R d) {
        const R da = alphaBytes(d), ia = alphaBytes(vmvnq_u8(s));
        // Both products are summed before the one rounding, as in the scalar blend: 102 + 102
        // gives 1, while each rounded alone would give 0.
        const uint16x8_t lo =
            vmlal_u8(vmull_u8(vget_low_u8(s), vget_low_u8(da)), vget_low_u8(d), vget_low_u8(ia));
        const uint16x8_t hi = vmlal_u8(vmull_u8(vget_high_u8(s), vget_high_u8(da)), vget_high_u8(d),
                                       vget_high_u8(ia));
        return vcombine_u8(div255(lo), div255(hi));
    }
};

}  // namespace

void SoftSpan::drawNeon(SpanOp op, const SpanRect& rect) {
    drawWide<Neon>(op, rect);
}

}  // namespace zv
#endif
