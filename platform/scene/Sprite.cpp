/*
 * Shows one SpriteFrame as a textured quad. Whichever way a picture is chosen, by name, frame or
 * texture, it ends in setSpriteFrame(SpriteFrame*), which holds the frame and takes the content
 * size from it. For each draw the renderer is asked whether the node is in view, then buildQuad
 * turns the frame, the stretch and the flips into world corners and texture coordinates.
 */
#include "platform/scene/Sprite.h"

#include "platform/base/Log.h"
#include "platform/scene/SpriteFrame.h"
#include "platform/scene/SpriteFrameCache.h"
#include "platform/scene/Texture.h"
#include "platform/scene/TextureCache.h"

namespace zv {

SpriteFrame* Sprite::findFrame(const std::string& name) {
    if (name.empty()) return nullptr;
    if (SpriteFrame* f = SpriteFrameCache::getInstance().getSpriteFrameByName(name)) return f;
    Texture* t = TextureCache::getInstance().addImage(name);
    return t ? SpriteFrame::createWithTexture(t) : nullptr;
}

Sprite* Sprite::create() {
    return createNode<Sprite>();
}

Sprite* Sprite::create(const std::string& name) {
    auto* s = new Sprite();
    s->initWithName(name);
    s->autorelease();
    return s;
}

// Looks only among the cached sheet frames, without falling back to a picture file. A missing
// frame still gives a node, and the name asked for stays in imageName_.
Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName) {
    auto* s = new Sprite();
    s->init();
    s->imageName_ = frameName;
    if (SpriteFrame* f = SpriteFrameCache::getInstance().getSpriteFrameByName(frameName))
        s->setSpriteFrame(f);
    else
        logf("sprite frame \"%s\" not found", frameName.c_str());
    s->autorelease();
    return s;
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    auto* s = new Sprite();
    s->initWithSpriteFrame(frame);
    s->autorelease();
    return s;
}

Sprite* Sprite::createWithTexture(Texture* texture) {
    auto* s = new Sprite();
    s->init();
    s->setTexture(texture);
    s->autorelease();
    return s;
}

Sprite* Sprite::createWithTexture(Texture* texture, const Rect& rect, bool rotated) {
    auto* s = new Sprite();
    s->init();
    if (texture) s->setSpriteFrame(SpriteFrame::create(texture, rect, rotated, Vec2(), rect.size));
    s->autorelease();
    return s;
}

bool Sprite::init() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

// Returns true even when no picture is found; imageName_ then still holds the name asked for.
bool Sprite::initWithName(const std::string& name) {
    init();
    imageName_ = name;
    if (SpriteFrame* f = findFrame(name)) setSpriteFrame(f);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    init();
    setSpriteFrame(frame);
    return true;
}

// The content size is overwritten on each call, so a stretch has to be set again after a change of
// frame.
void Sprite::setSpriteFrame(SpriteFrame* frame) {
    frame_ = frame;
    setContentSize(frame ? frame->getOriginalSize() : Size());
}

void Sprite::setSpriteFrame(const std::string& name) {
    if (SpriteFrame* f = findFrame(name)) {
        imageName_ = name;
        setSpriteFrame(f);
    }
}

void Sprite::setTexture(Texture* texture) {
    setSpriteFrame(texture ? SpriteFrame::createWithTexture(texture) : nullptr);
}

// Goes straight to the picture file, so a sheet frame of the same name is not considered.
void Sprite::setTexture(const std::string& file) {
    Texture* t = TextureCache::getInstance().addImage(file);
    if (!t) return;
    imageName_ = file;
    setTexture(t);
}

Texture* Sprite::getTexture() const {
    return frame_ ? frame_->getTexture() : nullptr;
}

void Sprite::setTextureRect(const Rect& rect) {
    setTextureRect(rect, false, rect.size);
}

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    Texture* t = getTexture();
    if (!t) return;
    Vec2 offset;
    // A trim offset belongs to a whole picture of one size, so it is carried over only when that
    // size stays the same; otherwise the new region sits centred.
    if (frame_ && frame_->getOriginalSize() == untrimmedSize) offset = frame_->getOffset();
    setSpriteFrame(SpriteFrame::create(t, rect, rotated, offset, untrimmedSize));
}

Rect Sprite::getTextureRect() const {
    return frame_ ? frame_->getRect() : Rect();
}

bool Sprite::buildQuad(const AffineTransform& nodeToWorld, float opacity, Color3B color,
                       TexturedQuad* quad) const {
    if (!frame_ || !frame_->getTexture()) return false;
    const Size& original = frame_->getOriginalSize();
    const Size& size = getContentSize();
    if (original.width <= 0 || original.height <= 0 || size.width <= 0 || size.height <= 0)
        return false;
    // A 100x50 picture stretched to 200x50 gives sx 2 and sy 1, so a trimmed part from x 10 to 60
    // is drawn from 20 to 120. With flipX_ it moves to 80 to 180.
    float sx = size.width / original.width, sy = size.height / original.height;
    Rect trimmed = frame_->getTrimmedRectInPicture();
    float x0 = trimmed.getMinX() * sx, x1 = trimmed.getMaxX() * sx;
    float y0 = trimmed.getMinY() * sy, y1 = trimmed.getMaxY() * sy;
    // A flip mirrors the whole picture, so the trimmed part moves to the mirrored place too.
    if (flipX_) {
        float m0 = size.width - x1, m1 = size.width - x0;
        x0 = m0;
        x1 = m1;
    }
    if (flipY_) {
        float m0 = size.height - y1, m1 = size.height - y0;
        y0 = m0;
        y1 = m1;
    }
    // Bottom-left, bottom-right, top-right, top-left: the order in which getTexCoords fills its
    // output. The two must stay in step or the picture is twisted.
    const Vec2 local[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    for (int i = 0; i < 4; ++i) quad->corners[i] = nodeToWorld.apply(local[i]);
    frame_->getTexCoords(flipX_, flipY_, quad->texCoords);
    // Adding 0.5 rounds to the nearest step, so opacity 0.5 becomes 128. Full opacity comes to
    // 255.5, hence the cap.
    float a = opacity * 255.0f + 0.5f;
    quad->color = Color4B(color.r, color.g, color.b, static_cast<uint8_t>(a > 255 ? 255 : a));
    quad->sourceRect = frame_->getTexelRect();
    return true;
}

void Sprite::draw(Renderer* renderer, const AffineTransform& nodeToWorld, float opacity,
                  Color3B color) {
    TexturedQuad quad;
    if (!renderer || !renderer->isInView(nodeToWorld, getContentSize())) return;
    // A true result also means that frame_ and its texture are set, which the call below relies
    // on.
    if (!buildQuad(nodeToWorld, opacity, color, &quad)) return;
    renderer->drawQuads(frame_->getTexture(), &quad, 1, blend_);
}

}  // namespace zv
