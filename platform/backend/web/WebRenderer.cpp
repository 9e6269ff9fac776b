#include "platform/backend/web/WebRenderer.h"

#include <emscripten.h>

#include <algorithm>

// The canvas takes straight RGBA; the screen is opaque, so its premultiplied colour is the
// colour itself and only the byte order changes.
// clang-format off
EM_JS(void, zv_canvas_size, (const char* id, int w, int h), {
    var canvas = document.getElementById(UTF8ToString(id));
    if (!canvas) return;
    canvas.width = w;
    canvas.height = h;
});
// clang-format on
// Puts the rectangle (x, y, rw, rh) of a w x h RGBA picture onto the canvas at the same place.
// clang-format off
EM_JS(void, zv_canvas_show, (const char* id, const uint8_t* rgba, int w, int h, int x, int y,
                             int rw, int rh), {
    var canvas = document.getElementById(UTF8ToString(id));
    if (!canvas) return;
    if (!Module.zvCanvasContext || Module.zvCanvasContext.canvas !== canvas)
        Module.zvCanvasContext = canvas.getContext("2d", {alpha: false});
    var bytes = new Uint8ClampedArray(HEAPU8.buffer, rgba, w * h * 4);
    Module.zvCanvasContext.putImageData(new ImageData(bytes, w, h), 0, 0, x, y, rw, rh);
    Module.zvCanvasPuts = (Module.zvCanvasPuts || 0) + 1;
});
// clang-format on

namespace zv {

std::unique_ptr<WebRenderer> WebRenderer::create(const std::string& canvasId, int pixelsWide,
                                                 int pixelsHigh) {
    std::unique_ptr<WebRenderer> r(new WebRenderer());
    r->canvasId_ = canvasId;
    r->resize(pixelsWide, pixelsHigh);
    r->setDrawOnDemand(true);
    return r;
}

WebRenderer::~WebRenderer() {
    releaseAllTextures();
}

void WebRenderer::resize(int pixelsWide, int pixelsHigh) {
    const int w = std::max(1, pixelsWide), h = std::max(1, pixelsHigh);
    if (!screen_.empty() && w == screenWidth() && h == screenHeight()) return;
    screen_.assign(static_cast<size_t>(w) * h, 0xFF000000u);
    rgba_.assign(static_cast<size_t>(w) * h, 0xFF000000u);
    setScreen(SoftTarget{screen_.data(), w, h, w});
    invalidate();
    zv_canvas_size(canvasId_.c_str(), w, h);
}

void WebRenderer::show(const SoftClamp& r) {
    const int w = screenWidth(), h = screenHeight();
    const int x0 = std::max(0, r.x0), y0 = std::max(0, r.y0);
    const int x1 = std::min(w, r.x1), y1 = std::min(h, r.y1);
    if (x0 >= x1 || y0 >= y1) return;
    // 0xAARRGGBB to the bytes R, G, B, 255: on this little-endian machine, the word 0xFFBBGGRR.
    for (int y = y0; y < y1; ++y) {
        const uint32_t* in = screen_.data() + static_cast<size_t>(y) * w;
        uint32_t* out = rgba_.data() + static_cast<size_t>(y) * w;
        for (int x = x0; x < x1; ++x) {
            uint32_t p = in[x];
            out[x] = 0xFF000000u | (p & 0x0000FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
        }
    }
    zv_canvas_show(canvasId_.c_str(), reinterpret_cast<const uint8_t*>(rgba_.data()), w, h, x0, y0,
                   x1 - x0, y1 - y0);
    ++canvasUpdates_;
}

void WebRenderer::presentWhole() {
    show(SoftClamp{0, 0, screenWidth(), screenHeight()});
}

void WebRenderer::presentRegions(const std::vector<SoftClamp>& regions, bool whole) {
    if (whole) {
        presentWhole();
        return;
    }
    for (const SoftClamp& r : regions) show(r);
}

}  // namespace zv
