/*
 * Turns quads and triangles from design units into pixel-space vertices and passes them to
 * SoftRasterizer. A successful prepare() has to come first: it stores the destination, its offset,
 * the source and the texture size that place() and both draw methods read. The draws then place
 * each shape, widen the render target's drawn part if one is tracked, and rasterize.
 */
#include "platform/backend/sdl/SoftDraw.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/Image.h"
#include "platform/scene/Texture.h"

namespace zv {
// Only the source factor matters: on a cleared pixel the destination term is zero whatever its
// factor.
bool SoftDraw::cannotDrawOntoClear(const BlendFunc& blend) {
    BlendFactor f = blend.canonical().src;
    return f == BlendFactor::Zero || f == BlendFactor::DstAlpha || f == BlendFactor::DstColor;
}

// Rounding outwards keeps partly covered texels: x from 2.5 to 6.5 in a picture 8 wide gives 2 to
// 7.
SoftClamp SoftDraw::texelsOf(const Rect& r, int w, int h) {
    SoftClamp c{0, 0, w, h};
    if (r.size.width > 0 && r.size.height > 0) {
        c.x0 = std::max(0, static_cast<int>(std::floor(r.getMinX())));
        c.y0 = std::max(0, static_cast<int>(std::floor(r.getMinY())));
        c.x1 = std::min(w, static_cast<int>(std::ceil(r.getMaxX())));
        c.y1 = std::min(h, static_cast<int>(std::ceil(r.getMaxY())));
    }
    return c;
}

bool SoftDraw::prepare(const SoftTarget& target, SoftTargetPixels* renderTarget,
                       const Texture* texture, const SoftTargetPixels* texturePixels,
                       const BlendFunc& blend, const SoftClamp* clip) {
    if (!target.pixels) return false;
    SoftTarget dst = target;
    SoftTargetPixels* into = renderTarget;
    float ox = 0, oy = 0;
    // Narrows the destination to the drawn part. With dirty x 10 to 30 and y 5 to 15, the pixel
    // pointer moves on by 5 rows and 10 pixels, the size becomes 20 by 10 and the stride stays.
    // The drawn part cannot grow here, so tracking is dropped.
    if (into && cannotDrawOntoClear(blend)) {
        const SoftClamp& d = into->dirty;
        if (d.x0 >= d.x1) return false;
        dst.pixels += static_cast<size_t>(d.y0) * dst.stride + d.x0;
        dst.width = d.x1 - d.x0;
        dst.height = d.y1 - d.y0;
        ox = static_cast<float>(d.x0);
        oy = static_cast<float>(d.y0);
        into = nullptr;
    }
    // The clip is in whole-target pixels, so it shifts by the same offset: x 0 to 20 becomes 0 to
    // 10 when the drawn part starts at 10.
    if (clip) {
        const int dx = static_cast<int>(ox), dy = static_cast<int>(oy);
        SoftClamp c{std::max(clip->x0 - dx, 0), std::max(clip->y0 - dy, 0),
                    std::min(clip->x1 - dx, dst.width), std::min(clip->y1 - dy, dst.height)};
        if (c.x0 >= c.x1 || c.y0 >= c.y1) {
            // A draw that marks the drawn part still runs, to mark it.
            if (!into) return false;
            c = SoftClamp{};
        }
        dst.clipped = true;
        dst.clipX0 = c.x0;
        dst.clipY0 = c.y0;
        dst.clipX1 = c.x1;
        dst.clipY1 = c.y1;
    }
    SoftSource src;
    if (texture) {
        if (texture->isRenderTarget()) {
            if (!texturePixels) return false;
            src = texturePixels->source();
        } else {
            const Image* image = texture->getImage();
            if (!image || image->empty()) return false;
            src.pixels = image->data();
            src.width = image->width();
            src.height = image->height();
            // Strides count pixels, not bytes.
            src.stride = image->width();
        }
        tw_ = src.width;
        th_ = src.height;
    }
    // Members change only after the last early return, so a failed call keeps the previous draw's
    // state.
    dst_ = dst;
    into_ = into;
    ox_ = ox;
    oy_ = oy;
    textured_ = texture != nullptr;
    src_ = src;
    return true;
}

// Flips y: with a height_ of 720 and 2 pixels a unit, y 100 lands on 520.
void SoftDraw::place(const TexturedQuad& quad, SoftVertex v[4]) const {
    // The screen starts at the visible area's origin (left of 0 on a wide one).
    const float ox = ox_ + left_, oy = oy_;
    const uint32_t color = Image::premultiply(quad.color);
    for (int i = 0; i < 4; ++i) {
        v[i].x = quad.corners[i].x * k_ - ox;
        v[i].y = height_ - quad.corners[i].y * k_ - oy;
        v[i].u = quad.texCoords[i].u * tw_;
        v[i].v = quad.texCoords[i].v * th_;
        v[i].color = color;
    }
}

void SoftDraw::place(const TexturedVertex* in, SoftVertex v[3]) const {
    const float ox = ox_ + left_, oy = oy_;
    for (int j = 0; j < 3; ++j) {
        v[j].x = in[j].position.x * k_ - ox;
        v[j].y = height_ - in[j].position.y * k_ - oy;
        v[j].u = in[j].texCoords.u * tw_;
        v[j].v = in[j].texCoords.v * th_;
        // Vertices may differ in colour, so each is premultiplied separately.
        v[j].color = Image::premultiply(in[j].color);
    }
}

void SoftDraw::drawQuads(const TexturedQuad* quads, size_t count, const BlendFunc& blend) const {
    const SoftSource* src = textured_ ? &src_ : nullptr;
    for (size_t q = 0; q < count; ++q) {
        SoftVertex v[4];
        place(quads[q], v);
        // into_ is set only while the offset is zero, so these corners are already in whole-target
        // pixels.
        if (into_) into_->touchCorners(v, 4);
        SoftRasterizer::drawQuad(dst_, src, v, texelsOf(quads[q].sourceRect, tw_, th_), blend);
    }
}

void SoftDraw::drawTriangles(const TexturedVertex* vertices, size_t count,
                             const BlendFunc& blend) const {
    const SoftSource* src = textured_ ? &src_ : nullptr;
    const SoftClamp clamp{0, 0, tw_, th_};
    // Vertices left over after the last full triple are ignored: 7 give two triangles.
    for (size_t i = 0; i + 3 <= count; i += 3) {
        SoftVertex v[3];
        place(vertices + i, v);
        if (into_) into_->touchCorners(v, 3);
        SoftRasterizer::drawTriangle(dst_, src, v[0], v[1], v[2], clamp, blend);
    }
}

}  // namespace zv
