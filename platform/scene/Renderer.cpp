/*
 * Holds what renderers share whatever their back end: blend rules, pixel density, culling, placing
 * a node's triangles in the world, and the binding of textures to renderer data. A binding is
 * recorded on both sides, in bound_ here and in the texture's renderer_ and backend_, so the
 * functions that change it must keep the two in step. Freeing the data itself is left to the back
 * end through destroyBackendData().
 */
#include "platform/scene/Renderer.h"

#include <algorithm>
#include <vector>

#include "platform/base/Log.h"
#include "platform/scene/Director.h"
#include "platform/scene/Image.h"
#include "platform/scene/Texture.h"

namespace zv {

const BlendFunc BlendFunc::DISABLE{BlendFactor::One, BlendFactor::Zero};
const BlendFunc BlendFunc::ALPHA_PREMULTIPLIED{BlendFactor::One, BlendFactor::OneMinusSrcAlpha};
const BlendFunc BlendFunc::ALPHA_NON_PREMULTIPLIED{BlendFactor::SrcAlpha,
                                                   BlendFactor::OneMinusSrcAlpha};
const BlendFunc BlendFunc::ADDITIVE{BlendFactor::SrcAlpha, BlendFactor::One};

// Only the source factor is folded, because the source term already carries its alpha: {SrcAlpha,
// One} becomes {One, One}. SrcAlpha as the destination factor still scales the destination and is
// kept.
BlendFunc BlendFunc::canonical() const {
    BlendFunc c = *this;
    if (c.src == BlendFactor::SrcAlpha) c.src = BlendFactor::One;
    return c;
}

bool BlendFunc::isNormal() const {
    BlendFunc c = canonical();
    return c.src == BlendFactor::One && c.dst == BlendFactor::OneMinusSrcAlpha;
}

// With source colour and alpha at 0, both OneMinus factors become 1 and the source term adds 0. A
// destination factor of Zero or SrcAlpha would instead wipe the destination to 0.
bool BlendFunc::keepsDestinationUnderClear() const {
    return dst == BlendFactor::One || dst == BlendFactor::OneMinusSrcAlpha ||
           dst == BlendFactor::OneMinusSrcColor;
}

// A single quad with nonzero alpha is enough to need the draw. An empty list counts as drawing
// nothing, but only under a blend that passes the first test.
bool drawsNothing(const BlendFunc& blend, const TexturedQuad* quads, size_t count) {
    if (!blend.keepsDestinationUnderClear()) return false;
    for (size_t i = 0; i < count; ++i)
        if (quads[i].color.a != 0) return false;
    return true;
}

bool drawsNothing(const BlendFunc& blend, const TexturedVertex* vertices, size_t count) {
    if (!blend.keepsDestinationUnderClear()) return false;
    for (size_t i = 0; i < count; ++i)
        if (vertices[i].color.a != 0) return false;
    return true;
}

bool BlendFunc::isAdditive() const {
    BlendFunc c = canonical();
    return c.src == BlendFactor::One && c.dst == BlendFactor::One;
}

bool BlendFunc::factorFromGL(int value, BlendFactor* out) {
    // Indexed by value - 0x300. The order differs from the enum's, where the DstColor pair
    // precedes the DstAlpha pair, so a plain offset and cast would not do: 0x304 is DstAlpha here.
    static const BlendFactor kFromSrcColor[] = {
        BlendFactor::SrcColor,         BlendFactor::OneMinusSrcColor, BlendFactor::SrcAlpha,
        BlendFactor::OneMinusSrcAlpha, BlendFactor::DstAlpha,         BlendFactor::OneMinusDstAlpha,
        BlendFactor::DstColor,         BlendFactor::OneMinusDstColor};
    if (value == 0) {
        *out = BlendFactor::Zero;
    } else if (value == 1) {
        *out = BlendFactor::One;
    } else if (value >= 0x300 && value <= 0x307) {
        *out = kFromSrcColor[value - 0x300];
    } else {
        // *out is left untouched for an unknown value.
        return false;
    }
    return true;
}

// The derived part is already gone here, so destroyBackendData() can no longer be called. Clearing
// the pointers keeps a texture that outlives the renderer from reaching back into it.
Renderer::~Renderer() {
    // A back end frees its own data first; whatever is left is only unbound here.
    for (const Texture* t : bound_) {
        t->renderer_ = nullptr;
        t->backend_ = nullptr;
    }
}

// An output 1080 pixels wide showing 720 units gives 1.5. With no visible width the scale falls
// back to 1, avoiding a division by zero.
float Renderer::getPixelsPerUnit() const {
    float visibleWidth = Director::getInstance()->getVisibleSize().width;
    Size out = getOutputSize();
    return visibleWidth > 0 ? out.width / visibleWidth : 1.0f;
}

Vec2 Renderer::getScreenOrigin() const {
    return Director::getInstance()->getVisibleOrigin();
}

// Tests the upright bounding box of the four transformed corners, so a rotated node may count as
// in view when only its bounding box overlaps. The comparisons are strict: a box that merely
// touches the edge is out.
bool Renderer::isInView(const AffineTransform& t, const Size& size) const {
    const Vec2 corners[4] = {t.apply({0, 0}), t.apply({size.width, 0}), t.apply({0, size.height}),
                             t.apply({size.width, size.height})};
    float minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
    for (const Vec2& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    Rect view = getViewRect();
    return maxX > view.getMinX() && minX < view.getMaxX() && maxY > view.getMinY() &&
           minY < view.getMaxY();
}

void Renderer::drawTriangles(const Texture* texture, const TexturedVertex* vertices, size_t count,
                             const AffineTransform& nodeToWorld, float opacity, Color3B color,
                             const BlendFunc& blend) {
    if (!vertices || count < 3) return;
    // Works on a copy, so the caller's vertices stay as they were. Leftover vertices that form no
    // whole triangle are dropped: 8 become 6.
    std::vector<TexturedVertex> world(vertices, vertices + count - count % 3);
    for (TexturedVertex& v : world) {
        v.position = nodeToWorld.apply(v.position);
        // Adding 127 rounds to nearest: 100 under 130 gives 13127 / 255 = 51, where plain division
        // would give 50.
        v.color.r = static_cast<uint8_t>((v.color.r * color.r + 127) / 255);
        v.color.g = static_cast<uint8_t>((v.color.g * color.g + 127) / 255);
        v.color.b = static_cast<uint8_t>((v.color.b * color.b + 127) / 255);
        // Expects an opacity from 0 to 1, since the result is not clamped before the cast.
        v.color.a = static_cast<uint8_t>(v.color.a * opacity + 0.5f);
    }
    drawTriangles(texture, world.data(), world.size(), blend);
}

bool Renderer::saveScreenshot(const std::string& path) {
    Image image;
    if (!readPixels(nullptr, &image)) {
        logf("screenshot \"%s\": the screen cannot be read", path.c_str());
        return false;
    }
    std::string error;
    if (!image.savePng(path, &error)) {
        logf("screenshot \"%s\" cannot be written: %s", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

// Data kept by another renderer reads as nullptr, so a back end never gets a pointer it did not
// store.
void* Renderer::backendData(const Texture* texture) const {
    return texture && texture->renderer_ == this ? texture->backend_ : nullptr;
}

void Renderer::setBackendData(const Texture* texture, void* data) {
    // The previous renderer must free its own data before the pointers are overwritten. Its
    // unbind() also clears renderer_, so the next test is then skipped.
    if (texture->renderer_ && texture->renderer_ != this) texture->renderer_->unbind(texture);
    // Storing the same pointer again must not free it.
    if (texture->renderer_ == this && texture->backend_ && texture->backend_ != data)
        destroyBackendData(texture, texture->backend_);
    texture->renderer_ = this;
    texture->backend_ = data;
    bound_.insert(texture);
}

void Renderer::forgetTexture(const Texture* texture) {
    // Tested before unbind(), which clears renderer_ and would make the test fail afterwards.
    if (texture->renderer_ != this) return;
    unbind(texture);
    textureDestroyed(texture);
}

void Renderer::unbind(const Texture* texture) {
    if (texture->renderer_ != this) return;
    if (texture->backend_) destroyBackendData(texture, texture->backend_);
    texture->renderer_ = nullptr;
    texture->backend_ = nullptr;
    bound_.erase(texture);
}

void Renderer::releaseAllTextures() {
    std::unordered_set<const Texture*> all;
    // Swapping first leaves bound_ empty, so the loop walks a set that no other member can change,
    // and the base destructor later finds nothing to unbind.
    all.swap(bound_);
    for (const Texture* t : all) {
        if (t->backend_) destroyBackendData(t, t->backend_);
        t->renderer_ = nullptr;
        t->backend_ = nullptr;
    }
}

}  // namespace zv
