// What the scene graph draws through; the window and headless back ends implement it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_set>

#include "platform/base/Geometry.h"

namespace zv {

class Image;
class Texture;

// Blend factors with their usual meanings (result = source · srcFactor + destination · dstFactor,
// per channel, alpha included).
enum class BlendFactor : uint8_t {
    Zero,
    One,
    SrcColor,
    OneMinusSrcColor,
    SrcAlpha,
    OneMinusSrcAlpha,
    DstColor,
    OneMinusDstColor,
    DstAlpha,
    OneMinusDstAlpha,
};

// Colours are always blended premultiplied: the source term is the texel's colour times its
// alpha, times the node's tint and opacity. A source factor of SrcAlpha therefore means the same
// as One ("the colour as drawn"), so the straight-alpha spellings of the common modes
// ({SrcAlpha, OneMinusSrcAlpha}, {SrcAlpha, One}) give the same result as the premultiplied
// ones. Render targets hold premultiplied colour, which is what lets a light drawn with
// {DstAlpha, OneMinusSrcAlpha} into a cleared target touch only what was drawn there before.
struct BlendFunc {
    BlendFactor src = BlendFactor::One;
    BlendFactor dst = BlendFactor::OneMinusSrcAlpha;

    static const BlendFunc DISABLE;                  // {One, Zero}: replaces the destination
    static const BlendFunc ALPHA_PREMULTIPLIED;      // {One, OneMinusSrcAlpha}: normal drawing
    static const BlendFunc ALPHA_NON_PREMULTIPLIED;  // {SrcAlpha, OneMinusSrcAlpha}: the same
    static const BlendFunc ADDITIVE;                 // {SrcAlpha, One}: light adds up

    // The form the back ends work with: SrcAlpha as the source factor becomes One.
    BlendFunc canonical() const;
    bool isNormal() const;
    bool isAdditive() const;
    // Whether a transparent black source leaves the destination as it is (the destination's
    // factor is One, OneMinusSrcAlpha or OneMinusSrcColor), so that a draw tinted fully
    // transparent changes nothing.
    bool keepsDestinationUnderClear() const;
    bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }
    bool operator!=(const BlendFunc& o) const { return !(*this == o); }

    // From the numeric GL constants that particle and layout files use (0, 1, 0x300 … 0x307);
    // false for a value that names no factor.
    static bool factorFromGL(int value, BlendFactor* out);
};

// Texture coordinates: 0 to 1 across the whole texture, v running down the picture.
struct Tex2F {
    float u = 0, v = 0;
    constexpr Tex2F() = default;
    constexpr Tex2F(float u_, float v_) : u(u_), v(v_) {}
};

// One corner of a textured triangle. The colour is straight (not premultiplied) and tints the
// texel: the drawn colour is texel · colour, its alpha texel alpha · colour alpha.
struct TexturedVertex {
    Vec2 position;
    Tex2F texCoords;
    Color4B color;
};

// A quad with corners bottom-left, bottom-right, top-right, top-left. `sourceRect` is the region
// of the texture, in texels, that the quad shows (a sprite-sheet frame); samples never leave it.
// An empty source rect means the whole texture.
struct TexturedQuad {
    Vec2 corners[4];
    Tex2F texCoords[4];
    Color4B color;
    Rect sourceRect;
};

// Whether drawing these with `blend` changes no pixel: every tint fully transparent makes a
// transparent black source (colours are premultiplied before they tint), and the blend leaves
// the destination alone under one. A sprite faded out but still shown is such a draw.
bool drawsNothing(const BlendFunc& blend, const TexturedQuad* quads, size_t count);
bool drawsNothing(const BlendFunc& blend, const TexturedVertex* vertices, size_t count);

// Positions given to a renderer are world design units of the current target: (0, 0) is a
// render target's lower-left corner, the screen's is getScreenOrigin(), and one design unit is
// getPixelsPerUnit() pixels, the same scale on the screen and in render targets. Drawing goes to
// the screen between beginFrame() and endFrame(), or into a render target between beginTarget() and
// endTarget() (render targets may be drawn into at any time, also outside a frame).
//
// Textures keep their pixels on the CPU side; a renderer keeps whatever it needs per texture and
// drops it when the texture or the renderer dies, whichever comes first.
class Renderer {
public:
    Renderer() = default;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;
    virtual ~Renderer();

    // Starts a frame on the screen, cleared to opaque black.
    virtual void beginFrame() = 0;
    // Shows the frame.
    virtual void endFrame() = 0;

    // The screen's size in pixels.
    virtual Size getOutputSize() const = 0;
    // The current target's area (the screen, or the innermost render target) in design units.
    virtual Rect getViewRect() const = 0;
    // Whether a node's content box, placed by its world transform, overlaps the current target:
    // what a node that draws its own geometry tests to be culled like a sprite of its size.
    bool isInView(const AffineTransform& nodeToWorld, const Size& size) const;
    // Pixels per design unit: the screen's pixel width over the visible width.
    float getPixelsPerUnit() const;
    // The design point at the screen's lower-left corner (left of 0 on a wide screen); render
    // targets always start at (0, 0).
    Vec2 getScreenOrigin() const;

    // A null texture draws flat colour. Quads and vertices are in world design units.
    virtual void drawQuads(const Texture* texture, const TexturedQuad* quads, size_t count,
                           const BlendFunc& blend) = 0;
    // `count` vertices, three per triangle.
    virtual void drawTriangles(const Texture* texture, const TexturedVertex* vertices, size_t count,
                               const BlendFunc& blend) = 0;
    // Triangles in a node's own space, placed by its world transform and tinted by its colour and
    // opacity (what a node with its own geometry calls from draw()).
    void drawTriangles(const Texture* texture, const TexturedVertex* vertices, size_t count,
                       const AffineTransform& nodeToWorld, float opacity, Color3B color,
                       const BlendFunc& blend);

    // Render targets nest; each beginTarget() needs its endTarget(). False (and nothing to end)
    // when the texture is not a render target.
    virtual bool beginTarget(Texture* target) = 0;
    virtual void endTarget() = 0;
    // Fills the current target (the screen, or the innermost render target) with a colour.
    virtual void clear(Color4B color) = 0;

    // The pixels of a render target, or of the screen for nullptr: the last frame drawn.
    virtual bool readPixels(const Texture* target, Image* out) = 0;
    // The screen as a PNG file; false with a log line when it cannot be written.
    bool saveScreenshot(const std::string& path);

    // Whether this renderer draws from the textures' CPU pixels; when not, a texture read from a
    // file may drop them once the renderer holds its own copy.
    virtual bool drawsFromImagePixels() const = 0;

    // Ambient motion is motion for its own sake (a sparkle, a passing light): a window may show
    // it at half the frame rate. What a node marked ambient draws, with its children, is drawn
    // between enterAmbient() and leaveAmbient().
    void enterAmbient() { ++ambientDepth_; }
    void leaveAmbient() {
        if (ambientDepth_ > 0) --ambientDepth_;
    }
    bool drawsAmbient() const { return ambientDepth_ > 0; }
    // Whether the last frame shown changed nothing on the screen but ambient motion (or nothing
    // at all), so that leaving the next frame undrawn would only slow such motion down. False
    // from a renderer that does not tell changes apart.
    virtual bool lastFrameWasAmbient() const { return false; }

protected:
    // What this renderer keeps for a texture, or nullptr when it has nothing yet.
    void* backendData(const Texture* texture) const;
    // Keeps data for a texture (a texture is bound to one renderer at a time).
    void setBackendData(const Texture* texture, void* data);
    virtual void destroyBackendData(const Texture* texture, void* data) = 0;
    // The texture is being destroyed (after its data, if this renderer held any, was freed);
    // what a renderer remembers of it beyond its data can go. A texture that moves to another
    // renderer is not destroyed.
    virtual void textureDestroyed(const Texture* texture) { (void)texture; }
    // Frees the data of every texture; a back end calls it in its destructor, while it can still
    // free its own resources.
    void releaseAllTextures();

private:
    friend class Texture;
    // Called by a texture that is destroyed.
    void forgetTexture(const Texture* texture);
    void unbind(const Texture* texture);
    std::unordered_set<const Texture*> bound_;
    int ambientDepth_ = 0;
};

}  // namespace zv
