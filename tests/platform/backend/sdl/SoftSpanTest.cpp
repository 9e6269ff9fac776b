#include "platform/backend/sdl/SoftSpan.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace zv;

namespace {

// A valid premultiplied pixel: no colour above its alpha.
uint32_t premultiplied(std::mt19937& rng, uint32_t alpha) {
    std::uniform_int_distribution<uint32_t> c(0, alpha);
    return (alpha << 24) | (c(rng) << 16) | (c(rng) << 8) | c(rng);
}

// Texels in runs of clear, opaque and translucent ones, so that the loops meet groups that are
// all clear, all opaque and mixed, at every offset.
std::vector<uint32_t> texels(std::mt19937& rng, size_t n) {
    std::vector<uint32_t> px(n);
    size_t i = 0;
    while (i < n) {
        const int kind = static_cast<int>(rng() % 4);
        const size_t run = 1 + rng() % 12;
        for (size_t k = 0; k < run && i < n; ++k, ++i)
            px[i] = kind == 0   ? 0
                    : kind == 1 ? premultiplied(rng, 255)
                    : kind == 2 ? premultiplied(rng, 1 + rng() % 254)
                                : premultiplied(rng, static_cast<uint32_t>(rng() % 256));
    }
    return px;
}

// Any destination: the blends with loops of their own give the same pixels over any bytes.
std::vector<uint32_t> destination(std::mt19937& rng, size_t n) {
    std::vector<uint32_t> px(n);
    for (uint32_t& p : px) {
        const int kind = static_cast<int>(rng() % 4);
        p = kind == 0 ? 0 : kind == 1 ? premultiplied(rng, 255) : static_cast<uint32_t>(rng());
    }
    return px;
}

struct PathGuard {
    ~PathGuard() { SoftSpan::use(SoftSpan::widest()); }
};

const SpanOp kOps[] = {SpanOp::Normal, SpanOp::Additive, SpanOp::DstAlpha, SpanOp::Replace};
const char* const kOpNames[] = {"normal", "additive", "dst-alpha", "replace"};

// Scaled: a little smaller, columns skipped and now and then one going back. Enlarged:
// columns repeated. Mirrored: running backwards. At the edge: a little smaller, its last
// column the row's last texel, so that reading on past it leaves the picture.
enum class Source { Fill, Contiguous, Scaled, Enlarged, Mirrored, AtTheEdge };
const char* const kSourceNames[] = {"fill",     "contiguous", "scaled",
                                    "enlarged", "mirrored",   "at the edge"};
constexpr int kSources = 6;

// Plain, a grey tint (one factor for every channel), a coloured one, transparent black, and
// opaque ones (which let a fill skip the blend).
const uint32_t kColors[] = {0xFFFFFFFFu, 0x80808080u, 0xC0406080u,
                            0x00000000u, 0xFF20FF80u, 0x33000000u};

// Two rows of `width` pixels drawn at `offset` pixels into rows 80 apart, the second ending
// at the very end of the buffer; every pixel of the buffer must come out as the scalar loops
// make it, those around the rows left alone.
std::string drawBoth(SoftSpan::Path path, SpanOp op, Source source, uint32_t color, int width,
                     int offset, std::mt19937& rng) {
    constexpr int kStride = 80, kPicture = 90;
    const std::vector<uint32_t> before = destination(rng, kStride + offset + width);
    const std::vector<uint32_t> pic = texels(rng, 3 * kPicture);
    // Exactly `width` columns, so that reading one past them is an overrun.
    std::vector<int> cols(static_cast<size_t>(width));
    const int first = static_cast<int>(rng() % 8);
    for (int x = 0; x < width; ++x) {
        switch (source) {
            case Source::Fill:
            case Source::Contiguous:
                cols[x] = first + x;
                break;
            case Source::Scaled:
                cols[x] = first + x * 3 / 4 + (x % 5 == 4);
                break;
            case Source::Enlarged:
                cols[x] = first + x * 2 / 3;
                break;
            case Source::Mirrored:
                cols[x] = first + (width - 1 - x) * 7 / 8;
                break;
            case Source::AtTheEdge:
                cols[x] = kPicture - 1 - (width - 1 - x) * 15 / 16;
                break;
        }
    }
    const int rows[2] = {2, 0};

    SpanRect r;
    r.dstStride = kStride;
    r.width = width;
    r.height = 2;
    r.color = color;
    if (source != Source::Fill) {
        r.src = pic.data();
        r.srcStride = kPicture;
        r.cols = cols.data();
        r.rows = rows;
        r.contiguous = source == Source::Contiguous;
    }
    std::vector<uint32_t> want = before, got = before;
    SoftSpan::use(SoftSpan::Path::Scalar);
    r.dst = want.data() + offset;
    SoftSpan::draw(op, r);
    SoftSpan::use(path);
    r.dst = got.data() + offset;
    SoftSpan::draw(op, r);
    for (size_t i = 0; i < got.size(); ++i)
        if (got[i] != want[i]) {
            std::ostringstream out;
            out << "pixel " << static_cast<int>(i % kStride) - offset << " of row " << i / kStride
                << " is " << std::hex << got[i] << " instead of " << want[i] << " (was "
                << before[i] << ")";
            return out.str();
        }
    return "";
}

TEST(SoftSpanTest, EveryPathTheProcessorHasDrawsWhatTheScalarLoopsDraw) {
    PathGuard restore;
    int compared = 0, failures = 0;
    std::mt19937 rng(26);
    for (SoftSpan::Path path : SoftSpan::kPaths) {
        if (path == SoftSpan::Path::Scalar || !SoftSpan::available(path)) continue;
        for (int o = 0; o < 4; ++o)
            for (int s = 0; s < kSources; ++s)
                for (uint32_t color : kColors)
                    for (int width = 0; width <= 67; ++width)
                        for (int offset = 0; offset < 8; ++offset) {
                            std::string fault = drawBoth(path, kOps[o], static_cast<Source>(s),
                                                         color, width, offset, rng);
                            ++compared;
                            if (fault.empty()) continue;
                            ADD_FAILURE()
                                << SoftSpan::name(path) << ", " << kOpNames[o] << ", "
                                << kSourceNames[s] << ", colour " << std::hex << color << std::dec
                                << ", " << width << " wide at " << offset << ": " << fault;
                            if (++failures > 20) return;
                        }
    }
    // Where the processor has no other loops than the scalar ones, nothing is compared.
    if (SoftSpan::widest() != SoftSpan::Path::Scalar) {
        EXPECT_GT(compared, 0);
    }
}

TEST(SoftSpanTest, APathTheProcessorLacksIsRefusedAndTheCurrentOneKept) {
    PathGuard restore;
    EXPECT_TRUE(SoftSpan::available(SoftSpan::Path::Scalar));
    EXPECT_TRUE(SoftSpan::available(SoftSpan::widest()));
    for (SoftSpan::Path path : SoftSpan::kPaths) {
        ASSERT_TRUE(SoftSpan::use(SoftSpan::Path::Scalar));
        EXPECT_EQ(SoftSpan::use(path), SoftSpan::available(path)) << SoftSpan::name(path);
        EXPECT_EQ(SoftSpan::path(), SoftSpan::available(path) ? path : SoftSpan::Path::Scalar)
            << SoftSpan::name(path);
    }
#if defined(__x86_64__)
    EXPECT_TRUE(SoftSpan::available(SoftSpan::Path::Sse2));
    __builtin_cpu_init();
    EXPECT_EQ(SoftSpan::available(SoftSpan::Path::Avx2), __builtin_cpu_supports("avx2") != 0);
    EXPECT_EQ(SoftSpan::widest(),
              __builtin_cpu_supports("avx2") ? SoftSpan::Path::Avx2 : SoftSpan::Path::Sse2);
#endif
#if defined(__aarch64__)
    EXPECT_EQ(SoftSpan::widest(), SoftSpan::Path::Neon);
#endif
}

}  // namespace
