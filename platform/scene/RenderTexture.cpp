/*
 * Draws nodes into an off-screen texture and shows that texture through a sprite. Between begin()
 * and end() the renderer is held in drawing_, and visitNode() works only while it is; visit() and
 * clear() can open and close the target by themselves. Contents are drawn with an identity
 * transform, full opacity and white, so this node's own placement and tint are applied only once,
 * when the sprite is drawn.
 */
#include "platform/scene/RenderTexture.h"

#include <algorithm>
#include <cmath>

#include "platform/base/Log.h"
#include "platform/scene/Director.h"
#include "platform/scene/Sprite.h"
#include "platform/scene/Texture.h"

namespace zv {
namespace {
// Clamping comes first because converting an out-of-range float to uint8_t is undefined. Adding
// 0.5 rounds to nearest: 0.5 gives 127.5 + 0.5 = 128.
uint8_t toByte(float v) {
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}
Color4B toColor(float r, float g, float b, float a) {
    return Color4B(toByte(r), toByte(g), toByte(b), toByte(a));
}
}  // namespace

RenderTexture* RenderTexture::create(float width, float height) {
    auto* rt = new RenderTexture();
    if (!rt->initWithSize(width, height)) {
        delete rt;
        return nullptr;
    }
    rt->autorelease();
    return rt;
}

bool RenderTexture::initWithSize(float width, float height) {
    // Written as negated comparisons so that NaN is refused too; `width <= 0` would let it
    // through.
    if (!(width > 0) || !(height > 0)) {
        logf("render texture: a size of %gx%g is not drawable", width, height);
        return false;
    }
    Director* d = Director::getInstance();
    float k = d->getRenderer() ? d->getRenderer()->getPixelsPerUnit()
                               : d->getFrameSize().width / d->getWinSize().width;
    // At 1.5 pixels a unit, a width of 100 gives 150 pixels. A size that rounds to 0 still gets
    // one pixel.
    int pw = std::max(1, static_cast<int>(std::lround(width * k)));
    int ph = std::max(1, static_cast<int>(std::lround(height * k)));
    texture_ = Texture::createRenderTarget(pw, ph);
    sprite_ = Sprite::createWithTexture(texture_.get());
    // The sprite is not a child, so this reference keeps it alive until the destructor releases
    // it.
    sprite_->retain();
    sprite_->setAnchorPoint(Vec2(0, 0));
    sprite_->setContentSize(Size(width, height));
    setContentSize(Size(width, height));
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

RenderTexture::~RenderTexture() {
    if (sprite_) sprite_->release();
}

void RenderTexture::begin() {
    if (drawing_) {
        log("render texture: begin() again before end()");
        return;
    }
    Renderer* r = Director::getInstance()->getRenderer();
    // Set only once the target has opened, so after a refusal visitNode() and end() do nothing and
    // no unmatched endTarget() is made.
    if (r && r->beginTarget(texture_.get())) drawing_ = r;
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    begin();
    if (drawing_) drawing_->clear(toColor(r, g, b, a));
}

void RenderTexture::visitNode(Node* node) {
    if (!drawing_ || !node) return;
    node->visit(drawing_, AffineTransform::identity(), 1.0f, Color3B::white());
}

void RenderTexture::end() {
    if (!drawing_) return;
    drawing_->endTarget();
    drawing_ = nullptr;
}

void RenderTexture::clear(float r, float g, float b, float a) {
    if (drawing_) {
        drawing_->clear(toColor(r, g, b, a));
        return;
    }
    Renderer* renderer = Director::getInstance()->getRenderer();
    if (renderer && renderer->beginTarget(texture_.get())) {
        renderer->clear(toColor(r, g, b, a));
        renderer->endTarget();
    }
}

bool RenderTexture::readPixels(Image* out) const {
    Renderer* r = Director::getInstance()->getRenderer();
    return r && r->readPixels(texture_.get(), out);
}

void RenderTexture::visit(Renderer* renderer, const AffineTransform& parentToWorld,
                          float parentOpacity, Color3B parentColor) {
    if (!isVisible()) return;
    if (isAmbient() && renderer) renderer->enterAmbient();
    if (autoDraw_ && renderer && renderer->beginTarget(texture_.get())) {
        if (clearsOnAutoDraw_)
            renderer->clear(toColor(clearColor_.r, clearColor_.g, clearColor_.b, clearColor_.a));
        for (Node* child : getChildren())
            child->visit(renderer, AffineTransform::identity(), 1.0f, Color3B::white());
        // The target has to be closed before the sprite below draws from its texture, as an open
        // target cannot be drawn from.
        renderer->endTarget();
    }
    AffineTransform world = parentToWorld * getNodeToParentTransform();
    float opacity = parentOpacity * (getOpacity() / 255.0f);
    // Integer division rounds down: 200 under 128 gives 25600 / 255 = 100. A parent of 255 leaves
    // the colour unchanged.
    Color3B color(static_cast<uint8_t>(parentColor.r * getColor().r / 255),
                  static_cast<uint8_t>(parentColor.g * getColor().g / 255),
                  static_cast<uint8_t>(parentColor.b * getColor().b / 255));
    sprite_->visit(renderer, world, opacity, color);
    if (isAmbient() && renderer) renderer->leaveAmbient();
}

}  // namespace zv
