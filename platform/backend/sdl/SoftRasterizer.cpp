#include "platform/backend/sdl/SoftRasterizer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <type_traits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zv {
namespace {

// a · b / 255, rounded to nearest, for bytes.
inline uint32_t mul8(uint32_t a, uint32_t b) {
    uint32_t t = a * b + 128;
    return (t + (t >> 8)) >> 8;
}

// Every byte of p times f / 255, rounded; two lanes of 16 bits at a time.
inline uint32_t mulPacked(uint32_t p, uint32_t f) {
    uint32_t rb = (p & 0x00FF00FFu) * f + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    uint32_t ag = ((p >> 8) & 0x00FF00FFu) * f + 0x00800080u;
    ag = (ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
    return rb | ag;
}

inline uint32_t modulate(uint32_t s, uint32_t m) {
    if (m == 0xFFFFFFFFu) return s;
    uint32_t ma = m >> 24;
    if ((m & 0x00FFFFFFu) == ma * 0x00010101u) return mulPacked(s, ma);
    return (mul8(s >> 24, ma) << 24) | (mul8((s >> 16) & 255, (m >> 16) & 255) << 16) |
           (mul8((s >> 8) & 255, (m >> 8) & 255) << 8) | mul8(s & 255, m & 255);
}

// kSkipsClear: a transparent black source leaves the destination as it is.
struct NormalOp {
    static constexpr bool kSkipsClear = true;
    uint32_t operator()(uint32_t s, uint32_t d) const {
        uint32_t a = s >> 24;
        if (a == 255) return s;
        if (s == 0) return d;
        return s + mulPacked(d, 255 - a);
    }
};

struct AdditiveOp {
    static constexpr bool kSkipsClear = true;
    uint32_t operator()(uint32_t s, uint32_t d) const {
        uint32_t rb = (s & 0x00FF00FFu) + (d & 0x00FF00FFu);
        uint32_t ag = ((s >> 8) & 0x00FF00FFu) + ((d >> 8) & 0x00FF00FFu);
        // A lane that carried into bit 8 saturates at 255.
        rb |= (rb & 0x01000100u) - ((rb & 0x01000100u) >> 8);
        ag |= (ag & 0x01000100u) - ((ag & 0x01000100u) >> 8);
        return (rb & 0x00FF00FFu) | ((ag & 0x00FF00FFu) << 8);
    }
};

// {DstAlpha, OneMinusSrcAlpha}, the light sweep: the same results as GenericOp, with the
// common cases (nothing to add, an empty or an opaque destination) taken at once.
struct DstAlphaOp {
    static constexpr bool kSkipsClear = true;
    uint32_t operator()(uint32_t s, uint32_t d) const {
        uint32_t da = d >> 24;
        if (s == 0 || d == 0) return d;
        uint32_t ia = 255 - (s >> 24);
        if (da == 0) return mulPacked(d, ia);
        if (da == 255) return s + mulPacked(d, ia);
        uint32_t out = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            uint32_t v = (((s >> shift) & 255) * da + ((d >> shift) & 255) * ia + 127) / 255;
            out |= std::min<uint32_t>(v, 255) << shift;
        }
        return out;
    }
};

struct ReplaceOp {
    static constexpr bool kSkipsClear = false;
    uint32_t operator()(uint32_t s, uint32_t) const { return s; }
};

struct GenericOp {
    static constexpr bool kSkipsClear = false;
    BlendFactor src, dst;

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

// Rows of a sprite lie a screen's stride apart, a pattern the hardware does not foresee, and a
// destination fresh from a clear is rarely in the nearest cache: the rows a few ahead are
// fetched while this one is drawn. Long rows the hardware streams by itself (fetching them
// too measured slower).
constexpr int kPrefetchRows = 8;
constexpr int kPrefetchWidth = 256;

// Read prefetches (the blend reads the destination first), one per 64-byte line the n pixels
// from p can touch; a prefetch never faults, so one past the end is harmless. On x86 they are
// written out, since the compiler drops a loop of nothing but prefetch builtins.
inline void prefetchRow(const uint32_t* p, int n) {
    for (int k = 0; k < n + 15; k += 16) {
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
        asm volatile("prefetcht0 %0" : : "m"(*reinterpret_cast<const char*>(p + k)));
#elif defined(__GNUC__)
        __builtin_prefetch(p + k);
#else
        (void)p;
#endif
    }
}

// prefetchRow for the rows [y0, y0 + kPrefetchRows) of a draw of n pixels from x0.
inline void prefetchFirstRows(const SoftTarget& t, int x0, int y0, int y1, int n) {
    if (n > kPrefetchWidth) return;
    for (int y = y0; y < std::min(y1, y0 + kPrefetchRows); ++y)
        prefetchRow(t.pixels + static_cast<size_t>(y) * t.stride + x0, n);
}

// prefetchRow for the row kPrefetchRows below d, while there is one.
inline void prefetchAhead(const SoftTarget& t, uint32_t* d, int y, int y1, int n) {
    if (n <= kPrefetchWidth && y + kPrefetchRows < y1)
        prefetchRow(d + static_cast<size_t>(kPrefetchRows) * t.stride, n);
}

std::atomic<bool> g_vectorLoops{true};

#if defined(__SSE2__)
// Four pixels at a time, with the rounding of the scalar forms above. Products of two bytes
// are held in 16-bit lanes; (t + (t >> 8)) >> 8 with t = x + 128 is x / 255 rounded for every
// x up to 65025, which premultiplied pixels never exceed.
inline __m128i div255(__m128i x) {
    x = _mm_add_epi16(x, _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
}

// Each pixel's alpha in the four 16-bit lanes of its channels, for the low and high two pixels.
inline void alphaLanes(__m128i p, __m128i* lo, __m128i* hi) {
    __m128i a = _mm_srli_epi32(p, 24);
    a = _mm_or_si128(a, _mm_slli_epi32(a, 16));
    *lo = _mm_unpacklo_epi32(a, a);
    *hi = _mm_unpackhi_epi32(a, a);
}

// The colour in the four 16-bit lanes of one pixel, twice.
inline __m128i colourLanes(uint32_t c) {
    return _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(c)), _mm_setzero_si128());
}

struct Vec {
    static bool allZero(__m128i v) {
        return _mm_movemask_epi8(_mm_cmpeq_epi32(v, _mm_setzero_si128())) == 0xFFFF;
    }
    static bool allOpaque(__m128i v) {
        const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
        return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(v, alpha), alpha)) == 0xFFFF;
    }
    // modulate() of four texels by one colour (its lanes from colourLanes).
    static __m128i modulate(__m128i s, __m128i m16) {
        const __m128i z = _mm_setzero_si128();
        __m128i lo = div255(_mm_mullo_epi16(_mm_unpacklo_epi8(s, z), m16));
        __m128i hi = div255(_mm_mullo_epi16(_mm_unpackhi_epi8(s, z), m16));
        return _mm_packus_epi16(lo, hi);
    }
    static __m128i over(__m128i s, __m128i d) {
        const __m128i z = _mm_setzero_si128(), all = _mm_set1_epi16(255);
        __m128i aLo, aHi;
        alphaLanes(s, &aLo, &aHi);
        __m128i lo = div255(_mm_mullo_epi16(_mm_unpacklo_epi8(d, z), _mm_sub_epi16(all, aLo)));
        __m128i hi = div255(_mm_mullo_epi16(_mm_unpackhi_epi8(d, z), _mm_sub_epi16(all, aHi)));
        return _mm_add_epi8(s, _mm_packus_epi16(lo, hi));
    }
    static __m128i add(__m128i s, __m128i d) { return _mm_adds_epu8(s, d); }
    // s · dst alpha + d · (255 - src alpha): the light sweep.
    static __m128i dstAlpha(__m128i s, __m128i d) {
        const __m128i z = _mm_setzero_si128(), all = _mm_set1_epi16(255);
        __m128i saLo, saHi, daLo, daHi;
        alphaLanes(s, &saLo, &saHi);
        alphaLanes(d, &daLo, &daHi);
        __m128i lo =
            _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(s, z), daLo),
                          _mm_mullo_epi16(_mm_unpacklo_epi8(d, z), _mm_sub_epi16(all, saLo)));
        __m128i hi =
            _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(s, z), daHi),
                          _mm_mullo_epi16(_mm_unpackhi_epi8(d, z), _mm_sub_epi16(all, saHi)));
        return _mm_packus_epi16(div255(lo), div255(hi));
    }
};

// Which four-pixel form an operation has; kNone leaves it to the scalar loop.
enum class Wide { kNone, kOver, kAdd, kDstAlpha, kReplace };
template <class Op>
constexpr Wide wideOf() {
    return std::is_same<Op, NormalOp>::value     ? Wide::kOver
           : std::is_same<Op, AdditiveOp>::value ? Wide::kAdd
           : std::is_same<Op, DstAlphaOp>::value ? Wide::kDstAlpha
           : std::is_same<Op, ReplaceOp>::value  ? Wide::kReplace
                                                 : Wide::kNone;
}

template <Wide kWide>
inline __m128i blend4(__m128i s, __m128i d) {
    switch (kWide) {
        case Wide::kOver:
            return Vec::over(s, d);
        case Wide::kAdd:
            return Vec::add(s, d);
        case Wide::kDstAlpha:
            return Vec::dstAlpha(s, d);
        default:
            return s;
    }
}

// One row of a textured draw, four pixels at a time; the scalar loop finishes it.
template <class Op, bool kContiguous, bool kModulate>
void rowWide(uint32_t* d, const uint32_t* s, const int* cols, int n, uint32_t color,
             __m128i color16, Op op) {
    constexpr Wide kWide = wideOf<Op>();
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        __m128i v = kContiguous
                        ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i))
                        : _mm_setr_epi32(
                              static_cast<int>(s[cols[i]]), static_cast<int>(s[cols[i + 1]]),
                              static_cast<int>(s[cols[i + 2]]), static_cast<int>(s[cols[i + 3]]));
        __m128i* out = reinterpret_cast<__m128i*>(d + i);
        // Clear texels are common (trimmed corners, the empty parts of a target): where they
        // change nothing the destination is not even read.
        if (Op::kSkipsClear && Vec::allZero(v)) continue;
        if (kModulate) v = Vec::modulate(v, color16);
        if (kWide == Wide::kReplace || (kWide == Wide::kOver && Vec::allOpaque(v))) {
            _mm_storeu_si128(out, v);
            continue;
        }
        const __m128i under = _mm_loadu_si128(out);
        // The light sweep lights only what is drawn: a clear destination stays clear.
        if (kWide == Wide::kDstAlpha && Vec::allZero(under)) continue;
        _mm_storeu_si128(out, blend4<kWide>(v, under));
    }
    for (; i < n; ++i) {
        uint32_t v = kContiguous ? s[i] : s[cols[i]];
        if (kModulate) v = modulate(v, color);
        if (Op::kSkipsClear && v == 0) continue;
        d[i] = op(v, d[i]);
    }
}

// One row of one colour.
template <class Op>
void fillWide(uint32_t* d, int n, uint32_t color, Op op) {
    constexpr Wide kWide = wideOf<Op>();
    const __m128i v = _mm_set1_epi32(static_cast<int>(color));
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        __m128i* out = reinterpret_cast<__m128i*>(d + i);
        _mm_storeu_si128(out, blend4<kWide>(v, _mm_loadu_si128(out)));
    }
    for (; i < n; ++i) d[i] = op(color, d[i]);
}
#endif

template <class Op, bool kContiguous, bool kModulate>
void rowScalar(uint32_t* d, const uint32_t* s, const int* cols, int n, uint32_t color, Op op) {
    for (int i = 0; i < n; ++i) {
        uint32_t v = kContiguous ? s[i] : s[cols[i]];
        if (kModulate) v = modulate(v, color);
        if (Op::kSkipsClear && v == 0) continue;
        d[i] = op(v, d[i]);
    }
}

template <class Op, bool kContiguous, bool kModulate>
void rectRows(const SoftTarget& t, const SoftSource* src, int x0, int x1, int y0, int y1,
              const int* cols, const int* rows, uint32_t color, Op op, bool wide) {
    const int n = x1 - x0;
#if defined(__SSE2__)
    const __m128i color16 = colourLanes(color);
    wide = wide && wideOf<Op>() != Wide::kNone;
#else
    wide = false;
#endif
    prefetchFirstRows(t, x0, y0, y1, n);
    for (int y = y0; y < y1; ++y) {
        uint32_t* d = t.pixels + static_cast<size_t>(y) * t.stride + x0;
        const uint32_t* s = src->pixels + static_cast<size_t>(rows[y - y0]) * src->stride;
        if (kContiguous) s += cols[0];
        prefetchAhead(t, d, y, y1, n);
#if defined(__SSE2__)
        if (wide) {
            rowWide<Op, kContiguous, kModulate>(d, s, cols, n, color, color16, op);
            continue;
        }
#endif
        rowScalar<Op, kContiguous, kModulate>(d, s, cols, n, color, op);
    }
}

template <class Op>
void fillRows(const SoftTarget& t, int x0, int x1, int y0, int y1, uint32_t color, Op op,
              bool wide) {
    const int n = x1 - x0;
    // Where the blend's result does not depend on the destination (an opaque colour drawn
    // normally, any colour replacing), every pixel gets the same value.
    if (std::is_same<Op, ReplaceOp>::value ||
        (std::is_same<Op, NormalOp>::value && (color >> 24) == 255)) {
        for (int y = y0; y < y1; ++y)
            std::fill_n(t.pixels + static_cast<size_t>(y) * t.stride + x0, n, color);
        return;
    }
    if (Op::kSkipsClear && color == 0) return;
#if defined(__SSE2__)
    wide = wide && wideOf<Op>() != Wide::kNone;
#else
    wide = false;
#endif
    prefetchFirstRows(t, x0, y0, y1, n);
    for (int y = y0; y < y1; ++y) {
        uint32_t* d = t.pixels + static_cast<size_t>(y) * t.stride + x0;
        prefetchAhead(t, d, y, y1, n);
#if defined(__SSE2__)
        if (wide) {
            fillWide(d, n, color, op);
            continue;
        }
#endif
        for (int i = 0; i < n; ++i) d[i] = op(color, d[i]);
    }
}

template <class Op>
void rectSpan(const SoftTarget& t, const SoftSource* src, int x0, int x1, int y0, int y1,
              const int* cols, const int* rows, uint32_t color, Op op) {
    const bool wide = g_vectorLoops.load(std::memory_order_relaxed);
    if (!src) {
        fillRows(t, x0, x1, y0, y1, color, op, wide);
        return;
    }
    const int n = x1 - x0;
    // A picture shown pixel for pixel: every column reads the next texel. (Ends n - 1 apart
    // are not enough: the clamp can hold a few columns on one texel and the rest then skip.)
    bool contiguous = n > 0 && cols[n - 1] - cols[0] == n - 1;
    for (int i = 1; contiguous && i < n; ++i) contiguous = cols[i] == cols[i - 1] + 1;
    const bool mod = color != 0xFFFFFFFFu;
    if (contiguous && !mod)
        rectRows<Op, true, false>(t, src, x0, x1, y0, y1, cols, rows, color, op, wide);
    else if (contiguous)
        rectRows<Op, true, true>(t, src, x0, x1, y0, y1, cols, rows, color, op, wide);
    else if (!mod)
        rectRows<Op, false, false>(t, src, x0, x1, y0, y1, cols, rows, color, op, wide);
    else
        rectRows<Op, false, true>(t, src, x0, x1, y0, y1, cols, rows, color, op, wide);
}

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

bool usable(const SoftSource* src, const SoftClamp& clamp) {
    return !src || (src->pixels && clamp.x1 > clamp.x0 && clamp.y1 > clamp.y0 && clamp.x0 >= 0 &&
                    clamp.y0 >= 0 && clamp.x1 <= src->width && clamp.y1 <= src->height);
}

}  // namespace

void SoftRasterizer::setVectorLoops(bool on) {
    g_vectorLoops.store(on, std::memory_order_relaxed);
}

bool SoftRasterizer::hasVectorLoops() {
#if defined(__SSE2__)
    return true;
#else
    return false;
#endif
}

void SoftRasterizer::drawQuad(const SoftTarget& target, const SoftSource* source,
                              const SoftVertex corners[4], const SoftClamp& clamp,
                              const BlendFunc& blend) {
    if (!target.pixels || !usable(source, clamp)) return;
    if (drawUpright(target, source, corners, clamp, blend)) return;
    drawTriangle(target, source, corners[0], corners[1], corners[2], clamp, blend);
    drawTriangle(target, source, corners[0], corners[2], corners[3], clamp, blend);
}

void SoftRasterizer::drawTriangle(const SoftTarget& target, const SoftSource* source,
                                  const SoftVertex& a, const SoftVertex& b, const SoftVertex& c,
                                  const SoftClamp& clamp, const BlendFunc& blend) {
    if (!target.pixels || !usable(source, clamp)) return;
    double area =
        (double(b.x) - a.x) * (double(c.y) - a.y) - (double(b.y) - a.y) * (double(c.x) - a.x);
    if (!std::isfinite(area) || std::fabs(area) < 1e-9) return;
    // One orientation for every triangle, so that a shared edge runs opposite ways in its two
    // triangles and the tie rule gives its pixels to exactly one of them.
    const SoftVertex& b2 = area > 0 ? b : c;
    const SoftVertex& c2 = area > 0 ? c : b;
    withOp(blend, [&](auto op) { triangleSpan(target, source, a, b2, c2, clamp, op); });
}

}  // namespace zv
