/*
 * Draws quads and triangles in software into pixel buffers and shows the finished screen on a
 * canvas. targets_ is a stack whose first entry is the screen and whose last is what draws go
 * into; beginTarget and endTarget push and pop it. A draw asks prepare for the destination and
 * source pixels, converts its corners from scene units to target pixels and hands them to
 * SoftRasterizer. Each render target records in `dirty` a box outside which it is still
 * transparent black, which lets clears and some draws skip the rest. endFrame converts the
 * screen's byte order and shows it.
 */
#include "platform/backend/web/WebRenderer.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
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

// A rectangle without area means the whole texture. Otherwise it is rounded outwards and cut to
// the texture, so texels it partly covers may be sampled: 2.5 to 5.2 becomes 2 to 6.
SoftClamp clampOf(const Rect& r, int w, int h) {
    SoftClamp c{0, 0, w, h};
    if (r.size.width > 0 && r.size.height > 0) {
        c.x0 = std::max(0, static_cast<int>(std::floor(r.getMinX())));
        c.y0 = std::max(0, static_cast<int>(std::floor(r.getMinY())));
        c.x1 = std::min(w, static_cast<int>(std::ceil(r.getMaxX())));
        c.y1 = std::min(h, static_cast<int>(std::ceil(r.getMaxY())));
    }
    return c;
}

// Blending whose source term vanishes on a transparent black destination (source factor Zero,
// DstAlpha or DstColor) leaves such pixels as they are: it can change nothing outside the
// part of a render target drawn into so far.
bool cannotDrawOntoClear(const BlendFunc& blend) {
    BlendFactor f = blend.canonical().src;
    return f == BlendFactor::Zero || f == BlendFactor::DstAlpha || f == BlendFactor::DstColor;
}

// r is not clipped here and must lie inside the buffer; an empty one writes nothing.
void fill(std::vector<uint32_t>& pixels, int width, const SoftClamp& r, uint32_t value) {
    if (r.x0 >= r.x1) return;
    for (int y = r.y0; y < r.y1; ++y)
        std::fill(pixels.begin() + static_cast<size_t>(y) * width + r.x0,
                  pixels.begin() + static_cast<size_t>(y) * width + r.x1, value);
}

}  // namespace

// Grows dirty to the box round the old and new areas: {2,2,4,4} with {10,1,12,3} gives {2,1,12,4}.
// A box that is too large costs time, but one that is too small would break the promise that
// everything outside it is transparent black.
void WebRenderer::Pixels::touch(int x0, int y0, int x1, int y1) {
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, width);
    y1 = std::min(y1, height);
    if (x0 >= x1 || y0 >= y1) return;
    // An empty box is replaced rather than merged, since its zeros would stretch the result to the
    // corner of the target.
    if (dirty.x0 >= dirty.x1) {
        dirty = SoftClamp{x0, y0, x1, y1};
        return;
    }
    dirty.x0 = std::min(dirty.x0, x0);
    dirty.y0 = std::min(dirty.y0, y0);
    dirty.x1 = std::max(dirty.x1, x1);
    dirty.y1 = std::max(dirty.y1, y1);
}

namespace {
// The pixels a set of corners can reach, rounded outwards.
template <typename P>
void touchCorners(P* t, const SoftVertex* v, int n) {
    // Null when the draw goes to the screen or cannot leave the dirty box.
    if (!t) return;
    float minX = v[0].x, maxX = v[0].x, minY = v[0].y, maxY = v[0].y;
    for (int i = 1; i < n; ++i) {
        minX = std::min(minX, v[i].x);
        maxX = std::max(maxX, v[i].x);
        minY = std::min(minY, v[i].y);
        maxY = std::max(maxY, v[i].y);
    }
    // The bounds keep far-off corners from overflowing the casts, and touch then cuts to the real
    // size. hi adds one pixel of margin: 7.0 gives 8.
    auto lo = [](float f) { return static_cast<int>(std::max(-1.0f, std::floor(f))); };
    auto hi = [](float f) { return static_cast<int>(std::min(1e8f, std::ceil(f) + 1)); };
    // False when the first corner is NaN, which min and max then carry through; NaN must not reach
    // the integer casts.
    if (!(minX <= maxX) || !(minY <= maxY)) return;
    t->touch(lo(minX), lo(minY), hi(maxX), hi(maxY));
}
}  // namespace

std::unique_ptr<WebRenderer> WebRenderer::create(const std::string& canvasId, int pixelsWide,
                                                 int pixelsHigh) {
    std::unique_ptr<WebRenderer> r(new WebRenderer());
    r->canvasId_ = canvasId;
    int w = std::max(1, pixelsWide), h = std::max(1, pixelsHigh);
    r->screen_.width = w;
    r->screen_.height = h;
    r->screen_.data.assign(static_cast<size_t>(w) * h, 0xFF000000u);
    // Must match the screen in size, because endFrame fills it index by index.
    r->rgba_.assign(static_cast<size_t>(w) * h, 0xFF000000u);
    // The null texture stands for the screen. This entry stays for the renderer's lifetime, so
    // current() has a target to return.
    r->targets_.assign(1, Target{nullptr, w, h});
    zv_canvas_size(canvasId.c_str(), w, h);
    return r;
}

WebRenderer::~WebRenderer() {
    releaseAllTextures();
}

Size WebRenderer::getOutputSize() const {
    return Size(static_cast<float>(screen_.width), static_cast<float>(screen_.height));
}

Rect WebRenderer::getViewRect() const {
    // Converts pixels back to scene units: 960 pixels at 2 per unit are 480 wide. A scale of 0 or
    // less gives an empty rectangle instead of a division by zero.
    float k = getPixelsPerUnit();
    if (k <= 0) return Rect();
    const Vec2 o = currentOrigin();
    return Rect(o.x, o.y, current().width / k, current().height / k);
}

void WebRenderer::beginFrame() {
    if (targets_.size() > 1) {
        log("renderer: a render target was left open at the start of a frame; closing it");
        // Keeps the screen's entry, so the frame starts there whatever the last one left open.
        targets_.resize(1);
    }
    std::fill(screen_.data.begin(), screen_.data.end(), 0xFF000000u);
}

void WebRenderer::endFrame() {
    if (targets_.size() > 1) {
        log("renderer: a render target was left open at the end of a frame; closing it");
        targets_.resize(1);
    }
    // 0xAARRGGBB to the bytes R, G, B, 255: on this little-endian machine, the word 0xFFBBGGRR.
    const uint32_t* in = screen_.data.data();
    uint32_t* out = rgba_.data();
    // For example 0xFF112233 becomes 0xFF332211, which lies in memory as 11 22 33 FF.
    for (size_t i = 0, n = screen_.data.size(); i < n; ++i) {
        uint32_t p = in[i];
        out[i] = 0xFF000000u | (p & 0x0000FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
    }
    // The page reads rgba_ in place, and putImageData has copied it by the time this returns, so
    // the next frame can overwrite it.
    zv_canvas_show(canvasId_.c_str(), reinterpret_cast<const uint8_t*>(rgba_.data()), screen_.width,
                   screen_.height);
}

// Storage for a render target is made on first use, fully transparent and with an empty dirty box.
// The texture's backend data then holds the pointer until destroyBackendData deletes it.
WebRenderer::Pixels* WebRenderer::pixelsOf(const Texture* target) {
    if (!target) return &screen_;
    if (auto* p = static_cast<Pixels*>(backendData(target))) return p;
    auto* p = new Pixels();
    p->width = std::max(1, target->getPixelsWide());
    p->height = std::max(1, target->getPixelsHigh());
    p->data.assign(static_cast<size_t>(p->width) * p->height, 0);
    setBackendData(target, p);
    return p;
}

bool WebRenderer::canDrawFrom(const Texture* texture) const {
    if (!texture || !texture->isRenderTarget()) return true;
    // Checks every open target, not just the innermost, so an outer one that is waiting for
    // endTarget cannot be a source either.
    for (const Target& t : targets_)
        if (t.texture == texture) {
            log("renderer: a render target cannot be drawn into itself");
            return false;
        }
    return true;
}

// What a draw needs: the target's pixels (only its drawn part when the blend cannot draw onto
// a cleared target), where that part lies, and the source pixels.
struct WebRenderer::Draw {
    SoftTarget dst;
    // The buffer whose dirty box must grow with the draw, or null if none has to.
    Pixels* into = nullptr;
    // Where the first pixel of dst lies within the whole target; subtracted from every corner.
    float ox = 0, oy = 0;
    SoftSource src;
    // Texture size in texels, which scales the texture coordinates; stays 1 by 1 without a
    // texture.
    int tw = 1, th = 1;
};

// False means that there is nothing to draw, and out must not be used then.
bool WebRenderer::prepare(const Texture* texture, const BlendFunc& blend, Draw* out) {
    Pixels* target = pixelsOf(current().texture);
    SoftTarget dst{target->data.data(), target->width, target->height, target->width};
    Pixels* into = current().texture ? target : nullptr;
    float ox = 0, oy = 0;
    if (into && cannotDrawOntoClear(blend)) {
        const SoftClamp& d = into->dirty;
        if (d.x0 >= d.x1) return false;
        // Narrows the destination to the dirty box but keeps the full stride, so rows still line
        // up. With a box {10,20,50,60} in a target 100 wide, the start moves by 20 * 100 + 10 =
        // 2010 pixels, the size is 40 by 40 and the offset is (10, 20).
        dst.pixels += static_cast<size_t>(d.y0) * dst.stride + d.x0;
        dst.width = d.x1 - d.x0;
        dst.height = d.y1 - d.y0;
        ox = static_cast<float>(d.x0);
        oy = static_cast<float>(d.y0);
        // Such a draw stays inside the box, so the box cannot grow.
        into = nullptr;
    }
    SoftSource src;
    if (texture) {
        if (texture->isRenderTarget()) {
            Pixels* p = pixelsOf(texture);
            src.pixels = p->data.data();
            src.width = p->width;
            src.height = p->height;
            src.stride = p->width;
            src.hasActive = true;
            // The rest of the source is transparent, which the rasterizer may use to skip it.
            src.active = p->dirty;
        } else {
            const Image* image = texture->getImage();
            // A texture without pixels cancels the whole draw instead of being drawn as plain
            // colour.
            if (!image || image->empty()) return false;
            src.pixels = image->data();
            src.width = image->width();
            src.height = image->height();
            src.stride = image->width();
        }
        out->tw = src.width;
        out->th = src.height;
    }
    out->dst = dst;
    out->into = into;
    out->ox = ox;
    out->oy = oy;
    out->src = src;
    return true;
}

void WebRenderer::drawQuads(const Texture* texture, const TexturedQuad* quads, size_t count,
                            const BlendFunc& blend) {
    // These checks come before prepare, which may allocate a target's storage.
    if (!quads || count == 0 || !canDrawFrom(texture)) return;
    Draw draw;
    if (!prepare(texture, blend, &draw)) return;
    const float k = getPixelsPerUnit();
    // The screen starts at the visible area's origin (left of 0 on a wide one).
    const Vec2 o = currentOrigin();
    const float left = o.x * k;
    // Scene y points up and target y down, hence the subtraction. With a height of 200, scale 2
    // and origin (-10, 0), the point (5, 30) lands at x = 10 + 20 = 30 and y = 200 - 60 = 140.
    const float height = static_cast<float>(current().height) + o.y * k;
    for (size_t q = 0; q < count; ++q) {
        const TexturedQuad& quad = quads[q];
        SoftVertex v[4];
        // One colour serves all four corners, which the rasterizer's fast path for upright quads
        // requires.
        uint32_t color = Image::premultiply(quad.color);
        for (int i = 0; i < 4; ++i) {
            v[i].x = quad.corners[i].x * k - left - draw.ox;
            v[i].y = height - quad.corners[i].y * k - draw.oy;
            v[i].u = quad.texCoords[i].u * draw.tw;
            v[i].v = quad.texCoords[i].v * draw.th;
            v[i].color = color;
        }
        // The corners are whole-target pixels here, because the offsets are 0 whenever into is
        // set.
        touchCorners(draw.into, v, 4);
        SoftRasterizer::drawQuad(draw.dst, texture ? &draw.src : nullptr, v,
                                 clampOf(quad.sourceRect, draw.tw, draw.th), blend);
    }
}

void WebRenderer::drawTriangles(const Texture* texture, const TexturedVertex* vertices,
                                size_t count, const BlendFunc& blend) {
    // Drops an incomplete last triangle: 8 vertices draw 6, and 2 draw nothing.
    count -= count % 3;
    if (!vertices || count == 0 || !canDrawFrom(texture)) return;
    Draw draw;
    if (!prepare(texture, blend, &draw)) return;
    const float k = getPixelsPerUnit();
    // The screen starts at the visible area's origin (left of 0 on a wide one).
    const Vec2 o = currentOrigin();
    const float left = o.x * k;
    const float height = static_cast<float>(current().height) + o.y * k;
    // Triangles carry no source rectangle, so the whole texture may be sampled.
    SoftClamp clamp{0, 0, draw.tw, draw.th};
    for (size_t i = 0; i < count; i += 3) {
        SoftVertex v[3];
        for (int j = 0; j < 3; ++j) {
            const TexturedVertex& in = vertices[i + j];
            v[j].x = in.position.x * k - left - draw.ox;
            v[j].y = height - in.position.y * k - draw.oy;
            v[j].u = in.texCoords.u * draw.tw;
            v[j].v = in.texCoords.v * draw.th;
            // Each vertex has its own colour here, unlike the corners of a quad.
            v[j].color = Image::premultiply(in.color);
        }
        touchCorners(draw.into, v, 3);
        SoftRasterizer::drawTriangle(draw.dst, texture ? &draw.src : nullptr, v[0], v[1], v[2],
                                     clamp, blend);
    }
}

bool WebRenderer::beginTarget(Texture* target) {
    if (!target || !target->isRenderTarget()) {
        log("renderer: beginTarget needs a render target");
        return false;
    }
    // A target may be opened inside another one, but not twice at once.
    for (const Target& t : targets_)
        if (t.texture == target) {
            log("renderer: this render target is already being drawn into");
            return false;
        }
    // Earlier content is kept; call clear for an empty target. The size comes from the storage,
    // which is at least 1 by 1.
    Pixels* p = pixelsOf(target);
    targets_.push_back(Target{target, p->width, p->height});
    return true;
}

void WebRenderer::endTarget() {
    // The screen's entry must not be popped.
    if (targets_.size() <= 1) {
        log("renderer: endTarget without beginTarget");
        return;
    }
    targets_.pop_back();
}

void WebRenderer::clear(Color4B color) {
    uint32_t p = Image::premultiply(color);
    Pixels* target = pixelsOf(current().texture);
    bool isTarget = current().texture != nullptr;
    // Any colour with alpha 0 premultiplies to 0, so it takes this quick way too.
    if (isTarget && p == 0) {
        // Only what was drawn since the last clear can differ from transparent black.
        fill(target->data, target->width, target->dirty, 0);
        // The target is now all transparent, so the box starts empty again.
        target->dirty = SoftClamp{};
        return;
    }
    std::fill(target->data.begin(), target->data.end(), p);
    // Every pixel now differs from transparent black, so the box covers the whole target. The
    // screen needs no such record.
    if (isTarget) target->touch(0, 0, target->width, target->height);
}

// Null reads the screen. The pixels stay premultiplied, and a target not drawn into yet comes out
// transparent.
bool WebRenderer::readPixels(const Texture* target, Image* out) {
    if (target && !target->isRenderTarget()) return false;
    const Pixels* p = pixelsOf(target);
    *out = Image(p->width, p->height);
    // The sizes agree because out was just made from the same width and height.
    std::memcpy(out->data(), p->data.data(), p->data.size() * 4);
    return true;
}

void WebRenderer::destroyBackendData(const Texture* texture, void* data) {
    // The cast restores the type that pixelsOf allocated, so the right destructor frees the pixel
    // data.
    delete static_cast<Pixels*>(data);
}

}  // namespace zv
