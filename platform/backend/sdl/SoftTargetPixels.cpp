/*
 * Keeps one rectangle around everything drawn into a target. Draws report the area they may reach
 * through touch or touchCorners, and source hands that rectangle on with the pixels, so it may be
 * too large but must not miss a drawn pixel.
 */
#include "platform/backend/sdl/SoftTargetPixels.h"

#include <algorithm>
#include <cmath>

namespace zv {

void SoftTargetPixels::touch(int x0, int y0, int x1, int y1) {
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, pixels.width);
    y1 = std::min(y1, pixels.height);
    if (x0 >= x1 || y0 >= y1) return;
    // An empty rectangle is replaced, not widened: one lying at 0, 0 would stretch a first touch
    // of columns 50 to 60 back to column 0.
    if (dirty.x0 >= dirty.x1) {
        dirty = SoftClamp{x0, y0, x1, y1};
        return;
    }
    dirty.x0 = std::min(dirty.x0, x0);
    dirty.y0 = std::min(dirty.y0, y0);
    dirty.x1 = std::max(dirty.x1, x1);
    dirty.y1 = std::max(dirty.y1, y1);
}

SoftClamp SoftTargetPixels::reach(const SoftVertex* v, int n) const {
    // Reads the first corner unconditionally, so n must be at least 1.
    float minX = v[0].x, maxX = v[0].x, minY = v[0].y, maxY = v[0].y;
    for (int i = 1; i < n; ++i) {
        minX = std::min(minX, v[i].x);
        maxX = std::max(maxX, v[i].x);
        minY = std::min(minY, v[i].y);
        maxY = std::max(maxY, v[i].y);
    }
    auto lo = [](float f) { return static_cast<int>(std::max(-1.0f, std::floor(f))); };
    // The end is exclusive and a pixel generous: x from 3.7 to 10.2 gives [3, 12).
    auto hi = [](float f) { return static_cast<int>(std::min(1e8f, std::ceil(f) + 1)); };
    if (!(minX <= maxX) || !(minY <= maxY)) return SoftClamp{};
    SoftClamp r{std::max(lo(minX), 0), std::max(lo(minY), 0), std::min(hi(maxX), pixels.width),
                std::min(hi(maxY), pixels.height)};
    return r.x0 >= r.x1 || r.y0 >= r.y1 ? SoftClamp{} : r;
}

void SoftTargetPixels::touchCorners(const SoftVertex* corners, int n) {
    SoftClamp r = reach(corners, n);
    if (r.x0 < r.x1) touch(r.x0, r.y0, r.x1, r.y1);
}

SoftSource SoftTargetPixels::source() const {
    SoftSource s;
    s.pixels = pixels.pixels;
    s.width = pixels.width;
    s.height = pixels.height;
    s.stride = pixels.stride;
    s.hasActive = true;
    s.active = dirty;
    return s;
}

}  // namespace zv
