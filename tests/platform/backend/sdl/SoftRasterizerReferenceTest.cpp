// The rasterizer against a plain per-pixel reference written from the rules in
// SoftRasterizer.h: every pixel of every draw must come out the same through each set of inner
// loops (one pixel at a time, or several with each instruction set) the processor can run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/backend/sdl/SoftRasterizer.h"
#include "platform/backend/sdl/SoftSpan.h"
#include "support/ReferenceBlend.h"

using namespace zv;

namespace {

using reference::channel;

// texel · colour, each channel rounded to 8 bits.
uint32_t tint(uint32_t texel, uint32_t color) {
    // The largest result, 255.5, truncates to 255, so no channel spills into the next. For
    // instance 0x80 by 0x80 gives 128 · 128 / 255 + 0.5 = 64.75, stored as 64.
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8)
        out |= static_cast<uint32_t>(channel(texel, shift) * channel(color, shift) / 255.0 + 0.5)
               << shift;
    return out;
}

int texelIndex(double t, int lo, int hi) {
    // Floor comes before the comparison so that -0.25 counts as texel -1 and is clamped to lo, and
    // the cast comes last, on a value known to lie between two ints. Both bounds are inclusive, so
    // callers pass the clamp's far edge minus one.
    double f = std::floor(t);
    return f < lo ? lo : (f > hi ? hi : static_cast<int>(f));
}

bool inWindow(const SoftTarget& t, int x, int y) {
    return x >= t.minX() && x < t.maxX() && y >= t.minY() && y < t.maxY();
}

// The pixel a draw makes at (x, y) from source colour s (already tinted).
void put(const SoftTarget& t, int x, int y, uint32_t s, const BlendFunc& blend) {
    uint32_t& d = t.pixels[static_cast<size_t>(y) * t.stride + x];
    d = reference::blend(s, d, blend);
}

// An upright quad: a pixel is covered when its centre lies in [left, right) × [top, bottom);
// its texel is the one under the centre, the texture spread evenly across the quad.
void referenceUpright(const SoftTarget& t, const SoftSource* src, const SoftVertex c[4],
                      const SoftClamp& clamp, const BlendFunc& blend) {
    double xa = c[0].x, xb = c[1].x, ua = c[0].u, ub = c[1].u;
    double ya = c[0].y, yb = c[3].y, va = c[0].v, vb = c[3].v;
    // An edge is swapped together with its texture coordinate, so a mirrored quad keeps its
    // mirroring. With spriteCorners the vertical swap is the usual case: bottom 11 with v 9 and
    // top 2 with v 0 become ya 2, va 0, yb 11, vb 9.
    if (xb < xa) {
        std::swap(xa, xb);
        std::swap(ua, ub);
    }
    if (yb < ya) {
        std::swap(ya, yb);
        std::swap(va, vb);
    }
    // A quad with next to no width or height draws nothing, which also keeps the slopes below from
    // dividing by zero.
    if (xb - xa < 1e-6 || yb - ya < 1e-6) return;
    const double du = (ub - ua) / (xb - xa), dv = (vb - va) / (yb - ya);
    for (int y = 0; y < t.height; ++y)
        for (int x = 0; x < t.width; ++x) {
            double px = x + 0.5, py = y + 0.5;
            // The left edge is included and the right one isn't: from 3.5 to 16.5 the pixels 3 to
            // 15 are covered, 13 of them, as centre 3.5 lies on the left edge and 16.5 on the
            // right.
            if (!inWindow(t, x, y) || px < xa || px >= xb || py < ya || py >= yb) continue;
            uint32_t s = c[0].color;
            if (src) {
                // 13 texels shrunk onto pixels 10 to 18 give du = 1.444, so pixel 10 reads at
                // 0.72, texel 0, and pixel 11 at 2.17, texel 2, passing over texel 1.
                int tx = texelIndex(ua + (px - xa) * du, clamp.x0, clamp.x1 - 1);
                int ty = texelIndex(va + (py - ya) * dv, clamp.y0, clamp.y1 - 1);
                s = tint(src->pixels[static_cast<size_t>(ty) * src->stride + tx], c[0].color);
            }
            put(t, x, y, s, blend);
        }
}

// A triangle: a centre on an edge belongs to it when the edge is a top or a left one; colour
// and texture coordinates are interpolated by the centre's barycentric weights.
void referenceTriangle(const SoftTarget& t, const SoftSource* src, const SoftVertex& a,
                       SoftVertex b, SoftVertex c, const SoftClamp& clamp, const BlendFunc& blend) {
    double area =
        (double(b.x) - a.x) * (double(c.y) - a.y) - (double(b.y) - a.y) * (double(c.x) - a.x);
    // Coordinates that are infinite or not a number end here, as do triangles collapsed to a line,
    // for which inv would be meaningless.
    if (!std::isfinite(area) || std::fabs(area) < 1e-9) return;
    // Exchanging two corners reverses the winding, so that below a positive edge value means
    // inside for either order of corners. b and c are copies, and their colours and texture
    // coordinates move with them.
    if (area < 0) {
        std::swap(b, c);
        area = -area;
    }
    // Edge i lies opposite a, b and c in turn, so its edge value is the weight of that corner
    // before scaling. The three values add up to area, hence the weights to 1.
    const SoftVertex* from[3] = {&b, &c, &a};
    const SoftVertex* to[3] = {&c, &a, &b};
    const double inv = 1.0 / area;
    for (int y = 0; y < t.height; ++y)
        for (int x = 0; x < t.width; ++x) {
            if (!inWindow(t, x, y)) continue;
            double px = x + 0.5, py = y + 0.5, e[3];
            bool inside = true;
            for (int i = 0; i < 3; ++i) {
                double dx = double(to[i]->x) - from[i]->x, dy = double(to[i]->y) - from[i]->y;
                e[i] = dx * (py - from[i]->y) - dy * (px - from[i]->x);
                // With y downwards and a positive area, an edge running up the screen (dy < 0) is
                // a left edge and a level one running right is a top edge. Neighbouring triangles,
                // both brought to this winding, run along their shared edge in opposite
                // directions, so a centre exactly on it belongs to just one.
                bool topOrLeft = dy < 0 || (dy == 0 && dx > 0);
                if (e[i] < 0 || (e[i] == 0 && !topOrLeft)) inside = false;
            }
            if (!inside) continue;
            double wa = e[0] * inv, wb = e[1] * inv, wc = e[2] * inv;
            uint32_t color = a.color;
            if (a.color != b.color || a.color != c.color) {
                color = 0;
                for (int shift = 0; shift < 32; shift += 8) {
                    double v = wa * channel(a.color, shift) + wb * channel(b.color, shift) +
                               wc * channel(c.color, shift);
                    // Clamped before the shift, so that a rounding error in the weights can't
                    // carry into the neighbouring channel.
                    color |= static_cast<uint32_t>(std::clamp(static_cast<int>(v + 0.5), 0, 255))
                             << shift;
                }
            }
            uint32_t s = color;
            if (src) {
                int tx = texelIndex(wa * a.u + wb * b.u + wc * c.u, clamp.x0, clamp.x1 - 1);
                int ty = texelIndex(wa * a.v + wb * b.v + wc * c.v, clamp.y0, clamp.y1 - 1);
                s = tint(src->pixels[static_cast<size_t>(ty) * src->stride + tx], color);
            }
            put(t, x, y, s, blend);
        }
}

// Within a thousandth of a pixel counts as upright.
bool upright(const SoftVertex c[4]) {
    auto near = [](float a, float b) { return std::fabs(a - b) < 1e-3f; };
    // Texture coordinates and colours have to agree too, since referenceUpright takes one colour
    // and a single u and v slope for the whole quad. A half turn passes and is handled as mirrored
    // both ways; a quarter turn fails, because corners 0 and 1 then differ in y.
    return near(c[0].y, c[1].y) && near(c[2].y, c[3].y) && near(c[0].x, c[3].x) &&
           near(c[1].x, c[2].x) && near(c[0].v, c[1].v) && near(c[2].v, c[3].v) &&
           near(c[0].u, c[3].u) && near(c[1].u, c[2].u) && c[0].color == c[1].color &&
           c[0].color == c[2].color && c[0].color == c[3].color;
}

void referenceQuad(const SoftTarget& t, const SoftSource* src, const SoftVertex c[4],
                   const SoftClamp& clamp, const BlendFunc& blend) {
    if (upright(c)) {
        referenceUpright(t, src, c, clamp, blend);
        return;
    }
    // Both halves share the diagonal from corner 0 to corner 2, and the tie rule gives a centre on
    // it to one half, so no pixel is blended twice there.
    referenceTriangle(t, src, c[0], c[1], c[2], clamp, blend);
    referenceTriangle(t, src, c[0], c[2], c[3], clamp, blend);
}

// A valid premultiplied pixel of the given alpha, its colour picked from `seed`.
uint32_t premultiplied(uint32_t alpha, uint32_t seed) {
    // The pixel depends on nothing but the arguments, so each run draws the same picture. The
    // three colours come from separate 16-bit pieces of the hash, and the remainder by alpha + 1
    // keeps each of them at or below alpha; alpha 0 gives 0.
    uint64_t h = (seed + 0x9E3779B97F4A7C15ull) * 0xBF58476D1CE4E5B9ull;
    h ^= h >> 29;
    auto part = [&](int shift) {
        return static_cast<uint32_t>((h >> shift) & 0xFFFF) % (alpha + 1);
    };
    return (alpha << 24) | (part(0) << 16) | (part(16) << 8) | part(32);
}

// '.' clear, 'o' faint, '+' half covered, '#' opaque; runs of four and more of each, and an
// odd size, so loops that take several pixels at once meet every kind and a ragged end.
const char* const kPicture[] = {
    ".....########",  //
    "..++##oo##++.",  //
    "#############",  //
    "++++++++.....",  //
    "#.#.+o+o.#.#o",  //
    "oooooooo#####",  //
    "........++++.",  //
    "##++##..oo##+",  //
    ".............",  //
};
constexpr int kPicW = 13, kPicH = 9;

std::vector<uint32_t> pictureTexels() {
    std::vector<uint32_t> px;
    for (int y = 0; y < kPicH; ++y)
        for (int x = 0; x < kPicW; ++x) {
            char k = kPicture[y][x];
            uint32_t seed = static_cast<uint32_t>(y * 131 + x * 7 + 1);
            px.push_back(k == '.'   ? 0
                         : k == 'o' ? premultiplied(19, seed)
                         : k == '+' ? premultiplied(128, seed)
                                    : premultiplied(255, seed));
        }
    return px;
}

// A destination with clear, opaque and partly covered pixels in every region.
std::vector<uint32_t> backdrop(int w, int h) {
    std::vector<uint32_t> px;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // k runs 0, 2, 4, 1, 3 along the top row, so any five neighbours in a row hold one
            // clear pixel, two opaque ones and one each of alpha 180 and 240.
            int k = (x * 7 + y * 3) % 5;
            uint32_t seed = static_cast<uint32_t>(y * 977 + x + 5);
            px.push_back(k == 0  ? 0
                         : k < 3 ? premultiplied(255, seed)
                                 : premultiplied(k * 60, seed));
        }
    return px;
}

// The random test picks from this table with a fixed count of 8, which has to follow any change in
// its length.
const BlendFunc kBlends[] = {
    BlendFunc::ALPHA_PREMULTIPLIED,
    BlendFunc::ALPHA_NON_PREMULTIPLIED,
    BlendFunc::ADDITIVE,
    BlendFunc::DISABLE,
    {BlendFactor::DstAlpha, BlendFactor::OneMinusSrcAlpha},
    {BlendFactor::DstColor, BlendFactor::Zero},
    {BlendFactor::OneMinusDstAlpha, BlendFactor::One},
    {BlendFactor::One, BlendFactor::One},
};

std::string blendName(const BlendFunc& b) {
    return std::to_string(static_cast<int>(b.src)) + "/" + std::to_string(static_cast<int>(b.dst));
}

// A sprite's corners: bottom-left, bottom-right, top-right, top-left (y down), texture
// coordinates [u0, u1] × [v0, v1] from left to right and top to bottom.
void spriteCorners(SoftVertex out[4], float left, float top, float right, float bottom, float u0,
                   float v0, float u1, float v1, uint32_t color) {
    // The reference relies on this order: corner 0 shares y with corner 1 and x with corner 3.
    // Passing u0 above u1, or v0 above v1, mirrors the picture without moving the corners.
    out[0] = SoftVertex{left, bottom, u0, v1, color};
    out[1] = SoftVertex{right, bottom, u1, v1, color};
    out[2] = SoftVertex{right, top, u1, v0, color};
    out[3] = SoftVertex{left, top, u0, v0, color};
}

// The picture, the backdrop and a source that points into the texels of the same object. A copy's
// source would still point at the first object's texels, so a Canvas is passed by reference, and
// tests change texels in place without resizing the vector.
struct Canvas {
    static constexpr int kW = 41, kH = 29;
    std::vector<uint32_t> before = backdrop(kW, kH);
    std::vector<uint32_t> texels = pictureTexels();
    SoftSource source;
    Canvas() {
        source.pixels = texels.data();
        source.width = source.stride = kPicW;
        source.height = kPicH;
    }
};

// Draws with the rasterizer (through each set of inner loops the processor can run) and with the
// reference onto copies of one backdrop; every pixel must agree. Returns the failures, for the
// trace.
int compareDraw(const Canvas& canvas, const SoftTarget& shape, const SoftSource* src,
                const SoftVertex* v, int corners, const SoftClamp& clamp, const BlendFunc& blend,
                const std::string& what) {
    // The reference draws once, and each path is then compared with that one result, starting from
    // a fresh copy of the same backdrop.
    std::vector<uint32_t> want = canvas.before;
    SoftTarget wt = shape;
    wt.pixels = want.data();
    if (corners == 4)
        referenceQuad(wt, src, v, clamp, blend);
    else
        referenceTriangle(wt, src, v[0], v[1], v[2], clamp, blend);
    int failures = 0;
    // use() changes the path for later draws as well, so the widest one is kept here and selected
    // again before returning.
    const SoftSpan::Path widest = SoftSpan::widest();
    for (SoftSpan::Path path : SoftSpan::kPaths) {
        if (!SoftSpan::use(path)) continue;
        std::vector<uint32_t> got = canvas.before;
        SoftTarget gt = shape;
        gt.pixels = got.data();
        if (corners == 4)
            SoftRasterizer::drawQuad(gt, src, v, clamp, blend);
        else
            SoftRasterizer::drawTriangle(gt, src, v[0], v[1], v[2], clamp, blend);
        // The whole buffer is compared, so a pixel written outside the shape or its clip window is
        // caught too.
        for (size_t i = 0; i < got.size(); ++i)
            if (got[i] != want[i]) {
                ++failures;
                ADD_FAILURE() << what << " (" << SoftSpan::name(path) << " loops)"
                              << ": pixel " << i % shape.stride << "," << i / shape.stride << " is "
                              << std::hex << got[i] << " instead of " << want[i] << " (was "
                              << canvas.before[i] << ")";
                // One differing pixel ends the comparison for this path, so the count returned is
                // of failing paths, not of pixels.
                break;
            }
    }
    SoftSpan::use(widest);
    return failures;
}

struct Placement {
    const char* what;
    float left, top, right, bottom;
    float u0, v0, u1, v1;
    SoftClamp clamp;
    bool clipped;  // drawn through the clip window [5, 33) × [4, 21)
};

const SoftClamp kWhole{0, 0, kPicW, kPicH};

// Where the picture goes: every way a sprite is placed, sampled and cut.
std::vector<Placement> placements() {
    // The squeezed entry has du = 13 / 3.7549 = 3.46, so its four columns fall on texels 1, 5, 8
    // and 12, which the clamp turns into 6, 6, 8 and 9. The one thinner than a pixel spans 5.6 to
    // 6.4, between centres 5.5 and 6.5, and must leave the backdrop untouched.
    std::vector<Placement> out = {
        {"pixel for pixel", 3, 2, 16, 11, 0, 0, kPicW, kPicH, kWhole, false},
        {"half a pixel off (centres on the edges)", 3.5f, 2.5f, 16.5f, 11.5f, 0, 0, kPicW, kPicH,
         kWhole, false},
        {"a quarter pixel off", 3.25f, 2.75f, 16.25f, 11.75f, 0, 0, kPicW, kPicH, kWhole, false},
        {"three times as large", 1, 0, 40, 27, 0, 0, kPicW, kPicH, kWhole, false},
        {"shrunk to 9 × 6", 10, 10, 19, 16, 0, 0, kPicW, kPicH, kWhole, false},
        {"stretched by an odd factor", 2.3f, 1.1f, 38.9f, 25.6f, 0, 0, kPicW, kPicH, kWhole, false},
        {"mirrored left to right", 20, 3, 33, 12, kPicW, 0, 0, kPicH, kWhole, false},
        {"mirrored top to bottom", 20, 13, 33, 22, 0, kPicH, kPicW, 0, kWhole, false},
        {"mirrored both ways and scaled", 0.5f, 0.5f, 27.5f, 20.5f, kPicW, kPicH, 0, 0, kWhole,
         false},
        {"over the left and top edges", -6, -4, 7, 5, 0, 0, kPicW, kPicH, kWhole, false},
        {"over the right and bottom edges", 35, 24, 61, 42, 0, 0, kPicW, kPicH, kWhole, false},
        {"through a clip window", 0, 0, 39, 27, 0, 0, kPicW, kPicH, kWhole, true},
        {"pixel for pixel through a clip window", 1, 1, 14, 10, 0, 0, kPicW, kPicH, kWhole, true},
        {"a frame of a sheet, coordinates past it clamped", 4, 4, 24, 18, 1, 2, 11, 9,
         SoftClamp{2, 3, 10, 8}, false},
        {"squeezed, the clamp holding the first columns on one texel", 2, 10, 5.7549f, 19, 0, 0,
         kPicW, kPicH, SoftClamp{6, 0, 10, 3}, false},
        {"one column", 7, 3, 8, 20, 5, 0, 6, kPicH, kWhole, false},
        {"thinner than a pixel between centres", 5.6f, 5.6f, 6.4f, 6.4f, 0, 0, kPicW, kPicH, kWhole,
         false},
    };
    // Every width up to past two groups of four, pixel for pixel and stretched.
    for (int w = 1; w <= 10; ++w) {
        out.push_back({"a narrow run pixel for pixel", 2, float(w), 2.0f + w, float(w) + 2, 1, 2,
                       1.0f + w, 4, kWhole, false});
        // 2w pixels share 1.5w texels, so du is 0.75 and the first four pixels read texels 0, 1, 1
        // and 2. From w = 9 the far coordinate is held at 13, the picture's width.
        out.push_back({"a narrow run stretched", 20, float(w), 20.0f + 2 * w, float(w) + 2, 0, 2,
                       std::min<float>(kPicW, 1.5f * w), 4, kWhole, false});
    }
    return out;
}

// White leaves texels as they are. Transparent black makes every source pixel 0, which still has
// to clear the destination under DstColor with Zero. The random test picks from these with a fixed
// count of 5.
const uint32_t kTints[] = {0xFFFFFFFFu, 0x80808080u, 0xC0406080u, 0xFF20FF80u, 0x00000000u};

TEST(SoftRasterizerReferenceTest, UprightQuadsMatchTheReferenceForEveryBlendTintAndPlacement) {
    Canvas canvas;
    int failures = 0;
    for (const BlendFunc& blend : kBlends)
        for (uint32_t color : kTints)
            for (const Placement& p : placements())
                for (bool textured : {true, false}) {
                    SoftTarget shape{nullptr, Canvas::kW, Canvas::kH, Canvas::kW};
                    if (p.clipped) {
                        shape.clipped = true;
                        shape.clipX0 = 5, shape.clipY0 = 4, shape.clipX1 = 33, shape.clipY1 = 21;
                    }
                    SoftVertex v[4];
                    spriteCorners(v, p.left, p.top, p.right, p.bottom, p.u0, p.v0, p.u1, p.v1,
                                  color);
                    std::ostringstream what;
                    what << p.what << ", blend " << blendName(blend) << ", colour " << std::hex
                         << color << (textured ? ", textured" : ", no texture");
                    failures += compareDraw(canvas, shape, textured ? &canvas.source : nullptr, v,
                                            4, p.clamp, blend, what.str());
                    if (failures > 20) return;
                }
}

// A render target's picture: clear outside its drawn part, which the blends that leave the
// destination alone under clear texels may skip.
TEST(SoftRasterizerReferenceTest, TheDrawnPartOfARenderTargetDrawsAsTheWholeWould) {
    Canvas canvas;
    SoftClamp active{3, 1, 10, 7};
    // Everything outside is cleared first, since active only holds for a source whose other texels
    // are 0. The reference doesn't look at active and reads those texels too, so any shortcut the
    // rasterizer takes must give the same pixels.
    for (int y = 0; y < kPicH; ++y)
        for (int x = 0; x < kPicW; ++x)
            if (x < active.x0 || x >= active.x1 || y < active.y0 || y >= active.y1)
                canvas.texels[y * kPicW + x] = 0;
    canvas.source.hasActive = true;
    canvas.source.active = active;
    int failures = 0;
    for (const BlendFunc& blend : kBlends)
        for (uint32_t color : {0xFFFFFFFFu, 0xC0406080u})
            for (const Placement& p : placements()) {
                SoftTarget shape{nullptr, Canvas::kW, Canvas::kH, Canvas::kW};
                SoftVertex v[4];
                spriteCorners(v, p.left, p.top, p.right, p.bottom, p.u0, p.v0, p.u1, p.v1, color);
                failures += compareDraw(canvas, shape, &canvas.source, v, 4, p.clamp, blend,
                                        std::string(p.what) + ", blend " + blendName(blend));
                if (failures > 20) return;
            }
}

// Turned sprites and gradients go through triangles; corners on pixel centres and shared
// edges test the tie rule.
TEST(SoftRasterizerReferenceTest, TurnedQuadsAndTrianglesMatchTheReference) {
    Canvas canvas;
    int failures = 0;
    for (const BlendFunc& blend : kBlends)
        for (float turn : {0.0f, 0.3f, 0.785398f, 1.5707964f, 2.5f, 3.14159265f})
            for (uint32_t color : {0xFFFFFFFFu, 0xC0406080u})
                for (bool textured : {true, false}) {
                    SoftTarget shape{nullptr, Canvas::kW, Canvas::kH, Canvas::kW};
                    const float cx = 20.5f, cy = 14, hw = 13, hh = 9;
                    const float dx[4] = {-hw, hw, hw, -hw}, dy[4] = {hh, hh, -hh, -hh};
                    const float u[4] = {0, kPicW, kPicW, 0}, vv[4] = {kPicH, kPicH, 0, 0};
                    SoftVertex v[4];
                    for (int i = 0; i < 4; ++i) {
                        float c = std::cos(turn), s = std::sin(turn);
                        v[i] = SoftVertex{cx + dx[i] * c - dy[i] * s, cy + dx[i] * s + dy[i] * c,
                                          u[i], vv[i], color};
                    }
                    // A turn of 0 with a gradient still leaves the upright path.
                    if (turn == 0) v[2].color = 0xFF00FF00u;
                    failures += compareDraw(
                        canvas, shape, textured ? &canvas.source : nullptr, v, 4, kWhole, blend,
                        "turned by " + std::to_string(turn) + ", blend " + blendName(blend));
                    SoftVertex tri[3] = {{2.5f, 3.5f, 0, 0, 0xFF102030u},
                                         {38.5f, 9.5f, kPicW, 2, color},
                                         {11.5f, 27.5f, 4, kPicH, 0x80402010u}};
                    failures += compareDraw(
                        canvas, shape, textured ? &canvas.source : nullptr, tri, 3, kWhole, blend,
                        "a triangle with corners on centres, blend " + blendName(blend));
                    if (failures > 20) return;
                }
}

// Many random draws of every kind, fixed seeds.
TEST(SoftRasterizerReferenceTest, RandomDrawsMatchTheReference) {
    int failures = 0;
    for (unsigned seed = 1; seed <= 4000 && failures < 10; ++seed) {
        // A generator of its own for each seed lets the draw named in a failure be repeated alone.
        std::mt19937 rng(seed);
        auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
        auto real = [&](double lo, double hi) {
            return std::uniform_real_distribution<double>(lo, hi)(rng);
        };
        Canvas canvas;
        for (uint32_t& t : canvas.texels) {
            int k = pick(4);
            t = k == 0 ? 0 : premultiplied(k == 1 ? 255 : static_cast<uint32_t>(pick(256)), rng());
        }
        SoftTarget shape{nullptr, Canvas::kW, Canvas::kH, Canvas::kW};
        if (pick(4) == 0) {
            shape.clipped = true;
            shape.clipX0 = pick(20), shape.clipY0 = pick(14);
            // The + 1 lets the window reach the canvas edge, and a pick of 0 makes it empty, so
            // that nothing may be drawn.
            shape.clipX1 = shape.clipX0 + pick(Canvas::kW - shape.clipX0 + 1);
            shape.clipY1 = shape.clipY0 + pick(Canvas::kH - shape.clipY0 + 1);
        }
        SoftClamp clamp = kWhole;
        if (pick(3) == 0) {
            clamp.x0 = pick(kPicW), clamp.y0 = pick(kPicH);
            // x0 is at most 12, so the pick has a positive range and the clamp keeps at least one
            // texel: x0 = 12 gives x1 = 13.
            clamp.x1 = clamp.x0 + 1 + pick(kPicW - clamp.x0);
            clamp.y1 = clamp.y0 + 1 + pick(kPicH - clamp.y0);
        }
        const BlendFunc blend = kBlends[pick(8)];
        const uint32_t color =
            pick(3) == 0 ? premultiplied(static_cast<uint32_t>(pick(256)), rng()) : kTints[pick(5)];
        const SoftSource* src = pick(5) == 0 ? nullptr : &canvas.source;
        SoftVertex v[4];
        int corners = 4;
        if (pick(4) == 0) {
            corners = 3;
            // Corners reach past the 41 × 29 canvas and coordinates past the 13 × 9 picture, so
            // clipping and clamping both come into play.
            for (int i = 0; i < 3; ++i)
                v[i] = SoftVertex{
                    float(real(-8, 48)), float(real(-8, 36)), float(real(-2, 15)),
                    float(real(-2, 11)),
                    pick(2) ? color : premultiplied(static_cast<uint32_t>(pick(256)), rng())};
        } else {
            float left = float(real(-10, 40)), top = float(real(-10, 28));
            // About a third of the sizes match the picture, which gives runs of consecutive
            // texels; real() alone would hardly ever produce one.
            float w = pick(3) == 0 ? float(kPicW) : float(real(0, 50));
            float h = pick(3) == 0 ? float(kPicH) : float(real(0, 35));
            // Snapping to half pixels puts edges exactly on pixel borders or centres, where the
            // tie rules decide: 3.3 becomes round(6.6) / 2 = 3.5.
            if (pick(2) == 0) left = std::round(left * 2) / 2, top = std::round(top * 2) / 2;
            float u0 = 0, u1 = kPicW, v0 = 0, v1 = kPicH;
            if (pick(4) == 0) std::swap(u0, u1);
            if (pick(4) == 0) std::swap(v0, v1);
            spriteCorners(v, left, top, left + w, top + h, u0, v0, u1, v1, color);
            if (pick(5) == 0) {
                double a = real(0, 6.3), cx = left + w / 2, cy = top + h / 2;
                for (SoftVertex& c : v) {
                    // x and y are taken before either is overwritten, since the new y needs the
                    // old x.
                    double x = c.x - cx, y = c.y - cy;
                    c.x = float(cx + x * std::cos(a) - y * std::sin(a));
                    c.y = float(cy + x * std::sin(a) + y * std::cos(a));
                }
            }
        }
        failures += compareDraw(canvas, shape, src, v, corners, clamp, blend,
                                "seed " + std::to_string(seed));
    }
}

}  // namespace
