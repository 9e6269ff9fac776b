/*
 * Decides which set of loops blends a rectangle, and carries the scalar set itself. A draw is
 * first tried against the cases that need no loop: an empty rectangle, a plain fill, a colour that
 * changes nothing. What remains goes to the path held in one atomic shared by the whole process.
 * That path is settled on first use, from the environment or else as the widest available, and can
 * be replaced later, but only by one that is available.
 */
#include "platform/backend/sdl/SoftSpan.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>

#include "platform/backend/sdl/SoftSpanOps.h"
#include "platform/base/Log.h"

namespace zv {
namespace {

void drawScalar(SpanOp spanOp, const SpanRect& r) {
    // withSpanOp turns the run-time blend into a type, so each blend gets its own copy of the row
    // loops.
    withSpanOp(spanOp, [&](auto op) {
        using Op = decltype(op);
        const int n = r.width;
        const uint32_t color = r.color;
        const int* cols = r.cols;
        // The two flags after Op stand for consecutive columns and for a tint. White has 255 in
        // every channel, so multiplying by it would return the texel unchanged and is left out.
        // Choosing once per rectangle keeps these tests out of the pixel loop.
        if (!r.src)
            forEachRow(r, [&](uint32_t* d, const uint32_t*) { fillScalar(d, n, color, op); });
        else if (r.contiguous && color == 0xFFFFFFFFu)
            forEachRow(r, [&](uint32_t* d, const uint32_t* s) {
                rowScalar<Op, true, false>(d, s, cols, n, color, op);
            });
        else if (r.contiguous)
            forEachRow(r, [&](uint32_t* d, const uint32_t* s) {
                rowScalar<Op, true, true>(d, s, cols, n, color, op);
            });
        else if (color == 0xFFFFFFFFu)
            forEachRow(r, [&](uint32_t* d, const uint32_t* s) {
                rowScalar<Op, false, false>(d, s, cols, n, color, op);
            });
        else
            forEachRow(r, [&](uint32_t* d, const uint32_t* s) {
                rowScalar<Op, false, true>(d, s, cols, n, color, op);
            });
    });
}

bool hasAvx2() {
#if defined(ZELVORA_SPAN_AVX2)
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

// The widest loops, or those ZELVORA_SPANS names.
SoftSpan::Path initialPath() {
    const SoftSpan::Path widest = SoftSpan::widest();
    const char* asked = std::getenv("ZELVORA_SPANS");
    // An empty variable counts as unset. Names must match exactly, so "AVX2" is not "avx2".
    if (!asked || !*asked) return widest;
    for (SoftSpan::Path p : SoftSpan::kPaths)
        if (std::strcmp(asked, SoftSpan::name(p)) == 0) {
            if (SoftSpan::available(p)) return p;
            logf("ZELVORA_SPANS=%s: this processor or build has no such loops; drawing with %s",
                 asked, SoftSpan::name(widest));
            return widest;
        }
    logf("ZELVORA_SPANS=%s: no such loops (scalar, sse2, avx2, neon, wasm-simd); drawing with %s",
         asked, SoftSpan::name(widest));
    return widest;
}

// Chosen on the first draw, so that a line about the environment goes to the log as set up.
std::atomic<SoftSpan::Path>& current() {
    // A function-local static is initialised once, even with several threads. A call to use()
    // before the first draw also reads the environment here, then overwrites the result.
    static std::atomic<SoftSpan::Path> path{initialPath()};
    return path;
}

}  // namespace

bool SoftSpan::available(Path path) {
    switch (path) {
        case Path::Scalar:
            return true;
        case Path::Sse2:
#if defined(__SSE2__)
            return true;
#else
            return false;
#endif
        case Path::Avx2: {
            static const bool has = hasAvx2();
            return has;
        }
        case Path::Neon:
#if defined(__ARM_NEON)
            return true;
#else
            return false;
#endif
        case Path::Wasm:
#if defined(__wasm_simd128__)
            return true;
#else
            return false;
#endif
    }
    return false;
}

SoftSpan::Path SoftSpan::widest() {
    // Widest first: a processor with AVX2 has SSE2 too, so the order decides.
    for (Path p : {Path::Avx2, Path::Sse2, Path::Neon, Path::Wasm})
        if (available(p)) return p;
    return Path::Scalar;
}

SoftSpan::Path SoftSpan::path() {
    // Relaxed order is enough, since no other data is published through this value.
    return current().load(std::memory_order_relaxed);
}

bool SoftSpan::use(Path path) {
    if (!available(path)) return false;
    current().store(path, std::memory_order_relaxed);
    return true;
}

const char* SoftSpan::name(Path path) {
    switch (path) {
        case Path::Scalar:
            return "scalar";
        case Path::Sse2:
            return "sse2";
        case Path::Avx2:
            return "avx2";
        case Path::Neon:
            return "neon";
        case Path::Wasm:
            return "wasm-simd";
    }
    return "?";
}

void SoftSpan::draw(SpanOp op, const SpanRect& r) {
    if (r.width <= 0 || r.height <= 0) return;
    // The order matters: Replace with colour 0 must still clear the pixels, so it has to be filled
    // before the test for 0 returns.
    if (!r.src) {
        // Where the blend's result does not depend on the destination (an opaque colour drawn
        // normally, any colour replacing), every pixel gets the same value.
        if (op == SpanOp::Replace || (op == SpanOp::Normal && (r.color >> 24) == 255)) {
            for (int y = 0; y < r.height; ++y)
                std::fill_n(r.dst + static_cast<ptrdiff_t>(y) * r.dstStride, r.width, r.color);
            return;
        }
        // Every other blend with a loop leaves the destination alone under transparent black.
        if (r.color == 0) return;
    }
    switch (path()) {
#if defined(__SSE2__)
        case Path::Sse2:
            drawSse2(op, r);
            return;
#endif
#if defined(ZELVORA_SPAN_AVX2)
        case Path::Avx2:
            drawAvx2(op, r);
            return;
#endif
#if defined(__ARM_NEON)
        case Path::Neon:
            drawNeon(op, r);
            return;
#endif
#if defined(__wasm_simd128__)
        case Path::Wasm:
            drawWasm(op, r);
            return;
#endif
        // Takes Scalar, and any path whose case is not compiled in.
        default:
            drawScalar(op, r);
            return;
    }
}

}  // namespace zv
