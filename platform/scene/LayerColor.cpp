/*
 * Draws a node's content box as one plain quad. The colour and alpha given at creation are stored
 * as the node's own colour and opacity, and draw() uses the values passed to it by the caller, not
 * the stored ones.
 */
#include "platform/scene/LayerColor.h"

#include "platform/scene/Director.h"

namespace zv {

LayerColor* LayerColor::create() {
    return create(Color4B(0, 0, 0, 0));
}

LayerColor* LayerColor::create(const Color4B& color) {
    // The size is read once, here; a later change of the design resolution does not resize the
    // layer.
    Size win = Director::getInstance()->getWinSize();
    return create(color, win.width, win.height);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    auto* l = new LayerColor();
    l->initWithColor(color, width, height);
    l->autorelease();
    return l;
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    Layer::init();
    setContentSize(Size(width, height));
    setColor(Color3B(color.r, color.g, color.b));
    setOpacity(color.a);
    return true;
}

void LayerColor::draw(Renderer* renderer, const AffineTransform& nodeToWorld, float opacity,
                      Color3B color) {
    const Size& s = getContentSize();
    if (!renderer || s.width <= 0 || s.height <= 0) return;
    TexturedQuad quad;
    const Vec2 local[4] = {{0, 0}, {s.width, 0}, {s.width, s.height}, {0, s.height}};
    for (int i = 0; i < 4; ++i) quad.corners[i] = nodeToWorld.apply(local[i]);
    // Rounds to the nearest step: 0.5 gives 128, and 1.0 gives 255.5, which is held at 255.
    float a = opacity * 255.0f + 0.5f;
    quad.color = Color4B(color.r, color.g, color.b, static_cast<uint8_t>(a > 255 ? 255 : a));
    // No texture is passed, so the quad's texture coordinates are left unset.
    renderer->drawQuads(nullptr, &quad, 1, blend_);
}

}  // namespace zv
