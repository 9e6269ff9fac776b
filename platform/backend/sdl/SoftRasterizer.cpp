#include "platform/backend/sdl/SoftRasterizer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/backend/sdl/SoftSpan.h"
#include "platform/backend/sdl/SoftSpanOps.h"

namespace zv {
namespace {

// Evaluates any pair of blend factors one channel at a time. Clear sources cannot be skipped here,
// since a destination factor such as SrcAlpha turns the destination to zero under them.
struct GenericOp {
    static constexpr bool kSkipsClear = false;
    BlendFactor src, dst;

    // Gives a factor as 0 to 255 for the channel at hand. The colour factors use that channel's
    // own value, so in the alpha channel SrcColor and SrcAlpha come to the same.
    static uint32_t factor(BlendFactor f, uint32_t sc, uint32_t sa, uint32_t dc, uint32_t da) {
        switch (f) {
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

    uint32_t operator()(uint32_t s, uint32_t d) const {
        uint32_t sa = s >> 24, da = d >> 24;
        uint32_t out = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            uint32_t sc = (s >> shift) & 255, dc = (d >> shift) & 255;
            // Adding 127 rounds to nearest. With DstColor and Zero, channels 200 and 100 give
            // (20000 + 127) / 255 = 78. Two full terms would reach 510, hence the limit of 255
            // below.
            uint32_t v =
                (sc * factor(src, sc, sa, dc, da) + dc * factor(dst, sc, sa, dc, da) + 127) / 255;
            out |= std::min<uint32_t>(v, 255) << shift;
        }
        return out;
    }
};

int clampInt(int v, int lo, int hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}

// floor(v) kept within [lo, hi] for lo >= 0, without a call to floor (which the baseline
// instruction set cannot do inline) and without converting a value out of int's range: past
// the first test v is not negative, where truncation is the floor.
inline int floorWithin(double v, int lo, int hi) {
    if (!(v >= lo)) return lo;
    if (v >= hi) return hi;
    return static_cast<int>(v);
}

// ceil(v - 0.5) for a pixel edge, kept within [lo, hi] before any conversion to int.
int firstCentreAtOrAfter(double v, int lo, int hi) {
    double c = std::ceil(v - 0.5);
    if (c < lo) return lo;
    if (c > hi) return hi;
    return static_cast<int>(c);
}

inline bool spanOpOf(NormalOp, SpanOp* out) {
    *out = SpanOp::Normal;
    return true;
}
inline bool spanOpOf(AdditiveOp, SpanOp* out) {
    *out = SpanOp::Additive;
    return true;
}
inline bool spanOpOf(DstAlphaOp, SpanOp* out) {
    *out = SpanOp::DstAlpha;
    return true;
}
inline bool spanOpOf(ReplaceOp, SpanOp* out) {
    *out = SpanOp::Replace;
    return true;
}
inline bool spanOpOf(GenericOp, SpanOp*) {
    return false;
}

// The rectangle [x0, x1) × [y0, y1) of t, drawn from texel (cols[x - x0], rows[y - y0]) of src
// or in `color` without one.
template <class Op>
void rectSpan(const SoftTarget& t, const SoftSource* src, int x0, int x1, int y0, int y1,
              const int* cols, const int* rows, uint32_t color, Op op) {
    SpanRect r;
    r.dst = t.pixels + static_cast<size_t>(y0) * t.stride + x0;
    r.dstStride = t.stride;
    r.width = x1 - x0;
    r.height = y1 - y0;
    r.color = color;
    if (r.width <= 0 || r.height <= 0) return;
    if (src) {
        r.src = src->pixels;
        r.srcStride = src->stride;
        r.cols = cols;
        r.rows = rows;
        // A picture shown pixel for pixel: every column reads the next texel. (Ends n - 1
        // apart are not enough: the clamp can hold a few columns on one texel and the rest
        // then skip.)
        const int n = r.width;
        bool contiguous = cols[n - 1] - cols[0] == n - 1;
        for (int i = 1; contiguous && i < n; ++i) contiguous = cols[i] == cols[i - 1] + 1;
        r.contiguous = contiguous;
    }
    SpanOp spanOp;
    if (spanOpOf(op, &spanOp)) {
        SoftSpan::draw(spanOp, r);
        return;
    }
    // Any other blend, one pixel at a time.
    r.contiguous = false;
    const int n = r.width;
    forEachRow(r, [&](uint32_t* d, const uint32_t* s) {
        if (s)
            rowScalar<Op, false, true>(d, s, cols, n, color, op);
        else
            fillScalar(d, n, color, op);
    });
}

// Picks the operator for a blend function and hands it to fn as its own type. The generic lambdas
// passed in are compiled once per operator, which keeps the choice of blend out of the pixel
// loops. A new operator needs its test ahead of the GenericOp fallback.
template <class Fn>
void withOp(const BlendFunc& blend, Fn fn) {
    BlendFunc c = blend.canonical();
    if (c.isNormal()) {
        fn(NormalOp{});
    } else if (c.isAdditive()) {
        fn(AdditiveOp{});
    } else if (c == BlendFunc::DISABLE) {
        fn(ReplaceOp{});
    } else if (c.src == BlendFactor::DstAlpha && c.dst == BlendFactor::OneMinusSrcAlpha) {
        fn(DstAlphaOp{});
    } else {
        fn(GenericOp{c.src, c.dst});
    }
}

bool near(float a, float b) {
    return std::fabs(a - b) < 1e-3f;
}

// Upright quad with upright texture coordinates: u follows x only, v follows y only.
bool drawUpright(const SoftTarget& t, const SoftSource* src, const SoftVertex c[4],
                 const SoftClamp& clamp, const BlendFunc& blend) {
    if (!(near(c[0].y, c[1].y) && near(c[2].y, c[3].y) && near(c[0].x, c[3].x) &&
          near(c[1].x, c[2].x)))
        return false;
    if (src && !(near(c[0].v, c[1].v) && near(c[2].v, c[3].v) && near(c[0].u, c[3].u) &&
                 near(c[1].u, c[2].u)))
        return false;
    if (c[0].color != c[1].color || c[0].color != c[2].color || c[0].color != c[3].color)
        return false;
    double xa = c[0].x, xb = c[1].x, ua = c[0].u, ub = c[1].u;
    double ya = c[0].y, yb = c[3].y, va = c[0].v, vb = c[3].v;
    if (xb < xa) {
        std::swap(xa, xb);
        std::swap(ua, ub);
    }
    if (yb < ya) {
        std::swap(ya, yb);
        std::swap(va, vb);
    }
    if (xb - xa < 1e-6 || yb - ya < 1e-6) return true;
    int x0 = firstCentreAtOrAfter(xa, t.minX(), t.maxX()),
        x1 = firstCentreAtOrAfter(xb, t.minX(), t.maxX());
    int y0 = firstCentreAtOrAfter(ya, t.minY(), t.maxY()),
        y1 = firstCentreAtOrAfter(yb, t.minY(), t.maxY());
    if (x0 >= x1 || y0 >= y1) return true;
    thread_local std::vector<int> cols, rows;
    if (src) {
        cols.resize(static_cast<size_t>(x1 - x0));
        rows.resize(static_cast<size_t>(y1 - y0));
        double du = (ub - ua) / (xb - xa), dv = (vb - va) / (yb - ya);
        for (int x = x0; x < x1; ++x)
            cols[x - x0] = floorWithin(ua + (x + 0.5 - xa) * du, clamp.x0, clamp.x1 - 1);
        for (int y = y0; y < y1; ++y)
            rows[y - y0] = floorWithin(va + (y + 0.5 - ya) * dv, clamp.y0, clamp.y1 - 1);
    }
    uint32_t color = c[0].color;
    withOp(blend, [&](auto op) {
        int sx0 = x0, sx1 = x1, sy0 = y0, sy1 = y1;
        if (src && src->hasActive && decltype(op)::kSkipsClear) {
            // Texel indexes run monotonically across the quad, so the columns and rows that
            // sample the active area are one run each.
            auto run = [](const std::vector<int>& idx, int lo, int hi, int* first, int* last) {
                int n = static_cast<int>(idx.size()), a = 0, b = n;
                while (a < n && (idx[a] < lo || idx[a] >= hi)) ++a;
                while (b > a && (idx[b - 1] < lo || idx[b - 1] >= hi)) --b;
                *first = a;
                *last = b;
            };
            int ca, cb, ra, rb;
            run(cols, src->active.x0, src->active.x1, &ca, &cb);
            run(rows, src->active.y0, src->active.y1, &ra, &rb);
            if (ca >= cb || ra >= rb) return;
            sx0 = x0 + ca;
            sx1 = x0 + cb;
            sy0 = y0 + ra;
            sy1 = y0 + rb;
        }
        rectSpan(t, src, sx0, sx1, sy0, sy1, src ? cols.data() + (sx0 - x0) : nullptr,
                 src ? rows.data() + (sy0 - y0) : nullptr, color, op);
    });
    return true;
}

// A centre exactly on an edge belongs to this triangle when the edge is a left edge or a top
// edge (for the positive orientation used below, with y down).
bool ownsTies(double dx, double dy) {
    // In the triangle (0,0), (4,0), (0,4) the top edge runs right and the left edge runs up, so
    // both own their ties; the slanted edge runs down and leaves them to its neighbour.
    return dy < 0 || (dy == 0 && dx > 0);
}

template <class Op>
void triangleSpan(const SoftTarget& t, const SoftSource* src, const SoftVertex& a,
                  const SoftVertex& b, const SoftVertex& c, const SoftClamp& clamp, Op op) {
    double area =
        (double(b.x) - a.x) * (double(c.y) - a.y) - (double(b.y) - a.y) * (double(c.x) - a.x);
    double minX = std::min({a.x, b.x, c.x}), maxX = std::max({a.x, b.x, c.x});
    double minY = std::min({a.y, b.y, c.y}), maxY = std::max({a.y, b.y, c.y});
    int x0 = firstCentreAtOrAfter(minX, t.minX(), t.maxX()),
        x1 = firstCentreAtOrAfter(maxX + 1, t.minX(), t.maxX());
    int y0 = firstCentreAtOrAfter(minY, t.minY(), t.maxY()),
        y1 = firstCentreAtOrAfter(maxY + 1, t.minY(), t.maxY());
    if (x0 >= x1 || y0 >= y1) return;
    // Edge functions: e0 for b→c (weight of a), e1 for c→a (weight of b), e2 for a→b (of c).
    const double ex[3][2] = {
        {double(b.x), double(b.y)}, {double(c.x), double(c.y)}, {double(a.x), double(a.y)}};
    const double ed[3][2] = {{double(c.x) - b.x, double(c.y) - b.y},
                             {double(a.x) - c.x, double(a.y) - c.y},
                             {double(b.x) - a.x, double(b.y) - a.y}};
    bool ties[3];
    for (int i = 0; i < 3; ++i) ties[i] = ownsTies(ed[i][0], ed[i][1]);
    const bool flat = a.color == b.color && a.color == c.color;
    const double inv = 1.0 / area;
    for (int y = y0; y < y1; ++y) {
        double py = y + 0.5;
        uint32_t* row = t.pixels + static_cast<size_t>(y) * t.stride;
        // The edge functions at the centre of pixel x of this row; the same expression for
        // finding the row's run and for the weights, so both agree to the last bit.
        const double rowPart[3] = {ed[0][0] * (py - ex[0][1]), ed[1][0] * (py - ex[1][1]),
                                   ed[2][0] * (py - ex[2][1])};
        auto edge = [&](int i, int x) { return rowPart[i] - ed[i][1] * (x + 0.5 - ex[i][0]); };
        auto passes = [&](int i, int x) {
            double e = edge(i, x);
            return e > 0 || (e == 0 && ties[i]);
        };
        // Along a row each edge function only rises or only falls, so the centres on its inner
        // side are one run; the row's pixels are the runs' overlap, found from where each edge
        // crosses the row and settled by the pixel test itself.
        int from = x0, to = x1;
        for (int i = 0; i < 3 && from < to; ++i) {
            const double slope = ed[i][1];
            if (slope == 0) {
                if (!passes(i, from)) to = from;
                continue;
            }
            // The centre where the edge crosses the row, as a pixel index.
            double cross = ex[i][0] + rowPart[i] / slope - 0.5;
            int g = cross >= from ? (cross < to ? static_cast<int>(cross) : to) : from;
            if (slope > 0) {
                // Passing up to the crossing: the run ends at the first failing pixel.
                while (g > from && !passes(i, g - 1)) --g;
                while (g < to && passes(i, g)) ++g;
                to = g;
            } else {
                // Passing from the crossing on: the run starts at the first passing pixel.
                while (g > from && passes(i, g - 1)) --g;
                while (g < to && !passes(i, g)) ++g;
                from = g;
            }
        }
        for (int x = from; x < to; ++x) {
            const double e[3] = {edge(0, x), edge(1, x), edge(2, x)};
            double wa = e[0] * inv, wb = e[1] * inv, wc = e[2] * inv;
            uint32_t color = a.color;
            if (!flat) {
                color = 0;
                for (int shift = 0; shift < 32; shift += 8) {
                    double v = wa * ((a.color >> shift) & 255) + wb * ((b.color >> shift) & 255) +
                               wc * ((c.color >> shift) & 255);
                    color |= static_cast<uint32_t>(clampInt(static_cast<int>(v + 0.5), 0, 255))
                             << shift;
                }
            }
            uint32_t s = color;
            if (src) {
                double u = wa * a.u + wb * b.u + wc * c.u;
                double v = wa * a.v + wb * b.v + wc * c.v;
                int tx = floorWithin(u, clamp.x0, clamp.x1 - 1);
                int ty = floorWithin(v, clamp.y0, clamp.y1 - 1);
                s = src->pixels[static_cast<size_t>(ty) * src->stride + tx];
                if (Op::kSkipsClear && s == 0) continue;
                s = modulate(s, color);
            }
            row[x] = op(s, row[x]);
        }
    }
}

// No source means plain colour and is fine. With a source, the clamp must be non-empty and inside
// the picture, because clamped indexes are used to read texels with no further check.
bool usable(const SoftSource* src, const SoftClamp& clamp) {
    return !src || (src->pixels && clamp.x1 > clamp.x0 && clamp.y1 > clamp.y0 && clamp.x0 >= 0 &&
                    clamp.y0 >= 0 && clamp.x1 <= src->width && clamp.y1 <= src->height);
}

}  // namespace

void SoftRasterizer::drawQuad(const SoftTarget& target, const SoftSource* source,
                              const SoftVertex corners[4], const SoftClamp& clamp,
                              const BlendFunc& blend) {
    if (!target.pixels || !usable(source, clamp)) return;
    if (drawUpright(target, source, corners, clamp, blend)) return;
    // The split runs along the diagonal from corner 0 to corner 2, so the corners must go round
    // the quad in order. The tie rule gives each centre on the diagonal to one half, so a
    // translucent quad shows no doubled line there.
    drawTriangle(target, source, corners[0], corners[1], corners[2], clamp, blend);
    drawTriangle(target, source, corners[0], corners[2], corners[3], clamp, blend);
}

void SoftRasterizer::drawTriangle(const SoftTarget& target, const SoftSource* source,
                                  const SoftVertex& a, const SoftVertex& b, const SoftVertex& c,
                                  const SoftClamp& clamp, const BlendFunc& blend) {
    if (!target.pixels || !usable(source, clamp)) return;
    double area =
        (double(b.x) - a.x) * (double(c.y) - a.y) - (double(b.y) - a.y) * (double(c.x) - a.x);
    // Drops triangles with infinite or NaN corners and those with next to no area, whose inverse
    // triangleSpan would need for its weights.
    if (!std::isfinite(area) || std::fabs(area) < 1e-9) return;
    // One orientation for every triangle, so that a shared edge runs opposite ways in its two
    // triangles and the tie rule gives its pixels to exactly one of them.
    const SoftVertex& b2 = area > 0 ? b : c;
    // Swapping whole vertices takes colour and texture coordinates along, so only the direction of
    // travel changes and not the picture.
    const SoftVertex& c2 = area > 0 ? c : b;
    withOp(blend, [&](auto op) { triangleSpan(target, source, a, b2, c2, clamp, op); });
}

}  // namespace zv
