// SoftSpan's loops four pixels at a time with SSE2, which every x86-64 processor has.
#include "platform/backend/sdl/SoftSpan.h"

#if defined(__SSE2__)
#include "platform/backend/sdl/SoftSpanRows.h"
#include "platform/backend/sdl/SoftSpanSse2.h"

namespace zv {

void SoftSpan::drawSse2(SpanOp op, const SpanRect& rect) {
    drawWide<Sse2>(op, rect);
}

}  // namespace zv
#endif
