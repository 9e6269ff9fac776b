// A render target's pixels as the CPU rasterizer draws them, and the part of them drawn into.
#pragma once

#include "platform/backend/sdl/SoftRasterizer.h"

namespace zv {

// Everything outside `dirty` is known to be transparent black: it bounds what a clear to
// transparent black has to wipe, what a blend that cannot draw onto a cleared target can
// change, and which texels a draw from this target may find other than transparent black.
// Who owns the pixels (a surface, a vector) is the renderer's business.
struct SoftTargetPixels {
    SoftTarget pixels;
    SoftClamp dirty;  // drawn into since the last clear to transparent black; empty when x0 >= x1

    // Adds [x0, x1) × [y0, y1), cut to the pixels, to the drawn part.
    void touch(int x0, int y0, int x1, int y1);
    // The pixels a set of corners can reach, rounded outwards; empty when none.
    SoftClamp reach(const SoftVertex* corners, int n) const;
    void touchCorners(const SoftVertex* corners, int n);
    // The pixels to draw from, with the drawn part as the texels that may be other than
    // transparent black.
    SoftSource source() const;
};

}  // namespace zv
