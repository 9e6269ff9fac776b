/*
 * Checks the rasterizer in two ways. One draws a small random picture under several blends, at one
 * and two target pixels per texel, plain and tinted, and compares every pixel with the reference
 * blend of its texel over the pixel that was there before. Scene supplies the picture and the
 * random target, and keeps a copy of the target from before the draw, without which the expected
 * value couldn't be worked out afterwards. The other cuts a square into triangles and checks that
 * their shared edges leave no gap and no overlap.
 */
#include "platform/backend/sdl/SoftRasterizer.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <vector>

#include "support/ReferenceBlend.h"

using namespace zv;

namespace {

using reference::channel;

// A valid premultiplied pixel: no colour above its alpha.
uint32_t premultipliedPixel(std::mt19937& rng, uint32_t alpha) {
    std::uniform_int_distribution<uint32_t> c(0, alpha);
    return (alpha << 24) | (c(rng) << 16) | (c(rng) << 8) | c(rng);
}

struct Scene {
    std::vector<uint32_t> source, target, before;
    static constexpr int kW = 256, kH = 4;
    explicit Scene(unsigned seed) {
        std::mt19937 rng(seed);
        std::uniform_int_distribution<uint32_t> any(0, 255);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                // Every alpha occurs, with runs of clear and opaque texels between.
                uint32_t a = (x % 3 == 0) ? 0 : (x % 3 == 1 ? 255 : static_cast<uint32_t>(x));
                // Row 0 takes x as its alpha, so with kW = 256 every alpha from 0 to 255 occurs
                // once in it.
                source.push_back(y == 0 ? premultipliedPixel(rng, static_cast<uint32_t>(x))
                                        : premultipliedPixel(rng, a));
            }
        // Twice the picture in both directions, room for the draw at scale 2; at scale 1 only the
        // start of the buffer is used, with a shorter stride.
        for (int i = 0; i < kW * 2 * kH * 2; ++i)
            target.push_back(premultipliedPixel(rng, any(rng)));
        before = target;
    }
};

class SoftRasterizerTest : public ::testing::TestWithParam<BlendFunc> {};

// Each texel drawn 1:1 (consecutive texels), 2:1 (every texel twice) and tinted.
TEST_P(SoftRasterizerTest, BlendsEveryPixelExactly) {
    const BlendFunc blend = GetParam();
    struct Way {
        const char* what;
        int scale;
        uint32_t tint;
    };
    for (Way way : {Way{"one to one", 1, 0xFFFFFFFFu}, Way{"scaled", 2, 0xFFFFFFFFu},
                    Way{"tinted", 1, 0x80406080u}, Way{"faded", 1, 0x60606060u}}) {
        SCOPED_TRACE(way.what);
        // A fresh scene with the same seed for each way, as drawing overwrites the target.
        Scene sc(7);
        const int w = Scene::kW * way.scale, h = Scene::kH * way.scale;
        SoftTarget target{sc.target.data(), w, h, w};
        SoftSource source;
        source.pixels = sc.source.data();
        source.width = source.stride = Scene::kW;
        source.height = Scene::kH;
        SoftVertex v[4];
        const float xs[4] = {0, float(w), float(w), 0}, ys[4] = {float(h), float(h), 0, 0};
        const float us[4] = {0, Scene::kW, Scene::kW, 0}, vs[4] = {Scene::kH, Scene::kH, 0, 0};
        for (int i = 0; i < 4; ++i) v[i] = SoftVertex{xs[i], ys[i], us[i], vs[i], way.tint};
        SoftRasterizer::drawQuad(target, &source, v, SoftClamp{0, 0, Scene::kW, Scene::kH}, blend);
        int wrong = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Whole division undoes the scaling: at scale 2 pixel 5 has its centre at texture
                // coordinate 2.75 and shows texel 2, as 5 / 2 does.
                uint32_t s = sc.source[(y / way.scale) * Scene::kW + x / way.scale];
                if (way.tint != 0xFFFFFFFFu) {
                    uint32_t m = 0;
                    for (int shift = 0; shift < 32; shift += 8)
                        m |= static_cast<uint32_t>(
                                 channel(s, shift) * channel(way.tint, shift) / 255.0 + 0.5)
                             << shift;
                    s = m;
                }
                uint32_t want = reference::blend(s, sc.before[y * w + x], blend);
                // Every wrong pixel is counted, but just the first four are printed.
                if (sc.target[y * w + x] != want && ++wrong < 5)
                    ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex
                                  << sc.target[y * w + x] << " instead of " << want;
            }
        EXPECT_EQ(wrong, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Blends, SoftRasterizerTest,
    ::testing::Values(BlendFunc::ALPHA_PREMULTIPLIED, BlendFunc::ADDITIVE, BlendFunc::DISABLE,
                      BlendFunc{BlendFactor::DstAlpha, BlendFactor::OneMinusSrcAlpha},
                      BlendFunc{BlendFactor::DstColor, BlendFactor::Zero},
                      BlendFunc{BlendFactor::OneMinusDstAlpha, BlendFactor::One}));

TEST(SoftRasterizerEdgeTest, TrianglesSharingAnEdgeThroughPixelCentresCoverEachPixelOnce) {
    // A 16 × 16 square cut along both diagonals into four triangles, added up over black.
    std::vector<uint32_t> px(16 * 16, 0);
    SoftTarget t{px.data(), 16, 16, 16};
    // Each pixel should receive this exactly once; a centre left out by all four triangles would
    // stay 0. Pixel (3, 3) is such a tie, with its centre (3.5, 3.5) on the edge from a to c.
    const uint32_t one = 0x01010101u;
    SoftVertex c{8, 8, 0, 0, one}, a{0, 0, 0, 0, one}, b{16, 0, 0, 0, one}, d{16, 16, 0, 0, one},
        e{0, 16, 0, 0, one};
    for (auto tri : {std::array<SoftVertex, 3>{a, b, c}, std::array<SoftVertex, 3>{b, d, c},
                     std::array<SoftVertex, 3>{d, e, c}, std::array<SoftVertex, 3>{e, a, c}})
        SoftRasterizer::drawTriangle(t, nullptr, tri[0], tri[1], tri[2], SoftClamp{},
                                     BlendFunc::ADDITIVE);
    for (int i = 0; i < 16 * 16; ++i) EXPECT_EQ(px[i], one) << "pixel " << i % 16 << "," << i / 16;
}

}  // namespace
