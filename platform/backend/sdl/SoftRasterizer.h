// Draws textured, tinted quads and triangles with any blend function into 32-bit pixel buffers.
#pragma once

#include <cstdint>

#include "platform/scene/Renderer.h"

namespace zv {

// Pixels are premultiplied 0xAARRGGBB, rows top to bottom; `stride` counts pixels. With `clipped`
// set only the pixels [clipX0, clipX1) × [clipY0, clipY1) are written; they come out exactly as
// an unclipped draw would make them, so a region can be redrawn alone.
struct SoftTarget {
    uint32_t* pixels = nullptr;
    int width = 0, height = 0, stride = 0;
    bool clipped = false;
    int clipX0 = 0, clipY0 = 0, clipX1 = 0, clipY1 = 0;

    int minX() const { return clipped ? clipX0 : 0; }
    int minY() const { return clipped ? clipY0 : 0; }
    int maxX() const { return clipped ? clipX1 : width; }
    int maxY() const { return clipped ? clipY1 : height; }
};

// Texels a draw may sample: [x0, x1) × [y0, y1).
struct SoftClamp {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// `active`, when set, bounds the texels that may be other than transparent black (a render
// target keeps track of where it has been drawn into); draws whose blending leaves the
// destination alone under a transparent source skip the rest.
struct SoftSource {
    const uint32_t* pixels = nullptr;
    int width = 0, height = 0, stride = 0;
    bool hasActive = false;
    SoftClamp active;
};

// A corner in target pixels (y down) with texture coordinates in texels and a premultiplied
// colour that multiplies the texel (or is the colour, without a texture).
struct SoftVertex {
    float x = 0, y = 0;
    float u = 0, v = 0;
    uint32_t color = 0xFFFFFFFFu;
};

// The rules the GPU follows too, so both paths agree: a pixel is covered when its centre lies
// inside the shape, and a centre exactly on an edge belongs to the shape on that edge's right
// or lower side only (the top-left rule), so shapes that share edges cover every pixel exactly
// once. Texels are sampled at the pixel centre, nearest. Blending is exact to the rounding of
// each product to 8 bits. Upright quads are drawn by SoftSpan's loops, on the widest
// instruction set the processor has.
class SoftRasterizer {
public:
    // Corners in order round the quad (a sprite's bottom-left, bottom-right, top-right,
    // top-left). Upright quads with upright texture coordinates and one colour take a fast
    // path; every other quad is drawn as two triangles.
    static void drawQuad(const SoftTarget& target, const SoftSource* source,
                         const SoftVertex corners[4], const SoftClamp& clamp,
                         const BlendFunc& blend);
    static void drawTriangle(const SoftTarget& target, const SoftSource* source,
                             const SoftVertex& a, const SoftVertex& b, const SoftVertex& c,
                             const SoftClamp& clamp, const BlendFunc& blend);
};

}  // namespace zv
