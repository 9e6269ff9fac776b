// What the rasterizer's blending must give, written plainly from its rules for the tests to
// compare against: premultiplied colours, each product rounded to 8 bits.
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/scene/Renderer.h"

namespace reference {

inline uint32_t channel(uint32_t p, int shift) {
    return (p >> shift) & 255;
}

inline uint32_t factor(zv::BlendFactor k, uint32_t s, uint32_t d, int shift) {
    using zv::BlendFactor;
    const uint32_t sa = s >> 24, da = d >> 24, sc = channel(s, shift), dc = channel(d, shift);
    switch (k) {
        case BlendFactor::Zero:
            return 0;
        case BlendFactor::One:
            return 255;
        case BlendFactor::SrcColor:
            return sc;
        case BlendFactor::OneMinusSrcColor:
            return 255 - sc;
        case BlendFactor::SrcAlpha:
            return sa;
        case BlendFactor::OneMinusSrcAlpha:
            return 255 - sa;
        case BlendFactor::DstColor:
            return dc;
        case BlendFactor::OneMinusDstColor:
            return 255 - dc;
        case BlendFactor::DstAlpha:
            return da;
        case BlendFactor::OneMinusDstAlpha:
            return 255 - da;
    }
    return 0;
}

// source · F + destination · G per channel, rounded to nearest, at most 255 (premultiplied
// colours, so a source factor of SrcAlpha means One).
inline uint32_t blend(uint32_t s, uint32_t d, const zv::BlendFunc& f) {
    const zv::BlendFunc c = f.canonical();
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const double v = (channel(s, shift) * double(factor(c.src, s, d, shift)) +
                          channel(d, shift) * double(factor(c.dst, s, d, shift))) /
                         255.0;
        out |= std::min<uint32_t>(static_cast<uint32_t>(v + 0.5), 255) << shift;
    }
    return out;
}

}  // namespace reference
