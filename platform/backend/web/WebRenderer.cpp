#include "platform/backend/web/WebRenderer.h"

#include <emscripten.h>

#include <algorithm>
#include <cstring>

#include "platform/base/Log.h"
#include "platform/scene/Image.h"
#include "platform/scene/Texture.h"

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
// clang-format off
EM_JS(void, zv_canvas_show, (const char* id, const uint8_t* rgba, int w, int h), {
    var canvas = document.getElementById(UTF8ToString(id));
    if (!canvas) return;
    if (!Module.zvCanvasContext || Module.zvCanvasContext.canvas !== canvas)
        Module.zvCanvasContext = canvas.getContext("2d", {alpha: false});
    var bytes = new Uint8ClampedArray(HEAPU8.buffer, rgba, w * h * 4);
    Module.zvCanvasContext.putImageData(new ImageData(bytes, w, h), 0, 0);
});
// clang-format on

namespace zv {
namespace {

void fill(std::vector<uint32_t>& pixels, int width, const SoftClamp& r, uint32_t value) {
    if (r.x0 >= r.x1) return;
    for (int y = r.y0; y < r.y1; ++y)
        std::fill(pixels.begin() + static_cast<size_t>(y) * width + r.x0,
                  pixels.begin() + static_cast<size_t>(y) * width + r.x1, value);
}

}  // namespace

void WebRenderer::Pixels::allocate(int width, int height, uint32_t value) {
    data.assign(static_cast<size_t>(width) * height, value);
    pixels = SoftTarget{data.data(), width, height, width};
}

std::unique_ptr<WebRenderer> WebRenderer::create(const std::string& canvasId, int pixelsWide,
                                                 int pixelsHigh) {
    std::unique_ptr<WebRenderer> r(new WebRenderer());
    r->canvasId_ = canvasId;
    int w = std::max(1, pixelsWide), h = std::max(1, pixelsHigh);
    r->screen_.allocate(w, h, 0xFF000000u);
    r->rgba_.assign(static_cast<size_t>(w) * h, 0xFF000000u);
    r->targets_.reset(w, h);
    zv_canvas_size(canvasId.c_str(), w, h);
    return r;
}

WebRenderer::~WebRenderer() {
    releaseAllTextures();
}

Size WebRenderer::getOutputSize() const {
    return Size(static_cast<float>(screen_.pixels.width),
                static_cast<float>(screen_.pixels.height));
}

Rect WebRenderer::getViewRect() const {
    return targets_.viewRect(getPixelsPerUnit(), getScreenOrigin());
}

void WebRenderer::beginFrame() {
    targets_.closeLeftOpen("start");
    std::fill(screen_.data.begin(), screen_.data.end(), 0xFF000000u);
}

void WebRenderer::endFrame() {
    targets_.closeLeftOpen("end");
    // 0xAARRGGBB to the bytes R, G, B, 255: on this little-endian machine, the word 0xFFBBGGRR.
    const uint32_t* in = screen_.data.data();
    uint32_t* out = rgba_.data();
    for (size_t i = 0, n = screen_.data.size(); i < n; ++i) {
        uint32_t p = in[i];
        out[i] = 0xFF000000u | (p & 0x0000FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
    }
    zv_canvas_show(canvasId_.c_str(), reinterpret_cast<const uint8_t*>(rgba_.data()),
                   screen_.pixels.width, screen_.pixels.height);
}

WebRenderer::Pixels* WebRenderer::pixelsOf(const Texture* target) {
    if (!target) return &screen_;
    if (auto* p = static_cast<Pixels*>(backendData(target))) return p;
    auto* p = new Pixels();
    p->allocate(std::max(1, target->getPixelsWide()), std::max(1, target->getPixelsHigh()), 0);
    setBackendData(target, p);
    return p;
}

bool WebRenderer::prepare(const Texture* texture, const BlendFunc& blend, SoftDraw* draw) {
    if (!targets_.canDrawFrom(texture)) return false;
    const Texture* into = targets_.current().texture;
    Pixels* target = pixelsOf(into);
    const Pixels* from = texture && texture->isRenderTarget() ? pixelsOf(texture) : nullptr;
    return draw->prepare(target->pixels, into ? target : nullptr, texture, from, blend, nullptr);
}

void WebRenderer::drawQuads(const Texture* texture, const TexturedQuad* quads, size_t count,
                            const BlendFunc& blend) {
    if (!quads || count == 0 || drawsNothing(blend, quads, count)) return;
    SoftDraw draw(getPixelsPerUnit(), currentOrigin(), targets_.current().height);
    if (prepare(texture, blend, &draw)) draw.drawQuads(quads, count, blend);
}

void WebRenderer::drawTriangles(const Texture* texture, const TexturedVertex* vertices,
                                size_t count, const BlendFunc& blend) {
    count -= count % 3;
    if (!vertices || count == 0 || drawsNothing(blend, vertices, count)) return;
    SoftDraw draw(getPixelsPerUnit(), currentOrigin(), targets_.current().height);
    if (prepare(texture, blend, &draw)) draw.drawTriangles(vertices, count, blend);
}

bool WebRenderer::beginTarget(Texture* target) {
    if (!targets_.canOpen(target)) return false;
    const Pixels* p = pixelsOf(target);
    targets_.open(target, p->pixels.width, p->pixels.height);
    return true;
}

void WebRenderer::endTarget() {
    if (targets_.canClose()) targets_.close();
}

void WebRenderer::clear(Color4B color) {
    uint32_t p = Image::premultiply(color);
    Pixels* target = pixelsOf(targets_.current().texture);
    bool isTarget = targets_.current().texture != nullptr;
    if (isTarget && p == 0) {
        // Only what was drawn since the last clear can differ from transparent black.
        fill(target->data, target->pixels.width, target->dirty, 0);
        target->dirty = SoftClamp{};
        return;
    }
    std::fill(target->data.begin(), target->data.end(), p);
    if (isTarget) target->touch(0, 0, target->pixels.width, target->pixels.height);
}

bool WebRenderer::readPixels(const Texture* target, Image* out) {
    if (target && !target->isRenderTarget()) return false;
    const Pixels* p = pixelsOf(target);
    *out = Image(p->pixels.width, p->pixels.height);
    std::memcpy(out->data(), p->data.data(), p->data.size() * 4);
    return true;
}

void WebRenderer::destroyBackendData(const Texture* texture, void* data) {
    delete static_cast<Pixels*>(data);
}

}  // namespace zv
