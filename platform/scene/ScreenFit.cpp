#include "platform/scene/ScreenFit.h"

#include <algorithm>
#include <cmath>

namespace zv {

ScreenFit::Result ScreenFit::fit(const Area& area, const Limits& limits) {
    Result r;
    const double ratio =
        area.pixelRatio > 0 && std::isfinite(area.pixelRatio) ? area.pixelRatio : 1;
    if (!(area.width > 0) || !(area.height > 0) || !std::isfinite(area.width) ||
        !std::isfinite(area.height)) {
        r.pixelsWide = r.pixelsHigh = 1;
        r.width = r.height = 1 / ratio;
        return r;
    }
    const double aspect =
        std::clamp(area.width / area.height, limits.tallestAspect, limits.widestAspect);
    // The largest box of that shape inside the area.
    double w = area.width, h = area.width / aspect;
    if (h > area.height) {
        h = area.height;
        w = h * aspect;
    }
    // Its device pixels, rounded so that the shape stays the box's.
    double pw = w * ratio, ph = h * ratio;
    const double over = std::max(
        {1.0, pw / std::max(1, limits.maxPixelsWide), ph / std::max(1, limits.maxPixelsHigh)});
    pw /= over;
    ph /= over;
    r.pixelsWide = std::max(1, static_cast<int>(std::floor(pw + 1e-6)));
    r.pixelsHigh = std::max(1, static_cast<int>(std::floor(ph + 1e-6)));
    // Uncapped, the box is exactly its pixels (no scaling at all); capped, the pixels fill it.
    if (over <= 1) {
        r.width = r.pixelsWide / ratio;
        r.height = r.pixelsHigh / ratio;
    } else {
        r.width = w;
        r.height = h;
    }
    return r;
}

}  // namespace zv
