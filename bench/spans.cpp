// The rasterizer's inner loops alone, in pixels per nanosecond (the counter Gpx, in 10^9 pixels
// a second), through every set of loops the
// processor can run, beside memcpy of the same bytes (the most any loop that writes them can
// do). A 720-pixel rectangle of 64 rows stays in the nearest caches, so the figures are of the
// loops rather than of memory.
//
// What is drawn: "translucent" texels all need the full blend; "sprite" texels come in runs of
// clear, opaque and translucent ones as in a star's picture; "scaled" reads its texels through
// a column table (a picture shown larger than it is, the common case on a phone-sized window);
// "tinted" multiplies every texel by a colour; "fill" is one translucent colour.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/backend/sdl/SoftSpan.h"

namespace {

constexpr int kRows = 64;
constexpr int kStride = 720;

uint32_t premultiplied(std::mt19937& rng, uint32_t alpha) {
    std::uniform_int_distribution<uint32_t> c(0, alpha);
    return (alpha << 24) | (c(rng) << 16) | (c(rng) << 8) | c(rng);
}

enum class Texels { Translucent, Sprite };

std::vector<uint32_t> picture(Texels kind) {
    std::mt19937 rng(7);
    std::vector<uint32_t> px(static_cast<size_t>(kStride) * kRows);
    for (size_t i = 0; i < px.size(); ++i) {
        if (kind == Texels::Translucent) {
            px[i] = premultiplied(rng, 1 + rng() % 254);
            continue;
        }
        // Runs of a few pixels: clear edges, an opaque body, translucent borders between.
        size_t run = (i / 11 + i / kStride) % 4;
        px[i] = run == 0   ? 0
                : run == 3 ? premultiplied(rng, 1 + rng() % 254)
                           : premultiplied(rng, 255);
    }
    return px;
}

struct Case {
    const char* name;
    zv::SpanOp op;
    Texels texels;
    bool textured, scaled;
    uint32_t color;
};

const Case kCases[] = {
    {"normal/translucent", zv::SpanOp::Normal, Texels::Translucent, true, false, 0xFFFFFFFFu},
    {"normal/sprite", zv::SpanOp::Normal, Texels::Sprite, true, false, 0xFFFFFFFFu},
    {"normal/sprite-scaled", zv::SpanOp::Normal, Texels::Sprite, true, true, 0xFFFFFFFFu},
    {"normal/translucent-tinted", zv::SpanOp::Normal, Texels::Translucent, true, false,
     0xC0A08060u},
    {"normal/fill", zv::SpanOp::Normal, Texels::Translucent, false, false, 0x99000000u},
    {"additive/translucent", zv::SpanOp::Additive, Texels::Translucent, true, false, 0xFFFFFFFFu},
    {"additive/tinted-scaled", zv::SpanOp::Additive, Texels::Translucent, true, true, 0x80804020u},
    {"dst-alpha/translucent", zv::SpanOp::DstAlpha, Texels::Translucent, true, false, 0xFFFFFFFFu},
};

// Every draw covers width × kRows pixels, over what the draws before it left (still valid
// premultiplied pixels; none of the loops' shortcuts depends on the destination but the light
// sweep's, over a clear one, which stays clear).
void spans(benchmark::State& state, zv::SoftSpan::Path path, const Case& c, int width) {
    zv::SoftSpan::use(path);
    const std::vector<uint32_t> src = picture(c.texels);
    std::mt19937 rng(3);
    std::vector<uint32_t> dst(static_cast<size_t>(kStride) * kRows);
    for (uint32_t& p : dst) p = premultiplied(rng, rng() % 256);
    std::vector<int> cols(static_cast<size_t>(width)), rows(kRows);
    for (int x = 0; x < width; ++x) cols[x] = c.scaled ? x * 15 / 16 : x;
    for (int y = 0; y < kRows; ++y) rows[y] = y;
    zv::SpanRect r;
    r.dst = dst.data();
    r.dstStride = kStride;
    r.width = width;
    r.height = kRows;
    if (c.textured) {
        r.src = src.data();
        r.srcStride = kStride;
        r.cols = cols.data();
        r.rows = rows.data();
        r.contiguous = !c.scaled;
    }
    r.color = c.color;
    for (auto _ : state) {
        zv::SoftSpan::draw(c.op, r);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    zv::SoftSpan::use(zv::SoftSpan::widest());
    const double pixels = double(state.iterations()) * width * kRows;
    state.counters["Gpx"] = benchmark::Counter(pixels / 1e9, benchmark::Counter::kIsRate);
}

void copies(benchmark::State& state, int width) {
    std::vector<uint32_t> src(static_cast<size_t>(kStride) * kRows, 0x80402010u),
        dst(static_cast<size_t>(kStride) * kRows);
    for (auto _ : state) {
        for (int y = 0; y < kRows; ++y)
            std::memcpy(dst.data() + y * kStride, src.data() + y * kStride,
                        static_cast<size_t>(width) * 4);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    const double pixels = double(state.iterations()) * width * kRows;
    state.counters["Gpx"] = benchmark::Counter(pixels / 1e9, benchmark::Counter::kIsRate);
}

// Widths: a particle, a star on the board, a whole row of the screen.
const int kWidths[] = {9, 13, 61, 720};

const bool kRegistered = [] {
    for (int width : kWidths) {
        benchmark::RegisterBenchmark(("Span/memcpy/" + std::to_string(width)).c_str(), copies,
                                     width);
        for (const Case& c : kCases)
            for (zv::SoftSpan::Path path : zv::SoftSpan::kPaths)
                if (zv::SoftSpan::available(path))
                    benchmark::RegisterBenchmark(
                        (std::string("Span/") + c.name + "/" + zv::SoftSpan::name(path) + "/" +
                         std::to_string(width))
                            .c_str(),
                        spans, path, c, width);
    }
    return true;
}();

}  // namespace
