// One draw of quads or triangles by the CPU rasterizer into the screen or a render target.
#pragma once

#include <cstddef>

#include "platform/backend/sdl/SoftRasterizer.h"
#include "platform/backend/sdl/SoftTargetPixels.h"

namespace zv {

class Texture;

// Holds what a draw needs once it is known where it goes: the target's pixels (only its drawn
// part when the blend cannot draw onto a cleared target, with the offset of that part), the
// render target whose drawn part the draw widens, and the source pixels. Every renderer that
// draws with the CPU rasterizer places corners through it, so their pixels agree.
class SoftDraw {
public:
    // Design units to the pixels of a target `targetHeight` pixels high whose lower-left
    // corner is the design point `origin`, at `pixelsPerUnit` pixels a unit (y runs down).
    SoftDraw(float pixelsPerUnit, const Vec2& origin, int targetHeight)
        : k_(pixelsPerUnit),
          left_(origin.x * pixelsPerUnit),
          height_(static_cast<float>(targetHeight) + origin.y * pixelsPerUnit) {}

    // Readies a draw with `blend` into `target`: the screen's pixels, or those of
    // `renderTarget` when one is given. `texture` is drawn from (nullptr: untextured), through
    // `texturePixels` when it is a render target. With `clip`, only those pixels of the target
    // are written. False when the draw can change nothing or has nothing to draw from.
    bool prepare(const SoftTarget& target, SoftTargetPixels* renderTarget, const Texture* texture,
                 const SoftTargetPixels* texturePixels, const BlendFunc& blend,
                 const SoftClamp* clip);

    void drawQuads(const TexturedQuad* quads, size_t count, const BlendFunc& blend) const;
    void drawTriangles(const TexturedVertex* vertices, size_t count, const BlendFunc& blend) const;

    // The corners of a quad, or of the triangle of three vertices, in the pixels written.
    void place(const TexturedQuad& quad, SoftVertex out[4]) const;
    void place(const TexturedVertex* three, SoftVertex out[3]) const;

    // Blending whose source term vanishes on a transparent black destination (source factor
    // Zero, DstAlpha or DstColor) leaves such pixels as they are: it can change nothing outside
    // the part of a render target drawn into so far.
    static bool cannotDrawOntoClear(const BlendFunc& blend);
    // The texels of a source rect in a picture of the given size (all of it for an empty
    // rect), rounded outwards.
    static SoftClamp texelsOf(const Rect& sourceRect, int width, int height);

private:
    float k_, left_, height_;
    SoftTarget dst_;
    SoftTargetPixels* into_ = nullptr;  // the render target whose drawn part grows
    float ox_ = 0, oy_ = 0;             // where dst_ lies in the target
    bool textured_ = false;
    SoftSource src_;
    int tw_ = 1, th_ = 1;
};

}  // namespace zv
